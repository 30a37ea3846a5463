/*
 * Checks the main window, the result window and the helpers behind them for screen placement, menu
 * shortcuts and readable colours. The window tests build a fresh Window fixture, whose settings
 * and recorded prompts let them see what was saved and which messages were shown. Sizes are given
 * in twips and turned into pixels at the screen's resolution, so expected values go through the
 * same rounding as the real ones. Changes to a widget that arrive through events are waited for
 * with the QTRY macros. The default locale and the application palette are shared by the whole
 * process, so they are put back after use.
 */
#include "builder/ResultLog.h"
#include "projectlist/ProjectListModel.h"
#include "ScriptedPrompts.h"
#include "TestFixture.h"
#include "ui/frmMareldo.h"
#include "ui/frmResultado.h"
#include "ui/ReadableColour.h"
#include "ui/ScreenFit.h"
#include "ui/ShortcutMenu.h"
#include "ui/Twips.h"
#include "ui/WindowPosition.h"
#include "WindowFixture.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

namespace {

// Collects the check boxes in row order, so that a whole list is compared in one step.
QList<bool> checks(const ProjectListModel& model)
{
    QList<bool> result;
    for (int i = 0; i < model.count(); ++i)
        result.append(model.row(i).checked);
    return result;
}

} // namespace

class Tst_ui : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareWindowTests(); }
    // Runs after each test function and each data row. The language tests change the default
    // locale, and other tests expect English texts such as "Delete" and "Result".
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void rowAdd();
    void spaceBar_data();
    void spaceBar();
    void selectAll();
    void modelStaysQuickWithManyRows();
    void layoutFollowsTheWindow();
    void columnsFitAndStayPut();
    void undecidedRowKeepsThePictureRoom();
    void progressBarSitsInPanelTwo();
    void savedPosition_data();
    void savedPosition();
    void screenFit_data();
    void screenFit();
    void savedPositionOffEveryScreen();
    void texts_data();
    void texts();
    void ownTextsTranslated_data();
    void ownTextsTranslated();
    void menusShowEveryShortcut();
    void textsFailureStopsAndTells();
    void toolbarPictures();
    void startUp();
    void startUpWithOnlyQuotes();
    void openListFailure();
    void resultWindow();
    void contrastRatio_data();
    void contrastRatio();
    void readableColours_data();
    void readableColours();
    void failureLinesReadOnADarkTheme();
};

