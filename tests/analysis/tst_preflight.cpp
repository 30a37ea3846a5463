/*
 * Checks what is found wrong with a project before it is built. PreflightFixture lays out a
 * project without findings and a Wine registry on disk; a row of cases() may change it, the test
 * then writes the project file, and check() classifies it and runs PreflightCheck. Changes to
 * projectLines have to come before that write, and a process or lock that a case starts has to
 * outlive the check. The other tests cover findings across projects, a registry without usable
 * entries, stopping midway, program headers, replacing the compatibility file and splitting
 * command lines.
 */
#include "analysis/CompatibilityCheck.h"
#include "analysis/CompatibilitySetting.h"
#include "analysis/PreflightCheck.h"
#include "analysis/ProjectStatus.h"
#include "EnvironmentGuard.h"
#include "platform/RunningPrograms.h"
#include "platform/TypeLibRegistry.h"
#include "TestFixture.h"
#include "WineRegistry.h"

#include <QProcess>
#include <QtTest>

#include <functional>
#include <memory>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// The date of the sources. Compiled files are dated T + 10 and so count as newer; T + 5 lies
// between the two, for the compatibility file that is older than the output.
constexpr qint64 T = 1'700'000'000;

const QByteArray kRegistered = "{5E1A7C42-3B9D-4F60-A1C2-7D8E9F0A1B2C}";
const QByteArray kRegisteredGone = "{6F2B8D53-4CAE-4071-B2D3-8E9FA01B2C3D}";
// Put in no registry by the fixture, so that a reference to it can be met through its hint alone.
const QByteArray kUnregistered = "{7A3C9E64-5DBF-4182-C3E4-9FA0B12C3D4E}";

// A program file as the linker writes one: an MZ header whose e_lfanew leads to "PE\0\0".
QByteArray programBytes()
{
    QByteArray bytes(0x80, '\0');
    bytes.replace(0, 2, "MZ");
    // e_lfanew is a little-endian number of four bytes. The other three are zero already, so this
    // makes it 0x40, which is 64, the place of the signature below.
    bytes[0x3c] = 0x40;
    // The length is given because a plain string literal would be cut at its first zero byte, and
    // the signature is four bytes long with its two zeros.
    bytes.replace(0x40, 4, QByteArray("PE\0\0", 4));
    return bytes;
}

// The version 1.0 has to agree with the one that reference() writes, or the project would ask for
// a version of the library that is not registered.
QByteArray registered(const QByteArray& libid, const QByteArray& file)
{
    return WineRegistry::registered(libid, "1.0", file);
}

// One Reference line of a project file, its fields parted by #: library id, version, language, the
// hint (the file the library was last found in) and a description.
QByteArray reference(const QByteArray& libid, const QByteArray& hint)
{
    return "Reference=*\\G" + libid + "#1.0#0#" + hint + "#Lib\r\n";
}

// A project Proj/Proj.vbp: an ActiveX DLL with binary compatibility with compat/Proj.dll, a
// public class and a module, every file as the compiler wants it; each case changes one thing.
// Beside it a Wine prefix whose registry has one library with its file and one whose file is gone.
class PreflightFixture : public TestFixture
{
public:
    PreflightFixture()
    {
        // Both libraries are registered, but just reg.tlb is written to the disk, in the next
        // statement. The path C:\libs in the registry is the folder drive_c/libs of the prefix.
        WineRegistry::layOut(*this, prefix,
                             registered(kRegistered, "C:\\libs\\reg.tlb") +
                                 registered(kRegisteredGone, "C:\\libs\\gone.tlb"));
        write(QStringLiteral("wine/drive_c/libs/reg.tlb"), "tlb", T);
        // Kept in memory and not written here: the cases edit these lines, and each test writes
        // Proj.vbp when they are final.
        projectLines = "Type=OleDll\r\nName=\"Proj\"\r\nModule=M; m.bas\r\nClass=C; c.cls\r\n" +
                       reference(kRegistered, "reg.tlb") +
                       "ExeName32=\"Proj.dll\"\r\nCompatibleMode=\"2\"\r\n"
                       "CompatibleEXE32=\"compat\\Proj.dll\"\r\n";
        write(QStringLiteral("Proj/m.bas"), "Attribute VB_Name = \"M\"\r\nDim x\r\n", T);
        write(QStringLiteral("Proj/c.cls"),
              "VERSION 1.0 CLASS\r\nAttribute VB_Name = \"C\"\r\nAttribute VB_Exposed = True\r\n",
              T);
        // The same date as the output, so that the compatibility file does not count as older; the
        // case that wants that sets it back.
        write(QStringLiteral("Proj/compat/Proj.dll"), programBytes(), T + 10);
        write(QStringLiteral("Proj/Proj.dll"), programBytes(), T + 10);
    }

