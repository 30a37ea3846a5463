#pragma once

#include "analysis/StaleReason.h"
#include "platform/FileTime.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class BuildOverrides;
class BuildState;
struct LibraryReference;
struct BuildRecord;
struct RecordedFile;
class clsVBPParser;
class OutputLog;
class TypeLibRegistry;

// What decides a compiled file besides its inputs: the compiler and how it is run, by name.
using BuildSettings = QMap<QString, QString>;

// One file a compiled file is made from, as the analysis saw it (nothing: it could not be read).
struct ExactInput
{
    StaleReason::Kind changed = StaleReason::Kind::SourceChanged; // what a change of it is called
    QString file;
    std::optional<FileVersion> version;
};

// Everything a project's compiled file depends on, as one analysis found it: what a successful
// build then records.
struct ExactInputs
{
    QString projectFile; // local and absolute
    QByteArray projectHash;
    FileVersion projectVersion;
    QString compiledFile;
    QList<ExactInput> inputs;
};

// The exact check: beside the sources' times, the project file's content, the libraries and
// controls as the compiler resolves them, the compatibility file and the build settings. With a
// record of the project's last successful build a project is stale only when one of these
// changed content since; without one, when one is newer than the compiled file. A file whose
// time and size are the recorded ones is not read.
class ExactCheck
{
public:
    ExactCheck(BuildState& state, BuildSettings settings, const TypeLibRegistry& registry);

    // The settings of a build with the compiler at `compilerPath`: its path, size and time.
    static BuildSettings compilerSettings(const QString& compilerPath);
    // A hash of the project file's meaningful lines in any order, leaving out what changes
    // without changing the build: the revision the compiler counts up itself, and where a
    // machine keeps a referenced library.
    static QByteArray projectHash(QStringView text);

    // The reasons for the project the parser has just read (its text hashed as it read it, unless
    // its time and size are the recorded ones), and (in `inputs`) what they were decided on.
    // `projectVersion` is the project file's, taken before its text was read. A reference that
    // leads nowhere is also a line in `log`.
    QList<StaleReason> check(const clsVBPParser& parser, const QString& projectPath,
                             std::optional<FileVersion> projectVersion, const OutputLog& log,
                             std::shared_ptr<const ExactInputs>& inputs);

    // Whether a dependency's compiled file is another than the one the project was last built
    // against; nothing when no record says, so that the times decide.
    std::optional<bool> dependencyChanged(const QString& projectPath,
                                          const QString& dependencyOutput);

    // Records a successful build made from `inputs`, against the dependencies' compiled files.
    void record(const ExactInputs& inputs, const QStringList& dependencyOutputs);

    BuildState& state() { return m_state; }
    // The settings this check's builds are made with beyond the compiler's (a profile's, the
    // command line's): another set of them is another build.
    void addOverrides(const BuildOverrides& overrides);

private:
    QList<ExactInput> inputsOf(const clsVBPParser& parser, const QString& projectPath,
                               const OutputLog& log, QList<StaleReason>& reasons);
    static FileVersion projectVersionNow(const ExactInputs& inputs);
    static StaleReason newestOf(const ExactInputs& found, FileTime compiledTime);
    QList<StaleReason> byTimes(const clsVBPParser& parser, const ExactInputs& found) const;
    QList<StaleReason> byRecord(const clsVBPParser& parser, const ExactInputs& found,
                                const BuildRecord& record);
    // Whether the file now is the recorded one: same time and size, else same content (the
    // record then takes the new time).
    bool sameAsRecorded(const QString& projectFile, const QString& file,
                        std::optional<FileVersion> now, const RecordedFile& recorded);

    BuildState& m_state;
    BuildSettings m_settings;
    const TypeLibRegistry& m_registry;
    // A library a reference leads to (none: empty) and its time and size, as this check found it.
    struct LibraryInput
    {
        QString file;
        std::optional<FileVersion> version;
    };
    LibraryInput libraryInput(const LibraryReference& reference, const QString& line,
                              const QString& folder);
    static LibraryInput found(const QString& file);

    // For this check's length, by library (registered) or by line and project folder (hinted).
    QHash<QString, LibraryInput> m_libraries;
};
