#pragma once

#include "analysis/BuildOverrides.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A project file's bytes with some of its lines changed: every line of a key that is set takes
// the new value in its place, a key the file lacks is added after the project's own lines
// (before its first [section]), and every other byte stays as it was, line ends included.
struct OverriddenProject
{
    // One key of the project as the copy changed it.
    struct Change
    {
        QString key;
        std::optional<QString> oldValue; // without its quotes; nothing when the file lacked it
        QString newValue;
    };

    QByteArray bytes;
    QList<Change> changes;

    static OverriddenProject apply(const QByteArray& original,
                                   const QList<BuildOverrides::Setting>& lines);
    // The project as a build with these settings makes it, for the analysis: the copy's lines,
    // and the compiled file in the output folder when one is given.
    static QByteArray forAnalysis(const QByteArray& original, const BuildOverrides& overrides);
    // Whether a value of this key is written in double quotes when the file does not say.
    static bool quotedKey(const QString& key);
};
