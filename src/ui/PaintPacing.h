#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

// While it lives, a window is painted at most once in a short while: a batch of quick builds
// changes a row, the status text and the progress at every build, and painting them all at each
// one cost more of the window's time than the rest of the build together. What changed in
// between is painted at the next turn, all of it; nothing is lost, only joined.
class PaintPacing : public QObject
{
public:
    PaintPacing(QWidget* window, std::chrono::milliseconds every);
    ~PaintPacing() override;

    PaintPacing(const PaintPacing&) = delete;
    PaintPacing& operator=(const PaintPacing&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void askForPaint();

    QPointer<QWidget> m_window;
    std::chrono::milliseconds m_every;
    QElapsedTimer m_sinceLastPaint;
    QTimer m_later;
    bool m_held = false;
};
