/*
 * Reads both addresses from the user's settings, each falling back to its built-in default when
 * its key is missing.
 */
#include "ui/Addresses.h"

#include <QSettings>

Addresses Addresses::from(const QSettings& settings)
{
    return {
        settings
            .value(QStringLiteral("Enderecos/HomePage"),
                   QStringLiteral("https://www.example.org/mareldo"))
            .toString(),
        settings.value(QStringLiteral("Enderecos/Contato"), QStringLiteral("mareldo@example.org"))
            .toString()};
}
