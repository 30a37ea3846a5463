#include "analysis/BuildOrder.h"
#include "analysis/BuildState.h"
#include "analysis/BuildStateText.h"
#include "analysis/ExactCheck.h"
#include "analysis/ProjectStatus.h"
#include "analysis/StaleCascade.h"
#include "EnvironmentGuard.h"
#include "platform/ContentHash.h"
#include "platform/MareldoError.h"
#include "platform/TypeLibRegistry.h"
#include "TestFixture.h"
#include "WineRegistry.h"

#include <QtTest>

#include <functional>

namespace {

// Tests place files around this point: inputs at T, the compiled file at T + 10, so an input set
// to T + 20 counts as newer than the build.
constexpr qint64 T = 1'700'000'000; // a file time, in seconds

// These two LIBIDs tie the project's lines to the registry text: both kProject and the fixture's
// system.reg are built from them, so changing one side alone would leave the reference unresolved.
const QByteArray kLibrary = "{5E1A7C42-3B9D-4F60-A1C2-7D8E9F0A1B2C}";
const QByteArray kControl = "{6F2B8D53-4CAE-4071-B2D3-8E9FA01B2C3D}";

using WineRegistry::registered;

// Tests edit these lines by index: 1 is the type library, 3 the module, 8 AutoIncrementVer and 9
// RevisionVer. Inserting or reordering lines here means adjusting those indexes. The type
// library's hint names a file the fixture does not create, so it is found through the registry or
// not at all.
const QStringList kProject = {
    "Type=OleDll",
    "Reference=*\\G" + QString::fromLatin1(kLibrary) + "#1.0#0#..\\hint\\reg.tlb#Lib",
    "Object=" + QString::fromLatin1(kControl) + "#2.0#0; ctl.ocx",
    "Module=M; m.bas",
    "Class=C; c.cls",
    "ExeName32=\"Proj.dll\"",
    "CompatibleMode=\"2\"",
    "CompatibleEXE32=\"compat\\Proj.dll\"",
    "AutoIncrementVer=1",
    "RevisionVer=3",
};

// The join puts line ends between the lines, so the last one gets its own here.
QByteArray crlf(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// A project with two sources, a registered type library and control, a compatibility file and
// its compiled file ten seconds after everything else; the registry is a Wine prefix's text file.
class ExactFixture : public TestFixture
{
public:
    ExactFixture()
    {
        WineRegistry::layOut(*this, prefix,
                             registered(kLibrary, "1.0", "C:\\libs\\reg.tlb") +
                                 registered(kControl, "2.0", "C:\\libs\\ctl.ocx"));
        write(QStringLiteral("wine/drive_c/libs/reg.tlb"), "tlb 1", T);
        write(QStringLiteral("wine/drive_c/libs/ctl.ocx"), "ocx 1", T);
        writeProject(kProject);
        write(QStringLiteral("proj/m.bas"), "Attribute VB_Name = \"M\"", T);
        write(QStringLiteral("proj/c.cls"), "Attribute VB_Name = \"C\"", T);
        write(QStringLiteral("proj/compat/Proj.dll"), "MZ compat", T);
        write(QStringLiteral("proj/Proj.dll"), "MZ built", T + 10);
    }

    // The default time keeps the project file older than the compiled file; pass a time above T +
    // 10 to make it look changed by the time rule.
    void writeProject(const QStringList& lines, qint64 seconds = T) const
    {
        write(QStringLiteral("proj/Proj.vbp"), crlf(lines), seconds);
    }
    // Writes other bytes of the same length, at a later time.
    void edit(const QString& relative, qint64 seconds = T + 30) const
    {
        // ReadWrite keeps the present bytes, which are read, altered and written back from the
        // start. The file must hold at least one byte, because the last one is what changes: an
        // 'x' becomes 'y', anything else becomes 'x', so the content is sure to differ while the
        // size stays.
        QFile file(path(relative));
        if (!file.open(QIODevice::ReadWrite))
            qFatal("cannot edit %s", qPrintable(relative));
        QByteArray bytes = file.readAll();
        bytes[bytes.size() - 1] = bytes.back() == 'x' ? 'y' : 'x';
        file.seek(0);
        file.write(bytes);
        file.close();
        // Set after the file is closed, as writing the bytes would otherwise move the time again.
        setTime(relative, seconds);
    }
    QString project() const { return path(QStringLiteral("proj/Proj.vbp")); }
    // The state lies beside the proj folder, not in it, which is why its records name files as
    // "proj/m.bas".
    QString state() const { return path(QStringLiteral("proj.mareldo-state")); }

    const EnvironmentGuard prefix{"WINEPREFIX"};
    const TypeLibRegistry registry{{path(QStringLiteral("wine/system.reg"))}};
};

// Each reason's kind and its file's name.
QStringList told(const ProjectRow& row)
{
    // Turns a row into short texts such as "source-newer m.bas", which do not depend on where the
    // fixture lies. For changed settings the field holds a setting's name instead of a path, so it
    // is taken whole.
    QStringList reasons;
    for (const StaleReason& reason : row.reasons) {
        const QString name = reason.kind == StaleReason::Kind::SettingsChanged
                                 ? reason.file
                                 : QFileInfo(reason.file).fileName();
        // A reason without a file gives its kind alone, with no trailing blank.
        reasons.append(StaleReason::kindName(reason.kind) +
                       (name.isEmpty() ? QString() : QLatin1Char(' ') + name));
    }
    return reasons;
}

// The settings builds are recorded with; a test passes a different value under the same name to
// stand for another compiler.
const BuildSettings kSettings{{QStringLiteral("compiler"), QStringLiteral("vb6.exe (1 bytes)")}};

using Change = std::function<void(ExactFixture&)>;

// Analyses the fixture's project with the exact check against the state as it is.
ProjectRow analyse(const ExactFixture& fx, BuildState& state,
                   const BuildSettings& settings = kSettings)
{
    // The check works on the caller's state by reference, so a look can leave that state dirty;
    // the caller decides whether to save it.
    ExactCheck exact(state, settings, fx.registry);
    return ProjectStatus::classify(fx.project(), fx.log(), nullptr, &exact);
}

// A successful build recorded as the command line and the window record one.
void recordBuild(const ExactFixture& fx, BuildState& state)
{
    // Classifying comes first because it gathers the inputs that record then stores. The empty
    // list means no compiled files of other projects were used. Nothing is written to disk here:
    // callers that need the file call save themselves. A failed QVERIFY leaves this helper, not
    // the calling test.
    ExactCheck exact(state, kSettings, fx.registry);
    const ProjectRow row = ProjectStatus::classify(fx.project(), fx.log(), nullptr, &exact);
    QVERIFY(row.exactInputs);
    exact.record(*row.exactInputs, {});
}

// The state file of recordBuild()'s record as the state's first reader and writer wrote it, a
// line at a time from the fixture's files: the files already kept by users are of this form.
QByteArray earlierState(const ExactFixture& fx)
{
    const auto line = [&fx](const char* tag, const QString& key, const QString& file,
                            bool hashed = true) {
        const FileVersion version = *FileTimes::fileVersion(fx.path(file));
        return QByteArray(tag) + '\t' + key.toUtf8() + '\t' + QByteArray::number(version.size) +
               '\t' + QByteArray::number(FileTimes::toUnixNanoseconds(version.time)) + '\t' +
               (hashed ? *ContentHash::ofFile(fx.path(file)) : QByteArray()) + '\n';
    };
    const auto local = [&](const char* tag, const char* file, bool hashed = true) {
        return line(tag, file, file, hashed);
    };
    const auto system = [&](const char* file) { return line("input", fx.path(file), file); };
    return "mareldo-state 2\n"
           "project\tproj/Proj.vbp\t" +
           ExactCheck::projectHash(QString::fromUtf8(crlf(kProject))) + '\n' +
           local("project-file", "proj/Proj.vbp", false) + local("output", "proj/Proj.dll") +
           local("input", "proj/m.bas") + local("input", "proj/c.cls") +
           system("wine/drive_c/libs/reg.tlb") + system("wine/drive_c/libs/ctl.ocx") +
           local("input", "proj/compat/Proj.dll") + "setting\tcompiler\tvb6.exe (1 bytes)\n" +
           "end\t1\n";
}

} // namespace

// Needed for Change to serve as a test data column, and placed outside the unnamed namespace
// because the macro specialises a Qt template in the global one.
Q_DECLARE_METATYPE(Change)

class Tst_exactcheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt's test mode sends the standard settings and data locations to separate folders, so a run
    // does not touch the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void withoutRecordTheTimesOfEveryInputDecide_data();
    void withoutRecordTheTimesOfEveryInputDecide();
    void withRecordOnlyContentAndSettingsDecide_data();
    void withRecordOnlyContentAndSettingsDecide();
    void aTouchedFileIsReadOnce_data();
    void aTouchedFileIsReadOnce();
    void badStateFileIsTheTimeRule_data();
    void badStateFileIsTheTimeRule();
    void movedWorkspaceKeepsItsRecords();
    void recordsNotAskedForAreWrittenBackAsRead();
    void cascadeFollowsContent();
    void projectHashIsThatOfTheMeaningfulLines();
    void keysAreRelativeUpToTwoFoldersUp();
    void keysOfAFolderAskedAboutAgainAreTheSame();
    void stateFileNumbersReadAsWritten_data();
    void stateFileNumbersReadAsWritten();
};

