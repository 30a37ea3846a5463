#pragma once

#include "analysis/Finding.h"
#include "builder/BuildOutcome.h"

#include <optional>
#include <QList>

// How a project ends that a check before its build stopped: not built, no compiler started, its
// errors of kind "preflight" naming what was found.
namespace PreflightRefusal {

// Nothing when the findings hold no error.
std::optional<BuildOutcome> outcome(const QList<Finding>& findings);

// "Not built: CODE: message (FILE)": what the row says of a finding.
QString text(const Finding& finding);

} // namespace PreflightRefusal
