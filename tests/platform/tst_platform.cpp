#include "EnvironmentGuard.h"
#include "ErrorText.h"
#include "platform/ExclusiveLock.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/OutputLogBatch.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/UserSettings.h"
#include "platform/WholeFile.h"
#include "platform/WindowsCommandLine.h"
#include "SpecialFiles.h"
#include "TestFixture.h"

#include <QtTest>

#include <cerrno>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace {

// Reads without the codec and without text mode, so CR LF and single high bytes reach the
// comparison unchanged. A file that cannot be opened gives a marker text, since an empty result
// would look like an empty file.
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

    // TextCodec
    void splitLines_data();
    void splitLines();
    void decodeLine_data();
    void decodeLine();
    void encodeLine_data();
    void encodeLine();

    // OutputLog
    void outputLogLocationOverride();
    void outputLogBytesOnDisk();
    void outputLogRemove();
    void outputLogAtWindowsPath();
    void outputLogFailures();
    void outputLogBatchIsOnDiskWhenAnythingLooks();
    void outputLogBatchFailures();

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

    // ExclusiveLock
    void exclusiveLockHasOneHolder();
};

void Tst_platform::initTestCase()
{
    // Has to be in force before userSettingsPlace runs, which compares the settings file's path
    // with the configuration folder QStandardPaths gives in test mode.
    QStandardPaths::setTestModeEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// TextCodec

void Tst_platform::splitLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");

    // No bytes mean no lines at all, not one empty line.
    QTest::newRow("empty") << QByteArray() << QByteArrayList{};
    QTest::newRow("no line end") << QByteArray("a") << QByteArrayList{"a"};
    QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << QByteArrayList{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArrayList{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb\r") << QByteArrayList{"a", "b"};
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QByteArrayList{"a", "b", "c", "d"};
    // Only CR followed by LF is a pair. Here LF ends "a" and CR then ends an empty line.
    QTest::newRow("LF then CR is two ends") << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"};
    // The first CR ends "a"; the second joins the LF and ends an empty line.
    QTest::newRow("CR then CRLF is two ends")
        << QByteArray("a\r\r\nb") << QByteArrayList{"a", "", "b"};
    // Read as CR LF, LF and CR: three ends, so three empty lines.
    QTest::newRow("empty lines kept") << QByteArray("\r\n\n\r") << QByteArrayList{"", "", ""};
    QTest::newRow("last line without end") << QByteArray("a\r\nb") << QByteArrayList{"a", "b"};
    // An end at the very end closes the last line and does not open another.
    QTest::newRow("CR as the last byte") << QByteArray("a\r") << QByteArrayList{"a"};
    // Tabs, blanks and high bytes belong to the line; nothing is trimmed or decoded at this stage.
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
    // C3 opens a two-byte sequence that never gets its second byte, so the line is not UTF-8 and
    // C3 is read as Ã.
    QTest::newRow("UTF-8 cut short at the end") << QByteArray("ol\xc3") << QStringLiteral("olÃ");
    // C0 AF would spell "/" (2F) in two bytes where one is enough. UTF-8 forbids that, so the line
    // falls back to Windows-1252.
    QTest::newRow("overlong UTF-8") << QByteArray("\xc0\xaf") << QStringLiteral("À¯");
    // ED A0 80 would be U+D800, half of a surrogate pair and no character in UTF-8. Each byte is
    // therefore read by itself.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral("í\u00A0€");
}

void Tst_platform::decodeLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextCodec::decodeLine(bytes), text);
}