// Each row changes at most one thing in a fresh fixture. Moving an input from T to T + 20 puts it
// past the compiled file's T + 10, and the reason must name the kind of input that moved.
void Tst_exactcheck::withoutRecordTheTimesOfEveryInputDecide_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("reasons");

    // All inputs share the time T here; the tie is expected to go to the project file.
    QTest::newRow("nothing newer") << Change([](ExactFixture&) {}) << "nao_prec_compilar"
                                   << QStringList{"newest-input Proj.vbp"};
    QTest::newRow("a source newer")
        << Change([](ExactFixture& fx) { fx.setTime("proj/m.bas", T + 20); }) << "compilavel"
        << QStringList{"source-newer m.bas"};
    QTest::newRow("the project file newer")
        << Change([](ExactFixture& fx) { fx.setTime("proj/Proj.vbp", T + 20); }) << "compilavel"
        << QStringList{"project-file-newer Proj.vbp"};
    // The file moved is the one system.reg names. The hint's path does not exist, so this reason
    // can come only from the registered path.
    QTest::newRow("the registered type library newer, not its hint")
        << Change([](ExactFixture& fx) { fx.setTime("wine/drive_c/libs/reg.tlb", T + 20); })
        << "compilavel" << QStringList{"reference-newer reg.tlb"};
    QTest::newRow("the registered control newer")
        << Change([](ExactFixture& fx) { fx.setTime("wine/drive_c/libs/ctl.ocx", T + 20); })
        << "compilavel" << QStringList{"reference-newer ctl.ocx"};
    QTest::newRow("the compatibility file newer")
        << Change([](ExactFixture& fx) { fx.setTime("proj/compat/Proj.dll", T + 20); })
        << "compilavel" << QStringList{"compat-file-newer Proj.dll"};
    // The new LIBID is in no registry section and the hint file is absent, so both ways to the
    // library fail. The row reports that but stays current, because the inputs that were found are
    // older than the compiled file.
    QTest::newRow("a library nobody registered, its hint missing") << Change([](ExactFixture& fx) {
        QStringList lines = kProject;
        lines[1].replace(QString::fromLatin1(kLibrary), "{00000000-0000-0000-0000-00000000000A}");
        fx.writeProject(lines);
    }) << "nao_prec_compilar" << QStringList{"reference-unresolved", "newest-input Proj.vbp"};
    // Without a compiled file there is nothing to compare times with, so the status is the
    // unverified one and not the stale one.
    QTest::newRow("the compiled file missing")
        << Change([](ExactFixture& fx) { QFile::remove(fx.path("proj/Proj.dll")); })
        << "nao_verificado" << QStringList{"output-missing Proj.dll"};
}

