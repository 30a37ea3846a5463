#pragma once

#include <QString>

// The error column in the user's language: the analysis writes its own words in English (the
// output log and the command line keep them so); the window shows them translated. The old
// fixed messages of the analysis, and what the system said, are shown as they are.
namespace ErrorWording {

QString shown(const QString& error);

} // namespace ErrorWording
