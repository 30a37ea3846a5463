/*
 * Checks how a library named on a project's line is found: LibraryReference reads the line,
 * TypeLibRegistry turns a LIBID, version and lcid into a registered path, and resolve combines
 * both with the hint and some fixed folders. The registry tests write Wine registry text through
 * small helpers into a fixture and ask for a path; on Windows a separate test goes through the
 * real registry. The tests of lines need no files at all. Tests that depend on drive C: or on the
 * system registry must set WINEPREFIX before the first look-up, as a registry object reads its
 * files once.
 */
#include "analysis/LibraryReference.h"
#include "EnvironmentGuard.h"
#include "platform/TypeLibRegistry.h"
#include "SpecialFiles.h"
#include "TestFixture.h"

#include <QtTest>

#ifdef Q_OS_WIN
#include <QScopeGuard>
#include <QSettings>
#endif

namespace {

// A library no system registers.
const QByteArray kLibid = "{5E1A7C42-3B9D-4F60-A1C2-7D8E9F0A1B2C}";
// Test columns and look-ups use text while the registry helpers build bytes, so the same LIBID is
// kept in both forms.
const QString kLibidText = QString::fromLatin1(kLibid);

// A registry file in Wine's text form, made of these sections.
QByteArray registryFile(const QList<QByteArray>& sections)
{
    // The first line marks the text as Wine's; without it the whole file is ignored, as the
    // badRegistryFile rows show. The comment and #arch lines are there so that the reader has to
    // pass over them.
    QByteArray text = "WINE REGISTRY Version 2\n"
                      ";; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n";
    for (const QByteArray& section : sections)
        text += '\n' + section;
    return text;
}

// A key below HKEY_CLASSES_ROOT\TypeLib ("\" written once) with its default value's data as
// Wine writes it; no value when the data is empty.
QByteArray section(const QByteArray& key, const QByteArray& data)
{
    // Only the key is escaped here. The data goes in as it is, so callers pass it through sz or
    // expandSz, or hand over damaged text on purpose.
    QByteArray path = "Software\\Classes\\TypeLib\\" + key;
    path.replace("\\", "\\\\");
    QByteArray text = '[' + path + "] 1700000000\n#time=1d8f00a12345678\n";
    if (!data.isEmpty())
        text += "@=" + data + '\n';
    return text;
}

// The win32 key of the library's version and lcid, holding the data.
QByteArray win32(const QByteArray& version, const QByteArray& lcid, const QByteArray& data)
{
    // For "2.0" and "409" the key ends in \2.0\409\win32 below the LIBID.
    return section(kLibid + '\\' + version + '\\' + lcid + "\\win32", data);
}

// A string as Wine writes it, "\" and quotes escaped.
QByteArray sz(QByteArray text)
{
    // Backslashes come first: done after the quotes, the step would double the backslash just put
    // before each quote. So C:\a"b becomes C:\\a\"b between quotes.
    text.replace("\\", "\\\\").replace("\"", "\\\"");
    return '"' + text + '"';
}

// An expandable string as Wine writes it.
QByteArray expandSz(const QByteArray& text)
{
    // The "str(2):" in front marks the type whose %NAME% parts are to be replaced on look-up; a
    // plain string has no such mark.
    return "str(2):" + sz(text);
}

// The Windows folder as the registered paths expand it in this build.
QString windowsFolder()
{
#ifdef Q_OS_WIN
    // On Windows the folder may be on any drive, so the expected paths take it from the
    // environment.
    return qEnvironmentVariable("SystemRoot");
#else
    return QStringLiteral("C:\\windows");
#endif
}

#ifndef Q_OS_WIN
// A fake Wine prefix in the fixture: drive C: is wine/drive_c. Its path.
QString makeWinePrefix(const TestFixture& fx)
{
    // Creating system32 creates drive_c on the way, so the link made below has a target.
    fx.mkdir(QStringLiteral("wine/drive_c/windows/system32"));
    fx.mkdir(QStringLiteral("wine/dosdevices"));
    // The target is relative to dosdevices, so the prefix works wherever the fixture lies.
    if (!QFile::link(QStringLiteral("../drive_c"), fx.path(QStringLiteral("wine/dosdevices/c:"))))
        qFatal("cannot make the drive link");
    return fx.path(QStringLiteral("wine"));
}
#endif

} // namespace

class Tst_typelibs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Keeps the run away from the user's own settings and data folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void registeredFile_data();
    void registeredFile();
    void badRegistryFile_data();
    void badRegistryFile();
    void registryReadOnceAtFirstLookup();
    void systemRegistry();
    void nativeRegistry_data();
    void nativeRegistry();
    void parse_data();
    void parse();
    void malformedLine_data();
    void malformedLine();
    void lineWithoutHint_data();
    void lineWithoutHint();
    void resolve_data();
    void resolve();
};

