/*
 * Checks the reading of project files, the build graph made from their references and the
 * spreading of staleness through that graph, mostly from tables of inputs and expected results.
 * References go from text into ProjectReferences, from there into BuildOrder, and the graph
 * together with a list of status rows goes into StaleCascade::apply. Graph and cascade cases are
 * one-line descriptions that listOf turns into project text in memory; names and groups turn the
 * answers back into short strings, so results compare as text. BuildOrder answers in row numbers,
 * so a graph must be read against the same project list, in the same order, that it was built
 * from.
 */
#include "analysis/BuildOrder.h"
#include "analysis/ProjectReferences.h"
#include "analysis/ProjectStatus.h"
#include "analysis/StaleCascade.h"
#include "platform/WinPath.h"
#include "TestFixture.h"

#include <QtTest>

namespace {

// Expected project paths go through WinPath::absolute because the references under test come back
// as absolute paths, not as the relative text written in the project file.
QString fileIn(const TestFixture& fx, const QString& relative)
{
    return WinPath::absolute(fx.path(relative));
}

// A list described in a line: projects separated by spaces, each "Name" or "Name>ref,ref"; a
// ref "@Other" is a project reference to Other/Other.vbp, any other ref a library file name.
// Every project X lives at X/X.vbp and builds X.dll, unless "=FILE" follows its name.
QList<BuildOrder::Project> listOf(const QString& description)
{
    QList<BuildOrder::Project> projects;
    for (const QString& item : description.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The item is cut at ">" before "=", so a compiled name has to stand before the
        // references: "One=Common.dll>@Two" works, the other order would make "=Common.dll" part
        // of a reference.
        const QStringList parts = item.split(QLatin1Char('>'));
        const QStringList naming = parts[0].split(QLatin1Char('='));
        const QString name = naming[0];
        // Without "=FILE" there is no second part and the default applies: "A" builds A.dll, while
        // "Core=core.dll" builds core.dll.
        const QString compiled = naming.value(1, name + QStringLiteral(".dll"));
        QStringList lines{QStringLiteral("Type=OleDll"),
                          QStringLiteral("ExeName32=\"%1\"").arg(compiled)};
        // An item without ">" has no second part; value(1) then gives an empty string and the loop
        // adds no reference lines.
        for (const QString& ref : parts.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // arg() fills both places of %1, so "@B" becomes *\A..\B\B.vbp. Seen from
            // /base/D/D.vbp that is /base/B/B.vbp, the path that line 'B' of the same description
            // gets.
            if (ref.startsWith(QLatin1Char('@')))
                lines.append(QStringLiteral("Reference=*\\A..\\%1\\%1.vbp").arg(ref.mid(1)));
            else
                lines.append(
                    QStringLiteral("Object={00000000-0000-0000-0000-000000000001}#1.0#0; %1")
                        .arg(ref));
        }
        // These paths need not exist, as the text is handed to fromText directly. The path still
        // matters: relative references are resolved against it, and project references are matched
        // by it.
        const QString path = QStringLiteral("/base/%1/%1.vbp").arg(name);
        projects.append({path, ProjectReferences::fromText(path, lines.join(QLatin1Char('\n')))});
    }
    return projects;
}

// Turns row numbers into project names in the order given. Dropping four characters removes
// ".vbp", so rows 3 and 1 of "D C B A" read "A C". Each row must be a valid index into the list.
QString names(const QList<BuildOrder::Project>& projects, const QList<int>& rows)
{
    QStringList parts;
    for (const int row : rows)
        parts.append(WinPath::fileNamePart(projects[row].path).chopped(4));
    return parts.join(QLatin1Char(' '));
}

// Keeps both the order of the groups and the order inside each group, so a cycle or duplicate list
// that is merely arranged differently fails the comparison.
QString groups(const QList<BuildOrder::Project>& projects, const QList<QList<int>>& of)
{
    QStringList parts;
    for (const QList<int>& group : of)
        parts.append(names(projects, group));
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// Qt Test runs the private slots; for a test with a matching _data slot it first fills the table
// there, then calls the test once per row.
class Tst_buildorder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the standard writable locations to separate test folders, so a run leaves
    // the user's own settings and data alone. It has to be set before any test asks for such a
    // location.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void referenceLines_data();
    void referenceLines();
    void unreadableProjectHasNoReferences();
    void graphs_data();
    void graphs();
    void longChainKeepsTheStack();
    void cascade_data();
    void cascade();
};

// What each kind of line of a project file adds: project paths relative to the project's folder,
// library file names, the compiled file's name.
void Tst_buildorder::referenceLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("project"); // relative to the fixture; "" for none
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("compiled");