void Tst_ui::rowAdd()
{
    Window w;
    w.fx.write("Proj/Cadastro.VBP", "x");
    // Differs from the stored file in letter case alone. The row must keep the path as typed,
    // while the name later comes from the file as stored.
    const QString typed = w.fx.path("proj/cadastro.vbp");
    w.window.model()->sl_AdicionaItem(ProjectRow::forPath(typed, "compilavel", true, "exe", ""));
    w.window.model()->sl_AdicionaItem(
        ProjectRow::forPath("/nowhere/x.vbp", "nao_verificado", false, "", "erro!"));
    // The model takes the same path a second time, so the count becomes 3. Leaving out duplicates
    // is not its task.
    w.window.model()->sl_AdicionaItem(ProjectRow::forPath(typed, "ok", false, "Dll", ""));
    const ProjectListModel& m = *w.window.model();
    QCOMPARE(m.count(), 3);
    QCOMPARE(m.row(0).path, typed);
    QCOMPARE(m.row(0).path, typed);
    QCOMPARE(m.row(0).type, QString("EXE"));
    QVERIFY(m.row(0).checked);
    // The file does not exist, so there is no stored name to show, and the name stays empty.
    QCOMPARE(m.row(1).name, QString());
    QCOMPARE(m.row(1).error, QString("erro!"));
    QCOMPARE(m.row(2).type, QString("DLL"));
    // Shown: columns with fixed headers, the check box and image in the first.
    QCOMPARE(m.headerData(ProjectListModel::ColCaminho, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString("Caminho Completo"));
    QCOMPARE(m.data(m.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(m.data(m.index(0, 0), Qt::DecorationRole).value<QPixmap>().size() == QSize(16, 16));
    QCOMPARE(m.data(m.index(1, ProjectListModel::ColErro), Qt::DisplayRole).toString(),
             QString("erro!"));
    // Adding rows must not select them, or the commands for selected rows would act on rows the
    // user never picked.
    QVERIFY(w.window.ui().lstProjetos->selectionModel()->selectedRows().isEmpty());
    // A build left undecided shows no image.
    w.window.model()->setStatusKey(0, QString());
    QVERIFY(!m.data(m.index(0, 0), Qt::DecorationRole).isValid());
    // The analysis names a row by the file as stored, not as typed.
    w.window.sl_AnalisaProjeto(typed);
    QCOMPARE(m.row(3).name, QString("Cadastro.VBP"));
    QCOMPARE(m.row(3).path, typed);
}

// Space checks or unchecks the selected rows together; the current row is the list's own.
void Tst_ui::spaceBar_data()
{
    QTest::addColumn<QList<bool>>("checkedBefore"); // rows 0..3
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<bool>>("checkedAfter");

    QTest::newRow("all selected checked, one current")
        << QList<bool>{true, true, true, false} << QList<int>{0, 1, 2} << 1
        << QList<bool>{false, false, false, false};
    // Row 1 loses its check while rows 0 and 2 gain theirs: the current row flips from its own
    // state and is not toggled twice, which would leave it as it was.
    QTest::newRow("only the current one checked")
        << QList<bool>{false, true, false, false} << QList<int>{0, 1, 2} << 1
        << QList<bool>{true, false, true, false};
    // Row 3 is not selected and keeps the check it had, and the current row 2 ends up checked like
    // the other two.
    QTest::newRow("none checked") << QList<bool>{false, false, false, true} << QList<int>{0, 1, 2}
                                  << 2 << QList<bool>{true, true, true, true};
    // Row 3 is current but not selected, and is toggled all the same. Row 1 is neither, and stays
    // unchecked.
    QTest::newRow("current not selected")
        << QList<bool>{false, false, false, false} << QList<int>{0, 2} << 3
        << QList<bool>{true, false, true, true};
}

void Tst_ui::spaceBar()
{
    QFETCH(QList<bool>, checkedBefore);
    QFETCH(QList<int>, selected);
    QFETCH(int, current);
    QFETCH(QList<bool>, checkedAfter);
    Window w;
    w.addRows(4);
    for (int i = 0; i < 4; ++i)
        w.window.model()->setChecked(i, checkedBefore[i]);
    QTreeView* list = w.window.ui().lstProjetos;
    QItemSelectionModel* selection = list->selectionModel();
    // The current cell in another column still toggles its row's check box.
    selection->setCurrentIndex(w.window.model()->index(current, 2), QItemSelectionModel::NoUpdate);
    // NoUpdate moved the current cell without selecting it, and select() adds rows without moving
    // the current cell. The two can thus be set apart, as the last data row needs.
    for (int row : selected)
        selection->select(w.window.model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(checks(*w.window.model()), checkedAfter);
}

void Tst_ui::selectAll()
{
    Window w;
    w.window.sl_SelecionaTudo(); // nothing to select
    // With no row selected the answer is true, since there is no unchecked row among the selected
    // ones.
    QVERIFY(w.window.fl_SelecionadosMarcados());
    w.addRows(5);
    w.window.model()->setChecked(3, true);
    w.window.sl_SelecionaTudo();
    QCOMPARE(w.window.ui().lstProjetos->selectionModel()->selectedRows().size(), 5);
    // Selecting leaves the check boxes alone: row 3 keeps its check and the others gain none.
    QCOMPARE(checks(*w.window.model()), (QList<bool>{false, false, false, true, false}));
    // One checked row among five selected is not enough for a yes.
    QVERIFY(!w.window.fl_SelecionadosMarcados());
    // Without a current row the list has no row of its own to toggle, so a Space that follows
    // works on the selection alone.
    QVERIFY(!w.window.ui().lstProjetos->selectionModel()->currentIndex().isValid());
}

void Tst_ui::modelStaysQuickWithManyRows()
{
    Window w;
    w.window.show();
    QElapsedTimer timer;
    // Started before the rows are added, so that the time covers adding, selecting, checking and
    // the events that follow.
    timer.start();
    w.addRows(10'000);
    w.window.sl_SelecionaTudo();
    QTest::keyClick(w.window.ui().lstProjetos, Qt::Key_Space);
    QCoreApplication::processEvents();
    // The last row proves that Space reached the end of the list, also in the builds that skip the
    // time limit below.
    QCOMPARE(w.window.model()->row(9'999).checked, true);
#if !defined(MARELDO_SANITIZED) && !defined(MARELDO_UNDER_WINE)
    // Five seconds is a wide limit, meant to catch work that grows with the square of the row
    // count and not small differences. Sanitizers and Wine slow the run too much for a fixed time
    // to mean anything.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
#endif
}

void Tst_ui::layoutFollowsTheWindow()
{
    Window w;
    w.window.Load(QString());
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QGroupBox* frame = w.window.ui().fraProjetos;
    QTreeView* list = w.window.ui().lstProjetos;
    // A margin is what the client area has beyond the widget, in twips. At 96 dpi a pixel is 15
    // twips, so the frame's width margin is 8430 - 8265 = 165. The expected value is converted to
    // pixels and back because at other resolutions the rounding changes it.
    const MainWindowLayout& m = w.window.layoutMargins();
    // The margins are the laid-out ones: the frame 8265 twips wide in a client 8430 wide.
    QCOMPARE(m.frameWidthMargin, w.twips(w.pixels(8430)) - w.twips(w.pixels(8265)));
    // The list gives up more of the height than the frame does, so a height that is just enough
    // for the list is more than enough for the frame.
    QVERIFY(m.listHeightMargin > m.frameHeightMargin);

    // The rule works on the client area between the toolbar and the status bar.
    const auto clientTwips = [&] {
        // Measured anew at each call, so that the QTRY comparisons follow the client area while
        // the resize is still on its way.
        const QSize client = w.window.centralWidget()->size();
        return QSize(w.twips(client.width()), w.twips(client.height()));
    };
    w.window.resize(w.pixels(12000), w.pixels(9000));
    QTRY_COMPARE(frame->width(), w.pixels(clientTwips().width() - m.frameWidthMargin));
    QCOMPARE(list->height(), w.pixels(clientTwips().height() - m.listHeightMargin));
    const QSize frameBefore = frame->size();

    // Minimised: nothing moves; restored: the rule applies again.
    w.window.showMinimized();
    w.window.resize(w.pixels(10000), w.pixels(8000));
    // Not every platform reports the window as minimised, so the check that nothing moved is made
    // just where it does.
    if (w.window.isMinimized()) {
        QCOMPARE(frame->size(), frameBefore);
        w.window.showNormal();
    }
    QTRY_COMPARE(frame->width(), w.pixels(clientTwips().width() - m.frameWidthMargin));

    // Below the margins the frame and the list keep their last valid size, with no message.
    // The window has a minimum size that keeps them above their margins (test_framedwindow):
    // without it, the rule alone.
    w.window.centralWidget()->setMinimumSize(0, 0);
    // A layout normally forces its own minimum size on the window. With that turned off and both
    // minimum sizes at zero, the window can go below the margins.
    w.window.layout()->setSizeConstraint(QLayout::SetNoConstraint);
    w.window.setMinimumSize(0, 0);
    // The menu bar, the toolbar and the status bar lie outside the client area.
    const QSize chrome = w.window.size() - w.window.centralWidget()->size();
    // The client gets 300 twips more than the margins, which leaves the frame 300 wide and the
    // list 300 high: small, but still valid. The chrome is added because resize() sets the window
    // without its frame, not the client area.
    w.window.resize(QSize(w.pixels(m.frameWidthMargin + 300), w.pixels(m.listHeightMargin + 300)) +
                    chrome);
    QTRY_COMPARE(frame->width(), w.pixels(clientTwips().width() - m.frameWidthMargin));
    QCOMPARE(list->height(), w.pixels(clientTwips().height() - m.listHeightMargin));
    const QSize frameSmall = frame->size();
    const QSize listSmall = list->size();
    // Half of the margins would make the computed sizes negative, so this is where the rule has to
    // be skipped. The two checks below make sure that the window really became that small, or the
    // comparison with the earlier sizes would prove nothing.
    w.window.resize(w.pixels(m.frameWidthMargin / 2), w.pixels(m.frameHeightMargin / 2));
    QTRY_VERIFY(w.window.width() < w.pixels(m.frameWidthMargin));
    QVERIFY(w.window.height() < w.pixels(m.frameHeightMargin));
    QCOMPARE(frame->size(), frameSmall);
    QCOMPARE(list->size(), listSmall);
    // Enlarging again takes the rule up.
    w.window.resize(w.pixels(9000), w.pixels(8000));
    QTRY_COMPARE(list->width(), w.pixels(clientTwips().width() - m.listWidthMargin));
    QVERIFY(w.prompts.messages.isEmpty());
}

// The columns fill the list's width, a click keeps them where they are, and a cut path or error
// shows whole as the cell's tip.
void Tst_ui::undecidedRowKeepsThePictureRoom()
{
    // A stopped build leaves its row with no picture: the row stays as high as the others and its
    // name where the others' are.
    Window w;
    w.window.Load(QString());
    // Both rows start with a picture. Row 0 then loses its own, and row 1 stays as the measure.
    for (const char* key : {"ok", "compilavel"})
        w.window.model()->sl_AdicionaItem(ProjectRow::forPath("/p/" + QString(key) + ".vbp", key));
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QTreeView* list = w.window.ui().lstProjetos;
    // Asks the delegate for the height directly. A fresh style option knows nothing of the view,
    // so the list's icon size has to be given to it.
    const auto rowHeight = [&](int row) {
        QStyleOptionViewItem option;
        option.decorationSize = list->iconSize();
        return list->itemDelegate()->sizeHint(option, w.window.model()->index(row, 0)).height();
    };
    // Taken while row 0 still has its picture, so it must come before the status is cleared.
    const int decided = rowHeight(0);
    w.window.model()->setStatusKey(0, QString());
    QCOMPARE(rowHeight(0), decided);
    QCOMPARE(rowHeight(0), rowHeight(1));
}

void Tst_ui::columnsFitAndStayPut()
{
    Window w;
    w.window.Load(QString());
    const QString path = "/a/long/folder/" + QString(80, QChar('x')) + "/Projeto.vbp";
    const QString error = "Arquivo " + QString(60, QChar('y')) + ".exe não existe.";
    // Sixty rows are more than fit in the window, so the End key further down has somewhere to
    // scroll. Each path ends in its row number, which tells the tips apart.
    for (int i = 0; i < 60; ++i)
        w.window.model()->sl_AdicionaItem(
            ProjectRow::forPath(path + QString::number(i), "nao_verificado", false, {}, error));
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QTreeView* list = w.window.ui().lstProjetos;
    QHeaderView* header = list->header();
    // Where the columns end, counted from the left edge of the visible part. It equals the
    // viewport's width when the columns fill the list exactly.
    const auto rightOfLastColumn = [&] {
        const int last = ProjectListModel::ColumnCount - 1;
        return header->sectionViewportPosition(last) + header->sectionSize(last);
    };

    // Wider than the columns: the last one takes the rest.
    w.window.resize(w.pixels(20000), w.pixels(8000));
    QTRY_COMPARE(rightOfLastColumn(), list->viewport()->width());

    // Narrower: a click on the path cell, half out of view, does not scroll sideways...
    w.window.resize(w.pixels(9000), w.pixels(8000));
    QTRY_VERIFY(rightOfLastColumn() > list->viewport()->width());
    // The error column keeps its laid-out width: the list scrolls to it.
    const int laidOut = w.pixels(ProjectListModel::columnWidthTwips(ProjectListModel::ColErro));
    QCOMPARE(header->sectionSize(ProjectListModel::ColErro), laidOut);
    QScrollBar* sideways = list->horizontalScrollBar();
    // The starting point for the click: the value must still be 0 after it.
    QCOMPARE(sideways->value(), 0);
    const QRect pathCell =
        list->visualRect(w.window.model()->index(3, ProjectListModel::ColCaminho));
    // The cell must reach past the right edge, or a click on it would have no reason to scroll and
    // the test would prove nothing.
    QVERIFY(pathCell.right() > list->viewport()->width());
    // Five pixels inside the cell's left edge, which is the part in view.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(pathCell.left() + 5, pathCell.center().y()));
    QCOMPARE(list->currentIndex().row(), 3);
    QCOMPARE(sideways->value(), 0);
    // ...while moving down the rows still brings the current one into view.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(list->currentIndex().row(), 59);
    QVERIFY(list->verticalScrollBar()->value() > 0);
    QCOMPARE(sideways->value(), 0);

    const auto tip = [&](int column) {
        return w.window.model()->index(3, column).data(Qt::ToolTipRole).toString();
    };
    QCOMPARE(tip(ProjectListModel::ColCaminho), path + "3");
    QCOMPARE(tip(ProjectListModel::ColErro), error);

    // A column dragged wider leaves the last one the room there is, down to its own width; the
    // last one dragged narrower keeps the width it was given once the room is gone.
    w.window.resize(w.pixels(20000), w.pixels(8000));
    QTRY_COMPARE(rightOfLastColumn(), list->viewport()->width());
    // A change of section size made in code sends the same signal as a drag. The first column
    // grows by 100 pixels, and the last one must give up as much for the right edge to stay put.
    header->resizeSection(ProjectListModel::ColNomeProjeto, header->sectionSize(0) + 100);
    QCOMPARE(rightOfLastColumn(), list->viewport()->width());
    header->resizeSection(ProjectListModel::ColErro, laidOut / 2);
    w.window.resize(w.pixels(9000), w.pixels(8000));
    // Half the laid-out width, not the whole of it: the width the user gave wins over the one from
    // the layout.
    QTRY_COMPARE(header->sectionSize(ProjectListModel::ColErro), laidOut / 2);
}

void Tst_ui::progressBarSitsInPanelTwo()
{
    Window w;
    w.window.Load(QString());
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // Two widths, so that the bar is seen to follow the panel and not just to be right once.
    for (int width : {9000, 15000}) {
        w.window.resize(w.pixels(width), w.pixels(8000));
        QProgressBar* bar = w.window.ui().pbCompilacao;
        QLabel* panel = w.window.ui().progressPanel;
        // The bar is a child of the status bar and not of the panel, so its place is counted from
        // the status bar and the panel's x has to be added.
        QCOMPARE(bar->parentWidget(), w.window.ui().StatusBar);
        // The bar keeps 30 twips free on either side of the panel, hence 60 off the width. At 96
        // dpi that is 2 pixels on each side, with the top 3 pixels down and the height 4 less than
        // the status bar's.
        QTRY_COMPARE(bar->geometry(),
                     QRect(panel->x() + w.pixels(30), w.pixels(45), panel->width() - w.pixels(60),
                           w.window.ui().StatusBar->height() - w.pixels(60)));
    }
}

void Tst_ui::savedPosition_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::addColumn<bool>("saved");
    QTest::newRow("normal") << Qt::WindowNoState << true;
    // The size of a maximised or minimised window is not one to open with next time, so closing in
    // these states must write nothing.
    QTest::newRow("maximised") << Qt::WindowMaximized << false;
    QTest::newRow("minimised") << Qt::WindowMinimized << false;
}

void Tst_ui::savedPosition()
{
    QFETCH(Qt::WindowState, state);
    QFETCH(bool, saved);
    Window w;
    w.window.Load(QString());
    // First run: the defaults, in twips.
    QCOMPARE(w.twips(w.window.frameGeometry().x()), 1995);
    // At 96 dpi the four defaults 1995, 1905, 8550 and 7500 are 133, 127, 570 and 500 pixels, the
    // same rectangle that the screen fit table starts from.
    QCOMPARE(w.twips(w.window.frameGeometry().y()), 1905);
    QCOMPARE(w.twips(w.window.frameGeometry().width()), 8550);
    QCOMPARE(w.twips(w.window.frameGeometry().height()), 7500);
    w.window.show();
    // Within the offscreen screen's 800 pixels: a place off it would be brought back.
    w.window.setGeometry(w.pixels(3000), w.pixels(2400), w.pixels(8400), w.pixels(6600));
    w.window.setWindowState(state);
    w.window.close();
    // The settings start without this key, so its presence alone tells whether closing saved the
    // position.
    QCOMPARE(w.settings.contains("Posicao/Left"), saved);
    if (!saved)
        return;
    // The width stored is that of the window with its frame, in twips, and not the width given to
    // setGeometry() above.
    QCOMPARE(w.settings.value("Posicao/Width").toString(),
             QString::number(w.twips(w.window.frameGeometry().width())));
    // The next run opens where this one closed.
    frmMareldo next(&w.settings);
    // The second window shares the settings of the first, which is the one way the position can
    // reach it.
    next.setPrompts(&w.prompts);
    next.Load(QString());
    // Compared in pixels, so the way to twips and back must not shift the window, or it would
    // creep a little with each run.
    QCOMPARE(next.frameGeometry(), w.window.frameGeometry());
}

void Tst_ui::screenFit_data()
{
    // Two screens: 1280 by 994 with a task bar of 30 below, and 1920 by 1080 to its right.
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("inside stays") << QRect(133, 127, 570, 500) << QRect(133, 127, 570, 500);
    // 900 + 570 passes the edge at 1280, so the window moves left to 1280 - 570 = 710. Its height
    // on the screen is fine and stays.
    QTest::newRow("past the right edge") << QRect(900, 127, 570, 500) << QRect(710, 127, 570, 500);
    // The space above the task bar ends at 994, so the top becomes 994 - 500 = 494.
    QTest::newRow("below the task bar") << QRect(133, 700, 570, 500) << QRect(133, 494, 570, 500);
    // Too big to be helped by moving: it is cut to the screen's own size and placed at its corner.
    QTest::newRow("bigger than the screen")
        << QRect(-50, -40, 1500, 1100) << QRect(0, 0, 1280, 994);
    // 80 of its 570 pixels lie on the left screen and 490 on the right one, so the right screen is
    // chosen. The window moves to that screen's left edge at 1280 and up to 1080 - 500 = 580.
    QTest::newRow("mostly on the second screen")
        << QRect(1200, 600, 570, 500) << QRect(1280, 580, 570, 500);
    // It touches no screen, so the fallback screen is used, and the window goes to the nearest
    // place there: left edge 0, top 994 - 500 = 494.
    QTest::newRow("off every screen") << QRect(-9000, 5000, 570, 500) << QRect(0, 494, 570, 500);
    // Its x would suit the second screen, but it overlaps neither, so the fallback is the left
    // screen here too: x becomes 710 and y becomes 0.
    QTest::newRow("above every screen") << QRect(1500, -2000, 570, 500) << QRect(710, 0, 570, 500);
}

void Tst_ui::screenFit()
{
    QFETCH(QRect, outer);
    QFETCH(QRect, expected);
    const QRect left(0, 0, 1280, 994);
    const QRect right(1280, 0, 1920, 1080);
    // The last argument is the screen to use when the window overlaps none of those in the list.
    QCOMPARE(ScreenFit::fit(outer, {left, right}, left), expected);
    // The same for a single screen too, when the window overlaps it.
    if (outer.intersects(left) && !outer.intersects(right))
        QCOMPARE(ScreenFit::fit(outer, {left}, left), expected);
}

void Tst_ui::savedPositionOffEveryScreen()
{
    Window w;
    // Saved on a screen that is no longer there.
    WindowPosition(w.settings).save(QRect(-60000, 90000, 8550, 7500));
    // The saved place is in twips: at 96 dpi it is 4000 pixels left of the origin and 6000 below
    // it. Load must bring the window back before it is shown.
    w.window.Load(QString());
    const QRect available = w.window.screen()->availableGeometry();
    // The whole frame has to be inside, title bar included, and the message gives the rectangle
    // when it is not.
    QVERIFY2(available.contains(w.window.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(w.window.frameGeometry().x())
                            .arg(w.window.frameGeometry().y())
                            .arg(w.window.frameGeometry().width())
                            .arg(w.window.frameGeometry().height())));
    // Its size was no reason to move it: it keeps it.
    QCOMPARE(w.twips(w.window.frameGeometry().width()), 8550);
}

void Tst_ui::texts_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("expected"); // File menu, New item, New tip, Up tip, title
    QTest::newRow("Brazilian Portuguese")
        << QLocale(QLocale::Portuguese, QLocale::Brazil)
        << QStringList{"Arquivo", "Novo", "Novo", "Mover para Cima",
                       "Gerenciador de Compilação VB"};
    QTest::newRow("Portuguese of Portugal")
        << QLocale(QLocale::Portuguese, QLocale::Portugal)
        << QStringList{"Arquivo", "Novo", "Novo", "Mover para Cima",
                       "Gerenciador de Compilação VB"};
    // German stands for a language without texts of its own, which gets the English ones.
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                            << QStringList{"File", "New", "New", "Up", "VB Compilation Manager"};
}

void Tst_ui::texts()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, expected);
    // Set before the window is built, since the texts are chosen from the default locale when the
    // window loads.
    QLocale::setDefault(locale);
    Window w;
    w.window.Load(QString());
    const frmMareldoUi& ui = w.window.ui();
    // Reads the texts from the widgets at each call, so the same list can be compared again after
    // the second pass.
    const auto shown = [&] {
        return QStringList{ui.mnarq->title(), ui.mnnovo->text(),
                           frmMareldoUi::button(ui.Toolbar, "novo")->toolTip(),
                           frmMareldoUi::button(ui.ToolbarFilho, "sobe")->toolTip(),
                           w.window.windowTitle()};
    };
    QCOMPARE(shown(), expected);
    // Left as laid out in every language; shortcuts stay.
    QCOMPARE(frmMareldoUi::button(ui.ToolbarFilho, "refresh")->toolTip(), QString("Refresh"));
    QCOMPARE(ui.mnHP->text(), QString("Home Page"));
    QCOMPARE(ui.mnpAbrirVB->text(), QString("Abrir no Visual Basic"));
    QCOMPARE(ui.mnpSelTudo->text(), QString("Selecionar Tudo"));
    QCOMPARE(ui.fraProjetos->title(), QString("Projetos"));
    QCOMPARE(ui.mnabrir->shortcut(), QKeySequence(Qt::Key_F3));
    QVERIFY(!ui.mnarq->title().contains('&'));
    // Applying again changes nothing.
    w.window.sl_AplicaIdioma();
    QCOMPARE(shown(), expected);
    // A text that cannot be applied is reported as a message, so an empty list means that both
    // passes reached their end.
    QVERIFY(w.prompts.messages.isEmpty());
}

void Tst_ui::ownTextsTranslated_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("error"); // as the analysis leaves it in the row
    QTest::addColumn<QString>("shown"); // in the error column and its tip
    QTest::addColumn<QString>("loading");
    const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // Just the words before " Arq: " are translated. The file's path after them stays as it is.
    QTest::newRow("not a project, pt")
        << pt << "not a VB6 project file Arq: /p/A.vbp"
        << QString::fromUtf8("não é um arquivo de projeto do VB6 Arq: /p/A.vbp") << "Carregando...";
    QTest::newRow("not a project, en") << en << "not a VB6 project file Arq: /p/A.vbp"
                                       << "not a VB6 project file Arq: /p/A.vbp"
                                       << "Loading...";
    QTest::newRow("file not found, pt")
        << pt << "File not found Arq: /p/B.vbp"
        << QString::fromUtf8("Arquivo não encontrado Arq: /p/B.vbp") << "Carregando...";
    // The known words must also be recognised when no path follows them.
    QTest::newRow("file not found alone, pt")
        << pt << "File not found" << QString::fromUtf8("Arquivo não encontrado") << "Carregando...";
    QTest::newRow("file not found, en") << en << "File not found Arq: /p/B.vbp"
                                        << "File not found Arq: /p/B.vbp"
                                        << "Loading...";
    // The old design's fixed lines and the system's own words stay as they are.
    QTest::newRow("old fixed line, pt")
        << pt << QString::fromUtf8("Arquivo /p/m.bas não existe.")
        << QString::fromUtf8("Arquivo /p/m.bas não existe.") << "Carregando...";
    QTest::newRow("system's words, pt") << pt << "Permission denied Arq: /p/C.vbp"
                                        << "Permission denied Arq: /p/C.vbp"
                                        << "Carregando...";
    // It begins with the same letters as a known text, but the word goes on. A plain comparison of
    // the beginning would wrongly translate it.
    QTest::newRow("a longer word, pt") << pt << "File not foundry"
                                       << "File not foundry"
                                       << "Carregando...";
}

void Tst_ui::ownTextsTranslated()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, error);
    QFETCH(QString, shown);
    QFETCH(QString, loading);
    QLocale::setDefault(locale);
    Window w;
    w.window.Load(QString());
    QCOMPARE(w.window.ui().Label->text(), loading);
    ProjectRow row = ProjectRow::forPath("/p/A.vbp", "nao_verificado");
    row.error = error;
    w.window.model()->sl_AdicionaItem(row);
    // The translation happens when the cell is asked for its text, so both roles are read through
    // the model and not from the row.
    const QModelIndex cell = w.window.model()->index(0, ProjectListModel::ColErro);
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), shown);
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), shown);
    // The row keeps the analysis's words: the log, the command line and saving see those.
    QCOMPARE(w.window.model()->row(0).error, error);
}

