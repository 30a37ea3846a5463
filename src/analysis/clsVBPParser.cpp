#include "analysis/clsVBPParser.h"

#include "analysis/LinePrefix.h"
#include "analysis/NameFailureReporter.h"
#include "platform/FolderListing.h"
#include "platform/LookupScope.h"
#include "platform/MareldoError.h"
#include "platform/PathLookup.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/WinePrefix.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QStringTokenizer>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace {

const QString kSource = QStringLiteral("clsVBPParser");

// The project file's own trimming: spaces only, as the original tool did, not tabs.
QString trimSpaces(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.sliced(start, end - start).toString();
}

// Where `c` is in `text` from `from` on, or -1. A plain loop: the lines are short, and the
// library's search costs more to set up than it saves on them.
qsizetype indexOfChar(QStringView text, char16_t c, qsizetype from = 0)
{
    const char16_t* units = text.utf16();
    for (qsizetype i = from; i < text.size(); ++i) {
        if (units[i] == c)
            return i;
    }
    return -1;
}

QStringView afterLastSemicolon(QStringView line)
{
    const qsizetype semicolon = line.lastIndexOf(QLatin1Char(';'));
    return semicolon < 0 ? line : line.sliced(semicolon + 1);
}

// Lines naming a source file that is resolved against the project folder. The first two take the
// text after the last ";" of the whole line; the rest take the text after the prefix. VB writes
// the last four with quotes, and without them a changed resource or property page would leave a
// stale binary reported as up to date.
struct SourcePrefix
{
    QLatin1StringView prefix;
    bool afterSemicolon;
    bool removeQuotes;
};

constexpr std::array<SourcePrefix, 7> kResolvedSourcePrefixes = {{
    {QLatin1StringView("Module="), true, false},
    {QLatin1StringView("Class="), true, false},
    {QLatin1StringView("UserControl="), false, false},
    {QLatin1StringView("PropertyPage="), false, true},
    {QLatin1StringView("UserDocument="), false, true},
    {QLatin1StringView("Designer="), false, true},
    {QLatin1StringView("ResFile32="), false, true},
}};

// The binary VB keeps next to a source: form images, control and page property data.
QString companionOf(const QString& source)
{
    static const std::array<std::pair<QLatin1StringView, QLatin1StringView>, 5> companions = {{
        {QLatin1StringView("frm"), QLatin1StringView("frx")},
        {QLatin1StringView("ctl"), QLatin1StringView("ctx")},
        {QLatin1StringView("pag"), QLatin1StringView("pgx")},
        {QLatin1StringView("dob"), QLatin1StringView("dox")},
        {QLatin1StringView("dsr"), QLatin1StringView("dsx")},
    }};
    // Every extension there has three letters: look at the last four characters only.
    if (source.size() < 4 || source[source.size() - 4] != QLatin1Char('.'))
        return {};
    const QStringView extension = QStringView(source).last(3);
    for (const auto& [own, companion] : companions) {
        if (extension.compare(own, Qt::CaseInsensitive) == 0)
            return source.first(source.size() - 3) + companion;
    }
    return {};
}

} // namespace

clsVBPParser::clsVBPParser(OutputLog log, NameFailureReporter* reporter)
    : m_log(std::move(log)), m_reporter(reporter)
{
}

void clsVBPParser::AbreProjeto(const QString& projeto)
{
    openContents(projeto, TextFile::readAll(projeto, kSource + QStringLiteral(".AbreProjeto")));
}

bool clsVBPParser::isProjectFile(QByteArrayView conteudo)
{
    constexpr QByteArrayView type("Type=");
    constexpr QByteArrayView bom("\xEF\xBB\xBF");
    if (conteudo.startsWith(bom))
        conteudo = conteudo.sliced(bom.size());
    if (conteudo.startsWith(type))
        return true;
    for (qsizetype at = conteudo.indexOf(type); at > 0; at = conteudo.indexOf(type, at + 1)) {
        if (conteudo[at - 1] == '\n' || conteudo[at - 1] == '\r')
            return true;
    }
    return false;
}

