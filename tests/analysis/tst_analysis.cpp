/*
 * Checks how Visual Basic project files are read and judged, by writing small projects with chosen
 * file times into a temporary folder and comparing what comes out. Some tests drive clsVBPParser
 * directly and look at its public fields; others go through ProjectStatus::classify and look at
 * the row it returns. The output log of the fixture is the second result, compared line by line or
 * expected not to exist. Table-driven tests take their rows from the function with the same name
 * plus _data. Every test that reads a project builds its own fixture, so files and log lines do
 * not pass from one test to another.
 */
#include "analysis/clsVBPParser.h"
#include "analysis/NameFailureReporter.h"
#include "analysis/ProjectStatus.h"
#include "EnvironmentGuard.h"
#include "platform/FileTime.h"
#include "platform/MareldoError.h"
#include "platform/TextFile.h"
#include "SpecialFiles.h"
#include "TestFixture.h"

#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// A fixed base keeps the comparisons independent of the clock; the tests order their files by
// small offsets such as T + 5 and T + 10.
constexpr qint64 T = 1'700'000'000; // a file time, in seconds

// Stands in for whatever shows name failures to the user. The parser is given its address, so
// declare it before the parser and let it live as long.
class RecordingReporter : public NameFailureReporter
{
public:
    void nameResolutionFailed(const QString& description) override { failures.append(description); }
    QStringList failures;
};

// Ends the last line too: {"a", "b"} becomes a, CR LF, b, CR LF. The text goes out as UTF-8, so
// content in another encoding has to be written as raw bytes instead.
QByteArray crlf(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

} // namespace

// QTest calls the private slots in the order they are declared, so a new test needs a declaration
// here as well as its body below.
class Tst_analysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test and points the writable folders of QStandardPaths at test
    // locations, away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A slot ending in _data is not a test: QTest calls it first to fill the table, then runs the
    // slot without the suffix once per row.
    void sourceLines_data();
    void sourceLines();
    void compiledFileName_data();
    void compiledFileName();
    void compiledFileThroughWineDrive();
    void properties_data();
    void properties();
    void hiddenProjectFailsEveryName();
    void status_data();
    void status();
    void timesAtFullPrecision();
    void missingProjectFile();
    void relativeProjectPath();
    void mendedSourcesCount_data();
    void mendedSourcesCount();
    void companionFollowsItsSource();
    void resolvedNamesFindTheirFilesInAnyCase();
    void badInputGivesAClearResult_data();
    void badInputGivesAClearResult();
    void unreadableProjectIsARow_data();
    void unreadableProjectIsARow();
    void unreadableCompanionCountsAsAFailure();
    void unwritableLogPassesOut();
    void folderSearchOrderAndNames();
    void folderSearchSurvivesLinksAndDepth();
};

// Where each kind of source line lands in colArquivos.
void Tst_analysis::sourceLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected"); // relative to the project folder; "" for no entry

    QTest::newRow("module after ;") << "Module=Util; Util.bas"
                                    << "Util.bas";
    // The cut is at the last semicolon, so "A;B" belongs to the name. What follows is trimmed at
    // both ends and its backslashes separate folders.
    QTest::newRow("module after last ;") << "Module=A;B; sub\\Util.bas  "
                                         << "sub/Util.bas";
    QTest::newRow("class with ..") << "Class=Cls; ..\\shared\\Lista.cls"
                                   << "../shared/Lista.cls";
    // With no semicolon nothing is cut off, and even the "Module=" prefix stays in the file name.
    QTest::newRow("module without ; is taken whole") << "Module=Util.bas"
                                                     << "Module=Util.bas";
    // Unlike a module or class, a form keeps its ".." in the stored path; nothing folds it away.
    QTest::newRow("form is not resolved") << "Form=..\\forms\\frmA.frm"
                                          << "..\\forms\\frmA.frm";
    QTest::newRow("form is not trimmed") << "Form= frmA.frm"
                                         << " frmA.frm";
    QTest::newRow("user control trimmed") << "UserControl=  ctlGrade.ctl "
                                          << "ctlGrade.ctl";
    // Prefixes are matched with regard to letter case, and from the very first character, as the
    // next row shows. Such a line still counts as a property.
    QTest::newRow("prefix in other case") << "module=Util; Util.bas"
                                          << "";
    QTest::newRow("indented prefix") << " Module=Util; Util.bas"
                                     << "";
    QTest::newRow("reference") << "Reference=*\\G{000}#2.0#0#stdole2.tlb#OLE"
                               << "";
}

// None of the named sources exists on disk, so a form or control brings no companion entry and one
// source line gives at most one entry in colArquivos.
void Tst_analysis::sourceLines()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    TestFixture fx;
    // The ExeName32 line is the second pair counted at the end, next to the line under test.
    const QString vbp = fx.write(QStringLiteral("proj/App.vbp"),
                                 crlf({line, QStringLiteral("ExeName32=\"App.exe\"")}));
    clsVBPParser parser(fx.log());
    parser.AbreProjeto(vbp);

    if (expected.isEmpty()) {
        QVERIFY(parser.colArquivos.isEmpty());
    } else {
        QCOMPARE(parser.colArquivos.size(), 1);
        // The trailing slash matters, because the expected name is appended directly.
        const QString folder = fx.path(QStringLiteral("proj/"));
        // cleanPath would fold "proj/../shared/Lista.cls" into "shared/Lista.cls", which is right
        // for resolved names but would hide that a form's text stays as read. Form rows therefore
        // skip it.
        const bool unresolved = line.startsWith(QLatin1String("Form="));
        // A form's text is kept as read, after the project's folder in the system's own form.
        QCOMPARE(parser.colArquivos[0],
                 unresolved ? QDir::toNativeSeparators(folder) + expected
                            : QDir::toNativeSeparators(QDir::cleanPath(folder + expected)));
    }
    // Every line with "=" becomes a pair, recognised or not.
    QCOMPARE(parser.Propriedades.size(), 2);
}

