#include "ui/ListFileCommands.h"

#include "analysis/OverrideScope.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/PathLookup.h"
#include "platform/WinPath.h"
#include "projectlist/BuildProfiles.h"
#include "projectlist/clsINIParser.h"
#include "projectlist/ProjectListFile.h"
#include "projectlist/ProjectListModel.h"
#include "projectlist/ProjectListWalk.h"
#include "ui/DeletedRows.h"
#include "ui/ExactCheckScope.h"
#include "ui/LocalizedTexts.h"
#include "ui/LongCommand.h"
#include "ui/MainWindowContext.h"
#include "ui/ProfileChoice.h"
#include "ui/Prompts.h"
#include "ui/UnsavedChanges.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QTreeView>

QString ListFileCommands::listFileFilter()
{
    return LocalizedTexts::text(LocalizedTexts::ListFilter) + QStringLiteral(" *.vbc (*.vbc)");
}

QString ListFileCommands::fl_NomeArquivo(const QString& path)
{
    return PathLookup::storedFileName(path);
}

QString ListFileCommands::withListExtension(const QString& path)
{
    return WinPath::extension(path).isEmpty() ? path + QStringLiteral(".vbc") : path;
}

void ListFileCommands::showTitle()
{
    QString title = m_window.baseTitle();
    if (!m_window.ini().ArquivoINI.isEmpty())
        title += QStringLiteral(" - ") + m_nome;
    if (m_window.unsavedChanges().pending())
        title += QStringLiteral(" *");
    m_window.setTitle(title);
}

void ListFileCommands::startAfresh(const QString& nome)
{
    m_nome = nome;
    m_window.deletedRows().clear();
    m_window.unsavedChanges().markSaved();
    showTitle();
    // The list's profiles come with it; one that cannot be read has none, and its open says why.
    QList<BuildProfile> profiles;
    try {
        profiles = BuildProfiles::read(m_window.ini().ArquivoINI);
    } catch (const MareldoError&) {
    }
    m_window.profileChoice().setProfiles(profiles);
}

bool ListFileCommands::settleUnsaved()
{
    if (!m_window.unsavedChanges().pending())
        return true;
    const QString pergunta = m_window.ini().ArquivoINI.isEmpty()
                                 ? LocalizedTexts::text(LocalizedTexts::UnsavedNewList)
                                 : LocalizedTexts::text(LocalizedTexts::UnsavedList).arg(m_nome);
    switch (m_window.prompts().askToSave(pergunta)) {
    case Prompts::SaveChoice::Save:
        return write(false);
    case Prompts::SaveChoice::Discard:
        return true;
    case Prompts::SaveChoice::Cancel:
        break;
    }
    return false;
}

QString ListFileCommands::chooseFile()
{
    QString arquivo = m_window.prompts().openFile(listFileFilter(), m_window.dialogFileName());
    if (!arquivo.isEmpty())
        m_window.dialogFileName() = arquivo;
    return arquivo;
}

int ListFileCommands::fl_QtdProjetos()
{
    const int count = ProjectListFile::readCount(m_window.ini());
    if (count != -1)
        return count;
    m_window.ini().Grava(ProjectListFile::SecaoDados, ProjectListFile::ChaveCount,
                         QStringLiteral("0"));
    return 0;
}

void ListFileCommands::sl_AbreLista(const QString& path)
{
    if (m_window.longCommandRunning() || !settleUnsaved())
        return;
    openSettled(path);
}

void ListFileCommands::openRecent(const QString& path,
                                  const std::function<void(const QString&)>& gone)
{
    if (m_window.longCommandRunning() || !settleUnsaved())
        return;
    if (PathLookup::locate(path).isEmpty()) {
        gone(path);
        m_window.prompts().message(
            LocalizedTexts::text(LocalizedTexts::RecentListMissing).arg(path),
            Prompts::Icon::Warning);
        return;
    }
    openSettled(path);
}

void ListFileCommands::openSettled(const QString& path)
{
    const LongCommand running(m_window);
    if (!running.ownsLog())
        return;
    const QString arquivo = path.isEmpty() ? chooseFile() : path;
    if (arquivo.isEmpty())
        return; // cancelled
    qint64 tamanho = 0;
    try {
        // A file that is not a list is refused before it becomes the list's file, so that no
        // later save writes over it.
        tamanho = ProjectListFile::checkList(arquivo);
    } catch (const MareldoError& error) {
        warnOfFailure(LocalizedTexts::CouldNotOpenList, arquivo, error);
        return;
    }
    QString projetoAtual;
    QTreeView* lista = m_window.lstProjetos();
    // What was read is what the file holds, even when reading stopped early: the rows left
    // out are not the user's change.
    const UnsavedChanges::Pause reading(m_window.unsavedChanges());
    try {
        m_window.ini().ArquivoINI = arquivo;
        startAfresh(fl_NomeArquivo(arquivo));
        const ProjectListWalk::Contagem contagem =
            ProjectListWalk::countOf(fl_QtdProjetos(), tamanho);
        m_window.rows().clear();
        m_window.rows().reserve(contagem.walked);
        // No count shows no progress.
        m_window.pbCompilacao()->setRange(0, std::max(contagem.walked, 1));
        m_window.setStatusText(LocalizedTexts::text(LocalizedTexts::Analysing));
        m_window.log().remove();
        ProjectListWalk::warnOfCount(arquivo, contagem, m_window.log());
        ExactCheckScope exact(m_window); // the list's own state file, now that it is the list
        lista->hide();
        analyseList(contagem.walked, projetoAtual, exact.check());
        lista->show();
        exact.finish();
        m_window.pbCompilacao()->setValue(0);
        m_window.setStatusText(QString());
        m_window.unsavedChanges().markSaved();
        m_window.listFileUsed(arquivo);
        if (!m_window.closing() && m_window.log().exists())
            m_window.prompts().showResult(m_window.log().path());
    } catch (const MareldoError& error) {
        m_window.unsavedChanges().markSaved();
        lista->show();
        // Reading stopped at a project, or at the list itself before the first one.
        if (projetoAtual.isEmpty())
            warnOfFailure(LocalizedTexts::CouldNotOpenList, arquivo, error);
        else
            warnOfFailure(LocalizedTexts::CouldNotReadProject, projetoAtual, error);
    }
}

