/*
 * Examines the machine that is to run the VB6 compiler and collects findings in the order they are
 * made. run() starts with the compiler file, whose folder and contents lead to the tool and
 * version checks, then goes on to the registered controls on Windows, or to Wine, its prefix,
 * libraries and controls elsewhere. Each step reports through add() to the one list that run()
 * returns. A missing compiler or prefix ends only the checks that depend on it, so the rest still
 * report.
 */
#include "cli/MachineCheck.h"

#include "builder/CompilerCommand.h"
#include "platform/PathLookup.h"
#include "platform/PeVersion.h"
#include "platform/WinePrefix.h"
#include "platform/WinePrefixRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace {

// The compiler's own file: under Wine the Windows program that `wine` starts.
QString compilerFile(const CompilerCommand& compiler)
{
    // Through Wine, `program` is the wine launcher and the first leading argument is the compiler.
    // Checking `program` there would examine wine itself, and look for C2.EXE beside it.
    return compiler.throughWine && !compiler.leadingArgs.isEmpty() ? compiler.leadingArgs.first()
                                                                   : compiler.program;
}

QString whereFound(const CompilerCommand& compiler)
{
    // Asked first because a compiler named by the variable may also run through Wine, and the
    // variable is then the better answer to where it came from.
    if (!qEnvironmentVariableIsEmpty("MARELDO_VB6"))
        return QStringLiteral("named by MARELDO_VB6");
    if (compiler.throughWine)
        return QStringLiteral("in the Wine prefix %1, started through wine")
            .arg(WinePrefix::path());
    return QStringLiteral("where VB6 installs itself");
}

// Lists the in-process server files registered for COM classes, as the registry holds them:
// quotes, variables and surrounding spaces are left for outsideSystemFolder() to deal with. A file
// that serves several classes can appear several times.
QStringList registeredFiles()
{
    QStringList files;
#ifdef Q_OS_WIN
    for (const char* classes : {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID",
                                "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Classes\\CLSID"}) {
        // A 64-bit Windows keeps the classes of 32-bit programs under WOW6432Node, so both places
        // are read.
        QSettings key(QString::fromLatin1(classes), QSettings::NativeFormat);
        for (const QString& clsid : key.childGroups()) {
            // QSettings reaches a key's unnamed value under the name "Default".
            const QString file =
                key.value(clsid + QStringLiteral("/InprocServer32/Default")).toString();
            if (!file.isEmpty())
                files.append(file);
        }
    }
#else
    for (const WinePrefixRegistry::Server& server :
         WinePrefixRegistry::inprocServers(WinePrefix::path() + QStringLiteral("/system.reg")))
        files.append(server.file);
#endif
    return files;
}

} // namespace

QString MachineCheck::severityName(Severity severity)
{
    switch (severity) {
    case Severity::Ok:
        return QStringLiteral("ok");
    case Severity::Warning:
        return QStringLiteral("warning");
    case Severity::Error:
        return QStringLiteral("error");
    }
    // Reached only by a value that is none of the enumerators; the switch has no default, so a
    // compiler can warn when a new severity is not handled.
    return {};
}

// Tells whether a registered file lies anywhere but directly in system32 or syswow64. The text is
// first brought to one form, without quotes, with backslashes and with the Windows folder written
// out, since the comparison is by text alone and the disk is not looked at.
bool MachineCheck::outsideSystemFolder(const QString& registeredFile)
{
    QString file = registeredFile.trimmed();
    // Only what stands between the first two quotes is kept, so anything after the closing quote
    // is dropped.
    if (file.startsWith(QLatin1Char('"')))
        file = file.mid(1).section(QLatin1Char('"'), 0, 0);
    file.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (const QLatin1StringView root :
         {QLatin1StringView("%SystemRoot%"), QLatin1StringView("%windir%")}) {
        // For example, "%SystemRoot%\system32\grid.ocx" becomes "C:\windows\system32\grid.ocx",
        // which is then found to be inside the system folder.
        if (file.startsWith(root, Qt::CaseInsensitive))
            file = QStringLiteral("C:\\windows") + file.mid(root.size());
    }
#ifdef Q_OS_WIN
    const QString windows = qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows"));
#else
    const QString windows = QStringLiteral("C:\\windows");
#endif
    // A bare name is looked for in the system folders themselves.
    if (!file.contains(QLatin1Char('\\')))
        return false;
    for (const char* system : {"\\system32\\", "\\syswow64\\"}) {
        const QString folder = windows + QLatin1String(system);
        // The file has to be directly in the folder: "C:\windows\system32\grid.ocx" is inside, but
        // "C:\windows\system32\vendor\grid.ocx" still has a backslash after the folder and counts
        // as outside.
        if (file.startsWith(folder, Qt::CaseInsensitive) &&
            !file.mid(folder.size()).contains(QLatin1Char('\\')))
            return false;
    }
    return true;
}