void Tst_analysis::compiledFileName_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("nomeBinario");
    QTest::addColumn<QString>("compiled"); // relative to the fixture root
    QTest::addColumn<QString>("extensao");

    QTest::newRow("no Path32: project folder") << QStringList{"ExeName32=\"App.exe\""} << "App.exe"
                                               << "proj/App.exe"
                                               << "exe";
    // Path32 is taken from the project's folder: proj plus "..\bin" gives bin beside it. The
    // extension keeps the letter case of the name.
    QTest::newRow("relative Path32")
        << QStringList{"ExeName32=\"Lib.DLL\"", "Path32=\"..\\bin\""} << "Lib.DLL"
        << "bin/Lib.DLL"
        << "DLL";
    // A separator already at the end of Path32 is not doubled: "out\" and App.exe give
    // proj/out/App.exe.
    QTest::newRow("Path32 ending in separator")
        << QStringList{"ExeName32=App.exe", "Path32=out\\"} << "App.exe"
        << "proj/out/App.exe"
        << "exe";
    // A later ExeName32 replaces the earlier one, and the path and extension follow the later
    // name.
    QTest::newRow("second ExeName32 wins")
        << QStringList{"ExeName32=\"Old.exe\"", "ExeName32=\"New.ocx\""} << "New.ocx"
        << "proj/New.ocx"
        << "ocx";
    // Only the quotes go. The blanks outside them stay in the name, so the extension is "exe"
    // followed by a blank, and code comparing it with "exe" would not match.
    QTest::newRow("spaces kept in the name")
        << QStringList{"ExeName32= \"My App.exe\" "} << " My App.exe "
        << "proj/ My App.exe "
        << "exe ";
    // Without a dot the extension is empty rather than the whole name.
    QTest::newRow("no extension") << QStringList{"ExeName32=\"Tool\""} << "Tool"
                                  << "proj/Tool"
                                  << "";
}

void Tst_analysis::compiledFileName()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, nomeBinario);
    QFETCH(QString, compiled);
    QFETCH(QString, extensao);
    TestFixture fx;
    const QString vbp = fx.write(QStringLiteral("proj/App.vbp"), crlf(lines));
    clsVBPParser parser(fx.log());
    parser.AbreProjeto(vbp);
    QCOMPARE(parser.NomeBinario, nomeBinario);
    QCOMPARE(parser.PathArqCompilado, QDir::toNativeSeparators(fx.path(compiled)));
    QCOMPARE(parser.ExtensaoBinario, extensao);
}

void Tst_analysis::compiledFileThroughWineDrive()
{
    // A Path32 with a drive letter stands as written (under Wine through the prefix's drive
    // mapping); a name beginning with "\" ignores Path32 and starts at the root of the project's
    // drive.
    TestFixture fx;
#ifdef Q_OS_WIN
    const QString saida = QDir::toNativeSeparators(fx.path(QStringLiteral("Saida")));
    // The first two characters are the drive, such as "C:", to which the name starting with a
    // backslash is then expected to belong.
    const QString drive = saida.left(2);
    fx.write(QStringLiteral("Fontes/Cadastro/Cadastro.vbp"),
             crlf({"ExeName32=\"Cadastro.exe\"", "Path32=\"" + saida + "\""}));
    fx.write(QStringLiteral("Fontes/Cadastro/Raiz.vbp"),
             crlf({"ExeName32=\"\\Bin\\Raiz.exe\"", "Path32=\"" + saida + "\""}));
    clsVBPParser viaDrive(fx.log());
    viaDrive.AbreProjeto(QDir::toNativeSeparators(fx.path("Fontes/Cadastro/Cadastro.vbp")));
    clsVBPParser fromRoot(fx.log());
    // The path is given in other letter case than the file was written in, and must still lead to
    // its content.
    fromRoot.AbreProjeto(QDir::toNativeSeparators(fx.path("fontes/cadastro/RAIZ.vbp")));

    QCOMPARE(QDir::fromNativeSeparators(viaDrive.PathArqCompilado),
             QDir::fromNativeSeparators(saida + "\\Cadastro.exe"));
    QCOMPARE(QDir::fromNativeSeparators(fromRoot.PathArqCompilado), drive + "/Bin/Raiz.exe");
#else
    // Builds a minimal Wine prefix: dosdevices holds a link named "c:" that leads to drive_c,
    // which is how Wine itself maps drive letters to folders.
    fx.mkdir(QStringLiteral("prefix/dosdevices"));
    fx.mkdir(QStringLiteral("drive_c/Fontes/Cadastro"));
    QVERIFY(QFile::link(fx.path(QStringLiteral("drive_c")),
                        fx.path(QStringLiteral("prefix/dosdevices/c:"))));
    const EnvironmentGuard prefix("WINEPREFIX");
    // Must come before the parsers below, since the drive letter in their paths is resolved
    // through this prefix.
    prefix.set(fx.path(QStringLiteral("prefix")));
    fx.write(QStringLiteral("drive_c/Fontes/Cadastro/Cadastro.vbp"),
             crlf({"ExeName32=\"Cadastro.exe\"", "Path32=\"C:\\Saida\""}));
    fx.write(QStringLiteral("drive_c/Fontes/Cadastro/Raiz.vbp"),
             crlf({"ExeName32=\"\\Bin\\Raiz.exe\"", "Path32=\"C:\\Saida\""}));

    clsVBPParser viaDrive(fx.log());
    // The Saida folder is not created, so the drive letter in Path32 has to be mapped without the
    // target being there.
    viaDrive.AbreProjeto(QStringLiteral("C:\\Fontes\\Cadastro\\Cadastro.vbp"));
    clsVBPParser fromRoot(fx.log());
    // Here the drive, folders and file are all in lower case, while on disk they are
    // Fontes/Cadastro/Raiz.vbp. Finding the name Raiz.exe proves the file was opened.
    fromRoot.AbreProjeto(QStringLiteral("c:\\fontes\\cadastro\\raiz.vbp"));

    QCOMPARE(viaDrive.PathArqCompilado, fx.path(QStringLiteral("drive_c/Saida/Cadastro.exe")));
    QCOMPARE(fromRoot.PathArqCompilado, fx.path(QStringLiteral("drive_c/Bin/Raiz.exe")));
#endif
}