    // The line is placed in App/App.vbp, so "..\Lib\Lib.vbp" leaves App and ends at Lib/Lib.vbp.
    QTest::newRow("project with ..") << "Reference=*\\A..\\Lib\\Lib.vbp"
                                     << "Lib/Lib.vbp"
                                     << ""
                                     << "";
    // Here the path follows "\A" without any leading dots and uses a forward slash; it stays below
    // App.
    QTest::newRow("project beside") << "Reference=*\\ASub/Util.vbp"
                                    << "App/Sub/Util.vbp"
                                    << ""
                                    << "";
    QTest::newRow("control project") << "Object=*\\A..\\Ctl\\Ctl.vbp"
                                     << "Ctl/Ctl.vbp"
                                     << ""
                                     << "";
    QTest::newRow("type library")
        << "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\..\\Windows\\"
           "System32\\stdole2.tlb#OLE Automation"
        << ""
        << "stdole2.tlb"
        << "";
    // The file is the fourth field between the hashes. Counting from the end would fail here,
    // because the description "C# core" brings a hash of its own.
    QTest::newRow("type library with a hash in its description")
        << "Reference=*\\G{11111111-0000-0000-0000-000000000000}#1.0#0#C:\\Out\\Core.dll#C# core"
        << ""
        << "Core.dll"
        << "";
    QTest::newRow("control library") << "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; "
                                        "MSCOMCTL.OCX"
                                     << ""
                                     << "MSCOMCTL.OCX"
                                     << "";
    QTest::newRow("compiled name with a folder") << "ExeName32=\"bin\\Lib.dll\""
                                                 << ""
                                                 << ""
                                                 << "Lib.dll";
    QTest::newRow("compiled name with blanks around it") << "ExeName32= \"Lib.dll\" "
                                                         << ""
                                                         << ""
                                                         << "Lib.dll";
    // Keys are matched with their exact case, unlike file names, so this line adds nothing.
    QTest::newRow("key in other case is another key") << "reference=*\\A..\\Lib\\Lib.vbp"
                                                      << ""
                                                      << ""
                                                      << "";
    // With no "; file" after the version there is no library name to record, and this must not
    // leave an empty entry in the list.
    QTest::newRow("object without a file") << "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0"
                                           << ""
                                           << ""
                                           << "";
}

void Tst_buildorder::referenceLines()
{
    QFETCH(QString, line);
    QFETCH(QString, project);
    QFETCH(QString, library);
    QFETCH(QString, compiled);
    TestFixture fx;
    // The "Type=Exe" line makes the text acceptable as a project, so a missing reference can be
    // blamed on the line under test. Lines end in CR LF, and no CR may stick to the values read.
    const QString vbp =
        fx.write(QStringLiteral("App/App.vbp"), "Type=Exe\r\n" + line.toUtf8() + "\r\n");
    const ProjectReferences references = ProjectReferences::read(vbp);
    QCOMPARE(references.error, QString());
    // The whole list is compared, so a line read as both a project and a library reference fails
    // as well.
    QCOMPARE(references.projects,
             project.isEmpty() ? QStringList() : QStringList{fileIn(fx, project)});
    QCOMPARE(references.libraries, library.isEmpty() ? QStringList() : QStringList{library});
    QCOMPARE(references.compiledName, compiled);
    // The analysis finds the same in its own pass over the file.
    const ProjectRow row = ProjectStatus::classify(vbp, fx.log(), nullptr);
    QCOMPARE(row.references.projects, references.projects);
    QCOMPARE(row.references.libraries, references.libraries);
    QCOMPARE(row.references.compiledName, compiled);
}

void Tst_buildorder::unreadableProjectHasNoReferences()
{
    TestFixture fx;
    // This file exists and has a well-formed reference but no Type line. The second path of the
    // loop below does not exist at all. Both must report an error and give no project references.
    const QString notProject =
        fx.write(QStringLiteral("X/X.vbp"), "Reference=*\\A..\\Y\\Y.vbp\r\n");
    for (const QString& path : {notProject, fx.path(QStringLiteral("missing.vbp"))}) {
        const ProjectReferences references = ProjectReferences::read(path);
        QVERIFY2(!references.error.isEmpty(), qPrintable(path));
        QVERIFY(references.projects.isEmpty());
    }
}

