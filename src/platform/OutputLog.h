#pragma once

#include <QString>
#include <QStringList>

// The output log, saida.txt: the analysis appends its error lines there and the compiler its
// report. Each append opens, writes one line ended by CRLF and closes the file again, unless an
// OutputLogBatch gathers the lines; every other operation writes what a batch gathered first.
class OutputLog
{
public:
    explicit OutputLog(QString path);

    // MARELDO_OUTPUT_DIR when set; else the program's folder when it is writable; else the
    // per-user local application data folder.
    static OutputLog standard();
    // The same for a program in `programFolder`.
    static OutputLog standardBeside(const QString& programFolder);

    const QString& path() const { return m_path; }
    bool exists() const;

    // Throws MareldoError when the log cannot be opened for appending or written.
    void append(const QString& line) const;
    // Appends the bytes of another file (a compiler's own report) as they are, a block at a
    // time; throws MareldoError when either cannot be read or written.
    void appendFileContents(const QString& path) const;
    // Deletes the log when it exists; throws MareldoError when it cannot.
    void remove() const;
    // The log's lines, empty when there is no log.
    QStringList lines() const;

private:
    QString m_path;
};