    QString project() const { return path(QStringLiteral("Proj/Proj.vbp")); }

    // The findings of each project as a build of them would meet them.
    QList<QList<Finding>> check(const QStringList& projects) const
    {
        // All rows are classified before the check, since findings such as a shared project name
        // can only be seen with the projects side by side. The result has one list for each
        // project, in the order given.
        QList<ProjectRow> rows;
        for (const QString& project : projects)
            rows.append(ProjectStatus::classify(project, log(), nullptr));
        // Reads the registry the fixture wrote, so that libraries installed on the machine have no
        // say in the result.
        const TypeLibRegistry registry({path(QStringLiteral("wine/system.reg"))});
        return PreflightCheck(registry).check(rows);
    }

    // As a member with an initializer it exists before the constructor's body hands it to layOut,
    // and it lasts as long as the fixture does.
    EnvironmentGuard prefix{"WINEPREFIX"};
    // The text of Proj.vbp, with CRLF line ends. A change made after the test has written the file
    // has no effect.
    QByteArray projectLines;
};

// What a case found: "severity code" for each finding, in the order found.
QStringList described(const QList<Finding>& findings)
{
    QStringList codes;
    for (const Finding& finding : findings)
        codes.append(finding.severityName() + QLatin1Char(' ') + finding.code);
    return codes;
}