// A line is written as Windows-1252 unless a character has no byte there or the bytes would be
// read back as UTF-8 for other text; in both cases the whole line becomes UTF-8.
void Tst_platform::encodeLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII") << QStringLiteral("Name=\"Projeto1\"")
                           << QByteArray("Name=\"Projeto1\"");
    QTest::newRow("Latin letters") << QStringLiteral("não é") << QByteArray("n\xe3o \xe9");
    QTest::newRow("1252 punctuation")
        << QStringLiteral("€ – “x” ’") << QByteArray("\x80 \x96 \x93x\x94 \x92");
    // Windows-1252 assigns nothing to 81, so the byte can carry the control character and
    // decodeLine gives it back.
    QTest::newRow("C1 control with a 1252 byte") << QStringLiteral("\u0081") << QByteArray("\x81");
    // Byte 80 already means €, so this control character can only be written as UTF-8.
    QTest::newRow("C1 control without a 1252 byte")
        << QStringLiteral("\u0080") << QByteArray("\xc2\x80");
    // Ω alone forces the change, and ç and ã go along with it: one line never mixes the encodings.
    QTest::newRow("Latin-1 letter beside a letter 1252 lacks")
        << QStringLiteral("ação Ω") << QByteArray("a\xc3\xa7\xc3\xa3o \xce\xa9");
    QTest::newRow("outside the BMP")
        << QString::fromUtf8("ok \xf0\x9f\x98\x80") << QByteArray("ok \xf0\x9f\x98\x80");
    // Text that fits Windows-1252 but whose bytes are valid UTF-8 for other text.
    QTest::newRow("Ã©") << QStringLiteral("Ã©") << QByteArray("\xc3\x83\xc2\xa9");
    // Its Windows-1252 bytes E2 82 AC are the UTF-8 form of €, so this text too has to be written
    // as UTF-8.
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
    // The rule behind the whole table: whichever encoding is picked, decoding has to give the same
    // text back.
    QCOMPARE(TextCodec::decodeLine(TextCodec::encodeLine(text)), text);
}

// ---------------------------------------------------------------------------------------------
// OutputLog

void Tst_platform::outputLogLocationOverride()
{
    TestFixture fx;
    EnvironmentGuard output("MARELDO_OUTPUT_DIR");
    // The variable names the folder only; the file name saida.txt is added to it.
    output.set(fx.root());

    const OutputLog log = OutputLog::standard();
    QCOMPARE(log.path(), fx.path(QStringLiteral("saida.txt")));
    log.append(QStringLiteral("x"));
    QCOMPARE(readBytes(fx.path(QStringLiteral("saida.txt"))), QByteArray("x\r\n"));

    // Set but empty is the same as not set.
    output.unset();
    // Learnt by asking with the variable unset, since the place depends on the machine. Nothing is
    // appended there, so the test writes only inside its fixture.
    const QString fallback = OutputLog::standard().path();
    output.set(QString());
    QCOMPARE(OutputLog::standard().path(), fallback);
}

void Tst_platform::outputLogBytesOnDisk()
{
    TestFixture fx;
    const OutputLog log = fx.log();
    // Making the OutputLog object creates no file; that happens at the first append. Until then
    // the log reads as empty instead of failing.
    QVERIFY(!log.exists());
    QVERIFY(log.lines().isEmpty());

    log.append(QStringLiteral("não"));
    log.append(QStringLiteral("€ 5"));
    // An empty text still writes its line end, so it comes back as an empty line.
    log.append(QString());
    log.append(QStringLiteral("ação Ω"));

    // The encoding is chosen for each line: the first two are Windows-1252 while the last is UTF-8
    // because of Ω, all in one file.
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
    // Asks the file system directly, so the check does not rest on the log's own exists().
    QVERIFY(!QFileInfo::exists(log.path()));
    QVERIFY(log.lines().isEmpty());
}

// A log named the Windows way (other case, backslashes) is one file for every operation.
void Tst_platform::outputLogAtWindowsPath()
{
    TestFixture fx;
    fx.write(QStringLiteral("Logs/saida.txt"), "old\r\n");
    // On the disk the file is Logs/saida.txt. Reading, the existence check and removal all have to
    // find it under this other spelling.
    const OutputLog log(fx.root() + QStringLiteral("\\LOGS\\Saida.TXT"));

    QVERIFY(log.exists());
    QCOMPARE(log.lines(), QStringList{QStringLiteral("old")});
    log.remove();
    QVERIFY(!QFileInfo::exists(fx.path(QStringLiteral("Logs/saida.txt"))));
    QVERIFY(!log.exists());

    log.append(QStringLiteral("new"));
    // With the old file gone nothing matches any more, so the new one gets the name as given,
    // Saida.TXT. The folder still exists and keeps its own spelling, Logs.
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
    // remove() does nothing for a missing log but has to throw when something is there that it
    // cannot remove.
    QVERIFY_THROWS_EXCEPTION(MareldoError, log.remove());
    QVERIFY(QFileInfo::exists(fx.path(QStringLiteral("saida.txt/keep.txt"))));
}

