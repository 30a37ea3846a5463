/*
 * Checks how paths written the Windows way are turned into real ones, looked up, stamped and
 * listed on the running system. Tests that touch the disk build their own tree in a TestFixture,
 * and those that need drive letters lay out a Wine prefix inside it and point WINEPREFIX at it
 * before asking. A slot ending in _data fills the table whose rows the slot of the same name
 * fetches one by one. Tests of LookupScope depend on the order of look-ups and writes, since what
 * is asked first decides what the scope remembers.
 */
#include "EnvironmentGuard.h"
#include "ErrorText.h"
#include "platform/FileStamp.h"
#include "platform/FileTime.h"
#include "platform/FolderListing.h"
#include "platform/FsPath.h"
#include "platform/LookupScope.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/PathLookup.h"
#include "platform/WholeFile.h"
#include "platform/WinePrefix.h"
#include "platform/WinPath.h"
#include "TestFixture.h"

#include <QtTest>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// The target goes into the link as given, so a relative one is resolved from the link's own
// folder, and it need not exist yet. A failure ends the whole run through qFatal, because a
// QVERIFY in a helper would return from the helper alone and let the test go on without its link.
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
    // drive_c has to exist before the end of this function: canonicalFilePath gives an empty
    // string for a path that is not there, and every expected path built from it would then be
    // wrong.
    const QString driveC = fx.mkdir(relative + QStringLiteral("/drive_c"));
#ifdef Q_OS_WIN
    // Windows maps no drive through a prefix: the tests of the mapping do not run there.
    return driveC;
#endif
    fx.mkdir(relative + QStringLiteral("/dosdevices"));
    // Relative to dosdevices, where the link lies, so "../drive_c" reaches the folder beside it.
    makeLink(QStringLiteral("../drive_c"), fx.path(relative + QStringLiteral("/dosdevices/c:")));
    makeLink(QStringLiteral("/"), fx.path(relative + QStringLiteral("/dosdevices/z:")));
    // The tests compare paths as text, so the folder is returned with its links resolved. A
    // temporary folder that is itself reached through a link would otherwise give two spellings of
    // one place.
    return QFileInfo(driveC).canonicalFilePath();
}

// A drive letter mapped through a Wine prefix and symbolic links are facts of the Linux build;
// test_windows checks their Windows counterparts (drive letters, names in other letter case).
#ifdef Q_OS_WIN
#define LINUX_ONLY(counterpart) QSKIP("a fact of the Linux build; on Windows: " counterpart)
#else
// Expands to nothing here, so the test runs. On Windows the argument must be a string literal, as
// it is joined to the one before it, and QSKIP returns from the function it stands in, so the
// macro belongs in the test slot itself and ahead of any set-up.
#define LINUX_ONLY(counterpart)
#endif

// Expected paths in the tables name the folder C: stands for as {C}.
QString expandDrive(QString text, const QString& driveC)
{
    // The text is a copy, so replacing in it leaves the caller's row alone. Text without {C} comes
    // back unchanged, which keeps an empty expected path empty.
    return text.replace(QStringLiteral("{C}"), driveC);
}

// Walks a tree as the project search does; the depth guard turns a loop into a failure
// instead of a hang.
bool walkTree(const QString& folder, int depth, QStringList& files)
{
    // The starting folder is depth 0, so folders down to depth 16 are listed and the next level
    // counts as a loop. The tree walked below goes no deeper than 2 when links are left alone.
    if (depth > 16)
        return false;
    // A folder's own files are added before those of its subfolders. When the walk gives up, the
    // list holds what was found until then, so it means something only if the result is true.
    const FolderListing listing = FolderListings::list(folder, kSource);
    files += listing.files;
    for (const QString& sub : listing.folders) {
        if (!walkTree(sub, depth + 1, files))
            return false;
    }
    return true;
}

} // namespace

// QtTest finds the tests through the private slots and runs them in the order declared. The
// pairing of a table with its test rests on the name alone: renaming a slot without its _data
// partner leaves the test without rows to fetch.
class Tst_paths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls a slot of this name once, before the first test.
    void initTestCase();

    // WinPath
    void absolutePath_data();
    void absolutePath();
    void driveDefaultsToHomeWinePrefix();
    void locate_data();
    void locate();
    void lookupScopeSeesTheDiskOnce();
    void lookupScopeGivesOneStatToEveryAsker();
    void lookupScopeStatsAsTheSystemDoes();
    void lookupScopeForgetsWhatAWriteConcerns();
    void storedFileName_data();
    void storedFileName();
    void nameParts_data();
    void nameParts();
    void windowsPathsOfAPrefix();

    // FileTimes
    void fileTimesKeepNanoseconds();
    void fileTimeOfMissingFile_data();
    void fileTimeOfMissingFile();
    void zeroTimeIsBelowEveryTime();

    // FileStamps
    void stampsTellVersionsApart();
    void recentStamps_data();
    void recentStamps();

    // FolderListing
    void listingIsInByteOrder();
    void listingLinks();
    void listingLoopEnds();
    void listingFailures_data();
    void listingFailures();
};

