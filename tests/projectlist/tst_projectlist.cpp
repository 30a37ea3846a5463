/*
 * Pins down, byte for byte, how the INI reader and writer clsINIParser treats list files, and what
 * ProjectListFile, ProjectListWalk and ProjectGroupFile build on such files. Most tests write a
 * file into a fresh TestFixture, call Le or Grava, then compare the value returned or the bytes
 * left on disk. Slots ending in _data supply the rows for the slot of the same name. The helpers
 * at the top read raw bytes, list a folder tree, make awkward input and check thrown errors, so
 * that a test can also show what a call did not touch.
 */
#include "ListText.h"
#include "platform/LookupScope.h"
#include "platform/MareldoError.h"
#include "projectlist/clsINIParser.h"
#include "projectlist/ProjectGroupFile.h"
#include "projectlist/ProjectListFile.h"
#include "projectlist/ProjectListWalk.h"
#include "TestFixture.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QtTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Passed to Le as the default, so a missing key gives this word while a key stored with no value
// gives an empty text. ProjectListFile::readProjectPath also answers with it for a project that is
// not in the list.
const QString kErro = u"ERRO"_s;

// A file that cannot be opened gives empty bytes, the same as an empty file. Tests that must tell
// the two apart check for the file itself or compare a snapshot.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Every file and folder under root, files with a digest of their bytes unless only the names
// are asked for, so a test can show that a call left the tree as it was.
QStringList snapshot(const QString& root, bool withContents = true)
{
    QStringList tree;
    // Hidden and system entries are asked for too, so a temporary file left behind by a write
    // would show up. Without NoDotAndDotDot the tree would also list the entries "." and "..".
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            // The slash keeps a folder apart from a file of the same name, so replacing one by the
            // other changes the snapshot.
            tree.append(name + u'/');
        } else if (!withContents) {
            tree.append(name);
        } else {
            const QByteArray digest =
                QCryptographicHash::hash(contentsOf(path), QCryptographicHash::Sha1).toHex();
            tree.append(name + u' ' + QString::fromLatin1(digest));
        }
    }
    // QDirIterator promises no order, and two looks at the same tree must give equal lists.
    tree.sort();
    return tree;
}

// Random bytes without CR and LF: the junk stays on the line it is given.
QByteArray junkLine(qsizetype size, QRandomGenerator& random)
{
    // The bytes may start uninitialized because the loop below assigns each one before it is
    // returned.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes) {
        // A CR or LF is drawn again rather than replaced by a fixed byte, which keeps the
        // remaining 254 values equally likely.
        do {
            c = static_cast<char>(random.bounded(256));
        } while (c == '\r' || c == '\n');
    }
    return bytes;
}

// Repeats 0 to 9 up to the size asked for: 12 gives "012345678901". Since neighbouring characters
// differ, a value that was cut or shifted does not compare equal, as a run of one letter might.
QString digits(qsizetype size)
{
    QString text;
    for (qsizetype i = 0; i < size; ++i)
        text.append(QChar(char16_t(u'0' + i % 10)));
    return text;
}

// Runs the call and expects a MareldoError with this number and text; an exception of another type
// passes through to QtTest. The QCOMPARE and QFAIL macros return from this helper only, so a
// failure is recorded but the calling test goes on with its next line.
void expectMareldoError(const std::function<void()>& call, int number, const QString& description)
{
    try {
        call();
    } catch (const MareldoError& error) {
        QCOMPARE(error.number(), number);
        QCOMPARE(error.description(), description);
        return;
    }
    // Reached only when the call returned normally, as the handler above returns by itself.
    QFAIL("no MareldoError was thrown");
}

// Root is not held back by file permissions on Unix, so tests that take write permission away
// would prove nothing there and are skipped.
bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// Sets the current folder for the life of the object.
class CurrentFolder
{
public:
    // m_old takes the current folder in the initializer list, before the body changes it; read any
    // later, it would hold the new folder.
    explicit CurrentFolder(const QString& path) : m_old(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~CurrentFolder() { QDir::setCurrent(m_old); }
    // A copy would set the folder back a second time when it is destroyed, perhaps in the middle
    // of another test, so copying is ruled out.
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString m_old;
};

} // namespace

class Tst_projectlist : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // Reading.
    void readsValues_data();
    void readsValues();
    void readOfNoFileGivesDefaultAndCreatesNothing_data();
    void readOfNoFileGivesDefaultAndCreatesNothing();
    void everyCallSeesTheFileOnDisk();
    void oneLookAtTheDiskSeesItsOwnWrites();
    void fileArgumentWinsOverArquivoIni_data();
    void fileArgumentWinsOverArquivoIni();

    // Writing.
    void writesIntoTheLayout_data();
    void writesIntoTheLayout();
    void writingAKeyTwiceLeavesOneLine();
    void failedWriteIsLostAndChangesNothing_data();
    void failedWriteIsLostAndChangesNothing();
    void writeToReadOnlyFileIsLost();
    void writeToWritableFileInReadOnlyFolder();

    // Encoding, paths and bad input.
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void nonAsciiNamesAndPathsRoundTrip_data();
    void nonAsciiNamesAndPathsRoundTrip();
    void pathsAreLookedUpTheWindowsWay_data();
    void pathsAreLookedUpTheWindowsWay();
    void newFileGoesIntoTheStoredFolder();
    void badInputGivesSaneResults_data();
    void badInputGivesSaneResults();

    // The list file.
    void projectKeys_data();
    void projectKeys();
    void parseCount_data();
    void parseCount();
    void parseCountRejects_data();
    void parseCountRejects();
    void readCountAndProjectPath();
    void listFileLayout();
    void eachWalkSeesWhatChangedSinceTheLast();

    // The project group file.
    void groupFile_data();
    void groupFile();
    void groupFileRefused();
};