// The text a menu draws beside each item, as the window's menus make it.
class MenuProbe : public ShortcutMenu
{
public:
    // QMenu keeps initStyleOption() protected, so a subclass is needed to call it. The option it
    // fills holds the text that the style would draw.
    QString shown(QAction* action) const
    {
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        return option.text;
    }
};

void Tst_ui::menusShowEveryShortcut()
{
    Window w;
    w.window.Load(QString());
    const frmMareldoUi& ui = w.window.ui();
    // The texts below come from a probe menu. They stand for the window's own menus just because
    // those are of the same class.
    QVERIFY(dynamic_cast<ShortcutMenu*>(ui.mnarq));
    QVERIFY(dynamic_cast<ShortcutMenu*>(ui.mnpOp));
    const MenuProbe menu;
    // Written in the platform's own notation, as the menu does, so that the expected keys fit
    // wherever the test runs.
    const auto key = [](QKeySequence sequence) {
        return sequence.toString(QKeySequence::NativeText);
    };
    const struct
    {
        QAction* item;
        QString keys;
    } cases[] = {
        {ui.mnnovo, key(Qt::Key_F5) + ", " + key(Qt::CTRL | Qt::Key_N)},
        {ui.mnabrir, key(Qt::Key_F3) + ", " + key(Qt::CTRL | Qt::Key_O)},
        {ui.mnsalvar, key(Qt::Key_F2) + ", " + key(Qt::CTRL | Qt::Key_S)},
        {ui.mncompsel, key(Qt::CTRL | Qt::Key_B)},
    };
    // The tab parts the caption from the shortcut column. In English the first item becomes "New",
    // a tab, and "F5, Ctrl+N".
    for (const auto& c : cases)
        QCOMPARE(menu.shown(c.item), c.item->text() + '\t' + c.keys);
    QCOMPARE(ui.mnnovo->text(), QString("New")); // the caption itself stays as it was
}

