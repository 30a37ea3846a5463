/*
 * Runs the main window through rounds of long commands while a timer throws random short commands
 * into them, and checks that the rows stay right. The test body runs no event loop of its own
 * between starting and stopping the timer, so a short command gets its turn from inside a long
 * one. Beside the window the test keeps its own list of expected paths, changes it by the rules
 * for adding, removing and moving, and compares the two after each long command and each edit. At
 * the end a saved list is read back, and the window is closed during a batch.
 */
#include "projectlist/clsINIParser.h"
#include "projectlist/ProjectListFile.h"
#include "WindowFixture.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Answers every dialog at once, the way a busy user would.
class StressPrompts : public Prompts
{
public:
    // These answers are empty until the test has written its files, so no command that asks for a
    // path may run before that.
    QString list, folder, saveAs;
    QStringList twoProjects;
    int results = 0;

    void message(const QString&, Icon) override {}
    Answer askYesNo(const QString&, Icon) override { return Answer::No; }
    // Changes are discarded: the list file the run opens again and again must stay as written,
    // and the run ends by closing the window, which must close.
    SaveChoice askToSave(const QString&) override { return SaveChoice::Discard; }
    QString openFile(const QString&, const QString&) override { return list; }
    QStringList openFiles(const QString&, const QString&) override { return twoProjects; }
    QString saveFile(const QString&, const QString&) override { return saveAs; }
    QString chooseFolder(const QString&) override { return folder; }
    // Reads the log and drops the text, so a batch that ends with a result still exercises the
    // reading, without a window to wait for.
    void showResult(const QString& logPath, const QString&) override
    {
        ++results;
        ResultLog::logText(logPath);
    }
    void showAbout(const QString&) override {}
    void showLegend() override {}
    void showConfig() override {}
    void openAddress(const QString&) override {}
};

// With -f, pgrep matches the whole command line, and the folder in the pattern limits the match to
// compilers started on this test's own files. pgrep leaves itself out, so empty output means that
// none was found.
bool standinStillRunning(const QString& under)
{
    QProcess pgrep;
    pgrep.start("pgrep", {"-f", "vb6-standin /make " + under});
    pgrep.waitForFinished();
    return !pgrep.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

class Tst_stress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareWindowTests(); }
    void randomCommandsDuringLongOnes();
};

