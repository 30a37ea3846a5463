/*
 * Writes build results as a JUnit document with a single test suite. toXml() goes through the
 * cases twice, first for the totals and then for a testcase element each, and write() stores the
 * finished bytes. Any result other than "ok" counts as a failure, in the totals and in the cases
 * alike.
 */
#include "cli/JUnitReport.h"

#include "platform/WholeFile.h"

#include <QXmlStreamWriter>

namespace JUnitReport {

QByteArray toXml(const QList<JUnitCase>& cases)
{
    // The totals are attributes of the testsuite start tag, which is written before its cases, so
    // they have to be known beforehand. Results "ok", "erro" and "" give tests 3 and failures 2.
    qsizetype failures = 0;
    double seconds = 0;
    for (const JUnitCase& c : cases) {
        failures += c.result == QLatin1String("ok") ? 0 : 1;
        seconds += c.seconds;
    }
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("testsuites"));
    writer.writeStartElement(QStringLiteral("testsuite"));
    writer.writeAttribute(QStringLiteral("name"), QStringLiteral("mareldo"));
    writer.writeAttribute(QStringLiteral("tests"), QString::number(cases.size()));
    writer.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    writer.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("time"), QString::number(seconds, 'f', 3));
    for (const JUnitCase& c : cases) {
        writer.writeStartElement(QStringLiteral("testcase"));
        writer.writeAttribute(QStringLiteral("classname"), QStringLiteral("mareldo"));
        writer.writeAttribute(QStringLiteral("name"), c.name);
        writer.writeAttribute(QStringLiteral("file"), c.path);
        writer.writeAttribute(QStringLiteral("time"), QString::number(c.seconds, 'f', 3));
        // This test has to match the one that counts failures above, or the suite's total would
        // disagree with its cases.
        if (c.result != QLatin1String("ok")) {
            writer.writeStartElement(QStringLiteral("failure"));
            writer.writeAttribute(QStringLiteral("message"), c.message);
            // The type is the failure kind when there is one, else the result itself: "erro" stays
            // "erro", and an empty result becomes "undecided".
            const QString fallback = c.result.isEmpty() ? QStringLiteral("undecided") : c.result;
            writer.writeAttribute(QStringLiteral("type"),
                                  c.failureKind.isEmpty() ? fallback : c.failureKind);
            writer.writeCharacters(c.report);
            writer.writeEndElement();
        }
        // Written for successful cases too, so a failed case carries its report both here and in
        // its failure element.
        if (!c.report.isEmpty()) {
            writer.writeStartElement(QStringLiteral("system-out"));
            writer.writeCharacters(c.report);
            writer.writeEndElement();
        }
        if (!c.warnings.isEmpty()) {
            writer.writeStartElement(QStringLiteral("system-err"));
            writer.writeCharacters(c.warnings.join(QLatin1Char('\n')));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    // Closes the suite elements that are still open.
    writer.writeEndDocument();
    return xml;
}

void write(const QString& path, const QList<JUnitCase>& cases)
{
    WholeFile::replaceReport(path, toXml(cases), QStringLiteral("JUnitReport"));
}

} // namespace JUnitReport
