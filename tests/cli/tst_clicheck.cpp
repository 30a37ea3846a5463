#include "CliProjects.h"
#include "CliRun.h"
#include "EnvironmentGuard.h"
#include "ListText.h"
#include "TestFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Lib: an ActiveX DLL keeping binary compatibility with compat/Lib.dll, which is not there; App
// references it. Both stale.
struct CompatTree
{
    // Staleness comes from the times: m.bas at T + 20 is newer than Lib.dll at T + 10, and App has
    // no compiled file at all. App.vbp refers to the library by a relative path, so Lib and App
    // must stay sibling folders. The list comes last because it needs both project paths.
    explicit CompatTree(const TestFixture& fx)
    {
        lib = fx.write("Lib/Lib.vbp",
                       "Type=OleDll\r\nName=\"Lib\"\r\nModule=M; m.bas\r\nExeName32=\"Lib.dll\"\r\n"
                       "CompatibleMode=\"2\"\r\nCompatibleEXE32=\"compat\\Lib.dll\"\r\n",
                       T);
        fx.write("Lib/m.bas", "Attribute VB_Name = \"M\"\r\n", T + 20);
        fx.write("Lib/Lib.dll", "MZ", T + 10);
        app = fx.write("App/App.vbp",
                       "Type=Exe\r\nName=\"App\"\r\nReference=*\\A..\\Lib\\Lib.vbp\r\n"
                       "Module=M; m.bas\r\nExeName32=\"App.exe\"\r\n",
                       T);
        fx.write("App/m.bas", "Attribute VB_Name = \"M\"\r\n", T + 20);
        list = fx.write("l.vbc", listFile(2, {lib, app}));
    }

    QString lib;
    QString app;
    QString list;
};

// Empty parts are dropped, so the line end that closes the output does not count as one more line:
// "a\n" gives one entry, not two.
QStringList lines(const QString& text)
{
    return text.split('\n', Qt::SkipEmptyParts);
}

// A file that is missing or cannot be opened reads as an empty string. The tests rely on this: an
// empty starts.txt and one that was never made both mean that no compiler was started.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class Tst_clicheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test. Test mode moves the standard paths away from
    // the user's own folders, and the variable has to be set before any run inherits the
    // environment.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_output.set(m_outputFolder.path());
    }

    void checkExitCodes_data();
    void checkExitCodes();
    void checkJson();
    void buildStartsNoCompilerForACompatError();
    void buildWithoutPreflight();
    void buildTellsWarningsAndBuilds();
    void promoteCompat();

private:
    // Declared before the guard, so the folder exists first and is removed only after the guard is
    // gone.
    QTemporaryDir m_outputFolder;
    EnvironmentGuard m_output{"MARELDO_OUTPUT_DIR"};
};

// The third row lacks the compatibility file just as the first does; only the mode differs, so
// mode 1 must not ask for the file. `found` holds severity and code joined by a tab, as they stand
// in the output line.
void Tst_clicheck::checkExitCodes_data()
{
    QTest::addColumn<QByteArray>("compatMode");
    QTest::addColumn<bool>("compatThere");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("found");
    QTest::newRow("error: exit 3") << QByteArray("2") << false << 3 << "error\tcompat-missing";
    QTest::newRow("warning alone: exit 0")
        << QByteArray("2") << true << 0 << "warning\tcompat-not-program";
    QTest::newRow("nothing found: exit 0") << QByteArray("1") << false << 0 << QString();
}

void Tst_clicheck::checkExitCodes()
{
    QFETCH(QByteArray, compatMode);
    QFETCH(bool, compatThere);
    QFETCH(int, code);
    QFETCH(QString, found);
    TestFixture fx;
    CompatTree tree(fx);
    // Overwrites the project CompatTree wrote, at the same path and time, so the list still points
    // to it and only the compatibility mode changes.
    fx.write("Lib/Lib.vbp",
             "Type=OleDll\r\nName=\"Lib\"\r\nModule=M; m.bas\r\nExeName32=\"Lib.dll\"\r\n"
             "CompatibleMode=\"" +
                 compatMode + "\"\r\nCompatibleEXE32=\"compat\\Lib.dll\"\r\n",
             T);
    // Two bytes are no real program, hence compat-not-program. The time equals that of Lib.dll; an
    // earlier one, such as the T + 5 used in buildTellsWarningsAndBuilds, would add compat-older
    // and break the count of one line below.
    if (compatThere)
        fx.write("Lib/compat/Lib.dll", "MZ", T + 10);
    const CliRun run = runCli({"check", tree.list});
    QCOMPARE(run.code, code);
    if (found.isEmpty()) {
        QCOMPARE(run.out, QString());
        return;
    }
    // One line for the whole list: App has no finding and adds none. The message after the file
    // path is left out of the comparison.
    QCOMPARE(lines(run.out).size(), 1);
    QVERIFY2(run.out.startsWith(tree.lib + "\t" + found + "\t" + fx.path("Lib/compat/Lib.dll")),
             qPrintable(run.out));
}

