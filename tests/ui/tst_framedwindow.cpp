#include "ui/frmLegenda.h"
#include "ui/frmMareldo.h"
#include "ui/frmResultado.h"
#include "ui/ReadableColour.h"
#include "ui/Twips.h"
#include "ui/WindowPosition.h"
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

// The main window as a window manager frames it: the frame is known only once the window is
// shown, so these tests need a real one (tests/ui/with-openbox.sh gives one under CTest).
class Tst_framedwindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sameGeometryAtEveryStart_data();
    void sameGeometryAtEveryStart();
    void startUpResultOverThePlacedWindow();
    void listStaysAboveStatusBar();
    void smallestWindowKeepsItsControlsInView();
    void keysFromTheDisplay_data();
    void keysFromTheDisplay();
    void firstStartFitsTheScreen();
    void legendFitsTheScreen_data();
    void legendFitsTheScreen();
    void failureLinesReadOnTheThemesPalette();
    void buttonsComeUpAfterTheirCommands();
    void listKeepsTheFocus();

private:
    static bool shownInItsFrame(frmMareldo& window);
    static bool xdotool(const QStringList& arguments);
};

void Tst_framedwindow::initTestCase()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        QSKIP("no window manager frames windows here: run through tests/ui/with-openbox.sh");
    prepareWindowTests();
}

// How long a window manager may take to frame a window: on a loaded machine, more than the test
// library's five seconds.
constexpr int kFrameWait = 20'000;

bool Tst_framedwindow::shownInItsFrame(frmMareldo& window)
{
    window.show();
    return QTest::qWaitForWindowExposed(&window) &&
           QTest::qWaitFor([&] { return window.frameGeometry().size() != window.size(); },
                           kFrameWait);
}

// Keys and the pointer as the X server delivers them, to the active window.
bool Tst_framedwindow::xdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(10000)) {
        qWarning("xdotool did not end");
        return false;
    }
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

void Tst_framedwindow::sameGeometryAtEveryStart_data()
{
    QTest::addColumn<QRect>("saved"); // twips; empty: nothing saved yet
    QTest::newRow("first start") << QRect();
    QTest::newRow("saved before") << QRect(3000, 2400, 9990, 7800);
}

// Each start opens with the outer geometry the last one closed with, frame included.
void Tst_framedwindow::sameGeometryAtEveryStart()
{
    QFETCH(QRect, saved);
    Window w;
    if (!saved.isEmpty())
        WindowPosition(w.settings).save(saved);
    const QRect expected = saved.isEmpty() ? WindowPosition::defaults() : saved;
    const auto twips = [&w](const QRect& pixels) {
        return QRect(w.twips(pixels.x()), w.twips(pixels.y()), w.twips(pixels.width()),
                     w.twips(pixels.height()));
    };
    for (int start = 1; start <= 4; ++start) {
        frmMareldo window(&w.settings);
        window.setPrompts(&w.prompts);
        window.setOutputLog(w.fx.log());
        window.Load(QString());
        QVERIFY2(shownInItsFrame(window), "the window manager put no frame around the window");
        QTRY_COMPARE(twips(window.frameGeometry()), expected);
        window.close();
        QCOMPARE(WindowPosition(w.settings).restore(), expected);
    }
}

// A list whose analysis writes messages shows the result window at the start. The main window
// is shown first, at its saved place, and the result window over it; closing both three times
// leaves the saved place as it was.
void Tst_framedwindow::startUpResultOverThePlacedWindow()
{
    Window w;
    // A project whose source is missing: its analysis writes a message.
    w.fx.write("P/P.vbp", "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"P.exe\"\r\n");
    const QString list = w.fx.write("l.vbc", "[DadosProjetos]\r\nCount=1\r\n[Projetos]\r\nprj01=" +
                                                 w.fx.path("P/P.vbp").toUtf8() + "\r\n");
    const QRect expected(3000, 2400, 9990, 7800);
    WindowPosition(w.settings).save(expected);
    const auto twips = [&w](const QRect& pixels) {
        return QRect(w.twips(pixels.x()), w.twips(pixels.y()), w.twips(pixels.width()),
                     w.twips(pixels.height()));
    };
    for (int start = 1; start <= 3; ++start) {
        frmMareldo window(&w.settings); // the real dialogs
        window.setOutputLog(w.fx.log());
        // What the main window was when the result window showed; then the result is closed.
        bool resultShown = false;
        bool mainShownFirst = false;
        QRect mainAtResult;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &watch, [&] {
            auto* shown = qobject_cast<frmResultado*>(QApplication::activeModalWidget());
            if (!shown || !shown->isVisible() || resultShown)
                return;
            resultShown = true;
            mainShownFirst = window.isVisible() && shown->parentWidget() == &window;
            // The frame the window manager gives may come a moment after the window; the
            // comparison after the wait tells whether it came right.
            [[maybe_unused]] const bool framed =
                QTest::qWaitFor([&] { return twips(window.frameGeometry()) == expected; }, 2000);
            mainAtResult = twips(window.frameGeometry());
            shown->accept();
        });
        watch.start(20);
        window.Load(list);
        watch.stop();
        QVERIFY2(resultShown, "no result window showed at the start");
        QVERIFY2(mainShownFirst, "the result window showed before the main window");
        QCOMPARE(mainAtResult, expected);
        QVERIFY2(shownInItsFrame(window), "the window manager put no frame around the window");
        QTRY_COMPARE(twips(window.frameGeometry()), expected);
        window.close();
        QCOMPARE(WindowPosition(w.settings).restore(), expected);
    }
}

