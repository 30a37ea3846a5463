#pragma once

#include <QByteArray>
#include <QString>

class OutputLog;

// Gathers the lines one analysis (a status run, one opening or refresh of a list) appends to the
// output log and writes them a block at a time instead of opening, writing and closing the log
// for each line. The first line after each write is written at once, so that a log that cannot be
// written stops the analysis at the line where it did before. The rest is written when a block is
// full, when the batch ends (however it ends), before OutputLog reads, removes or otherwise writes
// a log, and when flushInForce() is called: the window calls it before its event loop runs (the
// log pane reads the file then) and before it shows a message. An inner batch shares the outer
// one's. A batch gathers its own thread's lines only. A status run of the bench's 2,000 projects
// (200 of them write a line): 305 writes to 109, 4,235 opens to 4,037, 109,498 system calls to
// 107,926, 893 to 887 million instructions; its time is within the noise there, and the saving
// grows with the lines (a share where each open is a round trip).
class OutputLogBatch
{
public:
    explicit OutputLogBatch(const OutputLog& log);
    // Writes what is left, when finish() did not; a failure then is dropped, since the caller is
    // already leaving on one of its own or has chosen not to hear of it.
    ~OutputLogBatch();
    OutputLogBatch(const OutputLogBatch&) = delete;
    OutputLogBatch& operator=(const OutputLogBatch&) = delete;

    // Writes what is gathered; throws MareldoError as OutputLog::append, keeping what it could
    // not write for the next try.
    void finish();

    // Writes what the batch in force on this thread has gathered, if any; throws as finish().
    static void flushInForce();
    // Takes `line` for the log at `path` when this thread's batch gathers that log's lines (it
    // may write it at once, and throws then as OutputLog::append); false when the caller writes it.
    static bool take(const QString& path, const QString& line);

private:
    void flush();

    QString m_path;
    QByteArray m_pending;
    bool m_written = false; // a line went to the file since the last flush
    bool m_outer = false;
};