void Tst_projectlist::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void Tst_projectlist::readsValues_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");

    const QString s = u"S"_s;
    const QString k = u"k"_s;
    QTest::newRow("stored value") << QByteArray("[S]\r\nk=v\r\n") << s << k << kErro << u"v"_s;
    QTest::newRow("names ignore case") << QByteArray("[Projetos]\r\nPrj01=x\r\n") << u"PROJETOS"_s
                                       << u"pRJ01"_s << kErro << u"x"_s;
    // The section name is stored in UTF-8 and the key in Windows-1252 within one file. Both are
    // found only if each line is decoded on its own and letter case is ignored beyond ASCII.
    QTest::newRow("non-ASCII names ignore case")
        << QByteArray("[Se\xC3\xA7\xC3\xA3o]\r\nA\xE7\xE3o=1\r\n") << u"SEÇÃO"_s << u"aÇÃO"_s
        << kErro << u"1"_s;
    QTest::newRow("blanks around key and value")
        << QByteArray("[S]\r\n \t k \t=  a  b \t\r\n") << s << k << kErro << u"a  b"_s;
    QTest::newRow("value keeps its own =")
        << QByteArray("[S]\r\nk=a=b\r\n") << s << k << kErro << u"a=b"_s;
    // The semicolon comes back as part of the value: it does not start a comment after the equals
    // sign.
    QTest::newRow("double quotes dropped")
        << QByteArray("[S]\r\nk= \"a;b\" \r\n") << s << k << kErro << u"a;b"_s;
    QTest::newRow("single quotes dropped")
        << QByteArray("[S]\r\nk='a'\r\n") << s << k << kErro << u"a"_s;
    // Blanks outside the quotes go first, then one matching pair of quotes, and nothing is trimmed
    // after that. Trimming again would turn " a " into "a".
    QTest::newRow("blanks inside quotes kept")
        << QByteArray("[S]\r\nk=\" a \"\r\n") << s << k << kErro << u" a "_s;
    QTest::newRow("unmatched quotes kept")
        << QByteArray("[S]\r\nk=\"a'\r\n") << s << k << kErro << u"\"a'"_s;
    // One character is both the first and the last here. A check of the two ends without a check
    // of the length would take it for a pair.
    QTest::newRow("lone quote kept") << QByteArray("[S]\r\nk=\"\r\n") << s << k << kErro << u"\""_s;
    QTest::newRow("inner quotes kept")
        << QByteArray("[S]\r\nk=a \"b\" c\r\n") << s << k << kErro << u"a \"b\" c"_s;
    QTest::newRow("empty quotes give empty")
        << QByteArray("[S]\r\nk=\"\"\r\n") << s << k << kErro << QString();
    QTest::newRow("empty value is not a missing key")
        << QByteArray("[S]\r\nk=\r\n") << s << k << kErro << QString();
    QTest::newRow("LF line ends") << QByteArray("[S]\nk=v\n") << s << k << kErro << u"v"_s;
    QTest::newRow("no final line end") << QByteArray("[S]\r\nk=v") << s << k << kErro << u"v"_s;
    // A lone CR ends a line, as it does in every text file the program reads.
    QTest::newRow("lone CR ends a line")
        << QByteArray("[S]\r\nk=a\rj=b\r\n") << s << u"j"_s << kErro << u"b"_s;
    QTest::newRow("line of only = is no key")
        << QByteArray("[S]\r\n=\r\nk=v\r\n") << s << k << kErro << u"v"_s;
    // A lone E3 byte followed by a space is not valid UTF-8, so the line is read as Windows-1252,
    // where E3 is "ã" and 80 is the euro sign.
    QTest::newRow("Windows-1252 line")
        << QByteArray("[S]\r\nk=S\xE3o Paulo \x80\r\n") << s << k << kErro << u"São Paulo €"_s;
    // "Ã©" in Windows-1252 are the bytes of "é" in UTF-8: the key is read as its line is.
    QTest::newRow("key read as part of its Windows-1252 line")
        << QByteArray("[S]\r\n\xC3\xA9=\xE9\r\n") << s << u"Ã©"_s << kErro << u"é"_s;
    QTest::newRow("UTF-8 line") << QByteArray("[S]\r\nk=S\xC3\xA3o Paulo \xE2\x82\xAC\r\n") << s
                                << k << kErro << u"São Paulo €"_s;
    QTest::newRow("value of 255 characters whole") << "[S]\r\nk=" + digits(255).toLatin1() + "\r\n"
                                                   << s << k << kErro << digits(255);
    QTest::newRow("value of 300 characters whole") << "[S]\r\nk=" + digits(300).toLatin1() + "\r\n"
                                                   << s << k << kErro << digits(300);

    QTest::newRow("section missing") << QByteArray("[T]\r\nk=v\r\n") << s << k << kErro << kErro;
    QTest::newRow("key missing") << QByteArray("[S]\r\nj=v\r\n") << s << k << kErro << kErro;
    QTest::newRow("key of the next section")
        << QByteArray("[S]\r\n[T]\r\nk=v\r\n") << s << k << kErro << kErro;
    // A key above the first header belongs to no section, so [S] does not inherit it.
    QTest::newRow("key before every section")
        << QByteArray("k=v\r\n[S]\r\n") << s << k << kErro << kErro;
    QTest::newRow("longer key is another key")
        << QByteArray("[S]\r\nCounter=5\r\n") << s << u"Count"_s << u"-1"_s << u"-1"_s;
    QTest::newRow("longer section is another section")
        << QByteArray("[Projetos2]\r\nk=v\r\n") << u"Projetos"_s << k << kErro << kErro;
    // Unlike a stored value, the default is trimmed at its end only: two blanks, -1 and three
    // blanks come back as two blanks and -1.
    QTest::newRow("default loses its trailing blanks")
        << QByteArray("[S]\r\n") << s << k << u"  -1   "_s << u"  -1"_s;
}

void Tst_projectlist::readsValues()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);

    TestFixture fixture;
    clsINIParser ini;
    ini.ArquivoINI = fixture.write(u"lista.vbc"_s, content);
    QCOMPARE(ini.Le(section, key, fallback), expected);
}

void Tst_projectlist::readOfNoFileGivesDefaultAndCreatesNothing_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing file") << u"nada.vbc"_s;
    QTest::newRow("missing folder") << u"falta/nada.vbc"_s;
    QTest::newRow("a folder") << u"pasta"_s;
}