void Tst_exactcheck::withoutRecordTheTimesOfEveryInputDecide()
{
    QFETCH(Change, change);
    QFETCH(QString, status);
    QFETCH(QStringList, reasons);

    ExactFixture fx;
    change(fx);
    // The state file does not exist and nothing is recorded, which is what leaves the decision to
    // the times.
    BuildState state(fx.state());
    const ProjectRow row = analyse(fx, state);
    QCOMPARE(row.statusKey, status);
    QStringList found = told(row);
    // An unresolved reference names the line's library: its kind is what matters here.
    for (QString& reason : found) {
        // Cut down to its kind so the comparison below does not depend on how the library is
        // named.
        if (reason.startsWith("reference-unresolved"))
            reason = "reference-unresolved";
    }
    QCOMPARE(found, reasons);
    // The unresolved library must reach the log as well as the row.
    if (reasons.contains("reference-unresolved"))
        QVERIFY(fx.log().lines().join('\n').contains("Reference not resolved"));
}

void Tst_exactcheck::withRecordOnlyContentAndSettingsDecide_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<BuildSettings>("settings");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("reasons");

    const QString current = "nao_prec_compilar";
    const auto projectWith = [](const std::function<void(QStringList&)>& edit) {
        return Change([edit](ExactFixture& fx) {
            QStringList lines = kProject;
            edit(lines);
            fx.writeProject(lines, T + 40);
        });
    };
    QTest::newRow("nothing changed") << Change([](ExactFixture&) {}) << kSettings << current
                                     << QStringList{"newest-input Proj.vbp"};
    QTest::newRow("a branch switch touched every file, no byte changed")
        << Change([](ExactFixture& fx) {
               for (const char* file : {"proj/Proj.vbp", "proj/m.bas", "proj/c.cls",
                                        "proj/compat/Proj.dll", "wine/drive_c/libs/reg.tlb"})
                   fx.setTime(file, T + 50);
           })
        << kSettings << current << QStringList{"newest-input Proj.vbp"};
    QTest::newRow("the compiler counted the revision up")
        << projectWith([](QStringList& lines) { lines[9] = "RevisionVer=4"; }) << kSettings
        << current << QStringList{"newest-input Proj.vbp"};
    QTest::newRow("lines in another order, a reference's hint elsewhere")
        << projectWith([](QStringList& lines) {
               lines.move(3, 7);
               lines[1].replace("..\\hint\\reg.tlb", "C:\\other\\reg.tlb");
           })
        << kSettings << current << QStringList{"newest-input Proj.vbp"};
    QTest::newRow("a compile option changed")
        << projectWith([](QStringList& lines) { lines.append("CompilationType=-1"); }) << kSettings
        << "compilavel" << QStringList{"project-file-changed Proj.vbp"};
    QTest::newRow("the revision changed by hand, no counting")
        << projectWith([](QStringList& lines) {
               lines[8] = "AutoIncrementVer=0";
               lines[9] = "RevisionVer=3";
           })
        << kSettings << "compilavel" << QStringList{"project-file-changed Proj.vbp"};
    QTest::newRow("a source added")
        << Change([](ExactFixture& fx) {
               fx.write("proj/n.bas", "Attribute VB_Name = \"N\"", T);
               fx.writeProject(QStringList(kProject) << "Module=N; n.bas", T);
           })
        << kSettings << "compilavel"
        << QStringList{"project-file-changed Proj.vbp", "source-changed n.bas"};
    QTest::newRow("a source edited")
        << Change([](ExactFixture& fx) { fx.edit("proj/c.cls"); }) << kSettings << "compilavel"
        << QStringList{"source-changed c.cls"};
    QTest::newRow("the registered library rebuilt")
        << Change([](ExactFixture& fx) { fx.edit("wine/drive_c/libs/reg.tlb"); }) << kSettings
        << "compilavel" << QStringList{"reference-changed reg.tlb"};
    QTest::newRow("the compatibility file replaced")
        << Change([](ExactFixture& fx) { fx.edit("proj/compat/Proj.dll"); }) << kSettings
        << "compilavel" << QStringList{"compat-file-changed Proj.dll"};
    QTest::newRow("the compiled file replaced")
        << Change([](ExactFixture& fx) { fx.edit("proj/Proj.dll"); }) << kSettings << "compilavel"
        << QStringList{"output-replaced Proj.dll"};
    QTest::newRow("another compiler")
        << Change([](ExactFixture&) {})
        << BuildSettings{{QStringLiteral("compiler"), QStringLiteral("vb6.exe (2 bytes)")}}
        << "compilavel" << QStringList{"settings-changed compiler"};
    // Under other settings the text read may be another one: the project file is read, though
    // its time and size are as recorded.
    QTest::newRow("another compiler, the project file edited under its recorded time and size")
        << Change([](ExactFixture& fx) {
               QStringList lines = kProject;
               lines[4] = "Class=D; c.cls";
               fx.writeProject(lines, T);
           })
        << BuildSettings{{QStringLiteral("compiler"), QStringLiteral("vb6.exe (2 bytes)")}}
        << "compilavel"
        << QStringList{"project-file-changed Proj.vbp", "settings-changed compiler"};
    QTest::newRow("a source gone")
        << Change([](ExactFixture& fx) { QFile::remove(fx.path("proj/m.bas")); }) << kSettings
        << "nao_verificado" << QStringList{"source-unreadable m.bas"};
}