// The project frame keeps its laid-out margins to the client area, so that it and the list inside
// it stay clear of the status bar, at the first showing and after every resize.
void Tst_framedwindow::listStaysAboveStatusBar()
{
    Window w;
    w.window.Load(QString());
    QVERIFY2(shownInItsFrame(w.window), "the window manager put no frame around the window");
    const QGroupBox* frame = w.window.ui().fraProjetos;
    const QTreeView* list = w.window.ui().lstProjetos;
    const QStatusBar* status = w.window.ui().StatusBar;
    const MainWindowLayout& m = w.window.layoutMargins();
    const auto bottomOf = [&w](const QWidget* control) {
        return control->mapTo(&w.window, QPoint(0, control->height())).y();
    };
    const auto rightOf = [&w](const QWidget* control) {
        return control->mapTo(&w.window, QPoint(control->width(), 0)).x();
    };
    // The frame's gaps to the status bar and to the window's right edge, as the margins give them.
    const int bottomGap = w.pixels(m.frameHeightMargin) - frame->y();
    const int rightGap = w.pixels(m.frameWidthMargin) - frame->x();
    QVERIFY(bottomGap >= 0);
    // Twips rounded to pixels and back may move an edge by one pixel.
    const auto near = [](int actual, int wanted) { return qAbs(actual - wanted) <= 1; };
    // As shown, larger, the smallest the window can be, and larger again.
    const QList<QSize> sizes = {{},
                                {w.pixels(12000), w.pixels(9000)},
                                w.window.minimumSize(),
                                {w.pixels(9000), w.pixels(8000)}};
    for (const QSize& size : sizes) {
        if (size.isValid()) {
            w.window.resize(size);
            QTRY_COMPARE(w.window.size(), size);
        }
        QTRY_VERIFY2(near(status->geometry().top() - bottomOf(frame), bottomGap),
                     qPrintable(QStringLiteral("window %1 x %2: frame bottom %3, status bar top %4")
                                    .arg(w.window.width())
                                    .arg(w.window.height())
                                    .arg(bottomOf(frame))
                                    .arg(status->geometry().top())));
        QVERIFY(near(w.window.width() - rightOf(frame), rightGap));
        QVERIFY(bottomOf(list) < bottomOf(frame));
        QVERIFY(rightOf(list) < rightOf(frame));
    }
}

// Made as small as the window manager lets it, the window still shows the side buttons whole, a
// strip of the list beside them, and the status bar with both its panels.
void Tst_framedwindow::smallestWindowKeepsItsControlsInView()
{
    Window w;
    w.window.Load(QString());
    QVERIFY2(shownInItsFrame(w.window), "the window manager put no frame around the window");
    const frmMareldoUi& ui = w.window.ui();
    const auto inWindow = [&w](const QWidget* control) {
        return QRect(control->mapTo(&w.window, QPoint(0, 0)), control->size());
    };
    w.window.resize(40, 40);
    QTRY_VERIFY(w.window.size() != QSize(40, 40) && w.window.size() == w.window.minimumSize());
    QTest::qWait(200); // the window manager's answer
    const QRect window(QPoint(0, 0), w.window.size());
    const QRect frame = inWindow(ui.fraProjetos);
    const QRect buttons = inWindow(ui.ToolbarFilho);
    const QRect list = inWindow(ui.lstProjetos);
    const QRect status = inWindow(ui.StatusBar);
    QVERIFY2(frame.contains(buttons), qPrintable(QStringLiteral("frame %1 x %2, buttons bottom %3")
                                                     .arg(frame.width())
                                                     .arg(frame.height())
                                                     .arg(buttons.bottom())));
    QVERIFY(list.width() >= w.pixels(1500) / 2 && list.height() > 0);
    QVERIFY(frame.bottom() < status.top());
    QVERIFY(window.contains(status));
    QVERIFY(window.contains(inWindow(ui.statusTextPanel)));
    QVERIFY(window.contains(inWindow(ui.progressPanel)));
    QVERIFY(inWindow(ui.progressPanel).left() >= inWindow(ui.statusTextPanel).right());
    QVERIFY(window.contains(inWindow(ui.Toolbar)));
}

