// What the result window shows of an output log, on any log: the visible lines of the decoded
// lines, the whole text read from the log file, and lines appended to a log reading back as
// they were written.

#include "FuzzSupport.h"

#include "builder/ResultLog.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/TextCodec.h"

#include <algorithm>

namespace {

// A line is shown unless it is empty or equal to the line just before it in the log, shown or
// not.
QStringList plainVisible(const QStringList& lines)
{
    QStringList shown;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].isEmpty() && (i == 0 || lines[i] != lines[i - 1]))
            shown.append(lines[i]);
    }
    return shown;
}

void run(const QByteArray& bytes)
{
    QStringList decoded;
    for (const QByteArray& line : Fuzz::lines(bytes))
        decoded.append(TextCodec::decodeLine(line));

    const QStringList visible = ResultLog::visibleLines(decoded);
    Fuzz::check(visible == plainVisible(decoded), "the visible lines");

    const QString logPath = Fuzz::scratchPath(QStringLiteral("saida.txt"));
    Fuzz::writeFile(logPath, bytes);
    QString text;
    for (const QString& line : visible)
        text += line + QStringLiteral("\r\n");
    Fuzz::check(ResultLog::logText(logPath) == text, "the log's text as shown");

    // What the program appends reads back as it was, whatever its characters.
    const OutputLog log(Fuzz::scratchPath(QStringLiteral("novo.txt")));
    log.remove();
    const QStringList some = decoded.first(std::min<qsizetype>(decoded.size(), 16));
    for (const QString& line : some)
        log.append(line);
    Fuzz::check(log.lines() == some, "appended lines read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        run(Fuzz::bytesOf(data, size));
    } catch (const MareldoError& error) {
        std::fprintf(stderr, "MareldoError %d: %s\n", error.number(),
                     qPrintable(error.description()));
        Fuzz::check(false, "a log in our own folder reads and writes");
    }
    return 0;
}
