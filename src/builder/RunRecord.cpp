/*
 * Builds a project's record from its analysed row, with or without the outcome of a build, and
 * carries whole runs to and from JSON. The paths of error files are resolved while the record is
 * built, so reading it back looks up no file. The writing and reading functions share their keys
 * by spelling alone, so a key must change on both sides. Reading is lenient below the run: a
 * missing or mistyped field takes its default, and only a run without a valid time or a project
 * array is refused.
 */
#include "builder/RunRecord.h"

#include "analysis/ProjectRow.h"
#include "analysis/StatusKey.h"
#include "builder/BuildOutcome.h"
#include "platform/PathLookup.h"
#include "platform/WinPath.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

// These words go into history files, so a changed one no longer matches the records already
// written: failed() compares a status read back with kUndecided.
const QString kUndecided = QStringLiteral("undecided");
const QString kNotBuiltKind = QStringLiteral("not-built");
const QString kSkipped = QStringLiteral("skipped");

// The folder a project's bare names are taken from.
QString projectFolder(const QString& projectPath)
{
    const QString absolute = WinPath::absolute(projectPath);
    return absolute.isEmpty() ? QString() : QFileInfo(absolute).absolutePath();
}

// The name the report gave stays in `file`, while `path` gets what the lookup returns, or the
// absolute path when it finds nothing. An error that names no file keeps an empty `path`.
ErrorRecord errorRecord(const BuildError& error, const QString& folder)
{
    ErrorRecord record{error.kindName(), error.file, {}, error.fileLine, error.message};
    if (!error.file.isEmpty()) {
        const QString absolute = WinPath::absolute(error.file, folder);
        const QString found = absolute.isEmpty() ? QString() : PathLookup::locate(absolute);
        record.path = found.isEmpty() ? absolute : found;
    }
    return record;
}

QJsonObject toJson(const ErrorRecord& error)
{
    return {{QStringLiteral("kind"), error.kind},
            {QStringLiteral("file"), error.file},
            {QStringLiteral("path"), error.path},
            {QStringLiteral("line"), error.line},
            {QStringLiteral("message"), error.message}};
}

ErrorRecord errorFromJson(const QJsonObject& json)
{
    // A plain toInt() would give 0 for a missing line, while -1 is the mark of an unknown one.
    return {json.value(QStringLiteral("kind")).toString(),
            json.value(QStringLiteral("file")).toString(),
            json.value(QStringLiteral("path")).toString(),
            json.value(QStringLiteral("line")).toInt(-1),
            json.value(QStringLiteral("message")).toString()};
}

QJsonObject toJson(const ProjectRecord& project)
{
    QJsonArray warnings;
    for (const ErrorRecord& warning : project.warnings)
        warnings.append(toJson(warning));
    // An empty first error is written as null. When read, toObject() turns that into an empty
    // object, and errorFromJson gives a record whose isEmpty() holds and whose line is -1.
    return {{QStringLiteral("project"), project.project},
            {QStringLiteral("name"), project.name},
            {QStringLiteral("status"), project.status},
            {QStringLiteral("built"), project.built},
            {QStringLiteral("duration"), project.duration},
            {QStringLiteral("kind"), project.kind},
            {QStringLiteral("firstError"), project.firstError.isEmpty()
                                               ? QJsonValue(QJsonValue::Null)
                                               : QJsonValue(toJson(project.firstError))},
            {QStringLiteral("warnings"), warnings},
            {QStringLiteral("report"), project.report}};
}

ProjectRecord projectFromJson(const QJsonObject& json)
{
    ProjectRecord project;
    project.project = json.value(QStringLiteral("project")).toString();
    project.name = json.value(QStringLiteral("name")).toString();
    project.status = json.value(QStringLiteral("status")).toString();
    project.built = json.value(QStringLiteral("built")).toBool();
    project.duration = json.value(QStringLiteral("duration")).toDouble();
    project.kind = json.value(QStringLiteral("kind")).toString();
    project.firstError = errorFromJson(json.value(QStringLiteral("firstError")).toObject());
    for (const auto& warning : json.value(QStringLiteral("warnings")).toArray())
        project.warnings.append(errorFromJson(warning.toObject()));
    project.report = json.value(QStringLiteral("report")).toString();
    return project;
}

} // namespace

// An undecided build counts as a failure; a skipped project does not.
bool ProjectRecord::failed() const
{
    return status == StatusKey::Erro || status == kUndecided;
}

ProjectRecord ProjectRecord::notBuilt(const ProjectRow& row)
{
    ProjectRecord record;
    record.project = row.path;
    record.name = row.name;
    // A row the window built in an earlier batch still shows that result, which is not this
    // run's.
    const bool analysed = row.statusKey == StatusKey::NaoPrecCompilar ||
                          row.statusKey == StatusKey::Compilavel ||
                          row.statusKey == StatusKey::NaoVerificado;
    record.status = analysed ? row.statusKey : kSkipped;
    return record;
}

ProjectRecord ProjectRecord::fromBuild(const ProjectRow& row, const BuildOutcome& outcome)
{
    ProjectRecord record;
    record.project = row.path;
    record.name = row.name;
    // The status is set before the errors are looked at, since failed() below reads it. An empty
    // result becomes `undecided` and so counts as a failure.
    record.status = outcome.result.isEmpty() ? kUndecided : outcome.result;
    record.built = outcome.built;
    record.duration = outcome.seconds;
    const QString folder = projectFolder(row.path);
    if (!outcome.errors.isEmpty()) {
        // The first error is recorded whatever the result, so its presence alone does not mean
        // that the project failed.
        record.firstError = errorRecord(outcome.errors.first(), folder);
        record.kind = record.firstError.kind;
    } else if (record.failed()) {
        // Failed before any compiler said why: a dependency that failed, a compiler not there.
        record.kind = kNotBuiltKind;
        record.firstError = {kNotBuiltKind, {}, {}, -1, outcome.message()};
    }
    for (const BuildError& warning : outcome.warnings)
        record.warnings.append(errorRecord(warning, folder));
    record.report = outcome.report.left(kReportLimit);
    return record;
}

QJsonObject RunRecord::toJson() const
{
    QJsonArray list;
    // Inside this method the member toJson hides the free overloads, hence the leading `::`.
    for (const ProjectRecord& project : projects)
        list.append(::toJson(project));
    return {{QStringLiteral("time"), time.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("duration"), duration},
            {QStringLiteral("settings"), settings},
            {QStringLiteral("projects"), list}};
}

std::optional<RunRecord> RunRecord::fromJson(const QJsonObject& json)
{
    RunRecord run;
    // Qt::ISODate also takes the milliseconds that toJson writes, and the UTC mark at the end of
    // the text brings the time back as UTC.
    run.time = QDateTime::fromString(json.value(QStringLiteral("time")).toString(), Qt::ISODate);
    if (!run.time.isValid() || !json.value(QStringLiteral("projects")).isArray())
        return std::nullopt;
    run.duration = json.value(QStringLiteral("duration")).toDouble();
    run.settings = json.value(QStringLiteral("settings")).toObject();
    // An entry that is not an object becomes a project with default fields, and the rest of the
    // run is still read.
    for (const auto& project : json.value(QStringLiteral("projects")).toArray())
        run.projects.append(projectFromJson(project.toObject()));
    return run;
}