void Tst_ui::textsFailureStopsAndTells()
{
    // Load is not called, so the captions are still those of the layout when the language is
    // applied. That shows which texts were reached before the failure.
    Window w;
    const frmMareldoUi& ui = w.window.ui();
    // Kept before the removal, since afterwards the toolbar can no longer find the button by its
    // tag.
    QAction* up = frmMareldoUi::button(ui.ToolbarFilho, "sobe");
    ui.ToolbarFilho->removeAction(up);
    w.window.sl_AplicaIdioma();
    // One message for the first missing button, and it names the tag. The texts after it are not
    // tried, so no further messages come.
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Error);
    QVERIFY(w.prompts.messages[0].text.contains("sobe"));
    QCOMPARE(ui.mnarq->title(), QString("File")); // before the failure
    // This button lies in the same toolbar and comes before the missing one, so its tip is already
    // in English.
    QCOMPARE(frmMareldoUi::button(ui.ToolbarFilho, "apagar")->toolTip(), QString("Delete"));
    QCOMPARE(frmMareldoUi::button(ui.Toolbar, "novo")->toolTip(), QString("Novo")); // after it
    // removeAction() takes the action off the toolbar without deleting it, so it is deleted here,
    // after the last use.
    delete up;
}

void Tst_ui::toolbarPictures()
{
    Window w;
    w.window.Load(QString());
    // QImage compares formats as well as pixels, so both sides are brought to the same format
    // first.
    const auto image = [](const QString& path) {
        return QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const auto drawn = [](QAction* button, QIcon::Mode mode) {
        return button->icon()
            .pixmap(QSize(32, 32), mode)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    // Each plain button shows the picture named by its tag; the main toolbar draws its disabled
    // buttons from the grey pictures, the list toolbar greys its normal ones itself.
    QAction* compile = frmMareldoUi::button(w.window.ui().Toolbar, "compilatudo");
    QCOMPARE(drawn(compile, QIcon::Normal), image(":/images/toolbar/comp_all.png"));
    QCOMPARE(drawn(compile, QIcon::Disabled), image(":/images/toolbar-disabled/comp_all.png"));
    QAction* refresh = frmMareldoUi::button(w.window.ui().ToolbarFilho, "refresh");
    QCOMPARE(drawn(refresh, QIcon::Normal), image(":/images/toolbar/refresh.png"));
    // It must differ from the grey picture and from the normal one too, or a button that is not
    // greyed at all would pass.
    QVERIFY(drawn(refresh, QIcon::Disabled) != image(":/images/toolbar-disabled/refresh.png"));
    QVERIFY(drawn(refresh, QIcon::Disabled) != image(":/images/toolbar/refresh.png"));
}

void Tst_ui::startUp()
{
    // A quoted list path with a space: opened and analysed once the window shows, so that any
    // window of the start-up shows over it.
    Window w;
    // The module is dated T + 20 and the executable T + 10. The source is newer, so the analysis
    // must mark the project "compilavel".
    w.fx.write("My Lists/P/P.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"P.exe\"\r\n", T);
    w.fx.write("My Lists/P/m.bas", "x", T + 20);
    w.fx.write("My Lists/P/P.exe", "MZ", T + 10);
    // The last entry has no line end after it, and must be read all the same.
    const QString list =
        w.fx.write("My Lists/demo list.vbc", "[DadosProjetos]\r\nCount=1\r\n[Projetos]\r\nprj01=" +
                                                 w.fx.path("My Lists/P/P.vbp").toUtf8());
    // Splits the quoted path at its first space and leaves the quotes on the outer ends, as when
    // the system has cut the command line at a space. The rest, with its own space in "demo list",
    // stays one argument. The two must be joined again with the space between them.
    const QString commandLine = frmMareldo::listFromCommandLine(
        {"mareldo", "\"" + list.section(' ', 0, 0), list.section(' ', 1) + "\""});
    w.window.Load(commandLine);
    QCOMPARE(w.window.windowTitle(), QString("VB Compilation Manager - demo list.vbc"));
    QCOMPARE(w.window.model()->count(), 1);
    QCOMPARE(w.window.model()->row(0).statusKey, QString("compilavel"));
    // The test never calls show(), so it is Load that makes the window visible.
    QVERIFY(w.window.isVisible());
    QVERIFY(w.prompts.results.isEmpty()); // nothing was written to the log

    // Without a list on the command line the window starts empty, with a plain title, and asks for
    // no file.
    Window none;
    none.window.Load(QString());
    QCOMPARE(none.window.windowTitle(), QString("VB Compilation Manager"));
    QCOMPARE(none.prompts.fileDialogs, 0);
}

void Tst_ui::startUpWithOnlyQuotes()
{
    Window w;
    w.window.Load("\"\"");
    // Two quotes are not the same as no list at all: an empty path asks for no file, while this
    // one opens the file dialog.
    QCOMPARE(w.prompts.fileDialogs, 1); // asked for a list, and the user cancelled
    QCOMPARE(w.window.windowTitle(), QString("VB Compilation Manager"));
}

void Tst_ui::openListFailure()
{
    Window w;
    w.window.Load(QString());
    w.addRows(2);
    // The count is not a number, so reading fails before a single project is known.
    const QString bad = w.fx.write("bad.vbc", "[DadosProjetos]\r\nCount=abc\r\n");
    w.window.sl_AbreLista(bad);
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].text, "Could not open the list " + bad + ": Type mismatch");
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Error);
    QCOMPARE(w.window.model()->count(), 2); // the previous rows stay
    // The title names the list that was asked for, although the rows are still the earlier ones.
    QCOMPARE(w.window.windowTitle(), QString("VB Compilation Manager - bad.vbc"));
    // The list must be in view again after a failure too, or the user could not reach the rows
    // that were kept.
    QVERIFY(w.window.ui().lstProjetos->isVisibleTo(&w.window));
}

