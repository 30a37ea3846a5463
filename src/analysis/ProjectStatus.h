#pragma once

#include <QString>

class NameFailureReporter;
class OutputLog;

// The keys of a row's status image.
namespace StatusKey {
inline const QString Compilando = QStringLiteral("compilando");
inline const QString Ok = QStringLiteral("ok");
inline const QString NaoPrecCompilar = QStringLiteral("nao_prec_compilar");
inline const QString NaoVerificado = QStringLiteral("nao_verificado");
inline const QString Compilavel = QStringLiteral("compilavel");
inline const QString Erro = QStringLiteral("erro");
} // namespace StatusKey

// What the analysis of one project path puts into its row.
struct ProjectRowFields
{
    QString path; // exactly as given: the row's Tag and "caminho"
    QString text; // the project file's name as stored on disk; empty when there is none
    QString statusKey;
    bool checked = false;
    QString extension; // the compiled file's extension as the project names it
    QString errorText;
};

namespace ProjectStatus {

// Reads the project at `path` with a fresh parser and decides its status. Throws MareldoError
// when the project file exists but cannot be read, or the output log cannot be written; no row
// is due for the path then.
ProjectRowFields classify(const QString& path, const OutputLog& log, NameFailureReporter* reporter);

} // namespace ProjectStatus
