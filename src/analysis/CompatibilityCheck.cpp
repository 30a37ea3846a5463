/*
 * Judges the file a project keeps binary compatibility with before a build, and can copy a
 * finished output over it afterwards. The check runs from the gravest case down: a missing file,
 * or one that is the output itself, ends it with that single finding, while the later warnings can
 * appear together. Nothing is kept between calls; each looks at the disk afresh.
 */
#include "analysis/CompatibilityCheck.h"

#include "analysis/CompatibilitySetting.h"
#include "platform/FileTime.h"
#include "platform/MareldoError.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QtEndian>

namespace {

using Severity = Finding::Severity;

// The DOS header's e_lfanew, where the PE header's offset is, and how far into a file a PE
// header is looked for.
constexpr qsizetype kLfanewAt = 0x3c;
// A PE header that starts beyond these bytes is not seen, so such a file is taken as no Windows
// program.
constexpr qsizetype kHeadSize = 4096;

// A file that cannot be opened gives no bytes, which isWindowsProgram() then refuses as too short.
QByteArray headOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kHeadSize);
}

Finding warning(const char* code, const QString& file, const QString& message)
{
    return {Severity::Warning, QString::fromLatin1(code), file, message};
}

} // namespace

namespace CompatibilityCheck {

bool isWindowsProgram(QByteArrayView head)
{
    // At least 64 bytes are needed to read the four at 0x3c; this also keeps the subtraction below
    // from going negative.
    if (head.size() < kLfanewAt + 4 || !head.startsWith("MZ"))
        return false;
    const quint32 peAt = qFromLittleEndian<quint32>(head.data() + kLfanewAt);
    // With a head of 4096 bytes the offset may be at most 4092, so that four bytes remain. The
    // comparison is unsigned, so a huge offset is refused before it reaches sliced(). The length
    // is given because the signature itself holds null bytes.
    return peAt <= quint32(head.size() - 4) && head.sliced(peAt, 4) == QByteArrayView("PE\0\0", 4);
}

QList<Finding> check(const CompatibilitySetting& setting, const QString& compiledFile)
{
    if (!setting.binary())
        return {};
    const std::optional<FileVersion> compat =
        setting.file.isEmpty() ? std::nullopt : FileTimes::fileVersion(setting.file);
    if (!compat) {
        const QString what = setting.file.isEmpty()
                                 ? QStringLiteral("Binary compatibility names no compatibility "
                                                  "file (CompatibleEXE32)")
                                 : QStringLiteral("The compatibility file is not there");
        return {{Severity::Error, QStringLiteral("compat-missing"), setting.file,
                 what + QStringLiteral(": the compiler would stop with \"Unable to set the "
                                       "version compatible component\"")}};
    }
    QList<Finding> findings;
    // Must come before the age test, which could find nothing here: a file is not older than
    // itself.
    if (CompatibilitySetting::sameFile(setting.file, compiledFile)) {
        findings.append(warning("compat-same-as-output", setting.file,
                                QStringLiteral("The compatibility file is the compiled file "
                                               "itself: the linker cannot write the file the "
                                               "compiler holds open (LNK1104); keep a copy of a "
                                               "released build and name that")));
        return findings;
    }
    if (!isWindowsProgram(headOf(setting.file))) {
        findings.append(warning("compat-not-program", setting.file,
                                QStringLiteral("The compatibility file is no Windows program "
                                               "file (no MZ and PE header)")));
    }
    const std::optional<FileTime> output = FileTimes::fileLastModified(compiledFile);
    // Without an output, as before a first build, there is nothing to compare; equal times give no
    // warning.
    if (output && compat->time < *output) {
        findings.append(warning("compat-older", setting.file,
                                QStringLiteral("The compatibility file is older than the compiled "
                                               "file: clients built against the newer one may "
                                               "fail with run-time error 430; promote the "
                                               "released build (build --promote-compat)")));
    }
    return findings;
}

QString promote(const QString& compiledFile, const QString& compatFile)
{
    if (compatFile.isEmpty())
        return QStringLiteral("the project names no compatibility file");
    if (CompatibilitySetting::sameFile(compatFile, compiledFile))
        return {}; // already the same file
    QFile output(compiledFile);
    if (!output.open(QIODevice::ReadOnly))
        return output.errorString();
    const QByteArray bytes = output.readAll();
    // readAll() returns what it got even when reading fails, so the error is asked for before a
    // partial copy could replace the compatibility file.
    if (output.error() != QFileDevice::NoError)
        return output.errorString();
    try {
        WholeFile::replace(compatFile, bytes, QStringLiteral("promote-compat"));
    } catch (const MareldoError& error) {
        return error.description();
    }
    return {};
}

} // namespace CompatibilityCheck
