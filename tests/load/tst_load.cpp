// Load: lists, project files and source counts far beyond what users keep, handled without error
// and in time that grows with the size. Set MARELDO_LOAD_BUILD_ALL=1 to build every project of
// the 20,000-project list as well (some minutes: one compiler process each; give Qt Test the time
// with QTEST_FUNCTION_TIMEOUT=3600000).

#include "analysis/clsVBPParser.h"
#include "analysis/ProjectStatus.h"
#include "projectlist/clsINIParser.h"
#include "projectlist/ProjectListFile.h"
#include "WindowFixture.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Under Wine every file operation is a call to its server, many times dearer than the system call
// it stands for: the cross-built test checks a tenth of each size there, without error as here.
#ifdef MARELDO_UNDER_WINE
constexpr int kScale = 10;
#else
constexpr int kScale = 1;
#endif

// Under the sanitizers, and under Wine, everything runs several times slower: the sizes stay,
// the clocks do not.
void checkTime(const QElapsedTimer& timer, qint64 limitMs, const char* what)
{
    qInfo("%s: %lld ms", what, static_cast<long long>(timer.elapsed()));
#if !defined(MARELDO_SANITIZED) && !defined(MARELDO_UNDER_WINE)
    QVERIFY2(timer.elapsed() < limitMs, what);
#else
    Q_UNUSED(limitMs);
#endif
}

// A window whose compiler is the stand-in.
struct LoadWindow : StandinWindow
{
    LoadWindow() : StandinWindow(60s) {}

    int rowsWith(const QString& key) const
    {
        int n = 0;
        for (int i = 0; i < window.model()->count(); ++i)
            n += window.model()->row(i).statusKey == key ? 1 : 0;
        return n;
    }
};

} // namespace

class Tst_load : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareWindowTests(); }
    void twentyThousandProjectsOpenBuildAndSave();
    void fiftyMegabyteProjectFile();
    void projectNamingHundredThousandSources();
};

void Tst_load::twentyThousandProjectsOpenBuildAndSave()
{
    constexpr int projects = 20'000 / kScale;
    LoadWindow w;
    QStringList paths;
    for (int i = 1; i <= projects; ++i) {
        const QString name = QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString folder = QStringLiteral("g%1/%2/").arg(i % 100).arg(name);
        w.fx.write(folder + QStringLiteral("m.bas"), "Attribute VB_Name = \"m\"\r\n", T + 20);
        w.fx.write(folder + name + QStringLiteral(".exe"), "MZ", T + 10);
        paths.append(w.fx.write(folder + name + QStringLiteral(".vbp"),
                                "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"" + name.toUtf8() +
                                    ".exe\"\r\nName=\"" + name.toUtf8() + "\"\r\n",
                                T));
    }
    const QString list = w.fx.path(QStringLiteral("grande.vbc"));
    ProjectListFile::writeList(list, paths);

    QElapsedTimer timer;
    timer.start();
    w.window.sl_AbreLista(list);
    checkTime(timer, 60'000, "opening the list");
    QCOMPARE(w.window.model()->count(), projects);
    QCOMPARE(tags(*w.window.model()), paths);
    QCOMPARE(w.rowsWith(StatusKey::Compilavel), projects);
    QVERIFY(w.prompts.messages.isEmpty());

    // A batch walks every row of the long list; one in a hundred is built.
    const bool buildAll = qEnvironmentVariableIntValue("MARELDO_LOAD_BUILD_ALL") == 1;
    int toBuild = projects;
    if (!buildAll) {
        toBuild = 0;
        for (int i = 0; i < projects; ++i) {
            w.window.model()->setChecked(i, i % 100 == 0);
            toBuild += i % 100 == 0 ? 1 : 0;
        }
    }
    timer.restart();
    if (buildAll)
        w.window.sl_CompilaTudo();
    else
        w.window.sl_CompilaSelecionados();
    checkTime(timer, buildAll ? 3'600'000 : 120'000, "building");
    QCOMPARE(w.rowsWith(StatusKey::Ok), toBuild);
    QVERIFY(w.prompts.messages.isEmpty());
    QVERIFY(w.prompts.results.isEmpty());

    timer.restart();
    w.window.sl_SalvaLista();
    checkTime(timer, 30'000, "saving the list");
    QVERIFY(w.prompts.messages.isEmpty());
    clsINIParser ini;
    ini.ArquivoINI = list;
    QCOMPARE(ProjectListFile::readCount(ini), projects);
    QCOMPARE(ProjectListFile::readProjectPath(ini, 1), paths.first());
    QCOMPARE(ProjectListFile::readProjectPath(ini, projects), paths.last());
}

// 50 MB of settings around one module: read whole, each line a property, the status right.
void Tst_load::fiftyMegabyteProjectFile()
{
    TestFixture fx;
    fx.write(QStringLiteral("m.bas"), "x", T + 20);
    fx.write(QStringLiteral("Grande.exe"), "MZ", T + 10);
    QByteArray text = "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"Grande.exe\"\r\n";
    const QByteArray line =
        "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#stdole2.tlb#OLE Auto\r\n";
    const qsizetype lines = 50 * 1024 * 1024 / kScale / line.size();
    text.reserve(text.size() + lines * line.size());
    for (qsizetype i = 0; i < lines; ++i)
        text += line;
    const QString vbp = fx.write(QStringLiteral("Grande.vbp"), text, T);

    QElapsedTimer timer;
    timer.start();
    clsVBPParser parser(fx.log());
    parser.AbreProjeto(vbp);
    checkTime(timer, 30'000, "reading the project");
    QCOMPARE(parser.Propriedades.size(), lines + 3);
    QCOMPARE(parser.Propriedades.last().Propriedade, QStringLiteral("Reference"));
    QCOMPARE(parser.colArquivos,
             QStringList{QDir::toNativeSeparators(fx.path(QStringLiteral("m.bas")))});
    QVERIFY(parser.PrecisaRecompilar());
    QVERIFY(!parser.ErroLeitura);
}

// A project naming 100,000 sources, the newest one last and one of them missing.
void Tst_load::projectNamingHundredThousandSources()
{
    constexpr int sources = 100'000 / kScale;
    TestFixture fx;
    QByteArray text = "Type=Exe\r\nExeName32=\"Muitos.exe\"\r\n";
    for (int i = 0; i < sources; ++i) {
        const QByteArray name = "m" + QByteArray::number(i) + ".bas";
        text += "Module=M" + QByteArray::number(i) + "; " + name + "\r\n";
        if (i != 500) // one missing
            fx.write(QString::fromLatin1("src/" + name), "x", i == sources - 1 ? T + 30 : T);
    }
    fx.write(QStringLiteral("src/Muitos.exe"), "MZ", T + 20);
    const QString vbp = fx.write(QStringLiteral("src/Muitos.vbp"), text, T);

    QElapsedTimer timer;
    timer.start();
    const ProjectRow row = ProjectStatus::classify(vbp, fx.log(), nullptr);
    checkTime(timer, 30'000, "classifying the project");
    // The newest source is newer than the compiled file, but one is missing: not verified.
    QCOMPARE(row.statusKey, StatusKey::NaoVerificado);
    QCOMPARE(row.error, "File not found Arq: " +
                            QDir::toNativeSeparators(fx.path(QStringLiteral("src/m500.bas"))));

    clsVBPParser parser(fx.log());
    parser.AbreProjeto(vbp);
    QCOMPARE(parser.colArquivos.size(), sources);
}

QTEST_MAIN(Tst_load)
#include "tst_load.moc"