// Lines a batch gathers reach the file in the order they were appended, as soon as anything
// else might look: another spelling of the log writing, a read, a removal, a report appended, the
// owner's flush, the batch's end.
void Tst_platform::outputLogBatchIsOnDiskWhenAnythingLooks()
{
    TestFixture fx;
    const OutputLog log = fx.log();
    const OutputLog otherSpelling(QFileInfo(log.path()).path() + QStringLiteral("\\SAIDA.TXT"));
    const QString report = fx.write(QStringLiteral("report.txt"), "compiled\r\n");
    OutputLogBatch batch(log);

    log.append(QStringLiteral("one")); // the first line at once, as without a batch
    QCOMPARE(readBytes(log.path()), QByteArray("one\r\n"));
    log.append(QStringLiteral("two"));
    QCOMPARE(log.lines(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));

    log.append(QStringLiteral("three"));
    otherSpelling.append(QStringLiteral("four"));
    QCOMPARE(readBytes(log.path()), QByteArray("one\r\ntwo\r\nthree\r\nfour\r\n"));

    log.append(QStringLiteral("five"));
    log.append(QStringLiteral("six"));
    OutputLogBatch::flushInForce();
    QVERIFY(readBytes(log.path()).endsWith("four\r\nfive\r\nsix\r\n"));

    log.append(QStringLiteral("seven"));
    log.append(QStringLiteral("eight"));
    log.appendFileContents(report);
    QVERIFY(readBytes(log.path()).endsWith("six\r\nseven\r\neight\r\ncompiled\r\n"));

    // Removed, the log starts again with the next line, and exists again at once.
    log.append(QStringLiteral("nine"));
    log.append(QStringLiteral("ten"));
    log.remove();
    QVERIFY(!log.exists());
    log.append(QStringLiteral("eleven"));
    QVERIFY(QFileInfo::exists(log.path()));
    log.append(QStringLiteral("twelve"));
    log.append(QStringLiteral("thirteen"));
    batch.finish();
    QCOMPARE(readBytes(log.path()), QByteArray("eleven\r\ntwelve\r\nthirteen\r\n"));

    // Many lines are written a block at a time before the end, not held all in memory.
    const QString line(200, QLatin1Char('x'));
    for (int i = 0; i < 2000; ++i)
        log.append(line);
    QVERIFY(QFileInfo(log.path()).size() > 1000 * 202);
    batch.finish();
    QCOMPARE(log.lines().size(), 2003);
}

