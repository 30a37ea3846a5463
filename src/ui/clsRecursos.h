#pragma once

#include <QString>

// The program's two documents: 101 the legend, 102 the About text. They are kept as rich text
// that the text boxes render (HTML, pictures by resource path).
class clsRecursos
{
public:
    // Throws MareldoError when there is no document with that number.
    QString fg_getStringRecurso(int ID) const;
};
