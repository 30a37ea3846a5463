/*
 * Tests the changes a build may lay over a project: constants, a version, single keys and an
 * output folder. Texts go into BuildOverrides through calls that answer with a problem, or with an
 * empty string when the text is taken, and conflict() then judges the settings together. The
 * resulting lines are what OverriddenProject::apply writes into a project, tested here on plain
 * bytes. The last test puts overrides in force through OverrideScope and asks
 * ProjectStatus::classify for the compiled file before, during and after.
 */
#include "analysis/BuildOverrides.h"
#include "analysis/OverriddenProject.h"
#include "analysis/OverrideScope.h"
#include "analysis/ProjectStatus.h"
#include "TestFixture.h"

#include <QtTest>

using Setting = BuildOverrides::Setting;

// Makes the list known to Qt's meta-type system, through which addColumn and QFETCH store and read
// the "lines" column further down.
Q_DECLARE_METATYPE(QList<Setting>)

class Tst_overrides : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before the first test. In test mode QStandardPaths answers with folders of
    // its own, so that settings of the person running the tests are neither read nor changed
    // through it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void settingsRefused_data();
    void settingsRefused();
    void settingsTaken();
    void laterSettingsWin();
    void fingerprintIgnoresOrderAndCase();
    void copyChangesOnlyItsLines_data();
    void copyChangesOnlyItsLines();
    void copyTellsOldValues();
    void analysisLooksInTheOutputFolder();
};

// "kind" picks the method that gets the texts, an empty "second" means that no second text is
// given, and "why" is a piece of the message expected, compared without regard to case.
void Tst_overrides::settingsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("why");
    QTest::newRow("define without a value") << "define"
                                            << "RELEASE"
                                            << ""
                                            << "NAME=VALUE";
    QTest::newRow("define name from a digit") << "define"
                                              << "1X=1"
                                              << ""
                                              << "a letter";
    QTest::newRow("define name with a dot") << "define"
                                            << "A.B=1"
                                            << ""
                                            << "a letter";
    // One past the top of a signed 16-bit number; the next row is one past the bottom.
    // settingsTaken has the two ends themselves, which are accepted.
    QTest::newRow("define value too big") << "define"
                                          << "A=32768"
                                          << ""
                                          << "-32768 to 32767";
    QTest::newRow("define value too small") << "define"
                                            << "A=-32769"
                                            << ""
                                            << "-32768";
    QTest::newRow("define value a word") << "define"
                                         << "A=yes"
                                         << ""
                                         << "whole number";
    QTest::newRow("define value a fraction") << "define"
                                             << "A=1.5"
                                             << ""
                                             << "whole number";
    // Two calls on the same object: the second has to be compared with the names already taken,
    // and without regard to case.
    QTest::newRow("define twice, case aside") << "define"
                                              << "Trace=1"
                                              << "TRACE=0"
                                              << "twice";
    // A colon parts several constants in one text, so a name can also repeat inside a single call.
    QTest::newRow("define twice in one") << "define"
                                         << "A=1:a=2"
                                         << ""
                                         << "twice";
    QTest::newRow("version of two parts") << "version"
                                          << "1.2"
                                          << ""
                                          << "MAJOR.MINOR.REVISION";
    QTest::newRow("version of four parts") << "version"
                                           << "1.2.3.4"
                                           << ""
                                           << "MAJOR";
    QTest::newRow("revision above 9999") << "version"
                                         << "1.2.10000"
                                         << ""
                                         << "0 to 9999";
    QTest::newRow("major above 9999") << "version"
                                      << "10000.0.0"
                                      << ""
                                      << "0 to 9999";
    // The text still has three parts at the dots, so it is the range of the middle one that
    // refuses it and not the number of parts.
    QTest::newRow("negative minor") << "version"
                                    << "1.-1.0"
                                    << ""
                                    << "0 to 9999";
    QTest::newRow("set without =") << "set"
                                   << "CompilationType"
                                   << ""
                                   << "KEY=VALUE";
    // There is an = sign, but nothing before it that could name a line of the project.
    QTest::newRow("set an empty key") << "set"
                                      << "=1"
                                      << ""
                                      << "KEY=VALUE";
    // The = sign alone would let this pass as a key and a value. Written into the project it would
    // start a section, and the lines after it would no longer be the project's own.
    QTest::newRow("set a section") << "set"
                                   << "[MS Transaction Server]=1"
                                   << ""
                                   << "KEY=VALUE";
    QTest::newRow("set a source line") << "set"
                                       << "Module=A; a.bas"
                                       << ""
                                       << "sources";
    // The key is in lower case on purpose: a kind of line that may not be set is recognised
    // however it is spelt.
    QTest::newRow("set a reference") << "set"
                                     << "reference=*\\G{x}"
                                     << ""
                                     << "references";
    // Written out as it stands, this value would end the Title line and add a Module line, getting
    // round the refusal of source lines above.
    QTest::newRow("set a line end in the value") << "set"
                                                 << "Title=A\r\nModule=Evil; evil.bas"
                                                 << ""
                                                 << "line end";
    // A bare line feed is refused as well as CRLF, since project files with bare line feeds are
    // read line by line too, as the rows of copyChangesOnlyItsLines show.
    QTest::newRow("set a lone line feed") << "set"
                                          << "Title=A\nType=Exe"
                                          << ""
                                          << "line end";
    // Quotes inside the value are refused; one pair around the whole value is accepted and taken
    // off, as with ExeName32 in settingsTaken.
    QTest::newRow("set a quote in the value") << "set"
                                              << "Title=say \"hi\""
                                              << ""
                                              << "quote";
    QTest::newRow("set a key twice") << "set"
                                     << "Title=A"
                                     << "title=B"
                                     << "twice";
    // MajorVer alone is a valid key, as laterSettingsWin shows. The clash comes from the version,
    // which writes a MajorVer line of its own, so two values would compete for one line.
    QTest::newRow("set a version key beside the version") << "set+version"
                                                          << "MajorVer=3"
                                                          << "1.2.3"
                                                          << "version";
}