void clsVBPParser::openContents(const QString& projeto, const QByteArray& conteudo)
{
    // One reading sees each folder once, however many of its names are looked up: the look-ups
    // below find this scope through LookupScope::inForce() (or the caller's, when one is in
    // force already), and what it learnt goes when the reading ends.
    const LookupScope scope;
    const QString pastaProjeto = retPath(projeto);
    ProjectNames names;
    // The lines are read as views into one decoded text: a project file has many of them.
    text = TextCodec::decodeLines(conteudo);
    Propriedades.reserve(Propriedades.size() + text.count(QLatin1Char('\n')) + 1);
    for (const QStringView linha : QStringTokenizer(text, QLatin1Char('\n'))) {
        readLine(linha, pastaProjeto, names);
        references.readLine(linha, projeto, names.referenceFolder);
        PopulaPropriedades(linha);
    }
    references.compiledName = ProjectReferences::compiledNameOf(names.exeName);
    references.compiledFolder = names.path32;
    setCompiledFile(projeto, pastaProjeto, names);
    sl_LeDatas();
}

void clsVBPParser::readLine(QStringView linha, const QString& pastaProjeto, ProjectNames& names)
{
    for (const SourcePrefix& source : kResolvedSourcePrefixes) {
        if (!LinePrefix::startsWith(linha, source.prefix))
            continue;
        const QStringView valor =
            source.afterSemicolon ? afterLastSemicolon(linha) : linha.sliced(source.prefix.size());
        const QString arquivo =
            source.removeQuotes ? trimSpaces(fl_RetiraAspas(valor)) : trimSpaces(valor);
        addSource(fl_CorrigePath(pastaProjeto, arquivo, pastaProjeto), true);
        return;
    }
    constexpr QLatin1StringView form("Form=");
    if (LinePrefix::startsWith(linha, form)) // a form's name is neither trimmed nor resolved
        addSource(QString(pastaProjeto).append(linha.sliced(form.size())), false);
    else
        readName(linha, names);
}

bool clsVBPParser::readName(QStringView linha, ProjectNames& names)
{
    constexpr QLatin1StringView exeName("ExeName32=");
    constexpr QLatin1StringView path32("Path32=");
    if (LinePrefix::startsWith(linha, exeName))
        names.exeName = fl_RetiraAspas(linha.sliced(exeName.size()));
    else if (LinePrefix::startsWith(linha, path32))
        names.path32 = fl_RetiraAspas(linha.sliced(path32.size()));
    else
        return false;
    return true;
}

ProjectReferences clsVBPParser::referencesOf(const QString& projeto, QStringView texto)
{
    ProjectReferences found;
    ProjectNames names;
    for (const QStringView linha : QStringTokenizer(texto, QLatin1Char('\n'))) {
        if (!readName(linha, names))
            found.readLine(linha, projeto, names.referenceFolder);
    }
    found.compiledName = ProjectReferences::compiledNameOf(names.exeName);
    found.compiledFolder = names.path32;
    return found;
}

void clsVBPParser::addSource(const QString& arquivo, bool resolved)
{
    colArquivos.append(arquivo);
    m_resolved.append(resolved);
    const QString companion = companionOf(arquivo);
    if (companion.isEmpty())
        return;
    // The look that finds the companion also gives its time, kept for the dates' step. A name
    // fl_CorrigePath() made is absolute already, and so is its companion's: they are not made so
    // again (a status run of 2,000 projects: 887 to 836 million instructions, with the names
    // joined by "/").
    if (const std::optional<FileVersion> data = resolved
                                                    ? FileTimes::fileVersionOfAbsolute(companion)
                                                    : FileTimes::fileVersion(companion)) {
        m_versionsRead.insert(colArquivos.size(), *data);
        colArquivos.append(companion);
        m_resolved.append(resolved);
    } else if (PathLookup::isBrokenLink(companion)) {
        // A link there that leads nowhere is not an absent companion: the dates' step reports it
        // as it reports a source it cannot read.
        colArquivos.append(companion);
        m_resolved.append(resolved);
    }
}

