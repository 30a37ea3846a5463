/*
 * Holds how a build ended and writes it to the project's row. A build that was never run carries
 * its reason in failure; otherwise the text comes from the compiler's report.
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

QString BuildOutcome::message() const
{
    // A given reason wins over the report. Without one, a result other than "erro" gives an empty
    // text.
    if (!failure.isEmpty() || result != StatusKey::Erro)
        return failure;
    const QString first = BuildErrors::firstErrorText(report);
    return first.isEmpty() ? QStringLiteral("Build failed") : first;
}

void BuildOutcome::applyTo(ProjectListModel& rows, int row) const
{
    rows.setStatusKey(row, result);
    // An undecided result stays checked too, so Build Selected takes it again.
    rows.setChecked(row, result != StatusKey::Ok);
    rows.setErro(row, message());
}
