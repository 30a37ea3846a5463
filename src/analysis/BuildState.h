#pragma once

#include "platform/FileTime.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLockFile>
#include <QMap>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// One file as a successful build saw it: where it is (relative to the state file), its time and
// size, and a hash of its content (empty when it changed while the build ran: it is then taken as
// changed).
struct RecordedFile
{
    QString file;
    FileVersion version;
    QByteArray hash;
};

// What a project's last successful build was made from and what it wrote.
struct BuildRecord
{
    QByteArray projectHash; // of the project file's meaningful lines
    RecordedFile projectFile;
    RecordedFile output;
    // Sources, libraries, the compatibility file, dependencies' outputs, by foldedKey() of file.
    QHash<QString, RecordedFile> inputs;
    QMap<QString, QString> settings;

    const RecordedFile* input(const QString& key) const;
    void addInput(const RecordedFile& file) { inputs.insert(foldedKey(file.file), file); }
    // Keys compare as the system compares names: in any letter case on Windows.
    static QString foldedKey(const QString& key);
};

// The records of the projects built with the exact check, kept in one file beside the list (or
// the group or project) they belong to. Paths in it are relative to its folder, so that a
// workspace can be moved. A file that is missing, truncated, of another version or not a state at
// all reads as no records: the times decide then, and the next save writes a sound one.
class BuildState
{
public:
    explicit BuildState(const QString& path);
    ~BuildState();

    // The state file beside `target` (a list, group or project file).
    static QString defaultPathFor(const QString& target);

    const QString& path() const { return m_path; }
    // Waits while another run holds the state, then holds it until this object goes. Empty when
    // held, else why it cannot be.
    QString lock();
    // The same without waiting longer than `waitMs` for another run: for the window, which must
    // not freeze behind a long build of the command line.
    QString tryLock(int waitMs);
    // Reads the records. Empty when read (or there is no file yet), else why they were not.
    QString load();
    // Writes every record whole, replacing the file only with a complete one. Throws MareldoError,
    // also when the file there is not a state file: that one is never written over.
    void save() const;
    bool isDirty() const { return m_dirty; }

    // The record lives until the next call of find(), put() or refresh().
    const BuildRecord* find(const QString& projectPath) const;
    void put(const QString& projectPath, const BuildRecord& record);
    // A recorded file seen again unchanged under a new time: the next look needs no reading.
    void refresh(const QString& projectPath, const QString& file, FileVersion version);

    // A local path as the records keep it.
    QString keyOf(const QString& localPath) const;

private:
    QString keyOfAbsolute(const QString& absolute) const;
    // What the key of every file directly in `folder` (absolute, clean, a separator after)
    // starts with, when it is that and the file's name; nothing when keyOf() must decide.
    std::optional<QString> keyPrefixIn(const QString& folder) const;
    // keyPrefixIn() of a folder as a path wrote it, for the last few folders asked about.
    const std::optional<QString>& keyPrefixOf(QStringView folder) const;

    QString m_path;
    QString m_folder;
    QString m_folderPrefix; // the folder with its separator: most keys are what follows it
    // Its parent's and grandparent's, where there are such below the root: a key of a file under
    // them is "../" or "../../" and what follows.
    QStringList m_ancestorPrefixes;
    QString m_systemPrefix; // the system's own folder, likewise
    // By keyOf() of the project file: the records changed or added since the file was read; the
    // others are taken from its text when asked for, and the last one asked for is kept.
    QHash<QString, BuildRecord> m_records;
    QByteArray m_text;
    QHash<QString, QList<QByteArrayView>> m_unread; // into m_text
    mutable BuildRecord m_found; // the last record find() took from the text, and its key
    mutable QString m_foundKey;
    std::unique_ptr<QLockFile> m_lock;
    // The key prefixes of the last few folders keyOf() was asked about, by the folder as it was
    // written: a project's files lie in a few folders.
    struct FolderKey
    {
        QString folder;
        std::optional<QString> prefix;
    };
    mutable std::array<FolderKey, 4> m_folderKeys;
    mutable std::size_t m_nextFolderKey = 0;
    bool m_dirty = false;
    bool m_foreign = false; // the file there is not a state file
};
