#include "ProjectListFile.h"
#include "WindowFixture.h"

#include <QItemSelectionModel>
#include <QProgressBar>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray listText(int count, const QStringList& keys)
{
    QByteArray text =
        "[DadosProjetos]\r\nCount=" + QByteArray::number(count) + "\r\n[Projetos]\r\n";
    for (const QString& key : keys)
        text += key.toUtf8() + "\r\n";
    return text;
}

void select(frmMareldo& window, const QList<int>& rows, int current)
{
    QItemSelectionModel* selection = window.ui().lstProjetos->selectionModel();
    for (int row : rows)
        selection->select(window.model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (current >= 0)
        selection->setCurrentIndex(window.model()->index(current, 0),
                                   QItemSelectionModel::NoUpdate);
}

QList<int> selectedRows(frmMareldo& window)
{
    QList<int> rows;
    for (const QModelIndex& index : window.ui().lstProjetos->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Two real projects: Up to date and Stale.
void writeProjects(const TestFixture& fx)
{
    fx.write("Up/Up.vbp", "Module=M; m.bas\r\nExeName32=\"Up.exe\"\r\n", T);
    fx.write("Up/m.bas", "x", T);
    fx.write("Up/Up.exe", "MZ", T + 10);
    fx.write("Stale/Stale.vbp", "Module=M; m.bas\r\nExeName32=\"Stale.exe\"\r\n", T);
    fx.write("Stale/m.bas", "x", T + 20);
    fx.write("Stale/Stale.exe", "MZ", T + 10);
}

} // namespace

class Tst_listcommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareWindowTests(); }

    void saveAndReopen();
    void saveManyRowsKeys();
    void saveOverALongerList();
    void saveAsksForANameOnlyWhenNeeded();
    void failedSaveKeepsTheOldFile();
    void openMissingFile();
    void openWithMissingKeys();
    void deleteRow();
    void moveRows();
    void addOneProject();
    void addSeveralProjects();
    void refresh();
    void addFolder();
    void addFolderCancelled();
    void commandsRefusedWhileOpening();
    void closingDuringAnOpen();
};

void Tst_listcommands::saveAndReopen()
{
    // Paths the user may well have: quotes, semicolons, spaces, accents, other scripts.
    Window w;
    w.window.Load(QString());
    const QStringList paths = {w.fx.path("a \"b\"/c;d.vbp"), w.fx.path("São Paulo/Ação.vbp"),
                               w.fx.path("项目/主.vbp"), "C:\\Fontes\\Cadastro\\Cadastro.vbp"};
    for (const QString& path : paths)
        w.window.model()->sl_AdicionaItem(path, "nao_verificado", false, {}, {});
    w.prompts.fileAnswers = {w.fx.path("saved.vbc")};
    w.window.sl_SalvaLista();
    QCOMPARE(w.window.windowTitle(), QString("VB Compilation Manager - saved.vbc"));
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);

    Window again;
    again.window.sl_AbreLista(w.fx.path("saved.vbc"));
    QCOMPARE(tags(*again.window.model()), paths);
    QCOMPARE(fileBytes(w.fx.path("saved.vbc")), ProjectListFile::fl_TextoDaLista(paths));
}

void Tst_listcommands::saveManyRowsKeys()
{
    Window w;
    w.addRows(120);
    w.window.ini().ArquivoINI = w.fx.path("big.vbc");
    w.window.sl_SalvaLista();
    const QList<QByteArray> lines = fileBytes(w.fx.path("big.vbc")).split('\n');
    QCOMPARE(lines[1], QByteArray("Count=120\r"));
    QVERIFY(lines[3].startsWith("prj01=/nowhere/p0.vbp"));
    QVERIFY(lines[101].startsWith("prj99="));
    QVERIFY(lines[102].startsWith("prj100="));
    QVERIFY(lines[122].startsWith("prj120=/nowhere/p119.vbp"));
}

void Tst_listcommands::saveOverALongerList()
{
    Window w;
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten.append(QStringLiteral("prj%1=/old/%2.vbp").arg(i, 2, 10, QChar('0')).arg(i));
    const QString file = w.fx.write("l.vbc", listText(10, ten));
    w.addRows(3);
    w.window.ini().ArquivoINI = file;
    w.window.sl_SalvaLista();
    QCOMPARE(fileBytes(file), listText(3, {"prj01=/nowhere/p0.vbp", "prj02=/nowhere/p1.vbp",
                                           "prj03=/nowhere/p2.vbp"}));
}