void Tst_ui::resultWindow()
{
    TestFixture fx;
    const QString log = fx.write("saida.txt", "A\r\nA\r\n\r\nA\nB\rB\r\n");
    frmResultado first(ResultLog::logText(log));
    QCOMPARE(first.windowTitle(), QString("Result"));
    // No blank line is left in the text, whichever line ends the log mixes.
    QCOMPARE(first.txtResultado()->toPlainText(), QString("A\nA\nB\n"));
    QVERIFY(first.cmdOK()->isDefault());
    first.show();
    first.resize(Twips::toPixels(9000, first.logicalDpiX()),
                 Twips::toPixels(8000, first.logicalDpiX()));
    const auto px = [&](int twips) { return Twips::toPixels(twips, first.logicalDpiX()); };
    const auto twips = [&](int pixels) { return Twips::fromPixels(pixels, first.logicalDpiX()); };
    // The size asked for arrives through events, so the geometry is measured once the frame has
    // grown.
    QTRY_VERIFY(first.frameGeometry().width() > px(8000));
    const int width = twips(first.frameGeometry().width());
    const int height = twips(first.frameGeometry().height());
    // The rule works from the size of the frame. For a frame of 9000 by 8000 twips the text is
    // 8800 wide and 7000 high and ends at 7030, and the button sits below it at 7485, 7135.
    QCOMPARE(first.txtResultado()->geometry(),
             QRect(px(30), px(30), px(width - 200), px(height - 1000)));
    QCOMPARE(first.cmdOK()->pos(), QPoint(px(width - 1395 - 120), px(height - 465 - 400)));

    // The lines of failures stand out.
    frmResultado failures(QStringLiteral("Started\r\nBuild of 'P.exe' failed.\r\n"));
    // Blocks are numbered from 0, so block 1 is the line of the failed build and block 0 the
    // harmless one before it. The exact red is expected because the palette here is a light one.
    const QTextDocument* document = failures.txtResultado()->document();
    QCOMPARE(document->findBlockByNumber(1).begin().fragment().charFormat().foreground().color(),
             QColor(0xC0, 0x00, 0x00));
    QVERIFY(document->findBlockByNumber(0).begin().fragment().charFormat().foreground().color() !=
            QColor(0xC0, 0x00, 0x00));

    // Each showing reads the log as it is then.
    fx.write("saida.txt", "\r\n\r\n");
    // The file has been rewritten with blank lines alone, so the new window must show nothing. A
    // text kept from the first reading would show up here.
    frmResultado second(ResultLog::logText(log));
    QCOMPARE(second.txtResultado()->toPlainText(), QString());
}