void Tst_analysis::properties_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << "Title=Cadastro" << true << "Title"
                           << "Cadastro";
    // Blanks go from both ends of the key and of the value, but quotes in the value are kept at
    // this stage.
    QTest::newRow("blanks trimmed") << "  Name = \"App\"  " << true << "Name"
                                    << "\"App\"";
    // Only the first two parts around "=" are used: A becomes the key, B the value, and C is
    // dropped.
    QTest::newRow("two =") << "A=B=C" << true << "A"
                           << "B";
    // An empty key still makes a pair, so code walking Propriedades can meet one, even with an
    // empty value as in the next row.
    QTest::newRow("starts with =") << "=x" << true << ""
                                   << "x";
    QTest::newRow("only =") << "=" << true << ""
                            << "";
    // A section heading has no "=" and adds nothing, which is why the size of Propriedades can be
    // smaller than the number of lines.
    QTest::newRow("no =") << "[MS Transaction Server]" << false << ""
                          << "";
    QTest::newRow("empty") << "" << false << ""
                           << "";
}

// Calls PopulaPropriedades on a parser that has opened no project, so the splitting is tested
// apart from any file.
void Tst_analysis::properties()
{
    QFETCH(QString, line);
    QFETCH(bool, added);
    QFETCH(QString, key);
    QFETCH(QString, value);
    TestFixture fx;
    clsVBPParser parser(fx.log());
    parser.PopulaPropriedades(line);
    QCOMPARE(parser.Propriedades.size(), added ? 1 : 0);
    if (added) {
        QCOMPARE(parser.Propriedades[0].Propriedade, key);
        QCOMPARE(parser.Propriedades[0].Valor, value);
    }
}

void Tst_analysis::hiddenProjectFailsEveryName()
{
    // A listing cannot see a hidden project file, so its folder cannot be found and every name
    // fails with one report of its own.
    TestFixture fx;
    // This source does exist, so its failure below comes from the folder not being found and not
    // from a missing file.
    fx.write(QStringLiteral("proj/a.bas"), "x", T);
    const QString vbp =
        fx.write(QStringLiteral("proj/.Hidden.vbp"),
                 crlf({"Module=A; a.bas", "Class=B; b.cls", "ExeName32=\"H.exe\""}));
    RecordingReporter reporter;
    clsVBPParser parser(fx.log(), &reporter);
    // When the file cannot be found, retPath gives back its argument unchanged instead of a
    // folder.
    QCOMPARE(parser.retPath(vbp), vbp);
    parser.AbreProjeto(vbp);
    // Two sources and the compiled file make three names, hence three equal reports.
    QCOMPARE(reporter.failures, QStringList(3, QStringLiteral("Path not found")));
    // A name that fails keeps its place in the list as an empty string, so the number of entries
    // still matches the number of source lines.
    QCOMPARE(parser.colArquivos, QStringList({QString(), QString()}));
    QCOMPARE(parser.PathArqCompilado, QString());
    QVERIFY(parser.ErroLeitura);
    // The compiled file is reported first, with Nenhum in place of a name; then one line follows
    // for each source, with nothing after "Arq: " because its path is empty.
    QCOMPARE(fx.log().lines(), QStringList({"Arquivo Nenhum não existe.",
                                            "File not found Arq: ", "File not found Arq: "}));
}