void clsVBPParser::setCompiledFile(const QString& projeto, const QString& pastaProjeto,
                                   const ProjectNames& names)
{
    NomeBinario = names.exeName;
    if (trimSpaces(NomeBinario).isEmpty()) {
        ErroLeitura = true;
        AdicionaErroSaida(QStringLiteral("O projeto ") + WinPath::fileNamePart(projeto) +
                          QStringLiteral(" precisa ser compilado pela IDE do Visual Basic na sua "
                                         "primeira compilação."));
        return;
    }
    PathArqCompilado = fl_CorrigePath(names.path32, NomeBinario, pastaProjeto);
    ExtensaoBinario = WinPath::extension(PathArqCompilado);
}

QString clsVBPParser::retPath(const QString& projeto) const
{
    const QString nome = PathLookup::storedFileName(projeto);
    if (nome.isEmpty())
        return projeto;
    QString pasta = WinPath::toNative(projeto.left(projeto.size() - nome.size()));
    // A project named relative to the current folder gets the full folder, so that names joined
    // to it are not taken under it twice.
    if (pasta.isEmpty() ||
        (!WinPath::hasDriveLetter(pasta) && !WinPath::startsWithSeparator(pasta)))
        return QDir::currentPath() + QLatin1Char('/') + pasta;
    return pasta;
}

QString clsVBPParser::fl_CorrigePath(const QString& caminho, const QString& arq,
                                     const QString& path)
{
    if (WinPath::hasDriveLetter(path) && WinePrefix::driveRoot(path[0]).isEmpty()) {
        failName(QStringLiteral("Device unavailable"));
        return {};
    }
    // Every name of a project is resolved against the same folder: it is looked up once.
    if (path != m_lookupFolder.texto)
        m_lookupFolder = {path, PathLookup::locateFolder(path)};
    const QString pasta = m_lookupFolder.encontrada;
    if (pasta.isEmpty()) {
        failName(MareldoError::pathNotFoundText());
        return {};
    }

    QString candidato;
    // A name with a drive letter stands as written, as a Path32 folder with one does.
    if (WinPath::startsWithSeparator(arq) || WinPath::hasDriveLetter(arq) || caminho.isEmpty())
        candidato = arq;
    else if (WinPath::isSeparator(caminho.back()))
        candidato = caminho + arq;
    else // either separator means the same to absolute(); "/" spares it a replacing
        candidato = caminho + QLatin1Char('/') + arq;

    // A leading separator starts at the root of the project's drive; anything else is taken
    // under the folder just entered.
    const QString base = WinPath::startsWithSeparator(candidato) ? path : pasta;
    const QString resultado = WinPath::absolute(candidato, base);
    if (resultado.isEmpty())
        failName(QStringLiteral("Device unavailable"));
    // A computed path is written as the system writes paths: with "\" on Windows.
    return WinPath::toNative(resultado);
}

void clsVBPParser::failName(const QString& descricao)
{
    if (m_reporter)
        m_reporter->nameResolutionFailed(descricao);
}

void clsVBPParser::PopulaPropriedades(QStringView linha)
{
    const qsizetype primeiro = indexOfChar(linha, u'=');
    if (primeiro < 0)
        return;
    // The value ends at the second "=", when there is one; the rest is dropped.
    const qsizetype segundo = indexOfChar(linha, u'=', primeiro + 1);
    const qsizetype fim = segundo < 0 ? linha.size() : segundo;
    Propriedades.append(clsPropVBP{trimSpaces(linha.first(primeiro)),
                                   trimSpaces(linha.sliced(primeiro + 1, fim - primeiro - 1))});
}

bool clsVBPParser::PrecisaRecompilar() const
{
    return DataUltAquivoModificado > DataUltCompilacao;
}

void clsVBPParser::AdicionaErroSaida(const QString& erro)
{
    UltimoErro = erro;
    m_log.append(erro);
}