// Every setting is checked before a compiler starts, and says what is wrong with it.
void Tst_overrides::settingsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, why);
    BuildOverrides overrides;
    QString problem;
    // Keeps the first problem: once there is one, later texts are not tried, so the message
    // compared at the end belongs to the first text refused. An empty text is skipped, which is
    // how rows with one text leave the second out.
    const auto take = [&](const QString& how, const QString& text) {
        if (!problem.isEmpty() || text.isEmpty())
            return;
        if (how == "define")
            problem = overrides.addDefines(text);
        else if (how == "version")
            problem = overrides.setVersion(text);
        else
            problem = overrides.addSetting(text);
    };
    // "set+version": a key, then the version.
    take(kind == "set+version" ? QString("set") : kind, first);
    take(kind == "set+version" ? QString("version") : kind, second);
    // Some settings are fine one by one and wrong together; conflict() is asked only when no
    // single text was refused.
    if (problem.isEmpty())
        problem = overrides.conflict();
    // An accepted setting leaves the problem empty, which contains none of the expected pieces, so
    // a row that is wrongly accepted fails here too.
    QVERIFY2(problem.contains(why, Qt::CaseInsensitive), qPrintable(problem));
}

// The other side of settingsRefused: values at the ends of their ranges, unusual keys and empty
// values are accepted, each call answering with an empty string.
void Tst_overrides::settingsTaken()
{
    BuildOverrides overrides;
    QCOMPARE(overrides.addDefines("RELEASE=1"), QString());
    // Both ends of the range in one text. The plus sign is accepted but not kept: +32767 comes out
    // as 32767 in the argument below.
    QCOMPARE(overrides.addDefines("TRACE=-32768:Level_2=+32767"), QString());
    QCOMPARE(overrides.setVersion("10.0.9999"), QString());
    QCOMPARE(overrides.addSetting("VersionCompanyName=Acme Ltda"), QString());
    QCOMPARE(overrides.addSetting("FavorPentiumPro(tm)=0"), QString());
    // An empty value is a value: the line is written as "Command32=" and not left out.
    QCOMPARE(overrides.addSetting("Command32="), QString());
    QCOMPARE(overrides.addSetting("ExeName32=\"Nightly.exe\""), QString());
    QCOMPARE(overrides.conflict(), QString());
    // One argument for the compiler's /d, in the order given.
    QCOMPARE(overrides.defineArgument(), QString("RELEASE=1:TRACE=-32768:Level_2=32767"));
    // A version or a key can only take effect through a line of the project file, so these
    // overrides need a changed copy of it.
    QVERIFY(overrides.changesProject());
    const QStringList keys = [&] {
        QStringList k;
        for (const Setting& s : overrides.projectLines())
            k.append(s.key + '=' + s.value);
        return k;
    }();
    // The version 10.0.9999 becomes three lines, and a fourth sets AutoIncrementVer to 0, so that
    // the compiler does not raise the revision that was asked for. The values stand here without
    // quotes; putting them on again is the work of apply.
    QCOMPARE(keys, QStringList({"MajorVer=10", "MinorVer=0", "RevisionVer=9999",
                                "AutoIncrementVer=0", "VersionCompanyName=Acme Ltda",
                                "FavorPentiumPro(tm)=0", "Command32=", "ExeName32=Nightly.exe"}));

    // Constants and a folder alone reach the compiler as switches: the project is not copied.
    BuildOverrides switches;
    QCOMPARE(switches.addDefines("A=1"), QString());
    switches.setOutDir("/tmp/out");
    QVERIFY(!switches.changesProject());
    // changesProject() and isEmpty() answer different questions: switches alone leave the project
    // file as it is, yet there is still something to apply.
    QVERIFY(!switches.isEmpty());
}

