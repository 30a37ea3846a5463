// The project file reader on any bytes: the input is written as a project file in a folder with
// real sources beside it, read with clsVBPParser and classified with ProjectStatus, and what the
// two tell must hold together.

#include "FuzzSupport.h"

#include "analysis/clsVBPParser.h"
#include "analysis/NameFailureReporter.h"
#include "analysis/ProjectStatus.h"
#include "platform/FileTime.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/PathLookup.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace {

class CountingReporter : public NameFailureReporter
{
public:
    void nameResolutionFailed(const QString&) override { ++count; }
    int count = 0;
};

constexpr qint64 T = 1'700'000'000; // seconds

struct Layout
{
    QString projectFile;   // as stored
    QStringList spellings; // the same file as lists name it
    OutputLog log{QString()};
};

void source(const QString& relative, qint64 seconds)
{
    const QString path = Fuzz::scratchPath(QStringLiteral("drive_c/Fontes/") + relative);
    Fuzz::writeFile(path, "Attribute VB_Name = \"x\"\r\n");
    Fuzz::check(
        FileTimes::setLastModified(path, FileTimes::fromUnixNanoseconds(seconds * 1'000'000'000)),
        "set a file time");
}

// A Wine prefix whose C: holds a project folder with one file of every kind, some older and
// some newer than the compiled file.
const Layout& layout()
{
    static const Layout made = [] {
        const QDir& root = Fuzz::scratch();
        root.mkpath(QStringLiteral("prefix/dosdevices"));
        QFile::link(QStringLiteral("../../drive_c"),
                    root.filePath(QStringLiteral("prefix/dosdevices/c:")));
        QFile::link(QStringLiteral("/"), root.filePath(QStringLiteral("prefix/dosdevices/z:")));
        qputenv("WINEPREFIX", QFile::encodeName(root.filePath(QStringLiteral("prefix"))));

        for (const char* name :
             {"Cadastro/Modulo.bas", "Cadastro/Classe.cls", "Cadastro/frmPrincipal.frm",
              "Cadastro/frmPrincipal.frx", "Cadastro/ctlGrade.ctl", "Cadastro/pagCor.pag",
              "Comum/Util.bas", "Comum/Lista.cls"})
            source(QString::fromLatin1(name), T);
        for (const char* name : {"Cadastro/ctlGrade.ctx", "Cadastro/Relatorio.Dsr",
                                 "Cadastro/Recursos.RES", "Cadastro/sub/Util.bas"})
            source(QString::fromLatin1(name), T + 20);
        source(QStringLiteral("Cadastro/A\u00E7\u00E3o.bas"), T + 5);
        source(QStringLiteral("Cadastro/Cadastro.exe"), T + 10);
        source(QStringLiteral("Cadastro/bin/Cadastro.exe"), T + 30);
        source(QStringLiteral("Saida/Cadastro.dll"), T + 10);

        Layout l;
        l.projectFile = root.filePath(QStringLiteral("drive_c/Fontes/Cadastro/Cadastro.vbp"));
        l.spellings = {l.projectFile, QStringLiteral("C:\\Fontes\\Cadastro\\Cadastro.vbp"),
                       QStringLiteral("c:/FONTES\\cadastro/CADASTRO.VBP"),
                       QDir::current().relativeFilePath(l.projectFile)};
        l.log = OutputLog(root.filePath(QStringLiteral("saida.txt")));
        return l;
    }();
    return made;
}

// Absolute on this system, or the Windows way: a drive letter and a separator.
bool isAbsolute(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) ||
           (WinPath::hasDriveLetter(path) && path.size() > 2 && WinPath::isSeparator(path[2]));
}

// Whether every file the reading names lies in our own C: drive, which only this target
// writes. A name through Z: can reach a shared folder such as /tmp, whose time other programs
// change between two readings.
bool namesOwnFilesOnly(const clsVBPParser& parser)
{
    const QString root = Fuzz::scratchPath(QStringLiteral("drive_c")) + QLatin1Char('/');
    const QString canonical =
        QFileInfo(Fuzz::scratchPath(QStringLiteral("drive_c"))).canonicalFilePath() +
        QLatin1Char('/');
    QStringList named = parser.colArquivos;
    named.append(parser.PathArqCompilado);
    for (const QString& file : std::as_const(named)) {
        if (!file.isEmpty() && !file.startsWith(root) && !file.startsWith(canonical))
            return false;
    }
    return true;
}

QString withoutSpaces(const QString& text)
{
    QString trimmed = text;
    while (trimmed.startsWith(QLatin1Char(' ')))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    return trimmed;
}

// What the lines of the file say, read apart from the parser.
struct Expected
{
    int pairs = 0;   // lines with "="
    int sources = 0; // lines naming a source
    QString exeName;
};

Expected expectedOf(const QByteArray& bytes)
{
    static const QStringList sourcePrefixes = {
        QStringLiteral("Module="),       QStringLiteral("Class="),
        QStringLiteral("UserControl="),  QStringLiteral("PropertyPage="),
        QStringLiteral("UserDocument="), QStringLiteral("Designer="),
        QStringLiteral("ResFile32="),    QStringLiteral("Form=")};
    const QString exe = QStringLiteral("ExeName32=");
    Expected expected;
    for (const QByteArray& raw : Fuzz::lines(bytes)) {
        if (raw.contains('='))
            ++expected.pairs;
        const QString line = TextCodec::decodeLine(raw);
        for (const QString& prefix : sourcePrefixes) {
            if (line.startsWith(prefix)) {
                ++expected.sources;
                break;
            }
        }
        if (line.startsWith(exe))
            expected.exeName = line.mid(exe.size()).remove(QLatin1Char('"'));
    }
    return expected;
}

void run(const QByteArray& bytes)
{
    const Layout& l = layout();
    Fuzz::writeFile(l.projectFile, bytes);
    l.log.remove();
    const QString projeto = l.spellings[bytes.size() % l.spellings.size()];

    CountingReporter reporter;
    clsVBPParser parser(l.log, &reporter);
    parser.AbreProjeto(projeto);

    Fuzz::check(parser.PrecisaRecompilar() ==
                    (parser.DataUltAquivoModificado > parser.DataUltCompilacao),
                "PrecisaRecompilar is the newest source against the compiled file");
    int unresolved = 0;
    for (const QString& file : std::as_const(parser.colArquivos)) {
        Fuzz::check(file.isEmpty() || isAbsolute(file), "a source is empty or absolute");
        unresolved += file.isEmpty() ? 1 : 0;
    }
    Fuzz::check(parser.PathArqCompilado.isEmpty() || isAbsolute(parser.PathArqCompilado),
                "the compiled file is empty or absolute");
    Fuzz::check(!parser.PathArqCompilado.isEmpty() || parser.ExtensaoBinario.isEmpty(),
                "no extension without a compiled file");
    if (parser.colArquivos.isEmpty())
        Fuzz::check(parser.DataUltAquivoModificado.isZero(), "no sources, no source time");
    if (parser.PathArqCompilado.isEmpty())
        Fuzz::check(parser.DataUltCompilacao.isZero() && parser.ErroLeitura,
                    "no compiled file, no build time");

    // Every name that cannot be resolved is told once and leaves an empty name behind.
    const bool exeNamed = !withoutSpaces(parser.NomeBinario).isEmpty();
    if (exeNamed && parser.PathArqCompilado.isEmpty())
        ++unresolved;
    Fuzz::check(reporter.count == unresolved, "one report per unresolved name");

    const Expected expected = expectedOf(bytes);
    Fuzz::check(parser.Propriedades.size() == expected.pairs, "one pair per line with =");
    Fuzz::check(parser.colArquivos.size() >= expected.sources &&
                    parser.colArquivos.size() <= 2 * expected.sources,
                "each source line gives its source and at most one companion");
    Fuzz::check(parser.NomeBinario == expected.exeName, "the last ExeName32 names the binary");

    // The times are the compiled file's and the newest readable source's; each file whose time
    // cannot be had is one line of the log, and so is a project never built.
    const QString origem = QStringLiteral("fuzz");
    FileTime newest = FileTime::zero();
    qsizetype failures = exeNamed ? 0 : 1;
    for (const QString& file : std::as_const(parser.colArquivos)) {
        try {
            newest = std::max(newest, FileTimes::lastModified(file, origem));
        } catch (const MareldoError&) {
            ++failures;
        }
    }
    FileTime built = FileTime::zero();
    try {
        if (PathLookup::fileExists(parser.PathArqCompilado))
            built = FileTimes::lastModified(parser.PathArqCompilado, origem);
    } catch (const MareldoError&) {
    }
    failures += built.isZero() ? 1 : 0;
    const bool stable = namesOwnFilesOnly(parser);
    if (stable) {
        Fuzz::check(parser.DataUltAquivoModificado == newest, "the newest source time");
        Fuzz::check(parser.DataUltCompilacao == built, "the build time");
    }

    // The log holds what went wrong, the last line as UltimoErro tells it.
    Fuzz::check(parser.ErroLeitura == !parser.UltimoErro.isEmpty(), "an error has its text");
    const QStringList logged = l.log.lines();
    Fuzz::check(logged.size() == failures, "one log line per failure");
    Fuzz::check(logged.isEmpty() == parser.UltimoErro.isEmpty(), "errors go to the log");
    if (!logged.isEmpty())
        Fuzz::check(logged.last() == parser.UltimoErro, "the log keeps the text as it was");

    // A second reading through the status must tell the same, when nobody else changes the files.
    const ProjectRow row = ProjectStatus::classify(projeto, l.log, nullptr);
    Fuzz::check(row.text == QStringLiteral("Cadastro.vbp"), "the row's name as stored");
    Fuzz::check(row.path == projeto, "the row's path as given");
    if (!clsVBPParser::isProjectFile(bytes)) {
        // Bytes without a Type= line are refused before the reader sees them.
        Fuzz::check(row.readFailed && row.statusKey == StatusKey::NaoVerificado,
                    "a file that is no project is an unverified row");
        Fuzz::check(row.error.startsWith(ProjectStatus::notAProjectText()), "and says so");
        return;
    }
    if (!stable)
        return;
    QString status = StatusKey::NaoVerificado;
    if (!parser.PrecisaRecompilar())
        status = StatusKey::NaoPrecCompilar;
    else if (!parser.ErroLeitura)
        status = StatusKey::Compilavel;
    Fuzz::check(row.statusKey == status, "the status follows the reading");
    Fuzz::check(row.checked == (status == StatusKey::Compilavel), "only stale rows are checked");
    Fuzz::check(row.error == (status == StatusKey::NaoVerificado ? parser.UltimoErro : QString()),
                "the error text is the last error of an unverified row");
    Fuzz::check(row.type == parser.ExtensaoBinario.toUpper(), "the row's extension");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        run(Fuzz::bytesOf(data, size));
    } catch (const MareldoError& error) {
        std::fprintf(stderr, "MareldoError %d from %s: %s\n", error.number(),
                     qPrintable(error.source()), qPrintable(error.description()));
        Fuzz::check(false, "a readable project in a writable log's folder throws nothing");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "exception: %s\n", error.what());
        Fuzz::check(false, "no other exception");
    }
    return 0;
}
