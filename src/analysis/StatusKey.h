#pragma once

#include <QString>

// The keys of a row's status image; a build's outcome is one of them too ("ok" or "erro").
namespace StatusKey {
inline const QString Compilando = QStringLiteral("compilando");
inline const QString Ok = QStringLiteral("ok");
inline const QString NaoPrecCompilar = QStringLiteral("nao_prec_compilar");
inline const QString NaoVerificado = QStringLiteral("nao_verificado");
inline const QString Compilavel = QStringLiteral("compilavel");
inline const QString Erro = QStringLiteral("erro");
} // namespace StatusKey
