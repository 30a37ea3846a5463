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
    void sl_ApagaProjeto();
    void sl_SobeProjeto();
    void sl_DesceProjeto();
    void sl_AtualizaLista();
    void sl_AdicionaVBPsPasta();
    // Check marks for every row at once: all, none, or exactly the rows that need a build.
    void sl_MarcaTodos(bool marcar);
    void sl_MarcaDesatualizados();
    // Every project after the projects of the list it references, otherwise in list order.
    void sl_OrdenaParaCompilar();

private:
    // The chosen files with each project group replaced by its projects that are not in the list.
    QStringList fl_AbreGrupos(const QStringList& escolhidos) const;
    void sl_AdicionaVarios(const QStringList& arquivos);
    void sl_AnalisaComProgresso(const QStringList& caminhos, bool progressoAntes);
    void sl_MostraResultadoSeHouver();
    // Tells in the status text how many projects an add left out as already listed.
    void sl_AvisaIgnorados(const KnownProjects& conhecidos);
    void sl_Move(int passo);
    int fl_LinhaAtual() const;
    void sl_Marca(const std::function<bool(const ProjectRow&)>& marcar);

    MainWindowContext& m_window;
};
