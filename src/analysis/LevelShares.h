#pragma once

#include <QList>

#include <optional>

// The projects of one dependency level dealt into shares, one for each agent that builds the
// level side by side. The same projects and timings always give the same shares, so that every
// agent, working out the plan for itself, builds its own share and no other.
class LevelShares
{
public:
    struct Share
    {
        QList<int> projects; // positions in the list, in list order
        double seconds = 0;  // what its projects with a timing took, together
        int untimed = 0;     // how many of its projects have no timing
    };

    // `projects` are positions in list order, `seconds` the time each one took last (nothing
    // where none is known). Those without a timing are dealt round-robin in list order, as with
    // no timings at all; then the longest first (equal times in list order) goes to the share
    // that holds the least time so far: on a tie the one with fewer projects, then the first, so
    // that no agent stands idle while another builds two.
    static QList<Share> deal(const QList<int>& projects,
                             const QList<std::optional<double>>& seconds, int count);
};
