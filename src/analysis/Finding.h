#pragma once

#include <QList>
#include <QString>

// One thing a check before a build found about a project or one of its files. An error keeps
// the project from being built (the compiler would fail, or build something broken); a warning
// is told and the build goes on.
struct Finding
{
    enum class Severity { Error, Warning };

    Severity severity = Severity::Error;
    QString code;    // what was found, by a fixed name: "compat-missing", "output-locked" ...
    QString file;    // the file it is about (local path); empty when it is about no one file
    QString message; // what a person acts on, in English

    bool isError() const { return severity == Severity::Error; }
    // "error" or "warning", as the command line and JSON write it.
    QString severityName() const
    {
        return isError() ? QStringLiteral("error") : QStringLiteral("warning");
    }
};

namespace Findings {

inline bool anyError(const QList<Finding>& findings)
{
    for (const Finding& finding : findings) {
        if (finding.isError())
            return true;
    }
    return false;
}

} // namespace Findings
