#pragma once

#include <QStringList>

class MainWindowContext;

// The commands beside the list: add projects or a whole folder of them, delete, move, refresh.
// None of them touches the list file.
class ListEditCommands
{
public:
    explicit ListEditCommands(MainWindowContext& window) : m_window(window) {}

    void sl_AdicionaProjetos();
    void sl_ApagaProjeto();
    void sl_SobeProjeto();
    void sl_DesceProjeto();
    void sl_AtualizaLista();
    void sl_AdicionaVBPsPasta();
    // Every project after the projects of the list it references, otherwise in list order.
    void sl_OrdenaParaCompilar();

private:
    // The chosen files with each project group replaced by its projects that are not in the list.
    QStringList fl_AbreGrupos(const QStringList& escolhidos) const;
    void sl_AdicionaVarios(const QStringList& arquivos);
    void sl_AnalisaComProgresso(const QStringList& caminhos, bool progressoAntes);
    void sl_MostraResultadoSeHouver();
    void sl_Move(int passo);
    int fl_LinhaAtual() const;

    MainWindowContext& m_window;
};
