#include "cli/BuildTimings.h"

#include "platform/MareldoError.h"
#include "platform/PathLookup.h"
#include "platform/TextFile.h"
#include "platform/WinPath.h"

#include <QFile>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <cmath>

namespace {

const QString kSource = QStringLiteral("BuildTimings");

[[noreturn]] void refuse(const QString& why)
{
    throw MareldoError(ErrorNumber::TypeMismatch, kSource, why);
}

// The last part of a history too large to read whole: its newest runs, from the first whole line
// on. A report too large is refused.
QByteArray newestRuns(const QString& path)
{
    const QString onDisk = PathLookup::locate(path);
    QFile file(onDisk.isEmpty() ? path : onDisk);
    if (!file.open(QIODevice::ReadOnly))
        throw MareldoError(ErrorNumber::PathFileAccess, kSource, file.errorString());
    if (!file.read(1024).trimmed().startsWith('{'))
        throw MareldoError(ErrorNumber::OutOfMemory, kSource, TextFile::tooLargeText());
    if (!file.seek(file.size() - TextFile::kMaxReadBytes))
        throw MareldoError(ErrorNumber::PathFileAccess, kSource, file.errorString());
    const QByteArray last = file.read(TextFile::kMaxReadBytes);
    return last.mid(last.indexOf('\n') + 1);
}

QByteArray contentsOf(const QString& path)
{
    try {
        return TextFile::readAll(path, kSource);
    } catch (const MareldoError& error) {
        // A history grows by a line each run: the newest runs are what tell the times.
        if (error.description() != TextFile::tooLargeText())
            throw;
        return newestRuns(path);
    }
}

} // namespace

BuildTimings BuildTimings::read(const QString& path)
{
    try {
        return fromContents(contentsOf(path));
    } catch (const MareldoError& error) {
        throw MareldoError(error.number(), error.source(),
                           path + QStringLiteral(": ") + error.description());
    }
}

BuildTimings BuildTimings::fromContents(const QByteArray& contents)
{
    BuildTimings timings;
    const QByteArray start = contents.trimmed().left(1);
    if (start == "<")
        timings.readJUnit(contents);
    else if (start == "{")
        timings.readHistory(contents);
    else
        refuse(QStringLiteral("neither a JUnit report nor a run history"));
    return timings;
}

std::optional<double> BuildTimings::seconds(const QString& projectPath) const
{
    const auto found = m_seconds.constFind(WinPath::sameFileKey(projectPath));
    if (found == m_seconds.cend())
        return std::nullopt;
    return *found;
}

void BuildTimings::readJUnit(const QByteArray& contents)
{
    QXmlStreamReader xml(contents);
    bool anySuite = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = xml.name();
        anySuite = anySuite || element == QLatin1String("testsuite") ||
                   element == QLatin1String("testsuites");
        if (element != QLatin1String("testcase"))
            continue;
        bool ok = false;
        const double time = xml.attributes().value(QLatin1String("time")).toDouble(&ok);
        const QString file = xml.attributes().value(QLatin1String("file")).toString();
        // A later case of the same project, as in reports put together, is the newer one.
        if (ok && !file.isEmpty())
            take(file, time);
    }
    if (xml.hasError())
        refuse(QStringLiteral("not a JUnit report: %1 at line %2")
                   .arg(xml.errorString())
                   .arg(xml.lineNumber()));
    if (!anySuite)
        refuse(QStringLiteral("not a JUnit report: no testsuite"));
}

void BuildTimings::readHistory(const QByteArray& contents)
{
    // The runs are appended one a line: a later line is a newer run.
    qsizetype number = 0;
    for (const QByteArrayView line : contents.split('\n')) {
        ++number;
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument run = QJsonDocument::fromJson(line.toByteArray(), &error);
        if (!run.isObject())
            refuse(QStringLiteral("not a run history: line %1 is no JSON object (%2)")
                       .arg(number)
                       .arg(error.errorString()));
        const QJsonArray projects = run.object().value(QLatin1String("projects")).toArray();
        for (const auto& value : projects) {
            const QJsonObject project = value.toObject();
            const QJsonValue duration = project.value(QLatin1String("duration"));
            // A project the run did not build (up to date, or left for a failed dependency)
            // took no time that says what its build takes.
            if (duration.isDouble() && duration.toDouble() > 0 &&
                project.value(QLatin1String("built")).toBool(true))
                take(project.value(QLatin1String("project")).toString(), duration.toDouble());
        }
    }
}

void BuildTimings::take(const QString& projectPath, double seconds)
{
    if (projectPath.isEmpty() || !std::isfinite(seconds) || seconds < 0)
        return;
    m_seconds.insert(WinPath::sameFileKey(projectPath), seconds);
}