void Tst_paths::initTestCase()
{
    // Moves the writable standard locations to folders meant for tests, so code that asks
    // QStandardPaths for them does not get the user's own settings or cache folders.
    QStandardPaths::setTestModeEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// WinPath

void Tst_paths::absolutePath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("base");
    // The table is filled before the test makes its fixture, so the real folder is not known yet.
    // The placeholders stand in for it until absolutePath() puts the paths in.
    QTest::addColumn<QString>("expected"); // {C}: the folder C: stands for; {CWD}: current

#ifdef Q_OS_WIN
    // Drive letters are the system's own.
    QTest::newRow("relative, backslashes")
        << QStringLiteral("Forms\\Main.frm") << QStringLiteral("C:\\base\\proj")
        << QStringLiteral("C:/base/proj/Forms/Main.frm");
    // The ".." takes away "proj" and the "." adds nothing, so C:/base/proj becomes
    // C:/base/lib/x.bas.
    QTest::newRow("mixed separators, . and ..")
        << QStringLiteral("..\\lib/./x.bas") << QStringLiteral("C:\\base\\proj")
        << QStringLiteral("C:/base/lib/x.bas");
    QTest::newRow("base with a trailing separator")
        << QStringLiteral("x.bas") << QStringLiteral("C:\\base\\proj\\")
        << QStringLiteral("C:/base/proj/x.bas");
    // The first ".." removes Proj; the other two find nothing left to remove and leave the drive
    // in place.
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
    // Ends the table for Windows. The rows below hold paths without a drive and drives mapped by a
    // prefix, which would give other results there.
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
    // Empty parts are dropped in the text and in the base alike, so neither the doubled separators
    // nor the trailing one shows in the result.
    QTest::newRow("doubled separators and a trailing one")
        << QStringLiteral("Forms\\\\Main.frm\\") << QStringLiteral("/base//proj")
        << QStringLiteral("/base/proj/Forms/Main.frm");
    // A part is special only when the whole of it is "." or "..". Here "..x", ".y" and "..." are
    // ordinary names and must survive the collapsing.
    QTest::newRow("names that only start with dots")
        << QStringLiteral("..x\\.y\\...") << QStringLiteral("/base")
        << QStringLiteral("/base/..x/.y/...");
    QTest::newRow("absolute with backslashes, base ignored")
        << QStringLiteral("/etc\\x\\") << QStringLiteral("/base") << QStringLiteral("/etc/x");
    // One ".." uses up "base" and the other two stay at the root, so the result is /x and not an
    // error.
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
    // A leading backslash keeps the drive of the base: with C:\Proj it means the folder C: stands
    // for, while with a base that has no drive, as in the rows above, it means the system's root.
    QTest::newRow("root of the base's drive")
        << QStringLiteral("\\Other\\b.bas") << QStringLiteral("C:\\Proj")
        << QStringLiteral("{C}/Other/b.bas");
    QTest::newRow("root of the base's drive mapped to the root")
        << QStringLiteral("\\etc\\x") << QStringLiteral("Z:\\home") << QStringLiteral("/etc/x");
    QTest::newRow("relative to a base with a drive")
        << QStringLiteral("..\\Lib\\b.bas") << QStringLiteral("C:\\Proj\\Sub")
        << QStringLiteral("{C}/Proj/Lib/b.bas");
    // The stop is at the folder C: stands for, not at the system's root. Were the drive replaced
    // by its folder before the ".." parts are collapsed, the path would climb out of drive_c.
    QTest::newRow(".. stops at the drive's root")
        << QStringLiteral("..\\..\\..\\Lib\\b.bas") << QStringLiteral("C:\\Proj")
        << QStringLiteral("{C}/Lib/b.bas");
    // The prefix maps c: and z: alone. A drive without a mapping gives an empty path, even when
    // the drive comes from the base, so that such a path is not mistaken for a relative one.
    QTest::newRow("unmapped drive")
        << QStringLiteral("Q:\\x") << QStringLiteral("/base") << QString();
    QTest::newRow("root of an unmapped base drive")
        << QStringLiteral("\\x") << QStringLiteral("Q:\\proj") << QString();
    QTest::newRow("relative to an unmapped base drive")
        << QStringLiteral("x") << QStringLiteral("Q:\\proj") << QString();
}

void Tst_paths::absolutePath()
{
    QFETCH(QString, text);
    QFETCH(QString, base);
    QFETCH(QString, expected);

    TestFixture fx;
    EnvironmentGuard prefix("WINEPREFIX");
    const QString driveC = makeWinePrefix(fx);
    // Must come before the first question about a drive, or the answer would come from the prefix
    // of whoever runs the test.
    prefix.set(fx.path(QStringLiteral("wine")));

    // The current folder is read when the test runs, as the base "rel\dir" is resolved against it
    // at that moment.
    expected = expandDrive(expected, driveC).replace(QStringLiteral("{CWD}"), QDir::currentPath());
    QCOMPARE(WinPath::absolute(text, base), expected);
}

