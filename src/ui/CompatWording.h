#pragma once

#include "builder/BuildOutcome.h"

#include <QString>

#include <optional>

struct ProjectRow;

// The Compat column in the user's language: None, Project, or Binary with what the analysis
// found of the file; nothing for a project that has no interfaces to keep (not ActiveX).
namespace CompatWording {

QString shown(const ProjectRow& row);

// A build's refusal of a project whose binary compatibility cannot be set (its file is not
// there, as it is now), worded for the row; nothing when it may be built.
std::optional<BuildOutcome> refusalOf(const ProjectRow& row);

} // namespace CompatWording