// The rows fix the order of choice: first a version, being the one asked or else the nearest
// higher, then the lcid asked or else 0. An empty expected path means that nothing may be
// returned.
void Tst_typelibs::registeredFile_data()
{
    QTest::addColumn<QByteArray>("systemReg");
    QTest::addColumn<QByteArray>("userReg"); // empty: no user.reg
    QTest::addColumn<QString>("libid");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("lcid");
    QTest::addColumn<QString>("expected"); // {SystemRoot}: the Windows folder

    // Written from high to low, so taking the first version that is high enough would give 2.5
    // where 2.0 is asked.
    const QByteArray versions = registryFile({
        win32("2.5", "0", sz("C:\\v25.tlb")),
        win32("2.1", "0", sz("C:\\v21.tlb")),
        win32("2.0", "0", sz("C:\\v20.tlb")),
        win32("1.0", "0", sz("C:\\v10.tlb")),
    });
    QTest::newRow("exact version") << versions << QByteArray() << kLibidText << 2 << 0 << "0"
                                   << "C:\\v20.tlb";
    // Asking for 2.2 rules out 2.1, 2.0 and 1.0 and leaves 2.5.
    QTest::newRow("the lowest higher minor, in any file order")
        << versions << QByteArray() << kLibidText << 2 << 2 << "0"
        << "C:\\v25.tlb";
    // 2.10 means minor 16 and 2.9 minor 9. With 0xc, that is 12, asked, 9 is too low and 16 will
    // do; read as decimal, 10 would be too low as well and nothing would be found.
    QTest::newRow("minor versions are hex numbers")
        << registryFile(
               {win32("2.10", "0", sz("C:\\v2-16.tlb")), win32("2.9", "0", sz("C:\\v2-9.tlb"))})
        << QByteArray() << kLibidText << 2 << 0xc << "0"
        << "C:\\v2-16.tlb";
    // With no version of major 2 at all, a higher major is accepted.
    QTest::newRow("a higher major") << registryFile({win32("3.0", "0", sz("C:\\v30.tlb"))})
                                    << QByteArray() << kLibidText << 2 << 0 << "0"
                                    << "C:\\v30.tlb";
    // The highest version here is 2.5, below the 2.6 asked, and a lower version is never offered
    // in its place.
    QTest::newRow("only lower versions: none")
        << versions << QByteArray() << kLibidText << 2 << 6 << "0" << QString();
    // This LIBID differs from the registered one in its last digit only.
    QTest::newRow("another library: none")
        << versions << QByteArray() << "{5E1A7C42-3B9D-4F60-A1C2-7D8E9F0A1B2D}" << 2 << 0 << "0"
        << QString();

    const QByteArray lcids = registryFile({
        win32("2.0", "409", sz("C:\\en.tlb")),
        win32("2.0", "0", sz("C:\\neutral.tlb")),
        win32("2.0", "416", sz("C:\\pt.tlb")),
    });
    QTest::newRow("the lcid asked") << lcids << QByteArray() << kLibidText << 2 << 0 << "416"
                                    << "C:\\pt.tlb";
    // 407 is not among the keys. The neutral entry is taken although 409 stands before it in the
    // file.
    QTest::newRow("lcid 0 when the one asked is missing")
        << lcids << QByteArray() << kLibidText << 2 << 0 << "407"
        << "C:\\neutral.tlb";
    // The one entry present is for 416, which is neither the lcid asked nor 0, so it must not be
    // used.
    QTest::newRow("neither the lcid nor 0: none")
        << registryFile({win32("2.0", "416", sz("C:\\pt.tlb"))}) << QByteArray() << kLibidText << 2
        << 0 << "409" << QString();
    // 2.0 matches exactly and is chosen, but it has only lcid 416. The search does not go on to
    // 2.1, even though that version has the lcid asked.
    QTest::newRow("the version is chosen before the lcid")
        << registryFile({win32("2.0", "416", sz("C:\\pt.tlb")), win32("2.1", "0", sz("C:\\x.tlb"))})
        << QByteArray() << kLibidText << 2 << 0 << "0" << QString();
    // The same rule where the chosen version has a win64 key alone: 2.1 has a win32 key but is not
    // considered.
    QTest::newRow("a version without a win32 key is still chosen")
        << registryFile({section(kLibid + "\\2.0\\0\\win64", sz("C:\\w64.tlb")),
                         win32("2.1", "0", sz("C:\\v21.tlb"))})
        << QByteArray() << kLibidText << 2 << 0 << "0" << QString();

    QTest::newRow("an expandable string")
        << registryFile({win32("2.0", "0", expandSz("%SystemRoot%\\system32\\x.tlb"))})
        << QByteArray() << kLibidText << 2 << 0 << "0"
        << "{SystemRoot}\\system32\\x.tlb";
    // A name without a value stays with its percent signs, and so does the single % before ".tlb",
    // which opens no name.
    QTest::newRow("windir, and a name without a value kept")
        << registryFile({win32("2.0", "0", expandSz("%windir%\\%NO_SUCH_NAME%\\x%.tlb"))})
        << QByteArray() << kLibidText << 2 << 0 << "0"
        << "{SystemRoot}\\%NO_SUCH_NAME%\\x%.tlb";
    // Covers escapes of both lengths: \xea ends at the "n", which is no hex digit, while \x00c9
    // must stop after four digits, or the "d" behind it would be swallowed. What follows the
    // closing quote is ignored.
    QTest::newRow("escapes") << registryFile({win32(
                                    "2.0", "0",
                                    "\"C:\\\\Ger\\xeancia\\\\\\x00c9d\\\\a\\\"b\\\".tlb\" ; x")})
                             << QByteArray() << kLibidText << 2 << 0 << "0"
                             << QString::fromUtf8("C:\\Gerência\\Éd\\a\"b\".tlb");
    // The key is spelled by hand because the section helper writes TypeLib and win32 in fixed
    // letter case.
    QTest::newRow("names in other letter case")
        << QByteArray("WINE REGISTRY Version 2\n\n"
                      "[Software\\\\Classes\\\\Typelib\\\\") +
               kLibid.toLower() + "\\\\2.0\\\\0\\\\Win32] 1700000000\n@=\"C:\\\\x.tlb\"\n"
        << QByteArray() << kLibidText << 2 << 0 << "0"
        << "C:\\x.tlb";
    QTest::newRow("a LIBID asked in other case")
        << versions << QByteArray() << kLibidText.toLower() << 2 << 0 << "0"
        << "C:\\v20.tlb";

    // Both files hold 2.0 with lcid 0, and the user's value must win.
    QTest::newRow("user.reg over system.reg")
        << versions << registryFile({win32("2.0", "0", sz("C:\\mine.tlb"))}) << kLibidText << 2 << 0
        << "0"
        << "C:\\mine.tlb";
    // From system.reg alone 2.2 would lead to 2.5; the 2.3 in user.reg is nearer and is taken.
    QTest::newRow("user.reg adds a version")
        << versions << registryFile({win32("2.3", "0", sz("C:\\mine.tlb"))}) << kLibidText << 2 << 2
        << "0"
        << "C:\\mine.tlb";
    // The user's file names another library without a value, which must not hide the machine's
    // entries.
    QTest::newRow("system.reg where user.reg has nothing")
        << versions << registryFile({section("{00000000-0000-0000-0000-000000000001}", {})})
        << kLibidText << 2 << 1 << "0"
        << "C:\\v21.tlb";
}

