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
    m_unread.clear();
    m_foundKey.clear();
    m_text.clear();
    m_foreign = false;
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read");
    m_text = file.readAll();
    if (QByteArrayView(m_text).trimmed().isEmpty())
        return {};
    // Each record is taken from the text when it is asked for: the records of 2,000 projects made
    // and freed one after another instead of all held at once, status --exact of those 2,000 took
    // 0.314 s and 10,710 page faults; so, 0.275 s and 4,012 (1,185 to 1,251 million instructions,
    // as each line is split once to check it and once to use it).
    BuildStateText::Index read = BuildStateText::index(m_text);
    m_foreign = read.foreign;
    m_unread = std::move(read.records);
    m_dirty = false;
    return read.problem;
}

void BuildState::save() const
{
    if (m_foreign)
        throw MareldoError(
            ErrorNumber::PathFileAccess, QStringLiteral("BuildState"),
            QStringLiteral("%1 is not a state file; it is left as it is").arg(m_path));
    WholeFile::replace(m_path, BuildStateText::write(m_records, m_unread),
                       QStringLiteral("BuildState"));
}

const BuildRecord* BuildState::find(const QString& projectPath) const
{
    const QString key = folded(keyOf(projectPath));
    if (const auto found = m_records.constFind(key); found != m_records.cend())
        return &*found;
    const auto unread = m_unread.constFind(key);
    if (unread == m_unread.cend())
        return nullptr;
    m_found = BuildStateText::record(*unread);
    m_foundKey = key;
    return &m_found;
}

void BuildState::put(const QString& projectPath, const BuildRecord& record)
{
    const QString key = folded(keyOf(projectPath));
    m_records.insert(key, record);
    m_unread.remove(key);
    m_dirty = true;
}

void BuildState::refresh(const QString& projectPath, const QString& file, FileVersion version)
{
    const QString projectKey = folded(keyOf(projectPath));
    auto found = m_records.find(projectKey);
    if (found == m_records.end()) {
        const auto unread = m_unread.constFind(projectKey);
        if (unread == m_unread.cend())
            return;
        // Most often the record just found: it is not taken from its lines again.
        found = m_records.insert(projectKey, projectKey == m_foundKey
                                                 ? std::move(m_found)
                                                 : BuildStateText::record(*unread));
        m_unread.erase(unread);
        m_foundKey.clear();
    }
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
    // A file named by a plain name in a folder asked about a moment ago takes that folder's
    // prefix and its name, the folder neither made absolute again nor compared with the prefixes
    // (status --exact of 2,000 projects: 1,443 to 1,333 million instructions). Only for a path
    // from the root: what it names depends on no current folder or drive.
    if (WinPath::startsWithSeparator(localPath)) {
        qsizetype cut = localPath.size();
        while (cut > 0 && !WinPath::isSeparator(localPath[cut - 1]))
            --cut;
        const QStringView name = QStringView(localPath).sliced(cut);
        if (cut > 1 && !name.isEmpty() && name != u"." && name != u"..") {
            if (const std::optional<QString>& prefix =
                    keyPrefixOf(QStringView(localPath).first(cut - 1)))
                return QString(*prefix).append(name);
        }
    }
    return keyOfAbsolute(WinPath::absolute(localPath));
}

const std::optional<QString>& BuildState::keyPrefixOf(QStringView folder) const
{
    for (const FolderKey& known : m_folderKeys) {
        if (known.folder == folder)
            return known.prefix;
    }
    FolderKey& added = m_folderKeys[m_nextFolderKey];
    m_nextFolderKey = (m_nextFolderKey + 1) % m_folderKeys.size();
    added.folder = folder.toString();
    const QString absolute = WinPath::absolute(added.folder);
    added.prefix = absolute.isEmpty() || absolute.endsWith(QLatin1Char('/'))
                       ? std::nullopt
                       : keyPrefixIn(absolute + QLatin1Char('/'));
    return added.prefix;
}

std::optional<QString> BuildState::keyPrefixIn(const QString& folder) const
{
    // As keyOfAbsolute() decides for a file in the folder: a name holds no separator, so the
    // file starts with one of the prefixes exactly when its folder does. The system's files are
    // kept as they are.
    if (!m_systemPrefix.isEmpty() && folder.startsWith(m_systemPrefix, kNameCase))
        return folded(folder).startsWith(m_systemPrefix) ? std::optional(folder) : std::nullopt;
    if (folder.startsWith(m_folderPrefix, kNameCase))
        return folder.mid(m_folderPrefix.size());
    // The state's folder and those above it are QDir's to name.
    if (m_folderPrefix.startsWith(folder, kNameCase))
        return std::nullopt;
    QString up = QStringLiteral("../");
    for (const QString& prefix : m_ancestorPrefixes) {
        if (folder.startsWith(prefix, kNameCase))
            return up.append(QStringView(folder).sliced(prefix.size()));
        up += QStringLiteral("../");
    }
    return std::nullopt;
}

QString BuildState::keyOfAbsolute(const QString& absolute) const
{
    // The workspace's files are kept relative, so that it can be moved whole, also those of a
    // folder or two beside the list's; the system's files (the Wine prefix, the Windows folder)
    // and those far outside it stay where they are. Most paths lie under the state's folder and
    // are plain already: they take the short way.
    // Made absolute, the path is clean already: "." and ".." collapsed, one separator (a second
    // cleaning took status --exact of 2,000 projects from 1,558 to 1,434 million instructions).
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
