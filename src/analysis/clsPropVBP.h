#pragma once

#include <QString>

// One "key=value" line of a project file.
struct clsPropVBP
{
    QString Propriedade;
    QString Valor;
};
