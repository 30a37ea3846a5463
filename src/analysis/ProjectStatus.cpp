#include "analysis/ProjectStatus.h"

#include "analysis/clsVBPParser.h"
#include "analysis/ExactCheck.h"
#include "analysis/OverriddenProject.h"
#include "analysis/OverrideScope.h"
#include "platform/FileTime.h"
#include "platform/LookupScope.h"
#include "platform/MareldoError.h"
#include "platform/PathLookup.h"
#include "platform/TextFile.h"

#include <optional>

namespace {

// The project file's bytes, or, with the reason in the row and the output log, nothing.
std::optional<QByteArray> readProject(ProjectRow& row, const OutputLog& log)
{
    QString falha;
    try {
        QByteArray bytes = TextFile::readAll(row.path, QStringLiteral("sl_AnalisaProjeto"));
        if (clsVBPParser::isProjectFile(bytes))
            return bytes;
        falha = ProjectStatus::notAProjectText();
    } catch (const MareldoError& error) {
        falha = error.description();
    }
    // The same form as a source that cannot be read, so the log reads alike.
    row.error = falha + QStringLiteral(" Arq: ") + row.path;
    row.readFailed = true;
    row.references.error = falha;
    row.reasons = {{StaleReason::Kind::ProjectUnreadable, row.path}};
    log.append(row.error);
    return std::nullopt;
}

} // namespace

namespace ProjectStatus {

QString notAProjectText()
{
    return QStringLiteral("not a VB6 project file");
}

ProjectRow classify(const QString& path, const OutputLog& log, NameFailureReporter* reporter,
                    ExactCheck* exact)
{
    // The project's file and folders are looked at once for the whole classification: every
    // look-up of PathLookup made below, the parser's included, uses this scope while it lives
    // (it is found through LookupScope::inForce(), not passed), and it ends with this call.
    const LookupScope scope;
    ProjectRow row = ProjectRow::forPath(path, StatusKey::NaoVerificado);
    // The row's text is the name as stored, so it tells that the file is there; only a hidden
    // file, which shows no name, is looked up again.
    row.name = PathLookup::storedFileName(path);
    if (!row.name.isEmpty() || PathLookup::fileExists(path)) {
        // Before the text is read: a change while it is read is then seen in the next look.
        const std::optional<FileVersion> projectVersion =
            exact ? FileTimes::fileVersion(path) : std::nullopt;
        std::optional<QByteArray> bytes = readProject(row, log);
        if (!bytes)
            return row;
        // Read as the build's settings make it: the compiled file is the one that build writes.
        if (const BuildOverrides* overrides = OverrideScope::inForce())
            bytes = OverriddenProject::forAnalysis(*bytes, *overrides);
        clsVBPParser parser(log, reporter);
        parser.openContents(path, *bytes);
        row.type = parser.ExtensaoBinario.toUpper();
        row.compiledFile = parser.PathArqCompilado;
        row.compiledTime = parser.DataUltCompilacao;
        row.references = parser.references;
        row.compatibility =
            CompatibilitySetting::of(parser.Propriedades, path, parser.PathArqCompilado);
        bool stale = parser.PrecisaRecompilar();
        if (exact) {
            row.reasons = exact->check(parser, path, projectVersion, log, row.exactInputs);
            stale = StaleReasons::anyStale(row.reasons);
        } else {
            row.reasons = parser.reasons;
        }
        if (!stale) {
            row.statusKey = StatusKey::NaoPrecCompilar;
        } else if (!parser.ErroLeitura) {
            row.statusKey = StatusKey::Compilavel;
        } else {
            row.error = parser.UltimoErro;
        }
    } else {
        row.references.error = MareldoError::fileNotFoundText();
        row.reasons = {{StaleReason::Kind::ProjectMissing, path}};
    }
    row.checked = row.statusKey == StatusKey::Compilavel;
    return row;
}

bool isOutOfDate(const ProjectRow& row)
{
    if (row.statusKey == StatusKey::Compilavel)
        return true;
    return !row.compiledFile.isEmpty() && !FileTimes::fileLastModified(row.compiledFile);
}

} // namespace ProjectStatus
