#include "builder/BuildResultRule.h"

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

const QStringList& fl_FrasesDeSucesso()
{
    static const QStringList frases = {
        QStringLiteral("'%1' wurde erfolgreich erstellt."),
        QStringLiteral("La generaci\u00F3n de '%1' ha tenido \u00E9xito."),
    };
    return frases;
}

bool fl_SucessoLocalizado(const QString& report, const QString& nomeBinario)
{
    for (const QString& frase : fl_FrasesDeSucesso()) {
        if (report.contains(frase.arg(nomeBinario)))
            return true;
    }
    return false;
}

bool fl_IdiomaReconhecido(const QString& report, const QString& nomeBinario)
{
    // What each known language writes whatever the build: its build sentences and error lines.
    static const QStringList marks = {
        QStringLiteral("Build of '"),
        QStringLiteral("Compile Error in File '"),
        QStringLiteral("Kompilierungsfehler in Datei '"),
        QStringLiteral("' wurde erfolgreich erstellt."),
        QStringLiteral("La generaci\u00F3n de '"),
    };
    if (fl_SucessoLocalizado(report, nomeBinario))
        return true;
    for (const QString& mark : marks) {
        if (report.contains(mark))
            return true;
    }
    return false;
}

QString fl_DecideComSaida(const QString& byRule, const QString& report, const QString& nomeBinario,
                          bool exitedWell)
{
    if (!exitedWell)
        return Erro;
    if (byRule == Erro && fl_SucessoLocalizado(report, nomeBinario))
        return Ok;
    return byRule;
}

} // namespace BuildResultRule