// The rebuild rule and the row it gives. Times are seconds after T; -1 means no such file.
void Tst_analysis::status_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qint64>("compiledTime");
    QTest::addColumn<QList<qint64>>("sourceTimes"); // a.bas, b.bas, c.bas
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("log");
    // Why: each reason's kind and its file's name.
    QTest::addColumn<QStringList>("reasons");

    const QStringList three = {"Module=A; a.bas", "Module=B; b.bas", "Module=C; c.bas",
                               "ExeName32=\"App.exe\""};
    // "%1" stands for the project's folder, which is known only once the fixture exists; status()
    // puts it in.
    const QString a = QStringLiteral("File not found Arq: %1a.bas");
    const QString missingExe = QStringLiteral("Arquivo %1App.exe não existe.");
    const QString firstBuild = QStringLiteral("O projeto App.vbp precisa ser compilado pela IDE do "
                                              "Visual Basic na sua primeira compilação.");
    const QString nenhum = QStringLiteral("Arquivo Nenhum não existe.");

    // The comparison is strict: b.bas at 10 against a compiled file at 10 is not newer. The reason
    // still names b.bas, the latest of 5, 10 and 3.
    QTest::newRow("equal times: up to date")
        << three << 10LL << QList<qint64>{5, 10, 3} << "nao_prec_compilar"
        << "" << QStringList() << QStringList{"newest-input b.bas"};
    // One newer source is enough: 11 is later than 10, and the reason names that source alone.
    QTest::newRow("one source a second newer")
        << three << 10LL << QList<qint64>{5, 11, 3} << "compilavel"
        << "" << QStringList() << QStringList{"source-newer b.bas"};
    QTest::newRow("no sources, compiled file there")
        << QStringList{"ExeName32=\"App.exe\""} << 10LL << QList<qint64>{} << "nao_prec_compilar"
        << "" << QStringList() << QStringList{"newest-input"};
    // With no source to be newer, a missing compiled file asks for no build. The failure goes to
    // the log, but the row's error stays empty.
    QTest::newRow("never built, no sources")
        << QStringList{"ExeName32=\"App.exe\""} << -1LL << QList<qint64>{} << "nao_prec_compilar"
        << "" << QStringList{missingExe} << QStringList{"output-missing App.exe"};
    // The same missing file as above, now with sources to build from. The read failure keeps the
    // row from being offered for building: it is unverified and carries the error.
    QTest::newRow("never built, sources readable")
        << three << -1LL << QList<qint64>{1, 2, 3} << "nao_verificado" << missingExe
        << QStringList{missingExe} << QStringList{"output-missing App.exe"};
    // Two lines are logged, and the row shows the second. The hint about a first build in the IDE
    // appears only in the log.
    QTest::newRow("no ExeName32, sources readable")
        << three.mid(0, 3) << -1LL << QList<qint64>{1, 2, 3} << "nao_verificado" << nenhum
        << QStringList{firstBuild, nenhum} << QStringList{"output-missing"};
    // A name made of blanks inside quotes is treated like a missing ExeName32 line, with the same
    // log and error.
    QTest::newRow("empty ExeName32 counts as none")
        << (three.mid(0, 3) << "ExeName32=\"  \"") << -1LL << QList<qint64>{1, 2, 3}
        << "nao_verificado" << nenhum << QStringList{firstBuild, nenhum}
        << QStringList{"output-missing"};
    // A failed source does not stop the reading: b.bas at 20 is still found newer than 10. Needing
    // a build and having a read failure together give the unverified status.
    QTest::newRow("missing first source, newer readable ones")
        << three << 10LL << QList<qint64>{-1, 20, 3} << "nao_verificado" << a << QStringList{a}
        << QStringList{"source-unreadable a.bas", "source-newer b.bas"};
    // Both failures are logged, yet c.bas at 3 is older than 10, so no build is called for and the
    // row's error is empty. A failure alone does not change the status here.
    QTest::newRow("two missing, compiled newer than the rest")
        << three << 10LL << QList<qint64>{-1, -1, 3} << "nao_prec_compilar"
        << "" << QStringList{a, QStringLiteral("File not found Arq: %1b.bas")}
        << QStringList{"source-unreadable a.bas", "source-unreadable b.bas", "newest-input c.bas"};
}

void Tst_analysis::status()
{
    QFETCH(QStringList, lines);
    QFETCH(qint64, compiledTime);
    QFETCH(QList<qint64>, sourceTimes);
    QFETCH(QString, status);
    QFETCH(QString, error);
    QFETCH(QStringList, log);
    QFETCH(QStringList, reasons);

    TestFixture fx;
    // The Type line is put in front because a file without one is not taken for a project, as
    // badInputGivesAClearResult shows.
    const QString vbp =
        fx.write(QStringLiteral("proj/App.vbp"), crlf(QStringList{"Type=Exe"} + lines), T);
    // A time of -1 leaves the file unwritten, so the parser meets a name with nothing behind it.
    if (compiledTime >= 0)
        fx.write(QStringLiteral("proj/App.exe"), "MZ", T + compiledTime);
    const QStringList names = {"a.bas", "b.bas", "c.bas"};
    // The loop follows the list of times and not the names, so a row with an empty list writes no
    // source at all.
    for (qsizetype i = 0; i < sourceTimes.size(); ++i) {
        if (sourceTimes[i] >= 0)
            fx.write(QStringLiteral("proj/") + names[i], "Attribute", T + sourceTimes[i]);
    }

    const ProjectRow row = ProjectStatus::classify(vbp, fx.log(), nullptr);
    const QString folder = QDir::toNativeSeparators(fx.path(QStringLiteral("proj/")));
    QCOMPARE(row.statusKey, status);
    // Only a row that can be built starts out ticked; an unverified or current one does not.
    QCOMPARE(row.checked, status == QLatin1String("compilavel"));
    QCOMPARE(row.error, QString(error).replace(QLatin1String("%1"), folder));
    QCOMPARE(row.name, QStringLiteral("App.vbp"));
    QCOMPARE(row.path, vbp);
    QStringList expectedLog;
    for (const QString& line : log)
        expectedLog.append(QString(line).replace(QLatin1String("%1"), folder));
    // Compares the whole list, so an extra, repeated or reordered log line fails the test too.
    QCOMPARE(fx.log().lines(), expectedLog);
    QStringList told;
    for (const StaleReason& reason : row.reasons) {
        const QString name = QFileInfo(reason.file).fileName();
        // Gives texts such as "source-newer b.bas"; a reason without a file is told by its kind
        // alone, as in "output-missing".
        told.append(StaleReason::kindName(reason.kind) + (name.isEmpty() ? "" : " " + name));
        // A newer source tells both times, a current row its newest input's.
        if (reason.kind == StaleReason::Kind::SourceNewer)
            QVERIFY(reason.time > reason.compiledTime);
    }
    QCOMPARE(told, reasons);
}