void clsVBPParser::sl_LeDatas()
{
    DataUltCompilacao = FileTime::zero();
    DataUltAquivoModificado = FileTime::zero();
    readCompiledFileTime();

    const QString origem = kSource + QStringLiteral(".sl_LeDatas");
    sourceVersions.reserve(colArquivos.size());
    qsizetype newest = -1;
    for (qsizetype i = 0; i < colArquivos.size(); ++i) {
        const QString& arquivo = colArquivos[i];
        QString falha;
        try {
            const auto lida = m_versionsRead.constFind(i);
            const FileVersion data = lida != m_versionsRead.cend() ? *lida
                                     : i < m_resolved.size() && m_resolved[i]
                                         ? FileTimes::versionOfAbsolute(arquivo, origem)
                                         : FileTimes::version(arquivo, origem);
            sourceVersions.append(data);
            if (data.time > DataUltAquivoModificado) {
                DataUltAquivoModificado = data.time;
                newest = i;
            }
            continue;
        } catch (const MareldoError& e) {
            falha = e.description();
        }
        sourceVersions.append(std::nullopt);
        ErroLeitura = true;
        AdicionaErroSaida(falha + QStringLiteral(" Arq: ") + arquivo);
    }
    explainTimes(newest);
}

void clsVBPParser::explainTimes(qsizetype newest)
{
    using Kind = StaleReason::Kind;
    if (!compiledVersion)
        reasons.append({Kind::OutputMissing, PathArqCompilado});
    for (qsizetype i = 0; i < colArquivos.size(); ++i) {
        const std::optional<FileVersion>& version = sourceVersions[i];
        if (!version)
            reasons.append({Kind::SourceUnreadable, colArquivos[i]});
        else if (compiledVersion && version->time > DataUltCompilacao)
            reasons.append({Kind::SourceNewer, colArquivos[i], version->time, DataUltCompilacao});
    }
    if (compiledVersion && !PrecisaRecompilar()) {
        reasons.append({Kind::NewestInput, newest < 0 ? QString() : colArquivos[newest],
                        DataUltAquivoModificado, DataUltCompilacao});
    }
}

void clsVBPParser::readCompiledFileTime()
{
    // One look serves both questions: is the compiled file there, and when was it written.
    // A path fl_CorrigePath() made (or none).
    compiledVersion = FileTimes::fileVersionOfAbsolute(PathArqCompilado);
    if (!compiledVersion) {
        ErroLeitura = true;
        const QString nome =
            PathArqCompilado.isEmpty() ? QStringLiteral("Nenhum") : PathArqCompilado;
        AdicionaErroSaida(QStringLiteral("Arquivo ") + nome + QStringLiteral(" não existe."));
        return;
    }
    DataUltCompilacao = compiledVersion->time;
}

QString clsVBPParser::fl_RetiraAspas(QStringView texto)
{
    QString sem = texto.toString();
    sem.remove(QLatin1Char('"'));
    return sem;
}

void clsVBPParser::CarregaColProjetos(const QString& path)
{
    // Depth first with an explicit stack, so that a very deep tree cannot exhaust the call stack:
    // a folder's own projects, then each subfolder's whole tree in listing order.
    QStringList pendentes{path};
    const QString origem = kSource + QStringLiteral(".CarregaColProjetos");
    while (!pendentes.isEmpty()) {
        const QString pasta = pendentes.takeLast();
        FolderListing listagem;
        QString falha;
        try {
            listagem = FolderListings::list(pasta, origem);
        } catch (const MareldoError& e) {
            falha = e.description();
        }
        if (!falha.isEmpty()) {
            // A folder that cannot be listed is passed over, and named in the output log.
            AdicionaErroSaida(falha + QStringLiteral(" Arq: ") + pasta);
            continue;
        }
        sl_ProcuraVBPs(listagem.files);
        std::copy(listagem.folders.crbegin(), listagem.folders.crend(),
                  std::back_inserter(pendentes));
    }
}

void clsVBPParser::sl_ProcuraVBPs(const QStringList& arquivos)
{
    for (const QString& arquivo : arquivos) {
        if (WinPath::extension(arquivo).compare(QLatin1String("vbp"), Qt::CaseInsensitive) == 0)
            colProjetos.append(arquivo);
    }
}
