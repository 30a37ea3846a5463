// The result window after a batch, the status bar's counts and a batch's progress, and the log
// pane that follows a batch as it runs.
#include "../support/EnvironmentGuard.h"
#include "../support/WindowFixture.h"

#include "builder/BatchClock.h"
#include "builder/ResultListing.h"
#include "builder/RunHistory.h"
#include "platform/TextFile.h"
#include "ui/frmConfig.h"
#include "ui/frmMareldoUi.h"
#include "ui/frmResultado.h"
#include "ui/HistoryFileSetting.h"
#include "ui/LogPane.h"
#include "ui/ResultOpener.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTreeView>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Records what a double-click opened.
struct RecordingOpener : ResultOpener
{
    // In the order of the clicks, with a first word that tells a source file from a project.
    QStringList opened;
    void openSource(const QString& file) override { opened.append("source " + file); }
    void openProject(const QString& project) override { opened.append("project " + project); }
};

struct BatchWindow : StandinWindow
{
    BatchWindow() : StandinWindow(60s) {}

    // A module whose code starts after its attribute line: the code view counts from the line
    // after it, the file from its first line.
    QString project(const QString& name, const QByteArray& code = "x")
    {
        const QString vbp =
            writeProject(name, "Attribute VB_Name = \"m\"\r\n" + code + "\r\n", T + 10);
        window.sl_AnalisaProjeto(vbp);
        return vbp;
    }

    // The result window as the last batch showed it.
    std::unique_ptr<frmResultado> result(ResultOpener* opener = nullptr)
    {
        // A batch must have shown its result before this is called: last() needs a list that is
        // not empty.
        ResultDetails details = prompts.resultDetails.last();
        // Without an opener the details keep the window's own, which doubleClickThroughTheWindow
        // relies on.
        if (opener)
            details.opener = opener;
        return frmResultado::afterBatch(window.outputLog().path(), summaryShown(), details);
    }

    // The summary line the last showing had after the log's lines.
    QString summaryShown() const
    {
        // The text shown has the log's lines first and the summary at its end; skipping empty
        // parts keeps a final line break from counting as the last line.
        const QStringList lines = prompts.results.last().split("\r\n", Qt::SkipEmptyParts);
        return lines.last();
    }
};

// An index in this list is also the number that lineAt() and onLine() take, as long as the filter
// has not been switched in between.
QStringList shownLines(const frmResultado& window)
{
    QStringList lines = window.txtResultado()->toPlainText().split('\n');
    lines.removeLast(); // each line ends with one
    return lines;
}

// Where a double-click lands on the line shown at `block`.
QPoint onLine(const frmResultado& window, int block)
{
    // cursorRect() gives viewport coordinates, so the clicks have to be sent to viewport() and not
    // to the text widget itself. The two pixels to the right move the point from the line's start
    // edge onto its first character.
    QTextCursor cursor(window.txtResultado()->document()->findBlockByNumber(block));
    return window.txtResultado()->cursorRect(cursor).center() + QPoint(2, 0);
}

} // namespace

class Tst_result : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareWindowTests(); }
    void resultListsSummaryThenErrorsAtTheirLines();
    void failuresOnlyKeepsTheSummaryAndTheFailures();
    void readOnlyAndEnterPressesOk();
    void doubleClickOpensTheFileOrTheProject();
    void doubleClickThroughTheWindow();
    void remainingTime_data();
    void remainingTime();
    void statusDuringAndAfterABatch_data();
    void statusDuringAndAfterABatch();
    void stoppedBatchSaysHowFarItWent_data();
    void stoppedBatchSaysHowFarItWent();
    void logPaneFollowsABatch();
    void logPaneReadsALogWrittenOverAfresh_data();
    void logPaneReadsALogWrittenOverAfresh();
    void hiddenLogPaneReadsTheLogWhenShown();
    void textsInBothLanguages_data();
    void textsInBothLanguages();
    void batchesKeepTheHistoryChosen();
};