void Tst_exactcheck::withRecordOnlyContentAndSettingsDecide()
{
    QFETCH(Change, change);
    QFETCH(BuildSettings, settings);
    QFETCH(QString, status);
    QFETCH(QStringList, reasons);

    ExactFixture fx;
    BuildState state(fx.state());
    recordBuild(fx, state);
    state.save();
    // The same record in a file of the earlier form decides alike.
    const QString earlier = fx.write("earlier.mareldo-state", earlierState(fx));
    change(fx);

    for (const QString& path : {fx.state(), earlier}) {
        BuildState again(path);
        QCOMPARE(again.load(), QString());
        const ProjectRow row = analyse(fx, again, settings);
        QCOMPARE(told(row), reasons);
        QCOMPARE(row.statusKey, status);
    }
}

void Tst_exactcheck::aTouchedFileIsReadOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("sameSize"); // other bytes of the same length

    QTest::newRow("a source") << "proj/m.bas" << QByteArray("Attribute VB_Name = \"X\"");
    QStringList lines = kProject;
    lines[4] = "Class=D; c.cls";
    QTest::newRow("the project file") << "proj/Proj.vbp" << crlf(lines);
}

void Tst_exactcheck::aTouchedFileIsReadOnce()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, sameSize);

    ExactFixture fx;
    BuildState state(fx.state());
    recordBuild(fx, state);
    state.save();
    fx.setTime(file, T + 50);

    // The first look reads the touched file and keeps its new time; the next one needs no
    // reading: a later edit that kept time and size would go unseen, which shows it was not read.
    BuildState first(fx.state());
    first.load();
    QCOMPARE(analyse(fx, first).statusKey, QString("nao_prec_compilar"));
    QVERIFY(first.isDirty());
    first.save();
    BuildState second(fx.state());
    second.load();
    QCOMPARE(QFileInfo(fx.path(file)).size(), sameSize.size());
    fx.write(file, sameSize, T + 50);
    const QString name = QFileInfo(file).fileName();
    QCOMPARE(told(analyse(fx, second)), QStringList{"newest-input " + name});
    QVERIFY(!second.isDirty());
    // At another time the same bytes are read, and the change is seen.
    fx.setTime(file, T + 60);
    const QString changed =
        file.endsWith(".vbp") ? "project-file-changed Proj.vbp" : "source-changed m.bas";
    QCOMPARE(told(analyse(fx, second)), QStringList{changed});
}