void Tst_listcommands::saveAsksForANameOnlyWhenNeeded()
{
    Window w;
    w.window.Load(QString());
    w.window.sl_SalvaLista(); // an empty list: no dialog, no file
    QCOMPARE(w.prompts.fileDialogs, 0);
    w.addRows(1);
    w.window.sl_SalvaLista(); // cancelled
    QCOMPARE(w.prompts.fileDialogs, 1);
    QVERIFY(w.window.ini().ArquivoINI.isEmpty());
    w.prompts.fileAnswers = {w.fx.path("first.vbc")};
    w.window.sl_SalvaLista();
    w.window.sl_SalvaLista(); // the file is known now
    QCOMPARE(w.prompts.fileDialogs, 2);
    w.window.sl_NovaLista();
    QCOMPARE(w.window.windowTitle(), QString("VB Compilation Manager"));
    QCOMPARE(w.window.model()->count(), 0);
    w.addRows(1);
    w.window.sl_SalvaLista(); // after new, save asks again, starting with the last name
    QCOMPARE(w.prompts.fileDialogs, 3);
    QCOMPARE(w.prompts.dialogStartNames.last(), w.fx.path("first.vbc"));
}

void Tst_listcommands::failedSaveKeepsTheOldFile()
{
    // A save that cannot be completed fails: the error is shown and the old list is left whole.
    // On Linux a write runs out of room half way (a file size limit, which holds even for root);
    // on Windows another program holds the list open without letting it be replaced.
    Window w;
    const QByteArray old = listText(1, {"prj01=/old/one.vbp"});
    const QString file = w.fx.write("l.vbc", old);
    for (int i = 0; i < 200; ++i)
        w.window.model()->sl_AdicionaItem("/a/long/path/" + QString(60, QChar('x')) + ".vbp",
                                          "nao_verificado", false, {}, {});
    w.window.ini().ArquivoINI = file;
#ifdef Q_OS_WIN
    const HANDLE held =
        CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(file).utf16()),
                    GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    w.window.sl_SalvaLista();
    CloseHandle(held);
#else
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    w.window.sl_SalvaLista();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
#endif

    QCOMPARE(fileBytes(file), old);
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Error);
    QVERIFY(!w.prompts.messages[0].text.isEmpty());
    QCOMPARE(QDir(w.fx.root()).entryList(QDir::Files), QStringList{"l.vbc"}); // no leftovers

    // A folder in the way is reported too.
    w.window.ini().ArquivoINI = w.fx.mkdir("folder.vbc");
    w.window.sl_SalvaLista();
    QCOMPARE(w.prompts.messages.size(), 2);
}

void Tst_listcommands::openMissingFile()
{
    Window w;
    w.window.Load(QString());
    w.addRows(2);
    w.fx.log().append("old line");
    w.window.sl_AbreLista(w.fx.path("new.vbc"));
    QCOMPARE(w.window.windowTitle(), QString("VB Compilation Manager - "));
    QCOMPARE(fileBytes(w.fx.path("new.vbc")), QByteArray("[DadosProjetos]\r\nCount=0\r\n"));
    QCOMPARE(w.window.model()->count(), 0);
    QVERIFY(!w.fx.log().exists());
    QVERIFY(w.prompts.messages.isEmpty());
    QVERIFY(w.prompts.results.isEmpty());
}

void Tst_listcommands::openWithMissingKeys()
{
    Window w;
    writeProjects(w.fx);
    const QString file = w.fx.write(
        "l.vbc", listText(3, {"prj01=" + w.fx.path("Up/Up.vbp"),
                              "prj03=" + w.fx.path("Stale/Stale.vbp"), "prj04=/ignored.vbp"}));
    w.window.sl_AbreLista(file);
    const ProjectListModel& m = *w.window.model();
    QCOMPARE(tags(m), (QStringList{w.fx.path("Up/Up.vbp"), "ERRO", w.fx.path("Stale/Stale.vbp")}));
    QCOMPARE(m.row(1).statusKey, QString("nao_verificado"));
    QCOMPARE(m.row(1).text, QString());
    QCOMPARE(m.row(2).statusKey, QString("compilavel"));
    QVERIFY(m.row(2).checked);
    QVERIFY(w.window.ui().lstProjetos->isVisibleTo(&w.window));
    QCOMPARE(w.window.statusText(), QString());
}

void Tst_listcommands::deleteRow()
{
    Window w;
    w.window.sl_ApagaProjeto(); // empty list
    w.addRows(4);
    w.window.sl_ApagaProjeto(); // no current row
    QCOMPARE(w.window.model()->count(), 4);
    select(w.window, {0, 1, 3}, 1);
    w.window.sl_ApagaProjeto();
    QCOMPARE(tags(*w.window.model()),
             (QStringList{"/nowhere/p0.vbp", "/nowhere/p2.vbp", "/nowhere/p3.vbp"}));
}