void Tst_result::resultListsSummaryThenErrorsAtTheirLines()
{
    BatchWindow w;
    w.project("Alfa");
    const QString beta = w.project("Beta", "x\r\nSTANDIN:FAIL");
    // Returns when the batch has ended, so the prompts already hold its result on the next line.
    w.window.sl_CompilaTudo();
    QCOMPARE(w.prompts.resultDetails.size(), 1);
    const auto window = w.result();
    const QStringList lines = shownLines(*window);
    // The summary first, then Beta's error at the file's own line (the third: the attribute line
    // is not in the code view), then the log as it was shown before.
    QVERIFY(lines[0].startsWith("1 built, 1 failed, 0 not decided"));
    const QString source = QFileInfo(beta).absolutePath() + "/m.bas";
    QCOMPARE(w.prompts.resultDetails[0].errors.size(), 1);
    const BuildError& error = w.prompts.resultDetails[0].errors[0].error;
    QCOMPARE(error.fileLine, 3);
    QVERIFY(error.codeViewLine != error.fileLine);
    // An error's line is the project's path, a colon and the error's own text, which counts by the
    // file's lines and not by the code view's.
    QCOMPARE(lines[1], beta + ": " + error.text());
    QVERIFY2(lines[1].contains("m.bas:3: "), qPrintable(lines[1]));
    // The line also keeps the whole path of the source, although its text says just m.bas.
    QCOMPARE(window->lineAt(1)->file, source);
    QVERIFY(window->lineAt(1)->failure);
    const QStringList log = ResultLog::visibleLines(
        TextFile::readLines(w.window.outputLog().path(), QStringLiteral("test")));
    QCOMPARE(lines.mid(2), log);
    QVERIFY(log.contains("Build of 'Beta.exe' failed."));
}

void Tst_result::failuresOnlyKeepsTheSummaryAndTheFailures()
{
    BatchWindow w;
    w.project("Alfa");
    const QString beta = w.project("Beta", "x\r\nSTANDIN:FAIL");
    w.window.sl_CompilaTudo();
    const auto window = w.result();
    const QStringList all = shownLines(*window);
    window->failuresOnly()->setChecked(true);
    const QStringList failures = shownLines(*window);
    QCOMPARE(failures[0], all[0]);
    QCOMPARE(failures[1], all[1]);
    QVERIFY(failures.size() < all.size());
    QVERIFY(failures.contains("Build of 'Beta.exe' failed."));
    QVERIFY(!failures.contains("Build of 'Alfa.exe' succeeded."));
    // Shows that the line was there to be hidden; without this the check before it would also pass
    // if the log had never named Alfa.
    QVERIFY(all.contains("Build of 'Alfa.exe' succeeded."));
    for (int i = 1; i < failures.size(); ++i)
        QVERIFY2(window->lineAt(i)->failure, qPrintable(failures[i]));
    // The filter hides lines and loses none: switched off, it gives the same lines in the same
    // order.
    window->failuresOnly()->setChecked(false);
    QCOMPARE(shownLines(*window), all);
}