void Tst_typelibs::registeredFile()
{
    QFETCH(QByteArray, systemReg);
    QFETCH(QByteArray, userReg);
    QFETCH(QString, libid);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, lcid);
    QFETCH(QString, expected);

    TestFixture fx;
    // The order matters: entries of a later file replace those of an earlier one, so user.reg has
    // to come after system.reg.
    QStringList files{fx.write(QStringLiteral("system.reg"), systemReg)};
    if (!userReg.isEmpty())
        files.append(fx.write(QStringLiteral("user.reg"), userReg));
    const TypeLibRegistry registry(files);
    // Versions travel as int because that is the column's type; the registry takes 16 bits. The
    // placeholder is replaced here, since its value differs between builds.
    QCOMPARE(registry.win32File(libid, quint16(major), quint16(minor), lcid),
             expected.replace(QStringLiteral("{SystemRoot}"), windowsFolder()));
}

// Unreadable files and damaged text must lead to no path, while sound entries ahead of the damage
// still count. The rows are asked for lcid 0 and minor 0, so only the major varies.
void Tst_typelibs::badRegistryFile_data()
{
    QTest::addColumn<QString>("kind"); // "file", "missing", "folder", "pipe", "endless"
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("major");
    QTest::addColumn<QString>("expected");

    const QByteArray header = "WINE REGISTRY Version 2\n\n";
    const QByteArray good = win32("2.0", "0", sz("C:\\good.tlb"));
    QTest::newRow("missing") << "missing" << QByteArray() << 2 << QString();
    QTest::newRow("a folder") << "folder" << QByteArray() << 2 << QString();
    // Opening or reading a pipe that has no writer can block, so this row would hang if the path
    // were read like an ordinary file. An endless device, in the next row, would never reach its
    // end.
    QTest::newRow("a pipe") << "pipe" << QByteArray() << 2 << QString();
    QTest::newRow("an endless device") << "endless" << QByteArray() << 2 << QString();
    QTest::newRow("empty") << "file" << QByteArray() << 2 << QString();
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end and leave the file empty.
    QTest::newRow("binary") << "file" << QByteArray("\0[\x01\xff]\n[\n@=\"\n\\", 12) << 2
                            << QString();
    // The section itself is sound, so the empty result comes from the first line.
    QTest::newRow("not Wine's registry text")
        << "file" << QByteArray("REGEDIT4\n\n" + good) << 2 << QString();
    QTest::newRow("the header alone") << "file" << QByteArray("WINE REGISTRY") << 2 << QString();
    // chopped removes the line end the helper adds, so the file stops inside the quoted text. The
    // 2.0 entry ahead of it stays usable.
    QTest::newRow("cut in a string: what comes before stays")
        << "file" << header + good + win32("3.0", "0", "\"C:\\\\cu").chopped(1) << 2
        << "C:\\good.tlb";
    // The same text asked for 3.0: the unfinished value must not be returned as a shortened path,
    // and 2.0 is too low to take its place.
    QTest::newRow("cut in a string: the cut value is none")
        << "file" << header + good + win32("3.0", "0", "\"C:\\\\cu").chopped(1) << 3 << QString();
    // The value's backslash is followed directly by the line end, so the escape has nothing to
    // escape and the string never closes.
    QTest::newRow("cut in an escape")
        << "file" << header + win32("2.0", "0", "\"C:\\") << 2 << QString();
    QTest::newRow("a section without its bracket")
        << "file"
        << header + "[Software\\\\Classes\\\\TypeLib\\\\" + kLibid +
               "\\\\2.0\\\\0\\\\win32 1700000000\n@=\"C:\\\\x.tlb\"\n"
        << 2 << QString();
    // Bytes written as hex are not taken as a path, even though this type number is the one
    // expandSz uses.
    QTest::newRow("data of another type")
        << "file" << header + win32("2.0", "0", "hex(2):43,00,3a,00,00,00") << 2 << QString();
    QTest::newRow("str( without its end")
        << "file" << header + win32("2.0", "0", "str(2\"C:\"") << 2 << QString();
    // Versions are hex, so 10000 is 65536, one more than 16 bits can hold. Were it accepted, it
    // would answer as a higher major for the 2.0 asked.
    QTest::newRow("a version out of range")
        << "file" << header + win32("10000.0", "0", sz("C:\\x.tlb")) << 2 << QString();
    // The value belongs to a key one level further down and must not be taken for win32's own.
    QTest::newRow("a key below win32")
        << "file" << header + section(kLibid + "\\2.0\\0\\win32\\more", sz("C:\\x.tlb")) << 2
        << QString();
    QTest::newRow("an lcid that is no number")
        << "file" << header + win32("2.0", "zz", sz("C:\\x.tlb")) << 2 << QString();
}