// A program that keeps running until the test ends it.
class Holder
{
public:
    void start(const QString& program, const QStringList& arguments)
    {
        m_process.start(program, arguments);
        // Ends the whole run if the program does not start: without it a case would check an
        // output that nobody holds and fail with a misleading result.
        if (!m_process.waitForStarted())
            qFatal("cannot start %s", qPrintable(program));
    }
    // Waits after the kill, so that the process is gone, with its descriptors and locks, before
    // the next case starts or the fixture's folder goes away.
    ~Holder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// A program of the given name (a copy of the shell) that lives until the test ends it: a shell
// command that does not end at once, with the arguments after it.
void startNamed(Holder& holder, const PreflightFixture& fx, const QString& name,
                const QString& command, const QStringList& arguments = {})
{
    // The process has to carry the given name, because the name decides the finding: the same
    // command gives a warning as holder.exe and none as editor.
    const QString copy = fx.path(QStringLiteral("bin/") + name);
    QDir().mkpath(fx.path(QStringLiteral("bin")));
    // QFile::copy does not overwrite and would fail on a copy that is there already, so an
    // existing one is used again.
    if (!QFile::exists(copy) && !QFile::copy(QStringLiteral("/bin/sh"), copy))
        qFatal("cannot copy the shell");
    // With -c the shell takes the first argument after the command as $0 and the next as $1. A
    // path passed alone is therefore $0, which is the name the commands in cases() use for it.
    holder.start(copy, QStringList{QStringLiteral("-c"), command} + arguments);
    // Until the shell has read its command and opened what it holds.
    QTest::qWait(300);
}

// One row of the table. The pointer that arrange returns is a shared_ptr<void>, which remembers
// how to destroy what it was made from: letting go of it ends a Holder or closes a file without
// the test knowing which it was.
struct Case
{
    const char* name;
    // Changes the fixture; what it returns (a process, a lock) lives while the check runs.
    std::function<std::shared_ptr<void>(PreflightFixture& fx)> arrange;
    // Compared with described() as a whole, so an additional finding or another order fails the
    // case too. An empty list means that nothing may be found.
    QStringList expected;
};

// For cases that change files or project lines and have nothing to keep alive during the check.
std::shared_ptr<void> nothing()
{
    return {};
}

// Built on the first call and kept until the program ends. findings_data and findings both go
// through it, so an index means the same case in both, and names and references into the list stay
// valid.
const QList<Case>& cases()
{
    static const QList<Case> all{
        {"as the compiler wants it", [](PreflightFixture&) { return nothing(); }, {}},
        {"compatibility file missing",
         [](PreflightFixture& fx) {
             QFile::remove(fx.path(QStringLiteral("Proj/compat/Proj.dll")));
             return nothing();
         },
         {"error compat-missing"}},
        {"compatibility file named nowhere",
         [](PreflightFixture& fx) {
             // CompatibleMode still asks for binary compatibility, but there is no line that names
             // a file. The finding is the same as for a file that is missing.
             fx.projectLines.replace("CompatibleEXE32=\"compat\\Proj.dll\"\r\n", "");
             return nothing();
         },
         {"error compat-missing"}},
        {"compatibility file is the output",
         [](PreflightFixture& fx) {
             // Relative to the project's folder this is Proj.dll, the output itself. The capitals
             // check that the two paths are compared without regard to case, as Windows does.
             fx.projectLines.replace("compat\\Proj.dll", "PROJ.DLL");
             return nothing();
         },
         {"warning compat-same-as-output"}},
        {"compatibility file no program",
         [](PreflightFixture& fx) {
             // 19 bytes, so the file ends before offset 0x3c (60), where the place of the PE
             // signature would be read. The date stays T + 10 to keep compat-older out of the
             // result.
             fx.write(QStringLiteral("Proj/compat/Proj.dll"), "MZ but nothing more", T + 10);
             return nothing();
         },
         {"warning compat-not-program"}},
        {"compatibility file older than the output",
         [](PreflightFixture& fx) {
             // T + 5 against the output's T + 10.
             fx.setTime(QStringLiteral("Proj/compat/Proj.dll"), T + 5);
             return nothing();
         },
         {"warning compat-older"}},
        {"project compatibility only",
         [](PreflightFixture& fx) {
             // The file is removed here as well, to show that in mode 1 its absence does not
             // matter; the same removal in mode 2 is an error.
             fx.projectLines.replace("CompatibleMode=\"2\"", "CompatibleMode=\"1\"");
             QFile::remove(fx.path(QStringLiteral("Proj/compat/Proj.dll")));
             return nothing();
         },
         {}},
        {"binary compatibility of a standard program",
         [](PreflightFixture& fx) {
             // The mode is still 2 and the file is missing, but for a standard program the setting
             // has no effect and nothing is reported.
             fx.projectLines.replace("Type=OleDll", "Type=Exe");
             QFile::remove(fx.path(QStringLiteral("Proj/compat/Proj.dll")));
             return nothing();
         },
         {}},
        {"library not registered, hint gone",
         [](PreflightFixture& fx) {
             fx.projectLines += reference(kUnregistered, "nowhere.tlb");
             return nothing();
         },
         {"error reference-unresolved"}},
        {"library not registered, at its hint",
         [](PreflightFixture& fx) {
             // The hint is a bare file name and is looked for in the project's folder. A file
             // found there is enough, even without an entry in the registry.
             fx.write(QStringLiteral("Proj/local.tlb"), "tlb", T);
             fx.projectLines += reference(kUnregistered, "local.tlb");
             return nothing();
         },
         {}},
        {"registered file gone, hint gone",
         [](PreflightFixture& fx) {
             // Unlike the library that is not registered, this one has an entry that leads to no
             // file, so the finding has a code of its own.
             fx.projectLines += reference(kRegisteredGone, "nowhere.tlb");
             return nothing();
         },
         {"error reference-file-missing"}},
        {"registered file gone, at its hint",
         [](PreflightFixture& fx) {
             // The same library with a file at its hint: the code stays and the severity drops
             // from error to warning.
             fx.write(QStringLiteral("Proj/gone.tlb"), "tlb", T);
             fx.projectLines += reference(kRegisteredGone, "gone.tlb");
             return nothing();
         },
         {"warning reference-file-missing"}},
        {"output read-only",
         [](PreflightFixture& fx) {
             // Takes away every write permission and leaves the file readable, so the finding
             // comes from the permissions and not from a file that cannot be opened.
             QFile::setPermissions(fx.path(QStringLiteral("Proj/Proj.dll")),
                                   QFileDevice::ReadOwner | QFileDevice::ReadGroup);
             return nothing();
         },
         {"error output-readonly"}},
        {"module with bare line feeds",
         [](PreflightFixture& fx) {
             fx.write(QStringLiteral("Proj/m.bas"), "Attribute VB_Name = \"M\"\nDim x\n", T);
             return nothing();
         },
         {"warning source-not-crlf"}},
        {"project file with a bare carriage return",
         [](PreflightFixture& fx) {
             // One bare carriage return among CRLF lines is enough, and the project file is
             // checked as well as the sources it names.
             fx.projectLines.replace("Name=\"Proj\"\r\n", "Name=\"Proj\"\r");
             return nothing();
         },
         {"warning source-not-crlf"}},
        {"module with a UTF-8 byte order mark",
         [](PreflightFixture& fx) {
             // The mark is a literal of its own because a hex escape takes in every hex digit that
             // follows: joined to the next literal, \xbf would swallow the A of "Attribute".
             fx.write(QStringLiteral("Proj/m.bas"),
                      "\xef\xbb\xbf"
                      "Attribute VB_Name = \"M\"\r\n",
                      T);
             return nothing();
         },
         {"warning source-not-ansi"}},
        {"class written as UTF-8",
         [](PreflightFixture& fx) {
             // c3 a7 and c3 a3 are two letters in UTF-8, but each of the bytes also exists in
             // Windows-1252. What gives the file away is that together they form valid UTF-8.
             fx.write(QStringLiteral("Proj/c.cls"),
                      "Attribute VB_Name = \"C\"\r\nConst s = \"a\xc3\xa7\xc3\xa3o\"\r\n", T);
             return nothing();
         },
         {"warning source-not-ansi"}},
        {"module in Windows-1252",
         [](PreflightFixture& fx) {
             // The same word in Windows-1252. e7 followed by e3 is not valid UTF-8, so these bytes
             // must not raise the finding of the case above.
             fx.write(QStringLiteral("Proj/m.bas"),
                      "Attribute VB_Name = \"M\"\r\nConst s = \"a\xe7\xe3o\"\r\n", T);
             return nothing();
         },
         {}},
        {"module with a byte Windows-1252 has not",
         [](PreflightFixture& fx) {
             // 81 stands for no character in Windows-1252, and 81 e7 is not valid UTF-8 either: a
             // file can be wrong without being UTF-8.
             fx.write(QStringLiteral("Proj/m.bas"), "Attribute VB_Name = \"M\"\r\n' \x81\xe7\r\n",
                      T);
             return nothing();
         },
         {"warning source-not-ansi"}},
        {"public class with a ProgID of 40 characters",
         [](PreflightFixture& fx) {
             // "Proj." and 35 characters
             fx.write(QStringLiteral("Proj/c.cls"),
                      "Attribute VB_Name = \"" + QByteArray(35, 'K') +
                          "\"\r\nAttribute VB_Exposed = True\r\n",
                      T);
             return nothing();
         },
         {"error progid-too-long"}},
        {"public class with a ProgID of 39 characters",
         [](PreflightFixture& fx) {
             // "Proj." and 34 characters make 39, the longest ProgID that is accepted; the case
             // above has one more.
             fx.write(QStringLiteral("Proj/c.cls"),
                      "Attribute VB_Name = \"" + QByteArray(34, 'K') +
                          "\"\r\nAttribute VB_Exposed = True\r\n",
                      T);
             return nothing();
         },
         {}},
        {"private class with a long name",
         [](PreflightFixture& fx) {
             // With "Proj." this would be 65 characters, but a class that is not exposed gets no
             // ProgID, so the length does not matter.
             fx.write(QStringLiteral("Proj/c.cls"),
                      "Attribute VB_Name = \"" + QByteArray(60, 'K') +
                          "\"\r\nAttribute VB_Exposed = False\r\n",
                      T);
             return nothing();
         },
         {}},
#ifdef Q_OS_WIN
        {"output held open",
         [](PreflightFixture& fx) -> std::shared_ptr<void> {
             // The pointer returned keeps the file open until the check is over. Here an open file
             // is an error, while the Wine program below gives just a warning.
             auto file = std::make_shared<QFile>(fx.path(QStringLiteral("Proj/Proj.dll")));
             if (!file->open(QIODevice::ReadOnly))
                 qFatal("cannot open the output");
             return file;
         },
         {"error output-locked"}},
#else
        {"output open in a Windows program",
         [](PreflightFixture& fx) -> std::shared_ptr<void> {
             // The shell holds the file on a descriptor of its own, as a program of Wine does:
             // whether it lets others write cannot be seen.
             auto holder = std::make_shared<Holder>();
             // The output is $0, opened on descriptor 3. The closing ":" keeps sleep from being
             // the last command, which some shells run in their own place; the process would then
             // no longer be holder.exe.
             startNamed(*holder, fx, QStringLiteral("holder.exe"),
                        QStringLiteral("exec 3<\"$0\"; sleep 30; :"),
                        {fx.path(QStringLiteral("Proj/Proj.dll"))});
             return holder;
         },
         {"warning output-locked"}},
        {"output loaded by a Windows program",
         [](PreflightFixture& fx) -> std::shared_ptr<void> {
             // A module loaded is mapped: never written while it is.
             const QString loader = fx.path(QStringLiteral("bin/loader.exe"));
             // startNamed makes this folder for the other cases; this one starts its program
             // without it.
             QDir().mkpath(fx.path(QStringLiteral("bin")));
             if (!QFile::link(QStringLiteral("/usr/bin/python3"), loader))
                 qFatal("cannot link the loader");
             auto holder = std::make_shared<Holder>();
             // Length 0 maps the whole file. The mapping, and not the open file, is what turns the
             // warning of the case above into an error.
             holder->start(loader,
                           {QStringLiteral("-c"),
                            QStringLiteral("import mmap,sys,time\n"
                                           "f=open(sys.argv[1],'rb')\n"
                                           "m=mmap.mmap(f.fileno(),0,access=mmap.ACCESS_READ)\n"
                                           "time.sleep(30)\n"),
                            fx.path(QStringLiteral("Proj/Proj.dll"))});
             // Holder::start returns when the process runs, which is before Python has come to the
             // mapping. Checking at once could miss it.
             QTest::qWait(500);
             return holder;
         },
         {"error output-locked"}},
        {"output open in a Linux program",
         [](PreflightFixture& fx) -> std::shared_ptr<void> {
             auto holder = std::make_shared<Holder>();
             // The same command as for holder.exe under a name without .exe: a Linux program that
             // has the file open does not keep others from writing it.
             startNamed(*holder, fx, QStringLiteral("editor"),
                        QStringLiteral("exec 3<\"$0\"; sleep 30; :"),
                        {fx.path(QStringLiteral("Proj/Proj.dll"))});
             return holder;
         },
         {}},
        {"output under an flock",
         [](PreflightFixture& fx) -> std::shared_ptr<void> {
             // An flock belongs to the open file and not to the process, so the test can hold it
             // itself and the check, opening the file anew, still meets it. O_CLOEXEC keeps child
             // processes from inheriting the descriptor and with it the lock.
             const int fd = ::open(QFile::encodeName(fx.path(QStringLiteral("Proj/Proj.dll"))),
                                   O_RDONLY | O_CLOEXEC);
             if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                 qFatal("cannot lock the output");
             // A shared_ptr made with a deleter calls it even when the pointer is null, so the
             // descriptor is closed, and the lock with it, when the last copy goes.
             return std::shared_ptr<void>(nullptr, [fd](void*) { ::close(fd); });
         },
         {"error output-locked"}},
        {"output under another process's fcntl lock",
         [](PreflightFixture& fx) -> std::shared_ptr<void> {
             auto holder = std::make_shared<Holder>();
             // A process does not conflict with its own fcntl locks, so another process has to
             // hold this one. The file is opened with r+ because an exclusive lock needs a
             // descriptor that can write.
             holder->start(QStringLiteral("python3"),
                           {QStringLiteral("-c"),
                            QStringLiteral("import fcntl,sys,time\n"
                                           "f=open(sys.argv[1],'r+')\n"
                                           "fcntl.lockf(f,fcntl.LOCK_EX)\n"
                                           "time.sleep(30)\n"),
                            fx.path(QStringLiteral("Proj/Proj.dll"))});
             QTest::qWait(500);
             return holder;
         },
         {"error output-locked"}},
        {"project open in the development environment",
         [](PreflightFixture& fx) -> std::shared_ptr<void> {
             auto holder = std::make_shared<Holder>();
             // The shell does nothing with the project's path; it is passed so that it stands in
             // the command line of a process named VB6.EXE.
             startNamed(*holder, fx, QStringLiteral("VB6.EXE"), QStringLiteral("sleep 30; :"),
                        {fx.project()});
             return holder;
         },
         {"warning ide-open"}},
        {"project built by another compiler",
         [](PreflightFixture& fx) -> std::shared_ptr<void> {
             auto holder = std::make_shared<Holder>();
             // /make on the command line is the one difference from the case above: such a process
             // compiles the project and does not have it open for editing.
             startNamed(*holder, fx, QStringLiteral("VB6.EXE"), QStringLiteral("sleep 30; :"),
                        {QStringLiteral("/make"), fx.project()});
             return holder;
         },
         {}},
#endif
    };
    return all;
}

} // namespace

