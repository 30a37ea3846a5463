/*
 * Checks how named build profiles are stored in a list file beside its projects. Profiles become
 * text through BuildProfiles::sectionsText, ProjectListFile::writeList puts that text into the
 * list, and BuildProfiles::read or fromListText turns it back into profiles. Two tests run from
 * tables: the slot ending in _data fills the rows, and QtTest calls the slot of the same name once
 * for each. Tests that need files make their own TestFixture, so none relies on what another left
 * behind.
 */
#include "EnvironmentGuard.h"
#include "ListText.h"
#include "projectlist/BuildProfiles.h"
#include "projectlist/clsINIParser.h"
#include "projectlist/ProjectListFile.h"
#include "TestFixture.h"

#include <QtTest>

class Tst_profiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QStandardPaths then answers with test locations, so code that looks up a settings or data
    // folder through it stays out of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listWithoutProfilesIsWrittenAsBefore();
    void profilesSavedAndReadBack();
    void theListsReaderPassesProfilesBy();
    void storedProfileThatCannotBeUsed_data();
    void storedProfileThatCannotBeUsed();
    void outputFolderOfAProfile();
    void profileNames_data();
    void profileNames();
};

// A list without profiles reads and writes byte for byte as a list always did.
void Tst_profiles::listWithoutProfilesIsWrittenAsBefore()
{
    TestFixture fx;
    const QByteArray old = listFile(2, {"C:\\Fontes\\A.vbp", "D:\\Comum\\Util.vbp"});
    const QString file = fx.write("l.vbc", old);
    QCOMPARE(BuildProfiles::read(file).size(), 0);
    // The text handed over is that of zero profiles, so the exact match below also shows that
    // sectionsText adds nothing for them, not even a blank line.
    ProjectListFile::writeList(file, {"C:\\Fontes\\A.vbp", "D:\\Comum\\Util.vbp"},
                               BuildProfiles::sectionsText(BuildProfiles::read(file)));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), old);
}

void Tst_profiles::profilesSavedAndReadBack()
{
    TestFixture fx;
    BuildProfile release{"Release", {}, {}, {}};
    // These setters return a text that is empty when the input is taken, which is why a success is
    // compared with an empty QString.
    QCOMPARE(release.overrides.addDefines("RELEASE=1:TRACE=0"), QString());
    release.overrides.setOutDir("C:\\Builds\\Release");
    QCOMPARE(release.overrides.setVersion("2.1.0"), QString());
    QCOMPARE(release.overrides.addSetting("CompilationType=0"), QString());
    QCOMPARE(release.overrides.addSetting("VersionCompanyName=Relat\u00f3rios Ltda"), QString());
    BuildProfile debug{"Depura\u00e7\u00e3o", {}, {}, {}};
    QCOMPARE(debug.overrides.addSetting("CodeViewDebugInfo=-1"), QString());
    const QString file = fx.path("l.vbc");
    ProjectListFile::writeList(file, {"A.vbp"}, BuildProfiles::sectionsText({release, debug}));

    const QList<BuildProfile> read = BuildProfiles::read(file);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0].name, QString("Release"));
    QCOMPARE(read[0].problem, QString());
    QCOMPARE(read[0].overrides.fingerprint(), release.overrides.fingerprint());
    QCOMPARE(read[0].overrides.settingTexts(), release.overrides.settingTexts());
    QCOMPARE(read[1].name, debug.name);
    QCOMPARE(read[1].overrides.settingTexts(), QStringList({"CodeViewDebugInfo=-1"}));
    // A name is found whatever its letter case, but only as a whole: "release" finds Release,
    // while its beginning "Rel" finds nothing.
    QVERIFY(BuildProfiles::find(read, "release"));
    QVERIFY(!BuildProfiles::find(read, "Rel"));
}

// The list's own reader sees its two sections only, whatever profiles follow or come between.
void Tst_profiles::theListsReaderPassesProfilesBy()
{
    TestFixture fx;
    // The profile names repeat the list's own section names and hold lookalike entries. A reader
    // that matched loosely could take X for the first project or 7 for the count, instead of A.vbp
    // and 1.
    const QString file =
        fx.write("l.vbc", "[Profile:Projetos]\r\nSet.prj01=X\r\n" + listFile(1, {"A.vbp"}) +
                              "[Profile:DadosProjetos]\r\nSet.Count=7\r\n");
    const clsINIParser ini;
    QCOMPARE(ProjectListFile::readCount(ini, file), 1);
    QCOMPARE(ProjectListFile::readProjectPath(ini, 1, file), QString("A.vbp"));
    QCOMPARE(BuildProfiles::read(file).size(), 2);
}