void Tst_typelibs::badRegistryFile()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);
    QFETCH(int, major);
    QFETCH(QString, expected);

    TestFixture fx;
    const QString path = fx.path(QStringLiteral("system.reg"));
    // The kind "missing" matches no branch, so nothing is created at the path.
    if (kind == QLatin1String("file"))
        fx.write(QStringLiteral("system.reg"), text);
    else if (kind == QLatin1String("folder"))
        fx.mkdir(QStringLiteral("system.reg"));
    else if (kind == QLatin1String("pipe"))
        QVERIFY(makePipe(path));
    else if (kind == QLatin1String("endless"))
        QVERIFY(makeEndlessLink(path));
    // Making the object does not fail for an unusable path; trouble with the file shows as an
    // empty result of the look-up.
    const TypeLibRegistry registry({path});
    QCOMPARE(registry.win32File(kLibidText, quint16(major), 0, QStringLiteral("0")), expected);
}

// Fixes when the files are read: not on construction and not again after the first look-up.
// ExactFixture in the exact check's tests relies on the first half, as it creates its registry
// object before the file.
void Tst_typelibs::registryReadOnceAtFirstLookup()
{
    TestFixture fx;
    const QString path = fx.path(QStringLiteral("system.reg"));
    const TypeLibRegistry registry({path});
    // Written after the object is made and before its first look-up: it is read.
    fx.write(QStringLiteral("system.reg"), registryFile({win32("2.0", "0", sz("C:\\first.tlb"))}));
    QCOMPARE(registry.win32File(kLibidText, 2, 0, QStringLiteral("0")),
             QStringLiteral("C:\\first.tlb"));
    // Not read again.
    fx.write(QStringLiteral("system.reg"), registryFile({win32("2.0", "0", sz("C:\\second.tlb"))}));
    QCOMPARE(registry.win32File(kLibidText, 2, 0, QStringLiteral("0")),
             QStringLiteral("C:\\first.tlb"));
}

void Tst_typelibs::systemRegistry()
{
#ifdef Q_OS_WIN
    QSKIP("the system registry of Windows: nativeRegistry");
#else
    // The program's registry is the prefix's, the user's classes over the machine's.
    TestFixture fx;
    const EnvironmentGuard prefix("WINEPREFIX");
    // Set before the first use of system(), which hands out one shared object; a look-up made
    // earlier would have read another prefix's files.
    prefix.set(fx.root());
    fx.write(QStringLiteral("system.reg"),
             registryFile({win32("2.0", "0", sz("C:\\machine.tlb")),
                           win32("2.1", "0", sz("C:\\machine21.tlb"))}));
    fx.write(QStringLiteral("user.reg"), registryFile({win32("2.0", "0", sz("C:\\user.tlb"))}));
    const TypeLibRegistry& registry = TypeLibRegistry::system();
    // Repeated calls must give the same object, not an equal copy, so the addresses are compared.
    QCOMPARE(&TypeLibRegistry::system(), &registry);
    QCOMPARE(registry.win32File(kLibidText, 2, 0, QStringLiteral("0")),
             QStringLiteral("C:\\user.tlb"));
    // The user's file holds no 2.1, so the machine's entry is still visible beside the overridden
    // 2.0.
    QCOMPARE(registry.win32File(kLibidText, 2, 1, QStringLiteral("0")),
             QStringLiteral("C:\\machine21.tlb"));
#endif
}