void Tst_exactcheck::badStateFileIsTheTimeRule_data()
{
    QTest::addColumn<QByteArray>("content"); // "CUT" stands for a sound state cut in half
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("writable");

    // Empty content means no state file is written at all; a missing file is not an error, so load
    // gives no reason.
    QTest::newRow("none yet") << QByteArray() << "" << true;
    QTest::newRow("truncated") << QByteArray("CUT") << "it is damaged" << true;
    // The first line identifies the file as a state, so although its version is refused it may
    // still be replaced by a new one.
    QTest::newRow("another version")
        << QByteArray("mareldo-state 99\nproject\tproj/Proj.vbp\tabc\nend\t1\n")
        << "it is of another version" << true;
    // The first line is accepted here and the lines after it are at fault, hence "damaged" and not
    // "another version".
    QTest::newRow("a line not as written")
        << QByteArray("mareldo-state 2\nproject\tproj/Proj.vbp\tabc\ninput\tm.bas\tx\n"
                      "end\t1\n")
        << "it is damaged" << true;
    // A file that does not start like a state belongs to someone else: it is refused on load and
    // save must not overwrite it.
    QTest::newRow("a list file, not ours")
        << QByteArray("[DadosProjetos]\r\nCount=1\r\n[Projetos]\r\nprj01=a.vbp\r\n")
        << "it is not a state file of this program" << false;
    QTest::newRow("another program's JSON") << QByteArray("{\"format\": \"other\", \"version\": 1}")
                                            << "it is not a state file of this program" << false;
}

void Tst_exactcheck::badStateFileIsTheTimeRule()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    QFETCH(bool, writable);

    ExactFixture fx;
    // A sound state is recorded and saved first and then shortened to half its bytes, so the cut
    // follows the real format without this test having to spell it out.
    if (content == "CUT") {
        BuildState sound(fx.state());
        recordBuild(fx, sound);
        sound.save();
        QFile file(fx.state());
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 half = file.size() / 2;
        QVERIFY(file.resize(half));
        file.close();
        QFile cut(fx.state());
        QVERIFY(cut.open(QIODevice::ReadOnly));
        content = cut.readAll();
    } else if (!content.isEmpty()) {
        fx.write("proj.mareldo-state", content);
    }
    // In the truncated case the recorded content still matches m.bas, so wrongly trusting what is
    // left of the record would give a current row. Only the time rule gives "source-newer".
    fx.setTime("proj/m.bas", T + 20); // the times say stale

    BuildState state(fx.state());
    QCOMPARE(state.load(), why);
    const ProjectRow row = analyse(fx, state);
    QCOMPARE(told(row), QStringList{"source-newer m.bas"});

    // A build's record is then written over a state of ours, never over another file.
    ExactCheck exact(state, kSettings, fx.registry);
    // The row carries its inputs even when no record could be used, so a build can be recorded
    // from this state.
    exact.record(*row.exactInputs, {});
    if (writable) {
        state.save();
        BuildState read(fx.state());
        QCOMPARE(read.load(), QString());
        QVERIFY(read.find(fx.project()));
    } else {
        // The refusal must leave the other file byte for byte as it was, which the read below
        // confirms.
        QVERIFY_THROWS_EXCEPTION(MareldoError, state.save());
        QFile left(fx.state());
        QVERIFY(left.open(QIODevice::ReadOnly));
        QCOMPARE(left.readAll(), content);
    }
}

// Saves a record, looks at how it names files, then copies the project and the state to another
// folder and expects the row to be current there.
void Tst_exactcheck::movedWorkspaceKeepsItsRecords()
{
    ExactFixture fx;
    {
        BuildState state(fx.state());
        recordBuild(fx, state);
        state.save();
    }
    QFile saved(fx.state());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The workspace's files are named relative to the state; the Wine prefix's library is not.
    QVERIFY(bytes.contains("\tproj/m.bas\t"));
    // The prefix lies below the state's folder as well in this fixture, yet its library is
    // expected under its full path.
    QVERIFY(!bytes.contains(fx.path("proj").toUtf8()));
    QVERIFY(bytes.contains(fx.path("wine/drive_c/libs/reg.tlb").toUtf8()));

    // The project and its state moved together, times kept: still current.
    const QString moved = fx.mkdir("moved");
    // The registered libraries are not copied: the moved project still finds them through the same
    // registry at their old paths.
    for (const char* file :
         {"proj/Proj.vbp", "proj/m.bas", "proj/c.cls", "proj/compat/Proj.dll", "proj/Proj.dll"}) {
        const QString to = moved + '/' + file;
        QDir().mkpath(QFileInfo(to).path());
        QVERIFY(QFile::copy(fx.path(file), to));
        // A copy may get a new time, so the original's is put back to keep the order of inputs and
        // compiled file.
        QVERIFY(FileTimes::setLastModified(to, *FileTimes::fileLastModified(fx.path(file))));
    }
    QVERIFY(QFile::copy(fx.state(), moved + "/proj.mareldo-state"));
    BuildState state(moved + "/proj.mareldo-state");
    QCOMPARE(state.load(), QString());
    ExactCheck exact(state, kSettings, fx.registry);
    const ProjectRow row =
        ProjectStatus::classify(moved + "/proj/Proj.vbp", fx.log(), nullptr, &exact);
    QCOMPARE(told(row), QStringList{"newest-input Proj.vbp"});
    QCOMPARE(row.statusKey, QString("nao_prec_compilar"));
}