void Tst_framedwindow::keysFromTheDisplay_data()
{
    // Keys as xdotool names them, pressed through the X server on the active window.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("open");        // the menu shown, "" for none
    QTest::addColumn<QString>("highlighted"); // the bar's active menu, "" for none

    QTest::newRow("F10") << "F10"
                         << "mnarq"
                         << "mnarq";
    QTest::newRow("F10, Right") << "F10 Right"
                                << "mnAcoes"
                                << "mnAcoes";
    QTest::newRow("Alt alone") << "alt"
                               << ""
                               << "mnarq";
    QTest::newRow("Alt alone, Left, Down") << "alt Left Down"
                                           << "mnAjuda"
                                           << "mnAjuda";
    QTest::newRow("Alt with a key is no Alt alone") << "alt+x"
                                                    << ""
                                                    << "";
    QTest::newRow("Shift+F10") << "shift+F10"
                               << "mnpOp"
                               << "";
    QTest::newRow("Menu key") << "Menu"
                              << "mnpOp"
                              << "";
}

// F10, Alt alone and Shift+F10 as a window manager and the X server deliver them: the menu bar
// opened or highlighted, the current row's menu.
void Tst_framedwindow::keysFromTheDisplay()
{
    QFETCH(QString, keys);
    QFETCH(QString, open);
    QFETCH(QString, highlighted);
    Window w;
    w.window.Load(QString());
    QVERIFY(shownInItsFrame(w.window));
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.addRows(2);
    QTreeView* list = w.window.ui().lstProjetos;
    list->setCurrentIndex(w.window.model()->index(1, 0));
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());

    QVERIFY(xdotool(
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")} +
        keys.split(' ')));
    QMenuBar* bar = w.window.menuBar();
    const auto shown = [] {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup->objectName() : QString();
    };
    const auto active = [bar] {
        return bar->activeAction() ? bar->activeAction()->objectName() : QString();
    };
    QTRY_COMPARE(shown(), open);
    QTRY_COMPARE(active(), highlighted);
    if (open.isEmpty()) {
        // Still so once every key has come.
        QTest::qWait(300);
        QCOMPARE(shown(), open);
        // Alt alone leaves the focus on the bar, a key pressed with it where it was.
        QCOMPARE(bar->hasFocus(), !highlighted.isEmpty());
    }
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// The first start's place and size are in twips; at a large scale (QT_SCALE_FACTOR=2 on a
// screen of 1280 by 1024 under CTest) they would reach past the screen's edge.
void Tst_framedwindow::firstStartFitsTheScreen()
{
    Window w;
    frmMareldo window(&w.settings);
    window.setPrompts(&w.prompts);
    window.setOutputLog(w.fx.log());
    window.Load(QString());
    QVERIFY2(shownInItsFrame(window), "the window manager put no frame around the window");
    const QRect available = window.screen()->availableGeometry();
    QTRY_VERIFY2(available.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
}

void Tst_framedwindow::legendFitsTheScreen_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("English") << QLocale(QLocale::English);
    QTest::newRow("Portuguese") << QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// The legend's text whole, in its frame on the screen, at any scale (CTest runs this at two).
void Tst_framedwindow::legendFitsTheScreen()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    frmLegenda legend;
    legend.show();
    QVERIFY(QTest::qWaitForWindowExposed(&legend));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(legend.rtbLegenda()->verticalScrollBar()->maximum(), 0);
    QCOMPARE(legend.rtbLegenda()->horizontalScrollBar()->maximum(), 0);
    const QRect available = legend.screen()->availableGeometry();
    QTRY_VERIFY_WITH_TIMEOUT(legend.frameGeometry().size() != legend.size(), kFrameWait);
    QVERIFY(legend.frameGeometry().width() <= available.width());
    QVERIFY(legend.frameGeometry().height() <= available.height());
}

