#include "StandinBuild.h"

#include "analysis/clsVBPParser.h"
#include "analysis/ProjectReferences.h"
#include "builder/BuildErrors.h"
#include "platform/MareldoError.h"
#include "platform/PathLookup.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <ctime>
#include <limits>

namespace {

const QString kFail = QStringLiteral("STANDIN:FAIL");
// STANDIN:LANG=de or =es in a source: the report in that language, as a localized VB6 writes it.
const QRegularExpression kLanguage(QStringLiteral("STANDIN:LANG=(de|es)"));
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

// MARELDO_STANDIN_CPU_MS=N: the processor time a real compiler spends on each source, spent in a
// busy loop, so that timings of parallel builds measure compilers at work rather than process
// starts. Processor time, not wall time: two stand-ins sharing one core take twice as long.
int compileCostMs()
{
    static const int cost = qEnvironmentVariableIntValue("MARELDO_STANDIN_CPU_MS");
    return cost;
}

void spendProcessorTime(int ms)
{
    const std::clock_t until = std::clock() + static_cast<std::clock_t>(ms) * CLOCKS_PER_SEC / 1000;
    volatile unsigned work = 0;
    while (std::clock() < until) {
        for (int i = 0; i < 10000; ++i)
            work = work * 31 + static_cast<unsigned>(i);
    }
}

// The code view's line (from 0) that shows line `fileLine` (from 1) of the file, as VB6 counts in
// its reports; the file's own line when the view does not show it.
int codeViewLineOf(const QStringList& lines, int fileLine)
{
    for (int n = 0; n < lines.size(); ++n) {
        const int shown = BuildErrors::fl_LinhaNoArquivo(lines, n);
        if (shown == fileLine)
            return n;
        if (shown < 0 || shown > fileLine)
            break;
    }
    return fileLine;
}

QString languageOf(const QStringList& sources)
{
    for (const QString& source : sources) {
        try {
            const QRegularExpressionMatch match = kLanguage.match(
                TextFile::readLines(source, QStringLiteral("vb6-standin")).join(u'\n'));
            if (match.hasMatch())
                return match.captured(1);
        } catch (const MareldoError&) {
        }
    }
    return {};
}

} // namespace

void StandinBuild::sl_Relata(const QString& line) const
{
    TextFile::appendLine(m_log, line, QStringLiteral("vb6-standin"));
}

int StandinBuild::fl_Falha(const QString& name, const QString& reason) const
{
    sl_Relata(reason);
    if (m_language.isEmpty())
        sl_Relata(QStringLiteral("Build of '%1' failed.").arg(name));
    return 1;
}

StandinBuild::Finding StandinBuild::fl_Examina(const QStringList& sources) const
{
    for (const QString& source : sources) {
        if (source.isEmpty() || !PathLookup::fileExists(source))
            return {source, 0, QStringLiteral("File not found: '%1'").arg(source)};
        const QStringList lines = TextFile::readLines(source, QStringLiteral("vb6-standin"));
        spendProcessorTime(compileCostMs());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines[i].contains(kFail))
                continue;
            const int line = codeViewLineOf(lines, static_cast<int>(i + 1));
            const QString form = m_language == QLatin1String("de")
                                     ? QStringLiteral("Kompilierungsfehler in Datei '%1', Zeile "
                                                      "%2 : Syntaxfehler")
                                     : QStringLiteral("Compile Error in File '%1', Line %2 : "
                                                      "Syntax error");
            return {source, line, form.arg(source).arg(line)};
        }
    }
    return {};
}

QString StandinBuild::fl_ReferenciaVelha() const
{
    // Building against a library that is missing or older than its sources is what a wrong
    // build order does: the stand-in refuses it, so that such an order cannot pass unnoticed.
    QTemporaryDir scratch;
    for (const QString& reference : ProjectReferences::read(m_project).projects) {
        clsVBPParser parser(OutputLog(scratch.filePath(QStringLiteral("notes.txt"))));
        try {
            parser.AbreProjeto(reference);
        } catch (const MareldoError&) {
            return reference;
        }
        if (parser.PathArqCompilado.isEmpty() || parser.PrecisaRecompilar())
            return parser.PathArqCompilado.isEmpty() ? reference : parser.PathArqCompilado;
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
    m_language = languageOf(parser.colArquivos);
    // VB6's report opens with an empty line and names the build by its ExeName32 value.
    sl_Relata(QString());
    const QString compiled = parser.PathArqCompilado;
    const QString name = compiled.isEmpty() ? m_project : parser.NomeBinario;
    if (compiled.isEmpty())
        return fl_Falha(name, QStringLiteral("No compiled file named in '%1'").arg(m_project));
    const Finding finding = fl_Examina(parser.colArquivos);
    if (!finding.text.isEmpty())
        return fl_Falha(name, finding.text);
    if (const QString stale = fl_ReferenciaVelha(); !stale.isEmpty())
        return fl_Falha(name,
                        QStringLiteral("Reference not built or out of date: '%1'").arg(stale));

    QFile binary(PathLookup::writeTarget(compiled));
    if (!binary.open(QIODevice::WriteOnly) || binary.write("MZ stand-in build\n") < 0)
        return fl_Falha(name, QStringLiteral("Permission denied: '%1'").arg(compiled));
    binary.close();
    if (m_language == QLatin1String("de"))
        sl_Relata(QStringLiteral("'%1' wurde erfolgreich erstellt.").arg(name));
    else if (m_language == QLatin1String("es"))
        sl_Relata(QStringLiteral("La generaci\u00F3n de '%1' ha tenido \u00E9xito.").arg(name));
    else
        sl_Relata(QStringLiteral("Build of '%1' succeeded.").arg(name));
    return 0;
}
