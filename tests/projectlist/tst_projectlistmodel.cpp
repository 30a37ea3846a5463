/*
 * Drives the project list's row model through its public calls and checks both what it then reads
 * back and which signals it sent. Each run starts from a new, empty model, so the tests add their
 * own rows and count from row 0. Where only a later change is to be counted, the signal spy is
 * created after the setup rows. The last test also compares the addresses of string storage, to
 * see that names share their paths' text without being tied to it.
 */
#include "projectlist/ProjectListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

// The row model on its own, watched by Qt's model tester, which fails the test on any
// inconsistency between what the model says and the signals it sends.
class Tst_projectlistmodel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds init(), cleanup() and the _data() partners by name alone. It runs the first
    // two around each test function, and around each data row where there is a partner.
    void init();
    void cleanup();

    void addedRowsShowTheirFields();
    void exchangeMovesEveryFieldAndSignalsBothRows();
    void checkMarksSignalOnlyWhenTheyChange();
    void removeAndClear();
    void insertPutsARowBackAtItsPlace_data();
    void insertPutsARowBackAtItsPlace();
    void statusImagesComeFromTheWindow();
    void heldRowsSayWhatTheyWereGiven_data();
    void heldRowsSayWhatTheyWereGiven();

private:
    ProjectListModel* m_model = nullptr;
    QAbstractItemModelTester* m_tester = nullptr;
};

void Tst_projectlistmodel::init()
{
    // Comes before the model is built, so that a standard path looked up from its constructor on
    // is already the test location.
    QStandardPaths::setTestModeEnabled(true);
    m_model = new ProjectListModel(this);
    m_tester = new QAbstractItemModelTester(
        m_model, QAbstractItemModelTester::FailureReportingMode::QtTest, this);
}

void Tst_projectlistmodel::cleanup()
{
    // The tester listens to the model, so it goes first. Both are children of this object and
    // would otherwise pile up until the whole run ends.
    delete m_tester;
    delete m_model;
}

