/*
 * Turns the reasons recorded for a row into text. sentence picks a localized pattern by the
 * reason's kind, fills in the file and adds times where they are known; lines joins a limited
 * number of such sentences. toolTip and explanation both go through told, which puts a heading on
 * top when the row's status is not one the analysis gives, and differ in limit, bullet and the
 * path that explanation puts first.
 */
#include "ui/ReasonSentences.h"

#include "analysis/ProjectRow.h"
#include "analysis/StatusKey.h"
#include "ui/LocalizedTexts.h"

#include <QStringList>

namespace {

using Kind = StaleReason::Kind;
using LocalizedTexts::TextId;

int textOf(Kind kind)
{
    // There is no default, so a compiler can point out a kind added without a text; a value
    // outside the enumerators gets the NewestInput text.
    switch (kind) {
    case Kind::OutputMissing:
        return TextId::ReasonOutputMissing;
    case Kind::SourceNewer:
        return TextId::ReasonSourceNewer;
    case Kind::SourceUnreadable:
        return TextId::ReasonSourceUnreadable;
    case Kind::NewestInput:
        return TextId::ReasonNewestInput;
    case Kind::ProjectFileNewer:
        return TextId::ReasonProjectFileNewer;
    case Kind::ReferenceNewer:
        return TextId::ReasonReferenceNewer;
    case Kind::CompatFileNewer:
        return TextId::ReasonCompatFileNewer;
    case Kind::ReferenceUnresolved:
        return TextId::ReasonReferenceUnresolved;
    case Kind::ProjectFileChanged:
        return TextId::ReasonProjectFileChanged;
    case Kind::SourceChanged:
        return TextId::ReasonSourceChanged;
    case Kind::ReferenceChanged:
        return TextId::ReasonReferenceChanged;
    case Kind::CompatFileChanged:
        return TextId::ReasonCompatFileChanged;
    case Kind::SettingsChanged:
        return TextId::ReasonSettingsChanged;
    case Kind::OutputReplaced:
        return TextId::ReasonOutputReplaced;
    case Kind::DependencyStale:
        return TextId::ReasonDependencyStale;
    case Kind::DependencyNewer:
        return TextId::ReasonDependencyNewer;
    case Kind::ProjectUnreadable:
        return TextId::ReasonProjectUnreadable;
    case Kind::ProjectMissing:
        return TextId::ReasonProjectMissing;
    }
    return TextId::ReasonNewestInput;
}

// Whether the row's status is the analysis's own, rather than a build's since.
bool statusFromAnalysis(const ProjectRow& row)
{
    // Any other key counts as set by a build, so a status the analysis learns to give must be
    // added here, or told will head its reasons as older than the status.
    return row.statusKey == StatusKey::NaoPrecCompilar || row.statusKey == StatusKey::Compilavel ||
           row.statusKey == StatusKey::NaoVerificado;
}

// The row's reasons, under a line saying whose they are when a build set the status since.
QString told(const ProjectRow& row, int limit, const QString& bullet)
{
    const QString sentences = ReasonSentences::lines(row.reasons, limit, bullet);
    return statusFromAnalysis(row)
               ? sentences
               : LocalizedTexts::text(TextId::AtTheLastAnalysis) + QLatin1Char('\n') + sentences;
}

} // namespace

namespace ReasonSentences {

QString sentence(const StaleReason& reason)
{
    // Without a file these two say something else: there is nothing to name.
    if (reason.file.isEmpty() && reason.kind == Kind::OutputMissing)
        return LocalizedTexts::text(TextId::ReasonNoCompiledFile);
    if (reason.file.isEmpty() && reason.kind == Kind::NewestInput)
        return LocalizedTexts::text(TextId::ReasonNoInputs);
    // The times are formatted apart and appended afterwards, so a "%1" inside a file name is not
    // taken for a placeholder.
    QString line = LocalizedTexts::text(textOf(reason.kind)).arg(reason.file);
    // NewestInput shows its single time even if a compiled time is present, hence its test comes
    // first. Other kinds need both times, shown as "(time > compiled time)", and show none if
    // either is zero.
    if (reason.kind == Kind::NewestInput && !reason.time.isZero())
        line += QStringLiteral(" (%1)").arg(StaleReason::timeText(reason.time));
    else if (!reason.time.isZero() && !reason.compiledTime.isZero())
        line += QStringLiteral(" (%1 > %2)")
                    .arg(StaleReason::timeText(reason.time),
                         StaleReason::timeText(reason.compiledTime));
    return line;
}

QString lines(const QList<StaleReason>& reasons, int limit, const QString& bullet)
{
    QStringList shown;
    for (qsizetype i = 0; i < reasons.size() && i < limit; ++i)
        shown.append(bullet + sentence(reasons[i]));
    // The tail comes on top of the limit: 12 reasons with a limit of 10 give 11 lines, the last
    // one counting 2 more, while exactly 10 reasons give no tail.
    if (reasons.size() > limit)
        shown.append(LocalizedTexts::text(TextId::AndMore).arg(reasons.size() - limit));
    return shown.join(QLatin1Char('\n'));
}

QString toolTip(const ProjectRow& row)
{
    // Tested before told is called, which would otherwise return its heading with nothing under
    // it.
    return row.reasons.isEmpty() ? QString() : told(row, kTipLines, {});
}

QString explanation(const ProjectRow& row)
{
    // The box wraps long lines: a bullet shows where each sentence begins.
    return row.reasons.isEmpty() ? QString()
                                 : row.path + QStringLiteral("\n\n") +
                                       told(row, kBoxLines, QStringLiteral("\u2022 "));
}

} // namespace ReasonSentences
