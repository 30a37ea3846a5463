#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// The type libraries registered on the system, as the compiler finds a referenced one:
// HKEY_CLASSES_ROOT\TypeLib\{LIBID}\major.minor\lcid\win32. On Windows the registry itself, the
// user's classes over the machine's. Elsewhere the Wine prefix's registry files: text read once,
// at the first look-up, keeping only the TypeLib keys.
class TypeLibRegistry
{
public:
    // The libraries registered in these files of Wine's registry text (keys relative to a root,
    // such as system.reg's HKEY_LOCAL_MACHINE or user.reg's HKEY_CURRENT_USER). A later file's
    // value wins over an earlier one's. A file that is missing or garbled adds nothing.
    explicit TypeLibRegistry(QStringList registryFiles);

    // What the compiler sees: on Windows the system registry; elsewhere the Wine prefix's
    // system.reg with its user.reg over it. Built on first use, for one thread.
    static const TypeLibRegistry& system();

    // The Windows path of the file registered for the library `libid` ("{...}", any letter case):
    // of the registered versions in ascending order the first at least major.minor; under it the
    // `lcid`'s (hex) win32 key, else lcid 0's; its default value with environment strings
    // expanded. Empty when there is none.
    QString win32File(const QString& libid, quint16 major, quint16 minor,
                      const QString& lcid) const;

    // Whether no library has a 32-bit file registered: no registry to ask (no Wine prefix, or a
    // 64-bit one the compiler, a 32-bit program, cannot run in), so that nothing can be said of
    // what the compiler would find.
    bool holdsNone() const;

    // The Windows folder, as registered paths name it (%SystemRoot%).
    static QString windowsFolder();

    // A version as keys and project files write it ("major.minor", each 1 to 4 hex digits) as one
    // number that orders versions (major in the high 16 bits); nothing when the text is no version.
    static std::optional<quint32> versionNumber(QStringView text);
    // An lcid as keys and project files write it (1 to 8 hex digits); nothing when it is none.
    static std::optional<quint32> lcidNumber(QStringView text);

private:
    // The registered file per lcid, per version number in ascending order.
    using Versions = std::map<quint32, QHash<quint32, QString>>;

    TypeLibRegistry() = default; // the system registry of Windows

    Versions versionsOf(const QString& libid) const;
    void readTable() const;

    QStringList m_files;
    bool m_native = false;
    // Per case-folded LIBID, read from the files at the first look-up.
    mutable std::optional<QHash<QString, Versions>> m_table;
};