void Tst_ui::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // White has a luminance of 1 and black of 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, the
    // highest there is.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    // The order of the two colours must not matter: the lighter one goes on top of the fraction.
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("the same") << QColor(0x33, 0x66, 0x99) << QColor(0x33, 0x66, 0x99) << 1.0;
    // Just below the 4.5 that the tests further down ask for, so a little more darkness is needed
    // for grey text on white.
    QTest::newRow("grey 777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("old red on white") << QColor(0xC0, 0, 0) << QColor(Qt::white) << 6.48;
    // The luminances are about 0.112 and 0.023, which gives 0.162 / 0.073 = 2.22. The red that
    // reads well on white is too dark here.
    QTest::newRow("old red on a dark base")
        << QColor(0xC0, 0, 0) << QColor(0x2A, 0x2A, 0x2A) << 2.22;
}

void Tst_ui::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The table gives two decimals, so a difference below 0.01 counts as equal.
    QVERIFY2(qAbs(ReadableColour::contrastRatio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(ReadableColour::contrastRatio(a, b))));
}

namespace {

// Sets the two pairs the tests look at: Base with Text for the text box, Window with WindowText
// for the window around it. The other roles keep their defaults.
QPalette paletteOf(const QColor& base, const QColor& text, const QColor& window,
                   const QColor& windowText)
{
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, windowText);
    return palette;
}

} // namespace

