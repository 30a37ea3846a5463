#include "ProjectStatus.h"

#include "clsVBPParser.h"
#include "WinPath.h"

namespace ProjectStatus {

ProjectRowFields classify(const QString& path, const OutputLog& log, NameFailureReporter* reporter)
{
    ProjectRowFields row;
    row.path = path;
    row.statusKey = StatusKey::NaoVerificado;
    if (WinPath::fileExists(path)) {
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
    row.text = WinPath::storedFileName(path);
    return row;
}

} // namespace ProjectStatus
