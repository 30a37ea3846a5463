/*
 * Deals in two passes: untimed projects go out in turn while timed ones are set aside by index,
 * then sorted and placed greedily.
 */
#include "analysis/LevelShares.h"

#include <algorithm>

QList<LevelShares::Share> LevelShares::deal(const QList<int>& projects,
                                            const QList<std::optional<double>>& seconds, int count)
{
    // At least one share, or the modulo below would divide by zero.
    QList<Share> shares(std::max(count, 1));
    QList<qsizetype> timed;
    int untimed = 0;
    for (qsizetype i = 0; i < projects.size(); ++i) {
        // Past the end of a shorter list value() gives nothing, so the project counts as untimed.
        if (seconds.value(i)) {
            timed.append(i);
            continue;
        }
        Share& share = shares[untimed++ % shares.size()];
        share.projects.append(projects[i]);
        ++share.untimed;
    }
    // A stable sort keeps equal times in list order.
    std::stable_sort(timed.begin(), timed.end(),
                     [&seconds](qsizetype a, qsizetype b) { return *seconds[a] > *seconds[b]; });
    for (const qsizetype i : std::as_const(timed)) {
        // Times 5, 4, 3 over two empty shares end as 5 and 4 + 3.
        const auto least =
            std::min_element(shares.begin(), shares.end(), [](const Share& a, const Share& b) {
                return a.seconds < b.seconds ||
                       (a.seconds == b.seconds && a.projects.size() < b.projects.size());
            });
        least->projects.append(projects[i]);
        least->seconds += *seconds[i];
    }
    // Timed projects were appended longest first.
    for (Share& share : shares)
        std::sort(share.projects.begin(), share.projects.end());
    return shares;
}
