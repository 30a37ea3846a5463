#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Held while one project is built, by any run of this machine: two builds of one project, with
// other settings say, never run at once, as the compiler writes its objects beside the sources.
// The lock is a file in the temporary folder named after the project's path; one left by a run
// that ended is taken over.
class ProjectBuildLock
{
public:
    explicit ProjectBuildLock(const QString& project);

    // Takes the lock when no other build holds it; true once this object holds it.
    bool tryTake();

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};
