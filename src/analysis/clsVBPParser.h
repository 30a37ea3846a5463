#pragma once

#include "analysis/clsPropVBP.h"
#include "analysis/ProjectReferences.h"
#include "analysis/StaleReason.h"
#include "platform/FileTime.h"
#include "platform/OutputLog.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class NameFailureReporter;

// Reads one VB6 project file: its source files, its compiled file and every key=value line, then
// the times that decide whether it must be rebuilt. One parser serves one reading; every caller
// makes a fresh one. Lines about files that cannot be read go to the output log.
class clsVBPParser
{
public:
    explicit clsVBPParser(OutputLog log, NameFailureReporter* reporter = nullptr);

    QStringList colArquivos;
    QList<clsPropVBP> Propriedades;
    QString PathArqCompilado;
    FileTime DataUltCompilacao;
    FileTime DataUltAquivoModificado;
    QString NomeBinario;
    bool ErroLeitura = false;
    QString UltimoErro;
    QString ExtensaoBinario;
    QStringList colProjetos;
    // The projects and libraries it is built against, read in the same pass.
    ProjectReferences references;
    // What the dates' step saw: each entry of colArquivos's time and size (nothing for one it
    // could not read), the compiled file's, and why the times call for a rebuild or not.
    QList<std::optional<FileVersion>> sourceVersions;
    std::optional<FileVersion> compiledVersion;
    QList<StaleReason> reasons;
    // The project file's text as read, decoded: the exact check hashes it without decoding the
    // bytes again.
    QString text;

    // Throws MareldoError when the project file cannot be read, or the output log not written.
    void AbreProjeto(const QString& projeto);
    // The same for a project file already read: `conteudo` is its bytes.
    void openContents(const QString& projeto, const QByteArray& conteudo);
    // Whether the bytes read as a project file: VB writes a "Type=" line into every one.
    static bool isProjectFile(QByteArrayView conteudo);
    // Only the references of a project file's text, read line by line as a whole reading reads
    // them, without looking at the disk.
    static ProjectReferences referencesOf(const QString& projeto, QStringView texto);
    QString retPath(const QString& projeto) const;
    QString fl_CorrigePath(const QString& caminho, const QString& arq, const QString& path);
    void PopulaPropriedades(QStringView linha);
    bool PrecisaRecompilar() const;
    void AdicionaErroSaida(const QString& erro);
    void CarregaColProjetos(const QString& path);

private:
    struct ProjectNames
    {
        QString exeName;
        QString path32;
        QString referenceFolder; // the folder references start from, once one needs it
    };

    // Whether the line names the compiled file's name or folder: they go into `names`.
    static bool readName(QStringView linha, ProjectNames& names);
    void readLine(QStringView linha, const QString& pastaProjeto, ProjectNames& names);
    // `resolved`: the name is one fl_CorrigePath() made absolute.
    void addSource(const QString& arquivo, bool resolved);
    void setCompiledFile(const QString& projeto, const QString& pastaProjeto,
                         const ProjectNames& names);
    void sl_LeDatas();
    void readCompiledFileTime();
    void explainTimes(qsizetype newest);
    static QString fl_RetiraAspas(QStringView texto);
    void sl_ProcuraVBPs(const QStringList& arquivos);
    void failName(const QString& descricao);

    struct LookupFolder
    {
        QString texto;
        QString encontrada;
    };

    OutputLog m_log;
    LookupFolder m_lookupFolder;                  // the last folder names were resolved against
    QHash<qsizetype, FileVersion> m_versionsRead; // already read, by place in colArquivos
    QList<bool> m_resolved; // by place in colArquivos: made absolute already, not made so again
    NameFailureReporter* m_reporter;
};