// Repeats the main rules of registeredFile against the real Windows registry, where the entries
// are made for each row and removed afterwards.
void Tst_typelibs::nativeRegistry_data()
{
#ifndef Q_OS_WIN
    // A skip in the data function skips the whole test, so the test's body may be empty in this
    // build.
    QSKIP("the system registry of Windows: registeredFile and systemRegistry read Wine's");
#endif
    QTest::addColumn<QStringList>("keys"); // "version lcid file", in the user's classes
    QTest::addColumn<QString>("libid");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("lcid");
    QTest::addColumn<QString>("expected"); // {SystemRoot}: the Windows folder

    // The three fields are split at blanks, so the paths here must not contain any.
    const QStringList versions{QStringLiteral("2.5 0 C:\\v25.tlb"),
                               QStringLiteral("2.0 0 C:\\v20.tlb"),
                               QStringLiteral("1.0 0 C:\\v10.tlb")};
    QTest::newRow("exact version") << versions << kLibidText << 2 << 0 << "0"
                                   << "C:\\v20.tlb";
    QTest::newRow("a higher minor") << versions << kLibidText << 2 << 1 << "0"
                                    << "C:\\v25.tlb";
    QTest::newRow("only lower versions: none")
        << versions << kLibidText << 2 << 6 << "0" << QString();
    QTest::newRow("lcid 0 when the one asked is missing")
        << QStringList{QStringLiteral("2.0 416 C:\\pt.tlb"), QStringLiteral("2.0 0 C:\\n.tlb")}
        << kLibidText << 2 << 0 << "409"
        << "C:\\n.tlb";
    QTest::newRow("the lcid asked")
        << QStringList{QStringLiteral("2.0 416 C:\\pt.tlb"), QStringLiteral("2.0 0 C:\\n.tlb")}
        << kLibidText << 2 << 0 << "416"
        << "C:\\pt.tlb";
    // The path is stored with %SystemRoot% in it and must come back with the folder filled in.
    QTest::newRow("environment strings")
        << QStringList{QStringLiteral("2.0 0 %SystemRoot%\\system32\\x.tlb")} << kLibidText << 2
        << 0 << "0"
        << "{SystemRoot}\\system32\\x.tlb";
    QTest::newRow("a LIBID asked in other case")
        << versions << kLibidText.toLower() << 2 << 0 << "0"
        << "C:\\v20.tlb";
}

void Tst_typelibs::nativeRegistry()
{
#ifdef Q_OS_WIN
    QFETCH(QStringList, keys);
    QFETCH(QString, libid);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, lcid);
    QFETCH(QString, expected);

    // A made-up library in the user's classes, removed whatever the outcome.
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes\\TypeLib"),
                      QSettings::NativeFormat);
    // Set up before the first key is written, so the library is also removed when a failing
    // comparison returns early. It refers to the settings object and therefore has to be declared
    // after it, to run while that object still exists.
    const auto removeLibrary = qScopeGuard([&] {
        classes.remove(kLibidText);
        classes.sync();
    });
    for (const QString& key : keys) {
        const QStringList fields = key.split(QLatin1Char(' '));
        // In QSettings' native format "/" separates the subkeys and a last part "Default" stands
        // for the key's unnamed value, which is where the path is looked up.
        classes.setValue(kLibidText + QLatin1Char('/') + fields[0] + QLatin1Char('/') + fields[1] +
                             QStringLiteral("/win32/Default"),
                         fields[2]);
    }
    // Brings the keys into the registry before the look-up; the status check then tells a failed
    // write apart from a wrong answer.
    classes.sync();
    QCOMPARE(classes.status(), QSettings::NoError);
    // The rows run in one process with different keys, so system() has to see the keys as they are
    // at each call.
    QCOMPARE(TypeLibRegistry::system().win32File(libid, quint16(major), quint16(minor), lcid),
             expected.replace(QStringLiteral("{SystemRoot}"), windowsFolder()));
#endif
}

