#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Settings of one build that the project file under version control does not hold: constants of
// conditional compilation, the folder the compiled file goes to, the version, any other project
// key. The project itself is never edited: the lines change in a copy of it (OverriddenProject),
// and the constants and the folder reach the compiler as its /d and /outdir.
class BuildOverrides
{
public:
    struct Define
    {
        QString name;
        int value = 0;
    };
    // A line of the project file as the copy holds it: KEY=VALUE, quoted as the key needs.
    struct Setting
    {
        QString key;
        QString value;
    };
    struct Version
    {
        int major = 0;
        int minor = 0;
        int revision = 0;
    };

    // Each of these takes one value as the user typed it and returns why it cannot be used, or
    // an empty text when it was taken. A constant or a key given twice is refused: mergeFrom()
    // is how one set of settings changes another's.

    // "NAME=VALUE", or several joined by ":" as the compiler's /d takes them.
    QString addDefines(const QString& text);
    // The folder as given; empty clears it.
    QString setOutDir(const QString& folder);
    // "MAJOR.MINOR.REVISION"; empty clears it.
    QString setVersion(const QString& text);
    // "KEY=VALUE".
    QString addSetting(const QString& text);
    // What the settings say together, once all are given: a key set twice, by --set and by the
    // version.
    QString conflict() const;

    // `other`'s settings over these: a constant or key both give takes `other`'s value.
    void mergeFrom(const BuildOverrides& other);

    bool isEmpty() const;
    // Whether the project file itself must change, so that the compiler is given a copy.
    bool changesProject() const { return m_version.has_value() || !m_settings.isEmpty(); }

    const QList<Define>& defines() const { return m_defines; }
    const QString& outDir() const { return m_outDir; }
    const std::optional<Version>& version() const { return m_version; }
    const QList<Setting>& settings() const { return m_settings; }

    // The lines the copy changes or adds, the version's first.
    QList<Setting> projectLines() const;
    // The compiler's /d value: "A=1:B=0"; empty without constants.
    QString defineArgument() const;
    // Every setting in one text, the same for the same settings: what the exact check compares.
    QString fingerprint() const;

    // Each setting as a profile stores it and the command line takes it.
    QString versionText() const;
    QStringList settingTexts() const;

private:
    QList<Define> m_defines;
    QString m_outDir;
    std::optional<Version> m_version;
    QList<Setting> m_settings;
};