void Tst_clicheck::checkJson()
{
    TestFixture fx;
    CompatTree tree(fx);
    // Bare line feeds give App a finding of its own, a warning. The exit code is still 3, as the
    // library's error decides it.
    fx.write("App/m.bas", "Attribute VB_Name = \"M\"\n", T + 20);
    const CliRun run = runCli({"check", "--json", tree.list});
    QCOMPARE(run.code, 3);
    const QJsonArray projects =
        QJsonDocument::fromJson(run.out.toUtf8()).object().value("projects").toArray();
    // Output that is not JSON parses to an empty document, so this count fails before the entries
    // are read by index. The library comes first, as in the list.
    QCOMPARE(projects.size(), 2);
    const QJsonObject lib = projects[0].toObject();
    QCOMPARE(lib.value("path").toString(), tree.lib);
    const QJsonObject missing = lib.value("findings").toArray().at(0).toObject();
    QCOMPARE(missing.value("severity").toString(), QString("error"));
    QCOMPARE(missing.value("code").toString(), QString("compat-missing"));
    QCOMPARE(missing.value("file").toString(), fx.path("Lib/compat/Lib.dll"));
    QVERIFY(missing.value("message").toString().contains("Unable to set the version compatible"));
    const QJsonObject crlf = projects[1].toObject().value("findings").toArray().at(0).toObject();
    QCOMPARE(crlf.value("code").toString(), QString("source-not-crlf"));
    QCOMPARE(crlf.value("severity").toString(), QString("warning"));
    QCOMPARE(crlf.value("file").toString(), fx.path("App/m.bas"));
}

void Tst_clicheck::buildStartsNoCompilerForACompatError()
{
    TestFixture fx;
    CompatTree tree(fx);
    const EnvironmentGuard starts("STANDIN_STARTS");
    starts.set(fx.path("starts.txt"));
    // Skipping has to work with one compiler as well as with two, where projects could otherwise
    // start side by side.
    for (const QString& jobs : {QString("1"), QString("2")}) {
        // Removed first, so that each round sees only its own starts.
        QFile::remove(fx.path("starts.txt"));
        const CliRun run = runWithCompiler(VB6_STANDIN, {"build", "--jobs", jobs, "--json",
                                                         "--junit", fx.path("junit.xml"), "--log",
                                                         fx.path("saida.txt"), tree.list});
        // No compiler was started: the library for its compatibility file, the program since
        // what it references did not build.
        QCOMPARE(readAll(fx.path("starts.txt")), QString());
        QCOMPARE(run.code, 3);
        QVERIFY2(run.err.contains(tree.lib + ": error compat-missing: "), qPrintable(run.err));
        const QJsonArray projects =
            QJsonDocument::fromJson(run.out.toUtf8()).object().value("projects").toArray();
        const QJsonObject lib = projects[0].toObject();
        QCOMPARE(lib.value("status").toString(), QString("erro"));
        QVERIFY2(lib.value("error").toString().startsWith("Not built: compat-missing: "),
                 qPrintable(lib.value("error").toString()));
        QCOMPARE(lib.value("findings").toArray().at(0).toObject().value("code").toString(),
                 QString("compat-missing"));
        const QJsonObject error = lib.value("errors").toArray().at(0).toObject();
        QCOMPARE(error.value("kind").toString(), QString("preflight"));
        QCOMPARE(error.value("file").toString(), fx.path("Lib/compat/Lib.dll"));
        // No process ran, so there is no real exit code to tell; -1 stands in its place.
        QCOMPARE(lib.value("exitCode").toInt(), -1);
        const QJsonObject app = projects[1].toObject();
        QCOMPARE(app.value("status").toString(), QString("erro"));
        // App has no compatibility trouble of its own: its error names the library that held it
        // back.
        QVERIFY2(app.value("error").toString().contains(tree.lib),
                 qPrintable(app.value("error").toString()));
        const QString xml = readAll(fx.path("junit.xml"));
        QVERIFY2(xml.contains("type=\"preflight\""), qPrintable(xml));
    }
    // The text lines say the same.
    QFile::remove(fx.path("starts.txt"));
    const CliRun text =
        runWithCompiler(VB6_STANDIN, {"build", "--log", fx.path("saida.txt"), tree.list});
    QCOMPARE(text.code, 3);
    // value(0) yields an empty string when nothing was printed, so the test fails instead of
    // reading past the end of the list.
    QVERIFY(lines(text.out).value(0).startsWith("erro\tyes\tDLL\tLib.vbp\t" + tree.lib +
                                                "\tNot built: compat-missing: "));
    QCOMPARE(readAll(fx.path("starts.txt")), QString());

    // A compile failure besides it is a failure of the code: exit 1.
    const QString bad =
        fx.write("Bad/Bad.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"B.exe\"\r\n", T);
    fx.write("Bad/m.bas", "x = <STANDIN:FAIL>\r\n", T);
    // The library alone would give 3 and Bad alone 1. Together they give 1, so the result is not
    // simply the highest code.
    const CliRun both =
        runWithCompiler(VB6_STANDIN, {"build", "--log", fx.path("saida.txt"), tree.lib, bad});
    QCOMPARE(both.code, 1);
}

