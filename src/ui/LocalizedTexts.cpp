/*
 * Loads a JSON resource once into a table keyed by language number, then text id, and serves each
 * lookup from it.
 */
#include "ui/LocalizedTexts.h"

#include "platform/MareldoError.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Table = QHash<int, QHash<int, QString>>;

Table loadTable()
{
    Table table;
    QFile file(QStringLiteral(":/strings/texts.json"));
    // An unreadable resource leaves the table empty, so the failure shows later, when text()
    // throws.
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QJsonObject languages = QJsonDocument::fromJson(file.readAll()).object();
    for (auto language = languages.begin(); language != languages.end(); ++language) {
        // Keys are decimal text, so "1033" becomes 1033, the value of English; a key that is not a
        // number becomes 0.
        QHash<int, QString>& entries = table[language.key().toInt()];
        const QJsonObject texts = language.value().toObject();
        for (auto entry = texts.begin(); entry != texts.end(); ++entry)
            entries.insert(entry.key().toInt(), entry.value().toString());
    }
    return table;
}

const Table& table()
{
    // Read on the first lookup and kept until the program ends.
    static const Table loaded = loadTable();
    return loaded;
}

} // namespace

namespace LocalizedTexts {

Language languageFor(const QLocale& locale)
{
    return locale.language() == QLocale::Portuguese ? BrazilianPortuguese : English;
}

Language currentLanguage()
{
    return languageFor(QLocale());
}

QString text(int id, Language language)
{
    // There is no fallback to the other language: an id missing from this one throws.
    const auto entries = table().constFind(language);
    if (entries != table().cend()) {
        const auto entry = entries->constFind(id);
        if (entry != entries->cend())
            return entry.value();
    }
    throw MareldoError(ErrorNumber::ResourceNotFound, QStringLiteral("LocalizedTexts"),
                       QStringLiteral("Resource with identifier '%1' not found").arg(id));
}

QString text(int id)
{
    return text(id, currentLanguage());
}

} // namespace LocalizedTexts
