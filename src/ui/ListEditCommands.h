#pragma once

#include <QStringList>

#include <functional>

class KnownProjects;
struct ProjectRow;

class MainWindowContext;

// The commands beside the list: add projects or a whole folder of them, delete, move, refresh.
// None of them touches the list file.
class ListEditCommands
{
public:
    explicit ListEditCommands(MainWindowContext& window) : m_window(window) {}

    void sl_AdicionaProjetos();
    // Adds these projects, each group as its projects, as the Add command adds what was chosen.
    void addFiles(const QStringList& escolhidos);
    void sl_ApagaProjeto();
    // Puts the row the last Delete took back at its place, with every field it had.
    void undoDelete();
    void sl_SobeProjeto();
    void sl_DesceProjeto();
    void sl_AtualizaLista();
    void sl_AdicionaVBPsPasta();
    // Check marks for every row at once: all, none, or exactly the rows that need a build.
    void checkAll(bool marcar);
    void checkOutOfDate();
    // Every project after the projects of the list it references, otherwise in list order.
    void sortForBuild();

private:
    // The chosen files with each project group replaced by its projects that are not in the list.
    QStringList expandGroups(const QStringList& escolhidos) const;
    // The files without the list files among them, which are told of and never added.
    QStringList withoutLists(const QStringList& arquivos);
    // Where the Add dialog starts: never on the list file the last Open or Save chose.
    QString addDialogStart() const;
    void addMany(const QStringList& arquivos);
    void analyseWithProgress(const QStringList& caminhos, bool progressoAntes);
    void showResultIfAny();
    // Tells in the status text how many projects an add left out as already listed.
    void warnOfIgnored(const KnownProjects& conhecidos);
    void moveCurrent(int passo);
    int currentRow() const;
    void checkWhere(const std::function<bool(const ProjectRow&)>& marcar);

    MainWindowContext& m_window;
};
