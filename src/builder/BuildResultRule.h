#pragma once

#include <QString>
#include <QStringList>

// Whether the compiler's report says the build succeeded: the first occurrence of the compiled
// file's name, two characters further on, must be followed by "succeeded".
namespace BuildResultRule {

QString decide(const QString& report, const QString& nomeBinario);

// The sentences a compiler in another language ends its report with, "%1" standing for the
// compiled file's name: German and Spanish.
const QStringList& successPhrases();
// Whether the report says, in one of those languages, that this name was built.
bool localizedSuccess(const QString& report, const QString& nomeBinario);
// Whether the report speaks a language the program knows: it holds an English build sentence, or
// a sentence or error line of one of the other languages.
bool languageRecognized(const QString& report, const QString& nomeBinario);

// The result of a build: `byRule` (the rule above, as the report's reader applied it), widened by
// the compiler's exit code. A compiler that failed (a non-zero code or a crash) failed the
// build, whatever its report says; one that ended well and reported success in a known other
// language built it.
QString decideWithExitCode(const QString& byRule, const QString& report, const QString& nomeBinario,
                           bool exitedWell);

} // namespace BuildResultRule
