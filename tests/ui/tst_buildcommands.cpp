#include "analysis/BuildState.h"
#include "analysis/StatusKey.h"
#include "EnvironmentGuard.h"
#include "ListText.h"
#include "platform/ProcessStart.h"
#include "ui/CompilerPathSetting.h"
#include "ui/ExactCheckSetting.h"
#include "ui/TimeLimitSetting.h"
#include "ui/UnattendedSetting.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLockFile>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// A window whose compiler is the stand-in, with a short limit.
struct BuildWindow : StandinWindow
{
    // Limits far above what a build takes, even under Wine on a loaded machine; the tests of a
    // time-out set their own.
    BuildWindow() : StandinWindow(60s) {}

    QStringList keys() const
    {
        QStringList k;
        for (int i = 0; i < window.model()->count(); ++i)
            k.append(window.model()->row(i).statusKey +
                     (window.model()->row(i).checked ? "+" : ""));
        return k;
    }

    // A list of one project, Alfa, whose source is newer than its compiled file; opened.
    QString openListOfAlfa(const QByteArray& source)
    {
        fx.write("Alfa/m.bas", source, T + 20);
        fx.write("Alfa/Alfa.exe", "MZ", T + 10);
        const QString vbp = fx.write(
            "Alfa/Alfa.vbp", "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"Alfa.exe\"\r\n", T);
        const QString list = fx.write("lista.vbc", listFile(1, {vbp}));
        window.sl_AbreLista(list);
        return list;
    }

    QString tip(int row) const
    {
        const ProjectListModel& m = *window.model();
        return m.data(m.index(row, ProjectListModel::ColNomeProjeto), Qt::ToolTipRole).toString();
    }

    QAction* stopButton() const
    {
        return frmMareldoUi::button(window.ui().Toolbar, QStringLiteral("parar"));
    }
    // Every command but Stop, which goes the other way.
    bool commandsEnabled() const
    {
        bool all = true;
        for (QToolBar* bar : {window.ui().Toolbar, window.ui().ToolbarFilho})
            for (QAction* a : bar->actions())
                all = all && (a == stopButton() || a->isEnabled());
        return all && !stopButton()->isEnabled() && window.ui().mnarq->menuAction()->isEnabled() &&
               window.ui().mnAcoes->menuAction()->isEnabled() && window.ui().mnnovo->isEnabled();
    }
};

// When a widget was painted, in milliseconds from the counter's start.
class PaintTimes : public QObject
{
public:
    explicit PaintTimes(QWidget* widget)
    {
        widget->installEventFilter(this);
        clock.start();
    }
    QElapsedTimer clock;
    QList<qint64> at;
    int between(qint64 from, qint64 to) const
    {
        return int(
            std::count_if(at.cbegin(), at.cend(), [&](qint64 t) { return t >= from && t <= to; }));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            at.append(clock.elapsed());
        return false;
    }
};

} // namespace

class Tst_buildcommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareWindowTests(); }

    void buildAllLocksAndReports();
    void buildAllPaintsTheListAtItsOwnPace();
    void stopEndsABatch_data();
    void stopEndsABatch();
    void enterBuildsNothingDuringABatch();
    void allBuiltShowsItsSummaryInTheStatusBar();
    void buildThisProjectFromTheContextMenu();
    void buildSelectedAsksToTryAgain();
    void buildAllTimeoutMessage();
    void openCommandNeedsACurrentRow();
    void closingDuringABatch();
    void exactCheckAcrossABatch_data();
    void exactCheckAcrossABatch();
    void exactCheckWithAStateFileNotOurs();
    void batchNamesWhatIsMissing_data();
    void batchNamesWhatIsMissing();
    void settingsChooseTheCompilerAndTheLimit();
};