// A check reads only the records it asks for; a save writes the others back as they were read.
void Tst_exactcheck::recordsNotAskedForAreWrittenBackAsRead()
{
    ExactFixture fx;
    fx.write("lib/Lib.vbp", crlf({"Type=OleDll", "Class=C; c.cls", "ExeName32=\"Lib.dll\""}), T);
    fx.write("lib/c.cls", "Attribute", T);
    fx.write("lib/Lib.dll", "MZ lib", T + 10);
    const QString lib = fx.path("lib/Lib.vbp");
    // A record of the earlier form beside one of this build, and Lib's named twice (two parts of
    // one record, as such a file was always read).
    QByteArray text = earlierState(fx);
    text.chop(QByteArrayView("end\t1\n").size());
    {
        BuildState built(fx.state());
        ExactCheck exact(built, kSettings, fx.registry);
        exact.record(*ProjectStatus::classify(lib, fx.log(), nullptr, &exact).exactInputs, {});
        built.save();
        QFile file(fx.state());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray libLines =
            file.readAll().sliced(QByteArrayView("mareldo-state 2\n").size());
        const qsizetype settings = libLines.indexOf("setting\t");
        text += libLines.first(settings) + "project\tlib/Lib.vbp\t" +
                ExactCheck::projectHash(QString::fromUtf8(
                    crlf({"Type=OleDll", "Class=C; c.cls", "ExeName32=\"Lib.dll\""}))) +
                '\n' + libLines.sliced(settings);
    }
    QVERIFY(text.endsWith("end\t1\n"));
    text.replace("end\t1\n", "end\t2\n");
    fx.write("proj.mareldo-state", text);

    // Only Proj's record is asked for and changed (a touched source's new time); Lib's stays in
    // the file as it was, and reads as before.
    fx.setTime("proj/m.bas", T + 50);
    {
        BuildState state(fx.state());
        QCOMPARE(state.load(), QString());
        QCOMPARE(analyse(fx, state).statusKey, QString("nao_prec_compilar"));
        QVERIFY(state.isDirty());
        state.save();
    }
    QFile saved(fx.state());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray written = saved.readAll();
    const qsizetype libAt = text.indexOf("project\tlib/Lib.vbp");
    const QByteArray libPart = text.sliced(libAt, text.indexOf("end\t") - libAt);
    QVERIFY(written.contains(libPart));
    QVERIFY(written.endsWith("end\t2\n"));
    BuildState state(fx.state());
    QCOMPARE(state.load(), QString());
    ExactCheck exact(state, kSettings, fx.registry);
    QCOMPARE(told(ProjectStatus::classify(lib, fx.log(), nullptr, &exact)),
             QStringList{"newest-input Lib.vbp"});
    QCOMPARE(told(analyse(fx, state)), QStringList{"newest-input m.bas"});
    QVERIFY(!state.isDirty());
    // A source of Lib edited is seen through the record read back.
    fx.edit("lib/c.cls");
    QCOMPARE(told(ProjectStatus::classify(lib, fx.log(), nullptr, &exact)),
             QStringList{"source-changed c.cls"});
}

