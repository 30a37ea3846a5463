#include "builder/ResultListing.h"

#include "platform/WinPath.h"

#include <QFileInfo>

namespace {

// The first of the paths the line holds, the longest where two begin together: a project in a
// folder named like another's file must not be taken for it.
QString projectNamedIn(const QString& line, const QStringList& projects)
{
    QString named;
    qsizetype at = -1;
    for (const QString& project : projects) {
        const qsizetype found = line.indexOf(project, 0, Qt::CaseInsensitive);
        if (found >= 0 &&
            (at < 0 || found < at || (found == at && project.size() > named.size()))) {
            named = project;
            at = found;
        }
    }
    return named;
}

} // namespace

ResultListing::ResultListing(const QString& summary, const QList<ProjectError>& errors,
                             const QStringList& logLines, const QStringList& projects)
{
    if (!summary.isEmpty()) {
        m_lines.append({summary, false, {}, projectNamedIn(summary, projects)});
        m_hasSummary = true;
    }
    for (const ProjectError& found : errors) {
        Line line{found.project + QStringLiteral(": ") + found.error.text(),
                  !found.error.isWarning(),
                  {},
                  found.project};
        // Only a line that points into a file opens the file; the others open their project.
        if (!found.error.file.isEmpty() && found.error.codeViewLine >= 0)
            line.file =
                WinPath::absolute(found.error.file, QFileInfo(found.project).absolutePath());
        m_lines.append(line);
    }
    for (const QString& text : logLines)
        m_lines.append(
            {text, BuildErrors::isFailureLine(text), {}, projectNamedIn(text, projects)});
}

QList<ResultListing::Line> ResultListing::shown(bool failuresOnly) const
{
    if (!failuresOnly)
        return m_lines;
    QList<Line> kept;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].failure || (m_hasSummary && i == 0))
            kept.append(m_lines[i]);
    }
    return kept;
}