void Tst_buildcommands::buildAllLocksAndReports()
{
    BuildWindow w;
    w.project("Alfa");
    w.project("Beta", "STANDIN:FAIL");
    w.project("Gama", "STANDIN:SLEEP=50");
    bool lockedDuring = false;
    QString statusDuring;
    QTimer::singleShot(20, &w.window, [&] {
        lockedDuring = !w.commandsEnabled() && w.window.ui().mnAjuda->menuAction()->isEnabled();
        statusDuring = w.window.statusText();
    });
    w.window.Toolbar_ButtonClick(frmMareldoUi::button(w.window.ui().Toolbar, "compilatudo"));
    QVERIFY(lockedDuring);
    QVERIFY(statusDuring.startsWith("Compiling '"));
    QVERIFY(w.commandsEnabled());
    QCOMPARE(w.keys(), (QStringList{"ok", "erro+", "ok"}));
    QCOMPARE(w.prompts.results.size(), 1);
    QVERIFY(w.prompts.results[0].contains("Build of 'Beta.exe' failed."));
    const ProjectRow& beta = w.window.model()->row(1);
    QVERIFY(w.prompts.results[0].endsWith("2 built, 1 failed, 0 not decided. Not built or not "
                                          "decided: " +
                                          beta.path + " (" + beta.error + ")\r\n"));
    // The last result can be seen again from the Actions menu.
    w.window.ui().mnResultado->trigger();
    QCOMPARE(w.prompts.results.size(), 2);
    QVERIFY(w.prompts.results[1].contains("Build of 'Beta.exe' failed."));
    QCOMPARE(w.window.statusText(), QString()); // cleared by the main toolbar
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);

    // From the menu too nothing is left saying a build runs, and the progress bar is back at 0.
    w.window.ui().mncompsel->trigger();
    QCOMPARE(w.prompts.results.size(), 3);
    QCOMPARE(w.window.statusText(), QString());
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);
}

void Tst_buildcommands::buildAllPaintsTheListAtItsOwnPace()
{
    // Quick builds are not painted one by one: what they changed is painted together, at most
    // once in a short while. A build that takes its time is seen in the list while it runs, and
    // the list's last state, left by quick builds, is painted, when the batch ends at the latest.
    BuildWindow w;
    constexpr int quick = 16;
    for (int i = 0; i < quick; ++i)
        w.project(QStringLiteral("P%1").arg(i));
    w.project("Lento", "STANDIN:SLEEP=400");
    for (int i = 0; i < 4; ++i)
        w.project(QStringLiteral("Q%1").arg(i));
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QTest::qWait(50);
    PaintTimes paints(w.window.ui().lstProjetos->viewport());
    qint64 slowSeen = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (slowSeen < 0 && w.window.model()->row(quick).statusKey == StatusKey::Compilando)
            slowSeen = paints.clock.elapsed();
    });
    watch.start(1);
    // The list's last change: a paint after it shows the state the batch left.
    qint64 lastChange = -1;
    QObject::connect(w.window.model(), &QAbstractItemModel::dataChanged,
                     [&] { lastChange = paints.clock.elapsed(); });
    w.window.Toolbar_ButtonClick(frmMareldoUi::button(w.window.ui().Toolbar, "compilatudo"));
    const qint64 ended = paints.clock.elapsed();
    QTest::qWait(100);
    QVERIFY(slowSeen > 0);
    QCOMPARE(w.keys(), QStringList(quick + 5, "ok"));
    // The quick builds: at most a paint in each 25 ms, and one or two at the edges.
    QVERIFY2(
        paints.between(0, slowSeen) <= slowSeen / 25 + 2,
        qPrintable(QString("%1 paints in %2 ms").arg(paints.between(0, slowSeen)).arg(slowSeen)));
    QVERIFY(paints.between(slowSeen, ended) >= 1);
    QVERIFY(lastChange > slowSeen);
    QVERIFY(paints.between(lastChange, ended + 100) >= 1);
}

void Tst_buildcommands::stopEndsABatch_data()
{
    QTest::addColumn<bool>("fromToolbar");
    QTest::newRow("Escape") << false;
    QTest::newRow("the toolbar's Stop button") << true;
}

