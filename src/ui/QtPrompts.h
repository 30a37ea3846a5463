/*
 * Declares the Prompts implementation that opens real Qt windows, all of them over one parent
 * widget and with one settings object that it borrows.
 */
#pragma once

#include "ui/Prompts.h"

#include <QPointer>

class QSettings;
class QWidget;

// The real dialogs; the Configuration window saves into `settings`.
class QtPrompts : public Prompts
{
public:
    QtPrompts(QWidget* parent, QSettings& settings) : m_parent(parent), m_settings(settings) {}

    void message(const QString& text, Icon icon) override;
    Answer askYesNo(const QString& text, Icon icon) override;
    SaveChoice askToSave(const QString& text) override;
    QString openFile(const QString& filter, const QString& fileName) override;
    QStringList openFiles(const QString& filter, const QString& fileName) override;
    QString saveFile(const QString& filter, const QString& fileName) override;
    QString chooseFolder(const QString& title) override;
    void showResult(const QString& logPath, const QString& summary) override;
    void showBatchResult(const QString& logPath, const QString& summary,
                         const ResultDetails& details) override;
    void showAbout(const QString& contact) override;
    void showLegend() override;
    void showConfig() override;
    void openAddress(const QString& address) override;

private:
    // Turns null by itself when the widget is destroyed; a dialog opened after that has no parent
    // instead of a dangling one.
    QPointer<QWidget> m_parent;
    // Held by reference and not owned: the settings must outlive this object.
    QSettings& m_settings;
};
