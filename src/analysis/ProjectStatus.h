#pragma once

#include "analysis/ProjectRow.h"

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

namespace ProjectStatus {

QString notAProjectText();

// Reads the project at `path` with a fresh parser and decides its status. A project file that is
// there but cannot be read as one gives a "nao_verificado" row with the reason, which also goes
// to the output log. Throws MareldoError only when the output log cannot be written.
ProjectRow classify(const QString& path, const OutputLog& log, NameFailureReporter* reporter);

// The row must be built to be current: it is to be rebuilt, or its compiled file is not there
// (never built, or gone since).
bool fl_Desatualizado(const ProjectRow& row);

} // namespace ProjectStatus
