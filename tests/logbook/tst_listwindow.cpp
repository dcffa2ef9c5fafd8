/*
 * Tests the reference list window (TfrmList) and the main window's commands that open it. Kind 0
 * is the DXCC list and kind 1 is the IOTA list. TestListWindow builds a TfrmList directly on a
 * fresh fixture's data module and checks its setup, sorting, navigation, stored window sizes,
 * column widths, error on a missing table and its own find window. TestListCommands triggers the
 * main window's actions after InstallBrowseCommands and answers the dialogs they open through a
 * modal hook. Both classes copy the staged iota.db into their fixture folder in init, and main
 * runs them one after the other in a single QApplication.
 */
#include "MainWindowFixture.h"

#include "BrowseCommands.h"
#include "ComboBoxDialog.h"
#include "base/DatabaseError.h"
#include "ListWindow.h"
#include "ModalRunner.h"
#include "QSOWindow.h"
#include "RefTableModel.h"
#include "ScriptedMessages.h"
#include "log/TableQuery.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// Each test gets a new fixture from init, so window sizes stored by one test and changes made to
// the copied databases do not carry over to the next test.
class TestListWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QsoTestFixture> m_fx;
    // Created after the fixture and destroyed before it in cleanup; the tests read the messages it
    // records through texts(), shown and lastText().
    std::unique_ptr<ScriptedMessages> m_messages;

    TUserOptions &uo() { return m_fx->dm->UserOptions; }
    // Returns the display title of the model's sorted column only when that column's header also
    // has the sort-title background. A negative column, or a sorted column without that colour,
    // gives "(none)", so the sort and its highlight are checked together.
    QString sortTitle(TfrmList &list)
    {
        const int column = list.model->SortedColumn();
        if (column < 0 || list.model->headerData(column, Qt::Horizontal, Qt::BackgroundRole).value<QColor>() !=
                              TRefTableModel::SortTitleBackground)
            return QStringLiteral("(none)");
        return list.model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QString checkedItem(TfrmList &list)
    {
        // An empty string means no item of the sort menu is checked.
        QAction *checked = list.sortGroup->checkedAction();
        return checked ? checked->text() : QString();
    }
    QAction *sortItem(TfrmList &list, const QString &caption)
    {
        // Returns the first sort action whose text matches the caption exactly, or nullptr when
        // none does.
        for (QAction *item : list.sortGroup->actions())
            if (item->text() == caption)
                return item;
        return nullptr;
    }

private slots:
    void init()
    {
        // A fresh fixture is needed because windows write their sizes into its user options and
        // some tests change or delete the copied iota.db.
        m_fx = std::make_unique<QsoTestFixture>(false);
        // The IOTA list reads this copy; firstAndLast empties it, and missingTableRaises and
        // listCommands delete it.
        QFile::copy(QStringLiteral(VELKOR_STAGE_DIR "/iota.db"), m_fx->path(QStringLiteral("iota.db")));
        m_messages = std::make_unique<ScriptedMessages>();
    }
    void cleanup()
    {
        // The hook is cleared before the fixture goes, so no dialog opened during teardown runs a
        // lambda that points to the finished test's locals.
        SetModalHook({});
        m_messages.reset();
        m_fx.reset();
    }

    // The DXCC list shows the entities' prefixes, not the exact calls of the country file.
    void dxccListHoldsPrefixesOnly()
    {
        TfrmList list(*m_fx->dm);
        list.SetupList(0);
        int prefixes = 0;
        {
            // Counting goes through a connection with its own name, so the fixture's connections
            // are left alone. The block ends before removeDatabase so that no QSqlDatabase handle
            // is still using the connection when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_prefixes"));
            db.setDatabaseName(m_fx->path(QStringLiteral("dxcc.db")));
            QVERIFY(db.open());
            QSqlQuery count(db);
            QVERIFY(count.exec(QStringLiteral("SELECT COUNT(*) FROM dxcc")) && count.next());
            prefixes = count.value(0).toInt();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tst_prefixes"));
        // One list row per row of the dxcc table: the exact calls of the country file add no rows.
        QCOMPARE(list.qList->RecordCount(), prefixes);
        QCOMPARE(list.model->rowCount(), prefixes);
        QVERIFY(prefixes > 340 && prefixes < 10000);
        // "3Y/B" is a prefix row, while the exact call "AH6K" must not be found as a row of its
        // own.
        QVERIFY(list.Locate(QStringLiteral("PREFIX"), QStringLiteral("3Y/B")));
        QVERIFY(!list.Locate(QStringLiteral("PREFIX"), QStringLiteral("AH6K")));
    }

    void setUpByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("sortedTitle");
        QTest::addColumn<QString>("sortField");
        // DXCC opens sorted by the NAME column, titled "Název", and has nine columns. IOTA opens
        // sorted by the IOTA column and has three columns.
        QTest::newRow("DXCC") << 0 << "Seznam zemí DXCC" << 9 << "Název" << "NAME";
        QTest::newRow("IOTA") << 1 << "Seznam ostrovů IOTA" << 3 << "IOTA" << "IOTA";
    }
    void setUpByKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(int, columns);
        QFETCH(QString, sortedTitle);
        QFETCH(QString, sortField);
        TfrmList list(*m_fx->dm);
        list.SetupList(kind);
        QCOMPARE(list.windowTitle(), caption);
        QVERIFY(list.windowState() & Qt::WindowMaximized); // the first time: maximized
        QCOMPARE(list.model->columnCount(), columns);
        QCOMPARE(sortTitle(list), sortedTitle);
        QCOMPARE(checkedItem(list), sortedTitle);
        // The sort menu has one item per column.
        QCOMPARE(list.sortGroup->actions().size(), columns);
        QVERIFY(list.qList->RecordCount() > 100);
        const int field = list.qList->FieldIndex(sortField);
        // Checks that the first 50 records ascend in the sort field, using QString's ordinal
        // comparison.
        for (int row = 1; row < 50; ++row)
            QVERIFY(list.qList->ValueAt(row - 1, field).toString() <= list.qList->ValueAt(row, field).toString());
    }

    void dxccTitlesOverTheirFields()
    {
        TfrmList list(*m_fx->dm);
        list.SetupList(0);
        // The first two columns carry each other's title: the PREFIX field is shown under "DXCC"
        // and the DXCC field under "Prefix". The find window names the field by its title.
        QCOMPARE(list.model->Columns()[0].field, QStringLiteral("PREFIX"));
        QCOMPARE(list.model->Columns()[0].title, QStringLiteral("DXCC"));
        QCOMPARE(list.model->Columns()[1].field, QStringLiteral("DXCC"));
        QCOMPARE(list.model->Columns()[1].title, QStringLiteral("Prefix"));
        QCOMPARE(list.find->cbBoxField->count(), 3);
        QCOMPARE(list.find->cbBoxField->itemText(0), QStringLiteral("DXCC"));
    }

    // A title click re-sorts and keeps the row; the same title again does nothing; the
    // sort menu does the same.
    void sortingKeepsRow()
    {
        TfrmList list(*m_fx->dm);
        list.SetupList(0);
        // Locate makes "OK" the current record, and its record number is kept so the test can see
        // that it moves after re-sorting.
        QVERIFY(list.Locate(QStringLiteral("PREFIX"), QStringLiteral("OK")));
        const int recNo = list.qList->RecNo();
        QSignalSpy resets(list.qList, &TTableQuery::viewReset);
        // Column 3 is LONGITUDE, titled "Zem. délka". After re-sorting, the same record is still
        // current but at another position, and the query emitted viewReset exactly once.
        list.TitleClick(3);
        QCOMPARE(list.qList->OrderBy(), QStringLiteral("LONGITUDE"));
        QCOMPARE(sortTitle(list), QStringLiteral("Zem. délka"));
        QCOMPARE(checkedItem(list), QStringLiteral("Zem. délka"));
        QCOMPARE(list.qList->Value(QStringLiteral("PREFIX")).toString(), QStringLiteral("OK"));
        QVERIFY(list.qList->RecNo() != recNo);
        QCOMPARE(resets.count(), 1);
        // Clicking the title of the column already sorted does not reset the view.
        list.TitleClick(3);
        QCOMPARE(resets.count(), 1);

        // The sort menu follows the same rules: a new column re-sorts and keeps the record, and
        // the same column again does nothing.
        sortItem(list, QStringLiteral("Kontinent"))->trigger();
        QCOMPARE(sortTitle(list), QStringLiteral("Kontinent"));
        QCOMPARE(list.qList->Value(QStringLiteral("PREFIX")).toString(), QStringLiteral("OK"));
        QCOMPARE(resets.count(), 2);
        sortItem(list, QStringLiteral("Kontinent"))->trigger();
        QCOMPARE(resets.count(), 2);
    }

    // Text columns in Czech order, where ch is a letter after h: the prefixes CH1 and
    // CH2 (Canada) follow the last H prefix, not CG8.
    void textSortedInCzechOrder()
    {
        TfrmList list(*m_fx->dm);
        list.SetupList(0);
        // Because of the swapped titles, the menu item "DXCC" sorts by PREFIX.
        sortItem(list, QStringLiteral("DXCC"))->trigger(); // the PREFIX field
        QCOMPARE(list.qList->OrderBy(), QStringLiteral("PREFIX"));
        QStringList prefixes;
        const int field = list.qList->FieldIndex(QStringLiteral("PREFIX"));
        for (int row = 0; row < list.qList->RecordCount(); ++row)
            prefixes << list.qList->ValueAt(row, field).toString();
        // ch1 > 0 makes sure there is a record before CH1 to look at.
        const qsizetype ch1 = prefixes.indexOf(QStringLiteral("CH1"));
        QVERIFY(ch1 > 0);
        QCOMPARE(prefixes.value(ch1 + 1), QStringLiteral("CH2"));
        // CI0 directly follows CG8, so no CH prefix sorts between CG and CI.
        QCOMPARE(prefixes.value(prefixes.indexOf(QStringLiteral("CG8")) + 1), QStringLiteral("CI0"));
        QVERIFY(prefixes.value(ch1 - 1).startsWith(u'H'));
        QVERIFY(prefixes.value(ch1 + 2).startsWith(u'I'));
    }

    void firstAndLast()
    {
        TfrmList list(*m_fx->dm);
        list.SetupList(1);
        // On the first record only Last is enabled.
        QVERIFY(!list.actFirst->isEnabled());
        QVERIFY(list.actLast->isEnabled());
        list.actLast->trigger();
        // RecNo counts from 1, so the last record's number equals RecordCount.
        QCOMPARE(list.qList->RecNo(), list.qList->RecordCount());
        QVERIFY(list.actFirst->isEnabled());
        QVERIFY(!list.actLast->isEnabled());
        // One step back from the last record leaves the list in the middle, where both actions are
        // enabled.
        list.qList->Prior();
        QVERIFY(list.actFirst->isEnabled() && list.actLast->isEnabled());
        list.actFirst->trigger();
        QCOMPARE(list.qList->RecNo(), 1);

        // An empty list: both disabled.
        {
            // The table is emptied through a separate connection and the whole IOTA table is
            // deleted. A second window is then set up on the empty table.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("empty"));
            db.setDatabaseName(m_fx->path(QStringLiteral("iota.db")));
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("DELETE FROM iota"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("empty"));
        TfrmList empty(*m_fx->dm);
        empty.SetupList(1);
        QVERIFY(!empty.actFirst->isEnabled());
        QVERIFY(!empty.actLast->isEnabled());
    }

    void sizesStoredPerList_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("maximized");
        // A DXCC window is closed in the normal state at 800×600, or maximized. In both rows the
        // stored width and the maximized flag are then checked.
        QTest::newRow("normal") << int(Qt::WindowNoState) << 800 << false;
        QTest::newRow("maximized") << int(Qt::WindowMaximized) << 700 << true;
    }
    void sizesStoredPerList()
    {
        QFETCH(int, state);
        QFETCH(int, width);
        QFETCH(bool, maximized);
        {
            // The block destroys the window, and its size must be in the user options afterwards.
            TfrmList list(*m_fx->dm);
            list.SetupList(0);
            // The window is made normal first so that resize sets the normal size, and only then
            // put into the state under test.
            list.setWindowState(Qt::WindowNoState);
            list.resize(800, 600);
            list.setWindowState(Qt::WindowState(state));
        }
        // Closed normal, the 800×600 size is stored. Closed maximized, width and height read 700
        // and 500 instead, so the 800×600 set before maximizing is not stored. The IOTA entries,
        // which no DXCC window touches, read 700 and maximized.
        QCOMPARE(uo().GetListDxccWidth(), width);
        QCOMPARE(uo().GetListDxccHeight(), width == 800 ? 600 : 500);
        QCOMPARE(uo().GetListDxccMaximized(), maximized);
        QCOMPARE(uo().GetListIOTAWidth(), 700);
        QCOMPARE(uo().GetListIOTAMaximized(), true);
        // The next window takes the stored size.
        TfrmList again(*m_fx->dm);
        again.SetupList(0);
        QCOMPARE(again.width(), width);
        QCOMPARE(bool(again.windowState() & Qt::WindowMaximized), maximized);
    }

    void wideningWidensLastColumn()
    {
        // Not maximized, so the window opens at a size that resize can change.
        uo().SetListDxccMaximized(false);
        TfrmList list(*m_fx->dm);
        list.SetupList(0);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QHeaderView *titles = list.grid->horizontalHeader();
        QList<int> before;
        for (int c = 0; c < titles->count(); ++c)
            before << titles->sectionSize(c);
        QCOMPARE(before.first(), 60);
        list.resize(list.width() + 150, list.height());
        // QTRY_VERIFY waits for the resize to reach the header. Only the last column takes the
        // extra width; every other column keeps its size.
        QTRY_VERIFY(titles->sectionSize(titles->count() - 1) > before.last());
        for (int c = 0; c + 1 < titles->count(); ++c)
            QCOMPARE(titles->sectionSize(c), before[c]);
    }

    // Every value of the DXCC list and every title shows whole in the grid's font; the
    // columns are no narrower than their set widths.
    void valuesShowWhole_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value"); // empty: the column's title
        // An empty value checks the column's title instead of a cell. The UTC values use a decimal
        // comma.
        QTest::newRow("the longest name") << "NAME" << "United States of America";
        QTest::newRow("a name with &") << "NAME" << "San Felix & San Ambrosio";
        QTest::newRow("longitude's title") << "LONGITUDE" << QString();
        QTest::newRow("latitude's title") << "LATITUDE" << QString();
        QTest::newRow("UTC offset of twelve and three quarters") << "UTC" << "-12,75";
        QTest::newRow("UTC offset of five and three quarters") << "UTC" << "-5,75";
        QTest::newRow("continent's title") << "CONT" << QString();
    }
    void valuesShowWhole()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        TfrmList list(*m_fx->dm);
        list.SetupList(0);
        const int column = list.model->ColumnOfField(field);
        QHeaderView *titles = list.grid->horizontalHeader();
        // DxccColumnWidths is indexed by column, and each section must be at least its set width.
        QVERIFY(titles->sectionSize(column) >= DxccColumnWidths[size_t(column)]);
        if (value.isEmpty()) {
            // The title's size hint must fit in the section; on failure the message gives the
            // hint.
            QVERIFY2(titles->sectionSizeHint(column) <= titles->sectionSize(column),
                     qPrintable(QString::number(titles->sectionSizeHint(column))));
            return;
        }
        int row = 0;
        // Finds the first row whose display text in the column equals the value; the next check
        // fails when there is none.
        while (row < list.model->rowCount() && list.model->index(row, column).data().toString() != value)
            ++row;
        QVERIFY2(row < list.model->rowCount(), qPrintable(value));
        const QAbstractItemView &grid = *list.grid; // the view's own measure of a cell
        // The cell's size hint plus one pixel must fit within the column's width.
        const int cell = grid.sizeHintForIndex(list.model->index(row, column)).width() + 1;
        QVERIFY2(cell <= titles->sectionSize(column), qPrintable(QString::number(cell)));
    }

    void missingTableRaises()
    {
        // Without iota.db, setting up the IOTA list throws EDatabaseError.
        QFile::remove(m_fx->path(QStringLiteral("iota.db")));
        TfrmList list(*m_fx->dm);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, list.SetupList(1));
    }

    void ownFindWindow()
    {
        TfrmList list(*m_fx->dm);
        list.SetupList(0);
        // The field is chosen by its title "Název" (NAME). The lowercase "czech*" must find a name
        // starting with "Czech", so the pattern matches by the start of the name and ignores case.
        list.find->cbBoxField->setCurrentText(QStringLiteral("Název"));
        list.find->cbBoxData->setEditText(QStringLiteral("czech*"));
        QVERIFY(list.find->actFindExecute());
        QVERIFY(list.qList->Value(QStringLiteral("NAME")).toString().startsWith(QStringLiteral("Czech")));
    }
};