void Tst_profiles::storedProfileThatCannotBeUsed_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("why");
    QTest::newRow("a bad constant") << QByteArray("Define=A=x") << "whole number";
    QTest::newRow("a bad version") << QByteArray("Version=1") << "MAJOR.MINOR.REVISION";
    QTest::newRow("a key it does not know") << QByteArray("Colour=red") << "not a setting";
    QTest::newRow("a source set") << QByteArray("Set.Module=M; m.bas") << "cannot be set";
    // Both lines speak of the major number, 1 against 2, so the pair is refused although the
    // version has its three parts.
    QTest::newRow("version twice over")
        << QByteArray("Version=1.0.0\r\nSet.MajorVer=2") << "by the version";
}

// A profile edited by hand into something that cannot be used says why, and is not used.
void Tst_profiles::storedProfileThatCannotBeUsed()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, why);
    const QList<BuildProfile> profiles =
        BuildProfiles::fromListText(listFile(0, {}) + "[Profile:Bad]\r\n" + section + "\r\n");
    // The unusable profile is still in the result, with its reason in problem. Were it left out,
    // the next save would drop the user's section from the list.
    QCOMPARE(profiles.size(), 1);
    QVERIFY2(profiles[0].problem.contains(why), qPrintable(profiles[0].problem));
    // Saved again, it stays as it was written.
    QCOMPARE(BuildProfiles::sectionsText(profiles), "[Profile:Bad]\r\n" + section + "\r\n");
}

// A profile's folder is the user's path, read as the list's project paths are read.
void Tst_profiles::outputFolderOfAProfile()
{
#ifdef Q_OS_WIN
    QSKIP("drive letters are the system's own there");
#else
    TestFixture fx;
    fx.mkdir("prefix/drive_c");
    fx.mkdir("prefix/dosdevices");
    // The link's target is relative to dosdevices, so c: leads to prefix/drive_c, the layout Wine
    // uses for its drives.
    QVERIFY(QFile::link("../drive_c", fx.path("prefix/dosdevices/c:")));
    const EnvironmentGuard prefix("WINEPREFIX");
    prefix.set(fx.path("prefix"));
    const QString list = fx.path("lists/l.vbc");
    QCOMPARE(BuildProfiles::folderFrom("out\\release", list), fx.path("lists/out/release"));
    QCOMPARE(BuildProfiles::folderFrom("../out", list), fx.path("out"));
    QCOMPARE(BuildProfiles::folderFrom("/srv/builds", list), QString("/srv/builds"));
    QCOMPARE(BuildProfiles::folderFrom("C:\\Builds\\Release", list),
             fx.path("prefix/drive_c/Builds/Release"));
    // No link named q: exists in the prefix, so the path comes back as it was typed. An empty
    // folder stays empty and does not turn into the list's own folder.
    QCOMPARE(BuildProfiles::folderFrom("Q:\\Builds", list), QString("Q:\\Builds"));
    QCOMPARE(BuildProfiles::folderFrom("", list), QString());
#endif
}

void Tst_profiles::profileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");
    QTest::newRow("plain") << "Nightly" << true;
    QTest::newRow("with spaces and accents") << "Vers\u00e3o final" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank around") << " Release" << false;
    // The name is written inside the header line [Profile:name], where a closing bracket or a line
    // end would cut it short.
    QTest::newRow("a bracket") << "Rel]ease" << false;
    QTest::newRow("a line end") << "Rel\nease" << false;
    QTest::newRow("taken, letter case aside") << "DEBUG" << false;
}

void Tst_profiles::profileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, usable);
    const QList<BuildProfile> others{{"Debug", {}, {}, {}}};
    QCOMPARE(BuildProfiles::nameProblem(name, others).isEmpty(), usable);
}

QTEST_GUILESS_MAIN(Tst_profiles)
#include "tst_profiles.moc"
