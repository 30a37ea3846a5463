#include "EnvironmentGuard.h"
#include "platform/FileStamp.h"
#include "platform/FileTime.h"
#include "platform/FolderListing.h"
#include "platform/FsPath.h"
#include "platform/LookupScope.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/PathLookup.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/UserSettings.h"
#include "platform/WholeFile.h"
#include "platform/WindowsCommandLine.h"
#include "platform/WinePrefix.h"
#include "platform/WinPath.h"
#include "SpecialFiles.h"
#include "TestFixture.h"

#include <QtTest>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace {

const QString kSource = QStringLiteral("Test");

// The system's own text for an errno value, as a failure description shows it.
QString systemText(int code)
{
    return QString::fromLocal8Bit(std::generic_category().message(code).c_str());
}

void makeLink(const QString& target, const QString& link)
{
    std::error_code error;
    std::filesystem::create_symlink(FsPath::from(target), FsPath::from(link), error);
    if (error)
        qFatal("cannot link %s: %s", qPrintable(link), error.message().c_str());
}

// A Wine prefix of the test's own inside the fixture, laid out as Wine lays it out: C: is
// drive_c through a relative link and Z: is the root folder. Returns the folder C: stands for.
QString makeWinePrefix(const TestFixture& fx, const QString& relative = QStringLiteral("wine"))
{
    const QString driveC = fx.mkdir(relative + QStringLiteral("/drive_c"));
#ifdef Q_OS_WIN
    // Windows maps no drive through a prefix: the tests of the mapping do not run there.
    return driveC;
#endif
    fx.mkdir(relative + QStringLiteral("/dosdevices"));
    makeLink(QStringLiteral("../drive_c"), fx.path(relative + QStringLiteral("/dosdevices/c:")));
    makeLink(QStringLiteral("/"), fx.path(relative + QStringLiteral("/dosdevices/z:")));
    return QFileInfo(driveC).canonicalFilePath();
}

// A drive letter mapped through a Wine prefix and symbolic links are facts of the Linux build;
// test_windows checks their Windows counterparts (drive letters, names in other letter case).
#ifdef Q_OS_WIN
#define LINUX_ONLY(counterpart) QSKIP("a fact of the Linux build; on Windows: " counterpart)
#else
#define LINUX_ONLY(counterpart)
#endif

// Expected paths in the tables name the folder C: stands for as {C}.
QString expandDrive(QString text, const QString& driveC)
{
    return text.replace(QStringLiteral("{C}"), driveC);
}

// Walks a tree as the project search does; the depth guard turns a loop into a failure
// instead of a hang.
bool walkTree(const QString& folder, int depth, QStringList& files)
{
    if (depth > 16)
        return false;
    const FolderListing listing = FolderListings::list(folder, kSource);
    files += listing.files;
    for (const QString& sub : listing.folders) {
        if (!walkTree(sub, depth + 1, files))
            return false;
    }
    return true;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read>");
    return file.readAll();
}

} // namespace

class Tst_platform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void windowsPathsOfAPrefix();

    // FileStamps
    void stampsTellVersionsApart();
    void recentStamps_data();
    void recentStamps();

    // TextCodec
    void splitLines_data();
    void splitLines();
    void decodeLine_data();
    void decodeLine();
    void encodeLine_data();
    void encodeLine();

    // WinPath
    void absolutePath_data();
    void absolutePath();
    void driveDefaultsToHomeWinePrefix();
    void locate_data();
    void locate();
    void lookupScopeSeesTheDiskOnce();
    void storedFileName_data();
    void storedFileName();
    void nameParts_data();
    void nameParts();

    // FileTimes
    void fileTimesKeepNanoseconds();
    void fileTimeOfMissingFile_data();
    void fileTimeOfMissingFile();
    void zeroTimeIsBelowEveryTime();

    // FolderListing
    void listingIsInByteOrder();
    void listingLinks();
    void listingLoopEnds();
    void listingFailures_data();
    void listingFailures();

    // OutputLog
    void outputLogLocationOverride();
    void outputLogBytesOnDisk();
    void outputLogRemove();
    void outputLogAtWindowsPath();
    void outputLogFailures();

    // TextFile
    void readLinesDecodesEachLine();
    void asciiTestFindsAHighByteAnywhere();
    void readFailures_data();
    void readFailures();
    void onlyRegularFilesOfASaneSizeAreRead();
    void wholeFileWriteFailsOnAFullDisk();
    void readUnreadableFile();

    // WindowsCommandLine
    void windowsCommandLine_data();
    void windowsCommandLine();

    // UserSettings
    void userSettingsPlace();
};

void Tst_platform::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// TextCodec

void Tst_platform::splitLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");

    QTest::newRow("empty") << QByteArray() << QByteArrayList{};
    QTest::newRow("no line end") << QByteArray("a") << QByteArrayList{"a"};
    QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << QByteArrayList{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArrayList{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb\r") << QByteArrayList{"a", "b"};
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QByteArrayList{"a", "b", "c", "d"};
    QTest::newRow("LF then CR is two ends") << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("CR then CRLF is two ends")
        << QByteArray("a\r\r\nb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("empty lines kept") << QByteArray("\r\n\n\r") << QByteArrayList{"", "", ""};
    QTest::newRow("last line without end") << QByteArray("a\r\nb") << QByteArrayList{"a", "b"};
    QTest::newRow("CR as the last byte") << QByteArray("a\r") << QByteArrayList{"a"};
    QTest::newRow("other bytes kept")
        << QByteArray("\tx \x80\xff\r\n") << QByteArrayList{"\tx \x80\xff"};
}

void Tst_platform::splitLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);
    QCOMPARE(TextCodec::splitLines(bytes), lines);
}

