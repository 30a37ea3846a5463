#include "ProjectStatus.h"

#include "clsVBPParser.h"
#include "WinPath.h"

namespace ProjectStatus {

ProjectRowFields classify(const QString& path, const OutputLog& log, NameFailureReporter* reporter)
{
    // The project's file and folders are looked at once for the whole classification.
    const WinPath::LookupScope scope;
    ProjectRowFields row;
    row.path = path;
    row.statusKey = StatusKey::NaoVerificado;
    // The row's text is the name as stored, so it tells that the file is there; only a hidden
    // file, which shows no name, is looked up again.
    row.text = WinPath::storedFileName(path);
    if (!row.text.isEmpty() || WinPath::fileExists(path)) {
        clsVBPParser parser(log, reporter);
        parser.AbreProjeto(path);
        row.extension = parser.ExtensaoBinario;
        if (!parser.PrecisaRecompilar()) {
            row.statusKey = StatusKey::NaoPrecCompilar;
        } else if (!parser.ErroLeitura) {
            row.statusKey = StatusKey::Compilavel;
        } else {
            row.errorText = parser.UltimoErro;
        }
    }
    row.checked = row.statusKey == StatusKey::Compilavel;
    return row;
}

} // namespace ProjectStatus
