#pragma once

#include <QString>

#include <stdexcept>
#include <system_error>

// The numbers a failure carries, as VB programs know them; Timeout is the program's own.
namespace ErrorNumber {
constexpr int InvalidCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int DeviceIoError = 57;
constexpr int DiskFull = 61;
constexpr int InputPastEnd = 62;
constexpr int DeviceUnavailable = 68;
constexpr int PathFileAccess = 75;
constexpr int Timeout = 99;
constexpr int ResourceNotFound = 326;
constexpr int ElementNotFound = 35601;
constexpr int ImageKeyNotFound = 35603;
} // namespace ErrorNumber

// A failure as the program reports it: a number, where it came from and a description for the
// user. Commands catch it and show the description; the analysis turns it into log lines.
class MareldoError : public std::runtime_error
{
public:
    MareldoError(int number, QString source, QString description);

    int number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }

    // The description of a failed file operation: a missing file reads "File not found", every
    // other failure the system's own text.
    static QString describe(const std::error_code& code);
    static MareldoError fromSystem(const std::error_code& code, const QString& source);

    static QString fileNotFoundText() { return QStringLiteral("File not found"); }
    static QString pathNotFoundText() { return QStringLiteral("Path not found"); }

private:
    int m_number;
    QString m_source;
    QString m_description;
};
