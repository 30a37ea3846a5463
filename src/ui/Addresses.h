#pragma once

#include <QString>

class QSettings;

// The home page and the contact mail address, kept in the user's settings under "Enderecos" so
// that a team can point them at its own pages.
struct Addresses
{
    QString homePage;
    QString contact;

    static Addresses from(const QSettings& settings);
};