void Tst_analysis::timesAtFullPrecision()
{
    // A source saved one tick of the file system's clock after the build is newer: a nanosecond
    // on Linux, 100 ns on Windows.
#ifdef Q_OS_WIN
    constexpr qint64 kTick = 100;
#else
    constexpr qint64 kTick = 1;
#endif
    TestFixture fx;
    const QString vbp = fx.write(QStringLiteral("App.vbp"),
                                 crlf({"Type=Exe", "Module=A; a.bas", "ExeName32=\"App.exe\""}));
    fx.write(QStringLiteral("App.exe"), "MZ");
    fx.write(QStringLiteral("a.bas"), "x");
    // Both files get the same second and differ only in nanoseconds, 500 against 501 on Linux. A
    // comparison cut to seconds or milliseconds would call them equal.
    fx.setTime(QStringLiteral("App.exe"), T, 500);
    fx.setTime(QStringLiteral("a.bas"), T, 500 + kTick);
    QCOMPARE(ProjectStatus::classify(vbp, fx.log(), nullptr).statusKey, StatusKey::Compilavel);
    // Back at exactly the same time the source is no longer newer, so the result above came from
    // the one tick.
    fx.setTime(QStringLiteral("a.bas"), T, 500);
    QCOMPARE(ProjectStatus::classify(vbp, fx.log(), nullptr).statusKey, StatusKey::NaoPrecCompilar);
}

void Tst_analysis::missingProjectFile()
{
    // No file at the path (or a folder there): a grey row with no name, and nothing in the log.
    TestFixture fx;
    fx.mkdir(QStringLiteral("Folder.vbp"));
    // The three paths are a missing file, a folder whose name ends in .vbp, and a bare word that
    // is no path to a project.
    for (const QString& path : {fx.path(QStringLiteral("Nada.vbp")),
                                fx.path(QStringLiteral("Folder.vbp")), QStringLiteral("ERRO")}) {
        const ProjectRow row = ProjectStatus::classify(path, fx.log(), nullptr);
        QCOMPARE(row.statusKey, StatusKey::NaoVerificado);
        QCOMPARE(row.name, QString());
        QCOMPARE(row.type, QString());
        QCOMPARE(row.error, QString());
        QCOMPARE(row.path, path);
        QVERIFY(!row.checked);
    }
    // Checks that the log file was not even created, which is stronger than finding it empty.
    QVERIFY(!fx.log().exists());
}

void Tst_analysis::relativeProjectPath()
{
    // A project named relative to the current folder: its sources are taken under its folder
    // once, and the row keeps the path as given.
    TestFixture fx;
    fx.write(QStringLiteral("proj/App.vbp"),
             crlf({"Type=Exe", "Module=A; a.bas", "ExeName32=\"App.exe\""}));
    fx.write(QStringLiteral("proj/a.bas"), "x", T + 5);
    fx.write(QStringLiteral("proj/App.exe"), "MZ", T);
    // The current folder belongs to the whole process, so it is remembered here and put back
    // before the comparisons: a failing QCOMPARE returns at once and would leave it changed for
    // later tests.
    const QString old = QDir::currentPath();
    QVERIFY(QDir::setCurrent(fx.root()));
    clsVBPParser parser(fx.log());
    parser.AbreProjeto(QStringLiteral("proj\\App.vbp"));
    const ProjectRow row =
        ProjectStatus::classify(QStringLiteral("proj\\App.vbp"), fx.log(), nullptr);
    QDir::setCurrent(old);
    // Taking the folder twice would give proj/proj/a.bas. The stored path is absolute although the
    // project was named by a relative one.
    QCOMPARE(parser.colArquivos,
             QStringList{QDir::toNativeSeparators(fx.path(QStringLiteral("proj/a.bas")))});
    // a.bas at T + 5 is newer than App.exe at T, so this status also proves that both were found
    // from the relative path.
    QCOMPARE(row.statusKey, StatusKey::Compilavel);
    QCOMPARE(row.path, QStringLiteral("proj\\App.vbp"));
}

