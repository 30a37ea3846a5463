#pragma once

#include <QString>

#include <system_error>

// The source a test names to the operations it calls, which their errors carry back.
inline const QString kSource = QStringLiteral("Test");

// The system's own text for an errno value, as a failure description shows it.
inline QString systemText(int code)
{
    return QString::fromLocal8Bit(std::generic_category().message(code).c_str());
}