void Tst_platform::decodeLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QByteArray("Form=Form1.frm") << QStringLiteral("Form=Form1.frm");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("UTF-8, two bytes") << QByteArray("caf\xc3\xa9") << QStringLiteral("café");
    QTest::newRow("UTF-8, three bytes") << QByteArray("\xe2\x82\xac 10") << QStringLiteral("€ 10");
    QTest::newRow("UTF-8, four bytes")
        << QByteArray("x\xf0\x9f\x98\x80") << QString::fromUtf8("x\xf0\x9f\x98\x80");
    QTest::newRow("1252 Latin letters") << QByteArray("n\xe3o") << QStringLiteral("não");
    // Every byte 0x80..0x9F, the ones that set Windows-1252 apart from Latin-1; the five
    // unassigned ones stay the C1 control of the same value.
    QTest::newRow("1252 bytes 0x80..0x9F")
        << QByteArray("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f"
                      "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9d\x9e\x9f")
        << QString::fromUtf16(u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F"
                              u"\u0090‘’“”•–—˜™š›œ\u009DžŸ");
    QTest::newRow("1252 bytes 0xA0..0xFF")
        << QByteArray("\xa0\xa9\xbf\xc0\xdf\xff") << QStringLiteral("\u00A0©¿Àßÿ");
    // One bad byte makes the whole line Windows-1252, the valid UTF-8 in it included.
    QTest::newRow("UTF-8 with a stray 1252 byte")
        << QByteArray("caf\xc3\xa9 \xe9") << QStringLiteral("cafÃ© é");
    QTest::newRow("UTF-8 cut short at the end") << QByteArray("ol\xc3") << QStringLiteral("olÃ");
    QTest::newRow("overlong UTF-8") << QByteArray("\xc0\xaf") << QStringLiteral("À¯");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral("í\u00A0€");
}

void Tst_platform::decodeLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextCodec::decodeLine(bytes), text);
}

void Tst_platform::encodeLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII") << QStringLiteral("Name=\"Projeto1\"")
                           << QByteArray("Name=\"Projeto1\"");
    QTest::newRow("Latin letters") << QStringLiteral("não é") << QByteArray("n\xe3o \xe9");
    QTest::newRow("1252 punctuation")
        << QStringLiteral("€ – “x” ’") << QByteArray("\x80 \x96 \x93x\x94 \x92");
    QTest::newRow("C1 control with a 1252 byte") << QStringLiteral("\u0081") << QByteArray("\x81");
    QTest::newRow("C1 control without a 1252 byte")
        << QStringLiteral("\u0080") << QByteArray("\xc2\x80");
    QTest::newRow("Latin-1 letter beside a letter 1252 lacks")
        << QStringLiteral("ação Ω") << QByteArray("a\xc3\xa7\xc3\xa3o \xce\xa9");
    QTest::newRow("outside the BMP")
        << QString::fromUtf8("ok \xf0\x9f\x98\x80") << QByteArray("ok \xf0\x9f\x98\x80");
    // Text that fits Windows-1252 but whose bytes are valid UTF-8 for other text.
    QTest::newRow("Ã©") << QStringLiteral("Ã©") << QByteArray("\xc3\x83\xc2\xa9");
    QTest::newRow("â‚¬") << QStringLiteral("â‚¬") << QByteArray("\xc3\xa2\xe2\x80\x9a\xc2\xac");
    // The same letter before a byte that cannot continue UTF-8 stays Windows-1252.
    QTest::newRow("Ã before ASCII") << QStringLiteral("Ã!") << QByteArray("\xc3!");
    // A byte order mark opening a UTF-8 line is dropped as a mark: the character needs a second.
    QTest::newRow("starts with U+FEFF")
        << QChar(0xFEFF) + QStringLiteral("ok") << QByteArray("\xef\xbb\xbf\xef\xbb\xbfok");
}

void Tst_platform::encodeLine()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TextCodec::encodeLine(text), bytes);
    QCOMPARE(TextCodec::decodeLine(TextCodec::encodeLine(text)), text);
}

// ---------------------------------------------------------------------------------------------
// WinPath

void Tst_platform::absolutePath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected"); // {C}: the folder C: stands for; {CWD}: current

#ifdef Q_OS_WIN
    // Drive letters are the system's own.
    QTest::newRow("relative, backslashes")
        << QStringLiteral("Forms\\Main.frm") << QStringLiteral("C:\\base\\proj")
        << QStringLiteral("C:/base/proj/Forms/Main.frm");
    QTest::newRow("mixed separators, . and ..")
        << QStringLiteral("..\\lib/./x.bas") << QStringLiteral("C:\\base\\proj")
        << QStringLiteral("C:/base/lib/x.bas");
    QTest::newRow("base with a trailing separator")
        << QStringLiteral("x.bas") << QStringLiteral("C:\\base\\proj\\")
        << QStringLiteral("C:/base/proj/x.bas");
    QTest::newRow(".. stops at the drive's root")
        << QStringLiteral("..\\..\\..\\Lib\\b.bas") << QStringLiteral("D:\\Proj")
        << QStringLiteral("D:/Lib/b.bas");
    QTest::newRow("leading backslash: root of the base's drive")
        << QStringLiteral("\\Other\\b.bas") << QStringLiteral("D:\\Proj")
        << QStringLiteral("D:/Other/b.bas");
    QTest::newRow("another drive, base ignored")
        << QStringLiteral("E:\\Proj\\A.vbp") << QStringLiteral("D:\\base")
        << QStringLiteral("E:/Proj/A.vbp");
    QTest::newRow("a drive with nothing behind it still names a path")
        << QStringLiteral("Q:\\x") << QStringLiteral("C:\\base") << QStringLiteral("Q:/x");
    QTest::newRow("empty text is the base")
        << QString() << QStringLiteral("C:\\base\\proj") << QStringLiteral("C:/base/proj");
    QTest::newRow("relative base") << QStringLiteral("x.bas") << QStringLiteral("rel\\dir")
                                   << QStringLiteral("{CWD}/rel/dir/x.bas");
    return;