// A resource, property page, document or designer changed after the build calls for a rebuild.
void Tst_analysis::mendedSourcesCount_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("file");

    QTest::newRow("resource") << "ResFile32=\"Recursos.RES\""
                              << "Recursos.RES";
    QTest::newRow("property page") << "PropertyPage=pagCor.pag"
                                   << "pagCor.pag";
    QTest::newRow("user document") << "UserDocument=docA.dob"
                                   << "docA.dob";
    QTest::newRow("designer") << "Designer=Relatorio.Dsr"
                              << "Relatorio.Dsr";
    // The line names only the form; the file that changes is the .frx beside it, which no line of
    // the project mentions.
    QTest::newRow("form image") << "Form=frmA.frm"
                                << "frmA.frx";
    QTest::newRow("control data") << "UserControl=ctlA.ctl"
                                  << "ctlA.ctx";
    QTest::newRow("form image in other letter case") << "Form=frmA.frm"
                                                     << "FRMA.FRX";
}

// The compiled file is at T + 10 and the file under test at T + 20, so that file alone can cause
// the rebuild.
void Tst_analysis::mendedSourcesCount()
{
    QFETCH(QString, line);
    QFETCH(QString, file);
    TestFixture fx;
    const QString vbp =
        fx.write(QStringLiteral("App.vbp"), crlf({"Type=Exe", line, "ExeName32=\"App.exe\""}));
    fx.write(QStringLiteral("App.exe"), "MZ", T + 10);
    // The form and the control must exist and be old. Were one missing, its read failure together
    // with the newer companion would give the unverified status.
    for (const char* old : {"frmA.frm", "ctlA.ctl"})
        fx.write(QString::fromLatin1(old), "old", T);
    fx.write(file, "changed", T + 20);
    QCOMPARE(ProjectStatus::classify(vbp, fx.log(), nullptr).statusKey, StatusKey::Compilavel);
}

void Tst_analysis::companionFollowsItsSource()
{
    TestFixture fx;
    const QString vbp =
        fx.write(QStringLiteral("App.vbp"),
                 crlf({"Form=frmA.frm", "Form=frmB.FRM", "Form=frmC.frm", "UserControl=ctlD.Ctl",
                       "Module=M; m.bas", "ExeName32=\"App.exe\""}));
    fx.write(QStringLiteral("frmA.frm"), "x");
    fx.write(QStringLiteral("frmA.frx"), "x");
    fx.write(QStringLiteral("frmB.FRM"), "x"); // no image of its own
    fx.write(QStringLiteral("frmC.frm"), "x");
    fx.write(QStringLiteral("FRMC.FRX"), "x"); // found without regard to case
    fx.write(QStringLiteral("ctlD.Ctl"), "x");
    fx.write(QStringLiteral("ctlD.ctx"), "x");
    clsVBPParser parser(fx.log());
    parser.AbreProjeto(vbp);
    // Paths in the system's own form.
    const QString dir = QDir::toNativeSeparators(fx.path(QString()) + QLatin1Char('/'));
    // A companion comes right after its source, and only where one is on disk: frmB has none. Its
    // name is built from the source's, so FRMC.FRX is listed as frmC.frx, and "Ctl" leads to "ctx"
    // in lower case.
    QCOMPARE(parser.colArquivos,
             QStringList({dir + "frmA.frm", dir + "frmA.frx", dir + "frmB.FRM", dir + "frmC.frm",
                          dir + "frmC.frx", dir + "ctlD.Ctl", dir + "ctlD.ctx", dir + "m.bas"}));
}

// Names a project resolves (climbing with "..", in other letter case than on disk, a companion
// and the compiled file among them) are read for their times like any other.
void Tst_analysis::resolvedNamesFindTheirFilesInAnyCase()
{
    TestFixture fx;
    const QString vbp =
        fx.write(QStringLiteral("proj/App.vbp"),
                 crlf({"Class=C; ..\\Shared\\LISTA.cls", "UserControl=Ctl\\grade.ctl",
                       "ExeName32=\"app.EXE\"", "Path32=\"..\\Bin\""}));
    fx.write(QStringLiteral("shared/Lista.cls"), "x", T + 30);
    fx.write(QStringLiteral("proj/ctl/Grade.ctl"), "x", T + 10);
    fx.write(QStringLiteral("proj/ctl/GRADE.CTX"), "x", T + 40);
    fx.write(QStringLiteral("bin/App.exe"), "MZ", T + 35);

    clsVBPParser parser(fx.log());
    parser.AbreProjeto(vbp);
    QVERIFY2(!parser.ErroLeitura, qPrintable(parser.UltimoErro));
    QCOMPARE(parser.colArquivos.size(), 3); // the control's companion too
    // Reading the time from the real path shows that "..\Bin" with "app.EXE" led to bin/App.exe.
    QCOMPARE(parser.DataUltCompilacao,
             FileTimes::lastModified(fx.path(QStringLiteral("bin/App.exe")), QString()));
    // Of the times 30, 10 and 40 the companion's is the latest, and 40 against the compiled file's
    // 35 calls for a rebuild.
    QCOMPARE(parser.DataUltAquivoModificado,
             FileTimes::lastModified(fx.path(QStringLiteral("proj/ctl/GRADE.CTX")), QString()));
    QVERIFY(parser.PrecisaRecompilar());
    QVERIFY(!fx.log().exists());

    // Older than the compiled file, nothing is to be rebuilt.
    fx.write(QStringLiteral("proj/ctl/GRADE.CTX"), "x", T + 20);
    // A new parser reads the times afresh. The companion is now at 20, so Lista.cls at 30 is the
    // newest, and 30 is earlier than 35.
    clsVBPParser again(fx.log());
    again.AbreProjeto(vbp);
    QVERIFY(!again.ErroLeitura);
    QCOMPARE(again.DataUltAquivoModificado,
             FileTimes::lastModified(fx.path(QStringLiteral("shared/Lista.cls")), QString()));
    QVERIFY(!again.PrecisaRecompilar());
}