void Tst_clicheck::buildWithoutPreflight()
{
    TestFixture fx;
    CompatTree tree(fx);
    const EnvironmentGuard starts("STANDIN_STARTS");
    starts.set(fx.path("starts.txt"));
    // The compatibility file is still missing, yet the compiler gets its /make call. The test
    // looks at the start and not at how the build ended.
    const CliRun run = runWithCompiler(
        VB6_STANDIN, {"build", "--no-preflight", "--log", fx.path("saida.txt"), tree.lib});
    QVERIFY2(!run.err.contains("compat-missing"), qPrintable(run.err));
    QVERIFY(readAll(fx.path("starts.txt")).contains("/make"));
}

void Tst_clicheck::buildTellsWarningsAndBuilds()
{
    TestFixture fx;
    CompatTree tree(fx);
    // T + 5 lies before Lib.dll at T + 10 and the content is only two bytes, so two warnings arise
    // at once. Neither may stop the build or change exit code 0.
    fx.write("Lib/compat/Lib.dll", "MZ", T + 5);
    const CliRun run =
        runWithCompiler(VB6_STANDIN, {"build", "--log", fx.path("saida.txt"), "--json", tree.list});
    QCOMPARE(run.code, 0);
    // Findings go to the error stream, which keeps standard output parseable as a single JSON
    // document.
    QVERIFY2(run.err.contains(tree.lib + ": warning compat-older: "), qPrintable(run.err));
    const QJsonArray projects =
        QJsonDocument::fromJson(run.out.toUtf8()).object().value("projects").toArray();
    QCOMPARE(projects[0].toObject().value("status").toString(), QString("ok"));
    QStringList codes;
    for (const QJsonValue finding : projects[0].toObject().value("findings").toArray())
        codes.append(finding.toObject().value("code").toString());
    QCOMPARE(codes, QStringList({"compat-not-program", "compat-older"}));
}

void Tst_clicheck::promoteCompat()
{
    TestFixture fx;
    CompatTree tree(fx);
    // Content unlike anything else in the tree, so that a replaced file can be told from an
    // untouched one.
    fx.write("Lib/compat/Lib.dll", "MZ old", T + 5);
    const CliRun plain =
        runWithCompiler(VB6_STANDIN, {"build", "--log", fx.path("saida.txt"), tree.lib});
    QCOMPARE(plain.code, 0);
    QCOMPARE(readAll(fx.path("Lib/compat/Lib.dll")), QString("MZ old"));
    // Every project is built again, whether stale or not.
    const CliRun promoted = runWithCompiler(
        VB6_STANDIN, {"build", "--promote-compat", "--log", fx.path("saida.txt"), tree.lib});
    QCOMPARE(promoted.code, 0);
    // The promoted file must be the library just built, byte for byte, and no longer the old
    // content. The folder listing below also proves that no temporary or backup file stays beside
    // it.
    QCOMPARE(readAll(fx.path("Lib/compat/Lib.dll")), readAll(fx.path("Lib/Lib.dll")));
    QVERIFY(readAll(fx.path("Lib/compat/Lib.dll")) != QString("MZ old"));
    QCOMPARE(QDir(fx.path("Lib/compat")).entryList(QDir::Files), QStringList{"Lib.dll"});
}

// Supplies a main with a QCoreApplication, so no display is needed. The moc file has to be
// included here because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(Tst_clicheck)
#include "tst_clicheck.moc"
