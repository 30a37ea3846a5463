#include "CliRun.h"
#include "EnvironmentGuard.h"
#include "ListText.h"
#include "StandinStarts.h"
#include "ui/ExactCheckSetting.h"
#include "ui/ProfileChoice.h"
#include "ui/ProfilesDialog.h"
#include "WindowFixture.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

const QByteArray kAlfa = "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"Alfa.exe\"\r\nMajorVer=1\r\n";

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

BuildProfile release()
{
    BuildProfile profile{"Release", {}, {}, {}};
    profile.overrides.addDefines("RELEASE=1:TRACE=0");
    profile.overrides.setVersion("4.5.6");
    return profile;
}

// A window with the stand-in and a list of the one project Alfa, to be rebuilt.
struct ProfileWindow : StandinWindow
{
    QString project;
    QString list;

    explicit ProfileWindow(const QByteArray& source = "x", std::chrono::milliseconds limit = 60s)
        : StandinWindow(limit)
    {
        fx.write("Alfa/m.bas", source, T + 20);
        fx.write("Alfa/Alfa.exe", "MZ", T + 10);
        project = fx.write("Alfa/Alfa.vbp", kAlfa, T);
        list = fx.write("lista.vbc", listFile(1, {project}));
        window.sl_AbreLista(list);
    }

    ProfileChoice& profiles() { return *window.findChild<ProfileChoice*>(); }

    // The profiles dialog answered with these.
    void edit(const QList<BuildProfile>& answer)
    {
        profiles().setEditor([answer](QWidget*, const QList<BuildProfile>&) {
            return std::optional<QList<BuildProfile>>(answer);
        });
        profiles().editProfiles();
    }

    // The user chooses in the box.
    void pick(int index)
    {
        profiles().box()->setCurrentIndex(index);
        Q_EMIT profiles().box()->activated(index);
    }

    QStringList copies() const
    {
        return QDir(fx.path("Alfa")).entryList({"*.mareldo-*"}, QDir::Files | QDir::Hidden);
    }
};

} // namespace

class Tst_profilewindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareWindowTests(); }

    void profileSavedAndReadBackByWindowAndCommandLine();
    void listWithoutProfilesSavedUnchanged();
    void dialogTakesOnlyUsableProfiles_data();
    void dialogTakesOnlyUsableProfiles();
    void dialogMendsAProfileThatCannotBeUsed();
    void windowBuildsWithTheChosenProfile();
    void stopLeavesTheOriginalAndNoCopy();
    void choosingAProfileAnalysesForIt();
    void exactCheckTellsAnotherProfile();
};

// A profile made in the window is in the list file at once, the rows as the file had them; the
// command line and the window opening the list again read it back.
void Tst_profilewindow::profileSavedAndReadBackByWindowAndCommandLine()
{
    ProfileWindow w;
    w.edit({release()});
    QCOMPARE(w.profiles().box()->count(), 2);
    QCOMPARE(bytesOf(w.list), listFile(1, {w.project}) +
                                  "[Profile:Release]\r\nDefine=RELEASE=1:TRACE=0\r\n"
                                  "Version=4.5.6\r\n");

    const EnvironmentGuard record("STANDIN_STARTS");
    record.set(w.fx.path("starts.txt"));
    const CliRun run = runWithCompiler(VB6_STANDIN, {"build", "--profile", "Release", "--log",
                                                     w.fx.path("saida-cli.txt"), w.list});
    QCOMPARE(run.code, 0);
    QCOMPARE(standinStarts(w.fx.path("starts.txt")).value(0).mid(4),
             QStringList({"/d", "RELEASE=1:TRACE=0"}));

    w.window.sl_NovaLista();
    QCOMPARE(w.profiles().profiles().size(), 0);
    QCOMPARE(w.profiles().box()->count(), 1);
    w.window.sl_AbreLista(w.list);
    QCOMPARE(w.profiles().profiles().size(), 1);
    QCOMPARE(w.profiles().profiles()[0].overrides.fingerprint(), release().overrides.fingerprint());
    // Save writes them with the rows.
    w.window.sl_SalvaLista();
    QVERIFY(bytesOf(w.list).endsWith("[Profile:Release]\r\nDefine=RELEASE=1:TRACE=0\r\n"
                                     "Version=4.5.6\r\n"));
}