// A command line changes what a profile says: its constants, keys and version win.
void Tst_overrides::laterSettingsWin()
{
    BuildOverrides profile;
    QCOMPARE(profile.addDefines("A=1:B=2"), QString());
    QCOMPARE(profile.addSetting("MajorVer=7"), QString());
    QCOMPARE(profile.addSetting("Title=Profile"), QString());
    profile.setOutDir("/p");
    BuildOverrides given;
    QCOMPARE(given.addDefines("b=5"), QString());
    QCOMPARE(given.setVersion("1.2.3"), QString());
    QCOMPARE(given.addSetting("title=Given"), QString());
    // The settings given are laid over the profile: b=5 replaces B=2 and brings its own spelling,
    // and title=Given replaces Title=Profile. The folder stays "/p", because none was given to
    // replace it.
    profile.mergeFrom(given);
    QCOMPARE(profile.defineArgument(), QString("A=1:b=5"));
    QCOMPARE(profile.outDir(), QString("/p"));
    // The profile's MajorVer=7 has to go when a version is merged in. If it stayed, the profile
    // would hold a version key beside a version, which settingsRefused expects to be reported.
    QCOMPARE(profile.conflict(), QString());
    QCOMPARE(profile.settingTexts(), QStringList({"title=Given"}));
    QCOMPARE(profile.versionText(), QString("1.2.3"));
}