void Tst_ui::readableColours_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("keepsTheRed");
    QTest::newRow("light") << paletteOf(Qt::white, Qt::black, QColor(0xEF, 0xEF, 0xEF), Qt::black)
                           << true;
    QTest::newRow("dark") << paletteOf(QColor(0x2A, 0x2A, 0x2A), QColor(0xEE, 0xEE, 0xEE),
                                       QColor(0x35, 0x35, 0x35), QColor(0xEE, 0xEE, 0xEE))
                          << false;
    // On pure black the old red reaches 0.162 / 0.05 = 3.24, still below 4.5, so it has to change
    // here too.
    QTest::newRow("black") << paletteOf(Qt::black, Qt::white, Qt::black, Qt::white) << false;
    QTest::newRow("high contrast white")
        << paletteOf(Qt::white, Qt::black, Qt::white, Qt::black) << true;
}

void Tst_ui::readableColours()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, keepsTheRed);
    const QColor failure = ReadableColour::failure(palette);
    // Measured against Base, because the failure lines lie in the text box and not on the window.
    // 4.5 is the usual least contrast for normal text.
    QVERIFY2(ReadableColour::contrastRatio(failure, palette.color(QPalette::Base)) >= 4.5,
             qPrintable(failure.name()));
    // The old red must come back unchanged where it can be read, and must be replaced where it
    // cannot. Both directions are checked by comparing the two answers.
    QCOMPARE(failure == QColor(0xC0, 0, 0), keepsTheRed);
    // Still a red, not the plain text colour.
    QVERIFY2(failure.red() > failure.green() + 0x30 && failure.red() > failure.blue() + 0x30,
             qPrintable(failure.name()));
    // The about window's link, on the window behind it.
    palette.setColor(QPalette::Link, QColor(0x00, 0x00, 0xFF));
    // The same adjustment for another colour and another background: plain blue would be hard to
    // read on the dark window colours, so it may be changed, and is measured against Window.
    const QColor link =
        ReadableColour::on(palette, palette.color(QPalette::Link), QPalette::Window);
    QVERIFY2(ReadableColour::contrastRatio(link, palette.color(QPalette::Window)) >= 4.5,
             qPrintable(link.name()));
}