void Tst_profilewindow::listWithoutProfilesSavedUnchanged()
{
    ProfileWindow w;
    const QByteArray before = bytesOf(w.list);
    w.window.sl_SalvaLista();
    QCOMPARE(bytesOf(w.list), before);
    // A new list takes its profiles with its first save.
    w.window.sl_NovaLista();
    w.window.sl_AnalisaProjeto(w.project);
    w.edit({release()});
    w.prompts.fileAnswers = {w.fx.path("nova.vbc")};
    w.window.sl_SalvaLista();
    QCOMPARE(bytesOf(w.fx.path("nova.vbc")),
             listFile(1, {w.project}) +
                 "[Profile:Release]\r\nDefine=RELEASE=1:TRACE=0\r\nVersion=4.5.6\r\n");
}

void Tst_profilewindow::dialogTakesOnlyUsableProfiles_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::newRow("good constants") << "defines"
                                    << "A=1:B=-2" << true;
    QTest::newRow("bad constants") << "defines"
                                   << "A=one" << false;
    QTest::newRow("good version") << "version"
                                  << "1.2.3" << true;
    QTest::newRow("bad version") << "version"
                                 << "1.2" << false;
    QTest::newRow("good keys") << "keys"
                               << "CompilationType=0\n\nTitle=Nightly" << true;
    QTest::newRow("a source key") << "keys"
                                  << "Module=X; x.bas" << false;
    QTest::newRow("a key twice") << "keys"
                                 << "Title=A\nTitle=B" << false;
    QTest::newRow("a name taken") << "name"
                                  << "debug" << false;
    QTest::newRow("no name") << "name"
                             << "  " << false;
}

// OK takes the profiles when every one can be used; otherwise the dialog says why and stays.
void Tst_profilewindow::dialogTakesOnlyUsableProfiles()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ProfilesDialog dialog({BuildProfile{"Debug", {}, {}, {}}},
                          [](const QString&) { return QString(); });
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Perfis de Compilação"));
    dialog.addProfile();
    QCOMPARE(dialog.names()->count(), 2);
    if (field == "defines")
        dialog.definesField()->setText(text);
    else if (field == "version")
        dialog.versionField()->setText(text);
    else if (field == "keys")
        dialog.keysField()->setPlainText(text);
    else
        dialog.nameField()->setText(text);
    dialog.names()->setCurrentRow(0); // what the fields hold is kept on leaving them
    dialog.accept();
    QCOMPARE(dialog.result() == QDialog::Accepted, taken);
    QCOMPARE(dialog.problemLabel()->text().isEmpty(), taken);
    if (!taken) {
        QCOMPARE(dialog.names()->currentRow(), 1); // the profile that is wrong is shown
        return;
    }
    QCOMPARE(dialog.profiles().size(), 2);
    QCOMPARE(dialog.profiles()[1].name, QString("Profile 2"));
}

// A profile the file holds in a form that cannot be used shows as written, and mended it is taken.
void Tst_profilewindow::dialogMendsAProfileThatCannotBeUsed()
{
    const QList<BuildProfile> read = BuildProfiles::fromListText(
        listFile(0, {}) + "[Profile:Bad]\r\nDefine=A=x\r\nSet.Title=T\r\n");
    ProfilesDialog dialog(read, [](const QString&) { return QString(); });
    QCOMPARE(dialog.definesField()->text(), QString("A=x"));
    QCOMPARE(dialog.keysField()->toPlainText(), QString("Title=T"));
    dialog.accept();
    QVERIFY(dialog.result() != QDialog::Accepted);
    dialog.definesField()->setText("A=1");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.profiles()[0].overrides.settingTexts(), QStringList({"Title=T"}));
    dialog.deleteProfile();
    QCOMPARE(dialog.names()->count(), 0);
}

