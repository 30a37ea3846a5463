/*
 * Turns a document number into the text of an embedded UTF-8 resource.
 */
#include "ui/clsRecursos.h"

#include "platform/MareldoError.h"

#include <QFile>

QString clsRecursos::fg_getStringRecurso(int ID) const
{
    QString name;
    if (ID == 101)
        name = QStringLiteral(":/documents/legenda.html");
    else if (ID == 102)
        name = QStringLiteral(":/documents/sobre.html");
    QFile file(name);
    // An unknown ID leaves the name empty and so ends in the same error as a file that cannot be
    // opened.
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw MareldoError(ErrorNumber::ResourceNotFound, QStringLiteral("clsRecursos"),
                           QStringLiteral("Resource with identifier '%1' not found").arg(ID));
    return QString::fromUtf8(file.readAll());
}