void Tst_buildcommands::stopEndsABatch()
{
    // A slow compiler is stopped: it ends at once, its row is undecided and marked for the next
    // build, the rows after it keep their state, and the commands come back.
    QFETCH(bool, fromToolbar);
    BuildWindow w;
    w.project("Alfa");
    w.project("Lento", "STANDIN:SLEEP=120000");
    w.project("Gama");
    QVERIFY(!w.window.ui().mnParar->isEnabled());
    const QString before = w.keys()[2];
    bool stopEnabled = false;
    QTimer::singleShot(500, &w.window, [&] {
        stopEnabled = w.window.ui().mnParar->isEnabled() &&
                      w.window.ui().mnAcoes->menuAction()->isEnabled() &&
                      w.stopButton()->isEnabled();
        if (fromToolbar) {
            QTest::mouseClick(w.window.ui().Toolbar->widgetForAction(w.stopButton()),
                              Qt::LeftButton);
            return;
        }
        // A shortcut reaches only the active window (not made so by itself on every platform).
        QApplication::setActiveWindow(&w.window);
        QTest::keyClick(&w.window, Qt::Key_Escape);
    });
    QElapsedTimer timer;
    timer.start();
    w.window.show();
    w.window.sl_CompilaTudo();
    QVERIFY(timer.elapsed() < 60'000);
    QVERIFY(stopEnabled);
    QCOMPARE(w.keys(), (QStringList{"ok", "+", before}));
    QVERIFY(w.commandsEnabled());
    QVERIFY(!w.window.ui().mnParar->isEnabled());
    QVERIFY(w.prompts.results.isEmpty());
    QVERIFY(w.prompts.messages.isEmpty());
    // Nothing is left saying a build runs, but how far the batch went: Alfa built, Lento was
    // running.
    QCOMPARE(w.window.statusText(), QString("Stopped after 1 of 3"));
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);
    QCOMPARE(w.window.batchStatusText(), QString("3 projects, 2 checked, 1 stale, 0 failed"));
}

// Enter on a row while a batch runs is refused as the row's menu item is: the built row is not
// built again, and Escape still stops the batch.
void Tst_buildcommands::enterBuildsNothingDuringABatch()
{
    BuildWindow w;
    w.project("Alfa");
    w.project("Lento", "STANDIN:SLEEP=120000");
    w.project("Gama");
    const QString before = w.keys()[2];
    bool locked = false;
    QString statusAfterEnter;
    QTimer::singleShot(500, &w.window, [&] {
        QApplication::setActiveWindow(&w.window);
        QTreeView* list = w.window.ui().lstProjetos;
        list->setFocus();
        list->setCurrentIndex(w.window.model()->index(0, 0));
        locked = !w.window.ui().mnpCompilar->isEnabled();
        QTest::keyClick(list, Qt::Key_Return);
        QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
        statusAfterEnter = w.window.statusText();
        QTest::keyClick(list, Qt::Key_Escape);
    });
    w.window.show();
    w.window.sl_CompilaTudo();
    QVERIFY(locked);
    // Still the batch's own build when Enter had been pressed.
    QCOMPARE(statusAfterEnter, QString("Compiling 'Lento.vbp' ..."));
    QCOMPARE(w.keys(), (QStringList{"ok", "+", before}));
    QVERIFY(w.prompts.messages.isEmpty());
    QVERIFY(w.prompts.results.isEmpty());
    // Afterwards Enter builds the row again: a batch of one success, told in the status bar.
    QCOMPARE(w.window.statusText(), QString("Stopped after 1 of 3"));
    w.window.ui().lstProjetos->setCurrentIndex(w.window.model()->index(0, 0));
    QTest::keyClick(w.window.ui().lstProjetos, Qt::Key_Return);
    QCOMPARE(w.keys()[0], QString("ok"));
    QVERIFY(!w.window.statusText().isEmpty());
    QVERIFY(w.prompts.messages.isEmpty());
}

void Tst_buildcommands::allBuiltShowsItsSummaryInTheStatusBar()
{
    BuildWindow w;
    w.project("Alfa");
    w.window.ui().mnResultado->trigger(); // nothing to show yet
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Information);
    w.window.Toolbar_ButtonClick(frmMareldoUi::button(w.window.ui().Toolbar, "compilatudo"));
    QCOMPARE(w.prompts.results.size(), 0);
    QCOMPARE(w.window.statusText(), QString("1 built, 0 failed, 0 not decided"));
    // A build with a warning counts as built, and the summary says how many had one.
    w.project("Beta", "' STANDIN:LOG=Error accessing the system registry");
    w.window.Toolbar_ButtonClick(frmMareldoUi::button(w.window.ui().Toolbar, "compilatudo"));
    QCOMPARE(w.prompts.results.size(), 0);
    QCOMPARE(w.window.statusText(), QString("2 built, 1 with a warning, 0 failed, 0 not decided"));
}