class tst_Preflight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data();
    void findings();
    void duplicateNames();
    void noRegistryLeavesReferencesAlone();
    void progressStopsTheCheck();
    void programHeader();
    void promoteReplacesTheCompatibilityFileWhole();
    void windowsCommandLine_data();
    void windowsCommandLine();
};

void tst_Preflight::findings_data()
{
    QTest::addColumn<int>("index");
    // The column holds the index alone: a Case contains a function, which cannot be compared or
    // printed as test data, and findings can look the row up again.
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases()[i].name) << i;
}

void tst_Preflight::findings()
{
    QFETCH(int, index);
    const Case& which = cases()[index];
    PreflightFixture fx;
    // Held in a variable until the end of the test. It is declared after the fixture and so
    // destroyed before it: processes and locks are gone when the fixture's files are removed.
    const std::shared_ptr<void> held = which.arrange(fx);
    // After arrange, which may have edited projectLines.
    fx.write(QStringLiteral("Proj/Proj.vbp"), fx.projectLines, T);
    const QList<QList<Finding>> found = fx.check({fx.project()});
    QCOMPARE(described(found.value(0)), which.expected);
    // Every finding names what a person acts on.
    for (const Finding& finding : found.value(0))
        QVERIFY2(!finding.message.isEmpty(), qPrintable(finding.code));
}

