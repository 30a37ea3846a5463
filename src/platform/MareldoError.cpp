#include "platform/MareldoError.h"

MareldoError::MareldoError(int number, QString source, QString description)
    : std::runtime_error(description.toStdString()), m_number(number), m_source(std::move(source)),
      m_description(std::move(description))
{
}

QString MareldoError::describe(const std::error_code& code)
{
    if (code == std::errc::no_such_file_or_directory)
        return fileNotFoundText();
    return QString::fromLocal8Bit(code.message().c_str());
}

MareldoError MareldoError::fromSystem(const std::error_code& code, const QString& source)
{
    // 53 is the number the system gives a missing file; the rest keep the operating system's own.
    const int number = code == std::errc::no_such_file_or_directory ? 53 : code.value();
    return MareldoError(number, source, describe(code));
}
