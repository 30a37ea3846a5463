#include "platform/RunningPrograms.h"

#include "platform/WinPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <vector>
#endif

namespace {

#ifdef Q_OS_WIN

// NtQueryInformationProcess's class for a process's command line (Windows 8.1 and later), and
// the counted text it returns; declared here as the program uses them.
constexpr ULONG kProcessCommandLineInformation = 60;
struct CountedText
{
    USHORT length;
    USHORT maximumLength;
    PWSTR buffer;
};
using QueryProcess = LONG(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);

QString commandLineOf(DWORD pid)
{
    static const auto query = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    if (!query)
        return {};
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return {};
    std::vector<unsigned char> buffer(65536 + sizeof(CountedText));
    ULONG needed = 0;
    QString text;
    if (query(process, kProcessCommandLineInformation, buffer.data(), ULONG(buffer.size()),
              &needed) >= 0) {
        const auto* counted = reinterpret_cast<const CountedText*>(buffer.data());
        text = QString::fromWCharArray(counted->buffer, counted->length / 2);
    }
    CloseHandle(process);
    return text;
}

QList<RunningPrograms::Program> programsNamed(const QString& fileName)
{
    QList<RunningPrograms::Program> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId() ||
            QString::fromWCharArray(entry.szExeFile).compare(fileName, Qt::CaseInsensitive) != 0)
            continue;
        const QString line = commandLineOf(entry.th32ProcessID);
        if (line.isEmpty())
            continue;
        found.append({entry.th32ProcessID, RunningPrograms::splitWindowsCommandLine(line).mid(1),
                      QString()});
    }
    CloseHandle(snapshot);
    return found;
}

#else

QList<RunningPrograms::Program> programsNamed(const QString& fileName)
{
    QList<RunningPrograms::Program> found;
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        if (!number || pid == self)
            continue;
        QFile file(proc.filePath(pid) + QStringLiteral("/cmdline"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
        if (!arguments.isEmpty() && arguments.back().isEmpty())
            arguments.removeLast();
        if (arguments.isEmpty() ||
            WinPath::fileNamePart(arguments.front()).compare(fileName, Qt::CaseInsensitive) != 0)
            continue;
        found.append({id, arguments.mid(1),
                      QFile::symLinkTarget(proc.filePath(pid) + QStringLiteral("/cwd"))});
    }
    return found;
}

#endif

} // namespace

namespace RunningPrograms {

QList<Program> named(const QString& fileName)
{
    return programsNamed(fileName);
}

QStringList splitWindowsCommandLine(const QString& text)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\')) {
            qsizetype slashes = 0;
            while (i < text.size() && text[i] == QLatin1Char('\\')) {
                ++slashes;
                ++i;
            }
            const bool beforeQuote = i < text.size() && text[i] == QLatin1Char('"');
            current += QString(beforeQuote ? slashes / 2 : slashes, QLatin1Char('\\'));
            inArgument = true;
            if (beforeQuote && slashes % 2 == 1)
                current += QLatin1Char('"');
            else
                --i; // the quote, or the next character, is taken as it comes
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == QLatin1Char(' ') || c == QLatin1Char('\t')) && !quoted) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

} // namespace RunningPrograms