void Tst_projectlist::readOfNoFileGivesDefaultAndCreatesNothing()
{
    QFETCH(QString, relative);

    TestFixture fixture;
    // Gives the folder row a folder that really exists and holds the very key asked for, so an
    // answer other than the default would show that the reader looked inside.
    fixture.write(u"pasta/outro.vbc"_s, "[S]\r\nk=v\r\n");
    const QStringList before = snapshot(fixture.root());

    clsINIParser ini;
    // The default is passed with a blank at its end and compared without it, so trimming also
    // applies when there is no file at all.
    QCOMPARE(ini.Le(u"S"_s, u"k"_s, u"ERRO "_s, fixture.path(relative)), kErro);
    QCOMPARE(snapshot(fixture.root()), before);
}

void Tst_projectlist::everyCallSeesTheFileOnDisk()
{
    TestFixture fixture;
    clsINIParser ini;
    ini.ArquivoINI = fixture.write(u"lista.vbc"_s, "[S]\r\nk=1\r\n");
    QCOMPARE(ini.Le(u"S"_s, u"k"_s), u"1"_s);

    // Another program changes the file between our calls.
    fixture.write(u"lista.vbc"_s, "[S]\r\nk=2\r\n");
    QCOMPARE(ini.Le(u"S"_s, u"k"_s), u"2"_s);
    // A write has to start from the file as it is now. Had the parser kept the text of its first
    // read, this call would put k=1 back over the other program's k=2.
    ini.Grava(u"S"_s, u"j"_s, u"3"_s);
    QCOMPARE(contentsOf(ini.ArquivoINI), QByteArray("[S]\r\nk=2\r\nj=3\r\n"));

    QVERIFY(QFile::remove(ini.ArquivoINI));
    QCOMPARE(ini.Le(u"S"_s, u"k"_s, kErro), kErro);
}

// One operation looks at the list once (a LookupScope); what it writes to the list itself, and
// the log it appends to, it must still see.
void Tst_projectlist::oneLookAtTheDiskSeesItsOwnWrites()
{
    TestFixture fixture;
    clsINIParser ini;
    ini.ArquivoINI = fixture.write(u"lista.vbc"_s, "[S]\r\nk=1\r\n");
    const OutputLog log = fixture.log();
    // Lives until the end of the test, so each read, write and log call below happens within the
    // same look at the disk.
    const LookupScope scope;
    QCOMPARE(ini.Le(u"S"_s, u"k"_s), u"1"_s);
    ini.Grava(u"S"_s, u"k"_s, u"2"_s);
    QCOMPARE(ini.Le(u"S"_s, u"k"_s), u"2"_s);
    QVERIFY(ini.hasKey(u"S"_s, u"k"_s));

    // Asking before the log is there matters: an "absent" remembered from this call would hide the
    // line appended next. In the same way, a "present" remembered later would survive remove().
    QVERIFY(!log.exists());
    log.append(u"first"_s);
    QVERIFY(log.exists());
    QCOMPARE(log.lines(), QStringList{u"first"_s});
    log.remove();
    QVERIFY(!log.exists());
    QCOMPARE(log.lines(), QStringList());
    log.append(u"again"_s);
    QCOMPARE(log.lines(), QStringList{u"again"_s});
}

void Tst_projectlist::fileArgumentWinsOverArquivoIni_data()
{
    QTest::addColumn<bool>("setMember");
    QTest::addColumn<bool>("passArgument");
    // Either source of the file name may be set, and the argument wins when both are. With
    // neither, the read gives the default and the write is dropped.
    QTest::addColumn<QString>("used"); // the file the calls read and write; empty for none

    QTest::newRow("ArquivoINI only") << true << false << u"membro.ini"_s;
    QTest::newRow("argument only") << false << true << u"argumento.ini"_s;
    QTest::newRow("both") << true << true << u"argumento.ini"_s;
    QTest::newRow("neither") << false << false << QString();
}

void Tst_projectlist::fileArgumentWinsOverArquivoIni()
{
    QFETCH(bool, setMember);
    QFETCH(bool, passArgument);
    QFETCH(QString, used);

    TestFixture fixture;
    // A call with no file must not fall back on the current folder either.
    const CurrentFolder current(fixture.root());
    const QByteArray memberText = "[S]\r\nk=membro\r\n";
    const QByteArray argumentText = "[S]\r\nk=argumento\r\n";
    const QString member = fixture.write(u"membro.ini"_s, memberText);
    const QString argument = fixture.write(u"argumento.ini"_s, argumentText);

    clsINIParser ini;
    if (setMember)
        ini.ArquivoINI = member;
    const QString fileArgument = passArgument ? argument : QString();

    // Each file stores its own base name as the value of k: membro.ini holds "membro". The value
    // read therefore tells which of the two files was opened.
    const QString expectedValue = used.isEmpty() ? kErro : QFileInfo(used).completeBaseName();
    QCOMPARE(ini.Le(u"S"_s, u"k"_s, kErro, fileArgument), expectedValue);

    // Names only, because the write below may rightly change the contents of one file; what must
    // stay the same is the set of files.
    const QStringList names = snapshot(fixture.root(), false);
    ini.Grava(u"S"_s, u"novo"_s, u"1"_s, fileArgument);
    const QByteArray added = "novo=1\r\n";
    QCOMPARE(contentsOf(member), used == u"membro.ini"_s ? memberText + added : memberText);
    QCOMPARE(contentsOf(argument),
             used == u"argumento.ini"_s ? argumentText + added : argumentText);
    QCOMPARE(snapshot(fixture.root(), false), names); // no file appears anywhere else
}