void Tst_listcommands::moveRows()
{
    Window w;
    writeProjects(w.fx);
    for (const QString& path : {w.fx.path("Up/Up.vbp"), w.fx.path("Stale/Stale.vbp"),
                                QString("/nowhere/x.vbp"), w.fx.path("Up/Up.vbp")})
        w.window.sl_AnalisaProjeto(path);
    w.window.model()->setChecked(0, true);
    const ProjectListModel& m = *w.window.model();
    const auto snapshot = [&m] {
        QStringList rows;
        for (int i = 0; i < m.count(); ++i) {
            const ProjectRow& r = m.row(i);
            rows.append(QStringList{r.text, r.statusKey, r.tag, r.checked ? "x" : "", r.tipo,
                                    r.caminho, r.erro}
                            .join('|'));
        }
        return rows;
    };
    const QStringList before = snapshot();

    w.window.sl_SobeProjeto(); // no current row
    select(w.window, {1}, 1);
    w.window.sl_DesceProjeto();
    QStringList swapped = before;
    swapped.swapItemsAt(1, 2);
    QCOMPARE(snapshot(), swapped);
    QCOMPARE(w.window.ui().lstProjetos->currentIndex().row(), 2);
    QCOMPARE(selectedRows(w.window), QList<int>{2});

    // Up twice then down twice puts the project back with all it carries.
    w.window.sl_SobeProjeto();
    w.window.sl_SobeProjeto();
    QCOMPARE(m.row(0).tag, w.fx.path("Stale/Stale.vbp"));
    w.window.sl_SobeProjeto(); // the first row stays
    QCOMPARE(m.row(0).tag, w.fx.path("Stale/Stale.vbp"));
    w.window.sl_DesceProjeto();
    w.window.sl_DesceProjeto();
    QCOMPARE(snapshot(), swapped);
    w.window.sl_DesceProjeto();
    w.window.sl_DesceProjeto(); // the last row stays
    QCOMPARE(m.row(3).tag, w.fx.path("Stale/Stale.vbp"));
}

void Tst_listcommands::addOneProject()
{
    Window w;
    w.window.Load(QString());
    writeProjects(w.fx);
    w.window.sl_AnalisaProjeto(w.fx.path("Up/Up.vbp"));
    w.window.ui().pbCompilacao->setRange(0, 7);
    w.fx.log().append("from before");
    w.prompts.fileAnswers = {w.fx.path("Up/Up.vbp")};
    w.window.sl_AdicionaProjetos();
    QCOMPARE(tags(*w.window.model()), QStringList(2, w.fx.path("Up/Up.vbp")));
    QCOMPARE(w.window.ui().pbCompilacao->maximum(), 7);
    QCOMPARE(w.fx.log().lines(), QStringList{"from before"});
    QVERIFY(w.prompts.results.isEmpty());
}

void Tst_listcommands::addSeveralProjects()
{
    Window w;
    w.window.Load(QString());
    writeProjects(w.fx);
    w.fx.write("Novo/Novo.vbp", "Module=M; m.bas\r\nExeName32=\"Novo.exe\"\r\n", T);
    w.fx.write("Novo/m.bas", "x", T);
    w.fx.log().append("from before");
    QString shownWhileAdding;
    QTimer::singleShot(0, &w.window, [&] { shownWhileAdding = w.window.statusText(); });
    w.prompts.fileAnswers = {w.fx.path("Up/Up.vbp") + "|" + w.fx.path("Novo/Novo.vbp") + "|" +
                                 w.fx.path("Stale/Stale.vbp"),
                             QString()};
    w.window.sl_AdicionaProjetos();
    QCOMPARE(shownWhileAdding, QString("Analizando..."));
    QCOMPARE(w.window.model()->count(), 3);
    QCOMPARE(w.window.statusText(), QString());
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);
    // The old log went first; the result window shows only this command's lines.
    QCOMPARE(w.prompts.results,
             QStringList{"Arquivo " + QDir::toNativeSeparators(w.fx.path("Novo/Novo.exe")) +
                         " não existe.\r\n"});
    // The next dialog starts without a file name.
    w.window.sl_AdicionaProjetos();
    QCOMPARE(w.prompts.dialogStartNames.last(), QString());

    // Projects that write nothing: no result window.
    w.prompts.fileAnswers = {w.fx.path("Up/Up.vbp") + "|" + w.fx.path("Stale/Stale.vbp")};
    w.window.sl_AdicionaProjetos();
    QCOMPARE(w.prompts.results.size(), 1);
}

