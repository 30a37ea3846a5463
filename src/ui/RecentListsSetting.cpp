/*
 * Keeps the recent paths as one string list under a single key, and every change reads that list,
 * edits the copy and writes it back whole.
 */
#include "ui/RecentListsSetting.h"

#include <QSettings>

namespace {

const QString kKey = QStringLiteral("RecentLists/Files");

// The paths but this one, in any letter case.
QStringList without(QStringList paths, const QString& path)
{
    paths.removeIf(
        [&path](const QString& old) { return old.compare(path, Qt::CaseInsensitive) == 0; });
    return paths;
}

} // namespace

QStringList RecentListsSetting::paths() const
{
    QStringList kept = m_settings.value(kKey).toStringList();
    kept.removeAll(QString());
    return kept.mid(0, kLimit);
}

void RecentListsSetting::add(const QString& path)
{
    QStringList kept = without(paths(), path);
    // Taking the old entry out first moves a reopened path to the front in its new spelling; with
    // five others kept, the last one drops off.
    kept.prepend(path);
    store(kept.mid(0, kLimit));
}

void RecentListsSetting::remove(const QString& path)
{
    store(without(paths(), path));
}

void RecentListsSetting::store(const QStringList& paths)
{
    m_settings.setValue(kKey, paths);
    m_settings.sync();
}