void Tst_analysis::badInputGivesAClearResult_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("status");

    // The multiplier is odd, so the bytes run through all 256 values every 256 positions, NUL and
    // line ends included.
    QByteArray junk(4096, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>((i * 7919) % 256);
    // None of these is a project: a file VB wrote has a Type line.
    QTest::newRow("binary junk") << junk << "nao_verificado";
    QTest::newRow("10 MB line") << QByteArray(10 * 1024 * 1024, 'M') << "nao_verificado";
    QTest::newRow("only =") << QByteArray("=\r\n==\r\n===\n=") << "nao_verificado";
    QTest::newRow("empty file") << QByteArray() << "nao_verificado";
    // "Type=" counts only at the start of a line; here it stands after another entry.
    QTest::newRow("junk that names Type= inside a line")
        << QByteArray("ExeName32=\"a.exe\" Type=Exe\n") << "nao_verificado";
    // A Type line with no sources is enough to be a project, and with nothing to compile the row
    // needs no build, like the "never built, no sources" row of status_data.
    QTest::newRow("only a Type line") << QByteArray("Type=Exe") << "nao_prec_compilar";
    // The literal is split after \xED because the letters d and a are hexadecimal digits and would
    // be read as part of the escape.
    QTest::newRow("Windows-1252 names, bare LF")
        << QByteArray("Type=Exe\nModule=A; Ação.bas\nExeName32=\"Sa\xED"
                      "da.exe\"\n")
        << "compilavel";
}

void Tst_analysis::badInputGivesAClearResult()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, status);
    TestFixture fx;
    const QString vbp = fx.write(QStringLiteral("Bad.vbp"), content);
    fx.write(QStringLiteral("Ação.bas"), "x", T + 5);
    fx.write(QStringLiteral("Saída.exe"), "MZ", T);
    const ProjectRow row = ProjectStatus::classify(vbp, fx.log(), nullptr);
    QCOMPARE(row.statusKey, status);
    QCOMPARE(row.name, QStringLiteral("Bad.vbp"));
}

void Tst_analysis::unreadableProjectIsARow_data()
{
    // The kind chooses how the test makes the file; the reason is the text expected at the start
    // of the row's error.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("file over 64 MB") << "large"
                                     << "larger than 64 MB";
#ifndef Q_OS_WIN
    // Windows keeps neither pipes nor devices in its folders.
    QTest::newRow("pipe") << "fifo"
                          << "not a file";
    QTest::newRow("link to an endless device") << "zero"
                                               << "not a file";
    // /proc/self/mem opens but cannot be read from its start, even for root.
    QTest::newRow("read fails") << "mem"
                                << "Input/output error";
#endif
}

void Tst_analysis::unreadableProjectIsARow()
{
    // Reading such a file used to block forever, exhaust memory or abort the whole list: now it
    // is a row that says why, and the log says it too.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TestFixture fx;
    QString vbp = fx.path(QStringLiteral("App.vbp"));
    if (kind == QLatin1String("fifo")) {
        QVERIFY(makePipe(vbp));
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(makeEndlessLink(vbp));
    } else if (kind == QLatin1String("large")) {
        // The limit is exceeded by a single byte, the smallest size that must be refused. The file
        // starts with a valid Type line, so its size is what makes it fail.
        QFile large(fx.write(QStringLiteral("App.vbp"), "Type=Exe\r\n"));
        QVERIFY(large.resize(TextFile::kMaxReadBytes + 1)); // sparse: costs no disk
    } else {
        // This path lies outside the fixture, so nothing is created and the row must name the
        // system's file.
        vbp = QStringLiteral("/proc/self/mem");
    }
    const ProjectRow row = ProjectStatus::classify(vbp, fx.log(), nullptr);
    QCOMPARE(row.statusKey, StatusKey::NaoVerificado);
    // Sets this row apart from a missing project, which has the same status but an empty error and
    // leaves no log.
    QVERIFY(row.readFailed);
    QVERIFY(!row.checked);
    QCOMPARE(row.error, reason + QStringLiteral(" Arq: ") + vbp);
    QCOMPARE(fx.log().lines(), QStringList{row.error});
}