// "Hledat DXCC" and the list commands of the main window.
class TestListCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_fx;
    std::unique_ptr<ScriptedMessages> m_messages;

    TfrmVelkor &w() { return m_fx->w(); }

    // Answers the call-sign question with the text, and records the list shown after it.
    void answerCall(const QString &text, int result, QString *shownPrefix, int *lists)
    {
        // Runs for each modal dialog until it is cleared. It uses the captured pointers, so the
        // caller's locals must outlive the triggered action. It answers only the call-sign
        // question with the expected title and label. It counts every list window shown and
        // records its current PREFIX. Any other dialog gets mrCancel.
        SetModalHook([=](QDialog &dialog) {
            if (auto *ask = qobject_cast<TfrmComboBox *>(&dialog)) {
                if (ask->windowTitle() != QStringLiteral("Vyhledání země DXCC") ||
                    ask->lblText->text() != QStringLiteral("Značka (Prefix):"))
                    return int(mrCancel);
                ask->ComboBox->setEditText(text);
                return result;
            }
            auto *list = qobject_cast<TfrmList *>(&dialog);
            if (!list)
                return int(mrCancel);
            ++*lists;
            *shownPrefix = list->qList->Value(QStringLiteral("PREFIX")).toString();
            return int(mrOk);
        });
    }

