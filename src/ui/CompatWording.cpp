/*
 * Picks the text for a row's compatibility setting, and words a build's refusal from the findings
 * on that same setting. The two work apart: the first reads the state kept in the row, the second
 * runs the check again.
 */
#include "ui/CompatWording.h"

#include "analysis/CompatibilityCheck.h"
#include "analysis/ProjectRow.h"
#include "builder/PreflightRefusal.h"
#include "ui/FindingsPane.h"
#include "ui/LocalizedTexts.h"

#include <algorithm>

namespace CompatWording {

QString shown(const ProjectRow& row)
{
    using Setting = CompatibilitySetting;
    const Setting& compat = row.compatibility;
    // Tested before the mode, so even a row set to Binary shows nothing when it is not ActiveX.
    if (!compat.activeX)
        return {};
    switch (compat.mode) {
    case Setting::Mode::None:
        return LocalizedTexts::text(LocalizedTexts::CompatNone);
    case Setting::Mode::Project:
        return LocalizedTexts::text(LocalizedTexts::CompatProject);
    case Setting::Mode::Binary:
        break;
    }
    // Only Binary comes this far; the other modes have returned without a look at the file's
    // state.
    switch (compat.state) {
    case Setting::FileState::Missing:
        return LocalizedTexts::text(LocalizedTexts::CompatBinaryMissing);
    case Setting::FileState::SameAsOutput:
        return LocalizedTexts::text(LocalizedTexts::CompatBinarySameAsOutput);
    case Setting::FileState::Ok:
        break;
    }
    return LocalizedTexts::text(LocalizedTexts::CompatBinaryOk);
}

std::optional<BuildOutcome> refusalOf(const ProjectRow& row)
{
    const QList<Finding> findings = CompatibilityCheck::check(row.compatibility, row.compiledFile);
    std::optional<BuildOutcome> refused = PreflightRefusal::outcome(findings);
    const auto error = std::find_if(findings.cbegin(), findings.cend(),
                                    [](const Finding& finding) { return finding.isError(); });
    // PreflightRefusal alone decides whether the build is refused. The first error only replaces
    // the failure text, naming the row's path when the finding has no file.
    if (refused && error != findings.cend())
        refused->failure = LocalizedTexts::text(LocalizedTexts::NotBuiltFinding)
                               .arg(FindingsPane::sentence(error->code),
                                    error->file.isEmpty() ? row.path : error->file);
    return refused;
}

} // namespace CompatWording
