/*
 * Reads, checks and writes the project list file, leaving INI lookups to clsINIParser and the
 * final write to WholeFile. The size checkList returns lets possibleCount cap the number readCount
 * found, and the capped number tells readProjectPaths how many keys to build. In the other
 * direction, writeList puts the text from listText in front of the caller's extra sections. Both
 * directions form keys with projectKey, so they agree on the numbering.
 */
#include "projectlist/ProjectListFile.h"

#include "platform/MareldoError.h"
#include "platform/PathLookup.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/WholeFile.h"
#include "platform/WinPath.h"
#include "projectlist/clsINIParser.h"

#include <QFileInfo>

#include <QRegularExpression>

#include <algorithm>

namespace ProjectListFile {

// Two is a minimum width, not a limit: 7 gives "prj07" and 100 gives "prj100".
QString projectKey(int position)
{
    return QStringLiteral("prj%1").arg(position, 2, 10, QLatin1Char('0'));
}

int parseCount(const QString& text)
{
    // The pattern settles the form first, so a failed toInt can only mean the number is out of
    // range: "12x" is a type mismatch, "3000000000" an overflow.
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    const QString source = QStringLiteral("fl_QtdProjetos");
    if (!wholeNumber.match(text).hasMatch())
        throw MareldoError(ErrorNumber::TypeMismatch, source, QStringLiteral("Type mismatch"));
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    if (!ok)
        throw MareldoError(ErrorNumber::Overflow, source, QStringLiteral("Overflow"));
    return count;
}

bool isListFile(const QString& path)
{
    return WinPath::extension(path).compare(QStringLiteral("vbc"), Qt::CaseInsensitive) == 0;
}

qint64 checkList(const QString& file)
{
    return checkList(file, clsINIParser());
}

qint64 checkList(const QString& file, const clsINIParser& ini)
{
    const QString source = QStringLiteral("sl_AbreLista");
    if (PathLookup::locate(file).isEmpty())
        return 0;
    QByteArray bytes;
    try {
        bytes = TextFile::readAll(file, source);
    } catch (const MareldoError& error) {
        // Keeps the error's number and puts the file's name before its description.
        throw MareldoError(error.number(), source,
                           file + QStringLiteral(": ") + error.description());
    }
    // A blank file passes without a Count, like a list not yet written; one with other content is
    // refused.
    if (!bytes.trimmed().isEmpty() && !ini.hasKey(SecaoDados, ChaveCount, file))
        throw MareldoError(ErrorNumber::TypeMismatch, source,
                           file + QStringLiteral(": not a project list (no Count in [") +
                               SecaoDados + QStringLiteral("])"));
    return bytes.size();
}

// Divides the size by the shortest possible entry: 96 bytes hold at most 12, so a stored 50
// becomes 12 and a stored 10 stays. The floor of 1 covers tiny files, and a stored -1 passes
// through unchanged. The result never exceeds count, so the cast back to int loses nothing.
int possibleCount(int count, qint64 bytes)
{
    constexpr qint64 shortestEntry = 8; // "prj01=" and CRLF
    return static_cast<int>(std::min<qint64>(count, std::max<qint64>(bytes / shortestEntry, 1)));
}

QString countWarning(const QString& file, int count, int possible)
{
    return QStringLiteral("The list %1 says Count=%2 but can name no more than %3 projects; %3 "
                          "are read.")
        .arg(file)
        .arg(count)
        .arg(possible);
}

// A missing key comes back as the default text "-1", which parseCount accepts because it allows a
// sign.
int readCount(const clsINIParser& ini, const QString& file)
{
    return parseCount(ini.Le(SecaoDados, ChaveCount, SemContagem, file));
}

QString readProjectPath(const clsINIParser& ini, int position, const QString& file)
{
    return ini.Le(SecaoProjetos, projectKey(position), ProjetoAusente, file);
}

QStringList readProjectPaths(const clsINIParser& ini, int count, const QString& file,
                             const std::function<void()>& afterEach)
{
    QStringList keys;
    // A count of -1 must not reach reserve; the loop below then adds no keys.
    keys.reserve(qMax(count, 0));
    for (int i = 1; i <= count; ++i)
        keys.append(projectKey(i));
    return ini.readEach(SecaoProjetos, keys, ProjetoAusente, file, afterEach);
}

QByteArray listText(const QStringList& paths)
{
    const auto line = [](const QString& text) { return TextCodec::encodeLine(text) + "\r\n"; };
    QByteArray text = line(QLatin1Char('[') + SecaoDados + QLatin1Char(']'));
    text += line(ChaveCount + QLatin1Char('=') + QString::number(paths.size()));
    text += line(QLatin1Char('[') + SecaoProjetos + QLatin1Char(']'));
    for (qsizetype i = 0; i < paths.size(); ++i)
        text += line(projectKey(static_cast<int>(i + 1)) + QLatin1Char('=') + paths[i]);
    return text;
}

void writeList(const QString& file, const QStringList& paths, const QByteArray& sections)
{
    const QString source = QStringLiteral("sl_SalvaLista");
    const QString target = PathLookup::writeTarget(file);
    if (target.isEmpty())
        throw MareldoError(ErrorNumber::DeviceUnavailable, source,
                           QStringLiteral("Device unavailable"));
    // Checked up front, so a folder or an unwritable file is refused before the replacement
    // starts.
    const QFileInfo existing(target);
    // A list the user made read-only is not replaced behind their back.
    if (existing.exists() && (existing.isDir() || !existing.isWritable()))
        throw MareldoError(ErrorNumber::PathFileAccess, source,
                           QStringLiteral("Path/File access error"));
    WholeFile::replace(target, listText(paths) + sections, source);
}

} // namespace ProjectListFile
