#include "ui/frmMareldo.h"
#include "ui/Twips.h"
#include "ui/WindowPosition.h"
#include "WindowFixture.h"

#include <QGroupBox>
#include <QStatusBar>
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
    void listStaysAboveStatusBar();

private:
    static bool shownInItsFrame(frmMareldo& window);
};

void Tst_framedwindow::initTestCase()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        QSKIP("no window manager frames windows here: run through tests/ui/with-openbox.sh");
    prepareWindowTests();
}

bool Tst_framedwindow::shownInItsFrame(frmMareldo& window)
{
    window.show();
    return QTest::qWaitForWindowExposed(&window) &&
           QTest::qWaitFor([&] { return window.frameGeometry().size() != window.size(); });
}

void Tst_framedwindow::sameGeometryAtEveryStart_data()
{
    QTest::addColumn<QRect>("saved"); // twips; empty: nothing saved yet
    QTest::newRow("first start") << QRect();
    QTest::newRow("saved before") << QRect(3000, 2400, 9990, 6600);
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
    const QList<QSize> sizes = {{}, {12000, 9000}, {7000, 5500}, {9000, 8000}};
    for (const QSize& twips : sizes) {
        if (twips.isValid()) {
            const QSize client(w.pixels(twips.width()), w.pixels(twips.height()));
            w.window.resize(client);
            QTRY_COMPARE(w.window.size(), client);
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

QTEST_MAIN(Tst_framedwindow)
#include "tst_framedwindow.moc"
