#include "ui/ListEditCommands.h"

#include "analysis/BuildOrder.h"
#include "analysis/clsVBPParser.h"
#include "analysis/ProjectStatus.h"
#include "platform/LookupScope.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/OutputLogBatch.h"
#include "platform/PathLookup.h"
#include "platform/WinPath.h"
#include "projectlist/KnownProjects.h"
#include "projectlist/ProjectGroupFile.h"
#include "projectlist/ProjectListFile.h"
#include "projectlist/ProjectListModel.h"
#include "ui/DeletedRows.h"
#include "ui/ExactCheckScope.h"
#include "ui/LocalizedTexts.h"
#include "ui/LongCommand.h"
#include "ui/MainWindowContext.h"
#include "ui/Prompts.h"
#include "ui/UnsavedChanges.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QSet>
#include <QTreeView>

namespace {

const QString kFiltroProjetos = QStringLiteral("Projetos (*.vbp *.vbg)");

using ProjectListFile::isListFile;

} // namespace

int ListEditCommands::currentRow() const
{
    const QModelIndex current = m_window.lstProjetos()->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ListEditCommands::sl_AdicionaProjetos()
{
    if (m_window.longCommandRunning())
        return;
    addFiles(m_window.prompts().openFiles(kFiltroProjetos, addDialogStart()));
    // The next dialog starts without a file name.
    m_window.dialogFileName().clear();
}

void ListEditCommands::addFiles(const QStringList& escolhidos)
{
    if (m_window.longCommandRunning())
        return;
    KnownProjects conhecidos(m_window.rows());
    try {
        const QStringList arquivos = conhecidos.onlyNew(withoutLists(expandGroups(escolhidos)));
        // One file chosen is analysed as it is; more make a long command with the progress bar.
        // Either way the analysis writes its notes into the output log, which must be ours.
        if (!arquivos.isEmpty()) {
            const LongCommand running(m_window);
            if (running.ownsLog() && escolhidos.size() == 1 && arquivos.size() == 1) {
                const ExactCheckScope exact(m_window);
                m_window.sl_AnalisaProjeto(arquivos.front());
            } else if (running.ownsLog()) {
                addMany(arquivos);
            }
        }
    } catch (const MareldoError& error) {
        m_window.prompts().message(error.description(), Prompts::Icon::Error);
    }
    warnOfIgnored(conhecidos);
}

void ListEditCommands::warnOfIgnored(const KnownProjects& conhecidos)
{
    if (conhecidos.ignored() > 0)
        m_window.setStatusText(
            LocalizedTexts::text(LocalizedTexts::SkippedDuplicates).arg(conhecidos.ignored()));
}

QString ListEditCommands::addDialogStart() const
{
    // The list's folder stays a good place to start; its file would be added as a project.
    const QString nome = m_window.dialogFileName();
    return isListFile(nome) ? nome.left(nome.size() - WinPath::fileNamePart(nome).size()) : nome;
}

QStringList ListEditCommands::withoutLists(const QStringList& arquivos)
{
    QStringList projetos;
    QStringList listas;
    for (const QString& arquivo : arquivos)
        (isListFile(arquivo) ? listas : projetos).append(arquivo);
    if (!listas.isEmpty())
        m_window.prompts().message(LocalizedTexts::text(LocalizedTexts::NotProjects)
                                       .arg(listas.join(QStringLiteral(", "))),
                                   Prompts::Icon::Warning);
    return projetos;
}

QStringList ListEditCommands::expandGroups(const QStringList& escolhidos) const
{
    // A group stands for its projects, in its own order; those the list holds are left out later
    // with the rest.
    QStringList arquivos;
    for (const QString& escolhido : escolhidos) {
        if (ProjectGroupFile::isGroup(escolhido))
            arquivos.append(ProjectGroupFile::read(escolhido));
        else
            arquivos.append(escolhido);
    }
    return arquivos;
}

void ListEditCommands::addMany(const QStringList& arquivos)
{
    m_window.pbCompilacao()->setRange(0, static_cast<int>(arquivos.size()));
    m_window.setStatusText(QStringLiteral("Analizando..."));
    m_window.log().remove();
    ExactCheckScope exact(m_window);
    analyseWithProgress(arquivos, true);
    exact.finish();
    m_window.pbCompilacao()->setValue(0);
    m_window.setStatusText(QString());
    showResultIfAny();
}

// Analyses each path in order, the progress bar counting them; stops early when the window
// is being closed.
void ListEditCommands::analyseWithProgress(const QStringList& caminhos, bool progressoAntes)
{
    QProgressBar* progresso = m_window.pbCompilacao();
    m_window.readingStarts();
    for (qsizetype i = 0; i < caminhos.size() && !m_window.closing(); ++i) {
        const int posicao = static_cast<int>(i + 1);
        if (progressoAntes) {
            progresso->setValue(posicao);
            QCoreApplication::processEvents();
            if (m_window.closing())
                return;
        }
        m_window.sl_AnalisaProjeto(caminhos[i]);
        if (!progressoAntes)
            progresso->setValue(posicao);
    }
}

void ListEditCommands::showResultIfAny()
{
    if (!m_window.closing() && m_window.log().exists())
        m_window.prompts().showResult(m_window.log().path());
}

void ListEditCommands::sl_ApagaProjeto()
{
    const int atual = currentRow();
    if (m_window.longCommandRunning() || atual < 0)
        return;
    m_window.deletedRows().add(atual, m_window.rows().row(atual));
    m_window.rows().removeRowAt(atual);
}

void ListEditCommands::undoDelete()
{
    if (m_window.longCommandRunning())
        return;
    std::optional<DeletedRows::Deleted> deleted = m_window.deletedRows().takeLast();
    if (!deleted)
        return;
    ProjectListModel& rows = m_window.rows();
    // Rows moved or refreshed since may leave fewer places: then it goes last.
    const int posicao = std::min(deleted->position, rows.count());
    rows.insertRowAt(posicao, std::move(deleted->row));
    QItemSelectionModel* selection = m_window.lstProjetos()->selectionModel();
    selection->setCurrentIndex(rows.index(posicao, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListEditCommands::sl_SobeProjeto()
{
    moveCurrent(-1);
}

void ListEditCommands::sl_DesceProjeto()
{
    moveCurrent(+1);
}

void ListEditCommands::moveCurrent(int passo)
{
    const int atual = currentRow();
    const int outra = atual + passo;
    if (m_window.longCommandRunning() || atual < 0 || outra < 0 || outra >= m_window.rows().count())
        return;
    ProjectListModel& rows = m_window.rows();
    rows.sl_TrocaItens(atual, outra);
    // The moved project keeps the focus and the selection; the row it left loses the selection.
    QItemSelectionModel* selection = m_window.lstProjetos()->selectionModel();
    const auto flags = QItemSelectionModel::Rows;
    selection->select(rows.index(atual, 0), QItemSelectionModel::Deselect | flags);
    selection->setCurrentIndex(rows.index(outra, 0), QItemSelectionModel::Select | flags);
}

void ListEditCommands::sortForBuild()
{
    if (m_window.longCommandRunning())
        return;
    ProjectListModel& rows = m_window.rows();
    // The project files as they are now: the window's rows may have been read long ago.
    const BuildOrder graph = BuildOrder::read(rows.paths());
    const auto paths = [&graph](const QList<int>& group) {
        return graph.paths(group).join(QStringLiteral(", "));
    };
    for (const QList<int>& group : graph.duplicateOutputs()) {
        m_window.prompts().message(
            LocalizedTexts::text(LocalizedTexts::DuplicateOutput)
                .arg(paths(group), graph.project(group.front()).references.compiledName),
            Prompts::Icon::Warning);
    }
    if (const std::optional<QList<int>> order = graph.order()) {
        rows.reorder(*order);
        return;
    }
    // The rows stay as they were: no order puts every project after the ones it waits for.
    QStringList cycles;
    for (const QList<int>& cycle : graph.cycles())
        cycles.append(paths(cycle));
    m_window.prompts().message(
        LocalizedTexts::text(LocalizedTexts::ReferenceCycle).arg(cycles.join(QStringLiteral("; "))),
        Prompts::Icon::Error);
}

void ListEditCommands::sl_AtualizaLista()
{
    if (m_window.longCommandRunning())
        return;
    const LongCommand running(m_window);
    if (!running.ownsLog())
        return;
    const ExactCheckScope exact(m_window);
    // One refresh looks at each file and folder once; the next one looks again.
    const LookupScope scope;
    OutputLogBatch lines(m_window.log());
    // The same paths come back in the same order: emptied and filled again, the list is as
    // saved as it was.
    const UnsavedChanges::Pause refreshing(m_window.unsavedChanges());
    ProjectListModel& rows = m_window.rows();
    QStringList caminhos;
    QStringList listados; // as the list file holds them, for a project found beside the list
    for (int i = 0; i < rows.count(); ++i) {
        caminhos.append(rows.row(i).path);
        listados.append(rows.row(i).listedPath);
    }
    rows.clear();
    QTreeView* lista = m_window.lstProjetos();
    lista->hide();
    m_window.readingStarts();
    for (qsizetype i = 0; i < caminhos.size(); ++i) {
        const QString& caminho = caminhos[i];
        if (m_window.closing())
            break;
        try {
            m_window.sl_AnalisaProjeto(caminho);
            rows.setListedPath(rows.count() - 1, listados[i]);
        } catch (const MareldoError& error) {
            // A project that cannot be analysed keeps its row, with the reason; dropping it
            // would drop it from the list file at the next save.
            ProjectRow row = ProjectRow::forPath(caminho, StatusKey::NaoVerificado, false,
                                                 QString(), error.description());
            row.name = PathLookup::storedFileName(caminho);
            row.listedPath = listados[i];
            m_window.rows().sl_AdicionaItem(row);
        }
    }
    lista->show();
    try {
        lines.finish();
    } catch (const MareldoError& error) {
        m_window.prompts().message(error.description(), Prompts::Icon::Error);
    }
}

void ListEditCommands::sl_AdicionaVBPsPasta()
{
    if (m_window.longCommandRunning())
        return;
    const QString pasta = m_window.prompts().chooseFolder(QStringLiteral("Escolha a pasta"));
    if (pasta.isEmpty())
        return;
    const LongCommand running(m_window);
    if (!running.ownsLog())
        return;
    QProgressBar* progresso = m_window.pbCompilacao();
    KnownProjects conhecidos(m_window.rows());
    try {
        m_window.log().remove();
        const ExactCheckScope exact(m_window); // its records are written before the result shows
        m_window.setStatusText(LocalizedTexts::text(LocalizedTexts::SearchingFolders));
        clsVBPParser parser(m_window.log());
        parser.CarregaColProjetos(pasta);
        m_window.setStatusText(LocalizedTexts::text(LocalizedTexts::AddingProjects));
        const QStringList novos = conhecidos.onlyNew(parser.colProjetos);
        if (!novos.isEmpty())
            progresso->setRange(0, static_cast<int>(novos.size()));
        analyseWithProgress(novos, false);
    } catch (const MareldoError& error) {
        // The rows added so far stay; the failure is told, and the bar and text are reset.
        m_window.prompts().message(
            LocalizedTexts::text(LocalizedTexts::CouldNotAddFolder).arg(pasta, error.description()),
            Prompts::Icon::Error);
    }
    progresso->setValue(0);
    m_window.setStatusText(QString());
    warnOfIgnored(conhecidos);
    showResultIfAny();
}

void ListEditCommands::checkAll(bool marcar)
{
    checkWhere([marcar](const ProjectRow&) { return marcar; });
}

void ListEditCommands::checkOutOfDate()
{
    checkWhere(&ProjectStatus::isOutOfDate);
}

void ListEditCommands::checkWhere(const std::function<bool(const ProjectRow&)>& marcar)
{
    // A batch reads the marks as it goes.
    if (m_window.longCommandRunning())
        return;
    ProjectListModel& rows = m_window.rows();
    for (int i = 0; i < rows.count(); ++i)
        rows.setChecked(i, marcar(rows.row(i)));
}
