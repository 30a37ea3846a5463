#pragma once

#include <QString>

// Whether the compiler's report says the build succeeded: the first occurrence of the compiled
// file's name, two characters further on, must be followed by "succeeded".
namespace BuildResultRule {

inline const QString Ok = QStringLiteral("ok");
inline const QString Erro = QStringLiteral("erro");

QString fl_Decide(const QString& report, const QString& nomeBinario);

} // namespace BuildResultRule