#endif

    QTest::newRow("relative, backslashes")
        << QStringLiteral("Forms\\Main.frm") << QStringLiteral("/base/proj")
        << QStringLiteral("/base/proj/Forms/Main.frm");
    QTest::newRow("mixed separators, . and ..")
        << QStringLiteral("..\\lib/./x.bas") << QStringLiteral("/base/proj")
        << QStringLiteral("/base/lib/x.bas");
    QTest::newRow("base with backslashes and a trailing separator")
        << QStringLiteral("x.bas") << QStringLiteral("\\base\\proj\\")
        << QStringLiteral("/base/proj/x.bas");
    QTest::newRow("doubled separators and a trailing one")
        << QStringLiteral("Forms\\\\Main.frm\\") << QStringLiteral("/base//proj")
        << QStringLiteral("/base/proj/Forms/Main.frm");
    QTest::newRow("names that only start with dots")
        << QStringLiteral("..x\\.y\\...") << QStringLiteral("/base")
        << QStringLiteral("/base/..x/.y/...");
    QTest::newRow("absolute with backslashes, base ignored")
        << QStringLiteral("/etc\\x\\") << QStringLiteral("/base") << QStringLiteral("/etc/x");
    QTest::newRow(".. above the root")
        << QStringLiteral("..\\..\\..\\x") << QStringLiteral("/base") << QStringLiteral("/x");
    QTest::newRow("leading backslash is the root")
        << QStringLiteral("\\etc\\x") << QStringLiteral("/base/proj") << QStringLiteral("/etc/x");
    QTest::newRow("leading slash is the root")
        << QStringLiteral("/etc/x") << QStringLiteral("/base/proj") << QStringLiteral("/etc/x");
    QTest::newRow("empty text is the base")
        << QString() << QStringLiteral("/base/proj") << QStringLiteral("/base/proj");
    QTest::newRow("relative base") << QStringLiteral("x.bas") << QStringLiteral("rel\\dir")
                                   << QStringLiteral("{CWD}/rel/dir/x.bas");
    QTest::newRow("drive letter") << QStringLiteral("C:\\Proj\\A.vbp") << QStringLiteral("/base")
                                  << QStringLiteral("{C}/Proj/A.vbp");
    QTest::newRow("lower-case drive letter, slashes")
        << QStringLiteral("c:/Proj/A.vbp") << QStringLiteral("/base")
        << QStringLiteral("{C}/Proj/A.vbp");
    QTest::newRow("drive mapped to the root")
        << QStringLiteral("Z:\\etc\\x") << QStringLiteral("/base") << QStringLiteral("/etc/x");
    QTest::newRow("root of the base's drive")
        << QStringLiteral("\\Other\\b.bas") << QStringLiteral("C:\\Proj")
        << QStringLiteral("{C}/Other/b.bas");
    QTest::newRow("root of the base's drive mapped to the root")
        << QStringLiteral("\\etc\\x") << QStringLiteral("Z:\\home") << QStringLiteral("/etc/x");
    QTest::newRow("relative to a base with a drive")
        << QStringLiteral("..\\Lib\\b.bas") << QStringLiteral("C:\\Proj\\Sub")
        << QStringLiteral("{C}/Proj/Lib/b.bas");
    QTest::newRow(".. stops at the drive's root")
        << QStringLiteral("..\\..\\..\\Lib\\b.bas") << QStringLiteral("C:\\Proj")
        << QStringLiteral("{C}/Lib/b.bas");
    QTest::newRow("unmapped drive")
        << QStringLiteral("Q:\\x") << QStringLiteral("/base") << QString();
    QTest::newRow("root of an unmapped base drive")
        << QStringLiteral("\\x") << QStringLiteral("Q:\\proj") << QString();
    QTest::newRow("relative to an unmapped base drive")
        << QStringLiteral("x") << QStringLiteral("Q:\\proj") << QString();
}

void Tst_platform::absolutePath()
{
    QFETCH(QString, text);
    QFETCH(QString, base);
    QFETCH(QString, expected);

    TestFixture fx;
    EnvironmentGuard prefix("WINEPREFIX");
    const QString driveC = makeWinePrefix(fx);
    prefix.set(fx.path(QStringLiteral("wine")));

    expected = expandDrive(expected, driveC).replace(QStringLiteral("{CWD}"), QDir::currentPath());
    QCOMPARE(WinPath::absolute(text, base), expected);
}

void Tst_platform::driveDefaultsToHomeWinePrefix()
{
    LINUX_ONLY("test_windows::driveLetterPaths");
    TestFixture fx;
    EnvironmentGuard prefix("WINEPREFIX");
    EnvironmentGuard home("HOME");
    const QString driveC = makeWinePrefix(fx, QStringLiteral("home/.wine"));
    prefix.unset();
    home.set(fx.path(QStringLiteral("home")));

    QCOMPARE(WinPath::absolute(QStringLiteral("C:\\x.vbp"), QStringLiteral("/")),
             driveC + QStringLiteral("/x.vbp"));

    // An empty WINEPREFIX is no prefix either.
    prefix.set(QString());
    QCOMPARE(WinePrefix::driveRoot(QLatin1Char('C')), driveC);
}

void Tst_platform::locate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // {C}: the folder C: stands for

    QTest::newRow("exact path") << QStringLiteral("{C}/Proj/Form1.frm")
                                << QStringLiteral("{C}/Proj/Form1.frm");
    QTest::newRow("exact path of the other variant")
        << QStringLiteral("{C}\\Proj\\FORM1.FRM") << QStringLiteral("{C}/Proj/FORM1.FRM");
    QTest::newRow("file: first in byte order")
        << QStringLiteral("{C}/Proj/form1.frm") << QStringLiteral("{C}/Proj/FORM1.FRM");
    QTest::newRow("file: first of seven variants in byte order")
        << QStringLiteral("{C}/Variants/ab.c") << QStringLiteral("{C}/Variants/AB.C");
    // "PROJ" comes first in byte order, but "Proj" is there as written.
    QTest::newRow("folder: exact match wins")
        << QStringLiteral("{C}/Proj/MODULE.BAS") << QStringLiteral("{C}/Proj/Module.bas");
    QTest::newRow("folder: first in byte order")
        << QStringLiteral("{C}/proj/MODULE.BAS") << QStringLiteral("{C}/PROJ/module.bas");
    QTest::newRow("folder, trailing separator")
        << QStringLiteral("{C}\\pROJ\\") << QStringLiteral("{C}/PROJ");
    QTest::newRow("drive letter") << QStringLiteral("c:\\Proj\\module.bas")
                                  << QStringLiteral("{C}/Proj/Module.bas");
    QTest::newRow(".. collapsed before the look-up")
        << QStringLiteral("C:\\Proj\\Forms\\..\\module.bas")
        << QStringLiteral("{C}/Proj/Module.bas");
    QTest::newRow(".. stops at the drive's root")
        << QStringLiteral("C:\\Proj\\..\\..\\..\\Proj\\Module.bas")
        << QStringLiteral("{C}/Proj/Module.bas");
    QTest::newRow("non-ASCII letters in other case")
        << QStringLiteral("C:\\Proj\\AÇÃO.BAS") << QStringLiteral("{C}/Proj/Ação.bas");
    QTest::newRow("missing file") << QStringLiteral("C:\\Proj\\Missing.bas") << QString();
    QTest::newRow("missing folder") << QStringLiteral("C:\\None\\Module.bas") << QString();
    QTest::newRow("through a file") << QStringLiteral("C:\\Proj\\Module.bas\\x") << QString();
    QTest::newRow("unmapped drive") << QStringLiteral("Q:\\Proj\\Module.bas") << QString();
    QTest::newRow("empty text") << QString() << QString();
}

