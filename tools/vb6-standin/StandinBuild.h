#pragma once

#include <QString>

// What the stand-in compiler does with one project, as VB6 would: read it, check its sources,
// write the compiled file, and append its report to the log. Markers in a source steer it:
// STANDIN:FAIL gives a compile error at that line (counted in the code view, as VB6 counts),
// STANDIN:SLEEP=MS waits first, STANDIN:HANG never ends, STANDIN:LANG=de or =es reports in German
// or Spanish. A project it references ("*\A") must be built and not older than its sources.
// MARELDO_STANDIN_CPU_MS=N in the environment spends N ms of processor time on each source.
class StandinBuild
{
public:
    StandinBuild(QString project, QString log)
        : m_project(std::move(project)), m_log(std::move(log))
    {
    }

    // The exit code: 0 built, 1 failed.
    int run();

private:
    struct Finding
    {
        QString file;
        int line = 0;
        QString text; // empty when nothing is wrong
    };

    void sl_Relata(const QString& line) const;
    int fl_Falha(const QString& name, const QString& reason) const;
    Finding fl_Examina(const QStringList& sources) const;
    // The compiled file (or project) of a referenced project that is missing or out of date.
    QString fl_ReferenciaVelha() const;

    QString m_project;
    QString m_log;
    QString m_language; // "", "de" or "es"
};