void Tst_ui::failureLinesReadOnADarkTheme()
{
    const QPalette old = QApplication::palette();
    // Must be set before the result window is made, since the line colours are chosen from the
    // palette at that time.
    QApplication::setPalette(paletteOf(QColor(0x1E, 0x1E, 0x1E), QColor(0xDD, 0xDD, 0xDD),
                                       QColor(0x30, 0x30, 0x30), QColor(0xDD, 0xDD, 0xDD)));
    frmResultado failures(QStringLiteral("Started\r\nBuild of 'P.exe' failed.\r\n"));
    // Put back before the first check: a failed check returns at once and would leave the dark
    // palette to the tests that follow.
    QApplication::setPalette(old);
    const QColor colour = failures.txtResultado()
                              ->document()
                              ->findBlockByNumber(1)
                              .begin()
                              .fragment()
                              .charFormat()
                              .foreground()
                              .color();
    QVERIFY2(ReadableColour::contrastRatio(colour, QColor(0x1E, 0x1E, 0x1E)) >= 4.5,
             qPrintable(colour.name()));
    // Contrast alone would also be met by the normal text colour, and then the failure line would
    // no longer stand out.
    QVERIFY(colour != QColor(0xDD, 0xDD, 0xDD));
}

QTEST_MAIN(Tst_ui)
#include "tst_ui.moc"