void Tst_platform::locate()
{
    LINUX_ONLY("test_windows::namesIgnoreLetterCase");
    QFETCH(QString, text);
    QFETCH(QString, expected);

    TestFixture fx;
    EnvironmentGuard prefix("WINEPREFIX");
    const QString driveC = makeWinePrefix(fx);
    prefix.set(fx.path(QStringLiteral("wine")));
    const QStringList files = {QStringLiteral("Proj/Form1.frm"),  QStringLiteral("Proj/FORM1.FRM"),
                               QStringLiteral("Proj/Module.bas"), QStringLiteral("PROJ/module.bas"),
                               QStringLiteral("Variants/ab.C"),   QStringLiteral("Variants/aB.c"),
                               QStringLiteral("Variants/aB.C"),   QStringLiteral("Variants/Ab.c"),
                               QStringLiteral("Variants/Ab.C"),   QStringLiteral("Variants/AB.c"),
                               QStringLiteral("Variants/AB.C"),   QStringLiteral("Proj/Ação.bas")};
    for (const QString& file : files)
        fx.write(QStringLiteral("wine/drive_c/") + file, file.toUtf8());

    QCOMPARE(PathLookup::locate(expandDrive(text, driveC)), expandDrive(expected, driveC));
}

// Inside a scope a folder is listed once and the last look-up is remembered; after it, the disk
// is asked again.
void Tst_platform::lookupScopeSeesTheDiskOnce()
{
    LINUX_ONLY("the file system matches letter case itself: no folder is listed");
    TestFixture fx;
    fx.write(QStringLiteral("Proj/a.bas"), "x");
    const QString other = fx.path(QStringLiteral("Proj/B.BAS"));
    const QString added = fx.path(QStringLiteral("Proj/new.frx"));
    {
        const LookupScope scope;
        QVERIFY(PathLookup::locate(other).isEmpty()); // lists Proj
        QVERIFY(!PathLookup::fileExists(added));
        fx.write(QStringLiteral("Proj/b.bas"), "x");
        fx.write(QStringLiteral("Proj/new.frx"), "x");
        QVERIFY(!PathLookup::fileExists(added)); // the last look-up, remembered
        {
            const LookupScope inner;                      // shares the outer view
            QVERIFY(PathLookup::locate(other).isEmpty()); // the listing, kept
        }
    }
    QCOMPARE(PathLookup::locate(other), fx.path(QStringLiteral("Proj/b.bas")));
    QVERIFY(PathLookup::fileExists(added));
}

void Tst_platform::storedFileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("exact") << QStringLiteral("C:\\Proj\\Module.bas")
                           << QStringLiteral("Module.bas");
    QTest::newRow("other case") << QStringLiteral("c:/PROJ/module.BAS")
                                << QStringLiteral("Module.bas");
    QTest::newRow("hidden file") << QStringLiteral("C:\\Proj\\.SETTINGS") << QString();
    QTest::newRow("file in a hidden folder")
        << QStringLiteral("C:\\.CONFIG\\tool.ini") << QStringLiteral("Tool.ini");
    QTest::newRow("folder") << QStringLiteral("C:\\proj") << QString();
    QTest::newRow("missing file") << QStringLiteral("C:\\Proj\\None.bas") << QString();
}

void Tst_platform::storedFileName()
{
    LINUX_ONLY("test_windows::namesIgnoreLetterCase");
    QFETCH(QString, text);
    QFETCH(QString, expected);

    TestFixture fx;
    EnvironmentGuard prefix("WINEPREFIX");
    makeWinePrefix(fx);
    prefix.set(fx.path(QStringLiteral("wine")));
    fx.write(QStringLiteral("wine/drive_c/Proj/Module.bas"), "a");
    fx.write(QStringLiteral("wine/drive_c/Proj/.settings"), "b");
    fx.write(QStringLiteral("wine/drive_c/.config/Tool.ini"), "c");

    QCOMPARE(PathLookup::storedFileName(text), expected);
}

void Tst_platform::nameParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("extension");

    QTest::newRow("backslashes") << QStringLiteral("C:\\Proj\\Form1.frm")
                                 << QStringLiteral("Form1.frm") << QStringLiteral("frm");
    QTest::newRow("mixed separators, two dots")
        << QStringLiteral("a/b\\c.d.bas") << QStringLiteral("c.d.bas") << QStringLiteral("bas");
    QTest::newRow("dot only in a folder")
        << QStringLiteral("dir.x\\file") << QStringLiteral("file") << QString();
    QTest::newRow("trailing dot") << QStringLiteral("file.") << QStringLiteral("file.")
                                  << QString();
    QTest::newRow("trailing separator") << QStringLiteral("dir\\") << QString() << QString();
    QTest::newRow("bare name") << QStringLiteral("Projeto.VBP") << QStringLiteral("Projeto.VBP")
                               << QStringLiteral("VBP");
}

void Tst_platform::nameParts()
{
    QFETCH(QString, text);
    QFETCH(QString, fileName);
    QFETCH(QString, extension);
    QCOMPARE(WinPath::fileNamePart(text), fileName);
    QCOMPARE(WinPath::extension(text), extension);
}

// ---------------------------------------------------------------------------------------------
// FileTimes