void Tst_projectlist::writesIntoTheLayout_data()
{
    // A file that does not exist and one that is empty look alike in the before column, so exists
    // tells them apart. The value written is v in each row.
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");

    const QString s = u"S"_s;
    const QString k = u"k"_s;
    QTest::newRow("file created") << false << QByteArray() << s << k
                                  << QByteArray("[S]\r\nk=v\r\n");
    QTest::newRow("empty file") << true << QByteArray("") << s << k << QByteArray("[S]\r\nk=v\r\n");
    QTest::newRow("section added at the end") << true << QByteArray("[A]\r\na=1\r\n") << s << k
                                              << QByteArray("[A]\r\na=1\r\n[S]\r\nk=v\r\n");
    // The last line gets its missing line end first; otherwise the header would be glued to it as
    // "a=1[S]".
    QTest::newRow("section added after a last line without line end")
        << true << QByteArray("[A]\r\na=1") << s << k << QByteArray("[A]\r\na=1\r\n[S]\r\nk=v\r\n");
    QTest::newRow("key replaced in its place")
        << true << QByteArray("[S]\r\nx=1\r\nk=velho\r\ny=2\r\n") << s << k
        << QByteArray("[S]\r\nx=1\r\nk=v\r\ny=2\r\n");
    // The k under [A] stays, as only the named section is searched. The header keeps its stored
    // spelling [s], while the key's line is rewritten whole and loses its blanks.
    QTest::newRow("key with blanks in a header of other case replaced")
        << true << QByteArray("[A]\r\nk=a\r\n[s]\r\n  k  =  velho  \r\n") << s << k
        << QByteArray("[A]\r\nk=a\r\n[s]\r\nk=v\r\n");
    // The line ";nota" counts as content, so the new key goes right below it. The two blank lines
    // stay where they were and still set [T] apart.
    QTest::newRow("new key after the section's last non-blank line")
        << true << QByteArray("[S]\r\nx=1\r\n;nota\r\n\r\n\r\n[T]\r\nk=9\r\n") << s << k
        << QByteArray("[S]\r\nx=1\r\n;nota\r\nk=v\r\n\r\n\r\n[T]\r\nk=9\r\n");
    QTest::newRow("new key in an empty section")
        << true << QByteArray("[S]\r\n[T]\r\n") << s << k << QByteArray("[S]\r\nk=v\r\n[T]\r\n");
    QTest::newRow("new key in the last section before blank lines")
        << true << QByteArray("[S]\r\nx=1\r\n\r\n") << s << k
        << QByteArray("[S]\r\nx=1\r\nk=v\r\n\r\n");
    // The same letter is stored as E3 in one line and as C3 A3 in the next. Decoding the file and
    // writing it back in a single encoding would change one of them, so untouched lines must be
    // carried over as bytes.
    QTest::newRow("other lines kept byte for byte")
        << true
        << QByteArray("; nota \xE9\r\n[A]\r\n  torto = espa\xE7o ;x \t\r\nk=S\xE3o\r\n"
                      "u=S\xC3\xA3o\r\n\t\r\n[S]\r\nk=velho\r\n")
        << s << k
        << QByteArray("; nota \xE9\r\n[A]\r\n  torto = espa\xE7o ;x \t\r\nk=S\xE3o\r\n"
                      "u=S\xC3\xA3o\r\n\t\r\n[S]\r\nk=v\r\n");
    // Untouched lines keep their text but not their line ends: a write turns the ends of the whole
    // file into CRLF, not just that of the changed line.
    QTest::newRow("LF line ends written as CRLF")
        << true << QByteArray("[A]\na=1\n[S]\nk=velho\n") << s << k
        << QByteArray("[A]\r\na=1\r\n[S]\r\nk=v\r\n");
    // The text "a=x", CR, "y" is two lines to the parser, so after the write both end in CRLF and
    // the lone CR is gone.
    QTest::newRow("lone CR ends its line") << true << QByteArray("[A]\r\na=x\ry\r\n") << s << k
                                           << QByteArray("[A]\r\na=x\r\ny\r\n[S]\r\nk=v\r\n");
    QTest::newRow("line of only = kept")
        << true << QByteArray("[S]\r\n=\r\n") << s << k << QByteArray("[S]\r\n=\r\nk=v\r\n");
}

void Tst_projectlist::writesIntoTheLayout()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);

    TestFixture fixture;
    const QString file = fixture.path(u"lista.vbc"_s);
    if (exists)
        fixture.write(u"lista.vbc"_s, before);

    clsINIParser ini;
    ini.Grava(section, key, u"v"_s, file);
    QCOMPARE(contentsOf(file), after);
    QCOMPARE(ini.Le(section, key, kErro, file), u"v"_s);
}

void Tst_projectlist::writingAKeyTwiceLeavesOneLine()
{
    TestFixture fixture;
    clsINIParser ini;
    ini.ArquivoINI = fixture.path(u"lista.vbc"_s);
    ini.Grava(u"DadosProjetos"_s, u"Count"_s, u"1"_s);
    // Both names differ from the stored ones in letter case only. A comparison that minded case
    // would add a second section with a second count, and a reader could then find the old one.
    ini.Grava(u"dadosprojetos"_s, u"COUNT"_s, u"2"_s);

    QCOMPARE(ini.Le(u"DadosProjetos"_s, u"Count"_s), u"2"_s);
    // Splitting at LF leaves the CR on each line, which is why the header below is compared with
    // one. It also shows that the first spelling of the section stays.
    const QList<QByteArray> lines = contentsOf(ini.ArquivoINI).split('\n');
    QCOMPARE(lines.size(), 3); // header, one key, and the empty rest after the last line end
    QCOMPARE(lines.at(0), QByteArray("[DadosProjetos]\r"));
}

void Tst_projectlist::failedWriteIsLostAndChangesNothing_data()
{
    QTest::addColumn<QString>("relative");
    // Grava does not create folders on the way to a file: the snapshot would show the new folder
    // "falta" if it did.
    QTest::newRow("folder missing") << u"falta/lista.vbc"_s;
    QTest::newRow("folders missing") << u"falta/sub/lista.vbc"_s;
    QTest::newRow("target is a folder") << u"pasta"_s;
    QTest::newRow("folder is a file") << u"lista.vbc/lista.vbc"_s;
}