void Tst_buildcommands::buildThisProjectFromTheContextMenu()
{
    BuildWindow w;
    w.project("Alfa");
    w.project("Beta", "STANDIN:FAIL");
    const QStringList before = w.keys();
    w.window.ui().mnpCompilar->trigger(); // no current row: nothing
    QCOMPARE(w.keys(), before);
    w.window.ui().lstProjetos->setCurrentIndex(w.window.model()->index(1, 0));
    w.window.ui().mnpCompilar->trigger();
    QCOMPARE(w.keys(), (QStringList{before[0], "erro+"}));
    QCOMPARE(w.prompts.results.size(), 1);
    QVERIFY(w.commandsEnabled());
}

void Tst_buildcommands::buildSelectedAsksToTryAgain()
{
    BuildWindow w;
    w.window.setBuildTimeLimit(500ms); // only the hanging project is built
    w.project("Lento", "STANDIN:HANG");
    w.prompts.yesNoAnswers = {Prompts::Answer::Yes, Prompts::Answer::No};
    w.window.sl_CompilaSelecionados();
    QCOMPARE(w.prompts.messages.size(), 2);
    QCOMPARE(w.prompts.messages[0].text, QString("Timeout\r\nTry Again"));
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::None);
    QCOMPARE(w.keys(), QStringList{"erro+"});
    // After No nothing is left saying a build runs.
    QCOMPARE(w.window.statusText(), QString());
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);
    QVERIFY(w.commandsEnabled());

    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    w.prompts.messages.clear();
    w.window.sl_CompilaSelecionados();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(w.prompts.messages[0].text, QString("Timeout\r\nTentar novamente"));
}

void Tst_buildcommands::buildAllTimeoutMessage()
{
    BuildWindow w;
    w.window.setBuildTimeLimit(500ms); // the batch ends at the hanging project
    w.project("Lento", "STANDIN:HANG");
    w.project("Depois");
    w.window.sl_CompilaTudo();
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].text, QString("Timeout"));
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Error);
    QCOMPARE(w.keys(), (QStringList{"erro+", "compilavel+"}));
    QCOMPARE(w.window.statusText(), QString());
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);
    QVERIFY(w.prompts.results.isEmpty());
    QVERIFY(w.commandsEnabled());
}