void Tst_platform::outputLogBatchFailures()
{
    TestFixture fx;
    const OutputLog log = fx.log();

    // A failure leaving the batch leaves what was gathered on disk.
    try {
        const OutputLogBatch batch(log);
        log.append(QStringLiteral("a"));
        log.append(QStringLiteral("b"));
        throw MareldoError(ErrorNumber::PathFileAccess, QStringLiteral("test"),
                           QStringLiteral("x"));
    } catch (const MareldoError&) { // NOLINT(bugprone-empty-catch): the test's own
    }
    QCOMPARE(readBytes(log.path()), QByteArray("a\r\nb\r\n"));

    // A log that cannot be written fails at every line, as without a batch.
    fx.write(QStringLiteral("folder/saida.txt/keep.txt"), "x");
    const OutputLog folder(fx.path(QStringLiteral("folder/saida.txt")));
    {
        const OutputLogBatch batch(folder);
        QVERIFY_THROWS_EXCEPTION(MareldoError, folder.append(QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(MareldoError, folder.append(QStringLiteral("y")));
    }

    // Another thread's lines are its own: written at once, beside this thread's batch.
    const OutputLogBatch batch(log);
    log.append(QStringLiteral("c"));
    log.append(QStringLiteral("d"));
    std::thread([&log] { log.append(QStringLiteral("other")); }).join();
    QCOMPARE(readBytes(log.path()), QByteArray("a\r\nb\r\nc\r\nother\r\n"));
}

// ---------------------------------------------------------------------------------------------
// TextFile

// The test reads eight bytes at a time: a byte of 0x80 or more must count wherever it falls.
void Tst_platform::asciiTestFindsAHighByteAnywhere()
{
    // 17 is two blocks of eight and one byte more, so the lengths cover the empty text, short
    // rests, full blocks and a rest after them, with the high byte in each position.
    for (int length = 0; length <= 17; ++length) {
        const QByteArray plain(length, 'a');
        QVERIFY(TextCodec::isAscii(plain));
        for (int at = 0; at < length; ++at) {
            QByteArray high = plain;
            // E9 has its top bit set, which no ASCII byte has.
            high[at] = '\xE9';
            QVERIFY2(!TextCodec::isAscii(high),
                     qPrintable(QStringLiteral("%1 of %2").arg(at).arg(length)));
        }
    }
}

void Tst_platform::readLinesDecodesEachLine()
{
    TestFixture fx;
    // Holds all three kinds of line end, an empty line and a last line without an end, with UTF-8
    // in the first line and Windows-1252 in the second and fifth.
    fx.write(QStringLiteral("Lista.txt"), "caf\xc3\xa9\r\nn\xe3o\rfim\n\r\n\x93x\x94");

    // The name is asked in capitals: reading finds files without regard to letter case.
    QCOMPARE(TextFile::readLines(fx.path(QStringLiteral("LISTA.TXT")), kSource),
             (QStringList{QStringLiteral("café"), QStringLiteral("não"), QStringLiteral("fim"),
                          QString(), QStringLiteral("“x”")}));
    fx.write(QStringLiteral("empty.txt"), QByteArray());
    QVERIFY(TextFile::readLines(fx.path(QStringLiteral("empty.txt")), kSource).isEmpty());

    // The whole-file decoding gives the same lines, each by its own encoding.
    QCOMPARE(TextCodec::decodeLines("caf\xc3\xa9\r\nn\xe3o\rfim\n\r\n\x93x\x94"),
             QStringLiteral("café\nnão\nfim\n\n“x”"));
    // Four lines, the last one empty. LF stands between lines and not after the last, so the final
    // LF here only separates "c" from the empty line.
    QCOMPARE(TextCodec::decodeLines("a\r\nb\rc\n\r\n"), QStringLiteral("a\nb\nc\n"));
    QCOMPARE(TextCodec::decodeLines("a\r\r\nb"), QStringLiteral("a\n\nb"));
    QCOMPARE(TextCodec::decodeLines("x"), QStringLiteral("x"));
    // One empty line and nothing to separate it from, hence an empty string.
    QCOMPARE(TextCodec::decodeLines("\r\n"), QString());
}

void Tst_platform::readFailures_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("description");

    QTest::newRow("missing file") << QStringLiteral("none.txt") << QStringLiteral("File not found");
    QTest::newRow("missing folder")
        << QStringLiteral("none\\a.txt") << QStringLiteral("File not found");
    // Made as "dir": the folder is found in spite of its letter case and then refused with a
    // message of its own, not as missing.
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
        // Both readers have to refuse before reading, because neither of these paths would ever
        // come to an end.
        QVERIFY_THROWS_EXCEPTION(MareldoError, TextFile::readAll(path, kSource));
        QVERIFY_THROWS_EXCEPTION(MareldoError, TextFile::readLines(path, kSource));
    }
    QFile large(fx.write(QStringLiteral("large"), "first\r\n"));
    // Growing the file fills it with zero bytes, so there is no second line end and no large
    // buffer has to be built here.
    QVERIFY(large.resize(TextFile::kMaxReadBytes + 100));
    try {
        TextFile::readAll(large.fileName(), kSource);
        QFAIL("a file over the limit was read");
    } catch (const MareldoError& error) {
        QCOMPARE(error.description(), TextFile::tooLargeText());
    }
    // Unlike readAll, readLines does not fail on a large file but stops at kMaxReadBytes.
    const QStringList lines = TextFile::readLines(large.fileName(), kSource);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("first"));
    // "first" and its CR LF take 7 bytes of the limit; each zero byte after them decodes to one
    // character.
    QCOMPARE(lines[1].size(), TextFile::kMaxReadBytes - 7);
}

