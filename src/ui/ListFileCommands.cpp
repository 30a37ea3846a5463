#include "ListFileCommands.h"

#include "clsINIParser.h"
#include "LocalizedTexts.h"
#include "MainWindowContext.h"
#include "MareldoError.h"
#include "OutputLog.h"
#include "ProjectListFile.h"
#include "ProjectListModel.h"
#include "Prompts.h"
#include "WinPath.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QTreeView>

QString ListFileCommands::fl_FiltroListas()
{
    return LocalizedTexts::text(1024) + QStringLiteral(" *.vbc (*.vbc)");
}

QString ListFileCommands::fl_NomeArquivo(const QString& path)
{
    return WinPath::storedFileName(path);
}

void ListFileCommands::sl_MostraNomeNoTitulo()
{
    m_window.setTitle(m_window.baseTitle() + QStringLiteral(" - ") +
                      fl_NomeArquivo(m_window.ini().ArquivoINI));
}

QString ListFileCommands::fl_EscolheArquivo()
{
    const QString arquivo =
        m_window.prompts().openFile(fl_FiltroListas(), m_window.dialogFileName());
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
    if (m_window.longCommandRunning())
        return;
    const LongCommand running(m_window);
    QString projetoAtual;
    QTreeView* lista = m_window.lstProjetos();
    try {
        const QString arquivo = path.isEmpty() ? fl_EscolheArquivo() : path;
        if (arquivo.isEmpty())
            return; // cancelled
        m_window.ini().ArquivoINI = arquivo;
        sl_MostraNomeNoTitulo();
        const int count = fl_QtdProjetos();
        m_window.rows().clear();
        m_window.pbCompilacao()->setRange(0, std::max(count, 1)); // no count shows no progress
        m_window.setStatusText(LocalizedTexts::text(1025));
        m_window.log().remove();
        lista->hide();
        sl_AnalisaLista(count, projetoAtual);
        lista->show();
        m_window.pbCompilacao()->setValue(0);
        m_window.setStatusText(QString());
        if (!m_window.closing() && m_window.log().exists())
            m_window.prompts().showResult(m_window.log().path());
    } catch (const MareldoError& error) {
        lista->show();
        m_window.prompts().message(error.description() + QStringLiteral("\nProjeto:\n") +
                                       projetoAtual,
                                   Prompts::Icon::Error);
    }
}

void ListFileCommands::sl_AnalisaLista(int count, QString& projetoAtual)
{
    for (int i = 1; i <= count && !m_window.closing(); ++i) {
        projetoAtual = ProjectListFile::readProjectPath(m_window.ini(), i);
        m_window.sl_AnalisaProjeto(projetoAtual);
        m_window.pbCompilacao()->setValue(i);
        QCoreApplication::processEvents();
    }
}

void ListFileCommands::sl_SalvaLista()
{
    const ProjectListModel& rows = m_window.rows();
    if (m_window.longCommandRunning() || rows.count() == 0)
        return;
    clsINIParser& ini = m_window.ini();
    if (ini.ArquivoINI.isEmpty()) {
        // The name is taken as typed: no extension is added.
        const QString arquivo =
            m_window.prompts().saveFile(fl_FiltroListas(), m_window.dialogFileName());
        if (arquivo.isEmpty())
            return; // cancelled
        m_window.dialogFileName() = arquivo;
        ini.ArquivoINI = arquivo;
    }
    QProgressBar* progresso = m_window.pbCompilacao();
    progresso->setRange(0, rows.count());
    QStringList caminhos;
    for (int i = 0; i < rows.count(); ++i)
        caminhos.append(rows.row(i).tag);
    try {
        // The whole file is written at once and replaces the old one only when complete, so a
        // failed save never leaves a half-written list behind.
        ProjectListFile::sl_GravaLista(ini.ArquivoINI, caminhos);
    } catch (const MareldoError& error) {
        progresso->setValue(0);
        m_window.prompts().message(error.description(), Prompts::Icon::Error);
        return;
    }
    progresso->setValue(rows.count());
    sl_MostraNomeNoTitulo();
    progresso->setValue(0);
}

void ListFileCommands::sl_NovaLista()
{
    if (m_window.longCommandRunning())
        return;
    m_window.ini().ArquivoINI.clear();
    m_window.setTitle(m_window.baseTitle());
    m_window.rows().clear();
}