// A type library's line is split at "#" into LIBID, version, lcid, hint and description. A
// control's line has three such fields and its file name after a semicolon.
void Tst_typelibs::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("control");
    QTest::addColumn<QString>("libid");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("lcid");
    QTest::addColumn<QString>("hint");

    QTest::newRow("a type library")
        << "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\WINDOWS\\system32\\"
           "stdole2.tlb#OLE Automation"
        << false << "{00020430-0000-0000-C000-000000000046}" << 2 << 0 << "0"
        << "..\\..\\WINDOWS\\system32\\stdole2.tlb";
    // The blank after the semicolon is not part of the hint.
    QTest::newRow("a control")
        << "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX" << true
        << "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}" << 2 << 0 << "0"
        << "MSCOMCTL.OCX";
    // Minor 1a is read as 26, while the lcid stays text as written, "40C". The LIBID keeps its
    // lower-case letters too; differences in case are left to the look-up.
    QTest::newRow("hex version and lcid")
        << "Reference=*\\G{00000205-0000-0010-8000-00aa006d2ea4}#2.1a#40C#C:\\ado.tlb#ADO" << false
        << "{00000205-0000-0010-8000-00aa006d2ea4}" << 2 << 0x1a << "40C"
        << "C:\\ado.tlb";
    // Major "a" is 10 and minor "ff" is 255. The file name follows the semicolon without a blank,
    // which is accepted as well.
    QTest::newRow("a control's hex version")
        << "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#a.ff#409;comctl.ocx" << true
        << "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}" << 10 << 255 << "409"
        << "comctl.ocx";
    // The hint reaches from the third "#" to the last one, so the "#" in the folder's name stays
    // in it and only "Lib" is the description.
    QTest::newRow("a \"#\" in the hint")
        << "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#D:\\C#\\x.tlb#Lib" << false
        << "{00020430-0000-0000-C000-000000000046}" << 2 << 0 << "0"
        << "D:\\C#\\x.tlb";
    // With just three "#" there is no description, and the rest of the line is the hint.
    QTest::newRow("no description")
        << "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#C:\\x.tlb" << false
        << "{00020430-0000-0000-C000-000000000046}" << 2 << 0 << "0"
        << "C:\\x.tlb";
    // An empty hint is no fault: the LIBID and version are enough to look the library up.
    QTest::newRow("no hint") << "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0##Lib"
                             << false << "{00020430-0000-0000-C000-000000000046}" << 2 << 0 << "0"
                             << QString();
    QTest::newRow("a control without a file name")
        << "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0;" << true
        << "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}" << 2 << 0 << "0" << QString();
}

void Tst_typelibs::parse()
{
    QFETCH(QString, line);
    QFETCH(bool, control);
    QFETCH(QString, libid);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, lcid);
    QFETCH(QString, hint);

    const std::optional<LibraryReference> reference = LibraryReference::parse(line);
    // Checked before the fields, since they are read through the optional.
    QVERIFY(reference);
    QCOMPARE(reference->kind,
             control ? LibraryReference::Kind::Control : LibraryReference::Kind::TypeLib);
    QCOMPARE(reference->libid, libid);
    QCOMPARE(reference->major, quint16(major));
    QCOMPARE(reference->minor, quint16(minor));
    QCOMPARE(reference->lcid, lcid);
    QCOMPARE(reference->hint, hint);
}

// Each line must be refused as a whole, without a partly filled result. Most rows spoil a single
// part of an otherwise good line, so a failure points to the check that is missing.
void Tst_typelibs::malformedLine_data()
{
    QTest::addColumn<QString>("line");

    const QString ok = QStringLiteral("{00020430-0000-0000-C000-000000000046}");
    // The mark *\A names another project and not a registered library, so these lines are not for
    // this parser, whether they begin with Reference or Object.
    QTest::newRow("a project reference") << "Reference=*\\A..\\other\\other.vbp";
    QTest::newRow("a control project") << "Object=*\\A..\\ctl\\ctl.vbp";
    QTest::newRow("another line") << "Form=main.frm";
    QTest::newRow("empty") << QString();
    QTest::newRow("the mark alone") << "Reference=*\\G";
    // The line stops after the lcid; even an empty hint needs the "#" in front of it.
    QTest::newRow("too few fields") << "Reference=*\\G" + ok + "#2.0#0";
    QTest::newRow("no braces") << "Reference=*\\G00020430-0000-0000-C000-000000000046#2.0#0#x#y";
    QTest::newRow("a brace missing")
        << "Reference=*\\G{00020430-0000-0000-C000-000000000046#2.0#0#x#y";
    QTest::newRow("not hex") << "Reference=*\\G{0002043G-0000-0000-C000-000000000046}#2.0#0#x#y";
    // The first group has nine digits and the second three. The total length is right, so counting
    // characters alone would let it through.
    QTest::newRow("a dash misplaced")
        << "Reference=*\\G{000204300-000-0000-C000-000000000046}#2.0#0#x#y";
    QTest::newRow("a version without a dot") << "Reference=*\\G" + ok + "#2#0#x#y";
    QTest::newRow("a version of three parts") << "Reference=*\\G" + ok + "#2.0.1#0#x#y";
    QTest::newRow("a version without a minor") << "Reference=*\\G" + ok + "#2.#0#x#y";
    QTest::newRow("a version without a major") << "Reference=*\\G" + ok + "#.0#0#x#y";
    // As in the registry, 10000 is hex for 65536 and does not fit 16 bits.
    QTest::newRow("a version above 16 bits") << "Reference=*\\G" + ok + "#10000.0#0#x#y";
    // General number conversions may take a sign or a 0x prefix; here a version part is made of
    // bare hex digits.
    QTest::newRow("a signed version") << "Reference=*\\G" + ok + "#-1.0#0#x#y";
    QTest::newRow("a version with 0x") << "Reference=*\\G" + ok + "#0x2.0#0#x#y";
    QTest::newRow("an lcid that is no number") << "Reference=*\\G" + ok + "#2.0#zz#x#y";
    QTest::newRow("no lcid") << "Reference=*\\G" + ok + "#2.0##x#y";
    QTest::newRow("a control without its semicolon") << "Object=" + ok + "#2.0#0 MSCOMCTL.OCX";
    // Two and four fields are both refused: a control has exactly LIBID, version and lcid before
    // its semicolon.
    QTest::newRow("a control with four fields") << "Object=" + ok + "#2.0#0#1; MSCOMCTL.OCX";
    QTest::newRow("a control with two fields") << "Object=" + ok + "#2.0; MSCOMCTL.OCX";
}