void Tst_buildcommands::openCommandNeedsACurrentRow()
{
    // The compiler here notes what it was asked to open: a script, or on Windows the stand-in,
    // which notes how it was started and with what.
    BuildWindow w;
    const QString noted = w.fx.path("opened.txt");
#ifdef Q_OS_WIN
    qputenv("STANDIN_STARTS", QDir::toNativeSeparators(noted).toUtf8());
    const auto unset = qScopeGuard([] { qunsetenv("STANDIN_STARTS"); });
    qputenv("MARELDO_VB6", VB6_STANDIN);
#else
    const QString script =
        w.fx.write("vb6.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + noted.toUtf8() + "'\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("MARELDO_VB6", script.toUtf8());
#endif
    Window other;
    other.window.Load(QString());
    qunsetenv("MARELDO_VB6");
    other.window.sl_AnalisaProjeto("/nowhere/a b.vbp");
    QStringList started;
    other.window.setProgramStart([&started](const QString& program, const QStringList& arguments) {
        started.append(arguments);
        return ProcessStart::startDetachedWithFocus(program, arguments);
    });
    other.window.openInVisualBasic(); // no current row: nothing
    QCOMPARE(started, QStringList());
    QVERIFY(!QFile::exists(noted));
    other.window.ui().lstProjetos->selectionModel()->setCurrentIndex(
        other.window.model()->index(0, 0), QItemSelectionModel::NoUpdate);
    other.window.ui().mnpAbrirVB->trigger();
    QCOMPARE(started, QStringList{"/nowhere/a b.vbp"});
    QTRY_VERIFY(QFileInfo(noted).size() > 0);
    QFile file(noted);
    QVERIFY(file.open(QIODevice::ReadOnly));
#ifdef Q_OS_WIN
    // show=1: SW_SHOWNORMAL, then the process id and the error mode, then the one argument.
    const QStringList start = QString::fromUtf8(file.readAll()).trimmed().split('\t');
    QCOMPARE(start.size(), 4);
    QCOMPARE(start[0], QString("show=1"));
    QCOMPARE(start[3], QString("/nowhere/a b.vbp"));
#else
    QCOMPARE(QString::fromUtf8(file.readAll()), QString("/nowhere/a b.vbp"));
#endif
    // A compiler that cannot be started is named, in the window's language.
    other.window.setProgramStart([](const QString&, const QStringList&) { return false; });
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    other.window.ui().mnpAbrirVB->trigger();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(other.prompts.messages.size(), 1);
    QCOMPARE(other.prompts.messages[0].text,
             "Arquivo não encontrado: " + other.window.compilerCommand().commandText);
}

void Tst_buildcommands::closingDuringABatch()
{
    auto w = std::make_unique<BuildWindow>();
    w->window.show();
    w->window.setBuildTimeLimit(180s);
    w->project("Lento", "STANDIN:HANG");
    w->project("Depois");
    QTimer::singleShot(300, &w->window, [&] { w->window.close(); });
    QElapsedTimer timer;
    timer.start();
    w->window.sl_CompilaTudo();
    QVERIFY(timer.elapsed() < 90'000); // the running compiler was ended, not waited for
    QCOMPARE(w->keys()[1], QString("compilavel+")); // the batch stopped
    QVERIFY(w->settings.contains("Posicao/Left"));
    QVERIFY(w->prompts.messages.isEmpty());
    QProcess pgrep;
    pgrep.start("pgrep", {"-f", "vb6-standin /make " + w->fx.path("Lento")});
    pgrep.waitForFinished();
    QCOMPARE(pgrep.readAllStandardOutput(), QByteArray());
}

void Tst_buildcommands::exactCheckAcrossABatch_data()
{
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("changed"); // the source's content, else only its time
    QTest::addColumn<QString>("keyAfter");
    QTest::addColumn<QString>("tipAfter");

    QTest::newRow("exact, touched") << true << false << "nao_prec_compilar"
                                    << "Up to date; newest input: ";
    QTest::newRow("exact, changed") << true << true << "compilavel+"
                                    << "Source changed since the last build: ";
    QTest::newRow("times, touched") << false << false << "compilavel+"
                                    << "Source newer than the compiled file: ";
}

void Tst_buildcommands::exactCheckAcrossABatch()
{
    // A batch builds the stale project and records what it was built from in the state file
    // beside the list; a source touched since without a change of content then leaves the
    // project current, by its content. The state file is held during the batch only. With the
    // option off nothing of this happens.
    QFETCH(bool, exact);
    QFETCH(bool, changed);
    QFETCH(QString, keyAfter);
    QFETCH(QString, tipAfter);
    BuildWindow w;
    ExactCheckSetting(w.settings).set(exact);
    const QString list = w.openListOfAlfa("x\r\nSTANDIN:SLEEP=300\r\n");
    QCOMPARE(w.keys(), QStringList{"compilavel+"});
    const QString state = BuildState::defaultPathFor(list);
    // The state's lock file, as any run that wants the state file takes it.
    QLockFile stateLock(state + ".lock");
    QVERIFY(stateLock.tryLock(0)); // not held while the window is idle
    stateLock.unlock();
    bool heldDuringBatch = false;
    QTimer::singleShot(50, &w.window, [&] {
        heldDuringBatch = !stateLock.tryLock(0);
        if (!heldDuringBatch)
            stateLock.unlock();
    });
    w.window.sl_CompilaTudo();
    QCOMPARE(w.keys(), QStringList{"ok"});
    QCOMPARE(heldDuringBatch, exact);
    QCOMPARE(QFileInfo::exists(state), exact);
    QVERIFY(stateLock.tryLock(0));
    stateLock.unlock();
    // The row's reasons are the analysis's, and say so now that a build set its status.
    QVERIFY(w.tip(0).startsWith("At the last analysis:\nSource newer than the compiled file: "));

    // Later than the compiled file the stand-in just wrote.
    const qint64 later = QDateTime::currentSecsSinceEpoch() + 3600;
    w.fx.write("Alfa/m.bas", changed ? "y\r\n" : "x\r\nSTANDIN:SLEEP=300\r\n", later);
    w.window.sl_AtualizaLista();
    QCOMPARE(w.keys(), QStringList{keyAfter});
    QVERIFY2(w.tip(0).startsWith(tipAfter + QDir::toNativeSeparators(w.fx.path("Alfa/m.bas"))),
             qPrintable(w.tip(0)));
    QVERIFY(w.prompts.messages.isEmpty());
    QVERIFY(stateLock.tryLock(0));
}

void Tst_buildcommands::exactCheckWithAStateFileNotOurs()
{
    // A file where the state file would be that is not one: the analysis and the batch each say
    // so in the output log and go by the times; the file is never written over.
    BuildWindow w;
    ExactCheckSetting(w.settings).set(true);
    const QByteArray foreign = "someone else's notes\n";
    const QString state = w.fx.write("lista.vbc.mareldo-state", foreign);
    w.openListOfAlfa("x\r\n");
    QCOMPARE(w.keys(), QStringList{"compilavel+"});
    QCOMPARE(w.prompts.results.size(), 1);
    QVERIFY2(w.prompts.results[0].startsWith("State file " + state +
                                             " not used (it is not a state file of this program)"
                                             ": the times decide"),
             qPrintable(w.prompts.results[0]));
    w.window.sl_CompilaTudo();
    QCOMPARE(w.keys(), QStringList{"ok"});
    QVERIFY(w.prompts.messages.isEmpty());
    const QStringList log = w.fx.log().lines();
    QVERIFY(log.size() >= 2);
    QVERIFY2(log.first().startsWith("State file " + state + " not used"), qPrintable(log.first()));
    QVERIFY2(log.last().startsWith("Could not write the state file " + state + ": "),
             qPrintable(log.last()));
    QFile file(state);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), foreign);
}

