#pragma once

#include "ui/Prompts.h"

#include <QPointer>

class QWidget;

// The real dialogs.
class QtPrompts : public Prompts
{
public:
    explicit QtPrompts(QWidget* parent) : m_parent(parent) {}

    void message(const QString& text, Icon icon) override;
    Answer askYesNo(const QString& text, Icon icon) override;
    QString openFile(const QString& filter, const QString& fileName) override;
    QStringList openFiles(const QString& filter, const QString& fileName) override;
    QString saveFile(const QString& filter, const QString& fileName) override;
    QString chooseFolder(const QString& title) override;
    void showResult(const QString& logPath, const QString& summary) override;
    void showAbout(const QString& contact) override;
    void showLegend() override;
    void showConfig() override;
    void openAddress(const QString& address) override;

private:
    QPointer<QWidget> m_parent;
};