void Tst_analysis::unreadableCompanionCountsAsAFailure()
{
#ifdef Q_OS_WIN
    QSKIP("a link that leads nowhere is a fact of POSIX folders; Windows links are not made here");
#endif
    // A form's image that is there but whose time cannot be read must not pass for absent: it is
    // reported as a source that cannot be read is.
    TestFixture fx;
    const QString vbp = fx.write(QStringLiteral("App.vbp"),
                                 crlf({"Type=Exe", "Form=frmA.frm", "ExeName32=\"App.exe\""}), T);
    fx.write(QStringLiteral("frmA.frm"), "x", T);
    fx.write(QStringLiteral("App.exe"), "MZ", T + 10);
    // The link points at itself, so it is present in the folder, but following it fails with a
    // different error from "no such file".
    QVERIFY(QFile::link(fx.path(QStringLiteral("frmA.frx")), fx.path(QStringLiteral("frmA.frx"))));
    const QString frx = fx.path(QStringLiteral("frmA.frx"));
    clsVBPParser parser(fx.log());
    parser.AbreProjeto(vbp);
    // The companion stays in the list although its time could not be read, so the failure is
    // reported under its own path.
    QVERIFY(parser.colArquivos.contains(frx));
    QVERIFY(parser.ErroLeitura);
    QCOMPARE(parser.UltimoErro, QStringLiteral("Too many levels of symbolic links Arq: ") + frx);
    // A link to nothing reads as a missing file.
    QVERIFY(QFile::remove(frx));
    // This link is there too, but its target is not, and the failure is worded like that of a
    // missing source.
    QVERIFY(QFile::link(fx.path(QStringLiteral("nowhere.frx")), frx));
    clsVBPParser dangling(fx.log());
    dangling.AbreProjeto(vbp);
    QCOMPARE(dangling.UltimoErro, QStringLiteral("File not found Arq: ") + frx);
}

void Tst_analysis::unwritableLogPassesOut()
{
    TestFixture fx;
    // With no ExeName32 line the analysis has something to log, the hint about the first build,
    // and so is made to write.
    const QString vbp = fx.write(QStringLiteral("App.vbp"), crlf({"Module=A; a.bas"}));
    // The folders above the log file do not exist, so the first write to it fails.
    clsVBPParser parser(OutputLog(fx.path(QStringLiteral("no/such/folder/saida.txt"))));
    QVERIFY_THROWS_EXCEPTION(MareldoError, parser.AbreProjeto(vbp));
    // The line is remembered before the write fails.
    QVERIFY(parser.UltimoErro.startsWith(QLatin1String("O projeto App.vbp")));
}

void Tst_analysis::folderSearchOrderAndNames()
{
    TestFixture fx;
    // The names are written out of order on purpose, and the last four are near misses: a project
    // group, a backup, a name without a dot, and a .vbproj.
    for (const char* name : {"b/Beta.vbp", "a/deep/Deep.vbp", "a/Alfa.VBP", "Raiz.vbp", "Z.vbp",
                             "a/Grupo.vbg", "a/Velho.vbp.bak", "a/vbp", "b/x.vbproj"})
        fx.write(QString::fromLatin1(name), "x");
    clsVBPParser parser(fx.log());
    parser.CarregaColProjetos(fx.root());
    const QString r = fx.root() + QLatin1Char('/');
    // A folder's own projects come first, by name, and its subfolders after them, so Z.vbp
    // precedes a/Alfa.VBP. The extension matches in any letter case.
    QCOMPARE(parser.colProjetos, QStringList({r + "Raiz.vbp", r + "Z.vbp", r + "a/Alfa.VBP",
                                              r + "a/deep/Deep.vbp", r + "b/Beta.vbp"}));
    // A second search appends again: nothing is compared with what was found before.
    parser.CarregaColProjetos(fx.path(QStringLiteral("b")));
    // Five from the first search and one from the second make six, with b/Beta.vbp in the list
    // twice.
    QCOMPARE(parser.colProjetos.size(), 6);
}

void Tst_analysis::folderSearchSurvivesLinksAndDepth()
{
    TestFixture fx;
    QString deep = QStringLiteral("t");
#ifdef Q_OS_WIN
    // As deep as a path without \\?\ goes: 259 characters in all.
    while (fx.path(deep).size() + 13 < 259)
        deep += QStringLiteral("/d");
    // The loop stops at 246 or 247 characters; the 10 of "/Fundo.vbp" bring the path to 257 at
    // most, within the limit.
    fx.write(deep + QStringLiteral("/Fundo.vbp"), "x");
    // A link back to the top, where the system makes one (Wine only pretends to).
    const auto native = [](const QString& path) {
        // wchar_t has 16 bits on Windows, so the cast fits. The pointer belongs to the string
        // passed in, which is why loop and top are named variables that outlive the call.
        return reinterpret_cast<const wchar_t*>(path.utf16());
    };
    const QString loop = QDir::toNativeSeparators(fx.path(QStringLiteral("t/loop")));
    const QString top = QDir::toNativeSeparators(fx.root());
    // The result is not checked, because making links may not be permitted; the expected list is
    // the same with or without the link.
    CreateSymbolicLinkW(native(loop), native(top),
                        SYMBOLIC_LINK_FLAG_DIRECTORY |
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
#else
    // 200 levels make the relative path 401 characters long before the file name is added.
    for (int i = 0; i < 200; ++i)
        deep += QStringLiteral("/d");
    fx.write(deep + QStringLiteral("/Fundo.vbp"), "x");
    // Followed, this link would lead to the root again and find Fundo.vbp a second time under
    // t/loop/t, without end.
    QVERIFY(QFile::link(fx.root(), fx.path(QStringLiteral("t/loop"))));
#endif
    clsVBPParser parser(fx.log());
    parser.CarregaColProjetos(fx.root());
    // Exactly one entry proves both that the search reached the bottom and that it did not go
    // through the link.
    QCOMPARE(parser.colProjetos, QStringList{fx.path(deep + QStringLiteral("/Fundo.vbp"))});
}

// Starts the tests under a QCoreApplication, so no display is needed. The .moc file is included
// below because a class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(Tst_analysis)
#include "tst_analysis.moc"