// The caller gets findings, not a verdict: problems are entries in the list. `wine` asks for the
// prefix checks even where the compiler would not call for them; on Windows it only adds a
// warning.
QList<MachineCheck::Finding> MachineCheck::run(const CompilerCommand& compiler, bool wine)
{
    MachineCheck check(compiler);
    check.checkCompiler();
#ifdef Q_OS_WIN
    if (wine)
        check.add(Severity::Warning, QStringLiteral("wine"),
                  QStringLiteral("--wine checks a Wine prefix: there is none on Windows"));
    check.checkControls(registeredFiles());
#else
    // Here VB6 runs only under Wine: the prefix is looked at unless another compiler is named.
    if (wine || compiler.throughWine || qEnvironmentVariableIsEmpty("MARELDO_VB6"))
        check.checkWine();
#endif
    return check.m_findings;
}

void MachineCheck::add(Severity severity, const QString& subject, const QString& text)
{
    m_findings.append({severity, subject, text});
}

void MachineCheck::checkCompiler()
{
    const QString named = compilerFile(m_compiler);
    const QString file = PathLookup::locate(named);
    // A folder of that name does not count as the compiler. Without the file there is no folder to
    // search for tools and no version to read, so one error stands for all of these checks.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
#ifdef Q_OS_WIN
        const QString remedy = QStringLiteral("install Visual Basic 6");
#else
        const QString remedy =
            QStringLiteral("install Visual Basic 6 into the Wine prefix %1 (Program "
                           "Files/Microsoft Visual Studio/VB98), with wine on the PATH")
                .arg(WinePrefix::path());
#endif
        add(Severity::Error, QStringLiteral("compiler"),
            QStringLiteral("not found at %1: %2, or name vb6.exe with MARELDO_VB6")
                .arg(named, remedy));
        return;
    }
    add(Severity::Ok, QStringLiteral("compiler"),
        QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(file), whereFound(m_compiler)));
    // Both checks go by the file that was located, not by the name it was configured with.
    checkTools(QFileInfo(file).absolutePath());
    checkVersion(file);
}

void MachineCheck::checkTools(const QString& folder)
{
    // The compiler makes its code with C2.EXE and links with LINK.EXE, both beside it.
    for (const char* tool : {"C2.EXE", "LINK.EXE"}) {
        const QString name = QString::fromLatin1(tool);
        const QString found = PathLookup::locate(folder + QLatin1Char('/') + name);
        if (found.isEmpty())
            add(Severity::Error, name,
                QStringLiteral("not beside the compiler in %1: builds fail with \"File not found: "
                               "%2\"; copy it there from the Visual Basic 6 installation")
                    .arg(QDir::toNativeSeparators(folder), name));
        else
            add(Severity::Ok, name, QDir::toNativeSeparators(found));
    }
}

void MachineCheck::checkVersion(const QString& file)
{
    const QString subject = QStringLiteral("version");
    QFile program(file);
    const bool readable = program.open(QIODevice::ReadOnly);
    // The start of the file is enough to recognise a program. `readable` is tested first, so
    // nothing is read from a file that did not open.
    if (!readable || !PeVersion::isProgramFile(program.read(4096))) {
        add(Severity::Warning, subject,
            QStringLiteral("%1 is not a Windows program file: check that it is vb6.exe")
                .arg(QDir::toNativeSeparators(file)));
        return;
    }
    const std::optional<QString> version = PeVersion::fileVersion(file);
    if (!version)
        add(Severity::Warning, subject,
            QStringLiteral("%1 has no file version: check that it is vb6.exe")
                .arg(QDir::toNativeSeparators(file)));
    else if (!version->startsWith(QLatin1String("6.")))
        add(Severity::Warning, subject,
            QStringLiteral("file version %1, not Visual Basic 6's (6.x): check that it is vb6.exe")
                .arg(*version));
    else
        add(Severity::Ok, subject, QStringLiteral("file version %1").arg(*version));
}

