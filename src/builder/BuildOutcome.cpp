/*
 * Holds the rules for how a build's result, reasons and findings fit together, and writes them to
 * its row. nameFindings() sorts what the run and the report tell into errors and warnings, and
 * message() picks the one text that applyTo() shows. Set result, failure and report before calling
 * nameFindings(), which depends on all three.
 */
#include "builder/BuildOutcome.h"

#include "analysis/StatusKey.h"
#include "builder/BuildErrors.h"
#include "projectlist/ProjectListModel.h"

BuildOutcome BuildOutcome::notBuilt(const QString& why)
{
    BuildOutcome outcome;
    outcome.result = StatusKey::Erro;
    outcome.failure = why;
    return outcome;
}

BuildOutcome BuildOutcome::dependencyFailed(const QString& dependency)
{
    return notBuilt(dependencyFailedText(dependency));
}

QString BuildOutcome::dependencyFailedText(const QString& dependency)
{
    return QStringLiteral("Not built: %1 did not build").arg(dependency);
}

BuildOutcome BuildOutcome::dependencyUnusable(const QString& dependency, const QString& why)
{
    if (why.isEmpty())
        return dependencyFailed(dependency);
    return notBuilt(QStringLiteral("Not built: %1: %2").arg(dependency, why));
}

QString BuildOutcome::whyUnusable() const
{
    // Empty is also the answer for a build that failed, so it does not by itself mean usable;
    // usableByDependents() checks the result as well.
    if (result != StatusKey::Ok)
        return {};
    for (const BuildError& warning : warnings) {
        if (warning.kind == BuildError::Kind::RegistrationFailed)
            return warning.message;
    }
    return {};
}

bool BuildOutcome::usableByDependents() const
{
    return result == StatusKey::Ok && whyUnusable().isEmpty();
}

void BuildOutcome::nameFindings(const QString& projectFolder, const QList<BuildError>& told)
{
    // Emptying both lists lets a second call replace the findings instead of doubling them. `told`
    // is read afterwards, so it must not be one of these lists.
    errors.clear();
    warnings.clear();
    for (const BuildError& finding : told)
        (finding.isWarning() ? warnings : errors).append(finding);
    const BuildErrors::Findings found = BuildErrors::read(report, projectFolder);
    // A build that stands "ok" failed on nothing its report names.
    if (result != StatusKey::Ok)
        errors += found.errors;
    warnings += found.warnings;
    if (result == StatusKey::Erro && errors.isEmpty()) {
        BuildError unknown;
        unknown.kind = BuildError::Kind::Unknown;
        // Why it failed, else the report's first line that says anything.
        unknown.message = message();
        errors.append(unknown);
    }
}

QString BuildOutcome::message() const
{
    if (result == StatusKey::Ok)
        return failure.isEmpty() && !warnings.isEmpty() ? warnings.first().text() : failure;
    // An undecided result returns its failure as it is, even when empty, and so never reads "Build
    // failed".
    if (!failure.isEmpty() || result != StatusKey::Erro)
        return failure;
    if (!errors.isEmpty())
        return errors.first().text();
    const QString first = BuildErrors::firstErrorText(report);
    return first.isEmpty() ? QStringLiteral("Build failed") : first;
}

void BuildOutcome::applyTo(ProjectListModel& rows, int row) const
{
    rows.setStatusKey(row, result);
    rows.setChecked(row, result != StatusKey::Ok);
    rows.setErro(row, message());
}