void Tst_result::readOnlyAndEnterPressesOk()
{
    // No batch is needed: a summary, no errors, two log lines and no projects make a listing of
    // three lines.
    const ResultListing listing("1 built, 0 failed, 0 not decided", {}, {"A", "B"}, {});
    frmResultado window(listing, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.txtResultado()->setFocus();
    QTest::keyClicks(window.txtResultado(), "typed");
    QTest::keyClick(window.txtResultado(), Qt::Key_Delete);
    QCOMPARE(shownLines(window), (QStringList{"1 built, 0 failed, 0 not decided", "A", "B"}));
    QVERIFY(window.txtResultado()->isReadOnly());
    QVERIFY(window.isVisible());
    // Sent to the text, which has the focus, and not to a button: the key has to get from there to
    // OK, which closes the dialog as accepted.
    QTest::keyClick(window.txtResultado(), Qt::Key_Return);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void Tst_result::doubleClickOpensTheFileOrTheProject()
{
    // The compile error names its file relative to the project, so m.bas of /work/Alfa/Alfa.vbp
    // becomes /work/Alfa/m.bas. The link error further down has no file, and a double-click on it
    // opens the project instead.
    BuildError compile;
    compile.kind = BuildError::Kind::Compile;
    compile.file = "m.bas";
    compile.codeViewLine = 1;
    compile.fileLine = 3;
    compile.message = "Syntax error";
    BuildError link;
    link.kind = BuildError::Kind::Link;
    link.message = "LINK : fatal error LNK1104";
    const QString alfa = "/work/Alfa/Alfa.vbp";
    const QString beta = "/work/Beta/Beta.vbp";
    const ResultListing listing("0 built, 2 failed, 0 not decided", {{alfa, compile}, {beta, link}},
                                {"Started", beta + ": File not found: " + beta}, {alfa, beta});
    RecordingOpener opener;
    frmResultado window(listing, &opener);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The line number is fileLine, 3, and not codeViewLine, 1.
    QCOMPARE(shownLines(window)[1], alfa + ": m.bas:3: Syntax error");
    for (int block : {1, 2, 3, 4})
        QTest::mouseDClick(window.txtResultado()->viewport(), Qt::LeftButton, {},
                           onLine(window, block));
    // The log's "Started" names nothing: nothing opens.
    // The source as the system names it whole (on Windows the folder's drive comes first).
    const QString source = QFileInfo("/work/Alfa/m.bas").absoluteFilePath();
    QCOMPARE(opener.opened,
             (QStringList{"source " + source, "project " + beta, "project " + beta}));
}

void Tst_result::doubleClickThroughTheWindow()
{
    BatchWindow w;
    const QString alfa = w.project("Alfa", "x\r\nSTANDIN:FAIL");
    QStringList started;
    // Takes the place of starting a program: the command line is noted, and true tells the window
    // that the start succeeded.
    w.window.setProgramStart([&](const QString& program, const QStringList& arguments) {
        started.append(program + " " + arguments.join(' '));
        return true;
    });
    w.window.sl_CompilaTudo();
    const auto window = w.result();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The error: its file, to the desktop; the summary names the project: the open command.
    QTest::mouseDClick(window->txtResultado()->viewport(), Qt::LeftButton, {}, onLine(*window, 1));
    QCOMPARE(
        w.prompts.addresses,
        QStringList{QUrl::fromLocalFile(QFileInfo(alfa).absolutePath() + "/m.bas").toString()});
    QTest::mouseDClick(window->txtResultado()->viewport(), Qt::LeftButton, {}, onLine(*window, 0));
    QCOMPARE(started.size(), 1);
    QVERIFY2(started[0].startsWith(QString(VB6_STANDIN) + " "), qPrintable(started[0]));
    QVERIFY(started[0].contains(alfa));
    QVERIFY(!started[0].contains("/make"));
}

void Tst_result::remainingTime_data()
{
    // Times are in milliseconds from the start of the batch. endedAt is when the last finished
    // build ended, and number is the running build counted from 1, so number - 1 builds have
    // ended.
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<qint64>("endedAt");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("total");
    QTest::addColumn<qint64>("remaining");
    // Nothing has ended, so there is no mean to reckon with, and -1 stands for no estimate.
    QTest::newRow("the first build runs: no estimate")
        << qint64(5000) << qint64(0) << 1 << 4 << qint64(-1);
    // The mean is 2000 / 1 = 2000. The running build has all of it left, and the two after it take
    // 2 * 2000, together 6000.
    QTest::newRow("one of four took 2 s, the second just began")
        << qint64(2000) << qint64(2000) << 2 << 4 << qint64(6000);
    // The running build has used 3500 - 2000 = 1500 of the mean, so 500 is left of it, and with
    // 4000 for the other two that makes 4500.
    QTest::newRow("the second has run 1.5 s of its 2")
        << qint64(3500) << qint64(2000) << 2 << 4 << qint64(4500);
    // The running build is at 7000, past the mean of 2000. It counts as 0 and not as a negative
    // rest, which leaves 4000 for the other two.
    QTest::newRow("the running one takes longer than the mean")
        << qint64(9000) << qint64(2000) << 2 << 4 << qint64(4000);
    // The mean is 9000 / 3 = 3000, and no build comes after this one.
    QTest::newRow("the last one, three took 9 s")
        << qint64(9000) << qint64(9000) << 4 << 4 << qint64(3000);
}

void Tst_result::remainingTime()
{
    QFETCH(qint64, elapsed);
    QFETCH(qint64, endedAt);
    QFETCH(int, number);
    QFETCH(int, total);
    QFETCH(qint64, remaining);
    QCOMPARE(BatchClock::remainingMs(elapsed, endedAt, number, total), remaining);
    // Below an hour the minutes are not padded. 3,725,000 ms is 3600 + 120 + 5 seconds, and behind
    // an hour the minutes take two digits.
    QCOMPARE(BatchClock::duration(65'000), QString("1:05"));
    QCOMPARE(BatchClock::duration(3'725'000), QString("1:02:05"));
}

void Tst_result::statusDuringAndAfterABatch_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("later");
    QTest::addColumn<QString>("counts");
    // `first` is compared whole: during the first build there is no time left to tell. `later` is
    // a pattern, as the seconds depend on the machine. Afterwards the one row still checked is
    // Gama, which failed; a row that was built loses its check.
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                             << "1 of 3, 0:00 elapsed"
                             << "^[23] of 3, 0:0\\d elapsed, about 0:0\\d left$"
                             << "3 projects, 1 checked, 0 stale, 1 failed";
    QTest::newRow("Portuguese") << QLocale(QLocale::Portuguese, QLocale::Brazil)
                                << "1 de 3, 0:00 decorridos"
                                << "^[23] de 3, 0:0\\d decorridos, cerca de 0:0\\d restantes$"
                                << "3 projetos, 1 marcados, 0 desatualizados, 1 com falha";
}

void Tst_result::statusDuringAndAfterABatch()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, first);
    QFETCH(QString, later);
    QFETCH(QString, counts);
    QLocale::setDefault(locale);
    BatchWindow w;
    // Alfa ends soon and gives the estimate its mean, Beta runs long enough for the estimate to be
    // seen, and Gama leaves a failure for the counts.
    w.project("Alfa", "x\r\nSTANDIN:SLEEP=300");
    w.project("Beta", "x\r\nSTANDIN:SLEEP=1200");
    w.project("Gama", "x\r\nSTANDIN:FAIL");
    QString behindTheResult;
    // Runs when the batch shows its result, before sl_CompilaTudo returns, so it sees the text the
    // user would see behind the result window.
    w.prompts.onBatchResult = [&] { behindTheResult = w.window.batchStatusText(); };
    QStringList seen;
    QTimer watch;
    // The batch keeps handling events while it runs, which lets this timer fire. Just changes are
    // noted, so `seen` is the sequence of texts and not one entry for each 20 ms.
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (seen.isEmpty() || seen.last() != w.window.batchStatusText())
            seen.append(w.window.batchStatusText());
    });
    watch.start(20);
    w.window.sl_CompilaTudo();
    watch.stop();
    // Set back before the first check: a failed check leaves the function at once, and the tests
    // after it would run in the other language. The status text was made during the batch and
    // stays in its language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY2(seen.contains(first), qPrintable(seen.join(" | ")));
    const QRegularExpression estimate(later);
    QVERIFY2(std::any_of(seen.begin(), seen.end(),
                         [&](const QString& text) { return estimate.match(text).hasMatch(); }),
             qPrintable(seen.join(" | ")));
    // After the batch, and already behind its result window: the rows counted again, and
    // nothing saying a build runs.
    QCOMPARE(behindTheResult, counts);
    QCOMPARE(w.window.batchStatusText(), counts);
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);
}