void Tst_projectlist::failedWriteIsLostAndChangesNothing()
{
    QFETCH(QString, relative);

    TestFixture fixture;
    fixture.write(u"pasta/dentro.vbc"_s, "[S]\r\nk=1\r\n");
    // This file also serves as the "folder" in the row lista.vbc/lista.vbc, where a part of the
    // path that must be a folder is a plain file.
    fixture.write(u"lista.vbc"_s, "[S]\r\nk=1\r\n");
    const QStringList before = snapshot(fixture.root());

    clsINIParser ini;
    ini.Grava(u"S"_s, u"k"_s, u"2"_s, fixture.path(relative)); // must neither throw nor crash
    QCOMPARE(snapshot(fixture.root()), before);
}

void Tst_projectlist::writeToReadOnlyFileIsLost()
{
    if (runningAsRoot())
        QSKIP("root writes into read-only files");

    TestFixture fixture;
    const QByteArray text = "[S]\r\nk=1\r\n";
    const QString file = fixture.write(u"lista.vbc"_s, text);
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    clsINIParser ini;
    ini.Grava(u"S"_s, u"k"_s, u"2"_s, file);
    // The call above replaces a key and this one adds a key, so both ways of changing the text
    // meet the read-only file.
    ini.Grava(u"S"_s, u"novo"_s, u"2"_s, file);
    QCOMPARE(contentsOf(file), text);
    // Hidden files are listed as well, so a temporary file that could not take the list's place
    // would be noticed.
    QCOMPARE(QDir(fixture.root()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"lista.vbc"_s});
}

void Tst_projectlist::writeToWritableFileInReadOnlyFolder()
{
    if (runningAsRoot())
        QSKIP("root creates files in read-only folders");

    // Only the folder forbids new files: the list itself may be written, as on Windows.
    TestFixture fixture;
    const QString file = fixture.write(u"travada/lista.vbc"_s, "[S]\r\nk=1\r\n");
    const QString folder = fixture.path(u"travada"_s);
    // The folder can be entered and read, but no entry can be created or renamed in it. Saving
    // through a temporary file and a rename is impossible here, so the write has to go into the
    // existing file.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    clsINIParser ini;
    ini.Grava(u"S"_s, u"k"_s, u"2"_s, file);
    // Read now and compared only after the permissions are back: a failing QCOMPARE returns at
    // once and would leave a folder whose file cannot be removed.
    const QByteArray after = contentsOf(file);
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(after, QByteArray("[S]\r\nk=2\r\n"));
}

void Tst_projectlist::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<QByteArray>("stored"); // the value's bytes in the file

    // For values that come back exactly as given. The value itself names the row, so a failure
    // shows which text was lost.
    const auto same = [](const QString& value, const QByteArray& stored) {
        QTest::newRow(qPrintable(value)) << value << value << stored;
    };
    same(u"a \"citado\" valor"_s, "a \"citado\" valor");
    same(u";ponto;e;v\u00EDrgula;"_s, ";ponto;e;v\xEDrgula;");
    same(u"a  b   c"_s, "a  b   c");
    same(u"a=b"_s, "a=b");
    same(u"\"aberta'"_s, "\"aberta'");
    same(u"C:\\Meus Projetos\\São Paulo\\Ação.vbp"_s,
         "C:\\Meus Projetos\\S\xE3o Paulo\\A\xE7\xE3o.vbp");
    // Windows-1252 has the euro sign as the single byte 80, so the line can stay in that encoding.
    same(u"10 €"_s, "10 \x80");
    same(u"北京市"_s, "\xE5\x8C\x97\xE4\xBA\xAC\xE5\xB8\x82");
    // One character outside Windows-1252 moves the whole line to UTF-8. The letters of "Ação" take
    // two bytes each here, though they take one byte in the path above, because a line is decoded
    // in one piece.
    same(u"Ação 北京"_s, "A\xC3\xA7\xC3\xA3o \xE5\x8C\x97\xE4\xBA\xAC");
    // In Windows-1252 these two letters are the bytes of "é" in UTF-8: only UTF-8 keeps them.
    same(u"Ã©"_s, "\xC3\x83\xC2\xA9");
    QTest::newRow("empty") << QString() << QString() << QByteArray();
    // Blanks and outer quotes are stored as given and removed by Le, not by Grava. That is why the
    // bytes in the file and the value read back differ in these three rows.
    QTest::newRow("blanks around") << u"  meio  "_s << u"meio"_s << QByteArray("  meio  ");
    QTest::newRow("double quoted") << u"\"a b\""_s << u"a b"_s << QByteArray("\"a b\"");
    QTest::newRow("single quoted") << u"'a b'"_s << u"a b"_s << QByteArray("'a b'");
}

void Tst_projectlist::valuesRoundTrip()
{
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    QFETCH(QByteArray, stored);

    TestFixture fixture;
    clsINIParser ini;
    ini.ArquivoINI = fixture.path(u"lista.vbc"_s);
    ini.Grava(u"Projetos"_s, u"prj01"_s, value);
    QCOMPARE(contentsOf(ini.ArquivoINI), "[Projetos]\r\nprj01=" + stored + "\r\n");
    QCOMPARE(ini.Le(u"Projetos"_s, u"prj01"_s, kErro), readBack);
}

void Tst_projectlist::nonAsciiNamesAndPathsRoundTrip_data()
{
    QTest::addColumn<QString>("stored");  // the file as created, below the fixture
    QTest::addColumn<QString>("spelled"); // the same file as another program names it
    QTest::addColumn<QString>("section"); // as written
    QTest::addColumn<QString>("sectionAsRead");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("keyAsRead");

    // The second spelling changes the letter case of folder, file and extension, accents included,
    // and uses a backslash. Chinese characters have no case, so the next row varies only the
    // extension and the separator.
    QTest::newRow("Portuguese") << u"São Paulo/Ação.vbc"_s << u"SÃO PAULO\\aÇÃO.VBC"_s << u"Seção"_s
                                << u"SEÇÃO"_s << u"Ação"_s << u"aÇÃo"_s;
    QTest::newRow("Chinese") << u"北京/项目.vbc"_s << u"北京\\项目.VBC"_s << u"项目"_s << u"项目"_s
                             << u"路径"_s << u"路径"_s;
}

