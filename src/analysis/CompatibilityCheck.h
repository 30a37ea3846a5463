#pragma once

#include "analysis/Finding.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

struct CompatibilitySetting;

// What stands in the way of a build that keeps binary compatibility, before the compiler starts:
// the file missing (the compiler stops with "Unable to set the version compatible component": an
// error), the output itself (the linker cannot write the file it reads: LNK1104), a file that is
// no Windows program, or one older than the output (clients built since may fail with run-time
// error 430); the three last are warnings.
namespace CompatibilityCheck {

// Nothing for a project without binary compatibility.
QList<Finding> check(const CompatibilitySetting& setting, const QString& compiledFile);

// Whether the bytes open as a Windows program file does: an MZ header whose e_lfanew leads to
// "PE\0\0".
bool isWindowsProgram(QByteArrayView head);

// Copies a successful build's output over its compatibility file, whole or not at all: into a
// file beside it, then renamed over it. Empty when done, else why not.
QString promote(const QString& compiledFile, const QString& compatFile);

} // namespace CompatibilityCheck