void Tst_listcommands::refresh()
{
    Window w;
    writeProjects(w.fx);
    w.window.sl_AtualizaLista(); // an empty list stays empty
    QCOMPARE(w.window.model()->count(), 0);
    w.window.sl_AnalisaProjeto(w.fx.path("Up/Up.vbp"));
    w.window.sl_AnalisaProjeto(w.fx.path("Stale/Stale.vbp"));
    // As a build leaves them.
    w.window.model()->setStatusKey(0, "ok");
    w.window.model()->setStatusKey(1, "erro");
    w.window.model()->setChecked(0, true);
    QFile::remove(w.fx.path("Up/Up.vbp"));
    w.window.sl_AtualizaLista();
    const ProjectListModel& m = *w.window.model();
    QCOMPARE(tags(m), (QStringList{w.fx.path("Up/Up.vbp"), w.fx.path("Stale/Stale.vbp")}));
    QCOMPARE(m.row(0).statusKey, QString("nao_verificado"));
    QCOMPARE(m.row(0).text, QString());
    QVERIFY(!m.row(0).checked);
    QCOMPARE(m.row(1).statusKey, QString("compilavel"));
    QVERIFY(m.row(1).checked);
    QVERIFY(w.window.ui().lstProjetos->isVisibleTo(&w.window));
}

void Tst_listcommands::addFolder()
{
    Window w;
    w.window.Load(QString());
    w.addRows(1);
    writeProjects(w.fx);
    w.fx.write("Novo/Novo.vbp", "ExeName32=\"Novo.exe\"\r\n", T);
    w.fx.write("Novo/Novo.vbp.bak", "x");
    w.fx.write("Grupo.vbg", "x");
    w.fx.log().append("from before");
    w.prompts.fileAnswers = {w.fx.root()};
    w.window.sl_AdicionaVBPsPasta();
    QCOMPARE(tags(*w.window.model()),
             (QStringList{"/nowhere/p0.vbp", w.fx.path("Novo/Novo.vbp"),
                          w.fx.path("Stale/Stale.vbp"), w.fx.path("Up/Up.vbp")}));
    QCOMPARE(w.window.ui().pbCompilacao->maximum(), 3);
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);
    QCOMPARE(w.window.statusText(), QString());
    QCOMPARE(w.prompts.results,
             QStringList{"Arquivo " + QDir::toNativeSeparators(w.fx.path("Novo/Novo.exe")) +
                         " não existe.\r\n"});
    // The same folder again adds every project again.
    w.prompts.fileAnswers = {w.fx.root()};
    w.window.sl_AdicionaVBPsPasta();
    QCOMPARE(w.window.model()->count(), 7);
}

void Tst_listcommands::addFolderCancelled()
{
    Window w;
    w.fx.log().append("from before");
    w.window.sl_AdicionaVBPsPasta();
    QCOMPARE(w.fx.log().lines(), QStringList{"from before"});
    QCOMPARE(w.window.model()->count(), 0);
}

void Tst_listcommands::commandsRefusedWhileOpening()
{
    // While an open runs, commands that would change the rows or the list file do nothing.
    Window w;
    w.window.Load(QString());
    QStringList keys;
    for (int i = 1; i <= 30; ++i)
        keys.append(QStringLiteral("prj%1=/nowhere/%2.vbp").arg(i, 2, 10, QChar('0')).arg(i));
    const QString file = w.fx.write("l.vbc", listText(30, keys));
    const QByteArray before = fileBytes(file);
    int fired = 0;
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, &w.window, [&] {
        ++fired;
        select(w.window, {0}, 0);
        w.window.sl_NovaLista();
        w.window.sl_ApagaProjeto();
        w.window.sl_DesceProjeto();
        w.window.sl_SalvaLista();
        w.window.sl_AtualizaLista();
        w.window.sl_AbreLista(w.fx.path("other.vbc"));
        w.window.sl_AdicionaVBPsPasta();
    });
    poke.start(0);
    w.window.sl_AbreLista(file);
    poke.stop();
    QVERIFY(fired > 0);
    QCOMPARE(w.window.model()->count(), 30);
    QCOMPARE(w.window.model()->row(29).tag, QString("/nowhere/30.vbp"));
    QCOMPARE(fileBytes(file), before);
    QVERIFY(!QFile::exists(w.fx.path("other.vbc")));
    QCOMPARE(w.prompts.fileDialogs, 0);
}

void Tst_listcommands::closingDuringAnOpen()
{
    auto w = std::make_unique<Window>();
    w->window.Load(QString());
    w->window.show();
    QStringList keys;
    for (int i = 1; i <= 50; ++i)
        keys.append(QStringLiteral("prj%1=/nowhere/%2.vbp").arg(i, 2, 10, QChar('0')).arg(i));
    const QString file = w->fx.write("l.vbc", listText(50, keys));
    QTimer::singleShot(0, &w->window, [&] { w->window.close(); });
    w->window.sl_AbreLista(file);
    QVERIFY(w->window.model()->count() < 50); // ended at its next step
    QVERIFY(w->settings.contains("Posicao/Left"));
    QVERIFY(w->prompts.messages.isEmpty());
}

QTEST_MAIN(Tst_listcommands)
#include "tst_listcommands.moc"