void Tst_platform::wholeFileWriteFailsOnAFullDisk()
{
    // A disk that takes only the first bytes: the write fails and the old file stays whole.
    TestFixture fx;
    const QString file = fx.write(QStringLiteral("list.vbc"), "old content\r\n");
    {
        // 20 bytes are fewer than the 100 written below, so the write starts well and breaks off
        // in the middle. The block ends the limit before the next replace.
        const FailingWrites full(file, 20);
        QVERIFY_THROWS_EXCEPTION(MareldoError,
                                 WholeFile::replace(file, QByteArray(100, 'x'), kSource));
    }
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), QByteArray("old content\r\n"));
    // Nothing else may be left in the folder, such as a half-written file from the failed attempt.
    QCOMPARE(QDir(fx.root()).entryList(QDir::Files), QStringList{QStringLiteral("list.vbc")});
    read.close(); // Windows replaces no file that is open
    WholeFile::replace(file, "new\r\n", kSource);
    read.close();
    // Opened again by name, so that the replaced file is read and not the one held open before.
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
    // Permission bits do not hold root back, so the read would succeed and the test would fail for
    // no fault of the code.
    if (::geteuid() == 0)
        QSKIP("root reads every file, so an unreadable file cannot be made");
    TestFixture fx;
    const QString path = fx.write(QStringLiteral("secret.txt"), "x");
    // Leaves the owner only the right to write; the file exists and can be found, and just opening
    // it for reading fails.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    try {
        TextFile::readLines(path, kSource);
        QFAIL("no failure");
    } catch (const MareldoError& error) {
        QCOMPARE(error.description(), systemText(EACCES));
    }
#endif
}
// ---------------------------------------------------------------------------------------------
// WindowsCommandLine

void Tst_platform::windowsCommandLine_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "/make"
                           << "/make";
    // Without the quotes an empty argument would vanish from the line and the ones after it would
    // move up.
    QTest::newRow("empty") << ""
                           << "\"\"";
    QTest::newRow("space") << "C:\\Meus Projetos\\A.vbp"
                           << "\"C:\\Meus Projetos\\A.vbp\"";
    QTest::newRow("tab") << "a\tb"
                         << "\"a\tb\"";
    // A quote alone is reason enough to quote, and it is escaped with a backslash.
    QTest::newRow("quote without space") << "a\"b"
                                         << "\"a\\\"b\"";
    // Backslashes have a special meaning only in front of a quote, so without quotes around it the
    // path stays as it is.
    QTest::newRow("trailing backslash, nothing to quote") << "C:\\out\\"
                                                          << "C:\\out\\";
    // The last backslash is doubled because the closing quote follows it. A single one would
    // escape that quote and the argument would run on into the next.
    QTest::newRow("trailing backslash in quotes") << "C:\\a b\\"
                                                  << "\"C:\\a b\\\\\"";
    // Two backslashes before a quote become four, and a fifth escapes the quote: 2 * 2 + 1 = 5.
    QTest::newRow("backslashes before a quote") << "x\\\\\" /out y"
                                                << "\"x\\\\\\\\\\\" /out y\"";
    // The inner quotes are escaped, so "/out" stays part of this one argument instead of becoming
    // a switch.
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
    // The argument stands between others, so a wrong quote at its end would also spoil its
    // neighbours.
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
    // The array and its strings are one block that the caller has to free; they are copied into
    // QStrings before this.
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
// One holder at a time, in this process or another; free again once the holder lets go or ends,
// however it ends, and no file is left behind.
void Tst_platform::exclusiveLockHasOneHolder()
{
    TestFixture fx;
    const QString path = fx.path(QStringLiteral("build.lock"));
    {
        ExclusiveLock first(path);
        ExclusiveLock second(path);
        QVERIFY(first.tryTake());
        QVERIFY(first.tryTake()); // held already
        QVERIFY(!second.tryTake());
    }
    QVERIFY(!QFile::exists(path));
    ExclusiveLock again(path);
    QVERIFY(again.tryTake());
#ifdef Q_OS_UNIX
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (tool.isEmpty())
        QSKIP("no flock program to hold a lock from another process");
    const QString other = fx.path(QStringLiteral("other.lock"));
    QProcess holder;
    // -o: the lock is the flock program's own, not its command's, which runs once it is held.
    holder.start(tool, {QStringLiteral("-x"), QStringLiteral("-o"), other, QStringLiteral("sh"),
                        QStringLiteral("-c"), QStringLiteral("echo held; exec sleep 5")});
    QVERIFY(holder.waitForReadyRead());
    ExclusiveLock mine(other);
    QVERIFY(!mine.tryTake());
    holder.kill(); // a run that crashes
    QVERIFY(holder.waitForFinished());
    QVERIFY(mine.tryTake());
#endif
}

#include "tst_platform.moc"
