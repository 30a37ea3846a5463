#pragma once

#include "clsINIParser.h"
#include "frmMareldoUi.h"
#include "ImageList.h"
#include "MainWindowLayout.h"
#include "NameFailureReporter.h"
#include "OutputLog.h"

#include <QMainWindow>

#include <memory>

class ProjectListModel;
class Prompts;
class QSettings;

// The main window: the project list, its toolbars and menus, the status bar and the saved place.
class frmMareldo : public QMainWindow, private NameFailureReporter
{
    Q_OBJECT

public:
    // Settings and the output log can be given for tests; otherwise the user's own are used.
    explicit frmMareldo(QSettings* settings = nullptr, QWidget* parent = nullptr);
    ~frmMareldo() override;

    void setPrompts(Prompts* prompts);
    void setOutputLog(const OutputLog& log) { m_log = log; }
    const OutputLog& outputLog() const { return m_log; }

    // The start-up sequence: set-up, title, images, the list of the command line, the saved
    // place and the texts, all before the window is first shown.
    void Load(const QString& commandLine);

    // The command line as one text with its double quotes removed.
    static QString fl_ListaDaLinhaDeComando(const QStringList& arguments);

    const frmMareldoUi& ui() const { return m_ui; }
    ProjectListModel* model() const { return m_model; }
    const MainWindowLayout& layoutMargins() const { return m_margins; }
    QString baseTitle() const { return m_baseTitle; }
    clsINIParser& ini() { return m_ini; }
    QString statusText() const;
    bool longCommandRunning() const { return m_longCommand; }

    void sl_PreparaJanela();
    void sl_DefineTituloBase(const QString& title);
    void sl_CarregaImagens();
    void sl_RestauraPosicao();
    void sl_AplicaIdioma();
    void sl_Sair();

    void sl_AnalisaProjeto(const QString& path);
    void sl_AbreLista(const QString& path);
    int fl_QtdProjetos();
    void sl_NovaLista();
    QString fl_NomeArquivo(const QString& path) const;

    void sl_SelecionaTudo();
    bool fl_SelecionadosMarcados() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class LongCommand;

    void nameResolutionFailed(const QString& description) override;
    void sl_Dispoe();
    void sl_PosicionaProgresso();
    void sl_SalvaPosicao();
    void sl_TeclaEspaco();
    void sl_LigaComandos();
    void sl_DefineStatus(const QString& text);
    void sl_AnalisaLista(int count, QString& projetoAtual);
    QSize fl_TamanhoExternoTwips() const;

    frmMareldoUi m_ui;
    ProjectListModel* m_model;
    ImageList m_imgLstToolBar;
    ImageList m_imglstDisabled;
    ImageList m_ilLVW;
    MainWindowLayout m_margins;
    QString m_baseTitle;
    clsINIParser m_ini;
    OutputLog m_log;
    std::unique_ptr<QSettings> m_ownSettings;
    QSettings* m_settings;
    std::unique_ptr<Prompts> m_ownPrompts;
    Prompts* m_prompts;
    bool m_longCommand = false;
    bool m_closing = false;
    bool m_prepared = false;
    QString m_cdFileName; // what the one file dialog starts with next time
};