void Tst_projectlist::nonAsciiNamesAndPathsRoundTrip()
{
    QFETCH(QString, stored);
    QFETCH(QString, spelled);
    QFETCH(QString, section);
    QFETCH(QString, sectionAsRead);
    QFETCH(QString, key);
    QFETCH(QString, keyAsRead);

    TestFixture fixture;
    // The folder has to be there first, since Grava creates a file but not the folders above it.
    fixture.mkdir(QFileInfo(stored).path());
    const QString value = u"C:\\São Paulo\\北京\\Ação.vbp"_s;

    clsINIParser ini;
    ini.Grava(section, key, value, fixture.path(stored));
    QVERIFY(QFileInfo(fixture.path(stored)).isFile());
    const QString other = fixture.root() + u'\\' + spelled;
    QCOMPARE(ini.Le(sectionAsRead, keyAsRead, kErro, other), value);

    // Through the other spelling the same file is updated; no second file appears.
    ini.Grava(sectionAsRead, keyAsRead, u"2"_s, other);
    QCOMPARE(ini.Le(section, key, kErro, fixture.path(stored)), u"2"_s);
    // On a file system that minds letter case, a failed lookup would have created a second file
    // beside the first; one entry shows that both spellings met.
    QCOMPARE(QDir(QFileInfo(fixture.path(stored)).path()).entryList(QDir::Files).size(), 1);
}

void Tst_projectlist::pathsAreLookedUpTheWindowsWay_data()
{
    QTest::addColumn<QString>("spelled"); // after the fixture's root

    QTest::newRow("backslashes") << u"\\Listas\\Sub\\Projetos.vbc"_s;
    QTest::newRow("other case") << u"/LISTAS/sub/projetos.VBC"_s;
    QTest::newRow("both separators and other case") << u"\\listas/SUB\\PROJETOS.vbc"_s;
}

void Tst_projectlist::pathsAreLookedUpTheWindowsWay()
{
    QFETCH(QString, spelled);

    TestFixture fixture;
    const QString stored = fixture.write(u"Listas/Sub/Projetos.vbc"_s, "[S]\r\nk=1\r\n");
    const QStringList names = snapshot(fixture.root(), false);

    // The second round turns the slashes of the root around as well, so the lookup has to cope
    // with a path written the Windows way from its very start, not just below the fixture.
    for (const QString& root : {fixture.root(), QString(fixture.root()).replace(u'/', u'\\')}) {
        const QString path = root + spelled;
        clsINIParser ini;
        QCOMPARE(ini.Le(u"S"_s, u"k"_s, kErro, path), u"1"_s);

        ini.Grava(u"S"_s, u"k"_s, u"2"_s, path);
        QCOMPARE(contentsOf(stored), QByteArray("[S]\r\nk=2\r\n"));
        QCOMPARE(snapshot(fixture.root(), false), names);
        // Puts k=1 back for the next round, which expects to read 1 before it writes 2.
        fixture.write(u"Listas/Sub/Projetos.vbc"_s, "[S]\r\nk=1\r\n");
    }
}

void Tst_projectlist::newFileGoesIntoTheStoredFolder()
{
    TestFixture fixture;
    fixture.mkdir(u"Listas/Sub"_s);

    clsINIParser ini;
    // The folders exist in another letter case and must be found, not created anew. The file does
    // not exist, so it keeps the name as spelled here.
    ini.Grava(u"S"_s, u"k"_s, u"v"_s, fixture.root() + u"\\LISTAS\\sub\\Nova.vbc"_s);
    const QStringList expected = {u"Listas/"_s, u"Listas/Sub/"_s, u"Listas/Sub/Nova.vbc"_s};
    QCOMPARE(snapshot(fixture.root(), false), expected);
    QCOMPARE(contentsOf(fixture.path(u"Listas/Sub/Nova.vbc"_s)), QByteArray("[S]\r\nk=v\r\n"));
}

void Tst_projectlist::badInputGivesSaneResults_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("read");     // [Projetos] prj01, "ERRO" when missing
    QTest::addColumn<QByteArray>("after"); // once [Projetos] prj02=novo is written

    const QByteArray added = "[Projetos]\r\nprj02=novo\r\n";
    // A fixed seed gives the same junk in each run, so a failing row can be repeated.
    QRandomGenerator random(20240611);

    // 65536 bytes on one line without a line end, hence the CRLF that the expected text puts
    // between the junk and the new section.
    const QByteArray junk = junkLine(64 * 1024, random);
    QTest::newRow("binary junk") << junk << kErro << junk + "\r\n" + added;
    QByteArray junkLines;
    // The upper bound is not included, so the lines hold 1 to 299 bytes. Each ends in CRLF
    // already, and the section can follow directly.
    for (int i = 0; i < 200; ++i)
        junkLines += junkLine(random.bounded(1, 300), random) + "\r\n";
    QTest::newRow("binary junk in lines") << junkLines << kErro << junkLines + added;

    QTest::newRow("lines of only =") << QByteArray("=\r\n[Projetos]\r\n=\r\n=\r\n") << kErro
                                     << QByteArray("=\r\n[Projetos]\r\n=\r\n=\r\nprj02=novo\r\n");

    const QByteArray v300 = "[Projetos]\r\nprj01=" + digits(300).toLatin1() + "\r\n";
    QTest::newRow("value of 300 characters") << v300 << digits(300) << v300 + "prj02=novo\r\n";
    const QByteArray v1mb = "[Projetos]\r\nprj01=" + digits(1024 * 1024).toLatin1() + "\r\n";
    QTest::newRow("value of 1 MB") << v1mb << digits(1024 * 1024) << v1mb + "prj02=novo\r\n";
    // A line without an equals sign is no key, yet it is not blank either, so the new key goes
    // below it.
    const QByteArray line1mb = "[Projetos]\r\n" + QByteArray(1024 * 1024, 'x') + "\r\n";
    QTest::newRow("line of 1 MB without =") << line1mb << kErro << line1mb + "prj02=novo\r\n";
}

void Tst_projectlist::badInputGivesSaneResults()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, read);
    QFETCH(QByteArray, after);

    TestFixture fixture;
    clsINIParser ini;
    ini.ArquivoINI = fixture.write(u"lista.vbc"_s, before);
    QCOMPARE(ini.Le(u"Projetos"_s, u"prj01"_s, kErro), read);

    ini.Grava(u"Projetos"_s, u"prj02"_s, u"novo"_s);
    QCOMPARE(contentsOf(ini.ArquivoINI), after);
    QCOMPARE(ini.Le(u"Projetos"_s, u"prj02"_s, kErro), u"novo"_s);
}