private slots:
    void init()
    {
        m_fx = std::make_unique<MainWindowFixture>();
        QFile::copy(QStringLiteral(VELKOR_STAGE_DIR "/iota.db"), m_fx->fx.path(QStringLiteral("iota.db")));
        // Binds the main window's list commands, including the QSO window's static handlers
        // checked in qsoWindowHandlers.
        InstallBrowseCommands(w());
        m_messages = std::make_unique<ScriptedMessages>();
    }
    void cleanup()
    {
        SetModalHook({});
        m_messages.reset();
        m_fx.reset();
    }

    void findDxcc_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("listShown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("row");
        // A lowercase call is found. The exact call AH6K shows the K row, and 3Y0J shows 3Y/B.
        // Cancel, an invalid call and an empty text show nothing and say nothing. A call with no
        // entity shows the message "Nenalezeno ...".
        QTest::newRow("call found") << "ok1abc" << int(mrOk) << true << "" << "OK";
        QTest::newRow("exact call: its entity") << "AH6K" << int(mrOk) << true << "" << "K";
        QTest::newRow("exact call of an entity without prefixes") << "3Y0J" << int(mrOk) << true << "" << "3Y/B";
        QTest::newRow("cancelled") << "OK1ABC" << int(mrCancel) << false << "" << "";
        QTest::newRow("invalid call ignored") << "OK-1" << int(mrOk) << false << "" << "";
        QTest::newRow("empty ignored") << "" << int(mrOk) << false << "" << "";
        QTest::newRow("no entity") << "Q0ABC" << int(mrOk) << false << "Nenalezeno ..." << "";
    }
    void findDxcc()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(bool, listShown);
        QFETCH(QString, message);
        QString prefix;
        int lists = 0;
        answerCall(text, result, &prefix, &lists);
        w().actFindDXCC->trigger();
        QCOMPARE(lists, listShown ? 1 : 0);
        QCOMPARE(m_messages->texts().join(u'|'), message);
        // QTEST compares the recorded prefix with the "row" column of the data.
        QTEST(prefix, "row");
        if (listShown) {
            // The shown row must be the one that DxccList itself finds for the upper-cased call.
            QVERIFY(DxccList->FindCall(text.toUpper()));
            QCOMPARE(prefix, DxccList->GetPrefix());
        }
    }

    // The QSO window's list commands are bound while the main window lives.
    void qsoWindowHandlers()
    {
        QVERIFY(TfrmQSO::CallBookHandler && TfrmQSO::DxccListHandler && TfrmQSO::IotaListHandler);
        // Destroying the main window clears all three static handlers.
        m_fx.reset();
        QVERIFY(!TfrmQSO::CallBookHandler && !TfrmQSO::DxccListHandler && !TfrmQSO::IotaListHandler);
    }

    void listCommands()
    {
        QString prefix;
        int lists = 0;
        // The text is not used here; only the list part of the hook is expected to run.
        answerCall(QString(), mrOk, &prefix, &lists);
        w().actDXCCList->trigger();
        w().actIOTAList->trigger();
        QCOMPARE(lists, 2);
        // Once iota.db is gone, the IOTA command shows a single message naming the file instead of
        // opening a window.
        QFile::remove(m_fx->fx.path(QStringLiteral("iota.db")));
        w().actIOTAList->trigger(); // reported, not shown
        QCOMPARE(lists, 2);
        QCOMPARE(m_messages->shown.size(), 1);
        QVERIFY(m_messages->lastText().contains(QStringLiteral("iota.db")));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestListWindow list;
        // Each object is destroyed before the next one runs. Either failure makes the status
        // non-zero.
        status |= QTest::qExec(&list, argc, argv);
    }
    {
        TestListCommands commands;
        status |= QTest::qExec(&commands, argc, argv);
    }
    return status;
}

#include "tst_listwindow.moc"
