#pragma once

#include <QList>
#include <QString>

struct CompilerCommand;

// What `mareldo-cli doctor` looks at on the build machine: the compiler, its tools and version,
// and under Wine the display, the prefix, the run-time libraries and the registered controls.
// Each finding says what to do when it is not ok.
class MachineCheck
{
public:
    enum class Severity { Ok, Warning, Error };

    struct Finding
    {
        Severity severity = Severity::Ok;
        QString subject; // "compiler", "C2.EXE", "display" ...
        QString text;    // what was found, and what to do about it
    };

    // The checks of the compiler as `compiler` finds it; elsewhere than Windows those of the Wine
    // prefix too, unless MARELDO_VB6 names a compiler not started through Wine and `wine` is
    // false.
    static QList<Finding> run(const CompilerCommand& compiler, bool wine);

    // "ok", "warning", "error".
    static QString severityName(Severity severity);

    // Whether a registered file lies outside the Windows system folders (system32, syswow64).
    static bool outsideSystemFolder(const QString& registeredFile);

private:
    explicit MachineCheck(const CompilerCommand& compiler) : m_compiler(compiler) {}

    void checkCompiler();
    void checkTools(const QString& folder);
    void checkVersion(const QString& file);
    void checkWine();
    void checkPrefix();
    void checkLibraries(const QString& systemFolder);
    void checkControls(const QList<QString>& registeredFiles);
    void add(Severity severity, const QString& subject, const QString& text);

    const CompilerCommand& m_compiler;
    QList<Finding> m_findings;
};