void Tst_platform::fileTimesKeepNanoseconds()
{
    TestFixture fx;
    const qint64 seconds = 1'600'000'000;
    fx.write(QStringLiteral("Proj/a.frm"), "a");
    fx.write(QStringLiteral("Proj/b.frm"), "b");
    // One tick of the file system's clock apart: a nanosecond on Linux, 100 ns on Windows.
#ifdef Q_OS_WIN
    constexpr qint64 tick = 100;
#else
    constexpr qint64 tick = 1;
#endif
    constexpr qint64 aNs = 123'456'789 - 123'456'789 % tick;
    constexpr qint64 bNs = aNs + tick;
    fx.setTime(QStringLiteral("Proj/a.frm"), seconds, aNs);
    fx.setTime(QStringLiteral("Proj/b.frm"), seconds, bNs);
    fx.setTime(QStringLiteral("Proj"), seconds - 60, tick);

    const FileTime a = FileTimes::lastModified(fx.path(QStringLiteral("Proj/a.frm")), kSource);
    // Looked up as Windows names it.
    const FileTime b = FileTimes::lastModified(fx.path(QStringLiteral("PROJ\\B.FRM")), kSource);
    const FileTime folder = FileTimes::lastModified(fx.path(QStringLiteral("proj")), kSource);

    QCOMPARE(FileTimes::toUnixNanoseconds(a), seconds * 1'000'000'000 + aNs);
    QCOMPARE(FileTimes::toUnixNanoseconds(b), seconds * 1'000'000'000 + bNs);
    QCOMPARE(FileTimes::toUnixNanoseconds(folder), (seconds - 60) * 1'000'000'000 + tick);
    QVERIFY(a != b);
    QVERIFY(a < b);
}

void Tst_platform::fileTimeOfMissingFile_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("missing file") << QStringLiteral("none.frm");
    QTest::newRow("missing folder") << QStringLiteral("none\\a.frm");
    QTest::newRow("through a file") << QStringLiteral("a.frm\\x");
    QTest::newRow("unmapped drive") << QStringLiteral("Q:\\a.frm");
}

void Tst_platform::fileTimeOfMissingFile()
{
    QFETCH(QString, text);

    TestFixture fx;
    EnvironmentGuard prefix("WINEPREFIX");
    makeWinePrefix(fx);
    prefix.set(fx.path(QStringLiteral("wine")));
    fx.write(QStringLiteral("a.frm"), "a", 1'600'000'000);

    const QString path = WinPath::hasDriveLetter(text) ? text : fx.path(text);
    try {
        FileTimes::lastModified(path, kSource);
        QFAIL("no failure for a missing file");
    } catch (const MareldoError& error) {
        QCOMPARE(error.description(), QStringLiteral("File not found"));
        QCOMPARE(error.number(), 53);
        QCOMPARE(error.source(), kSource);
    }
}

void Tst_platform::zeroTimeIsBelowEveryTime()
{
    TestFixture fx;
    fx.write(QStringLiteral("epoch.frm"), "a", 0);
    fx.write(QStringLiteral("old.frm"), "b");
    fx.setTime(QStringLiteral("old.frm"), -2'000'000'000); // 1906

    const FileTime epoch = FileTimes::lastModified(fx.path(QStringLiteral("epoch.frm")), kSource);
    const FileTime old = FileTimes::lastModified(fx.path(QStringLiteral("old.frm")), kSource);
    QCOMPARE(FileTimes::toUnixNanoseconds(epoch), 0);
    QCOMPARE(FileTimes::toUnixNanoseconds(old), -2'000'000'000LL * 1'000'000'000);

    QVERIFY(FileTime().isZero());
    QVERIFY(FileTime::zero().isZero());
    QVERIFY(!epoch.isZero());
    QVERIFY(!old.isZero());
    QVERIFY(FileTime::zero() < old);
    QVERIFY(old < epoch);
}

// ---------------------------------------------------------------------------------------------
// FolderListing

void Tst_platform::listingIsInByteOrder()
{
    TestFixture fx;
    // Byte order puts upper case before lower case, "z10" before "z9", and U+FF21 (EF BC A1)
    // before U+1F600 (F0 9F 98 80), which UTF-16 order would turn round.
    QStringList files = {QStringLiteral("B.txt"),
                         QStringLiteral("Z.txt"),
                         QStringLiteral("_x.txt"),
                         QStringLiteral("a.txt"),
                         QStringLiteral("b.txt"),
                         QStringLiteral("z10"),
                         QStringLiteral("z9"),
                         QStringLiteral("\uFF21.txt"),
                         QString::fromUtf8("\xf0\x9f\x98\x80.txt")};
    QStringList folders = {QStringLiteral("Alpha"), QStringLiteral("alpha"),
                           QStringLiteral("beta")};
#ifdef Q_OS_WIN
    // Names that differ only in letter case are one name on Windows.
    files.removeAll(QStringLiteral("b.txt"));
    folders.removeAll(QStringLiteral("alpha"));
#endif
    for (qsizetype i = files.size(); i-- > 0;)
        fx.write(files[i], "x");
    for (qsizetype i = folders.size(); i-- > 0;)
        fx.mkdir(folders[i]);

    auto full = [&](const QStringList& names) {
        QStringList paths;
        for (const QString& name : names)
            paths.append(fx.path(name));
        return paths;
    };
    const FolderListing listing = FolderListings::list(fx.root(), kSource);
    QCOMPARE(listing.files, full(files));
    QCOMPARE(listing.folders, full(folders));
}

void Tst_platform::listingLinks()
{
    LINUX_ONLY("links are made by administrators only");
    TestFixture fx;
    fx.write(QStringLiteral("top/data.txt"), "x");
    fx.write(QStringLiteral("elsewhere/other.txt"), "x");
    makeLink(fx.path(QStringLiteral("elsewhere")), fx.path(QStringLiteral("top/linkToFolder")));
    makeLink(QStringLiteral("../elsewhere/other.txt"), fx.path(QStringLiteral("top/linkToFile")));
    fx.mkdir(QStringLiteral("top/real"));

    const FolderListing listing = FolderListings::list(fx.path(QStringLiteral("top")), kSource);
    QCOMPARE(listing.files, (QStringList{fx.path(QStringLiteral("top/data.txt")),
                                         fx.path(QStringLiteral("top/linkToFile"))}));
    QCOMPARE(listing.folders, QStringList{fx.path(QStringLiteral("top/real"))});
}

void Tst_platform::listingLoopEnds()
{
    LINUX_ONLY("test_analysis::folderSearchSurvivesLinksAndDepth");
    TestFixture fx;
    fx.write(QStringLiteral("a/b/f.txt"), "x");
    makeLink(fx.root(), fx.path(QStringLiteral("a/b/up")));                // to an ancestor
    makeLink(QStringLiteral("loop2"), fx.path(QStringLiteral("a/loop1"))); // to each other
    makeLink(QStringLiteral("loop1"), fx.path(QStringLiteral("a/loop2")));
    makeLink(QStringLiteral("self"), fx.path(QStringLiteral("a/self"))); // to itself

    QStringList files;
    QVERIFY2(walkTree(fx.root(), 0, files), "the walk went round a loop");
    QCOMPARE(files, QStringList{fx.path(QStringLiteral("a/b/f.txt"))});
}

void Tst_platform::listingFailures_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("description");

    QTest::newRow("missing folder") << QStringLiteral("none") << QStringLiteral("File not found");
    QTest::newRow("a file") << QStringLiteral("file.txt") << systemText(ENOTDIR);
}

void Tst_platform::listingFailures()
{
    QFETCH(QString, relative);
    QFETCH(QString, description);

    TestFixture fx;
    fx.write(QStringLiteral("file.txt"), "x");
    try {
        FolderListings::list(fx.path(relative), kSource);
        QFAIL("no failure");
    } catch (const MareldoError& error) {
        QCOMPARE(error.description(), description);
        QCOMPARE(error.source(), kSource);
    }
}

// ---------------------------------------------------------------------------------------------
// OutputLog

void Tst_platform::outputLogLocationOverride()
{
    TestFixture fx;
    EnvironmentGuard output("MARELDO_OUTPUT_DIR");
    output.set(fx.root());

    const OutputLog log = OutputLog::standard();
    QCOMPARE(log.path(), fx.path(QStringLiteral("saida.txt")));
    log.append(QStringLiteral("x"));
    QCOMPARE(readBytes(fx.path(QStringLiteral("saida.txt"))), QByteArray("x\r\n"));

    // Set but empty is the same as not set.
    output.unset();
    const QString fallback = OutputLog::standard().path();
    output.set(QString());
    QCOMPARE(OutputLog::standard().path(), fallback);
}

void Tst_platform::outputLogBytesOnDisk()
{
    TestFixture fx;
    const OutputLog log = fx.log();
    QVERIFY(!log.exists());
    QVERIFY(log.lines().isEmpty());

    log.append(QStringLiteral("não"));
    log.append(QStringLiteral("€ 5"));
    log.append(QString());
    log.append(QStringLiteral("ação Ω"));

    QCOMPARE(readBytes(log.path()),
             QByteArray("n\xe3o\r\n\x80 5\r\n\r\na\xc3\xa7\xc3\xa3o \xce\xa9\r\n"));
    QCOMPARE(log.lines(), (QStringList{QStringLiteral("não"), QStringLiteral("€ 5"), QString(),
                                       QStringLiteral("ação Ω")}));
}

void Tst_platform::outputLogRemove()
{
    TestFixture fx;
    const OutputLog log = fx.log();
    log.remove(); // no log yet: nothing to do
    QVERIFY(!log.exists());

    log.append(QStringLiteral("x"));
    QVERIFY(log.exists());
    log.remove();
    QVERIFY(!QFileInfo::exists(log.path()));
    QVERIFY(log.lines().isEmpty());
}

// A log named the Windows way (other case, backslashes) is one file for every operation.
void Tst_platform::outputLogAtWindowsPath()
{
    TestFixture fx;
    fx.write(QStringLiteral("Logs/saida.txt"), "old\r\n");
    const OutputLog log(fx.root() + QStringLiteral("\\LOGS\\Saida.TXT"));

    QVERIFY(log.exists());
    QCOMPARE(log.lines(), QStringList{QStringLiteral("old")});
    log.remove();
    QVERIFY(!QFileInfo::exists(fx.path(QStringLiteral("Logs/saida.txt"))));
    QVERIFY(!log.exists());

    log.append(QStringLiteral("new"));
    QCOMPARE(readBytes(fx.path(QStringLiteral("Logs/Saida.TXT"))), QByteArray("new\r\n"));
    QVERIFY(log.exists());
    QCOMPARE(log.lines(), QStringList{QStringLiteral("new")});
}

void Tst_platform::outputLogFailures()
{
    TestFixture fx;
    // A folder where the log should be: it can be neither appended to nor removed.
    fx.write(QStringLiteral("saida.txt/keep.txt"), "x");
    const OutputLog log(fx.path(QStringLiteral("saida.txt")));

    try {
        log.append(QStringLiteral("x"));
        QFAIL("no failure");
    } catch (const MareldoError& error) {
#ifdef Q_OS_WIN
        // Windows opens no folder as a file: access is denied, in the system's words.
        QCOMPARE(error.description(), qt_error_string(ERROR_ACCESS_DENIED));
#else
        QCOMPARE(error.description(), systemText(EISDIR));
#endif
    }
    QVERIFY_THROWS_EXCEPTION(MareldoError, log.remove());
    QVERIFY(QFileInfo::exists(fx.path(QStringLiteral("saida.txt/keep.txt"))));
}

// ---------------------------------------------------------------------------------------------
// TextFile

// The test reads eight bytes at a time: a byte of 0x80 or more must count wherever it falls.
void Tst_platform::asciiTestFindsAHighByteAnywhere()
{
    for (int length = 0; length <= 17; ++length) {
        const QByteArray plain(length, 'a');
        QVERIFY(TextCodec::isAscii(plain));
        for (int at = 0; at < length; ++at) {
            QByteArray high = plain;
            high[at] = '\xE9';
            QVERIFY2(!TextCodec::isAscii(high),
                     qPrintable(QStringLiteral("%1 of %2").arg(at).arg(length)));
        }
    }
}

void Tst_platform::readLinesDecodesEachLine()
{
    TestFixture fx;
    fx.write(QStringLiteral("Lista.txt"), "caf\xc3\xa9\r\nn\xe3o\rfim\n\r\n\x93x\x94");

    QCOMPARE(TextFile::readLines(fx.path(QStringLiteral("LISTA.TXT")), kSource),
             (QStringList{QStringLiteral("café"), QStringLiteral("não"), QStringLiteral("fim"),
                          QString(), QStringLiteral("“x”")}));
    fx.write(QStringLiteral("empty.txt"), QByteArray());
    QVERIFY(TextFile::readLines(fx.path(QStringLiteral("empty.txt")), kSource).isEmpty());

    // The whole-file decoding gives the same lines, each by its own encoding.
    QCOMPARE(TextCodec::decodeLines("caf\xc3\xa9\r\nn\xe3o\rfim\n\r\n\x93x\x94"),
             QStringLiteral("café\nnão\nfim\n\n“x”"));
    QCOMPARE(TextCodec::decodeLines("a\r\nb\rc\n\r\n"), QStringLiteral("a\nb\nc\n"));
    QCOMPARE(TextCodec::decodeLines("a\r\r\nb"), QStringLiteral("a\n\nb"));
    QCOMPARE(TextCodec::decodeLines("x"), QStringLiteral("x"));
    QCOMPARE(TextCodec::decodeLines("\r\n"), QString());
}

void Tst_platform::readFailures_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("description");

    QTest::newRow("missing file") << QStringLiteral("none.txt") << QStringLiteral("File not found");
    QTest::newRow("missing folder")
        << QStringLiteral("none\\a.txt") << QStringLiteral("File not found");
    QTest::newRow("folder") << QStringLiteral("Dir") << QStringLiteral("not a file");
}

void Tst_platform::readFailures()
{
    QFETCH(QString, relative);
    QFETCH(QString, description);

    TestFixture fx;
    fx.mkdir(QStringLiteral("dir"));
    try {
        TextFile::readLines(fx.path(relative), kSource);
        QFAIL("no failure");
    } catch (const MareldoError& error) {
        QCOMPARE(error.description(), description);
        QCOMPARE(error.source(), kSource);
    }
}

void Tst_platform::onlyRegularFilesOfASaneSizeAreRead()
{
    // A pipe would block the read forever and a link to /dev/zero would never end; a project or
    // list over 64 MB is not one. A log that large is read in its first 64 MB.
    TestFixture fx;
    const QString pipe = fx.path(QStringLiteral("pipe"));
    QVERIFY(makePipe(pipe));
    const QString zero = fx.path(QStringLiteral("zero"));
    QVERIFY(makeEndlessLink(zero));
    for (const QString& path : {pipe, zero}) {
        QVERIFY_THROWS_EXCEPTION(MareldoError, TextFile::readAll(path, kSource));
        QVERIFY_THROWS_EXCEPTION(MareldoError, TextFile::readLines(path, kSource));
    }
    QFile large(fx.write(QStringLiteral("large"), "first\r\n"));
    QVERIFY(large.resize(TextFile::kMaxReadBytes + 100));
    try {
        TextFile::readAll(large.fileName(), kSource);
        QFAIL("a file over the limit was read");
    } catch (const MareldoError& error) {
        QCOMPARE(error.description(), TextFile::tooLargeText());
    }
    const QStringList lines = TextFile::readLines(large.fileName(), kSource);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("first"));
    QCOMPARE(lines[1].size(), TextFile::kMaxReadBytes - 7);
}

void Tst_platform::wholeFileWriteFailsOnAFullDisk()
{
    // A disk that takes only the first bytes: the write fails and the old file stays whole.
    TestFixture fx;
    const QString file = fx.write(QStringLiteral("list.vbc"), "old content\r\n");
    {
        const FailingWrites full(file, 20);
        QVERIFY_THROWS_EXCEPTION(MareldoError,
                                 WholeFile::replace(file, QByteArray(100, 'x'), kSource));
    }
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), QByteArray("old content\r\n"));
    QCOMPARE(QDir(fx.root()).entryList(QDir::Files), QStringList{QStringLiteral("list.vbc")});
    read.close(); // Windows replaces no file that is open
    WholeFile::replace(file, "new\r\n", kSource);
    read.close();
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), QByteArray("new\r\n"));
}