// A missing wine or display does not stop the checks, so one run shows everything there is to put
// right.
void MachineCheck::checkWine()
{
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty())
        add(Severity::Error, QStringLiteral("wine"),
            QStringLiteral("not on the PATH: install wine (and wine32 for 32-bit programs)"));
    else
        add(Severity::Ok, QStringLiteral("wine"), wine);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        add(Severity::Warning, QStringLiteral("display"),
            QStringLiteral("DISPLAY is not set: VB6 under Wine needs an X display; run under "
                           "xvfb-run or set DISPLAY"));
    else
        add(Severity::Ok, QStringLiteral("display"), qEnvironmentVariable("DISPLAY"));
    checkPrefix();
}

void MachineCheck::checkPrefix()
{
    const QString prefix = WinePrefix::path();
    const QString systemReg = prefix + QStringLiteral("/system.reg");
    // Both the architecture and the registered controls are read from system.reg, so without it
    // nothing further can be said about the prefix.
    if (!QFileInfo(systemReg).isFile()) {
        add(Severity::Error, QStringLiteral("prefix"),
            QStringLiteral("no Wine prefix at %1 (no system.reg): make it with wineboot, or set "
                           "WINEPREFIX")
                .arg(prefix));
        return;
    }
    const std::optional<QString> architecture = WinePrefixRegistry::architecture(systemReg);
    // VB6 and what it builds are 32-bit: in a 64-bit prefix they live in syswow64.
    QString systemFolder = QStringLiteral("system32");
    // An unnamed architecture is only a warning: the library check still runs, with system32 as
    // the folder. Only "win64" changes that to syswow64.
    if (!architecture) {
        add(Severity::Warning, QStringLiteral("prefix"),
            QStringLiteral("%1: system.reg names no architecture (#arch): make the prefix again "
                           "with wineboot")
                .arg(prefix));
    } else if (*architecture == QLatin1String("win64")) {
        systemFolder = QStringLiteral("syswow64");
        add(Severity::Ok, QStringLiteral("prefix"),
            QStringLiteral("%1: win64; VB6 runs in its 32-bit part, which needs wine32")
                .arg(prefix));
    } else {
        add(Severity::Ok, QStringLiteral("prefix"),
            QStringLiteral("%1: %2").arg(prefix, *architecture));
    }
    checkLibraries(prefix + QStringLiteral("/drive_c/windows/") + systemFolder);
    checkControls(registeredFiles());
}

void MachineCheck::checkLibraries(const QString& systemFolder)
{
    // Each library has its own remedy, because msvbvm60.dll comes with the Visual Basic run-time
    // and oleaut32.dll with the prefix itself.
    const struct
    {
        const char* name;
        const char* remedy;
    } libraries[] = {
        {"msvbvm60.dll", "install the Visual Basic 6 run-time there"},
        {"oleaut32.dll",
         "the prefix is incomplete: run wineboot -u (a 64-bit prefix needs wine32 for "
         "its 32-bit part)"},
    };
    for (const auto& library : libraries) {
        const QString name = QString::fromLatin1(library.name);
        const QString found = PathLookup::locate(systemFolder + QLatin1Char('/') + name);
        if (found.isEmpty())
            add(Severity::Error, name,
                QStringLiteral("not in %1: %2")
                    .arg(systemFolder, QString::fromLatin1(library.remedy)));
        else
            add(Severity::Ok, name, found);
    }
}

// Adds a warning for each registration of an .ocx outside the system folder. Other servers, such
// as .dll files, are passed over, and a control registered for two classes is reported twice if
// `files` names it twice.
void MachineCheck::checkControls(const QList<QString>& files)
{
    const QString subject = QStringLiteral("controls");
    int outside = 0;
    for (const QString& file : files) {
        if (!file.trimmed().endsWith(QLatin1String(".ocx"), Qt::CaseInsensitive) ||
            !outsideSystemFolder(file))
            continue;
        ++outside;
        add(Severity::Warning, subject,
            QStringLiteral("%1 is registered from outside the system folder: what is built "
                           "against it breaks when that folder changes; install it into the "
                           "system folder and register it from there")
                .arg(file));
    }
    // The subject gets a line even when nothing was found, which shows that the check was made; an
    // empty `files` ends here too.
    if (outside == 0)
        add(Severity::Ok, subject,
            QStringLiteral("none registered from outside the system folder"));
}
