#include "builder/ResultLog.h"

#include "platform/TextFile.h"

namespace ResultLog {

QStringList visibleLines(const QStringList& linhas)
{
    QStringList visiveis;
    QString anterior;
    for (const QString& linha : linhas) {
        if (!linha.isEmpty() && linha != anterior)
            visiveis.append(linha);
        anterior = linha; // shown or not, it is the line before the next one
    }
    return visiveis;
}

QString logText(const QString& logPath)
{
    QString texto;
    for (const QString& linha :
         visibleLines(TextFile::readLines(logPath, QStringLiteral("frmResultado"))))
        texto += linha + QStringLiteral("\r\n");
    return texto;
}

} // namespace ResultLog
