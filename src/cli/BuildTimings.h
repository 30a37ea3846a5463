#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// How long each project took to build, as an earlier run tells: its JUnit report (each test
// case's time) or its run history (one JSON object a line, each run's projects with their
// duration in seconds; the newest run that built a project gives its time). The two are told
// apart by their content. Projects are matched by their paths as the targets name them. Of a
// history larger than a file the program reads whole, its newest runs are read, as many as fit.
class BuildTimings
{
public:
    // Throws MareldoError naming the file when it cannot be read or is neither.
    static BuildTimings read(const QString& path);
    // Throws MareldoError when the bytes are neither a JUnit report nor a run history.
    static BuildTimings fromContents(const QByteArray& contents);

    // The seconds the project took; nothing when the file tells of none.
    std::optional<double> seconds(const QString& projectPath) const;
    bool isEmpty() const { return m_seconds.isEmpty(); }

private:
    void readJUnit(const QByteArray& contents);
    void readHistory(const QByteArray& contents);
    void take(const QString& projectPath, double seconds);

    QHash<QString, double> m_seconds; // by WinPath::sameFileKey
};