// With no WINEPREFIX, drives are mapped through .wine in the home folder. HOME is pointed into the
// fixture as well, so that the prefix of the user running the test plays no part.
void Tst_paths::driveDefaultsToHomeWinePrefix()
{
    LINUX_ONLY("test_windows::driveLetterPaths");
    TestFixture fx;
    EnvironmentGuard prefix("WINEPREFIX");
    EnvironmentGuard home("HOME");
    const QString driveC = makeWinePrefix(fx, QStringLiteral("home/.wine"));
    prefix.unset();
    home.set(fx.path(QStringLiteral("home")));

    // The base "/" has no drive, so the mapping can come from the text alone.
    QCOMPARE(WinPath::absolute(QStringLiteral("C:\\x.vbp"), QStringLiteral("/")),
             driveC + QStringLiteral("/x.vbp"));

    // An empty WINEPREFIX is no prefix either.
    prefix.set(QString());
    QCOMPARE(WinePrefix::driveRoot(QLatin1Char('C')), driveC);
}

void Tst_paths::locate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // {C}: the folder C: stands for

    QTest::newRow("exact path") << QStringLiteral("{C}/Proj/Form1.frm")
                                << QStringLiteral("{C}/Proj/Form1.frm");
    // Proj holds both Form1.frm and FORM1.FRM. The spelling asked for is there, so it is returned
    // without any choice between the two.
    QTest::newRow("exact path of the other variant")
        << QStringLiteral("{C}\\Proj\\FORM1.FRM") << QStringLiteral("{C}/Proj/FORM1.FRM");
    // No file is spelt form1.frm, so both variants match. They differ first at the second letter,
    // and "O" (4F) comes before "o" (6F), so FORM1.FRM is chosen.
    QTest::newRow("file: first in byte order")
        << QStringLiteral("{C}/Proj/form1.frm") << QStringLiteral("{C}/Proj/FORM1.FRM");
    // Three letters give eight spellings, and the tree holds all but the one asked for. The choice
    // must not depend on the order in which the folder hands out its entries.
    QTest::newRow("file: first of seven variants in byte order")
        << QStringLiteral("{C}/Variants/ab.c") << QStringLiteral("{C}/Variants/AB.C");
    // "PROJ" comes first in byte order, but "Proj" is there as written.
    QTest::newRow("folder: exact match wins")
        << QStringLiteral("{C}/Proj/MODULE.BAS") << QStringLiteral("{C}/Proj/Module.bas");
    // Neither PROJ nor Proj is spelt "proj", and "R" (52) comes before "r" (72), so PROJ is
    // entered. The file is then sought there and gives module.bas, not the Module.bas of the other
    // folder.
    QTest::newRow("folder: first in byte order")
        << QStringLiteral("{C}/proj/MODULE.BAS") << QStringLiteral("{C}/PROJ/module.bas");
    QTest::newRow("folder, trailing separator")
        << QStringLiteral("{C}\\pROJ\\") << QStringLiteral("{C}/PROJ");
    QTest::newRow("drive letter") << QStringLiteral("c:\\Proj\\module.bas")
                                  << QStringLiteral("{C}/Proj/Module.bas");
    // The tree has no folder Forms. The look-up succeeds because "Forms\.." is cancelled in the
    // text first; walking the disk part by part would stop at the missing folder.
    QTest::newRow(".. collapsed before the look-up")
        << QStringLiteral("C:\\Proj\\Forms\\..\\module.bas")
        << QStringLiteral("{C}/Proj/Module.bas");
    QTest::newRow(".. stops at the drive's root")
        << QStringLiteral("C:\\Proj\\..\\..\\..\\Proj\\Module.bas")
        << QStringLiteral("{C}/Proj/Module.bas");
    // Folding the case of ASCII letters alone would leave "Ç" and "Ã" unlike "ç" and "ã", and the
    // file would not be found.
    QTest::newRow("non-ASCII letters in other case")
        << QStringLiteral("C:\\Proj\\AÇÃO.BAS") << QStringLiteral("{C}/Proj/Ação.bas");
    QTest::newRow("missing file") << QStringLiteral("C:\\Proj\\Missing.bas") << QString();
    QTest::newRow("missing folder") << QStringLiteral("C:\\None\\Module.bas") << QString();
    // Module.bas is found but is no folder, so nothing can lie below it and the answer is empty,
    // the same as for a missing file.
    QTest::newRow("through a file") << QStringLiteral("C:\\Proj\\Module.bas\\x") << QString();
    QTest::newRow("unmapped drive") << QStringLiteral("Q:\\Proj\\Module.bas") << QString();
    // Empty text finds nothing here, whereas WinPath::absolute takes it to mean the base folder.
    QTest::newRow("empty text") << QString() << QString();
}