// Build All with a profile: its switches and a copy reach the compiler, the result names it,
// and the original keeps its bytes; without a profile the project itself is built.
void Tst_profilewindow::windowBuildsWithTheChosenProfile()
{
    ProfileWindow w;
    w.edit({release(), BuildProfile{"Plain", {}, {}, {}}});
    const QByteArray before = bytesOf(w.project);
    const FileTime time = FileTimes::lastModified(w.project, "test");
    const EnvironmentGuard record("STANDIN_STARTS");
    record.set(w.fx.path("starts.txt"));
    w.fx.write("Alfa/m.bas", "' STANDIN:FAIL\r\n", T + 20); // a failure shows the result
    w.profiles().choose("release");
    QCOMPARE(w.profiles().box()->currentText(), QString("Release"));
    w.window.sl_CompilaTudo();
    QList<QStringList> started = standinStarts(w.fx.path("starts.txt"));
    QCOMPARE(started.size(), 1);
    QVERIFY2(
        QRegularExpression("[/\\\\]Alfa\\.mareldo-[0-9]+\\.vbp$").match(started[0][1]).hasMatch(),
        qPrintable(started[0][1]));
    QCOMPARE(started[0].mid(4), QStringList({"/d", "RELEASE=1:TRACE=0"}));
    QCOMPARE(w.prompts.results.size(), 1);
    QVERIFY2(w.prompts.results[0].contains("Built with the profile Release. 0 built, 1 failed"),
             qPrintable(w.prompts.results[0]));
    QCOMPARE(bytesOf(w.project), before);
    QCOMPARE(FileTimes::lastModified(w.project, "test"), time);
    QCOMPARE(w.copies(), QStringList());

    w.profiles().choose(QString());
    w.fx.write("Alfa/m.bas", "x", T + 20);
    w.window.sl_CompilaTudo();
    started = standinStarts(w.fx.path("starts.txt"));
    QCOMPARE(started.size(), 2);
    QCOMPARE(started[1], QStringList({"/make", w.project, "/out", w.window.outputLog().path()}));
    QCOMPARE(w.window.statusText(), QString("1 built, 0 failed, 0 not decided"));
}

// Stop in the middle of a build with a profile: the compiler ends, the copy goes, the original
// stays as it was.
void Tst_profilewindow::stopLeavesTheOriginalAndNoCopy()
{
    ProfileWindow w("' STANDIN:HANG\r\n");
    w.edit({release()});
    w.profiles().choose("Release");
    const QByteArray before = bytesOf(w.project);
    const FileTime time = FileTimes::lastModified(w.project, "test");
    QStringList copiesWhileBuilding;
    QTimer::singleShot(1000, &w.window, [&] {
        copiesWhileBuilding = w.copies();
        w.window.stopBuild();
    });
    w.window.sl_CompilaTudo();
    QCOMPARE(copiesWhileBuilding.size(), 1);
    QCOMPARE(w.copies(), QStringList());
    QCOMPARE(bytesOf(w.project), before);
    QCOMPARE(FileTimes::lastModified(w.project, "test"), time);
}

// Another profile makes other compiled files: choosing it in the box analyses the list again,
// the compiled file looked for in its output folder, taken from the list's folder.
void Tst_profilewindow::choosingAProfileAnalysesForIt()
{
    ProfileWindow w;
    BuildProfile out{"Out", {}, {}, {}};
    out.overrides.setOutDir("builds");
    w.edit({out});
    w.fx.write("builds/Alfa.exe", "MZ", T + 30);
    QCOMPARE(w.window.model()->row(0).statusKey, QString("compilavel"));
    w.pick(1);
    QCOMPARE(QDir::cleanPath(w.window.model()->row(0).compiledFile),
             QDir::cleanPath(w.fx.path("builds/Alfa.exe")));
    QCOMPARE(w.window.model()->row(0).statusKey, QString("nao_prec_compilar"));
    QVERIFY(!w.window.hasUnsavedChanges());
    w.pick(0);
    QCOMPARE(w.window.model()->row(0).statusKey, QString("compilavel"));
}

// With the exact check a build with one profile is not the build of another: after Build All
// with Release the project is current for Release, and stale without it.
void Tst_profilewindow::exactCheckTellsAnotherProfile()
{
    ProfileWindow w;
    ExactCheckSetting(w.settings).set(true);
    w.edit({release()});
    w.pick(1);
    w.window.sl_CompilaTudo();
    QCOMPARE(w.window.model()->row(0).statusKey, QString("ok"));
    // Touched without a change of content: the record decides, not the time.
    w.fx.write("Alfa/m.bas", "x", QDateTime::currentSecsSinceEpoch() + 3600);
    w.window.sl_AtualizaLista();
    QCOMPARE(w.window.model()->row(0).statusKey, QString("nao_prec_compilar"));
    w.pick(0);
    QCOMPARE(w.window.model()->row(0).statusKey, QString("compilavel"));
    QVERIFY2(StaleReasons::text(w.window.model()->row(0).reasons).contains("overrides"),
             qPrintable(StaleReasons::text(w.window.model()->row(0).reasons)));
}

QTEST_MAIN(Tst_profilewindow)
#include "tst_profilewindow.moc"