void Tst_platform::readUnreadableFile()
{
#ifdef Q_OS_WIN
    // Windows has no permission bits to take reading away; a file denied to its reader needs an
    // access list. What Windows users meet is the read-only file: test_windows writes to one.
    QSKIP("permission bits are POSIX");
#else
    if (::geteuid() == 0)
        QSKIP("root reads every file, so an unreadable file cannot be made");
    TestFixture fx;
    const QString path = fx.write(QStringLiteral("secret.txt"), "x");
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    try {
        TextFile::readLines(path, kSource);
        QFAIL("no failure");
    } catch (const MareldoError& error) {
        QCOMPARE(error.description(), systemText(EACCES));
    }
#endif
}

void Tst_platform::windowsPathsOfAPrefix()
{
    LINUX_ONLY("test_windows::driveLetterPaths");
    // C: is the prefix's drive_c, D: a folder inside the fixture, Z: the root: the longest
    // mapping that holds a path names it.
    TestFixture fx;
    fx.mkdir("prefix/dosdevices");
    fx.mkdir("prefix/drive_c/Fontes");
    fx.mkdir("data/sub");
    QVERIFY(QFile::link("../drive_c", fx.path("prefix/dosdevices/c:")));
    QVERIFY(QFile::link(fx.path("data"), fx.path("prefix/dosdevices/d:")));
    QVERIFY(QFile::link("/", fx.path("prefix/dosdevices/z:")));
    const QByteArray old = qgetenv("WINEPREFIX");
    qputenv("WINEPREFIX", fx.path("prefix").toUtf8());
    const QString onC = WinePrefix::toWindowsPath(fx.path("prefix/drive_c/Fontes/A b.vbp"));
    const QString onD = WinePrefix::toWindowsPath(fx.path("data/sub/x.vbp"));
    const QString onZ = WinePrefix::toWindowsPath(fx.path("elsewhere.txt"));
    const QString root = WinePrefix::toWindowsPath(fx.path("data"));
    const QString fromDrive = WinePrefix::toWindowsPath("c:\\fontes\\novo.vbp");
    QFile::remove(fx.path("prefix/dosdevices/z:"));
    const QString unmapped = WinePrefix::toWindowsPath(fx.path("elsewhere.txt"));
    qputenv("WINEPREFIX", old);
    if (old.isNull())
        qunsetenv("WINEPREFIX");

    QCOMPARE(onC, QString("C:\\Fontes\\A b.vbp"));
    QCOMPARE(onD, QString("D:\\sub\\x.vbp"));
    QCOMPARE(onZ, "Z:" + QString(fx.path("elsewhere.txt")).replace('/', '\\'));
    QCOMPARE(root, QString("D:\\"));
    QCOMPARE(fromDrive, QString("C:\\Fontes\\novo.vbp"));
    QCOMPARE(unmapped, QString());
}