void Tst_result::stoppedBatchSaysHowFarItWent_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("stopped");
    // Alfa and Beta are done when the stop comes in Lento: 2 of 4. Build Selected leaves Beta out,
    // so just Alfa is done, out of the three checked rows.
    QTest::newRow("Build All") << false << QLocale(QLocale::English, QLocale::UnitedStates)
                               << "Stopped after 2 of 4";
    QTest::newRow("Build Selected")
        << true << QLocale(QLocale::English, QLocale::UnitedStates) << "Stopped after 1 of 3";
    QTest::newRow("Build All, Portuguese")
        << false << QLocale(QLocale::Portuguese, QLocale::Brazil) << "Parado após 2 de 4";
}

void Tst_result::stoppedBatchSaysHowFarItWent()
{
    QFETCH(bool, selected);
    QFETCH(QLocale, locale);
    QFETCH(QString, stopped);
    QLocale::setDefault(locale);
    BatchWindow w;
    w.project("Alfa");
    w.project("Beta");
    // Sleeps two minutes, far longer than the test means to wait, so it is the stop that ends this
    // build.
    w.project("Lento", "x\r\nSTANDIN:SLEEP=120000");
    w.project("Gama");
    if (selected)
        w.window.model()->setChecked(1, false);
    // Counted from before the batch starts: the builds ahead of Lento must have ended within these
    // 800 ms, or the stop comes too early and the number done is smaller.
    QTimer::singleShot(800, &w.window, [&] { w.window.stopBuild(); });
    if (selected)
        w.window.sl_CompilaSelecionados();
    else
        w.window.sl_CompilaTudo();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(w.window.statusText(), stopped);
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);
    // The counts are back: the stopped row and the one after it still checked.
    QVERIFY2(w.window.batchStatusText().startsWith(locale.language() == QLocale::Portuguese
                                                       ? "4 projetos, 2 marcados"
                                                       : "4 projects, 2 checked"),
             qPrintable(w.window.batchStatusText()));
}

