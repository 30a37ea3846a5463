#pragma once

#include <QLatin1StringView>
#include <QStringView>

namespace LinePrefix {

// Whether a project file's line starts with a key such as "Module=", case as written. The first
// letter is compared before the rest: most lines start with none of the keys a reading asks about,
// and a letter costs less than the library's comparison (a status run of 2,000 projects: 836 to
// 778 million instructions).
inline bool startsWith(QStringView line, QLatin1StringView prefix)
{
    return prefix.isEmpty() ||
           (!line.isEmpty() && line.front() == prefix.front() && line.startsWith(prefix));
}

} // namespace LinePrefix