void tst_Preflight::duplicateNames()
{
    PreflightFixture fx;
    fx.write(QStringLiteral("Proj/Proj.vbp"), fx.projectLines, T);
    // PROJ and Proj differ in case alone and still count as one name. The output has another name,
    // so that nothing but the project name is shared.
    const QString other = fx.write(QStringLiteral("Other/Other.vbp"),
                                   "Type=Exe\r\nName=\"PROJ\"\r\nExeName32=\"Other.exe\"\r\n", T);
    const QString third = fx.write(QStringLiteral("Third/Third.vbp"),
                                   "Type=Exe\r\nName=\"Third\"\r\nExeName32=\"Third.exe\"\r\n", T);
    // The same project listed twice shares its name with no other.
    const QList<QList<Finding>> found = fx.check({fx.project(), other, third, fx.project()});
    QCOMPARE(described(found[0]), QStringList{"warning duplicate-project-name"});
    QVERIFY(found[0][0].message.contains(other));
    QCOMPARE(described(found[1]), QStringList{"warning duplicate-project-name"});
    QVERIFY(found[2].isEmpty());
}

// This reference is an error in findings, where the registry has entries. If the registry holds
// nothing usable, a missing library says nothing about the project, and its references are left
// out of the check.
void tst_Preflight::noRegistryLeavesReferencesAlone()
{
    PreflightFixture fx;
    fx.projectLines += reference(kUnregistered, "nowhere.tlb");
    fx.write(QStringLiteral("Proj/Proj.vbp"), fx.projectLines, T);
    const ProjectRow row = ProjectStatus::classify(fx.project(), fx.log(), nullptr);
    // A registry with 64-bit entries only, as a prefix without 32-bit Windows has.
    const QString onlyWin64 =
        fx.write(QStringLiteral("wine64.reg"),
                 "WINE REGISTRY Version 2\n\n[Software\\\\Classes\\\\TypeLib\\\\" + kRegistered +
                     "\\\\1.0\\\\0\\\\win64] 1\n@=\"C:\\\\libs\\\\reg.tlb\"\n");
    const TypeLibRegistry registry({onlyWin64});
    QVERIFY(registry.holdsNone());
    QCOMPARE(described(PreflightCheck(registry).check({row}).value(0)), QStringList());
    // The counterpart: the registry of the fixture has 32-bit entries and must not be taken for an
    // empty one.
    QVERIFY(!TypeLibRegistry({fx.path(QStringLiteral("wine/system.reg"))}).holdsNone());
}

