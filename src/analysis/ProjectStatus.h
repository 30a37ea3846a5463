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
    // The project file is there but could not be read as a project (not a file, unreadable,
    // too large, or no project at all): the row tells why.
    bool readFailed = false;
};

namespace ProjectStatus {

QString notAProjectText();

// Reads the project at `path` with a fresh parser and decides its status. A project file that is
// there but cannot be read as one gives a "nao_verificado" row with the reason, which also goes
// to the output log. Throws MareldoError only when the output log cannot be written.
ProjectRowFields classify(const QString& path, const OutputLog& log, NameFailureReporter* reporter);

} // namespace ProjectStatus