// Judges two projects together, with and without the exact check, to compare how a dependency's
// newer compiled file reaches the project that uses it.
void Tst_exactcheck::cascadeFollowsContent()
{
    // App references Lib's project; App was built against Lib's compiled file as it is now.
    ExactFixture fx;
    fx.write("lib/Lib.vbp", crlf({"Type=OleDll", "Class=C; c.cls", "ExeName32=\"Lib.dll\""}), T);
    fx.write("lib/c.cls", "Attribute", T);
    fx.write("lib/Lib.dll", "MZ lib", T + 10);
    fx.write("app/App.vbp",
             crlf({"Type=Exe", "Reference=*\\A..\\lib\\Lib.vbp", "Module=M; m.bas",
                   "ExeName32=\"App.exe\""}),
             T);
    fx.write("app/m.bas", "Attribute", T);
    fx.write("app/App.exe", "MZ app", T + 20);
    const QString lib = fx.path("lib/Lib.vbp");
    const QString app = fx.path("app/App.vbp");
    BuildState state(fx.state());
    {
        ExactCheck exact(state, kSettings, fx.registry);
        const ProjectRow row = ProjectStatus::classify(app, fx.log(), nullptr, &exact);
        // Lib's compiled file is passed as one App was built against, so its present content
        // becomes part of App's record. This is what the later runs compare with.
        exact.record(*row.exactInputs, {fx.path("lib/Lib.dll")});
    }
    // Classifies both projects, then lets StaleCascade pass staleness along the build order and
    // returns App's reasons. App is the second row, so the order of the list matters. Without the
    // exact check both steps get a null pointer and go by times.
    const auto cascade = [&](bool useExact) {
        ExactCheck exact(state, kSettings, fx.registry);
        QList<ProjectRow> rows{
            ProjectStatus::classify(lib, fx.log(), nullptr, useExact ? &exact : nullptr),
            ProjectStatus::classify(app, fx.log(), nullptr, useExact ? &exact : nullptr)};
        StaleCascade::apply(rows, BuildOrder::fromRows(rows), useExact ? &exact : nullptr);
        return told(rows[1]);
    };

    // Lib's compiled file written again with the same bytes, after App's: the times call App
    // stale, its content not.
    fx.setTime("lib/Lib.dll", T + 30);
    // Lib.dll at T + 30 is past App.exe at T + 20, which is all the time rule sees.
    QCOMPARE(cascade(false), QStringList{"dependency-newer Lib.vbp"});
    QCOMPARE(cascade(true), QStringList{"newest-input App.vbp"});
    // Other bytes: stale either way.
    fx.edit("lib/Lib.dll", T + 60);
    QCOMPARE(cascade(true), QStringList{"dependency-newer Lib.vbp"});
}

// State files already written hold this hash of each project: its bytes are those of the
// project's meaningful lines (trimmed, not empty, a type library's hint left empty, the revision
// left out when the compiler counts it), sorted and joined by a line feed, in UTF-8.
void Tst_exactcheck::projectHashIsThatOfTheMeaningfulLines()
{
    const QString hinted =
        "Reference=*\\G" + QString::fromLatin1(kLibrary) + "#1.0#0#..\\hint\\reg.tlb#Lib";
    const QString unhinted = "Reference=*\\G" + QString::fromLatin1(kLibrary) + "#1.0#0##Lib";
    const QString text = "Type=Exe\r\n  Module=M; m.bas  \r\n\r\n" + hinted +
                         "\r\nName=\"Açaí\"\nExeName32=\"App.exe\"\n\t\n";
    const QByteArray canonical =
        ("ExeName32=\"App.exe\"\nModule=M; m.bas\nName=\"Açaí\"\n" + unhinted + "\nType=Exe")
            .toUtf8();
    QCOMPARE(ExactCheck::projectHash(text), ContentHash::ofBytes(canonical));

    // Counted by the compiler, the revision is not part of it; else it is.
    const QString counted = "AutoIncrementVer=1\nRevisionVer=7\nType=Exe\n";
    QCOMPARE(ExactCheck::projectHash(counted),
             ContentHash::ofBytes("AutoIncrementVer=1\nType=Exe"));
    const QString kept = "AutoIncrementVer=0\nRevisionVer=7\nType=Exe";
    QCOMPARE(ExactCheck::projectHash(kept),
             ContentHash::ofBytes("AutoIncrementVer=0\nRevisionVer=7\nType=Exe"));
    QCOMPARE(ExactCheck::projectHash(QString()), ContentHash::ofBytes(QByteArray()));
}

// A state kept beside the tree names its files from its own folder, up to two folders up.
void Tst_exactcheck::keysAreRelativeUpToTwoFoldersUp()
{
    TestFixture fx;
    const QString root = fx.root();
    const QString folder = root + "/a/b/state";
    const BuildState state(folder + "/s.mareldo-state");
    QCOMPARE(state.keyOf(folder + "/x/y.bas"), QString("x/y.bas"));
    QCOMPARE(state.keyOf(folder + "/./x//z/../y.bas/"), QString("x/y.bas"));
    QCOMPARE(state.keyOf(root + "/a/b/tree/m.bas"), QString("../tree/m.bas"));
    QCOMPARE(state.keyOf(root + "\\a\\b\\tree\\sub\\..\\m.bas"), QString("../tree/m.bas"));
    QCOMPARE(state.keyOf(root + "/a/b/stateful/m.bas"), QString("../stateful/m.bas"));
    QCOMPARE(state.keyOf(root + "/a/other/m.bas"), QString("../../other/m.bas"));
    QCOMPARE(state.keyOf(root + "/a/m.bas"), QString("../../m.bas"));
    QCOMPARE(state.keyOf(root + "/far/m.bas"), root + "/far/m.bas");
    // The folder and those above it, as QDir names them.
    for (const QString& above : {folder, root + "/a/b", root + "/a"})
        QCOMPARE(state.keyOf(above), QDir(folder).relativeFilePath(above));
}

