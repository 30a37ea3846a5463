#pragma once

#include <QList>
#include <QString>

#include <optional>

// What a build machine's check reads of a Wine prefix's registry text (system.reg): the
// prefix's architecture and the in-process servers registered in it.
namespace WinePrefixRegistry {

struct Server
{
    QString clsid; // "{...}" as the key names it
    QString file;  // the InprocServer32 default value, as registered
};

// "win32" or "win64", from the file's "#arch=" line; nothing when the file or the line is not
// there.
std::optional<QString> architecture(const QString& systemReg);

// Every CLSID\{...}\InprocServer32 of the machine's classes (and of their 32-bit view,
// Wow6432Node) with the file it names, in the file's order.
QList<Server> inprocServers(const QString& systemReg);

} // namespace WinePrefixRegistry