// The fingerprint tells whether two sets of overrides mean the same, so it must not depend on the
// order or spelling of names, but must change with any value or key that matters to the build.
void Tst_overrides::fingerprintIgnoresOrderAndCase()
{
    BuildOverrides a;
    QCOMPARE(a.addDefines("A=1:B=0"), QString());
    QCOMPARE(a.addSetting("CompilationType=0"), QString());
    BuildOverrides b;
    QCOMPARE(b.addDefines("b=0:a=1"), QString());
    QCOMPARE(b.addSetting("compilationtype=0"), QString());
    QCOMPARE(a.fingerprint(), b.fingerprint());
    // One more key on a copy of an equal set is enough to change the fingerprint.
    BuildOverrides c = b;
    QCOMPARE(c.addSetting("CodeViewDebugInfo=-1"), QString());
    QVERIFY(c.fingerprint() != a.fingerprint());
    // The same names as in the first set, with B=1 in place of B=0: the values count and not just
    // the names.
    BuildOverrides d;
    QCOMPARE(d.addDefines("A=1:B=1"), QString());
    QVERIFY(d.fingerprint() != a.fingerprint());
    // No overrides give an empty fingerprint, so that a plain build can be told from one with
    // settings.
    QCOMPARE(BuildOverrides().fingerprint(), QString());
}

void Tst_overrides::copyChangesOnlyItsLines_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QList<Setting>>("lines");
    QTest::addColumn<QByteArray>("expected");
    // Shared by the first three rows. Depending on the file, each of the two keys is either
    // changed where it stands or added.
    const QList<Setting> version{{"MajorVer", "2"}, {"AutoIncrementVer", "0"}};
    // The file has no AutoIncrementVer, so the line goes in ahead of the section header. After it,
    // the line would belong to the section.
    QTest::newRow("CRLF, a line changed in its place, a key added after the project's own")
        << QByteArray("Type=Exe\r\nMajorVer=1\r\nExeName32=\"A.exe\"\r\n[MS Transaction "
                      "Server]\r\nAutoRefresh=1\r\n")
        << version
        << QByteArray("Type=Exe\r\nMajorVer=2\r\nExeName32=\"A.exe\"\r\nAutoIncrementVer=0\r\n"
                      "[MS Transaction Server]\r\nAutoRefresh=1\r\n");
    // The last line has no end of its own and gets one, as another line now follows it. The new
    // line ends copy the file's bare line feed instead of bringing in CRLF.
    QTest::newRow("bare line feeds stay bare, no last line end")
        << QByteArray("Type=Exe\nMajorVer=1") << version
        << QByteArray("Type=Exe\nMajorVer=2\nAutoIncrementVer=0\n");
    // The second key of the list is found and changed in place, while the first is missing and
    // goes to the end: the order of the file wins over the order of the list.
    QTest::newRow("carriage returns alone")
        << QByteArray("Type=Exe\rAutoIncrementVer=1\r") << version
        << QByteArray("Type=Exe\rAutoIncrementVer=0\rMajorVer=2\r");
    // The values are given without quotes, so whether a line needs them is decided by the key:
    // these two get them, while MajorVer in the rows above does not.
    QTest::newRow("a quoted key keeps its quotes, a new one gets them")
        << QByteArray("ExeName32=\"A.exe\"\r\n")
        << QList<Setting>{{"ExeName32", "B.exe"}, {"VersionCompanyName", "Acme"}}
        << QByteArray("ExeName32=\"B.exe\"\r\nVersionCompanyName=\"Acme\"\r\n");
    QTest::newRow("every line of a repeated key, spelt as the file spells it")
        << QByteArray("compilationtype=-1\r\nX=1\r\nCompilationType=-1\r\n")
        << QList<Setting>{{"CompilationType", "0"}}
        << QByteArray("compilationtype=0\r\nX=1\r\nCompilationType=0\r\n");
    // The byte f3 is a letter in Windows-1252 but not valid UTF-8 where it stands. Passing the
    // file through a decoder for UTF-8 would damage it; the blank line at the end is kept as well.
    QTest::newRow("Windows-1252 bytes elsewhere kept as they are")
        << QByteArray("Title=\"Relat\xf3rio\"\r\nMajorVer=1\r\n\r\n")
        << QList<Setting>{{"MajorVer", "5"}}
        << QByteArray("Title=\"Relat\xf3rio\"\r\nMajorVer=5\r\n\r\n");
    QTest::newRow("a key inside a tool's section is not the project's")
        << QByteArray("Type=Exe\r\n[Tool]\r\nMajorVer=1\r\n") << QList<Setting>{{"MajorVer", "3"}}
        << QByteArray("Type=Exe\r\nMajorVer=3\r\n[Tool]\r\nMajorVer=1\r\n");
    // With no line end in the file to copy, CRLF is used.
    QTest::newRow("an empty file")
        << QByteArray() << QList<Setting>{{"MajorVer", "3"}} << QByteArray("MajorVer=3\r\n");
}

