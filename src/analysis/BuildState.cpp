#include "analysis/BuildState.h"

#include "analysis/BuildStateText.h"
#include "platform/MareldoError.h"
#include "platform/WholeFile.h"
#include "platform/WinePrefix.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString folded(const QString& key)
{
    return BuildRecord::foldedKey(key);
}

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseSensitive;
#endif

// The system's own folders, which do not move with a workspace, with a separator after.
QString systemPrefix()
{
#ifdef Q_OS_WIN
    const QString system = QDir::cleanPath(qEnvironmentVariable("SystemRoot"));
#else
    const QString system = QDir::cleanPath(WinePrefix::path());
#endif
    return system.isEmpty() ? QString() : folded(system) + QLatin1Char('/');
}

// The parent and grandparent of a clean absolute folder, each with a separator after; the root
// is none (relative names from there are left to QDir).
QStringList ancestorPrefixesOf(const QString& folder)
{
    QStringList prefixes;
    QString current = folder;
    for (int level = 0; level < 2; ++level) {
        const QString parent = QFileInfo(current).path();
        if (parent == current || QDir(parent).isRoot() || !QDir::isAbsolutePath(parent))
            break;
        prefixes.append(parent + QLatin1Char('/'));
        current = parent;
    }
    return prefixes;
}

} // namespace

QString BuildRecord::foldedKey(const QString& key)
{
#ifdef Q_OS_WIN
    return key.toLower();
#else
    return key;
#endif
}

const RecordedFile* BuildRecord::input(const QString& key) const
{
    const auto found = inputs.constFind(foldedKey(key));
    return found == inputs.cend() ? nullptr : &*found;
}

BuildState::BuildState(const QString& path)
    : m_path(WinPath::absolute(path)), m_folder(QFileInfo(m_path).absolutePath()),
      m_folderPrefix(QDir::cleanPath(m_folder) + QLatin1Char('/')),
      m_ancestorPrefixes(ancestorPrefixesOf(QDir::cleanPath(m_folder))),
      m_systemPrefix(systemPrefix())
{
}

BuildState::~BuildState() = default;

QString BuildState::defaultPathFor(const QString& target)
{
    return WinPath::absolute(target) + QStringLiteral(".mareldo-state");
}

QString BuildState::lock()
{
    return tryLock(-1);
}

QString BuildState::tryLock(int waitMs)
{
    m_lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
    // A lock left by a run that ended is taken over; a live run is waited for.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(waitMs))
        return {};
    QString why = m_lock->error() == QLockFile::PermissionError
                      ? QStringLiteral("no lock can be made beside it")
                      : QStringLiteral("another run holds it");
    m_lock.reset();
    return why;
}

QString BuildState::load()
{
    m_records.clear();
    m_foreign = false;
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read");
    const QByteArray bytes = file.readAll();
    if (QByteArrayView(bytes).trimmed().isEmpty())
        return {};
    BuildStateText::Read read = BuildStateText::read(bytes);
    m_foreign = read.foreign;
    m_records = std::move(read.records);
    m_dirty = false;
    return read.problem;
}

void BuildState::save() const
{
    if (m_foreign)
        throw MareldoError(
            ErrorNumber::PathFileAccess, QStringLiteral("BuildState"),
            QStringLiteral("%1 is not a state file; it is left as it is").arg(m_path));
    WholeFile::replace(m_path, BuildStateText::write(m_records), QStringLiteral("BuildState"));
}

const BuildRecord* BuildState::find(const QString& projectPath) const
{
    const auto found = m_records.constFind(folded(keyOf(projectPath)));
    return found == m_records.cend() ? nullptr : &*found;
}

void BuildState::put(const QString& projectPath, const BuildRecord& record)
{
    m_records.insert(folded(keyOf(projectPath)), record);
    m_dirty = true;
}

void BuildState::refresh(const QString& projectPath, const QString& file, FileVersion version)
{
    const auto found = m_records.find(folded(keyOf(projectPath)));
    if (found == m_records.end())
        return;
    const QString key = keyOf(file);
    for (RecordedFile* recorded : {&found->projectFile, &found->output}) {
        if (folded(recorded->file) == folded(key)) {
            recorded->version = version;
            m_dirty = true;
        }
    }
    if (const auto input = found->inputs.find(folded(key)); input != found->inputs.end()) {
        input->version = version;
        m_dirty = true;
    }
}

QString BuildState::keyOf(const QString& localPath) const
{
    // The workspace's files are kept relative, so that it can be moved whole, also those of a
    // folder or two beside the list's; the system's files (the Wine prefix, the Windows folder)
    // and those far outside it stay where they are. Most paths lie under the state's folder and
    // are plain already: they take the short way.
    // Made absolute, the path is clean already: "." and ".." collapsed, one separator (a second
    // cleaning took status --exact of 2,000 projects from 1,558 to 1,434 million instructions).
    const QString absolute = WinPath::absolute(localPath);
    const bool system = !m_systemPrefix.isEmpty() && absolute.startsWith(m_systemPrefix, kNameCase);
    if (!system && absolute.startsWith(m_folderPrefix, kNameCase))
        return absolute.mid(m_folderPrefix.size());
    // A folder or two up, the key is what QDir would make of it, without its cost (a state beside
    // the tree, as the bench keeps it: status --exact of 2,000 projects, 2,428 to 1,753 million
    // instructions). The folder itself and those above it are not among these.
    const bool above = absolute.size() < m_folderPrefix.size() &&
                       m_folderPrefix.startsWith(absolute + QLatin1Char('/'), kNameCase);
    QString up = QStringLiteral("../");
    for (const QString& prefix : m_ancestorPrefixes) {
        if (system || above)
            break;
        if (absolute.startsWith(prefix, kNameCase))
            return up.append(QStringView(absolute).sliced(prefix.size()));
        up += QStringLiteral("../");
    }
    const QString relative = QDir(m_folder).relativeFilePath(absolute);
    const bool far = relative.startsWith(QLatin1String("../../../")) ||
                     QDir::isAbsolutePath(relative) ||
                     (!m_systemPrefix.isEmpty() && folded(absolute).startsWith(m_systemPrefix));
    return far ? absolute : relative;
}
