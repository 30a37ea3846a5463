#pragma once

#include <QLocale>
#include <QString>

// The program's text table, entries 1 to 12 (image keys) and 1001 to 1034, in English and in
// Brazilian Portuguese. Every lookup takes the user's language at that moment.
namespace LocalizedTexts {

enum Language { English = 1033, BrazilianPortuguese = 1046 };

// Portuguese users get the Portuguese texts (any variant of the language), everyone else English.
Language languageFor(const QLocale& locale);
Language currentLanguage();

// Throws MareldoError when the table has no such entry.
QString text(int id);
QString text(int id, Language language);

} // namespace LocalizedTexts