void Tst_buildcommands::batchNamesWhatIsMissing_data()
{
    QTest::addColumn<bool>("portuguese");
    QTest::addColumn<bool>("compilerMissing");
    QTest::addColumn<bool>("unattended");
    QTest::addColumn<QString>("fileNotFound");
    QTest::addColumn<QString>("unsettled");
    QTest::addColumn<QString>("tryAgain");
    QTest::addColumn<QString>("counts"); // of Build All's summary
    for (const bool portuguese : {false, true})
        for (const bool compilerMissing : {false, true})
            for (const bool unattended : {false, true})
                QTest::addRow("%s, %s, %s", portuguese ? "Portuguese" : "English",
                              compilerMissing ? "compiler missing" : "project missing",
                              unattended ? "unattended" : "with boxes")
                    << portuguese << compilerMissing << unattended
                    << (portuguese ? "Arquivo não encontrado: " : "File not found: ")
                    << (portuguese ? "Não compilados ou sem resultado: "
                                   : "Not built or not decided: ")
                    << (portuguese ? "Tentar novamente" : "Try Again")
                    << QString(compilerMissing
                                   ? (portuguese ? "0 compilados, 3 com erro, 0 sem resultado"
                                                 : "0 built, 3 failed, 0 not decided")
                                   : (portuguese ? "2 compilados, 1 com erro, 0 sem resultado"
                                                 : "2 built, 1 failed, 0 not decided"));
}