// The copy differs from the original in the changed lines only: every other byte is kept.
void Tst_overrides::copyChangesOnlyItsLines()
{
    QFETCH(QByteArray, original);
    QFETCH(QList<Setting>, lines);
    QFETCH(QByteArray, expected);
    // Whole byte arrays are compared, so a line end, a quote or a blank line changed by mistake
    // shows as well as a wrong value.
    QCOMPARE(OverriddenProject::apply(original, lines).bytes, expected);
}

// Each change carries the old value next to the new one, in the order of the settings given.
void Tst_overrides::copyTellsOldValues()
{
    const OverriddenProject copy = OverriddenProject::apply(
        "ExeName32=\"A.exe\"\r\nMajorVer=1\r\n", {{"ExeName32", "B.exe"}, {"MinorVer", "4"}});
    QCOMPARE(copy.changes.size(), 2);
    QCOMPARE(copy.changes[0].key, QString("ExeName32"));
    QCOMPARE(copy.changes[0].oldValue, std::optional<QString>("A.exe"));
    QCOMPARE(copy.changes[0].newValue, QString("B.exe"));
    // No value at all, as opposed to an empty one: the file has no MinorVer line, whereas a line
    // "MinorVer=" would have held an empty value.
    QCOMPARE(copy.changes[1].oldValue, std::nullopt);
}

// With an output folder the analysis looks for the compiled file there, under the name the
// settings give it.
void Tst_overrides::analysisLooksInTheOutputFolder()
{
    // The project and its module are dated 1000 and both compiled files 2000, so that either of
    // them is newer than its sources and just the place and name decide which is found.
    TestFixture fx;
    const QString project =
        fx.write("P/P.vbp",
                 "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"P.exe\"\r\nPath32=\"bin\"\r\n", 1000);
    fx.write("P/m.bas", "x", 1000);
    fx.write("P/bin/P.exe", "MZ", 2000);
    fx.write("out/Q.exe", "MZ", 2000);
    QCOMPARE(QDir::cleanPath(ProjectStatus::classify(project, fx.log(), nullptr).compiledFile),
             QDir::cleanPath(fx.path("P/bin/P.exe")));
    BuildOverrides overrides;
    overrides.setOutDir(fx.path("out"));
    QCOMPARE(overrides.addSetting("ExeName32=Q.exe"), QString());
    {
        // classify takes no overrides as an argument; it sees them because this object is alive,
        // and its destructor at the closing brace puts things back. It needs a name, since an
        // unnamed temporary would end before the next line.
        const OverrideScope inForce(overrides);
        const ProjectRow row = ProjectStatus::classify(project, fx.log(), nullptr);
        QCOMPARE(QDir::cleanPath(row.compiledFile), QDir::cleanPath(fx.path("out/Q.exe")));
        QCOMPARE(row.statusKey, QString("nao_prec_compilar"));
    }
    // Outside the scope the project is read as it is again.
    QCOMPARE(QDir::cleanPath(ProjectStatus::classify(project, fx.log(), nullptr).compiledFile),
             QDir::cleanPath(fx.path("P/bin/P.exe")));
}

// The test class is declared in this source file, so the code moc makes for it has to be included
// at the end. No test opens a window, so a main function without a GUI is enough.
QTEST_GUILESS_MAIN(Tst_overrides)
#include "tst_overrides.moc"
