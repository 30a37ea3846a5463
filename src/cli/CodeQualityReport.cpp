/*
 * Turns findings into the JSON array of a Code Quality report and stores it in a file. write() has
 * toJson() build the whole document in memory first, and toJson() takes each issue's identity from
 * fingerprint(). No state is kept between calls.
 */
#include "cli/CodeQualityReport.h"

#include "platform/WholeFile.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace CodeQualityReport {

QString fingerprint(const Annotations::Finding& finding)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (const QString& part : {finding.project, finding.kind, finding.path, finding.message}) {
        hash.addData(part.toUtf8());
        // The zero byte ends each part, so that "ab" then "c" hashes differently from "a" then
        // "bc". The length is given because "\0" read as a plain C string would add nothing.
        hash.addData(QByteArrayView("\0", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QByteArray toJson(const QList<Annotations::Finding>& findings)
{
    QJsonArray issues;
    for (const Annotations::Finding& finding : findings) {
        const QString description = finding.project + QStringLiteral(": ") + finding.message;
        issues.append(QJsonObject{
            {QStringLiteral("description"), description},
            {QStringLiteral("check_name"), finding.kind},
            {QStringLiteral("fingerprint"), fingerprint(finding)},
            {QStringLiteral("severity"),
             finding.warning ? QStringLiteral("minor") : QStringLiteral("critical")},
            {QStringLiteral("location"),
             QJsonObject{{QStringLiteral("path"), finding.path},
                         {QStringLiteral("lines"),
                          QJsonObject{{QStringLiteral("begin"), qMax(finding.line, 1)}}}}}});
    }
    return QJsonDocument(issues).toJson(QJsonDocument::Indented);
}

void write(const QString& path, const QList<Annotations::Finding>& findings)
{
    WholeFile::replaceReport(path, toJson(findings), QStringLiteral("CodeQualityReport"));
}

} // namespace CodeQualityReport
