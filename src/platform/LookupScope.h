#pragma once

#include "platform/FileStamp.h"
#include "platform/FolderHandles.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// What the look-ups of one operation learn of the disk, kept while the operation runs: a folder
// listed to match a name in other letter case is not listed again, a path looked up is not looked
// up again, a file stat'd is not stat'd again and the current folder is asked for once, so one
// reading of a list sees each file and folder once. The caller owns the scope: it lives on the
// caller's stack for one operation (a status run, one opening or refresh of a list), so that the
// next operation sees what changed since (a status run of 2,000 projects: 127,122 system calls
// to 109,500, 248 to 231 ms, medians of 11 alternating runs). An inner scope shares the outer
// one's view. Outside any scope nothing is kept. What the program writes itself is forgotten as it
// is written. One thread only, as the look-ups.
class LookupScope
{
public:
    enum class Kind { Missing, File, Folder };
    struct Found
    {
        QString path;
        Kind kind = Kind::Missing;
    };
    // One stat of a path, following links: what it is, and its stamp when it is there; `error`
    // is the system's reason when it is not.
    struct Look
    {
        Kind kind = Kind::Missing;
        int error = 0;
        FileStamp stamp;
    };

    LookupScope();
    ~LookupScope();
    LookupScope(const LookupScope&) = delete;
    LookupScope& operator=(const LookupScope&) = delete;

    // The outermost scope in force, whose view every inner one shares; null outside any.
    static LookupScope* inForce();

    // The names of `dir` as listed in this scope (UTF-8, each ended by a NUL), if it was.
    const QByteArray* listing(const QString& dir) const;
    void keepListing(const QString& dir, const QByteArray& names);

    // The last absolute path whose folder's listing showed nothing under its name in any letter
    // case: the companion file a form lacks is asked about once more, whether a link is there.
    bool isAbsent(const QString& path) const { return path == m_absent; }
    void keepAbsent(const QString& path) { m_absent = path; }

    // What `text` was found to be in this scope, if it was looked up.
    const Found* found(const QString& text) const;
    void keepFound(const QString& text, const Found& found);

#ifdef Q_OS_UNIX
    // One stat of the absolute path, once in the scope in force (every time outside any).
    static Look look(const QString& path);
    // The same for a file most runs look at once (a project's source): what the scope knows of
    // it, else a stat that is not kept, which spares the table a name it would not be asked for.
    static Look peek(const QString& path);
#endif
    // The process's current folder, asked for once in the scope in force.
    static QString currentFolder();
    // Held while the program writes, makes or removes a file: what the scope in force knew of the
    // disk is dropped when the write ends, however it ends. Given the file's path (as written,
    // absolute), only what concerns that file goes: its looks, the look-ups that found it or
    // found nothing, and its folder's listing.
    class Writing
    {
    public:
        Writing() = default;
        explicit Writing(QString path) : m_path(std::move(path)) {}
        ~Writing() { written(m_path); }
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;

    private:
        QString m_path;
    };
    static void written(const QString& path = QString());

private:
    void forgetAll();
    void forget(const QString& path);

    QHash<QString, QByteArray> m_listings;
    QHash<QString, Found> m_found;
    QHash<QString, Look> m_looks;
    QString m_currentFolder;
    QString m_absent;
#ifdef Q_OS_UNIX
    FolderHandles m_folders;
#endif
};