void Tst_typelibs::malformedLine()
{
    QFETCH(QString, line);
    QVERIFY(!LibraryReference::parse(line));
}

// Removing the hint lets two lines for the same library compare equal wherever its file lay when
// the line was written. LIBID, version, lcid and description stay.
void Tst_typelibs::lineWithoutHint_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    const QString id = QStringLiteral("{00020430-0000-0000-C000-000000000046}");
    // Both "#" around the hint remain, so the fields after it keep their places.
    QTest::newRow("a type library") << "Reference=*\\G" + id +
                                           "#2.0#0#..\\..\\WINDOWS\\system32\\stdole2.tlb#OLE "
                                           "Automation"
                                    << "Reference=*\\G" + id + "#2.0#0##OLE Automation";
    // The cut runs to the last "#", not the next one; otherwise "\x.tlb" would be left behind as
    // part of the description.
    QTest::newRow("a \"#\" in the hint") << "Reference=*\\G" + id + "#2.0#0#D:\\C#\\x.tlb#Lib"
                                         << "Reference=*\\G" + id + "#2.0#0##Lib";
    // There is no "#" behind this hint, so the line ends right after the third one.
    QTest::newRow("no description") << "Reference=*\\G" + id + "#2.0#0#C:\\x.tlb"
                                    << "Reference=*\\G" + id + "#2.0#0#";
    // These come back untouched: a control, whose file name is kept, a project reference, a line
    // with too few fields, and one that has enough "#" but is no reference.
    const QString unchanged[] = {
        QStringLiteral("Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX"),
        QStringLiteral("Reference=*\\A..\\other\\other.vbp"),
        QStringLiteral("Reference=*\\G") + id + QStringLiteral("#2.0"),
        QStringLiteral("Form=a#b#c#d#e.frm"),
    };
    for (const QString& line : unchanged)
        QTest::newRow(qPrintable(QStringLiteral("unchanged: ") + line)) << line << line;
}

void Tst_typelibs::lineWithoutHint()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    // The "::" is needed because the test method of the same name would hide the function.
    QCOMPARE(::lineWithoutHint(line), expected);
}