void Tst_paths::locate()
{
    // The tree needs names that differ in letter case alone, such as Form1.frm and FORM1.FRM, to
    // be separate files.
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
void Tst_paths::lookupScopeSeesTheDiskOnce()
{
    LINUX_ONLY("the file system matches letter case itself: no folder is listed");
    TestFixture fx;
    fx.write(QStringLiteral("Proj/a.bas"), "x");
    const QString other = fx.path(QStringLiteral("Proj/B.BAS"));
    const QString added = fx.path(QStringLiteral("Proj/new.frx"));
    {
        const LookupScope scope;
        QVERIFY(PathLookup::locate(other).isEmpty()); // lists Proj
        // Asked after the look-up of B.BAS and straight before the writes, so that this is the
        // last look-up, the one the scope is to remember.
        QVERIFY(!PathLookup::fileExists(added));
        // The fixture writes without telling the scope, so these files stand for a change made by
        // another program. Both answers inside the scope must stay as they were.
        fx.write(QStringLiteral("Proj/b.bas"), "x");
        fx.write(QStringLiteral("Proj/new.frx"), "x");
        QVERIFY(!PathLookup::fileExists(added)); // the last look-up, remembered
        {
            const LookupScope inner;                      // shares the outer view
            QVERIFY(PathLookup::locate(other).isEmpty()); // the listing, kept
        }
    }
    // Only the end of the outer scope drops the view; the inner one has already ended without
    // doing so. The folder is listed again and B.BAS now matches b.bas.
    QCOMPARE(PathLookup::locate(other), fx.path(QStringLiteral("Proj/b.bas")));
    QVERIFY(PathLookup::fileExists(added));
}

// Inside a scope, the stat a look-up made answers the time, size and stamp of the same file; a
// file the program writes is seen as written; after the scope a change by anyone is seen.
void Tst_paths::lookupScopeGivesOneStatToEveryAsker()
{
    TestFixture fx;
    const QString file = fx.write(QStringLiteral("Proj/a.bas"), "one", 100);
    const QString source = QStringLiteral("test");
    {
        const LookupScope scope;
        // This look-up makes the stat that the size, stamp and time below are to be answered from.
        QVERIFY(PathLookup::fileExists(file));
        QCOMPARE(FileTimes::version(file, source).size, 3);
        QCOMPARE(FileStamps::of(file)->size, 3);
        // The file was written with its time set to 100 seconds after the epoch, which is
        // 100'000'000'000 nanoseconds.
        QCOMPARE(FileTimes::fileVersion(file)->time,
                 FileTimes::fromUnixNanoseconds(100'000'000'000));

        // A write by the program itself, so the scope must let go of the stat it holds: the size
        // goes from 3 to 5 while the scope is still open.
        WholeFile::replace(file, "three", source, WholeFile::Fallback::DirectWrite);
        QCOMPARE(FileStamps::of(file)->size, 5);
        QCOMPARE(FileTimes::version(file, source).size, 5);
        // The old time lies in 1970, so a file written just now must be later. An equal value
        // would mean the stamp was still the remembered one.
        QVERIFY(FileStamps::of(file)->modifiedNs > 100'000'000'000);
    }
    // The scope has ended, so even a write it was not told of shows at once: "another" has 7 bytes
    // and carries the new time.
    fx.write(QStringLiteral("Proj/a.bas"), "another", 200);
    QCOMPARE(FileStamps::of(file)->size, 7);
    QCOMPARE(FileTimes::version(file, source).time,
             FileTimes::fromUnixNanoseconds(200'000'000'000));
    QVERIFY(QFile::remove(file));
    QVERIFY(!FileStamps::of(file));
    QVERIFY(!PathLookup::fileExists(file));
}

// Inside a scope a file is stat'd through its folder held open: every answer, its error and its
// stamp are the ones a stat of the whole path gives, however many folders are asked for in turn,
// and a folder the program replaces is looked into anew.
void Tst_paths::lookupScopeStatsAsTheSystemDoes()
{
#ifdef Q_OS_UNIX
    TestFixture fx;
    QStringList paths;
    for (int i = 0; i < 9; ++i) { // more folders than are held open at once
        const QString folder = QStringLiteral("Proj%1/").arg(i);
        // Each project adds three paths: a file in its folder, one in a subfolder and one that is
        // missing. The first nine paths are therefore those of Proj0 to Proj2, which the shorter
        // passes below rely on.
        paths << fx.write(folder + QStringLiteral("a.bas"), "a", 100 + i)
              << fx.write(folder + QStringLiteral("Classes/b.cls"), "bb", 200 + i)
              << fx.path(folder + QStringLiteral("a.frx"));
    }
    fx.write(QStringLiteral("plain"), "x");
    QVERIFY(QFile::link(fx.path(QStringLiteral("Proj1")), fx.path(QStringLiteral("linked"))));
    // Paths that are easy to get wrong when split into folder and name: a trailing slash, a
    // missing folder, a file used as a folder, a linked folder, and the root, which has no name of
    // its own.
    paths << fx.path(QStringLiteral("Proj0")) << fx.path(QStringLiteral("Proj0/"))
          << fx.path(QStringLiteral("missing/a.bas")) << fx.path(QStringLiteral("plain/a.bas"))
          << fx.path(QStringLiteral("linked/a.bas")) << QStringLiteral("/")
          << QStringLiteral("/usr"); // a folder in the root, which changes seldom
    QList<LookupScope::Look> outside;
    // The looks to compare with are taken before the scope is opened, so nothing it holds can have
    // shaped them.
    for (const QString& path : std::as_const(paths))
        outside << LookupScope::peek(path);
    const auto same = [](const LookupScope::Look& a, const LookupScope::Look& b) {
        return a.kind == b.kind && a.error == b.error && a.stamp == b.stamp;
    };
    {
        const LookupScope scope;
        // All of them in turn, then the first three projects' (as many folders as are held).
        for (const qsizetype count : {paths.size(), paths.size(), qsizetype(9), qsizetype(9)}) {
            // The repeated passes ask for the same paths again, so an answer given from a folder
            // already opened, or opened once more, is held to the same result as the first.
            for (qsizetype i = 0; i < count; ++i)
                QVERIFY2(same(LookupScope::peek(paths[i]), outside[i]), qPrintable(paths[i]));
        }
        // Opening the folder fails in both cases, yet the reason must come through: a file in the
        // middle of the path gives ENOTDIR, a folder that is not there ENOENT.
        QCOMPARE(LookupScope::peek(fx.path(QStringLiteral("plain/a.bas"))).error, ENOTDIR);
        QCOMPARE(LookupScope::peek(fx.path(QStringLiteral("missing/a.bas"))).error, ENOENT);

        // The program moves a folder it holds open away and makes another of the same name.
        const QString folder = fx.path(QStringLiteral("Proj2"));
        // Makes the scope look into Proj2 before it is moved, with one file found and one missing,
        // so there is something to forget.
        QCOMPARE(LookupScope::peek(folder + QStringLiteral("/a.bas")).stamp.size, 1);
        QCOMPARE(LookupScope::peek(folder + QStringLiteral("/a.frx")).error, ENOENT);
        {
            // Tells the scope that the program is changing the disk. On Unix an open folder stays
            // the same folder after a rename, so a handle kept from before would go on showing
            // what is now Proj2.old.
            const LookupScope::Writing writing;
            QVERIFY(QDir().rename(folder, folder + QStringLiteral(".old")));
            fx.write(QStringLiteral("Proj2/new.bas"), "new");
        }
        QCOMPARE(LookupScope::peek(folder + QStringLiteral("/new.bas")).stamp.size, 3);
        // The moved folder still holds a.bas, so finding it here would mean the old folder was
        // being looked into.
        QCOMPARE(LookupScope::peek(folder + QStringLiteral("/a.bas")).kind,
                 LookupScope::Kind::Missing);
    }
#else
    QSKIP("the folders are held open on Unix only");
#endif
}

// A write the program makes drops what the scope knew of the file written, under any spelling,
// and of the look-ups that found nothing; what it knew of other files stays for the run.
void Tst_paths::lookupScopeForgetsWhatAWriteConcerns()
{
    TestFixture fx;
    const QString kept = fx.write(QStringLiteral("Proj/a.bas"), "a", 100);
    const QString replaced = fx.write(QStringLiteral("Proj/b.bas"), "b", 100);
    const QString log = fx.write(QStringLiteral("Proj/saida.txt"), "line\r\n");
    const QString source = QStringLiteral("test");
    // Opened after the files are made, so what follows inside the scope is first a round of
    // questions, then the writes, then the same questions again.
    const LookupScope scope;
    QCOMPARE(FileStamps::of(kept)->size, 1);
    QCOMPARE(FileStamps::of(replaced)->size, 1);
    QVERIFY(OutputLog(log).exists());
    QVERIFY(!PathLookup::fileExists(fx.path(QStringLiteral("Proj/c.bas"))));
    // Names the same file as the path above by a detour. It is asked before the file exists, so
    // the scope has a "not found" under this spelling too.
    const QString roundabout = fx.path(QStringLiteral("Proj/../Proj/c.bas"));
    QVERIFY(!PathLookup::fileExists(roundabout));
#ifndef Q_OS_WIN
    QVERIFY(PathLookup::locate(fx.path(QStringLiteral("Proj/C.BAS"))).isEmpty()); // lists Proj
#endif

    // Written through the fixture, which does not tell the scope; the three changes after it go
    // through the program's own classes.
    fx.write(QStringLiteral("Proj/a.bas"), "changed behind the run's back", 200);
    WholeFile::replace(replaced, "three", source, WholeFile::Fallback::DirectWrite);
    // Creates a file the scope knows as missing. Its "not found" answers, the one for the
    // roundabout spelling and the listing of Proj without c.bas must all go.
    WholeFile::replace(fx.path(QStringLiteral("Proj/c.bas")), "new", source,
                       WholeFile::Fallback::DirectWrite);
    OutputLog(log).remove();

#ifndef Q_OS_WIN // where the scope keeps the stats: Windows asks the system each time
    QCOMPARE(FileStamps::of(kept)->size, 1); // one look for the run
#endif
    QCOMPARE(FileStamps::of(replaced)->size, 5);
    QCOMPARE(FileTimes::version(replaced, source).size, 5);
    QVERIFY(!OutputLog(log).exists());
    QVERIFY(PathLookup::fileExists(fx.path(QStringLiteral("Proj/c.bas"))));
    QVERIFY(PathLookup::fileExists(roundabout));
#ifndef Q_OS_WIN
    // The listing made earlier had no c.bas, so this match needs the folder to be listed again.
    QCOMPARE(PathLookup::locate(fx.path(QStringLiteral("Proj/C.BAS"))),
             fx.path(QStringLiteral("Proj/c.bas")));
#endif
    // The log was removed above, so appending starts it anew: the old "line" must not come back,
    // and the line is read without its line ending.
    OutputLog(log).append(QStringLiteral("again"));
    QCOMPARE(OutputLog(log).lines(), QStringList{QStringLiteral("again")});
}

void Tst_paths::storedFileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("exact") << QStringLiteral("C:\\Proj\\Module.bas")
                           << QStringLiteral("Module.bas");
    QTest::newRow("other case") << QStringLiteral("c:/PROJ/module.BAS")
                                << QStringLiteral("Module.bas");
    // The file .settings is there and matches but for its case, yet a hidden file gives no name.
    QTest::newRow("hidden file") << QStringLiteral("C:\\Proj\\.SETTINGS") << QString();
    // Being hidden matters for the file itself and not for a folder on the way to it.
    QTest::newRow("file in a hidden folder")
        << QStringLiteral("C:\\.CONFIG\\tool.ini") << QStringLiteral("Tool.ini");
    // The folder exists as Proj, but names are given for files alone.
    QTest::newRow("folder") << QStringLiteral("C:\\proj") << QString();
    QTest::newRow("missing file") << QStringLiteral("C:\\Proj\\None.bas") << QString();
}

void Tst_paths::storedFileName()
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

void Tst_paths::nameParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("extension");

    QTest::newRow("backslashes") << QStringLiteral("C:\\Proj\\Form1.frm")
                                 << QStringLiteral("Form1.frm") << QStringLiteral("frm");
    QTest::newRow("mixed separators, two dots")
        << QStringLiteral("a/b\\c.d.bas") << QStringLiteral("c.d.bas") << QStringLiteral("bas");
    // The dot is sought in the last part of the path, after either kind of separator; otherwise
    // the extension here would be "x\file".
    QTest::newRow("dot only in a folder")
        << QStringLiteral("dir.x\\file") << QStringLiteral("file") << QString();
    // The dot stays in the file name, but with nothing behind it the extension is empty.
    QTest::newRow("trailing dot") << QStringLiteral("file.") << QStringLiteral("file.")
                                  << QString();
    QTest::newRow("trailing separator") << QStringLiteral("dir\\") << QString() << QString();
    // The extension keeps its letter case, so a caller that compares it has to ignore case itself.
    QTest::newRow("bare name") << QStringLiteral("Projeto.VBP") << QStringLiteral("Projeto.VBP")
                               << QStringLiteral("VBP");
}

void Tst_paths::nameParts()
{
    QFETCH(QString, text);
    QFETCH(QString, fileName);
    QFETCH(QString, extension);
    // Both calls work on the text alone: no such files are made and no prefix is set.
    QCOMPARE(WinPath::fileNamePart(text), fileName);
    QCOMPARE(WinPath::extension(text), extension);
}

void Tst_paths::windowsPathsOfAPrefix()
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
    const EnvironmentGuard prefix("WINEPREFIX");
    prefix.set(fx.path("prefix"));
    // Z: is the root and so holds this path too; C: is expected because drive_c is the longer
    // match.
    const QString onC = WinePrefix::toWindowsPath(fx.path("prefix/drive_c/Fontes/A b.vbp"));
    const QString onD = WinePrefix::toWindowsPath(fx.path("data/sub/x.vbp"));
    const QString onZ = WinePrefix::toWindowsPath(fx.path("elsewhere.txt"));
    // The folder a drive stands for keeps the backslash, since "D:" alone means the current folder
    // of that drive on Windows.
    const QString root = WinePrefix::toWindowsPath(fx.path("data"));
    // Text that already has a drive comes back in its stored spelling: "c" becomes "C" and
    // "fontes" becomes "Fontes", while novo.vbp, which does not exist, stays as written.
    const QString fromDrive = WinePrefix::toWindowsPath("c:\\fontes\\novo.vbp");
    // Without Z: no mapping holds a path outside drive_c and data, so the answer must be empty.
    // This comes after the other calls because onZ needs the link.
    QFile::remove(fx.path("prefix/dosdevices/z:"));
    const QString unmapped = WinePrefix::toWindowsPath(fx.path("elsewhere.txt"));

    QCOMPARE(onC, QString("C:\\Fontes\\A b.vbp"));
    QCOMPARE(onD, QString("D:\\sub\\x.vbp"));
    QCOMPARE(onZ, "Z:" + QString(fx.path("elsewhere.txt")).replace('/', '\\'));
    QCOMPARE(root, QString("D:\\"));
    QCOMPARE(fromDrive, QString("C:\\Fontes\\novo.vbp"));
    QCOMPARE(unmapped, QString());
}

// ---------------------------------------------------------------------------------------------
// FileTimes

void Tst_paths::fileTimesKeepNanoseconds()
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
    // Cut down to a whole tick so that the file system can store it exactly: with 100 ns the value
    // is 123'456'700 and b gets 123'456'800, with 1 ns they are 123'456'789 and 123'456'790.
    constexpr qint64 aNs = 123'456'789 - 123'456'789 % tick;
    constexpr qint64 bNs = aNs + tick;
    fx.setTime(QStringLiteral("Proj/a.frm"), seconds, aNs);
    fx.setTime(QStringLiteral("Proj/b.frm"), seconds, bNs);
    // Set after the files are made, because adding an entry to a folder changes the folder's own
    // modification time.
    fx.setTime(QStringLiteral("Proj"), seconds - 60, tick);

    const FileTime a = FileTimes::lastModified(fx.path(QStringLiteral("Proj/a.frm")), kSource);
    // Looked up as Windows names it.
    const FileTime b = FileTimes::lastModified(fx.path(QStringLiteral("PROJ\\B.FRM")), kSource);
    const FileTime folder = FileTimes::lastModified(fx.path(QStringLiteral("proj")), kSource);

    QCOMPARE(FileTimes::toUnixNanoseconds(a), seconds * 1'000'000'000 + aNs);
    QCOMPARE(FileTimes::toUnixNanoseconds(b), seconds * 1'000'000'000 + bNs);
    QCOMPARE(FileTimes::toUnixNanoseconds(folder), (seconds - 60) * 1'000'000'000 + tick);
    QVERIFY(a != b);
    // The times are one tick apart, so rounding to microseconds anywhere on the way would make
    // them equal and fail here.
    QVERIFY(a < b);
}

void Tst_paths::fileTimeOfMissingFile_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("missing file") << QStringLiteral("none.frm");
    QTest::newRow("missing folder") << QStringLiteral("none\\a.frm");
    QTest::newRow("through a file") << QStringLiteral("a.frm\\x");
    QTest::newRow("unmapped drive") << QStringLiteral("Q:\\a.frm");
}

void Tst_paths::fileTimeOfMissingFile()
{
    QFETCH(QString, text);

    TestFixture fx;
    EnvironmentGuard prefix("WINEPREFIX");
    makeWinePrefix(fx);
    prefix.set(fx.path(QStringLiteral("wine")));
    fx.write(QStringLiteral("a.frm"), "a", 1'600'000'000);

    // The row with a drive letter must reach the call as it is; put below the fixture's root it
    // would be a plain missing file and no longer test the mapping.
    const QString path = WinPath::hasDriveLetter(text) ? text : fx.path(text);
    try {
        FileTimes::lastModified(path, kSource);
        // QFAIL records the failure and returns; it throws nothing the handler below could take
        // for the expected error.
        QFAIL("no failure for a missing file");
    } catch (const MareldoError& error) {
        // The four causes give one and the same error, so a caller cannot tell an unmapped drive
        // from a file that is missing.
        QCOMPARE(error.description(), QStringLiteral("File not found"));
        QCOMPARE(error.number(), 53);
        QCOMPARE(error.source(), kSource);
    }
}

void Tst_paths::zeroTimeIsBelowEveryTime()
{
    TestFixture fx;
    fx.write(QStringLiteral("epoch.frm"), "a", 0);
    fx.write(QStringLiteral("old.frm"), "b");
    fx.setTime(QStringLiteral("old.frm"), -2'000'000'000); // 1906

    const FileTime epoch = FileTimes::lastModified(fx.path(QStringLiteral("epoch.frm")), kSource);
    const FileTime old = FileTimes::lastModified(fx.path(QStringLiteral("old.frm")), kSource);
    QCOMPARE(FileTimes::toUnixNanoseconds(epoch), 0);
    // The LL is needed: both numbers fit an int, but their product, -2'000'000'000'000'000'000,
    // fits only 64 bits.
    QCOMPARE(FileTimes::toUnixNanoseconds(old), -2'000'000'000LL * 1'000'000'000);

    QVERIFY(FileTime().isZero());
    QVERIFY(FileTime::zero().isZero());
    // The epoch is 0 in Unix nanoseconds but a real time all the same. The zero FileTime is a
    // value of its own that sorts below even a file from 1906, so any file counts as newer than
    // it.
    QVERIFY(!epoch.isZero());
    QVERIFY(!old.isZero());
    QVERIFY(FileTime::zero() < old);
    QVERIFY(old < epoch);
}

// ---------------------------------------------------------------------------------------------
// FileStamps

void Tst_paths::stampsTellVersionsApart()
{
    TestFixture fx;
    const QString file = fx.write("a.ini", "[S]\r\nk=1\r\n");
    const std::optional<FileStamp> first = FileStamps::of(file);
    QVERIFY(first);
    // "[S]" and "k=1" are three bytes each, and each has a two-byte line ending. The second text
    // has the same length, so size cannot tell the versions apart.
    QCOMPARE(first->size, 10);
    // The same size and the old modification time put back: the change time still moves on.
    const FileTime modified = FileTimes::lastModified(file, "test");
    fx.write("a.ini", "[S]\r\nk=2\r\n");
    QVERIFY(FileTimes::setLastModified(file, modified));
    const std::optional<FileStamp> second = FileStamps::of(file);
    QVERIFY(second);
    QCOMPARE(second->modifiedNs, first->modifiedNs);
    // The file was changed moments before, so its stamp counts as recent even with the old
    // modification time put back.
    QVERIFY(FileStamps::isRecent(*second, FileStamps::nowNs()));
    QVERIFY(!FileStamps::of(fx.path("missing.ini")));
}

void Tst_paths::recentStamps_data()
{
    QTest::addColumn<qint64>("modifiedAgoMs");
    QTest::addColumn<qint64>("changedAgoMs");
    QTest::addColumn<bool>("recent");
    // Either time is enough to make a stamp recent: the modification is a minute old here, and the
    // change a second before decides. The next row has it the other way round.
    QTest::newRow("changed a second before") << 60'000LL << 1'000LL << true;
    QTest::newRow("modified a second before") << 1'000LL << 60'000LL << true;
    QTest::newRow("both three seconds before") << 3'000LL << 3'000LL << false;
    // Clock skew: a future time never makes a file too recent to trust.
    QTest::newRow("modified in the future") << -5'000LL << 60'000LL << false;
    // Times an hour ahead are not recent, though they lie less than any limit before the moment of
    // looking: a plain "seen minus time is small" would get this row wrong.
    QTest::newRow("both in the future") << -3'600'000LL << -3'600'000LL << false;
    QTest::newRow("modified in the future, changed just now") << -5'000LL << 500LL << true;
}

void Tst_paths::recentStamps()
{
    QFETCH(qint64, modifiedAgoMs);
    QFETCH(qint64, changedAgoMs);
    QFETCH(bool, recent);
    // A fixed moment instead of the clock, so a slow run cannot push a row over the limit between
    // one second and three.
    const qint64 seen = 1'700'000'000'000'000'000LL;
    FileStamp stamp;
    // Milliseconds to nanoseconds. A negative age lands in the future: -5'000 ms gives seen plus
    // 5'000'000'000 ns.
    stamp.modifiedNs = seen - modifiedAgoMs * 1'000'000;
    stamp.changedNs = seen - changedAgoMs * 1'000'000;
    QCOMPARE(FileStamps::isRecent(stamp, seen), recent);
}

// ---------------------------------------------------------------------------------------------
// FolderListing

void Tst_paths::listingIsInByteOrder()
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
    // Made from last to first, so that a listing in order of creation would come out reversed and
    // not pass by chance.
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
    // The whole root is compared, so nothing but the names above may be made in this fixture.
    const FolderListing listing = FolderListings::list(fx.root(), kSource);
    QCOMPARE(listing.files, full(files));
    QCOMPARE(listing.folders, full(folders));
}

void Tst_paths::listingLinks()
{
    LINUX_ONLY("links are made by administrators only");
    TestFixture fx;
    fx.write(QStringLiteral("top/data.txt"), "x");
    fx.write(QStringLiteral("elsewhere/other.txt"), "x");
    makeLink(fx.path(QStringLiteral("elsewhere")), fx.path(QStringLiteral("top/linkToFolder")));
    makeLink(QStringLiteral("../elsewhere/other.txt"), fx.path(QStringLiteral("top/linkToFile")));
    fx.mkdir(QStringLiteral("top/real"));

    const FolderListing listing = FolderListings::list(fx.path(QStringLiteral("top")), kSource);
    // A link to a file is listed as a file under the link's own path, not its target's. The link
    // to a folder is in neither list, which keeps a walk over the listed folders inside the tree.
    QCOMPARE(listing.files, (QStringList{fx.path(QStringLiteral("top/data.txt")),
                                         fx.path(QStringLiteral("top/linkToFile"))}));
    QCOMPARE(listing.folders, QStringList{fx.path(QStringLiteral("top/real"))});
}

void Tst_paths::listingLoopEnds()
{
    LINUX_ONLY("test_analysis::folderSearchSurvivesLinksAndDepth");
    TestFixture fx;
    fx.write(QStringLiteral("a/b/f.txt"), "x");
    makeLink(fx.root(), fx.path(QStringLiteral("a/b/up")));                // to an ancestor
    // The target loop2 does not exist yet, which a symbolic link allows; the next line closes the
    // circle.
    makeLink(QStringLiteral("loop2"), fx.path(QStringLiteral("a/loop1"))); // to each other
    makeLink(QStringLiteral("loop1"), fx.path(QStringLiteral("a/loop2")));
    makeLink(QStringLiteral("self"), fx.path(QStringLiteral("a/self"))); // to itself

    QStringList files;
    QVERIFY2(walkTree(fx.root(), 0, files), "the walk went round a loop");
    // The file is found once. Following "up" would find it again as a/b/up/a/b/f.txt, and the
    // links that lead nowhere count as neither files nor folders.
    QCOMPARE(files, QStringList{fx.path(QStringLiteral("a/b/f.txt"))});
}

void Tst_paths::listingFailures_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("description");

    QTest::newRow("missing folder") << QStringLiteral("none") << QStringLiteral("File not found");
    // Unlike a missing folder, a file in its place is reported in the system's own words, so the
    // expected text is asked for and not written out.
    QTest::newRow("a file") << QStringLiteral("file.txt") << systemText(ENOTDIR);
}

void Tst_paths::listingFailures()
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

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(Tst_paths)
#include "tst_paths.moc"
