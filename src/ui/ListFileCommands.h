#pragma once

#include <QString>

class ExactCheck;
class MainWindowContext;
class MareldoError;

// Opening, saving and starting a list file.
class ListFileCommands
{
public:
    explicit ListFileCommands(MainWindowContext& window) : m_window(window) {}

    void sl_AbreLista(const QString& path);
    // The list named on the command line: opened, or a new empty list when no file is there.
    void openAtStart(const QString& path);
    int fl_QtdProjetos();
    void sl_SalvaLista();
    // Always asks for the name, even when the list has a file.
    void saveListAs();
    void sl_NovaLista();
    static QString fl_NomeArquivo(const QString& path);
    // The one filter of the list dialogs.
    static QString listFileFilter();

private:
    QString chooseFile();
    void save(bool perguntaNome);
    void analyseList(int count, QString& projetoAtual, ExactCheck* exact);
    void showNameInTitle();
    // A message naming the action (the text `texto`, with the file and the reason) and the file.
    void warnOfFailure(int texto, const QString& arquivo, const MareldoError& error);

    MainWindowContext& m_window;
};
