#include "analysis/BuildState.h"

#include "platform/MareldoError.h"
#include "platform/WholeFile.h"
#include "platform/WinePrefix.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kFormat = QStringLiteral("mareldo-state");
constexpr int kVersion = 1;

QJsonObject toJson(const RecordedFile& file)
{
    return {
        {QStringLiteral("file"), file.file},
        {QStringLiteral("size"), QString::number(file.version.size)},
        {QStringLiteral("time"), QString::number(FileTimes::toUnixNanoseconds(file.version.time))},
        {QStringLiteral("hash"), QString::fromLatin1(file.hash)}};
}

// Numbers are kept as text: nanosecond times since 1970 do not fit a JSON number.
std::optional<RecordedFile> recordedFrom(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    bool sizeOk = false;
    bool timeOk = false;
    RecordedFile file{object.value(QStringLiteral("file")).toString(),
                      {FileTimes::fromUnixNanoseconds(
                           object.value(QStringLiteral("time")).toString().toLongLong(&timeOk)),
                       object.value(QStringLiteral("size")).toString().toLongLong(&sizeOk)},
                      object.value(QStringLiteral("hash")).toString().toLatin1()};
    if (!sizeOk || !timeOk)
        return std::nullopt;
    return file;
}

QJsonObject toJson(const BuildRecord& record)
{
    QJsonArray inputs;
    for (const RecordedFile& input : record.inputs)
        inputs.append(toJson(input));
    QJsonObject settings;
    for (auto it = record.settings.cbegin(); it != record.settings.cend(); ++it)
        settings.insert(it.key(), it.value());
    return {{QStringLiteral("projectHash"), QString::fromLatin1(record.projectHash)},
            {QStringLiteral("projectFile"), toJson(record.projectFile)},
            {QStringLiteral("output"), toJson(record.output)},
            {QStringLiteral("inputs"), inputs},
            {QStringLiteral("settings"), settings}};
}

std::optional<BuildRecord> recordFrom(const QJsonObject& object)
{
    BuildRecord record;
    record.projectHash = object.value(QStringLiteral("projectHash")).toString().toLatin1();
    const auto projectFile = recordedFrom(object.value(QStringLiteral("projectFile")));
    const auto output = recordedFrom(object.value(QStringLiteral("output")));
    if (record.projectHash.isEmpty() || !projectFile || !output)
        return std::nullopt;
    record.projectFile = *projectFile;
    record.output = *output;
    for (const auto& value : object.value(QStringLiteral("inputs")).toArray()) {
        const auto input = recordedFrom(value);
        if (!input)
            return std::nullopt;
        record.inputs.append(*input);
    }
    const QJsonObject settings = object.value(QStringLiteral("settings")).toObject();
    for (auto it = settings.begin(); it != settings.end(); ++it)
        record.settings.insert(it.key(), it.value().toString());
    return record;
}

// Keys compare as the system compares names: in any letter case on Windows.
QString folded(const QString& key)
{
#ifdef Q_OS_WIN
    return key.toLower();
#else
    return key;
#endif
}

// Whether the path is in the system's own folders, which do not move with a workspace.
bool underSystem(const QString& absolute)
{
#ifdef Q_OS_WIN
    const QString system = QDir::cleanPath(qEnvironmentVariable("SystemRoot"));
#else
    const QString system = QDir::cleanPath(WinePrefix::path());
#endif
    return !system.isEmpty() && folded(absolute).startsWith(folded(system) + QLatin1Char('/'));
}

} // namespace

const RecordedFile* BuildRecord::input(const QString& file) const
{
    for (const RecordedFile& recorded : inputs) {
        if (folded(recorded.file) == folded(file))
            return &recorded;
    }
    return nullptr;
}

BuildState::BuildState(const QString& path)
    : m_path(WinPath::absolute(path)), m_folder(QFileInfo(m_path).absolutePath())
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
    if (bytes.trimmed().isEmpty())
        return {};
    // A file that does not even begin as ours is someone else's: it is never written over.
    m_foreign = !bytes.left(200).contains(QByteArray("\"format\": \"") + kFormat.toLatin1());
    if (m_foreign)
        return QStringLiteral("it is not a state file of this program");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        root.value(QStringLiteral("format")).toString() != kFormat)
        return QStringLiteral("it is damaged");
    if (root.value(QStringLiteral("version")).toInt() != kVersion)
        return QStringLiteral("it is of another version");
    const QJsonObject projects = root.value(QStringLiteral("projects")).toObject();
    QHash<QString, BuildRecord> records;
    for (auto it = projects.begin(); it != projects.end(); ++it) {
        const std::optional<BuildRecord> record = recordFrom(it.value().toObject());
        if (!record)
            return QStringLiteral("it is damaged");
        records.insert(folded(it.key()), *record);
    }
    m_records = records;
    m_dirty = false;
    return {};
}

void BuildState::save() const
{
    if (m_foreign)
        throw MareldoError(
            ErrorNumber::PathFileAccess, QStringLiteral("BuildState"),
            QStringLiteral("%1 is not a state file; it is left as it is").arg(m_path));
    QJsonObject projects;
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it)
        projects.insert(it.key(), toJson(it.value()));
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("projects"), projects}};
    WholeFile::replace(m_path, QJsonDocument(root).toJson(QJsonDocument::Indented),
                       QStringLiteral("BuildState"));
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
    for (RecordedFile& recorded : found->inputs) {
        if (folded(recorded.file) == folded(key)) {
            recorded.version = version;
            m_dirty = true;
        }
    }
}

QString BuildState::keyOf(const QString& localPath) const
{
    // The workspace's files are kept relative, so that it can be moved whole, also those of a
    // folder or two beside the list's; the system's files (the Wine prefix, the Windows folder)
    // and those far outside it stay where they are.
    const QString absolute = QDir::cleanPath(WinPath::absolute(localPath));
    const QString relative = QDir(m_folder).relativeFilePath(absolute);
    const bool far = relative.startsWith(QLatin1String("../../../")) ||
                     QDir::isAbsolutePath(relative) || underSystem(absolute);
    return far ? absolute : relative;
}
