#include "ProjectListFile.h"

#include "clsINIParser.h"
#include "MareldoError.h"

#include <QRegularExpression>

namespace ProjectListFile {

QString projectKey(int position)
{
    return QStringLiteral("prj%1").arg(position, 2, 10, QLatin1Char('0'));
}

int parseCount(const QString& text)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    const QString source = QStringLiteral("fl_QtdProjetos");
    if (!wholeNumber.match(text).hasMatch())
        throw MareldoError(13, source, QStringLiteral("Type mismatch"));
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    if (!ok)
        throw MareldoError(6, source, QStringLiteral("Overflow"));
    return count;
}

int readCount(const clsINIParser& ini, const QString& file)
{
    return parseCount(ini.Le(SecaoDados, ChaveCount, SemContagem, file));
}

QString readProjectPath(const clsINIParser& ini, int position, const QString& file)
{
    return ini.Le(SecaoProjetos, projectKey(position), ProjetoAusente, file);
}

} // namespace ProjectListFile