void tst_Preflight::progressStopsTheCheck()
{
    PreflightFixture fx;
    // Gives the project a finding, so that a project that was checked can be told from one that
    // was not.
    QFile::remove(fx.path(QStringLiteral("Proj/compat/Proj.dll")));
    fx.write(QStringLiteral("Proj/Proj.vbp"), fx.projectLines, T);
    QList<ProjectRow> rows;
    for (int i = 0; i < 3; ++i)
        rows.append(ProjectStatus::classify(fx.project(), fx.log(), nullptr));
    const TypeLibRegistry registry({fx.path(QStringLiteral("wine/system.reg"))});
    PreflightCheck check(registry);
    QList<qsizetype> told;
    // Called after each project with the number checked so far; false ends the check. 1 is below 2
    // and goes on, 2 is not and stops, so the third project is not reached.
    check.setProgress([&told](qsizetype checked) {
        told.append(checked);
        return checked < 2;
    });
    const QList<QList<Finding>> found = check.check(rows);
    QCOMPARE(told, QList<qsizetype>({1, 2}));
    // There is a list for each project even after a stop. The second keeps its finding, and the
    // third is empty because it was not checked, although it has the same fault.
    QCOMPARE(found.size(), 3);
    QCOMPARE(described(found[1]), QStringList{"error compat-missing"});
    QVERIFY(found[2].isEmpty());
}

