#pragma once

#include <QString>

#include <functional>

class ExactCheck;
class MainWindowContext;
class MareldoError;

// Opening, saving and starting a list file.
class ListFileCommands
{
public:
    explicit ListFileCommands(MainWindowContext& window) : m_window(window) {}

    void sl_AbreLista(const QString& path);
    // A list of the recent ones: changes not saved are settled first, as Open settles them; a
    // file no longer there is told of and handed to `gone` instead of being opened.
    void openRecent(const QString& path, const std::function<void(const QString&)>& gone);
    // The list named on the command line: opened, or a new empty list when no file is there.
    void openAtStart(const QString& path);
    int fl_QtdProjetos();
    void sl_SalvaLista();
    // Always asks for the name, even when the list has a file.
    void saveListAs();
    void sl_NovaLista();
    // Before a command that would lose changes not saved: asks whether to save them, discard
    // them or cancel, and saves when told to. False: the command must not go on. With nothing
    // unsaved nothing is asked.
    bool settleUnsaved();
    // The base title, the list's name and a star while it has changes not saved.
    void showTitle();
    static QString fl_NomeArquivo(const QString& path);
    // The name as typed, with the list's extension when it has none.
    static QString withListExtension(const QString& path);
    // The one filter of the list dialogs.
    static QString listFileFilter();

private:
    QString chooseFile();
    // Opens the list once changes not saved are settled.
    void openSettled(const QString& path);
    void save(bool perguntaNome);
    // Writes the rows, asking for a name when told to or when the list has none; false when
    // cancelled or when it failed (the user was told).
    bool write(bool perguntaNome);
    void analyseList(int count, QString& projetoAtual, ExactCheck* exact);
    // Another list, or none: what there is now is what its file holds, and Undo starts afresh.
    void startAfresh(const QString& nome);
    // A message naming the action (the text `texto`, with the file and the reason) and the file.
    void warnOfFailure(int texto, const QString& arquivo, const MareldoError& error);

    MainWindowContext& m_window;
    QString m_nome; // the list file's name in the title
};