void Tst_buildcommands::batchNamesWhatIsMissing()
{
    // The window's boxes name the project and the missing file in the window's language;
    // unattended none is shown, and the rows and the status text say it. Build All, then Build
    // Selected over the rows it left checked.
    QFETCH(bool, portuguese);
    QFETCH(bool, compilerMissing);
    QFETCH(bool, unattended);
    QFETCH(QString, fileNotFound);
    QFETCH(QString, unsettled);
    QFETCH(QString, tryAgain);
    QFETCH(QString, counts);
    BuildWindow w;
    UnattendedSetting(w.settings).set(unattended);
    const QString alfa = w.project("Alfa");
    const QString gone = w.fx.path("Gone/Gone.vbp");
    w.window.sl_AnalisaProjeto(gone);
    const QString beta = w.project("Beta");
    EnvironmentGuard vb6("MARELDO_VB6");
    const QString compiler = w.fx.path("no/vb6.exe");
    if (compilerMissing) {
        vb6.set(compiler);
        w.window.showConfiguration(); // the window takes the compiler again
    }
    if (portuguese)
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const auto english =
        qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    w.window.sl_CompilaTudo();

    const int first = compilerMissing ? 0 : 1;
    const QString project = compilerMissing ? alfa : gone;
    const QString why = fileNotFound + (compilerMissing ? compiler : gone);
    QCOMPARE(w.window.model()->row(first).statusKey, QString("erro"));
    QCOMPARE(w.window.model()->row(first).error, why);
    QVERIFY(w.commandsEnabled());
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);
    if (unattended) {
        QVERIFY(w.prompts.messages.isEmpty());
        QVERIFY(w.prompts.results.isEmpty());
        // Every row was tried: the batch went on past each failure.
        const QString named = compilerMissing
                                  ? QStringList{alfa + " (" + why + ")", gone + " (" + why + ")",
                                                beta + " (" + why + ")"}
                                        .join("; ")
                                  : gone + " (" + why + ")";
        QCOMPARE(w.window.statusText(), counts + ". " + unsettled + named);
        QCOMPARE(w.keys(), (compilerMissing ? QStringList{"erro+", "erro+", "erro+"}
                                            : QStringList{"ok", "erro+", "ok"}));
    } else {
        // A missing compiler stops Build All with a box naming it; a missing project is a failed
        // build like another, which no box holds up.
        QCOMPARE(w.prompts.messages.size(), compilerMissing ? 1 : 0);
        if (compilerMissing) {
            QCOMPARE(w.prompts.messages[0].text, project + ": " + why);
            QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Error);
        }
        QCOMPARE(w.prompts.results.size(), compilerMissing ? 0 : 1);
        if (compilerMissing)
            QCOMPARE(w.window.statusText(), QString());
        else
            QVERIFY(w.prompts.results[0].endsWith(unsettled + gone + " (" + why + ")\r\n"));
    }

    // Build Selected asks Try Again when the compiler is missing, naming both; No ends it.
    w.prompts.messages.clear();
    w.window.sl_CompilaSelecionados();
    if (unattended) {
        QVERIFY(w.prompts.messages.isEmpty());
    } else if (!compilerMissing) {
        QVERIFY(w.prompts.messages.isEmpty());
        // The result window says it, from the output log.
        QVERIFY(w.prompts.results.last().contains(gone + ": " + why));
    } else {
        QCOMPARE(w.prompts.messages.size(), 1);
        QCOMPARE(w.prompts.messages[0].text, project + ": " + why + "\r\n" + tryAgain);
        QCOMPARE(w.window.statusText(), QString());
    }
    QCOMPARE(w.window.model()->row(first).error, why);
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);
}

void Tst_buildcommands::settingsChooseTheCompilerAndTheLimit()
{
    // The compiler and the limit of the Configuration window are what the window's builds use;
    // MARELDO_VB6 wins over the chosen compiler.
    EnvironmentGuard vb6("MARELDO_VB6");
    vb6.unset();
    Window w;
    CompilerPathSetting(w.settings).set(VB6_STANDIN);
    TimeLimitSetting(w.settings).set(1.5);
    w.window.Load(QString());
    w.fx.write("Alfa/m.bas", "x\r\n", T + 20);
    w.fx.write("Alfa/Alfa.exe", "MZ", T + 10);
    w.window.sl_AnalisaProjeto(w.fx.write(
        "Alfa/Alfa.vbp", "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"Alfa.exe\"\r\n", T));
    w.window.sl_CompilaTudo();
    QCOMPARE(w.window.model()->row(0).statusKey, QString("ok"));
    QVERIFY(w.prompts.messages.isEmpty());

    // A hanging build ends at the chosen limit, not at a thousand seconds.
    w.fx.write("Alfa/m.bas", "STANDIN:HANG\r\n", T + 30);
    QElapsedTimer timer;
    timer.start();
    w.window.sl_CompilaTudo();
    QVERIFY(timer.elapsed() < 60'000);
    QVERIFY(timer.elapsed() >= 1'400);
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].text, QString("Timeout"));

    const QString elsewhere = w.fx.path("no/vb6.exe");
    vb6.set(elsewhere);
    w.window.showConfiguration();
    w.prompts.messages.clear();
    w.window.sl_CompilaTudo();
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].text,
             w.window.model()->row(0).path + ": File not found: " + elsewhere);
}

QTEST_MAIN(Tst_buildcommands)
#include "tst_buildcommands.moc"