// A file in a folder asked about a moment ago takes that folder's key and its name; each path
// here is keyed as the long way keys it (a name of "." after it never takes the short way),
// before and after its folder was seen, whatever its shape: the system's folder inside the
// state's, the state's folder and those above it, separators of both kinds, dots.
void Tst_exactcheck::keysOfAFolderAskedAboutAgainAreTheSame()
{
    TestFixture fx;
    const QString root = fx.root();
    const QString folder = root + "/a/b/state";
    const EnvironmentGuard prefix{"WINEPREFIX"};
    prefix.set(folder + "/wine");
    const BuildState state(folder + "/s.mareldo-state");
    const QStringList files = {
        folder + "/x/y.bas",
        folder + "\\x\\z.frm",
        folder + "/x/./w.bas",
        folder + "//x//v.bas",
        folder + "/x/sub/../u.bas",
        folder + "/m.bas",
        folder + "/wine/lib.tlb",
        folder + "/wine/c/lib.tlb",
        folder + "/winex/m.bas",
        root + "/a/b/tree/m.bas",
        root + "/a/b/m.bas",
        root + "/a/m.bas",
        root + "/a/b/c/d/../m.bas",
        root + "/far/m.bas",
        folder + "/x/..",
        "/m.bas",
        "//m.bas",
        "/x/..",
        folder,
        root + "/a/b",
    };
    for (const QString& file : files) {
        const QString longWay = state.keyOf(file + "/.");
        QCOMPARE(state.keyOf(file), longWay);
        QCOMPARE(state.keyOf(file), longWay);
    }
    QCOMPARE(state.keyOf(folder + "\\x\\z.frm"), QString("x/z.frm"));
    QCOMPARE(state.keyOf(folder + "/wine/c/lib.tlb"), folder + "/wine/c/lib.tlb");
    QCOMPARE(state.keyOf(root + "/a/b/c/d/../m.bas"), QString("../c/m.bas"));
}

void Tst_exactcheck::stateFileNumbersReadAsWritten_data()
{
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<qint64>("sizeRead");
    QTest::addColumn<qint64>("nanosecondsRead");

    QTest::newRow("plain") << QByteArray("1524") << QByteArray("1704173341000000000") << true
                           << qint64(1524) << qint64(1704173341000000000);
    QTest::newRow("before 1970") << QByteArray("0") << QByteArray("-5000000000") << true
                                 << qint64(0) << qint64(-5000000000);
    QTest::newRow("largest") << QByteArray("007") << QByteArray("9223372036854775807") << true
                             << qint64(7) << std::numeric_limits<qint64>::max();
    QTest::newRow("a sign") << QByteArray("+12") << QByteArray("1") << true << qint64(12)
                            << qint64(1);
    QTest::newRow("too large") << QByteArray("1") << QByteArray("9223372036854775808") << false
                               << qint64(0) << qint64(0);
    QTest::newRow("not a number") << QByteArray("12a") << QByteArray("1") << false << qint64(0)
                                  << qint64(0);
    QTest::newRow("no digits") << QByteArray("-") << QByteArray("1") << false << qint64(0)
                               << qint64(0);
    QTest::newRow("a field more") << QByteArray("1") << QByteArray("1\textra") << false << qint64(0)
                                  << qint64(0);
}

// Sizes and times come back as written; a field that is no number leaves the file unused.
void Tst_exactcheck::stateFileNumbersReadAsWritten()
{
    QFETCH(QByteArray, size);
    QFETCH(QByteArray, time);
    QFETCH(bool, sound);
    QFETCH(qint64, sizeRead);
    QFETCH(qint64, nanosecondsRead);

    const QByteArray text = "mareldo-state 2\nproject\tp.vbp\th\ninput\tm.bas\t" + size + '\t' +
                            time + "\tabc\nend\t1\n";
    const BuildStateText::Read read = BuildStateText::read(text);
    QCOMPARE(read.problem.isEmpty(), sound);
    if (!sound) {
        QVERIFY(read.records.isEmpty());
        return;
    }
    const RecordedFile* input = read.records.value("p.vbp").input("m.bas");
    QVERIFY(input);
    QCOMPARE(input->version.size, sizeRead);
    QCOMPARE(FileTimes::toUnixNanoseconds(input->version.time), nanosecondsRead);
    QCOMPARE(input->hash, QByteArray("abc"));
}

// Runs the tests with a core application, so no display is needed. The class is declared in this
// source file, so its generated moc code has to be included below.
QTEST_GUILESS_MAIN(Tst_exactcheck)
#include "tst_exactcheck.moc"
