#include "StandinBuild.h"

#include "clsVBPParser.h"
#include "MareldoError.h"
#include "TextFile.h"
#include "WinPath.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <limits>

namespace {

const QString kFail = QStringLiteral("STANDIN:FAIL");
const QString kHang = QStringLiteral("STANDIN:HANG");
const QRegularExpression kSleep(QStringLiteral("STANDIN:SLEEP=(\\d+)"));

// Markers that change when the build ends come first, as a slow compiler is slow before it
// reports anything.
void waitAsMarked(const QStringList& sources)
{
    for (const QString& source : sources) {
        QStringList lines;
        try {
            lines = TextFile::readLines(source, QStringLiteral("vb6-standin"));
        } catch (const MareldoError&) {
            continue;
        }
        for (const QString& line : lines) {
            if (line.contains(kHang)) {
                for (;;)
                    QThread::sleep(std::numeric_limits<unsigned long>::max() / 2);
            }
            const QRegularExpressionMatch sleep = kSleep.match(line);
            if (sleep.hasMatch())
                QThread::msleep(sleep.captured(1).toULong());
        }
    }
}

} // namespace

void StandinBuild::sl_Relata(const QString& line) const
{
    TextFile::appendLine(m_log, line, QStringLiteral("vb6-standin"));
}

int StandinBuild::fl_Falha(const QString& name, const QString& reason) const
{
    sl_Relata(reason);
    sl_Relata(QStringLiteral("Build of '%1' failed.").arg(name));
    return 1;
}

StandinBuild::Finding StandinBuild::fl_Examina(const QStringList& sources) const
{
    for (const QString& source : sources) {
        if (source.isEmpty() || !WinPath::fileExists(source))
            return {source, 0, QStringLiteral("File not found: '%1'").arg(source)};
        const QStringList lines = TextFile::readLines(source, QStringLiteral("vb6-standin"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(kFail))
                return {source, static_cast<int>(i + 1),
                        QStringLiteral("Compile Error in File '%1', Line %2 : Syntax error")
                            .arg(WinPath::fileNamePart(source))
                            .arg(i + 1)};
        }
    }
    return {};
}

int StandinBuild::run()
{
    // The reading's own notes (missing files and the like) are not part of the report.
    QTemporaryDir scratch;
    clsVBPParser parser(OutputLog(scratch.filePath(QStringLiteral("notes.txt"))));
    parser.AbreProjeto(m_project);

    waitAsMarked(parser.colArquivos);
    const QString compiled = parser.PathArqCompilado;
    const QString name = compiled.isEmpty() ? m_project : compiled;
    if (compiled.isEmpty())
        return fl_Falha(name, QStringLiteral("No compiled file named in '%1'").arg(m_project));
    const Finding finding = fl_Examina(parser.colArquivos);
    if (!finding.text.isEmpty())
        return fl_Falha(name, finding.text);

    QFile binary(WinPath::writeTarget(compiled));
    if (!binary.open(QIODevice::WriteOnly) || binary.write("MZ stand-in build\n") < 0)
        return fl_Falha(name, QStringLiteral("Permission denied: '%1'").arg(compiled));
    binary.close();
    sl_Relata(QStringLiteral("Build of '%1' succeeded.").arg(name));
    return 0;
}
