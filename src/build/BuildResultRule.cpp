#include "BuildResultRule.h"

namespace BuildResultRule {

QString fl_Decide(const QString& report, const QString& nomeBinario)
{
    static const QString word = QStringLiteral("succeeded");
    // As 1-based positions: the name's position is 0 when it is not there, and an empty name
    // is found at 1.
    const qsizetype found = report.indexOf(nomeBinario, 0, Qt::CaseSensitive);
    const qsizetype position = found < 0 ? 0 : found + 1;
    const qsizetype start = position + nomeBinario.size() + 2; // 1-based
    const QString following = report.mid(start - 1, word.size());
    return following == word ? Ok : Erro;
}

} // namespace BuildResultRule