// Random commands fired at random moments while opens, refreshes, folder searches and batches
// run: nothing crashes, the rows stay what was opened and added, a saved list reads back the
// same, and no compiler is left running.
void Tst_stress::randomCommandsDuringLongOnes()
{
    // A value above zero replaces the fixed seed. An unset or unreadable variable reads as 0 and
    // keeps it. The seed is printed so that a failing run can be tried again with the same draws,
    // though the timing may still differ.
    const quint32 seed = qEnvironmentVariableIntValue("MARELDO_STRESS_SEED") > 0
                             ? quint32(qEnvironmentVariableIntValue("MARELDO_STRESS_SEED"))
                             : 20261215u;
    QRandomGenerator random(seed);
    qInfo("stress seed %u", seed);

    const QByteArray old = qgetenv("MARELDO_VB6");
    qputenv("MARELDO_VB6", VB6_STANDIN);
    Window w;
    StressPrompts prompts;
    w.window.setPrompts(&prompts);
    w.window.Load(QString());
    qputenv("MARELDO_VB6", old);
    w.window.setBuildTimeLimit(30s);
    w.window.show();

    QStringList projects;
    // Projects 0 and 3 carry the sleep marker, 4 the failure marker, and 1, 2 and 5 none. The
    // executable is dated T + 10 and the module T or T + 20, so the odd projects have a source
    // newer than their executable and the even ones do not.
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("P%1").arg(i);
        const QByteArray marker = i % 3 == 0 ? "' STANDIN:SLEEP=30"
                                  : i == 4   ? "' STANDIN:FAIL"
                                             : "";
        w.fx.write("tree/" + name + "/m.bas", "x\r\n" + marker + "\r\n", T + (i % 2) * 20);
        w.fx.write("tree/" + name + "/" + name + ".exe", "MZ", T + 10);
        projects.append(w.fx.write(
            "tree/" + name + "/" + name + ".vbp",
            "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"" + name.toUtf8() + ".exe\"\r\n", T));
    }
    QByteArray listText = "[DadosProjetos]\r\nCount=4\r\n[Projetos]\r\n";
    for (int i = 0; i < 4; ++i)
        listText +=
            QStringLiteral("prj%1=%2\r\n").arg(i + 1, 2, 10, QChar('0')).arg(projects[i]).toUtf8();
    prompts.list = w.fx.write("list.vbc", listText);
    prompts.folder = w.fx.path("tree");
    // Projects 4 and 5 are the two that the list file leaves out, so adding them to a freshly
    // opened list makes it six rows long.
    prompts.twoProjects = {projects[4], projects[5]};
    prompts.saveAs = w.fx.path("saved.vbc");

    const frmMareldoUi& ui = w.window.ui();
    QTreeView* list = ui.lstProjetos;
    // Gives -1 for an empty list, which callers take as nothing to do, so no range of zero is ever
    // asked of the generator.
    const auto pickRow = [&] {
        const int n = w.window.model()->count();
        return n == 0 ? -1 : int(random.bounded(n));
    };
    // The short commands: those that change rows or the list file must be refused while a
    // long command runs; the others act on whatever rows are there.
    const QList<std::function<void()>> shortCommands = {
        [&] { w.window.sl_NovaLista(); },
        [&] { w.window.sl_ApagaProjeto(); },
        [&] { w.window.sl_SobeProjeto(); },
        [&] { w.window.sl_DesceProjeto(); },
        [&] { w.window.sl_AtualizaLista(); },
        [&] { w.window.sl_AbreLista(QString()); },
        [&] { w.window.sl_AdicionaProjetos(); },
        [&] { w.window.sl_AdicionaVBPsPasta(); },
        [&] { w.window.sl_SalvaLista(); },
        [&] { w.window.sl_CompilaTudo(); },
        [&] { w.window.sl_CompilaSelecionados(); },
        [&] { w.window.sl_SelecionaTudo(); },
        [&] { QTest::keyClick(list, Qt::Key_Space); },
        [&] {
            if (const int row = pickRow(); row >= 0)
                w.window.model()->setChecked(row, random.bounded(2) == 0);
        },
        [&] {
            if (const int row = pickRow(); row >= 0)
                list->selectionModel()->setCurrentIndex(w.window.model()->index(row, 0),
                                                        QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
        },
        [&] { ui.mnpAbrirVB->trigger(); },
    };
    // Counts the short commands started, which both ends the rounds and proves at the end that the
    // long commands let enough of them through.
    int fired = 0;
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, &w.window, [&] {
        ++fired;
        shortCommands[random.bounded(int(shortCommands.size()))]();
        // Drawn anew after each command, from 0 to 3 ms, so that the commands land at uneven
        // moments of the long one.
        poke.setInterval(int(random.bounded(4)));
    });

    // The paths the list should hold, in order, worked out without asking the model.
    QStringList expected;
    // An add leaves out the projects the list has already.
    const auto added = [&expected](const QStringList& paths) {
        for (const QString& path : paths) {
            if (!expected.contains(path))
                expected.append(path);
        }
    };
    // A failed check inside this lambda leaves just the lambda, so each caller must ask
    // currentTestFailed() and return by itself.
    const auto check = [&](const char* after) {
        QVERIFY2(tags(*w.window.model()) == expected, after);
        for (int i = 0; i < w.window.model()->count(); ++i)
            QCOMPARE(w.window.model()
                         ->data(w.window.model()->index(i, ProjectListModel::ColCaminho),
                                Qt::DisplayRole)
                         .toString(),
                     w.window.model()->row(i).path);
        QVERIFY(list->isVisibleTo(&w.window));
    };

    // Ends at 3000 short commands or 400 rounds, whichever comes first, so that a machine where
    // few get through still finishes.
    for (int round = 0; fired < 3000 && round < 400; ++round) {
        poke.start(int(random.bounded(3)));
        switch (random.bounded(6)) {
        case 0:
            w.window.sl_AbreLista(prompts.list);
            expected = projects.mid(0, 4);
            break;
        case 1:
            w.window.sl_AtualizaLista();
            break;
        case 2:
            // The missing projects are expected at the end, in the order P0 to P5. If P1 had been
            // removed from a full list, it would come back as the last row.
            w.window.sl_AdicionaVBPsPasta();
            added(projects);
            break;
        case 3:
            w.window.sl_CompilaTudo();
            break;
        case 4:
            w.window.sl_CompilaSelecionados();
            break;
        default:
            // A full list would take no more projects, so it is emptied first and the add then
            // leaves P4 and P5 alone in it.
            if (expected.size() == projects.size()) {
                w.window.sl_NovaLista();
                expected.clear();
            }
            w.window.sl_AdicionaProjetos();
            added(prompts.twoProjects);
            break;
        }
        // Stopped before the comparison, so that no short command can reach the edits below, where
        // it would no longer be refused.
        poke.stop();
        check("after a long command");
        if (QTest::currentTestFailed())
            return;

        // Between long commands the list is edited for real; the expectation follows.
        if (const int row = pickRow(); row >= 0) {
            // The check has just shown the model and the expected list to be equal, so one row
            // number serves for both.
            list->selectionModel()->setCurrentIndex(w.window.model()->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
            switch (random.bounded(3)) {
            case 0:
                w.window.sl_ApagaProjeto();
                expected.removeAt(row);
                break;
            case 1:
                w.window.sl_SobeProjeto();
                // The first row cannot go up, nor the last one down below: the command is still
                // given, and must change nothing.
                if (row > 0)
                    expected.swapItemsAt(row, row - 1);
                break;
            default:
                w.window.sl_DesceProjeto();
                if (row + 1 < expected.size())
                    expected.swapItemsAt(row, row + 1);
                break;
            }
            check("after an edit");
            if (QTest::currentTestFailed())
                return;
        }
    }
    qInfo("stress: %d commands fired", fired);
    QVERIFY(fired >= 1000);

    // What is saved reads back the same.
    if (w.window.model()->count() == 0)
        w.window.sl_AdicionaProjetos();
    // The file is read from the path the window itself holds after saving, with the entries
    // numbered from 1.
    w.window.sl_SalvaLista();
    clsINIParser ini;
    const int count = ProjectListFile::readCount(ini, w.window.ini().ArquivoINI);
    QStringList saved;
    for (int i = 1; i <= count; ++i)
        saved.append(ProjectListFile::readProjectPath(ini, i, w.window.ini().ArquivoINI));
    QCOMPARE(saved, tags(*w.window.model()));

    // Closed in the middle of a batch: the compiler is ended, nothing is left running.
    QTimer::singleShot(20, &w.window, [&] { w.window.close(); });
    // The close set up above fires while this call is working. The check after it is retried for a
    // while, since a process that was told to end may take a moment to go.
    w.window.sl_CompilaTudo();
    QTRY_VERIFY(!standinStillRunning(w.fx.path("tree")));
}

QTEST_MAIN(Tst_stress)
#include "tst_stress.moc"