// Run once more under a dark theme (test_framedwindow_dark): the colours come from the theme, and
// the red of the failure lines still reads on its background there.
void Tst_framedwindow::failureLinesReadOnTheThemesPalette()
{
    const QPalette theme = QApplication::palette();
    if (qEnvironmentVariableIsSet("MARELDO_EXPECT_DARK")) {
        // A theme that failed to load would leave the light palette, and this test would prove
        // nothing about a dark one.
        QVERIFY2(theme.color(QPalette::Base).lightness() < 100 &&
                     theme.color(QPalette::Window).lightness() < 100,
                 qPrintable("the dark theme did not load (is qt6ct installed?): base " +
                            theme.color(QPalette::Base).name()));
    }
    const ResultListing listing("1 built, 1 failed, 0 not decided", {},
                                {"Build of 'Alfa.exe' succeeded.", "Build of 'Beta.exe' failed."},
                                {});
    frmResultado window(listing, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QColor background = window.txtResultado()->viewport()->palette().color(QPalette::Base);
    int failureLines = 0;
    for (QTextBlock block = window.txtResultado()->document()->begin(); block.isValid();
         block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QBrush brush = fragment.fragment().charFormat().foreground();
            const QColor colour = brush.style() == Qt::NoBrush
                                      ? window.txtResultado()->palette().color(QPalette::Text)
                                      : brush.color();
            QVERIFY2(ReadableColour::contrastRatio(colour, background) >= 4.5,
                     qPrintable(colour.name() + " on " + background.name()));
        }
        const ResultListing::Line* line = window.lineAt(block.blockNumber());
        if (line && line->failure)
            ++failureLines;
    }
    QCOMPARE(failureLines, 1);
    const QString artefacts = qEnvironmentVariable("MARELDO_ARTEFACTS");
    if (!artefacts.isEmpty()) {
        QDir().mkpath(artefacts);
        const QString name = qEnvironmentVariableIsSet("MARELDO_EXPECT_DARK") ? "dark" : "light";
        QVERIFY(window.grab().save(artefacts + "/result-" + name + ".png"));
    }
}

// Each button of both toolbars pressed with the pointer through the X server: up again once its
// command has run (its dialogs answered), and no longer drawn under the pointer once it has left.
void Tst_framedwindow::buttonsComeUpAfterTheirCommands()
{
    Window w;
    w.window.Load(QString());
    QVERIFY(shownInItsFrame(w.window));
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.addRows(3);
    const QPoint away = w.window.frameGeometry().bottomRight() + QPoint(40, 40);
    // A button whose dialog is the window's own (not one of the prompts) is answered as a user
    // closes it: the button must come up after a real modal loop too.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(300);
    QStringList pressed;
    for (QToolBar* bar : {w.window.ui().ToolbarFilho, w.window.ui().Toolbar}) {
        for (QAction* action : bar->actions()) {
            auto* button = qobject_cast<QAbstractButton*>(bar->widgetForAction(action));
            // Exit would end the window under test.
            if (!button || !action->isEnabled() || action->objectName() == QLatin1String("sair"))
                continue;
            const QPoint centre = button->mapToGlobal(button->rect().center());
            QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                             QString::number(centre.y()), QStringLiteral("click"),
                             QStringLiteral("1")}));
            QTRY_VERIFY2(!w.window.longCommandRunning(), qPrintable(action->objectName()));
            QTest::qWait(100);
            QVERIFY2(!button->isDown(), qPrintable(action->objectName()));
            QTRY_VERIFY2(button->underMouse(), qPrintable(action->objectName()));
            QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(away.x()),
                             QString::number(away.y())}));
            QTRY_VERIFY2(!button->underMouse(), qPrintable(action->objectName()));
            pressed.append(action->objectName());
        }
    }
    // Those that open a dialog or start a batch among them.
    for (const char* name :
         {"novo", "abrir", "compilatudo", "procurar", "addallvbp", "refresh", "editProfiles"})
        QVERIFY2(pressed.contains(QLatin1String(name)), name);
}

// The keys go to the list when the window opens and once a batch is over, never to a button
// that the focus fell on (a focused button is drawn as though pressed in some styles).
void Tst_framedwindow::listKeepsTheFocus()
{
    Window w;
    w.window.Load(QString());
    QVERIFY(shownInItsFrame(w.window));
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QTreeView* list = w.window.ui().lstProjetos;
    QTRY_COMPARE(QApplication::focusWidget(), list);
    // A button reached with Tab is locked by the batch it starts, and has the focus again after.
    w.addRows(2);
    QToolBar* bar = w.window.ui().ToolbarFilho;
    QWidget* add = bar->widgetForAction(bar->actions().constFirst());
    add->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), add);
    w.window.sl_CompilaTudo();
    QTRY_COMPARE(QApplication::focusWidget(), add);
    list->setFocus(Qt::TabFocusReason);
    w.window.sl_CompilaTudo();
    QTRY_COMPARE(QApplication::focusWidget(), list);
}

QTEST_MAIN(Tst_framedwindow)
#include "tst_framedwindow.moc"
