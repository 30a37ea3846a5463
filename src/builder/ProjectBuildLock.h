#pragma once

#include "platform/ExclusiveLock.h"

#include <QString>

#include <memory>

// Held while one project is built, by any run of this machine: two builds of one project, with
// other settings say, never run at once, as the compiler writes its objects beside the sources.
// The lock is a file in the temporary folder named after the project's path, which the system
// lets go when the run holding it ends, however it ends. Taking it syncs nothing to the disk, as
// a lock that writes its owner would at every build.
class ProjectBuildLock
{
public:
    explicit ProjectBuildLock(const QString& project);

    // Takes the lock when no other build holds it; true once this object holds it.
    bool tryTake();

private:
    std::unique_ptr<ExclusiveLock> m_lock;
};