void ListFileCommands::analyseList(int count, QString& projetoAtual, ExactCheck* exact)
{
    if (count < 1 || m_window.closing())
        return;
    const OverrideScope profile(m_window.profileChoice().chosenOverrides());
    m_window.readingStarts();
    ProjectListWalk::walk(m_window.ini(), QString(), count, m_window.log(), m_window.nameReporter(),
                          {[&projetoAtual](const QString& path) { projetoAtual = path; },
                           [this](int position, const ProjectRow& row) {
                               // The progress shows at the next turn of the event loop, which
                               // the row's addition lets run.
                               m_window.pbCompilacao()->setValue(position);
                               m_window.addAnalysed(row);
                           },
                           [this] { return m_window.closing(); },
                           // Once every path is read, the first project lets events run at
                           // once, as a reading's first row does.
                           [this, count, read = 0]() mutable {
                               m_window.letEventsRun();
                               if (++read == count)
                                   m_window.readingStarts();
                           }},
                          exact);
}

void ListFileCommands::sl_SalvaLista()
{
    save(false);
}

void ListFileCommands::saveListAs()
{
    save(true);
}

void ListFileCommands::save(bool perguntaNome)
{
    if (m_window.longCommandRunning() || m_window.rows().count() == 0)
        return;
    write(perguntaNome);
}

bool ListFileCommands::write(bool perguntaNome)
{
    // No long-command check here: closing during a batch may save the list, which the batch
    // never changes.
    clsINIParser& ini = m_window.ini();
    QString arquivo = perguntaNome ? QString() : ini.ArquivoINI;
    if (arquivo.isEmpty()) {
        arquivo = m_window.prompts().saveFile(listFileFilter(), m_window.dialogFileName());
        if (arquivo.isEmpty())
            return false; // cancelled
        arquivo = withListExtension(arquivo);
        m_window.dialogFileName() = arquivo;
    }
    const QStringList caminhos = m_window.unsavedChanges().paths();
    QProgressBar* progresso = m_window.pbCompilacao();
    progresso->setRange(0, static_cast<int>(caminhos.size()));
    try {
        // The whole file is written at once and replaces the old one only when complete, so a
        // failed save never leaves a half-written list behind.
        ProjectListFile::writeList(
            arquivo, caminhos, BuildProfiles::sectionsText(m_window.profileChoice().profiles()));
    } catch (const MareldoError& error) {
        progresso->setValue(0);
        // A place that could not be written is not tried again by itself: the next save asks.
        ini.ArquivoINI.clear();
        warnOfFailure(LocalizedTexts::CouldNotSaveList, arquivo, error);
        return false;
    }
    ini.ArquivoINI = arquivo;
    progresso->setValue(static_cast<int>(caminhos.size()));
    m_nome = fl_NomeArquivo(arquivo);
    m_window.unsavedChanges().markSaved(caminhos);
    m_window.listFileUsed(arquivo);
    showTitle();
    progresso->setValue(0);
    return true;
}

void ListFileCommands::warnOfFailure(int texto, const QString& arquivo, const MareldoError& error)
{
    // The action and the file come first; a reason that starts with the file's name already
    // does not name it twice.
    QString motivo = error.description();
    const QString prefixo = arquivo + QStringLiteral(": ");
    if (motivo.startsWith(prefixo))
        motivo.remove(0, prefixo.size());
    m_window.prompts().message(LocalizedTexts::text(texto).arg(arquivo, motivo),
                               Prompts::Icon::Error);
}

void ListFileCommands::openAtStart(const QString& path)
{
    // A name given at start that is not there yet is a new list by that name: the first save
    // writes it, and no file is made before.
    if (path.isEmpty() || !PathLookup::locate(path).isEmpty()) {
        sl_AbreLista(path);
        return;
    }
    const QString nome = WinPath::fileNamePart(path);
    m_window.ini().ArquivoINI = path;
    m_window.rows().clear();
    startAfresh(nome);
    m_window.setStatusText(LocalizedTexts::text(LocalizedTexts::NewList).arg(nome));
}

void ListFileCommands::sl_NovaLista()
{
    if (m_window.longCommandRunning() || !settleUnsaved())
        return;
    m_window.ini().ArquivoINI.clear();
    m_window.rows().clear();
    startAfresh(QString());
}