void Tst_result::logPaneFollowsABatch()
{
    BatchWindow w;
    w.project("Alfa");
    w.project("Lento", "x\r\nSTANDIN:SLEEP=1500");
    w.window.show();
    QVERIFY(!w.window.logPane()->isVisible());
    // Shortcuts are delivered in the active window, so without this the key sequence might not
    // reach the menu item.
    QApplication::setActiveWindow(&w.window);
    QTest::keySequence(&w.window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    QVERIFY(w.window.logPane()->isVisible());
    QVERIFY(w.window.ui().logPaneItem->isChecked());
    // While Lento sleeps, Alfa's report is already in the pane.
    QString during;
    bool runningThen = false;
    // At 1000 ms Alfa should have ended while Lento, which sleeps 1500 ms, has not. runningThen
    // proves that the look was taken during the batch and not after it.
    QTimer::singleShot(1000, &w.window, [&] {
        during = w.window.logPane()->lines()->toPlainText();
        runningThen = w.window.longCommandRunning();
    });
    w.window.sl_CompilaTudo();
    QVERIFY(runningThen);
    QVERIFY2(during.contains("Build of 'Alfa.exe' succeeded."), qPrintable(during));
    QVERIFY(!during.contains("Build of 'Lento.exe' succeeded."));
    // Waited for, since the pane may read the log's last lines a little after the batch has
    // returned.
    QTRY_VERIFY(
        w.window.logPane()->lines()->toPlainText().contains("Build of 'Lento.exe' succeeded."));
    // A new batch begins the log anew, and so the pane.
    w.window.model()->setChecked(0, true);
    w.window.sl_CompilaSelecionados();
    QTRY_COMPARE(w.window.logPane()->lines()->toPlainText().count("Build of 'Alfa.exe'"), 1);
    QTest::keySequence(&w.window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    QVERIFY(!w.window.logPane()->isVisible());
}

void Tst_result::logPaneReadsALogWrittenOverAfresh_data()
{
    // `then` is the whole content of the file at the second reading, not what is added to it. The
    // first content, "First line" and "Second", has 20 bytes.
    QTest::addColumn<QByteArray>("then");
    QTest::addColumn<QString>("shown");
    QTest::newRow("grown") << QByteArray("First line\r\nSecond\r\nThird\r\n")
                           << "First line\nSecond\nThird";
    // "Thi" has no line break yet and may still grow, so it is held back and not shown as a line.
    QTest::newRow("a line not ended yet waits")
        << QByteArray("First line\r\nSecond\r\nThi") << "First line\nSecond";
    // Longer than the 20 bytes already read, so the size alone looks like growth; the changed
    // beginning has to be noticed for the first line to be replaced.
    QTest::newRow("written over, longer")
        << QByteArray("Other first\r\nSecond\r\nThird\r\n") << "Other first\nSecond\nThird";
    // Five bytes, fewer than were read before: the old lines have to go and the file is read from
    // its start.
    QTest::newRow("begun anew, shorter") << QByteArray("New\r\n") << "New";
    // Read as every reader of the log reads it: the ANSI code page where it is not UTF-8.
    QTest::newRow("ANSI and UTF-8 lines")
        << QByteArray("First line\r\nSecond\r\nArquivo n\xe3o encontrado\r\nA\xc3\xa7\xc3\xa3o\r\n")
        << QString::fromUtf8("First line\nSecond\nArquivo n\u00e3o encontrado\nA\u00e7\u00e3o");
}

void Tst_result::logPaneReadsALogWrittenOverAfresh()
{
    QFETCH(QByteArray, then);
    QFETCH(QString, shown);
    TestFixture fx;
    const QString log = fx.write("saida.txt", "First line\r\nSecond\r\n");
    LogPane pane;
    // Shown before it follows the log, because a hidden pane reads nothing.
    pane.show();
    pane.follow(log);
    QCOMPARE(pane.lines()->toPlainText(), QString("First line\nSecond"));
    fx.write("saida.txt", then);
    // Called directly, so the test does not depend on when the pane looks at the file by itself.
    pane.readNewLines();
    QCOMPARE(pane.lines()->toPlainText(), shown);
}

void Tst_result::hiddenLogPaneReadsTheLogWhenShown()
{
    TestFixture fx;
    const QString log = fx.write("saida.txt", "First line\r\nSecond\r\n");
    LogPane pane;
    pane.follow(log);
    // Hidden, it holds none of the log; shown, the whole of it.
    QCOMPARE(pane.lines()->toPlainText(), QString());
    // Showing the pane is enough to make it read: no call of readNewLines() is needed.
    pane.show();
    QCOMPARE(pane.lines()->toPlainText(), QString("First line\nSecond"));
}

void Tst_result::textsInBothLanguages_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("counts");
    // The & marks the letter for the keyboard and is part of the text compared, so a translation
    // has to keep its own.
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "&Failures only"
                             << "&Log pane"
                             << "2 projects, 1 checked, 0 stale, 0 failed";
    QTest::newRow("Portuguese") << QLocale(QLocale::Portuguese, QLocale::Brazil)
                                << "Somente &falhas"
                                << "Painel do &log"
                                << "2 projetos, 1 marcados, 0 desatualizados, 0 com falha";
}

void Tst_result::textsInBothLanguages()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, filter);
    QFETCH(QString, pane);
    QFETCH(QString, counts);
    QLocale::setDefault(locale);
    // Both windows are made under the row's locale, and the row is checked before the locale is
    // set back; the texts compared below are already fixed by then.
    const frmResultado result(ResultListing({}, {}, {"A"}, {}), nullptr);
    Window w;
    w.window.Load(QString());
    w.addRows(2);
    w.window.model()->setChecked(1, true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(result.failuresOnly()->text(), filter);
    QCOMPARE(w.window.ui().logPaneItem->text(), pane);
    QCOMPARE(w.window.batchStatusText(), counts);
}

