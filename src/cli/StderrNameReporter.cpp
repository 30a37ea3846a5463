/*
 * Writes each name failure under the current project, flushing at once.
 */
#include "cli/StderrNameReporter.h"

#include <QTextStream>

void StderrNameReporter::nameResolutionFailed(const QString& description)
{
    m_err << "mareldo-cli: " << m_project << ": " << description << '\n';
    m_err.flush();
}
