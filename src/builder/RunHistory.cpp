#include "builder/RunHistory.h"

#include "platform/MareldoError.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>

namespace {

const QString kSource = QStringLiteral("RunHistory");

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw MareldoError(ErrorNumber::PathFileAccess, kSource, path + QStringLiteral(": ") + why);
}

// Whether the file's last byte ends a line (an empty file does).
bool endsWithLineEnd(QFile& file)
{
    const qint64 size = file.size();
    if (size == 0)
        return true;
    if (!file.seek(size - 1))
        return false;
    char last = 0;
    return file.read(&last, 1) == 1 && last == '\n';
}

} // namespace

namespace RunHistory {

void append(const QString& path, const RunRecord& run)
{
    QLockFile lock(path + QStringLiteral(".lock"));
    // Another run's append takes far less than this.
    if (!lock.tryLock(30000))
        fail(path, QStringLiteral("its lock %1.lock cannot be taken").arg(path));
    QFile file(path);
    // Unbuffered: what a failed write left is taken back below, and nothing is written later.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        fail(path, file.errorString());
    const qint64 before = file.size();
    QByteArray line = QJsonDocument(run.toJson()).toJson(QJsonDocument::Compact) + '\n';
    if (!endsWithLineEnd(file))
        line.prepend('\n');
    if (!file.seek(before) || file.write(line) != line.size() || !file.flush()) {
        const QString why = file.errorString();
        file.resize(before);
        fail(path, why);
    }
}

Contents read(const QString& path, qsizetype keep)
{
    // Only a regular file: a pipe or a device would block or never end.
    if (!QFileInfo(path).isFile())
        fail(path,
             QFileInfo::exists(path) ? TextFile::notAFileText() : QStringLiteral("File not found"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    Contents contents;
    int number = 0;
    // Line by line: a long history is far larger than the runs a report shows.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        ++number;
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        std::optional<RunRecord> run;
        if (error.error == QJsonParseError::NoError && document.isObject())
            run = RunRecord::fromJson(document.object());
        if (!run) {
            contents.unreadLines.append(number);
            continue;
        }
        contents.runs.append(std::move(*run));
        if (keep > 0 && contents.runs.size() > keep)
            contents.runs.removeFirst();
    }
    if (file.error() != QFileDevice::NoError)
        fail(path, file.errorString());
    return contents;
}

} // namespace RunHistory