void Tst_buildorder::graphs_data()
{
    // The order column holds names in build order, while levels holds one number per project in
    // list order. A level is 0 without dependencies, otherwise one more than the highest level
    // among them.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("order"); // "" when there is none
    QTest::addColumn<QString>("levels");
    QTest::addColumn<QString>("cycles");
    QTest::addColumn<QString>("duplicates");

    // C reaches A through its library name and B through a project reference; both make an edge. D
    // is at level 2 above C and B, both at 1. Of those two C is built first because it is listed
    // first.
    QTest::newRow("diamond listed top first") << "D>@B,@C C>A.dll B>@A A"
                                              << "A C B D"
                                              << "2 1 1 0"
                                              << ""
                                              << "";
    QTest::newRow("chain listed backwards") << "C>@B B>@A A"
                                            << "A B C"
                                            << "2 1 0"
                                            << ""
                                            << "";
    // Neither the two libraries nor Elsewhere belongs to a project of this list, so they add no
    // edges and are no error.
    QTest::newRow("no edges keep the list order") << "Y>stdole2.tlb,MSCOMCTL.OCX X>@Elsewhere W"
                                                  << "Y X W"
                                                  << "0 0 0"
                                                  << ""
                                                  << "";
    QTest::newRow("library by compiled name in other case") << "App>CORE.DLL Core=core.dll"
                                                            << "Core App"
                                                            << "1 0"
                                                            << ""
                                                            << "";
    QTest::newRow("reference to itself is no edge") << "A>@A,A.dll"
                                                    << "A"
                                                    << "0"
                                                    << ""
                                                    << "";
    // Only A and B wait for each other. D waits on the cycle and C is needed by it, yet neither is
    // reported as part of it. One cycle is enough to leave the whole list without order and
    // levels.
    QTest::newRow("cycle with a project waiting on it") << "C A>@B D>@A B>@A,C.dll"
                                                        << ""
                                                        << ""
                                                        << "A B"
                                                        << "";
    QTest::newRow("two cycles") << "A>@B B>@A C>@D D>@C"
                                << ""
                                << ""
                                << "A B | C D"
                                << "";
    // Common.dll has two producers, differing only in case, so the name cannot tell which one User
    // needs. No edge is made and the list order stands.
    QTest::newRow("duplicate output makes no edge")
        << "User>Common.dll One=Common.dll Two=COMMON.DLL"
        << "User One Two"
        << "0 0 0"
        << ""
        << "One Two";
    // A project reference names its target by path, so it stays clear even when the compiled name
    // is shared: User waits for Two and rises to level 1.
    QTest::newRow("project reference to a duplicate still counts")
        << "User>@Two One=Common.dll Two=Common.dll"
        << "One Two User"
        << "1 0 0"
        << ""
        << "One Two";
}

void Tst_buildorder::graphs()
{
    QFETCH(QString, list);
    QFETCH(QString, order);
    QFETCH(QString, levels);
    QFETCH(QString, cycles);
    QFETCH(QString, duplicates);
    const QList<BuildOrder::Project> projects = listOf(list);
    const BuildOrder graph(projects);
    const std::optional<QList<int>> sequence = graph.order();
    // An absent order reads as an empty string, which is what the cycle rows expect.
    QCOMPARE(sequence ? names(projects, *sequence) : QString(), order);
    QString levelText;
    if (const std::optional<QList<int>> level = graph.levels()) {
        QStringList parts;
        for (const int value : *level)
            parts.append(QString::number(value));
        levelText = parts.join(QLatin1Char(' '));
    }
    QCOMPARE(levelText, levels);
    QCOMPARE(groups(projects, graph.cycles()), cycles);
    QCOMPARE(groups(projects, graph.duplicateOutputs()), duplicates);
    // Whatever the order, no project comes before one it waits for.
    if (sequence) {
        // Inverts the order, giving each row its position. For the diamond the order is rows 3 1 2
        // 0 and place becomes 3 1 2 0: D in row 0 comes last, after its dependencies at 1 and 2.
        QList<int> place(projects.size());
        for (int i = 0; i < sequence->size(); ++i)
            place[sequence->at(i)] = i;
        for (int i = 0; i < projects.size(); ++i) {
            for (const int dependency : graph.dependencies(i))
                QVERIFY(place[dependency] < place[i]);
        }
    }
}

void Tst_buildorder::longChainKeepsTheStack()
{
    // Each project waits for the next one in the list, and the last for the first: one cycle of
    // the whole list, deeper than a recursive search could go.
    constexpr int n = 100'000;
    QList<BuildOrder::Project> projects;
    projects.reserve(n);
    for (int i = 0; i < n; ++i) {
        ProjectReferences references;
        references.compiledName = QStringLiteral("P%1.dll").arg(i);
        // The remainder closes the ring: project 0 needs P1.dll, and project 99999 needs P0.dll.
        references.libraries = {QStringLiteral("P%1.dll").arg((i + 1) % n)};
        projects.append({QStringLiteral("/base/P%1.vbp").arg(i), references});
    }
    const BuildOrder cyclic(projects);
    QCOMPARE(cyclic.cycles().size(), 1);
    QCOMPARE(cyclic.cycles().front().size(), n);
    // Removing the last project's reference opens the ring into a plain chain. The graph is built
    // anew from the changed list.
    projects.last().references.libraries.clear();
    const BuildOrder chain(projects);
    QVERIFY(chain.cycles().isEmpty());
    // The two equal numbers mean different things: the first project to build is row 99999, the
    // one without references, and row 0 has level 99999 because that many projects lie below it.
    QCOMPARE(chain.order()->front(), n - 1);
    QCOMPARE(chain.levels()->front(), n - 1);
}