void Tst_projectlist::projectKeys_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("key");
    // The position is padded to two digits and simply grows beyond that: 9 gives prj09, 100 gives
    // prj100. Without the padding, lists that store prj01 would no longer be found.
    QTest::newRow("1") << 1 << u"prj01"_s;
    QTest::newRow("9") << 9 << u"prj09"_s;
    QTest::newRow("10") << 10 << u"prj10"_s;
    QTest::newRow("99") << 99 << u"prj99"_s;
    QTest::newRow("100") << 100 << u"prj100"_s;
    QTest::newRow("1000") << 1000 << u"prj1000"_s;
}

void Tst_projectlist::projectKeys()
{
    QFETCH(int, position);
    QFETCH(QString, key);
    QCOMPARE(ProjectListFile::projectKey(position), key);
}

void Tst_projectlist::parseCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("plain") << u"3"_s << 3;
    QTest::newRow("zero") << u"0"_s << 0;
    // -1 is also what readCount gives for a list without a count, so it has to parse as a number
    // and not count as an error.
    QTest::newRow("none stored") << u"-1"_s << -1;
    QTest::newRow("blanks around") << u" \t42  "_s << 42;
    QTest::newRow("leading zeros") << u"007"_s << 7;
}

void Tst_projectlist::parseCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(ProjectListFile::parseCount(text), count);
}

void Tst_projectlist::parseCountRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");

    const QString mismatch = u"Type mismatch"_s;
    const QString overflow = u"Overflow"_s;
    // Error 13 is for text that is not a plain whole number, error 6 for a whole number that does
    // not fit. These are the numbers Visual Basic uses for the same two errors.
    QTest::newRow("letters") << u"abc"_s << 13 << mismatch;
    QTest::newRow("empty") << QString() << 13 << mismatch;
    QTest::newRow("blanks only") << u"   "_s << 13 << mismatch;
    QTest::newRow("fraction") << u"2.5"_s << 13 << mismatch;
    QTest::newRow("two numbers") << u"3 4"_s << 13 << mismatch;
    QTest::newRow("number and letters") << u"3a"_s << 13 << mismatch;
    QTest::newRow("exponent") << u"1e3"_s << 13 << mismatch;
    QTest::newRow("hexadecimal") << u"0x10"_s << 13 << mismatch;
    // Unicode classes this character as a digit, with the value 3, but only the ASCII digits 0 to
    // 9 are taken.
    QTest::newRow("Arabic-Indic digit") << u"٣"_s << 13 << mismatch;
    QTest::newRow("too large") << u"99999999999"_s << 6 << overflow;
    QTest::newRow("too small") << u"-99999999999"_s << 6 << overflow;
    // Thirty digits do not fit into 64 bits either. The text is still a well-formed number, so it
    // must end as an overflow and not as a mismatch.
    QTest::newRow("very long") << u" 123456789012345678901234567890 "_s << 6 << overflow;
}

void Tst_projectlist::parseCountRejects()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(QString, description);
    expectMareldoError([&] { ProjectListFile::parseCount(text); }, number, description);
}

void Tst_projectlist::readCountAndProjectPath()
{
    using namespace ProjectListFile;
    TestFixture fixture;
    clsINIParser ini;

    // No file, or a file without the count, is a list without a count.
    ini.ArquivoINI = fixture.path(u"nada.vbc"_s);
    QCOMPARE(readCount(ini), -1);
    QCOMPARE(readProjectPath(ini, 1), kErro);
    // The count is looked for under [DadosProjetos] alone; the one stored here under [Projetos]
    // does not stand in for it.
    const QString other = fixture.write(u"outra.vbc"_s, "[Projetos]\r\nCount=5\r\n");
    QCOMPARE(readCount(ini, other), -1);

    ini.ArquivoINI = fixture.write(u"lista.vbc"_s, "[dadosprojetos]\r\n count = 2 \r\n"
                                                   "[PROJETOS]\r\nPRJ01=a.vbp\r\nprj100=b.vbp\r\n");
    QCOMPARE(readCount(ini), 2);
    QCOMPARE(readProjectPath(ini, 1), u"a.vbp"_s);
    QCOMPARE(readProjectPath(ini, 100), u"b.vbp"_s);
    // The count says 2, but no prj02 is stored. The two are read independently, so a count does
    // not promise that each path is there.
    QCOMPARE(readProjectPath(ini, 2), kErro);

    fixture.write(u"lista.vbc"_s, "[DadosProjetos]\r\nCount=abc\r\n");
    expectMareldoError([&] { readCount(ini); }, 13, u"Type mismatch"_s);
    // A count that is present but empty is an error, unlike a missing one, which gives -1 above.
    fixture.write(u"lista.vbc"_s, "[DadosProjetos]\r\nCount=\r\n");
    expectMareldoError([&] { readCount(ini); }, 13, u"Type mismatch"_s);
}

void Tst_projectlist::listFileLayout()
{
    using namespace ProjectListFile;
    TestFixture fixture;
    clsINIParser ini;
    ini.ArquivoINI = fixture.path(u"Lista.vbc"_s);

    const QStringList projects = {u"C:\\Fontes\\Um\\Um.vbp"_s, u"..\\Dois\\Dois.vbp"_s,
                                  u"C:\\São Paulo\\Ação.vbp"_s};
    // Written first so that its section comes first: Grava adds a new section at the end of the
    // file, and the order of the calls becomes the order in the list.
    ini.Grava(SecaoDados, ChaveCount, QString::number(projects.size()));
    for (int i = 0; i < projects.size(); ++i)
        ini.Grava(SecaoProjetos, projectKey(i + 1), projects.at(i));

    QCOMPARE(contentsOf(ini.ArquivoINI),
             QByteArray("[DadosProjetos]\r\nCount=3\r\n[Projetos]\r\n"
                        "prj01=C:\\Fontes\\Um\\Um.vbp\r\nprj02=..\\Dois\\Dois.vbp\r\n"
                        "prj03=C:\\S\xE3o Paulo\\A\xE7\xE3o.vbp\r\n"));
    QCOMPARE(readCount(ini), 3);
    for (int i = 0; i < projects.size(); ++i)
        QCOMPARE(readProjectPath(ini, i + 1), projects.at(i));
}

