#pragma once

#include <QString>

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
    void sl_SalvaListaComo();
    void sl_NovaLista();
    static QString fl_NomeArquivo(const QString& path);
    // The one filter of the list dialogs.
    static QString fl_FiltroListas();

private:
    QString fl_EscolheArquivo();
    void sl_Salva(bool perguntaNome);
    void sl_AnalisaLista(int count, QString& projetoAtual);
    void sl_MostraNomeNoTitulo();
    // A message naming the action (the text `texto`, with the file and the reason) and the file.
    void sl_AvisaFalha(int texto, const QString& arquivo, const MareldoError& error);

    MainWindowContext& m_window;
};
