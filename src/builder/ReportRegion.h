#pragma once

#include <QString>

class OutputLog;

// One build's part of the output log: what was written to it from `start` on. It is read a
// window at a time, since a runaway compiler may write hundreds of megabytes: the decision
// needs only the first mention of the compiled file's name, and people read the beginning.
class ReportRegion
{
public:
    static constexpr qint64 kChunkBytes = 1 << 20;
    static constexpr qsizetype kShownCharacters = 1 << 20;

    // Reads the region and decides it by the build rule for `nomeBinario`. Throws MareldoError
    // when the log is missing or cannot be read, and when the region is empty.
    ReportRegion(const OutputLog& log, qint64 start, const QString& nomeBinario);

    // "ok" or "erro".
    const QString& result() const { return m_result; }
    // The region's lines joined by CRLF, at most kShownCharacters of them, then a line saying
    // that the report goes on when it does.
    const QString& shown() const { return m_shown; }

private:
    void append(const QString& text);
    bool isDecided() const;
    QString nextWord() const;

    QString m_compiledName;
    QString m_result;
    QString m_shown;
    qint64 m_total = 0; // characters of the region seen so far
    QString m_head;     // its first characters: a name that is never found looks there
    QString m_window;   // where the name is looked for; it starts at m_windowStart
    qint64 m_windowStart = 0;
    qint64 m_foundAt = -1;
};
