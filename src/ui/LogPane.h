#pragma once

#include <QDockWidget>
#include <QTimer>

class QPlainTextEdit;

// The output log under the list, beside the window rather than over it: it follows the log as it
// grows, so a batch can be watched line by line while it runs.
class LogPane : public QDockWidget
{
    Q_OBJECT

public:
    explicit LogPane(QWidget* parent = nullptr);

    // The log it follows from now on, read afresh (once shown, when hidden).
    void follow(const QString& logPath);
    QPlainTextEdit* lines() const { return m_lines; }
    // Reads what the log gained since the last look; a log begun anew is shown anew.
    void readNewLines();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPlainTextEdit* m_lines;
    QTimer m_poll;
    QString m_path;
    qint64 m_readBytes = 0;
    QByteArray m_tail;    // the last bytes read, to see the log was not written over
    QByteArray m_partial; // a line the log has not ended yet
};
