/*
 * Turns a list of projects into a waiting graph whose nodes are list positions, then answers in
 * what order and at what depth they can be built. The constructor does the matching: it indexes
 * projects by path and compiled name, resolves references to edges in both directions, and ends by
 * searching for cycles. order() relies on that search and walks the dependents, while levels()
 * walks the dependencies along the sequence order() returns. The edges are not updated afterwards,
 * so a changed list needs a new object.
 */
#include "analysis/BuildOrder.h"

#include "platform/WinPath.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <queue>
#include <vector>

namespace {

// Compiled files are matched by their names alone, letter case aside, as Windows finds a library.
QString nameKey(const QString& fileName)
{
    return fileName.toCaseFolded();
}

} // namespace

BuildOrder::BuildOrder(const QList<Project>& projects)
    : m_projects(projects), m_dependencies(projects.size()), m_dependents(projects.size())
{
    QHash<QString, QList<int>> byPath;
    QHash<QString, QList<int>> byCompiledName;
    // A QHash has no fixed iteration order, so this list keeps the names in the order they first
    // appear and makes the duplicate groups come out the same on every run.
    QStringList compiledNamesInOrder;
    for (int i = 0; i < projects.size(); ++i) {
        byPath[WinPath::sameFileKey(projects[i].path)].append(i);
        const QString name = projects[i].references.compiledName;
        if (name.isEmpty())
            continue;
        QList<int>& builders = byCompiledName[nameKey(name)];
        if (builders.isEmpty())
            compiledNamesInOrder.append(nameKey(name));
        builders.append(i);
    }
    for (const QString& name : std::as_const(compiledNamesInOrder)) {
        if (byCompiledName.value(name).size() > 1)
            m_duplicates.append(byCompiledName.value(name));
    }

    for (int i = 0; i < projects.size(); ++i) {
        // A set, because one project can be reached both by its path and by its library; a second
        // edge would count it twice in what order() waits for.
        QSet<int> waits;
        for (const QString& path : projects[i].references.projects) {
            for (const int other : byPath.value(WinPath::sameFileKey(path)))
                waits.insert(other);
        }
        for (const QString& library : projects[i].references.libraries) {
            const QList<int> builders = byCompiledName.value(nameKey(library));
            if (builders.size() == 1)
                waits.insert(builders.front());
        }
        // A self edge would keep the project's waiting count above zero in order(), and
        // findCycles() would not report it, since it drops groups of one.
        waits.remove(i); // a project is not built before itself
        QList<int> sorted(waits.cbegin(), waits.cend());
        std::sort(sorted.begin(), sorted.end());
        m_dependencies[i] = sorted;
        for (const int other : std::as_const(sorted))
            m_dependents[other].append(i);
    }
    findCycles();
}

BuildOrder BuildOrder::read(const QStringList& paths)
{
    QList<Project> projects;
    projects.reserve(paths.size());
    for (const QString& path : paths)
        projects.append({path, ProjectReferences::read(path)});
    return BuildOrder(projects);
}

BuildOrder BuildOrder::fromRows(const QList<ProjectRow>& rows)
{
    QList<Project> projects;
    projects.reserve(rows.size());
    for (const ProjectRow& row : rows)
        projects.append({row.path, row.references});
    return BuildOrder(projects);
}

QStringList BuildOrder::paths(const QList<int>& positions) const
{
    QStringList named;
    named.reserve(positions.size());
    for (const int position : positions)
        named.append(m_projects.at(position).path);
    return named;
}

void BuildOrder::findCycles()
{
    // Strongly connected components (Tarjan's), with an explicit stack: a long chain of
    // projects must not exhaust the call stack.
    const int n = count();
    // index is the visiting number, -1 while unvisited; low is the smallest number known to be
    // reachable within the open group. With 0 waiting for 1, 1 for 2 and 2 for 1, the numbers are
    // 0, 1, 2; node 2 lowers its low to 1, so 1 closes the group {1, 2} and 0 ends up alone.
    std::vector<int> index(n, -1);
    std::vector<int> low(n, 0);
    std::vector<bool> onStack(n, false);
    std::vector<int> stack;
    int next = 0;
    struct Frame
    {
        int node;
        int edge;
    };
    for (int start = 0; start < n; ++start) {
        if (index[start] >= 0)
            continue;
        std::vector<Frame> frames{{start, 0}};
        index[start] = low[start] = next++;
        stack.push_back(start);
        onStack[start] = true;
        while (!frames.empty()) {
            Frame& frame = frames.back();
            const QList<int>& edges = m_dependencies[frame.node];
            if (frame.edge < edges.size()) {
                const int to = edges[frame.edge++];
                if (index[to] < 0) {
                    index[to] = low[to] = next++;
                    stack.push_back(to);
                    onStack[to] = true;
                    // This push may move the frames and leave the reference above dangling, so the
                    // edge counter is advanced before it and the loop starts over after it.
                    frames.push_back({to, 0});
                } else if (onStack[to]) {
                    // A visited node that is off the stack belongs to a closed group; taking its
                    // number would join projects that do not wait for each other.
                    low[frame.node] = std::min(low[frame.node], index[to]);
                }
                continue;
            }
            const int node = frame.node;
            frames.pop_back();
            if (!frames.empty())
                low[frames.back().node] = std::min(low[frames.back().node], low[node]);
            // Still below its own number, the node belongs to a group opened by an earlier one, so
            // its members stay on the stack until that node finishes.
            if (low[node] != index[node])
                continue;
            QList<int> members;
            int member = -1;
            do {
                member = stack.back();
                stack.pop_back();
                onStack[member] = false;
                members.append(member);
            } while (member != node);
            if (members.size() > 1) {
                std::sort(members.begin(), members.end());
                m_cycles.append(members);
            }
        }
    }
    // Groups are found dependencies first. They share no project, so their first members differ
    // and give a definite order.
    std::sort(m_cycles.begin(), m_cycles.end(),
              [](const QList<int>& a, const QList<int>& b) { return a.front() < b.front(); });
}

std::optional<QList<int>> BuildOrder::order() const
{
    if (!m_cycles.isEmpty())
        return std::nullopt;
    // Of the projects whose dependencies are all placed, the first in the list goes next.
    std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
    // Counts the dependencies not yet placed. If 0 waits for 2 and 1 waits for none, the counts
    // are 1, 0, 0: 1 and 2 go first, placing 2 frees 0, and the result is 1, 2, 0.
    std::vector<qsizetype> waiting(count());
    for (int i = 0; i < count(); ++i) {
        waiting[i] = m_dependencies[i].size();
        if (waiting[i] == 0)
            ready.push(i);
    }
    QList<int> sequence;
    sequence.reserve(count());
    while (!ready.empty()) {
        const int next = ready.top();
        ready.pop();
        sequence.append(next);
        for (const int dependent : m_dependents[next]) {
            if (--waiting[dependent] == 0)
                ready.push(dependent);
        }
    }
    return sequence;
}

std::optional<QList<int>> BuildOrder::levels() const
{
    const std::optional<QList<int>> sequence = order();
    if (!sequence)
        return std::nullopt;
    QList<int> level(count(), 0);
    // Walking in build order means that a dependency's level is final before it is read.
    for (const int project : *sequence) {
        for (const int dependency : m_dependencies[project])
            level[project] = std::max(level[project], level[dependency] + 1);
    }
    return level;
}