void Tst_platform::stampsTellVersionsApart()
{
    TestFixture fx;
    const QString file = fx.write("a.ini", "[S]\r\nk=1\r\n");
    const std::optional<FileStamp> first = FileStamps::of(file);
    QVERIFY(first);
    QCOMPARE(first->size, 10);
    // The same size and the old modification time put back: the change time still moves on.
    const FileTime modified = FileTimes::lastModified(file, "test");
    fx.write("a.ini", "[S]\r\nk=2\r\n");
    QVERIFY(FileTimes::setLastModified(file, modified));
    const std::optional<FileStamp> second = FileStamps::of(file);
    QVERIFY(second);
    QCOMPARE(second->modifiedNs, first->modifiedNs);
    QVERIFY(FileStamps::isRecent(*second, FileStamps::nowNs()));
    QVERIFY(!FileStamps::of(fx.path("missing.ini")));
}

void Tst_platform::recentStamps_data()
{
    QTest::addColumn<qint64>("modifiedAgoMs");
    QTest::addColumn<qint64>("changedAgoMs");
    QTest::addColumn<bool>("recent");
    QTest::newRow("changed a second before") << 60'000LL << 1'000LL << true;
    QTest::newRow("modified a second before") << 1'000LL << 60'000LL << true;
    QTest::newRow("both three seconds before") << 3'000LL << 3'000LL << false;
    // Clock skew: a future time never makes a file too recent to trust.
    QTest::newRow("modified in the future") << -5'000LL << 60'000LL << false;
    QTest::newRow("both in the future") << -3'600'000LL << -3'600'000LL << false;
    QTest::newRow("modified in the future, changed just now") << -5'000LL << 500LL << true;
}