void tst_Preflight::programHeader()
{
    QVERIFY(CompatibilityCheck::isWindowsProgram(programBytes()));
    QVERIFY(!CompatibilityCheck::isWindowsProgram("MZ"));
    // The file has 128 bytes and the signature would start at 126, so two of its four bytes lie
    // beyond the end. The whole signature has to fit, not just its first byte.
    QByteArray farOff = programBytes();
    farOff[0x3c] = char(0x7e); // e_lfanew past the end
    QVERIFY(!CompatibilityCheck::isWindowsProgram(farOff));
    QByteArray noMz = programBytes();
    noMz[0] = 'X';
    QVERIFY(!CompatibilityCheck::isWindowsProgram(noMz));
}

void tst_Preflight::promoteReplacesTheCompatibilityFileWhole()
{
    PreflightFixture fx;
    // The added "new" tells the output from the compatibility file of the fixture, which is
    // programBytes() alone.
    const QString output = fx.write(QStringLiteral("Proj/Proj.dll"), programBytes() + "new", T);
    const QString compat = fx.path(QStringLiteral("Proj/compat/Proj.dll"));
    // promote answers as the setters of a build do: an empty string on success, otherwise what
    // went wrong.
    QCOMPARE(CompatibilityCheck::promote(output, compat), QString());
    QFile promoted(compat);
    QVERIFY(promoted.open(QIODevice::ReadOnly));
    QCOMPARE(promoted.readAll(), programBytes() + "new");
    // Nothing left beside it.
    QCOMPARE(QDir(fx.path(QStringLiteral("Proj/compat"))).entryList(QDir::Files),
             QStringList{"Proj.dll"});
    // An output that cannot be read leaves the compatibility file as it was.
    QVERIFY(
        !CompatibilityCheck::promote(fx.path(QStringLiteral("Proj/none.dll")), compat).isEmpty());
    // The first readAll left the position at the end of the file; without going back the second
    // would read nothing.
    QVERIFY(promoted.seek(0));
    QCOMPARE(promoted.readAll(), programBytes() + "new");
}