// The rows fix the order of the places searched. A type library is taken from its registered path,
// then from its hint. A control is looked for at its registered path, in the project's folder, in
// syswow64 and last in system32.
void Tst_typelibs::resolve_data()
{
#ifdef Q_OS_WIN
    QSKIP("drive C: of a fixture is a Wine prefix's; on Windows it is the system's");
#endif
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("registered"); // "version Windows-path" under lcid 0
    QTest::addColumn<QStringList>("files");      // in the fixture, drive C: is wine/drive_c
    QTest::addColumn<QString>("expected");       // in the fixture; empty: none

    // The hint is relative to the project's folder, so from project it leads to lib/hint.tlb in
    // the fixture.
    const QString typeLib = QStringLiteral("Reference=*\\G") + kLibidText +
                            QStringLiteral("#2.0#0#..\\lib\\hint.tlb#A library");
    const QString control =
        QStringLiteral("Object=") + kLibidText + QStringLiteral("#2.0#0; ctl.ocx");
    const QString system32 = QStringLiteral("wine/drive_c/windows/system32/");
    const QString syswow64 = QStringLiteral("wine/drive_c/windows/syswow64/");

    QTest::newRow("the registered file")
        << typeLib << QStringList{QStringLiteral("2.0 C:\\windows\\system32\\reg.tlb")}
        << QStringList{system32 + "reg.tlb", QStringLiteral("lib/hint.tlb")}
        << system32 + "reg.tlb";
    // Windows paths ignore letter case, so the path has to match a file stored as reg.tlb even
    // where the file system tells case apart.
    QTest::newRow("the registered file in other letter case")
        << typeLib << QStringList{QStringLiteral("2.0 C:\\WINDOWS\\System32\\REG.TLB")}
        << QStringList{system32 + "reg.tlb", QStringLiteral("lib/hint.tlb")}
        << system32 + "reg.tlb";
    // A registration whose file is gone does not end the search.
    QTest::newRow("the registered file missing: the hint")
        << typeLib << QStringList{QStringLiteral("2.0 C:\\windows\\system32\\gone.tlb")}
        << QStringList{QStringLiteral("lib/hint.tlb")} << "lib/hint.tlb";
    QTest::newRow("not registered: the hint")
        << typeLib << QStringList{} << QStringList{QStringLiteral("lib/Hint.TLB")}
        << "lib/Hint.TLB";
    // 1.0 is below the 2.0 on the line, so it does not count although its file exists.
    QTest::newRow("a lower version registered: the hint")
        << typeLib << QStringList{QStringLiteral("1.0 C:\\windows\\system32\\reg.tlb")}
        << QStringList{system32 + "reg.tlb", QStringLiteral("lib/hint.tlb")} << "lib/hint.tlb";
    // A hint with a drive does not start from the project's folder; C: leads through the prefix to
    // wine/drive_c.
    QTest::newRow("a hint on a drive")
        << QString(typeLib).replace(QStringLiteral("..\\lib\\hint.tlb"),
                                    QStringLiteral("C:\\libs\\h.tlb"))
        << QStringList{} << QStringList{QStringLiteral("wine/drive_c/libs/h.tlb")}
        << "wine/drive_c/libs/h.tlb";
    QTest::newRow("neither: none")
        << typeLib << QStringList{QStringLiteral("2.0 C:\\windows\\system32\\gone.tlb")}
        << QStringList{} << QString();
    // Writing lib/hint.tlb/x makes hint.tlb a folder. It exists at the right path but is no file,
    // so it must not be returned.
    QTest::newRow("a folder where the hint is: none")
        << typeLib << QStringList{} << QStringList{QStringLiteral("lib/hint.tlb/x")} << QString();
    // The system folders are searched for controls only; a bare name in a type library's hint
    // means the project's folder.
    QTest::newRow("a type library's hint is not looked for in the system folder")
        << QString(typeLib).replace(QStringLiteral("..\\lib\\hint.tlb"), QStringLiteral("x.tlb"))
        << QStringList{} << QStringList{system32 + "x.tlb"} << QString();

    QTest::newRow("a control registered")
        << control << QStringList{QStringLiteral("2.0 C:\\windows\\system32\\reg.ocx")}
        << QStringList{system32 + "reg.ocx", QStringLiteral("project/ctl.ocx")}
        << system32 + "reg.ocx";
    // Both places hold the control, and the project's own copy comes first.
    QTest::newRow("a control in the project's folder")
        << control << QStringList{}
        << QStringList{QStringLiteral("project/ctl.ocx"), system32 + "ctl.ocx"}
        << "project/ctl.ocx";
    QTest::newRow("a control in system32")
        << control << QStringList{} << QStringList{system32 + "CTL.OCX"} << system32 + "CTL.OCX";
    // On a 64-bit system syswow64 is the folder with the 32-bit files, so its copy is preferred
    // when both exist.
    QTest::newRow("a control in syswow64 before system32")
        << control << QStringList{} << QStringList{system32 + "ctl.ocx", syswow64 + "ctl.ocx"}
        << syswow64 + "ctl.ocx";
    // The file exists, but in a folder that is not one of the places searched.
    QTest::newRow("a control nowhere: none")
        << control << QStringList{} << QStringList{QStringLiteral("lib/ctl.ocx")} << QString();
}

void Tst_typelibs::resolve()
{
#ifndef Q_OS_WIN
    QFETCH(QString, line);
    QFETCH(QStringList, registered);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);

    TestFixture fx;
    const EnvironmentGuard prefix("WINEPREFIX");
    // Must come before resolve, which needs the prefix to turn a path on C: into a file of the
    // fixture.
    prefix.set(makeWinePrefix(fx));
    const QString projectFolder = fx.mkdir(QStringLiteral("project"));
    // Only the files' presence matters here, so one byte will do; missing folders on the way are
    // created.
    for (const QString& file : files)
        fx.write(file, "x");
    QList<QByteArray> sections;
    for (const QString& key : registered) {
        // Split at the blank, so neither the version nor the path of a row may contain one.
        const QStringList fields = key.split(QLatin1Char(' '));
        sections.append(win32(fields[0].toLatin1(), "0", sz(fields[1].toLatin1())));
    }
    const TypeLibRegistry registry(
        {fx.write(QStringLiteral("wine/system.reg"), registryFile(sections))});

    const std::optional<LibraryReference> reference = LibraryReference::parse(line);
    QVERIFY(reference);
    const QString found = reference->resolve(registry, projectFolder);
    if (expected.isEmpty()) {
        QCOMPARE(found, QString());
        return;
    }
    // The drive's link leads to the file: the same file, under the name it is stored with.
    QVERIFY2(QFileInfo(found).isFile(), qPrintable(found));
    // Canonical paths follow the drive link, so dosdevices/c: and drive_c compare equal. They are
    // empty for a missing file, and two empty ones would match, which is why the result is first
    // checked to be a file.
    QCOMPARE(QFileInfo(found).canonicalFilePath(),
             QFileInfo(fx.path(expected)).canonicalFilePath());
#endif
}

// No test here needs a window, so a core application is enough; the include below brings in the
// moc code for the class declared in this source file.
QTEST_GUILESS_MAIN(Tst_typelibs)
#include "tst_typelibs.moc"
