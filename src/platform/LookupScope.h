#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the look-ups of one operation learn of the disk, kept while the operation runs: a folder
// listed to match a name in other letter case is not listed again, and the last path looked up
// is not looked up again, so one project's reading sees its folders once. The caller owns the
// scope: it lives on the caller's stack for one operation. An inner scope shares the outer one's
// view. Outside any scope nothing is kept. One thread only, as the look-ups.
class LookupScope
{
public:
    enum class Kind { Missing, File, Folder };
    struct Found
    {
        QString path;
        Kind kind = Kind::Missing;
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

    // What `text` was found to be in this scope, if it was looked up.
    const Found* found(const QString& text) const;
    void keepFound(const QString& text, const Found& found);

private:
    struct Listing
    {
        QString dir;
        QByteArray names;
    };
    std::optional<Listing> m_listing;
    std::optional<std::pair<QString, Found>> m_found;
};