// A walk looks at each file once, and the next walk (the window's refresh, the next status run)
// looks again: a source touched between two walks makes its project stale in the second.
void Tst_projectlist::eachWalkSeesWhatChangedSinceTheLast()
{
    TestFixture fixture;
    // The last argument is the file's time: the sources stand at 100 and P.exe at 200, so the
    // program starts out newer than what it is built from.
    const QString project = fixture.write(
        u"P/P.vbp"_s, "Type=Exe\r\nModule=M; M.bas\r\nForm=F.frm\r\nExeName32=\"P.exe\"\r\n", 100);
    fixture.write(u"P/M.bas"_s, "x", 100);
    fixture.write(u"P/F.frm"_s, "x", 100);
    fixture.write(u"P/P.exe"_s, "x", 200);
    const QString list = fixture.write(u"lista.vbc"_s, listFile(1, {project}));
    const OutputLog log = fixture.log();
    // Makes one full walk over the single project and returns the status key of each row reported.
    // The parser is new each time, so what a second walk sees cannot come from an earlier one's
    // object.
    const auto walk = [&] {
        QStringList statuses;
        const clsINIParser ini;
        ProjectListWalk::walk(
            ini, list, 1, log, nullptr,
            {{}, [&](int, const ProjectRow& row) { statuses.append(row.statusKey); }, {}, {}});
        return statuses;
    };
    QCOMPARE(walk(), QStringList{u"nao_prec_compilar"_s});
    // 300 is later than the 200 of P.exe, so this one source is enough to make the project
    // "compilavel".
    fixture.setTime(u"P/M.bas"_s, 300);
    QCOMPARE(walk(), QStringList{u"compilavel"_s});
    // The form's companion, absent at the first look, counts once it is there.
    fixture.setTime(u"P/M.bas"_s, 100);
    QCOMPARE(walk(), QStringList{u"nao_prec_compilar"_s});
    // The project names F.frm only; F.frx is found because it lies beside the form. Its time of
    // 300 is later than that of P.exe.
    fixture.write(u"P/F.frx"_s, "x", 300);
    QCOMPARE(walk(), QStringList{u"compilavel"_s});
}

void Tst_projectlist::groupFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected"); // relative to the fixture

    // Both kinds of line are taken in the order of the file, so the start-up project stays second
    // and is not moved to the front. Backslash and slash both separate folders.
    QTest::newRow("start-up project where it stands")
        << QByteArray("VBGROUP 5.0\r\nProject=Lib\\Lib.vbp\r\nStartupProject=App\\App.vbp\r\n"
                      "Project=Ctl/Ctl.vbp\r\n")
        << QStringList{u"G/Lib/Lib.vbp"_s, u"G/App/App.vbp"_s, u"G/Ctl/Ctl.vbp"_s};
    QTest::newRow("paths from the group's folder")
        << QByteArray("VBGROUP 5.0\nStartupProject=..\\Other\\O.vbp\nProject=Here.vbp\n")
        << QStringList{u"Other/O.vbp"_s, u"G/Here.vbp"_s};
    // The two paths differ in letter case only and count as one project, which keeps the spelling
    // it had first.
    QTest::newRow("named twice in other case, once")
        << QByteArray("VBGROUP 5.0\r\nStartupProject=A\\A.vbp\r\nProject=a\\a.VBP\r\n")
        << QStringList{u"G/A/A.vbp"_s};
    // Key names mind letter case here, so PROJECT=X.vbp is passed over. A header in brackets has
    // no meaning in a group: the project below [Extra] still counts, with the blanks around its
    // value removed.
    QTest::newRow("other lines and blank values ignored")
        << QByteArray(
               "VBGROUP 5.0\r\n\r\nProject=\r\nPROJECT=X.vbp\r\n[Extra]\r\nProject=  B.vbp  \r\n")
        << QStringList{u"G/B.vbp"_s};
    QTest::newRow("empty group") << QByteArray("VBGROUP 5.0\r\n") << QStringList{};
}

void Tst_projectlist::groupFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    TestFixture fx;
    const QString group = fx.write(u"G/Group1.vbg"_s, content);
    QStringList full;
    for (const QString& relative : expected)
        full.append(QDir::toNativeSeparators(fx.path(relative)));
    QCOMPARE(ProjectGroupFile::read(group), full);
}

void Tst_projectlist::groupFileRefused()
{
    TestFixture fx;
    // The line Project=A.vbp would be good in a group, but the first line lacks the VBGROUP mark,
    // and that alone makes the file refused.
    const QString notGroup = fx.write(u"G/notes.vbg"_s, "Project=A.vbp\r\n");
    expectMareldoError([&] { ProjectGroupFile::read(notGroup); }, 5,
                       notGroup + u": not a project group file"_s);
    const QString missing = fx.path(u"G/missing.vbg"_s);
    // Caught by hand because expectMareldoError compares the whole description. Only its
    // beginning, the path and a colon, is checked here, so the reason after it may vary.
    try {
        ProjectGroupFile::read(missing);
        QFAIL("a missing group was read");
    } catch (const MareldoError& error) {
        QVERIFY2(error.description().startsWith(missing + u": "_s),
                 qPrintable(error.description()));
    }
    // Decided by the end of the name in any letter case; neither file exists. In "grupo.vbg.bak"
    // the extension stands in the middle and does not count.
    QVERIFY(ProjectGroupFile::isGroup(u"C:\\X\\Grupo.VBG"_s));
    QVERIFY(!ProjectGroupFile::isGroup(u"grupo.vbg.bak"_s));
}

// Starts a QCoreApplication rather than a GUI application, so the tests run without a display. The
// .moc file is included below because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(Tst_projectlist)
#include "tst_projectlist.moc"