void Tst_platform::recentStamps()
{
    QFETCH(qint64, modifiedAgoMs);
    QFETCH(qint64, changedAgoMs);
    QFETCH(bool, recent);
    const qint64 seen = 1'700'000'000'000'000'000LL;
    FileStamp stamp;
    stamp.modifiedNs = seen - modifiedAgoMs * 1'000'000;
    stamp.changedNs = seen - changedAgoMs * 1'000'000;
    QCOMPARE(FileStamps::isRecent(stamp, seen), recent);
}

// ---------------------------------------------------------------------------------------------
// WindowsCommandLine

void Tst_platform::windowsCommandLine_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "/make"
                           << "/make";
    QTest::newRow("empty") << ""
                           << "\"\"";
    QTest::newRow("space") << "C:\\Meus Projetos\\A.vbp"
                           << "\"C:\\Meus Projetos\\A.vbp\"";
    QTest::newRow("tab") << "a\tb"
                         << "\"a\tb\"";
    QTest::newRow("quote without space") << "a\"b"
                                         << "\"a\\\"b\"";
    QTest::newRow("trailing backslash, nothing to quote") << "C:\\out\\"
                                                          << "C:\\out\\";
    QTest::newRow("trailing backslash in quotes") << "C:\\a b\\"
                                                  << "\"C:\\a b\\\\\"";
    QTest::newRow("backslashes before a quote") << "x\\\\\" /out y"
                                                << "\"x\\\\\\\\\\\" /out y\"";
    QTest::newRow("a path that would add an argument") << "a.vbp\" /out \"C:\\evil"
                                                       << "\"a.vbp\\\" /out \\\"C:\\evil\"";
    QTest::newRow("outside ASCII") << "Relatório Março"
                                   << "\"Relatório Março\"";
}

void Tst_platform::windowsCommandLine()
{
    QFETCH(QString, argument);
    QFETCH(QString, quoted);
    QCOMPARE(WindowsCommandLine::quoted(argument), quoted);
    const QStringList arguments{"/make", argument, "/out", "C:\\log dir\\saida.txt"};
    QCOMPARE(WindowsCommandLine::joined(arguments),
             "/make " + quoted + " /out \"C:\\log dir\\saida.txt\"");
#ifdef Q_OS_WIN
    // The system's own reading of the command line gives every argument back whole.
    const QString line = "prog.exe " + WindowsCommandLine::joined(arguments);
    int count = 0;
    wchar_t** read = CommandLineToArgvW(reinterpret_cast<const wchar_t*>(line.utf16()), &count);
    QVERIFY(read);
    QStringList back;
    for (int i = 1; i < count; ++i)
        back.append(QString::fromWCharArray(read[i]));
    LocalFree(read);
    QCOMPARE(back, arguments);
#endif
}

// ---------------------------------------------------------------------------------------------
// UserSettings

void Tst_platform::userSettingsPlace()
{
#ifdef Q_OS_WIN
    // The key of a VB program's per-user settings; test_windows reads the values back there.
    QCOMPARE(UserSettings::open()->fileName(),
             QString("\\HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Mareldo"));
#else
    // ~/.config/Mareldo/Mareldo.conf (here under Qt Test's own configuration folder), not under
    // "Unknown Organization".
    QCOMPARE(UserSettings::open()->fileName(),
             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 "/Mareldo/Mareldo.conf");
#endif
}

QTEST_GUILESS_MAIN(Tst_platform)
#include "tst_platform.moc"