// Statuses are written one letter a row: c "compilavel", n "nao_prec_compilar", v
// "nao_verificado". After the cascade a row made stale reads "c<X" when X is to be rebuilt, and
// "c^X" when X's compiled file is newer.
void Tst_buildorder::cascade_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("statuses");
    QTest::addColumn<QString>("compiledTimes");
    QTest::addColumn<QString>("expected");

    // B turns stale because of A, and C because of B, although B's file is not newer. The rows
    // must therefore be handled dependencies first, not in list order. Equal times do not count as
    // newer.
    QTest::newRow("chain listed backwards") << "C>@B B>@A A"
                                            << "n n c"
                                            << "1 1 1"
                                            << "c<B c<A c";
    QTest::newRow("newer compiled dependency") << "App>@Lib Lib"
                                               << "n n"
                                               << "10 20"
                                               << "c^Lib n";
    QTest::newRow("older compiled dependency") << "App>@Lib Lib"
                                               << "n n"
                                               << "20 10"
                                               << "n n";
    // Both reasons apply to App, since Lib is to be rebuilt and New has 20 against 10. One reason
    // is kept, here the rebuilt Lib.
    QTest::newRow("rebuilt dependency named before a newer one") << "App>@Lib,@New Lib New"
                                                                 << "n c n"
                                                                 << "10 1 20"
                                                                 << "c<Lib c n";
    // B is unverified, so it is not marked although C is to be rebuilt, and A behind it stays as
    // it was. The time 0 leaves a row without a compiled time.
    QTest::newRow("unknown rows neither pass on nor take") << "A>@B B>@C C D>@C"
                                                           << "n v c v"
                                                           << "1 0 1 0"
                                                           << "n v c v";
    // The cascade must work even where the graph has no order. B is already to be compiled and
    // keeps its own state, while A takes its reason from B and C takes its from A.
    QTest::newRow("cycle") << "A>@B B>@A C>@A"
                           << "n c n"
                           << "1 1 1"
                           << "c<B c c<A";
}

void Tst_buildorder::cascade()
{
    QFETCH(QString, list);
    QFETCH(QString, statuses);
    QFETCH(QString, compiledTimes);
    QFETCH(QString, expected);
    const QList<BuildOrder::Project> projects = listOf(list);
    const BuildOrder graph(projects);
    const QStringList letters = statuses.split(' ');
    const QStringList times = compiledTimes.split(' ');
    // Used in both directions: letter to status key when building rows, and key back to letter
    // when reading them. The three values must stay distinct for the second to work.
    const QHash<QString, QString> keys{{"c", StatusKey::Compilavel},
                                       {"n", StatusKey::NaoPrecCompilar},
                                       {"v", StatusKey::NaoVerificado}};
    QList<ProjectRow> rows;
    for (int i = 0; i < projects.size(); ++i) {
        ProjectRow row =
            ProjectRow::forPath(projects[i].path, keys.value(letters[i]), letters[i] == "c");
        if (times[i] != "0")
            row.compiledTime = FileTimes::fromUnixNanoseconds(times[i].toLongLong());
        rows.append(row);
    }
    // The cascade changes the rows in place, so a copy is needed to tell an error text it wrote
    // from one the row already had.
    const QList<ProjectRow> before = rows;
    StaleCascade::apply(rows, graph);
    QStringList got;
    for (int i = 0; i < rows.size(); ++i) {
        QString text = keys.key(rows[i].statusKey);
        // A row that the cascade turns to "c" must become checked too. This has to be compared
        // while the text is still the bare letter, before a reason is appended.
        QCOMPARE(rows[i].checked, text == "c");
        if (rows[i].error != before[i].error) {
            // The error text holds the reason but not a row number, so the texts for all projects
            // are built and compared to find which dependency was named.
            for (int j = 0; j < projects.size(); ++j) {
                const QString name = names(projects, {j});
                if (rows[i].error == StaleCascade::dependencyRebuiltText(projects[j].path))
                    text += "<" + name;
                else if (rows[i].error == StaleCascade::dependencyNewerText(projects[j].path))
                    text += "^" + name;
            }
        }
        got.append(text);
    }
    QCOMPARE(got.join(' '), expected);
}

// Runs the tests with a core application, so no display is needed. The include after it brings in
// the moc output that Q_OBJECT requires for a class defined in a source file.
QTEST_GUILESS_MAIN(Tst_buildorder)
#include "tst_buildorder.moc"
