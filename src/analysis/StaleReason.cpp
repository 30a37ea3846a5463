/*
 * Turns the analysis's findings into words and into a verdict. A list is judged stale as soon as
 * one finding in it makes the project stale, and is written out by joining the line each finding
 * gives for itself. Those lines start with a fixed name looked up in one table, and nothing here
 * changes a finding or keeps state.
 */
#include "analysis/StaleReason.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace {

using Kind = StaleReason::Kind;

// Each kind needs its row here, because the look-up uses what it finds without checking for a
// miss.
constexpr std::array<std::pair<Kind, const char*>, 18> kNames = {{
    {Kind::OutputMissing, "output-missing"},
    {Kind::SourceNewer, "source-newer"},
    {Kind::SourceUnreadable, "source-unreadable"},
    {Kind::NewestInput, "newest-input"},
    {Kind::ProjectFileNewer, "project-file-newer"},
    {Kind::ReferenceNewer, "reference-newer"},
    {Kind::CompatFileNewer, "compat-file-newer"},
    {Kind::ReferenceUnresolved, "reference-unresolved"},
    {Kind::ProjectFileChanged, "project-file-changed"},
    {Kind::SourceChanged, "source-changed"},
    {Kind::ReferenceChanged, "reference-changed"},
    {Kind::CompatFileChanged, "compat-file-changed"},
    {Kind::SettingsChanged, "settings-changed"},
    {Kind::OutputReplaced, "output-replaced"},
    {Kind::DependencyStale, "dependency-stale"},
    {Kind::DependencyNewer, "dependency-newer"},
    {Kind::ProjectUnreadable, "project-unreadable"},
    {Kind::ProjectMissing, "project-missing"},
}};

} // namespace

QString StaleReason::kindName(Kind kind)
{
    const auto* found = std::find_if(kNames.begin(), kNames.end(),
                                     [kind](const auto& named) { return named.first == kind; });
    return QString::fromLatin1(found->second);
}

bool StaleReason::makesStale() const
{
    // Kinds are stale unless excluded here, so a new one that only informs must be added. A
    // missing or unreadable project is excluded too: it leaves nothing to build.
    return kind != Kind::NewestInput && kind != Kind::ReferenceUnresolved &&
           kind != Kind::ProjectUnreadable && kind != Kind::ProjectMissing;
}

QString StaleReason::timeText(FileTime time)
{
    if (time.isZero())
        return QStringLiteral("none");
    // Nanoseconds become whole milliseconds, the rest cut off: 1'999'999 gives 1.
    return QDateTime::fromMSecsSinceEpoch(FileTimes::toUnixNanoseconds(time) / 1'000'000)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString StaleReason::text() const
{
    QString line = kindName(kind);
    if (!file.isEmpty())
        line += QLatin1Char(' ') + file;
    // Tested first because the newest input of a current project is not later than the compiled
    // file, so ">" would be untrue.
    if (kind == Kind::NewestInput && !time.isZero())
        line += QStringLiteral(" (%1, compiled %2)").arg(timeText(time), timeText(compiledTime));
    else if (!time.isZero() && !compiledTime.isZero())
        line += QStringLiteral(" (%1 > %2)").arg(timeText(time), timeText(compiledTime));
    return line;
}

namespace StaleReasons {

bool anyStale(const QList<StaleReason>& reasons)
{
    // An empty list gives false.
    return std::any_of(reasons.begin(), reasons.end(),
                       [](const StaleReason& reason) { return reason.makesStale(); });
}

QString text(const QList<StaleReason>& reasons)
{
    QStringList lines;
    for (const StaleReason& reason : reasons)
        lines.append(reason.text());
    return lines.join(QStringLiteral("; "));
}

} // namespace StaleReasons