// The Configuration names the history (none by default); each batch then adds its line before
// its result shows, and "Open report" makes the page beside the history and hands it to the
// browser.
void Tst_result::batchesKeepTheHistoryChosen()
{
    BatchWindow w;
    // The Configuration's OK takes the compiler afresh: still the stand-in.
    const EnvironmentGuard vb6("MARELDO_VB6");
    vb6.set(VB6_STANDIN);
    w.project("Alfa");
    const QString beta = w.project("Beta", "x\r\nSTANDIN:FAIL");
    w.window.sl_CompilaTudo();
    QVERIFY(!w.prompts.resultDetails.last().openReport);
    QVERIFY(!w.result()->openReport()->isVisibleTo(w.result().get()));

    const QString history = w.fx.path("ci/runs.jsonl");
    // The folder has to be there before the batch: the history is not written into a missing one,
    // as the path under "gone" shows further down.
    QDir().mkpath(w.fx.path("ci"));
    {
        frmConfig config(w.settings, &w.prompts);
        QCOMPARE(config.historyPath()->text(), QString());
        // The answer the file dialog will give; it has to be in place before the click that asks
        // for it.
        w.prompts.fileAnswers = {history};
        QTest::mouseClick(config.chooseHistory(), Qt::LeftButton);
        QCOMPARE(config.historyPath()->text(), QDir::toNativeSeparators(history));
        QTest::mouseClick(config.cmdOK(), Qt::LeftButton);
    }
    QCOMPARE(HistoryFileSetting(w.settings).path(), QDir::toNativeSeparators(history));
    w.window.showConfiguration();
    w.window.sl_CompilaTudo();
    QList<RunRecord> runs = RunHistory::read(history).runs;
    // One and not two: the batch before the history was chosen left no record.
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].settings["command"].toString(), QString("window"));
    QCOMPARE(runs[0].projects.size(), 2);
    QCOMPARE(runs[0].projects[0].status, QString("ok"));
    QCOMPARE(runs[0].projects[1].project, beta);
    QCOMPARE(runs[0].projects[1].status, QString("erro"));
    QCOMPARE(runs[0].projects[1].kind, QString("compile"));
    QCOMPARE(runs[0].projects[1].firstError.line, 3);

    const std::unique_ptr<frmResultado> result = w.result();
    // isVisibleTo() and not isVisible(): the result window itself is never shown here, and
    // isVisible() would be false whatever the button's state.
    QVERIFY(result->openReport()->isVisibleTo(result.get()));
    QVERIFY(!result->openReport()->isDefault()); // Enter still closes the window
    QTest::mouseClick(result->openReport(), Qt::LeftButton);
    // The page takes the history's folder and name, with .html in place of .jsonl.
    const QString page = w.fx.path("ci/runs.html");
    QCOMPARE(w.prompts.addresses, QStringList{QUrl::fromLocalFile(page).toString()});
    QFile written(page);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("<td class=\"status failed\">failed</td>"));

    // One row alone: the other keeps the last batch's result, which is not this run's.
    w.window.ui().lstProjetos->setCurrentIndex(w.window.model()->index(0, 0));
    w.window.buildCurrent();
    runs = RunHistory::read(history).runs;
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[1].projects[0].status, QString("ok"));
    // Beta's row still says it failed in the batch before, but this run did not build it, so the
    // history has it as skipped.
    QCOMPARE(runs[1].projects[1].status, QString("skipped"));

    // A history that cannot be written says so; the batch's rows stay as they ended.
    HistoryFileSetting(w.settings).set(w.fx.path("gone/runs.jsonl"));
    w.window.showConfiguration();
    // Emptied so that the count after the batch is of this batch's messages alone.
    w.prompts.messages.clear();
    w.window.sl_CompilaTudo();
    QCOMPARE(w.prompts.messages.size(), 1);
    QVERIFY2(w.prompts.messages[0].text.startsWith("The history could not be written: "),
             qPrintable(w.prompts.messages[0].text));
    // Beta failed in its own build; the history that could not be written adds a message and
    // changes no row.
    QCOMPARE(w.window.model()->row(1).statusKey, QString("erro"));

    // A compiler that is not there ends Build All at its first row, which the history still has.
    HistoryFileSetting(w.settings).set(history);
    // The same guard now names a program that does not exist, and the window takes it up with the
    // next showConfiguration().
    vb6.set(w.fx.path("nowhere/vb6.exe"));
    w.window.showConfiguration();
    w.window.sl_CompilaTudo();
    runs = RunHistory::read(history).runs;
    // The batch, the single build and this one; the batch whose history could not be written is
    // not among them.
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs[2].projects[0].status, QString("erro"));
    // "not-built" sets a compiler that never ran apart from an error in the source, which is
    // "compile", and the message carries the path that was tried.
    QCOMPARE(runs[2].projects[0].kind, QString("not-built"));
    QVERIFY2(runs[2].projects[0].firstError.message.contains("nowhere"),
             qPrintable(runs[2].projects[0].firstError.message));
}

QTEST_MAIN(Tst_result)
#include "tst_result.moc"
