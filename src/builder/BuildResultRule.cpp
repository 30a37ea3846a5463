/*
 * Judges a build from the compiler's report and exit code by looking for fixed text around the
 * compiled file's name. The positional English test gives a first verdict, and decideWithExitCode
 * then lets the exit code and the localized sentences correct it. The functions share no state
 * beyond constant phrase lists, and their matching is case-sensitive.
 */
#include "builder/BuildResultRule.h"
#include "analysis/StatusKey.h"

namespace BuildResultRule {

QString decide(const QString& report, const QString& nomeBinario)
{
    static const QString word = QStringLiteral("succeeded");
    // As 1-based positions: the name's position is 0 when it is not there, and an empty name
    // is found at 1.
    const qsizetype found = report.indexOf(nomeBinario, 0, Qt::CaseSensitive);
    const qsizetype position = found < 0 ? 0 : found + 1;
    // The 2 skips the closing quote and the space: in "Build of 'App.exe' succeeded." the name is
    // at position 11, so start is 11 + 7 + 2 = 20, where the word begins.
    const qsizetype start = position + nomeBinario.size() + 2; // 1-based
    const QString following = report.mid(start - 1, word.size());
    return following == word ? StatusKey::Ok : StatusKey::Erro;
}

const QStringList& successPhrases()
{
    static const QStringList frases = {
        QStringLiteral("'%1' wurde erfolgreich erstellt."),
        QStringLiteral("La generaci\u00F3n de '%1' ha tenido \u00E9xito."),
    };
    return frases;
}

bool localizedSuccess(const QString& report, const QString& nomeBinario)
{
    for (const QString& frase : successPhrases()) {
        if (report.contains(frase.arg(nomeBinario)))
            return true;
    }
    return false;
}

bool languageRecognized(const QString& report, const QString& nomeBinario)
{
    // What each known language writes whatever the build: its build sentences and error lines.
    static const QStringList marks = {
        QStringLiteral("Build of '"),
        QStringLiteral("Compile Error in File '"),
        QStringLiteral("Kompilierungsfehler in Datei '"),
        QStringLiteral("' wurde erfolgreich erstellt."),
        QStringLiteral("La generaci\u00F3n de '"),
    };
    if (localizedSuccess(report, nomeBinario))
        return true;
    for (const QString& mark : marks) {
        if (report.contains(mark))
            return true;
    }
    return false;
}

QString decideWithExitCode(const QString& byRule, const QString& report, const QString& nomeBinario,
                           bool exitedWell)
{
    if (!exitedWell)
        return StatusKey::Erro;
    if (byRule == StatusKey::Erro && localizedSuccess(report, nomeBinario))
        return StatusKey::Ok;
    // An empty, undecided byRule passes through unchanged, since only an erro can be upgraded
    // above.
    return byRule;
}

} // namespace BuildResultRule