// The lines are raw strings, so each backslash and quote between the parentheses is part of the
// command line as Windows would hold it.
void tst_Preflight::windowsCommandLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("plain") << "VB6.EXE a.vbp" << QStringList{"VB6.EXE", "a.vbp"};
    // Spaces inside quotes belong to the argument, the quotes do not, and the two spaces between
    // the arguments part them just once.
    QTest::newRow("quoted spaces")
        << R"("C:\Program Files\VB98\VB6.EXE"  "C:\My Projects\a.vbp")"
        << QStringList{R"(C:\Program Files\VB98\VB6.EXE)", R"(C:\My Projects\a.vbp)"};
    // A backslash before a quote makes the quote part of the argument. The two in c\\d stand
    // before no quote and both stay.
    QTest::newRow("escaped quote") << R"(x "a\"b" c\\d)" << QStringList{"x", "a\"b", R"(c\\d)"};
    // Two backslashes before a quote give one backslash, and the quote then closes the argument.
    // Read as an escaped quote, it would run on and take in y.
    QTest::newRow("backslashes before a quote")
        << R"(x "C:\dir\\" y)" << QStringList{"x", R"(C:\dir\)", "y"};
    // A pair of quotes with nothing inside is an argument; dropping it would shift the ones after
    // it.
    QTest::newRow("empty quoted") << R"(x "" y)" << QStringList{"x", "", "y"};
}

void tst_Preflight::windowsCommandLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, arguments);
    QCOMPARE(RunningPrograms::splitWindowsCommandLine(line), arguments);
}

QTEST_GUILESS_MAIN(tst_Preflight)
#include "tst_preflight.moc"
