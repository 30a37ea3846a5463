/*
 * Turns findings into a finished build result: the first error words the outcome and each error
 * adds an entry to its list.
 */
#include "builder/PreflightRefusal.h"

namespace PreflightRefusal {

QString text(const Finding& finding)
{
    QString line = QStringLiteral("Not built: %1: %2").arg(finding.code, finding.message);
    if (!finding.file.isEmpty())
        line += QStringLiteral(" (%1)").arg(finding.file);
    return line;
}

std::optional<BuildOutcome> outcome(const QList<Finding>& findings)
{
    std::optional<BuildOutcome> refused;
    for (const Finding& finding : findings) {
        if (!finding.isError())
            continue;
        // Later errors leave the headline alone; findings without an error never create an
        // outcome.
        if (!refused)
            refused = BuildOutcome::notBuilt(text(finding));
        BuildError error;
        error.kind = BuildError::Kind::Preflight;
        error.file = finding.file;
        error.message = finding.code + QStringLiteral(": ") + finding.message;
        refused->errors.append(error);
    }
    return refused;
}

} // namespace PreflightRefusal