void Tst_projectlistmodel::addedRowsShowTheirFields()
{
    QSignalSpy inserted(m_model, &QAbstractItemModel::rowsInserted);
    // The path as written in a list, in other letter case than the file's stored name: the row
    // shows what the analysis found, and the model itself looks at no file.
    const QString asWritten = QStringLiteral("/nowhere/dir/app.vbp");
    ProjectRow found =
        ProjectRow::forPath(asWritten, QStringLiteral("compilavel"), true, QStringLiteral("exe"));
    // Differs from the path's last part, app.vbp, so the checks below can tell a shown name from
    // one cut out of the path.
    found.name = QStringLiteral("App.VBP");
    m_model->sl_AdicionaItem(found);
    m_model->sl_AdicionaItem(ProjectRow::forPath(QStringLiteral("/nowhere/Gone.vbp"),
                                                 QStringLiteral("nao_verificado"), false, QString(),
                                                 QStringLiteral("Arquivo Nenhum não existe.")));
    QCOMPARE(inserted.size(), 2);
    // Arguments 1 and 2 of rowsInserted are the first and last new row: both are 1, so the second
    // call appended exactly one row.
    QCOMPARE(inserted[1].at(1).toInt(), 1);
    QCOMPARE(inserted[1].at(2).toInt(), 1);
    QCOMPARE(m_model->rowCount(), 2);
    QCOMPARE(m_model->columnCount(), int(ProjectListModel::ColumnCount));

    const auto at = [this](int row, int column, int role = Qt::DisplayRole) {
        return m_model->data(m_model->index(row, column), role);
    };
    QCOMPARE(at(0, ProjectListModel::ColNomeProjeto).toString(), QStringLiteral("App.VBP"));
    QCOMPARE(at(0, ProjectListModel::ColTipo).toString(), QStringLiteral("EXE"));
    QCOMPARE(at(0, ProjectListModel::ColCaminho).toString(), asWritten);
    QCOMPARE(at(0, ProjectListModel::ColNomeProjeto, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(at(0, ProjectListModel::ColNomeProjeto, ProjectListModel::TagRole).toString(),
             asWritten);
    // The path ends in Gone.vbp, yet the cell is expected to be empty: a row that was given no
    // name does not borrow one from its path.
    QCOMPARE(at(1, ProjectListModel::ColNomeProjeto).toString(), QString());
    QCOMPARE(at(1, ProjectListModel::ColNomeProjeto, ProjectListModel::StatusKeyRole).toString(),
             QStringLiteral("nao_verificado"));
    QCOMPARE(at(1, ProjectListModel::ColErro, Qt::ToolTipRole).toString(),
             QStringLiteral("Arquivo Nenhum não existe."));
    // Only the first column carries the check box.
    QVERIFY(m_model->flags(m_model->index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(!(m_model->flags(m_model->index(0, 2)) & Qt::ItemIsUserCheckable));
    // Outside the first column a check mark is refused with false, which tells a view that nothing
    // was changed.
    QVERIFY(!m_model->setData(m_model->index(0, 2), Qt::Unchecked, Qt::CheckStateRole));
}

void Tst_projectlistmodel::exchangeMovesEveryFieldAndSignalsBothRows()
{
    m_model->sl_AdicionaItem(ProjectRow::forPath(QStringLiteral("/a/A.vbp"), QStringLiteral("ok"),
                                                 false, QStringLiteral("dll"), QString()));
    m_model->sl_AdicionaItem(ProjectRow::forPath(QStringLiteral("/b/B.vbp"), QStringLiteral("erro"),
                                                 true, QStringLiteral("exe"),
                                                 QStringLiteral("Build failed")));
    // Copies by value, so they keep the old contents whatever the exchange does to the rows held.
    const ProjectRow a = m_model->row(0);
    const ProjectRow b = m_model->row(1);
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    m_model->sl_TrocaItens(0, 1);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed[0].at(0).toModelIndex().row(), 0);
    QCOMPARE(changed[1].at(0).toModelIndex().row(), 1);
    // The signal's bottom right index lies in the last column, so a view refreshes the whole row
    // and not just its first cell.
    QCOMPARE(changed[0].at(1).toModelIndex().column(), ProjectListModel::ColumnCount - 1);
    const auto same = [](const ProjectRow& x, const ProjectRow& y) {
        return x.name == y.name && x.statusKey == y.statusKey && x.path == y.path &&
               x.checked == y.checked && x.type == y.type && x.error == y.error;
    };
    // The rows were given different status keys, paths, check marks, types and errors, so any of
    // these left behind by the exchange shows up as a mismatch.
    QVERIFY(same(m_model->row(0), b));
    QVERIFY(same(m_model->row(1), a));
}

void Tst_projectlistmodel::checkMarksSignalOnlyWhenTheyChange()
{
    m_model->sl_AdicionaItem(ProjectRow::forPath(
        QStringLiteral("/a/A.vbp"), QStringLiteral("compilavel"), true, QString(), QString()));
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    // The row was added checked, so this call changes nothing and must stay silent. The counts
    // below accumulate: 1 after the unchecking, 2 after the new status.
    m_model->setChecked(0, true);
    QCOMPARE(changed.size(), 0);
    QVERIFY(m_model->setData(m_model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(changed.size(), 1);
    QVERIFY(!m_model->row(0).checked);
    m_model->setStatusKey(0, QStringLiteral("compilando"));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(m_model->row(0).statusKey, QStringLiteral("compilando"));
}

void Tst_projectlistmodel::removeAndClear()
{
    for (int i = 0; i < 3; ++i)
        m_model->sl_AdicionaItem(ProjectRow::forPath(
            QStringLiteral("/p/%1.vbp").arg(i), QStringLiteral("ok"), false, QString(), QString()));
    QSignalSpy removed(m_model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    m_model->removeRowAt(1);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed[0].at(1).toInt(), 1);
    // Rows 0, 1 and 2 held /p/0, /p/1 and /p/2; with the middle one gone, the last has moved up to
    // row 1.
    QCOMPARE(m_model->row(1).path, QStringLiteral("/p/2.vbp"));
    m_model->clear();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(m_model->rowCount(), 0);
}

void Tst_projectlistmodel::insertPutsARowBackAtItsPlace_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("first") << 0;
    QTest::newRow("between") << 1;
    // Two rows exist beforehand, so 2 equals the row count: inserting there is allowed and
    // appends.
    QTest::newRow("last") << 2;
}

void Tst_projectlistmodel::insertPutsARowBackAtItsPlace()
{
    QFETCH(int, position);
    for (int i = 0; i < 2; ++i)
        m_model->sl_AdicionaItem(
            ProjectRow::forPath(QStringLiteral("/p/%1.vbp").arg(i), QStringLiteral("ok")));
    QSignalSpy inserted(m_model, &QAbstractItemModel::rowsInserted);
    m_model->insertRowAt(position, ProjectRow::forPath(QStringLiteral("/p/back.vbp"),
                                                       QStringLiteral("erro"), true, "dll", "why"));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0].at(1).toInt(), position);
    QCOMPARE(m_model->rowCount(), 3);
    const ProjectRow& back = m_model->row(position);
    QCOMPARE(back.path, QStringLiteral("/p/back.vbp"));
    QCOMPARE(back.statusKey, QStringLiteral("erro"));
    QVERIFY(back.checked);
    QCOMPARE(back.type, QStringLiteral("DLL"));
    QCOMPARE(back.error, QStringLiteral("why"));
    // Taking the new row out again must leave the old ones in order. For position 1 the paths are
    // 0, back, 1, and removeAt(1) leaves 0, 1.
    QStringList others = m_model->paths();
    others.removeAt(position);
    QCOMPARE(others, (QStringList{"/p/0.vbp", "/p/1.vbp"}));
}

void Tst_projectlistmodel::statusImagesComeFromTheWindow()
{
    QStringList asked;
    // A key's length stands for its image, so "ok" gives 2. The list of keys is captured by
    // reference and records each request.
    m_model->setStatusImages([&asked](const QString& key) {
        asked.append(key);
        return QVariant(key.size());
    });
    m_model->sl_AdicionaItem(ProjectRow::forPath(QStringLiteral("/a/A.vbp"), QStringLiteral("ok"),
                                                 false, QString(), QString()));
    m_model->sl_AdicionaItem(
        ProjectRow::forPath(QStringLiteral("/b/B.vbp"), QString(), true, QString(), QString()));
    // Adding rows sets off the model tester, whose own reads may already have asked for images;
    // only the reads below are to count.
    asked.clear();
    QCOMPARE(m_model->data(m_model->index(0, 0), Qt::DecorationRole).toInt(), 2);
    // A build left undecided shows no image, and none is asked for.
    QVERIFY(!m_model->data(m_model->index(1, 0), Qt::DecorationRole).isValid());
    QVERIFY(!m_model->data(m_model->index(0, 1), Qt::DecorationRole).isValid());
    // One entry for three reads: neither the empty status key nor the second column reached the
    // function.
    QCOMPARE(asked, QStringList{QStringLiteral("ok")});
}

// Supplies a main() with a QCoreApplication, so no display is needed; the status images above are
// plain numbers.
QTEST_GUILESS_MAIN(Tst_projectlistmodel)

namespace {

// A text as the analysis leaves it, joined from parts: with room to grow.
QString withRoom(const QString& text)
{
    // Reserving first gives the string a buffer of its own, so append() copies the characters
    // instead of sharing the argument's storage. A text of 7 characters gets room for at least 22.
    QString joined;
    joined.reserve(text.size() * 2 + 8);
    return joined.append(text);
}

} // namespace

void Tst_projectlistmodel::heldRowsSayWhatTheyWereGiven_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("compiledFile");
    QTest::addColumn<QString>("compiledName");
    QTest::addColumn<bool>("atTheEnds"); // held in the paths' own storage
    QTest::newRow("names at the paths' ends") << "/src/dir/App.vbp"
                                              << "App.vbp"
                                              << "/src/dir/bin/App.exe"
                                              << "App.exe" << true;
    QTest::newRow("names stored in other letter case") << "/src/dir/app.vbp"
                                                       << "App.VBP"
                                                       << "/src/dir/App.EXE"
                                                       << "App.exe" << false;
    // An empty name counts as the end of any text, yet false is expected: it must not point into
    // the path's storage.
    QTest::newRow("no name, and one no path ends with") << "/src/dir/App.vbp"
                                                        << ""
                                                        << "/src/out/App.dll"
                                                        << "Other.dll" << false;
}

// The model holds its rows compactly (shared texts, names kept as the ends of their paths):
// every field reads as given, a copy outlives the model, and a changed copy changes nothing held.
void Tst_projectlistmodel::heldRowsSayWhatTheyWereGiven()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, compiledFile);
    QFETCH(QString, compiledName);
    QFETCH(bool, atTheEnds);
    const QString source = QStringLiteral("/src/dir/Form1.frm");
    const QString library =
        QStringLiteral("Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#"
                       "stdole2.tlb#OLE Automation");
    QString nameCopy;
    QString compiledNameCopy;
    {
        ProjectRow given =
            ProjectRow::forPath(withRoom(path), QStringLiteral("compilavel"), true, "exe");
        given.name = withRoom(name);
        given.compiledFile = withRoom(compiledFile);
        given.references.compiledName = withRoom(compiledName);
        given.references.libraries = {withRoom(QStringLiteral("stdole2.tlb"))};
        given.references.libraryLines = {withRoom(library)};
        // The first reason shares its text with compiledFile, while the third repeats the path in
        // a separate buffer; both must read back alike.
        given.reasons = {{StaleReason::Kind::OutputMissing, given.compiledFile},
                         {StaleReason::Kind::SourceNewer, withRoom(source)},
                         {StaleReason::Kind::ProjectFileNewer, withRoom(path)}};
        m_model->sl_AdicionaItem(given);
        m_model->sl_AdicionaItem(given); // a second row saying the same
        for (int i = 0; i < 2; ++i) {
            const ProjectRow& held = m_model->row(i);
            QCOMPARE(held.path, path);
            QCOMPARE(held.name, name);
            QCOMPARE(held.type, QStringLiteral("EXE"));
            QCOMPARE(held.compiledFile, compiledFile);
            QCOMPARE(held.references.compiledName, compiledName);
            QCOMPARE(held.references.libraries, QStringList{"stdole2.tlb"});
            QCOMPARE(held.references.libraryLines, QStringList{library});
            QCOMPARE(held.reasons, given.reasons);
            // Gives the address where the part would start if it were the tail of the whole:
            // "/src/dir/App.vbp" has 16 characters and "App.vbp" 7, so index 9. Comparing
            // addresses tells shared storage from equal text, and constData() never detaches, so
            // looking does not alter the sharing.
            const auto endOf = [](const QString& whole, const QString& part) {
                return whole.constData() + whole.size() - part.size();
            };
            QCOMPARE(held.name.constData() == endOf(held.path, held.name), atTheEnds);
            QCOMPARE(held.references.compiledName.constData() ==
                         endOf(held.compiledFile, held.references.compiledName),
                     atTheEnds);
            QCOMPARE(
                m_model->data(m_model->index(i, ProjectListModel::ColNomeProjeto), Qt::DisplayRole),
                QVariant(name));
        }
        // A copy changed in place leaves the row's texts, and the other row's, as they were.
        QString changed = m_model->row(0).name;
        // An empty name has no first character to overwrite. Otherwise the write must detach the
        // copy first: done in place, it would turn a path that shares its storage into
        // "/src/dir/#pp.vbp".
        if (!changed.isEmpty())
            changed[0] = QLatin1Char('#');
        changed.append(QStringLiteral("~"));
        QCOMPARE(m_model->row(0).path, path);
        QCOMPARE(m_model->row(1).name, name);
        nameCopy = m_model->row(1).name;
        compiledNameCopy = m_model->row(1).references.compiledName;
    }
    // The given row went out of scope with the block above and the held ones go here, so the two
    // copies must keep their text alive by themselves.
    m_model->clear();
    QCOMPARE(nameCopy, name);
    QCOMPARE(compiledNameCopy, compiledName);
    // Growing at the front and at the back are separate cases: a name kept as a path's tail has
    // the folder's characters before it and possibly spare room after it.
    nameCopy.prepend(QStringLiteral("dir/"));
    compiledNameCopy.append(QStringLiteral(".bak"));
    QCOMPARE(nameCopy, QStringLiteral("dir/") + name);
    QCOMPARE(compiledNameCopy, compiledName + QStringLiteral(".bak"));
}

#include "tst_projectlistmodel.moc"
