/*
 * Exercises the main window's commands on marked and current QSOs: marking, bulk edit, deletion,
 * QSL states, backup and restore, and how each behaves while another connection holds the log
 * file. init gives every test fresh scripted message boxes, scripted modal dialogs and a main
 * window on the sample log, and cleanup drops them in the reverse order. Dialogs are answered
 * through ModalScript handlers keyed by dialog name, message boxes through ScriptedMessages, and
 * file dialogs through queued FileDialogs answers. Stored rows are read back through the fixture
 * and compared with what the grid shows.
 */
#include "MainWindowFixture.h"

#include "radio/Amater.h"
#include "backup/BackUp.h"
#include "EditSelQSOsDialog.h"
#include "FileDialogs.h"
#include "FocusKeys.h"
#include "base/Formats.h"
#include "FilteredLineEdit.h"
#include "radio/Locator.h"
#include "ModalScript.h"
#include "QSOWindow.h"
#include "RestoreDialog.h"
#include "ScreenImage.h"
#include "ScriptedMessages.h"
#include "base/MessageTexts.h"
#include "log/LogConnection.h"
#include "log/LogRegistry.h"
#include "base/FileLock.h"
#include "base/DatabaseError.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

// Answers the bulk edit dialog: field, then the value typed or the list entry chosen.
struct BulkAnswer {
    // The field is chosen by its position in EditFieldIndexes, which answerBulkEdit computes.
    int field = fiNAME;
    QString typed;
    // Only a value of 0 or more picks an entry of the value list, and then typed is ignored; -1
    // types the text instead.
    int listPosition = -1;
    // Returned as the dialog's result, so mrCancel closes the dialog as a cancel after it has been
    // filled in.
    int result = mrOk;
};

// Fills in the bulk edit dialog and returns the result it should close with. Any other dialog that
// reaches the handler gets mrCancel and is left untouched.
int answerBulkEdit(QDialog &dialog, const BulkAnswer &answer)
{
    auto *bulk = qobject_cast<TfrmEditSelQSOs *>(&dialog);
    if (!bulk)
        return mrCancel;
    // The field combo lists the fields in EditFieldIndexes order, so the combo index is the
    // field's offset in that list.
    const int position =
        int(std::find(EditFieldIndexes.begin(), EditFieldIndexes.end(), answer.field) - EditFieldIndexes.begin());
    bulk->cbBoxField->setCurrentIndex(position);
    if (answer.listPosition >= 0)
        bulk->cbBoxValue->setCurrentIndex(answer.listPosition);
    else
        bulk->cbBoxValue->setEditText(answer.typed);
    return answer.result;
}

// Makes every change of a QSO with that call sign fail inside the database.
void failChangesOf(const QString &call)
{
    // Opens the window's own named connection, so the triggers sit in the same log file that the
    // window writes.
    QSqlQuery q(QSqlDatabase::database(TdmLog::DatabaseName));
    // The condition tests the row's old CALL. Only QSOs with this call sign are blocked; every
    // other row still updates and deletes normally.
    const QString condition = QStringLiteral("OLD.CALL = '%1'").arg(call);
    // RAISE(ABORT) fails the whole statement. A command that changes several rows shows
    // all-or-nothing behaviour only if it rolls back the rows it already wrote. The triggers have
    // fixed names, so this can run once per log.
    QVERIFY(q.exec("CREATE TRIGGER no_update BEFORE UPDATE ON log WHEN " + condition
                   + " BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    QVERIFY(q.exec("CREATE TRIGGER no_delete BEFORE DELETE ON log WHEN " + condition
                   + " BEGIN SELECT RAISE(ABORT, 'locked'); END"));
}

} // namespace

// Each private slot runs between init and cleanup. Slots with a _data twin run once for each row
// of that table.
class TestBulkOps : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedMessages> m_messages;
    // Holds the handlers for named modal dialogs. pending() counts the handlers that no shown
    // dialog has used yet.
    std::unique_ptr<ModalScript> m_modals;
    // Reset and rebuilt by a test that needs an empty log, since only one log connection may exist
    // at a time.
    std::unique_ptr<MainWindowFixture> m_mw;

    // Valid only between init and cleanup, or after a test has rebuilt the fixture itself.
    MainWindowFixture &mw() { return *m_mw; }

    void bulkEdit(const BulkAnswer &answer)
    {
        // The handler captures answer by reference. That is sound here because the dialog runs
        // modally inside trigger(), before bulkEdit returns.
        m_modals->handle("frmEditSelQSOs", [&](QDialog &dialog) { return answerBulkEdit(dialog, answer); });
        mw().w().actEditQSO->trigger(); // F4 with marks: the bulk edit, not the QSO window
        // A handler left pending means the bulk edit dialog was never shown, for example because
        // F4 opened the QSO window instead.
        QCOMPARE(m_modals->pending(), 0);
    }

private slots:
    // The scripts are created before the window so that any message or dialog shown while the log
    // opens is already scripted.
    void init()
    {
        m_messages = std::make_unique<ScriptedMessages>();
        m_modals = std::make_unique<ModalScript>();
        m_mw = std::make_unique<MainWindowFixture>();
        // Clears answers and requests queued by the previous test, so a leftover answer cannot
        // satisfy this test's file dialog.
        FileDialogs::resetScript();
    }
    // The window goes first, while the scripts it may still call exist. The file dialog script is
    // cleared again for the next test.
    void cleanup()
    {
        m_mw.reset();
        m_modals.reset();
        m_messages.reset();
        FileDialogs::resetScript();
    }

    // With the sample log open, each QSO, marking, backup and restore command must be usable. A
    // failure reports the object name of the disabled action.
    void commandsAreEnabled()
    {
        TfrmVelkor &w = mw().w();
        for (QAction *action : {w.actNewQSO, w.actShowQSO, w.actEditQSO, w.actDeleteQSO, w.actQSLoN, w.actQSLoY,
                                w.actQSLoR, w.actQSLoI, w.actQSLpN, w.actQSLpY, w.actEQSLN, w.actEQSLY, w.actSelQSO,
                                w.actSelAllQSO, w.actSelNoneQSO, w.acBackUpLog, w.acRestoreLog})
            QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    }

    // The sample log opens on its fourth and last QSO, and RecNo counts from 1.
    void markingOne()
    {
        LogQuery &q = mw().query();
        QCOMPARE(q.RecNo(), 4);
        // Ins on the last record marks it and stays there.
        QTest::keyClick(mw().w().dbgLog, Qt::Key_Insert);
        QCOMPARE(q.RecNo(), 4);
        QCOMPARE(mw().model().MarkCount(), 1);
        QVERIFY(mw().model().IsMarked(q.Bookmark()));
        // Panel 1 of the status bar holds the mark count, updated on each toggle.
        QCOMPARE(mw().w().StatusPanelText(1), QString("Vybráno:1"));
        // Ins on a marked record unmarks it.
        mw().w().actSelQSO->trigger();
        QCOMPARE(mw().model().MarkCount(), 0);
        // Elsewhere it marks and moves on.
        q.First();
        const TBookmark first = q.Bookmark();
        mw().w().actSelQSO->trigger();
        // From the first of four records, marking moves the cursor one record down, to record 2.
        QCOMPARE(q.RecNo(), 2);
        QCOMPARE(mw().model().Marks(), QList<TBookmark>{first});
        // The pop-up names the command after the current row's mark.
        q.First();
        // Emitting aboutToShow runs the slot that relabels the menu item without opening the menu.
        // The current row is marked here, so the item offers to unmark.
        emit mw().w().pmMain->aboutToShow();
        QCOMPARE(mw().w().miSelQSO->text(), QString("Odoznačit"));
    }

    // Keypad plus marks the whole log, four QSOs. The progress bar counts records up to the record
    // count and is hidden once done.
    void markingAll()
    {
        LogQuery &q = mw().query();
        q.SetRecNo(2);
        QTest::keyClick(mw().w().dbgLog, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(mw().model().MarkCount(), 4);
        QCOMPARE(frmDialog->pgBar()->value(), 4);
        QCOMPARE(frmDialog->pgBar()->maximum(), 4);
        QVERIFY(!frmDialog->isVisible());
        // Marking all must leave the cursor on the record it was on.
        QCOMPARE(q.RecNo(), 2);
        QCOMPARE(mw().w().StatusPanelText(1), QString("Vybráno:4"));
        // All marked already: nothing happens, not even the progress window.
        frmDialog->SetProgress(0);
        mw().w().actSelAllQSO->trigger();
        QCOMPARE(frmDialog->pgBar()->value(), 0);
        // Keypad minus clears all marks, and the status panel follows.
        QTest::keyClick(mw().w().dbgLog, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(mw().model().MarkCount(), 0);
        QCOMPARE(mw().w().StatusPanelText(1), QString("Vybráno:0"));
    }

    // Each row gives a field, the text typed (or a list position, when that is not -1) and the
    // value expected in the log; a null QVariant means the field must end up empty. The samples
    // cover local formats: "5.3.2007" is day.month.year, and "0,5" with a decimal comma is stored
    // as 0.5.
    void bulkEditOfEachKind_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("listPosition");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("date") << int(fiDAT) << "5.3.2007" << -1 << QVariant(QDate(2007, 3, 5));
        QTest::newRow("time") << int(fiUTC) << "12:34" << -1 << QVariant(QTime(12, 34));
        QTest::newRow("mode SSB") << int(fiMODE) << "" << 1 << QVariant(2);
        QTest::newRow("QSLo requested") << int(fiQSLO) << "" << 2 << QVariant(2);
        QTest::newRow("QSLp received") << int(fiQSLP) << "" << 1 << QVariant(1);
        QTest::newRow("eQSL received") << int(fiEQSLP) << "" << 1 << QVariant(1);
        QTest::newRow("name as typed") << int(fiNAME) << "pepa" << -1 << QVariant("pepa");
        QTest::newRow("name emptied") << int(fiNAME) << "" << -1 << QVariant();
        QTest::newRow("IOTA in capitals") << int(fiIOTA) << "eu001" << -1 << QVariant("EU001");
        QTest::newRow("award in capitals") << int(fiAWARD) << "p-01" << -1 << QVariant("P-01");
        QTest::newRow("ITU") << int(fiITU) << "28" << -1 << QVariant(28);
        QTest::newRow("power") << int(fiPWR) << "0,5" << -1 << QVariant(0.5);
        QTest::newRow("note") << int(fiNOTE) << "tnx" << -1 << QVariant("tnx");
    }
    void bulkEditOfEachKind()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(int, listPosition);
        QFETCH(QVariant, stored);
        // Two QSOs are marked and the third one with a similar call is left unmarked, so that a
        // row must not be changed merely because its call looks alike.
        mw().mark("OK1ABC");
        mw().mark("G3XYZ");
        const TLogRecord untouched = mw().stored("DL/OK1ABC");
        // A current record other than the marked ones, to check that the grid does not jump after
        // the edit.
        mw().query().SetRecNo(1);
        bulkEdit({field, typed, listPosition});
        // No message may appear for a valid value. If one does, its texts are joined into the
        // failure report.
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->texts().join('|')));
        for (const QString &call : {QString("OK1ABC"), QString("G3XYZ")}) {
            const TLogRecord r = mw().stored(call);
            // An emptied field is checked through isEmpty rather than compared with a null
            // variant.
            if (stored.isNull())
                QVERIFY(r.isEmpty(field));
            else
                QCOMPARE(r[field], stored);
        }
        // The unmarked QSO keeps the exact value it had before the edit.
        QCOMPARE(mw().stored("DL/OK1ABC")[field], untouched[field]);
        // Without a filter the marks stay; the grid keeps its place.
        QCOMPARE(mw().model().MarkCount(), 2);
        QCOMPARE(mw().query().RecNo(), 1);
    }

    // The dialog refuses, as the QSO window does, a value the log cannot hold: its message,
    // the focus back in the value box, the dialog open, and no QSO changed.
    void bulkEditRefusesWhatTheQsoWindowRefuses_data()
    {
        // Each row holds a value out of the field's range and the one message expected for it.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("ITU 999") << int(fiITU) << "999"
                                 << "Neplatný kód ITU \"999\" (povoleny jsou hodnoty 1..90)!";
        QTest::newRow("WAZ 99") << int(fiWAZ) << "99"
                                << "Neplatný kód WAZ \"99\" (povoleny jsou hodnoty 1..40)!";
        QTest::newRow("frequency 0") << int(fiFREQ) << "0" << "Neplatná frekvence \"0\"!";
    }
    void bulkEditRefusesWhatTheQsoWindowRefuses()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        mw().mark("OK1ABC");
        mw().mark("G3XYZ");
        QList<QVariant> before;
        for (const TLogRecord &r : mw().fx.rows())
            before << r[field];
        bool refusedInPlace = false;
        // drive operates the open dialog by keys, as an operator would, instead of setting its
        // widgets directly.
        m_modals->drive("frmEditSelQSOs", [&](QDialog &dialog) {
            auto &bulk = static_cast<TfrmEditSelQSOs &>(dialog);
            QVERIFY(ActivateWindow(&bulk));
            // The field list, entry by entry down from "Datum", then the value box.
            QVERIFY(SendKeyToActive(Qt::Key_Backtab));
            // One Down per entry that comes before the field. A field third in EditFieldIndexes
            // takes two Downs from the first entry.
            const auto entry = std::find(EditFieldIndexes.begin(), EditFieldIndexes.end(), field);
            for (auto e = EditFieldIndexes.begin(); e != entry; ++e)
                QVERIFY(SendKeyToActive(Qt::Key_Down));
            QVERIFY(SendKeyToActive(Qt::Key_Tab));
            // Ctrl+A selects any text already in the value box, so the typed text replaces it
            // instead of being appended.
            QVERIFY(SendKeyToActive(Qt::Key_A, Qt::ControlModifier));
            QVERIFY(TypeIntoFocus(typed));
            // Ctrl+Return confirms. A refused value keeps the dialog open, which is why the checks
            // follow right here.
            QVERIFY(SendKeyToActive(Qt::Key_Return, Qt::ControlModifier));
            // Taken while the dialog is still up: visible, the refusal message returned the focus
            // to the value box, and the text was kept as typed.
            refusedInPlace = bulk.isVisible() && m_messages->lastFocused() == bulk.cbBoxValue
                             && bulk.cbBoxValue->currentText() == typed;
        });
        mw().w().actEditQSO->trigger();
        // The dialog was shown and driven; its handler is used up.
        QCOMPARE(m_modals->pending(), 0);
        QCOMPARE(m_messages->texts(), QStringList{message});
        QVERIFY(refusedInPlace);
        QList<QVariant> after;
        // Every stored row is compared, marked or not, so a partial write would also fail the
        // test.
        for (const TLogRecord &r : mw().fx.rows())
            after << r[field];
        QCOMPARE(after, before);
    }

    // The progress window counts the marked QSOs while they are written, then goes.
    void bulkEditShowsItsProgress()
    {
        mw().mark("OK1ABC");
        mw().mark("G3XYZ");
        QList<int> gauge;
        // Every value the progress bar takes, in order.
        connect(frmDialog->pgBar(), &QProgressBar::valueChanged, this, [&](int value) { gauge << value; });
        bulkEdit({fiNOTE, "tnx"});
        // Two marked QSOs: the gauge starts at 0 and gains 100/2 = 50 per written QSO, reaching 50
        // and then 100.
        QCOMPARE(gauge, (QList<int>{0, 50, 100}));
        QCOMPARE(frmDialog->lblText()->text(), QString("Hromadná editace"));
        QVERIFY(!frmDialog->isVisible());
    }

    void frequencyRecomputesTheBand()
    {
        mw().mark("OK1ABC/P");
        // Typed with a decimal comma, stored as 14.025; the band is derived from the frequency.
        bulkEdit({fiFREQ, "14,025"});
        const TLogRecord r = mw().stored("OK1ABC/P");
        QCOMPARE(r[fiFREQ].toDouble(), 14.025);
        QCOMPARE(BandNames[r[fiBAND].toInt()], QString("20m"));
        // The unmarked QSO keeps the band index it was stored with.
        QCOMPARE(mw().stored("OK1ABC")[fiBAND].toInt(), 6);
    }

    void locatorsAndEntityRecomputeTheDistance()
    {
        // The partner's locator, typed in lower case.
        mw().mark("OK1ABC/P");
        // The locator is stored in capitals, and the distance is recomputed from the own locator
        // to it.
        bulkEdit({fiLOCP, "jo60aa"});
        TLogRecord r = mw().stored("OK1ABC/P");
        QCOMPARE(r[fiLOCP].toString(), QString("JO60AA"));
        // The expected distance comes from the same function the program uses, so the test checks
        // which inputs were used, not the formula.
        QCOMPARE(r[fiQRB].toDouble(), double(DistanceFromOwnLocator(QsoTestFixture::OwnLocator, "JO60AA", 0, 0)));

        // The own locator.
        bulkEdit({fiLOCO, "jo70fc"});
        r = mw().stored("OK1ABC/P");
        QCOMPARE(r[fiLOCO].toString(), QString("JO70FC"));
        // After the own locator changes, the distance runs from the new own locator to the
        // partner's stored locator.
        QCOMPARE(r[fiQRB].toDouble(), double(DistanceFromOwnLocator("JO70FC", "JO60AA", 0, 0)));

        // The entity, for a QSO without a partner's locator.
        mw().model().ClearMarks();
        mw().mark("G3XYZ");
        bulkEdit({fiDXCC, "ja"});
        r = mw().stored("G3XYZ");
        QCOMPARE(r[fiDXCC].toString(), QString("JA"));
        // The entity's coordinates are read after FindDxcc has found the entity.
        QVERIFY(DxccList->FindDxcc("JA"));
        const int toJapan =
            DistanceFromOwnLocator(QsoTestFixture::OwnLocator, "", DxccList->GetLongitude(), DxccList->GetLatitude());
        QCOMPARE(r[fiQRB].toDouble(), double(toJapan));
        // A sanity bound that excludes zero coordinates or a European entity being used instead.
        QVERIFY(toJapan > 8000);
        QCOMPARE(r[fiITU].toInt(), 27); // zones stay
        QVERIFY(m_messages->shown.isEmpty());
    }

    // Two marked QSOs with an empty own locator must give the missing-locator message once, not
    // once per QSO.
    void missingOwnLocatorIsReportedOnce()
    {
        mw().mark("OK1ABC/P");
        mw().mark("OK1ABC");
        bulkEdit({fiLOCO, ""}); // refused by the dialog's check in real use; here it reaches the edit
        QCOMPARE(m_messages->texts(), QStringList{"Chybí vlastní lokátor, nelze vypočítat vzdálenost!"});
        // The distance is stored as 0 when it cannot be computed.
        QCOMPARE(mw().stored("OK1ABC")[fiQRB].toDouble(), 0.0);
    }

    void cancelledBulkEditChangesNothing()
    {
        mw().mark("OK1ABC");
        const QList<TLogRecord> before = mw().fx.rows();
        // The dialog is filled in but closed with mrCancel.
        bulkEdit({fiNAME, "X", -1, mrCancel});
        const QList<TLogRecord> after = mw().fx.rows();
        // Every row's name is compared with its value before, and the mark survives.
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(after[i][fiNAME], before[i][fiNAME]);
        QCOMPARE(mw().model().MarkCount(), 1);
    }

    void filterOnClearsTheMarks()
    {
        TfrmVelkor &w = mw().w();
        // The filter is set through the window's fields, then switched on; SortLog(-1, true) reads
        // the log again under it, giving three of the four sample QSOs.
        w.FFilterLines = {"CALL LIKE ?"};
        w.FFilterValues = {"%OK1ABC%"};
        w.actFilter->setChecked(true);
        w.SortLog(-1, true);
        QCOMPARE(mw().query().RecordCount(), 3);
        mw().mark("OK1ABC");
        mw().mark("DL/OK1ABC");
        bulkEdit({fiNAME, "Jan"});
        // Under a filter the bulk edit drops all marks, unlike the unfiltered case, and the filter
        // itself stays on.
        QCOMPARE(mw().model().MarkCount(), 0);
        QCOMPARE(mw().stored("DL/OK1ABC")[fiNAME].toString(), QString("Jan"));
        QVERIFY(w.FilterOn());
    }

    void bulkEditIsAllOrNothing()
    {
        // Blocks only the second of the two marked QSOs, so the first is written before the
        // failure.
        failChangesOf("G3XYZ");
        mw().mark("OK1ABC");
        mw().mark("G3XYZ");
        bulkEdit({fiNAME, "Changed"});
        QCOMPARE(m_messages->shown.size(), 1);
        QVERIFY(m_messages->lastText().startsWith("Chyba při zápisu do deníku"));
        // The first QSO keeps its old name, so the command undid its own earlier write.
        QCOMPARE(mw().stored("OK1ABC")[fiNAME].toString(), QString("Jan")); // not half done
        QVERIFY(mw().query().Active());
        // The grid is still open with all four QSOs after the failed write.
        QCOMPARE(mw().query().RecordCount(), 4);
    }

    // While another program holds the open log, a change or a fresh read of the grid is
    // refused with the text of the start, and the grid, its marks and its place stay as
    // they were: the log is whole, only not to be had now.
    void heldLogKeepsGridAndMarks_data()
    {
        // One row per command refused while the log is held; delete first asks for confirmation.
        QTest::addColumn<QString>("command");
        QTest::newRow("new QSO (F2)") << "new";
        QTest::newRow("bulk edit of the marked") << "edit";
        QTest::newRow("delete of the marked") << "delete";
    }
    void heldLogKeepsGridAndMarks()
    {
        QFETCH(QString, command);
        TfrmVelkor &w = mw().w();
        mw().mark("OK1ABC");
        mw().mark("G3XYZ");
        // A current record that is not marked, to check that the place survives the refusal.
        QVERIFY(mw().query().SetRecNo(2));
        const QList<qint64> marks = mw().model().Marks();
        // Reads the stored rows through the fixture, not the grid, as call and name pairs.
        const auto callsAndNames = [this] {
            QStringList texts;
            for (const TLogRecord &r : mw().fx.rows())
                texts << r[fiCALL].toString() + u' ' + r[fiNAME].toString();
            return texts;
        };
        const QStringList stored = callsAndNames();
        const QString path = mw().fx.dm->LogFileName(QsoTestFixture::Call);
        // A connection of its own on the same file; the exclusive transaction keeps the log held
        // until close().
        LogConnection holder(path);
        QVERIFY(QSqlQuery(holder.database()).exec("BEGIN EXCLUSIVE"));

        // Each command must produce exactly the in-use message for this path, after the
        // confirmation in the delete case.
        QStringList expected{MsgLogInUse(path)};
        if (command == "new") {
            QVERIFY(SendKey(&w, Qt::Key_F2));
        } else if (command == "edit") {
            bulkEdit({fiNAME, "Changed"});
        } else {
            m_messages->answerNext(mrYes);
            w.actDeleteQSO->trigger();
            expected.prepend("Opravdu chcete smazat 2 spojení?");
        }
        QCOMPARE(m_messages->texts(), expected);
        QCOMPARE(m_modals->pending(), 0);
        QVERIFY(mw().query().Active());
        QCOMPARE(mw().query().RecordCount(), stored.size());
        // Place, count and marks are as they were before the refused command.
        QCOMPARE(mw().query().RecNo(), 2);
        QCOMPARE(mw().model().Marks(), marks);
        holder.close();
        // Checked once the holder has closed, so the comparison reads the log freely.
        QCOMPARE(callsAndNames(), stored);
    }

    // When another program takes the log just after a change was written, the grid says
    // that the change is saved and shows it once the log is free; deleted QSOs leave the
    // grid at once, as they need no read.
    void logTakenAfterTheChange_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("bulk edit of the marked") << "edit";
        QTest::newRow("QSL state of the marked") << "qsl";
        QTest::newRow("delete of the marked") << "delete";
        QTest::newRow("new QSO saved (F2)") << "new";
    }
    void logTakenAfterTheChange()
    {
        QFETCH(QString, command);
        TfrmVelkor &w = mw().w();
        // Sorted by call, so it can be checked later that the order set here survives the refresh.
        w.SortLog(fiCALL, false);
        mw().mark("OK1ABC");
        mw().mark("G3XYZ");
        const QString path = mw().fx.dm->LogFileName(QsoTestFixture::Call);
        // Reads what the grid's query holds, row by row, not the file.
        const auto texts = [](const LogQuery &q) {
            QStringList rows;
            for (int row = 0; row < q.RecordCount(); ++row)
                rows << q.ValueAt(row, fiCALL).toString() + u' ' + q.ValueAt(row, fiNAME).toString() + u' '
                            + q.ValueAt(row, fiQSLO).toString();
            return rows;
        };
        const QStringList before = texts(mw().query());
        // From here on, the first write committed on the window's connection lets another
        // connection take the log exclusively.
        LogTakenAfterNextWrite other(path);
        // The refresh after the change need not wait the seconds it gives another program.
        const QSqlDatabase db = QSqlDatabase::database(TdmLog::DatabaseName);
        SetBusyWait(db, false);
        // The change was written, so the message says it was saved although the grid cannot show
        // it yet.
        QStringList expected{MsgChangeSavedLogInUse(path)};
        if (command == "edit") {
            bulkEdit({fiNAME, "Changed"});
        } else if (command == "qsl") {
            w.actQSLoY->trigger();
        } else if (command == "new") {
            // The QSO window is filled in by keys. Ctrl+Return saves, and its result is passed on
            // as the dialog's result.
            m_modals->handle("frmQSO", [](QDialog &dialog) {
                auto &window = static_cast<TfrmQSO &>(dialog);
                // Typed as the operator types: into the call box that holds the focus.
                if (!ActivateWindow(&window) || FocusedWidget() != window.edtCall)
                    qWarning("the QSO window is not active on its call box");
                TypeIntoFocus("OK1NEW");
                SendKeyToActive(Qt::Key_Return, Qt::ControlModifier);
                window.close();
                return window.result();
            });
            QVERIFY(SendKey(&w, Qt::Key_F2));
        } else {
            m_messages->answerNext(mrYes);
            w.actDeleteQSO->trigger();
            // Deleted rows leave the grid without a read, so only the confirmation appears.
            expected = QStringList{"Opravdu chcete smazat 2 spojení?"};
        }
        // The other connection got the log after the write, as the scenario requires.
        QVERIFY(other.taken());
        QCOMPARE(m_messages->texts(), expected);
        // The model never shows more or fewer rows than the query holds.
        QCOMPARE(mw().model().rowCount(), mw().query().RecordCount());
        if (command == "delete")
            QCOMPARE(texts(mw().query()).filter(QRegularExpression("^(OK1ABC|G3XYZ) ")), QStringList());
        else if (command == "new")
            QCOMPARE(mw().query().RecordCount(), before.size()); // in the log, not yet in the grid
        else
            QCOMPARE(texts(mw().query()), before); // read again only once the log is free
        // The grid keeps its order, and a retry while the log is held waits for nobody.
        SetBusyWait(db, true);
        // A new QSO leaves the grid sorted by date; the other commands keep the call order set
        // above.
        QCOMPARE(w.SortField(), command == "new" ? fiDAT : fiCALL);
        QElapsedTimer retry;
        retry.start();
        // qWait runs the event loop for 2.2 s. A retry that blocked it would push the elapsed time
        // past 4 s.
        QTest::qWait(2200);
        QVERIFY(retry.elapsed() < 4000);
        other.release();
        // A separate query in the grid's order reads what the file holds now.
        LogQuery stored;
        stored.SetConnectionName(TdmLog::DatabaseName);
        stored.SetOrderBy(mw().query().OrderBy());
        stored.Open();
        // The saved change is in the file, so the file differs from the grid's earlier rows.
        QVERIFY(texts(stored) != before);
        // The grid catches up within 5 s of the release, with no further message.
        QTRY_COMPARE_WITH_TIMEOUT(texts(mw().query()), texts(stored), 5000);
        QCOMPARE(m_messages->texts(), expected);
    }

    // While another program holds the log, rows the grid has not read yet show empty and
    // are read once it is free; the window never stops for the other program, and no
    // message says that a change written just before was not made.
    void heldLogWhileRowsAreRead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("key");
        QTest::newRow("paging back") << "" << int(Qt::Key_PageUp);
        QTest::newRow("paging after a QSL state") << "qsl" << int(Qt::Key_PageUp);
        QTest::newRow("deletion near the top, then paging") << "delete" << int(Qt::Key_PageDown);
    }
    void heldLogWhileRowsAreRead()
    {
        QFETCH(QString, change);
        QFETCH(int, key);
        // The default fixture already holds a connection. It must go before a new, empty one is
        // created.
        m_mw.reset(); // one log connection at a time
        m_mw = std::make_unique<MainWindowFixture>(false);
        {
            // 700 QSOs on successive days, written in one transaction; the notes distinguish them,
            // enough rows that paging reaches rows not read yet.
            LogTable table(TdmLog::DatabaseName);
            table.StartTransaction();
            for (int i = 0; i < 700; ++i)
                table.Insert(QsoTestFixture::qso(QStringLiteral("OK%1AA").arg(i), QDate(2001, 1, 1).addDays(i),
                                                 QTime(12, 0), 14.025, 2, {{"NOTE", QStringLiteral("QSO %1").arg(i)}}));
            table.Commit();
        }
        mw().start();
        TfrmVelkor &w = mw().w();
        const QString path = mw().fx.dm->LogFileName(QsoTestFixture::Call);
        // The deletion case works near the top of the log, so it pages down, away from it.
        if (change == "delete")
            QVERIFY(SendKey(&w, Qt::Key_Home, Qt::ControlModifier));
        // Lets the grid settle before the measurement starts.
        QTest::qWait(100);
        QElapsedTimer sinceTick;
        qint64 longestStop = 0;
        QTimer ticks;
        // A 20 ms timer records the longest gap between its ticks. Any stretch in which the event
        // loop was blocked shows up as a long gap.
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longestStop = std::max(longestStop, sinceTick.restart());
        });
        sinceTick.start();
        ticks.start(20);

        QStringList expected{MsgRowsLaterLogInUse(path)};
        std::optional<LogConnection> holder;
        std::optional<LogTakenAfterNextWrite> other;
        // No change: the log is held before any key. Otherwise another connection takes it just
        // after the change is written.
        if (change.isEmpty()) {
            holder.emplace(path);
            QVERIFY(QSqlQuery(holder->database()).exec("BEGIN EXCLUSIVE"));
        } else {
            other.emplace(path);
            if (change == "qsl") {
                // Busy waiting is off only around the change, so the refresh after it does not
                // wait for the holder.
                SetBusyWait(QSqlDatabase::database(TdmLog::DatabaseName), false);
                QVERIFY(SendKey(&w, Qt::Key_O, Qt::ControlModifier)); // QSLo sent on the current QSO
                SetBusyWait(QSqlDatabase::database(TdmLog::DatabaseName), true);
                expected = QStringList{MsgChangeSavedLogInUse(path)};
            } else {
                m_messages->answerNext(mrYes);
                QVERIFY(SendKey(&w, Qt::Key_Delete, Qt::ShiftModifier));
                // Deleting the current QSO asks first, then the unread rows give the in-use
                // message.
                expected.prepend("Opravdu chcete smazat vybrané spojení?");
            }
            QVERIFY(other->taken());
        }
        // Eight page steps, each with time for the grid to try its reads.
        for (int step = 0; step < 8; ++step) {
            QVERIFY(SendKey(&w, key));
            QTest::qWait(50);
        }
        // The window must never stop for longer than 1.5 s; the failure reports the longest gap.
        QVERIFY2(longestStop < 1500, qPrintable(QString::number(longestStop)));
        // The current QSO lies among the unread rows, so the last panel text is empty.
        QCOMPARE(w.QSOPanelTexts().last(), QString()); // the current QSO is not read yet

        holder.reset();
        if (other)
            other->release();
        TLogRecord current;
        // Reads the current QSO straight from the table by its bookmark, to learn the note the
        // panel should show.
        QVERIFY(LogTable(TdmLog::DatabaseName).FindKey(mw().query().Bookmark(), current));
        QTRY_COMPARE_WITH_TIMEOUT(w.QSOPanelTexts().last(), current[fiNOTE].toString(), 5000);
        // Compares what is on screen with the viewport's own rendering, so the rows read after the
        // release were painted.
        QTRY_COMPARE(WidgetOnScreen(w.dbgLog->viewport()),
                     w.dbgLog->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32));
        QCOMPARE(m_messages->texts(), expected);
    }

    // The retry that shows a change once the log is free leaves a command at work on the
    // grid alone: a sort refused while the operator reads why keeps the order it had.
    void retryLeavesACommandAtWorkAlone()
    {
        TfrmVelkor &w = mw().w();
        const QString path = mw().fx.dm->LogFileName(QsoTestFixture::Call);
        const QSqlDatabase db = QSqlDatabase::database(TdmLog::DatabaseName);
        // The log is taken right after the QSL change below is written, and busy waiting is off
        // for the refresh.
        LogTakenAfterNextWrite other(path);
        SetBusyWait(db, false);
        QVERIFY(SendKey(&w, Qt::Key_O, Qt::ControlModifier)); // QSLo sent on the current QSO
        QVERIFY(other.taken());
        // While the next message is open, the log is freed and the event loop runs 2.5 s, long
        // enough for the retry to fire while the operator is reading.
        m_messages->whileNextShown([&other] {
            other.release();
            QTest::qWait(2500);
        });
        QHeaderView *titles = w.dbgLog->horizontalHeader();
        const int column = LogTableModel::columnOfField(fiCALL);
        // Clicking the call column title asks for a sort while the log is still held, so it is
        // refused.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
        SetBusyWait(db, true);
        // First the saved-change message, then the refusal of the sort.
        QCOMPARE(m_messages->texts(), (QStringList{MsgChangeSavedLogInUse(path), MsgLogInUse(path)}));
        // The refused sort left the date order, and the retry did not apply the call order.
        QCOMPARE(w.SortField(), int(fiDAT));
        LogQuery stored;
        stored.SetConnectionName(TdmLog::DatabaseName);
        stored.SetOrderBy(LogQuery::SortOrderFor(fiDAT));
        stored.Open();
        const auto rows = [](const LogQuery &q) {
            QStringList texts;
            for (int row = 0; row < q.RecordCount(); ++row)
                texts << q.ValueAt(row, fiCALL).toString() + u' ' + q.ValueAt(row, fiQSLO).toString();
            return texts;
        };
        // The retry still brings the QSL change into the grid, in date order.
        QTRY_COMPARE_WITH_TIMEOUT(rows(mw().query()), rows(stored), 5000);
    }

    void deleteWithMarks()
    {
        mw().mark("OK1ABC/P");
        mw().mark("OK1ABC");
        mw().mark("DL/OK1ABC");
        // No is the answer to the confirmation, so nothing may be deleted.
        m_messages->answerNext(mrNo);
        QTest::keyClick(mw().w().dbgLog, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(m_messages->texts(), QStringList{"Opravdu chcete smazat 3 spojení?"});
        // The confirmation is of the confirmation type, with No as its default button.
        QCOMPARE(m_messages->shown.first().type, mtConfirmation);
        QCOMPARE(m_messages->shown.first().defaultResult, int(mrNo));
        QCOMPARE(mw().fx.rows().size(), 4);
        QCOMPARE(mw().model().MarkCount(), 3);

        m_messages->answerNext(mrYes);
        // Yes this time: the three marked QSOs go, one remains.
        mw().w().actDeleteQSO->trigger();
        const QList<TLogRecord> rows = mw().fx.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()[fiCALL].toString(), QString("G3XYZ"));
        QCOMPARE(mw().model().MarkCount(), 0);
        QCOMPARE(mw().query().RecordCount(), 1);
        // Panel 0 shows the position as current of total.
        QCOMPARE(mw().w().StatusPanelText(0), QString(" Záznam:     1 z     1"));
    }

    void deleteTheCurrentQso()
    {
        mw().query().SetRecNo(1); // OK1ABC/P
        m_messages->answerNext(mrYes);
        mw().w().actDeleteQSO->trigger();
        // With no marks, the confirmation names the current QSO instead of a count.
        QCOMPARE(m_messages->texts(), QStringList{"Opravdu chcete smazat vybrané spojení?"});
        QCOMPARE(mw().fx.rows().size(), 3);
        QVERIFY(mw().stored("OK1ABC/P").isEmpty(fiCALL));
        // Back on record 1, as the log still reaches past it.
        QCOMPARE(mw().query().RecNo(), 1);
        QCOMPARE(mw().query().Value(fiCALL).toString(), QString("OK1ABC"));
        // The last record deleted: the grid ends on the new last one.
        mw().query().Last();
        m_messages->answerNext(mrYes);
        mw().w().actDeleteQSO->trigger();
        QCOMPARE(mw().query().RecordCount(), 2);
        QCOMPARE(mw().query().RecNo(), 2);
    }

    // Only the changed QSOs are read again; the grid is the one that reading the whole log
    // in its order and under its filter gives.
    void changedQsosTakeTheirPlaces()
    {
        TfrmVelkor &w = mw().w();
        w.SortLog(fiNAME, false);
        // True when the grid holds the same ids in the same order as a fresh read with the grid's
        // order and filter, the model has as many rows, and the view's current row is the query's.
        auto sameAsReadAnew = [this] {
            LogQuery fresh;
            fresh.SetConnectionName(TdmLog::DatabaseName);
            fresh.SetOrderBy(mw().query().OrderBy());
            fresh.SetWhere(mw().query().Where(), mw().query().WhereValues());
            fresh.Open();
            QList<qint64> grid, expected;
            for (int row = 0; row < fresh.RecordCount(); ++row)
                expected << fresh.IdAt(row);
            for (int row = 0; row < mw().query().RecordCount(); ++row)
                grid << mw().query().IdAt(row);
            return grid == expected && mw().model().rowCount() == fresh.RecordCount() &&
                   mw().w().dbgLog->currentIndex().row() == mw().query().CurrentRow();
        };
        mw().mark("OK1ABC");
        mw().mark("G3XYZ");
        // Both renamed QSOs now sort first, so they must have moved to the top of the grid.
        bulkEdit({fiNAME, "Aaron"});
        QVERIFY(sameAsReadAnew());
        QCOMPARE(mw().query().ValueAt(0, fiNAME).toString(), QString("Aaron"));
        // Marks cleared, so the delete acts on the current QSO alone.
        w.actSelNoneQSO->trigger();
        mw().query().SetRecNo(2);
        m_messages->answerNext(mrYes);
        w.actDeleteQSO->trigger();
        QVERIFY(sameAsReadAnew());
        QCOMPARE(mw().query().RecordCount(), 3);
    }

    void deleteIsAllOrNothing()
    {
        failChangesOf("G3XYZ");
        mw().mark("OK1ABC");
        mw().mark("G3XYZ");
        m_messages->answerNext(mrYes);
        // Confirmed, but one of the two rows is blocked: all four QSOs remain.
        mw().w().actDeleteQSO->trigger();
        QCOMPARE(mw().fx.rows().size(), 4);
        QVERIFY(m_messages->lastText().startsWith("Chyba při zápisu do deníku"));
        QVERIFY(mw().query().Active());
    }

    void qslToggle_data()
    {
        // Before and after values of the sent-QSL state, as the row names give them.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("sent becomes not sent") << 1 << 0;
        QTest::newRow("requested becomes sent") << 2 << 1;
        QTest::newRow("not sent becomes sent") << 0 << 1;
    }
    void qslToggle()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QVERIFY(mw().query().Locate(fiCALL, "OK1ABC"));
        // Writes the starting state straight to the table, outside the window.
        LogTable(TdmLog::DatabaseName).SetFieldValue({mw().query().Bookmark()}, fiQSLO, before);
        const int row = mw().w().dbgLog->Row();
        // Ctrl+O on the current QSO toggles its sent state rather than setting it.
        QTest::keyClick(mw().w().dbgLog, Qt::Key_O, Qt::ControlModifier); // QSLo - Odeslaný
        QCOMPARE(mw().stored("OK1ABC")[fiQSLO].toInt(), after);
        QCOMPARE(mw().query().Value(fiCALL).toString(), QString("OK1ABC"));
        // The grid stays on the same row after the write.
        QCOMPARE(mw().w().dbgLog->Row(), row);
        QCOMPARE(mw().stored("G3XYZ")[fiQSLO].toInt(), 0);
    }

    void qslStateOfMarkedQsos()
    {
        QVERIFY(mw().query().Locate(fiCALL, "OK1ABC"));
        // One QSO starts in the state the command sets, to show that marked QSOs are set, not
        // toggled.
        LogTable(TdmLog::DatabaseName).SetFieldValue({mw().query().Bookmark()}, fiQSLO, 1);
        mw().mark("OK1ABC");
        mw().mark("G3XYZ");
        mw().w().actQSLoY->trigger();
        QCOMPARE(mw().stored("OK1ABC")[fiQSLO].toInt(), 1); // no toggling with marks
        QCOMPARE(mw().stored("G3XYZ")[fiQSLO].toInt(), 1);
        QCOMPARE(mw().stored("DL/OK1ABC")[fiQSLO].toInt(), 0);
        QCOMPARE(mw().model().MarkCount(), 2);
        // Marking made the last marked QSO current, and the cursor stays there.
        QCOMPARE(mw().query().Value(fiCALL).toString(), QString("G3XYZ"));
        // The grid cell shows the new state as soon as the command finishes.
        QCOMPARE(mw().w().logModel()->CellText(mw().query().CurrentRow(), fiQSLO), QString("Y"));

        mw().w().actQSLpY->trigger();
        mw().w().actEQSLY->trigger();
        mw().w().actQSLoI->trigger();
        QCOMPARE(mw().stored("G3XYZ")[fiQSLP].toInt(), 1);
        QCOMPARE(mw().stored("G3XYZ")[fiEQSLP].toInt(), 1);
        QCOMPARE(mw().stored("OK1ABC")[fiQSLO].toInt(), 3);
        // The N actions set each state back to 0 on the marked QSOs.
        mw().w().actQSLpN->trigger();
        mw().w().actEQSLN->trigger();
        mw().w().actQSLoN->trigger();
        QCOMPARE(mw().stored("G3XYZ")[fiQSLP].toInt(), 0);
        QCOMPARE(mw().stored("G3XYZ")[fiEQSLP].toInt(), 0);
        QCOMPARE(mw().stored("OK1ABC")[fiQSLO].toInt(), 0);
    }

    void qslStateIsAllOrNothing()
    {
        failChangesOf("G3XYZ");
        mw().mark("OK1ABC");
        mw().mark("G3XYZ");
        mw().w().actQSLpY->trigger();
        QCOMPARE(mw().stored("OK1ABC")[fiQSLP].toInt(), 1); // it was 1 before: unchanged
        // An unmarked QSO is not touched by the failing command.
        QCOMPARE(mw().stored("OK1ABC/P")[fiQSLP].toInt(), 0);
        QVERIFY(m_messages->lastText().startsWith("Chyba při zápisu do deníku"));
        mw().model().ClearMarks();
        mw().mark("OK1ABC/P");
        mw().mark("G3XYZ");
        // Cleared, so that the count below covers the second command alone.
        m_messages->clear();
        // This command fails too, with a single error message.
        mw().w().actQSLoR->trigger();
        QCOMPARE(mw().stored("OK1ABC/P")[fiQSLO].toInt(), 0);
        QCOMPARE(m_messages->shown.size(), 1);
    }

    void qslSortProgress_data()
    {
        // Each row maps a sort step to the group text appended under the title after a line break.
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("group");
        QTest::newRow("0") << 0 << "Dvoupísmenné OK značky";
        QTest::newRow("3") << 3 << "Třípísmenné OK značky";
        QTest::newRow("5") << 5 << "Ostatní OK značky";
        QTest::newRow("6") << 6 << "USA značky 1";
        QTest::newRow("7") << 7 << "USA značky 1";
        QTest::newRow("9") << 9 << "USA značky 2";
        QTest::newRow("10") << 10 << "Ostatní značky";
        QTest::newRow("12") << 12 << "Ostatní značky";
    }
    void qslSortProgress()
    {
        QFETCH(int, step);
        QFETCH(QString, group);
        // The range 0..12 covers every step in the table.
        frmDialog->ShowProgress("Třídím QSL ...", 0, 12);
        mw().w().QSLSortProgress(step);
        QCOMPARE(frmDialog->lblText()->text(), "Třídím QSL ...\n" + group);
        QCOMPARE(frmDialog->pgBar()->value(), step);
        mw().w().QSLSortProgress(13); // beyond the last step: ignored
        QCOMPARE(frmDialog->lblText()->text(), "Třídím QSL ...\n" + group);
        QCOMPARE(frmDialog->pgBar()->value(), step);
        frmDialog->close();
    }

    void backUpAndRestore()
    {
        TfrmVelkor &w = mw().w();
        const QString archive = mw().fx.path("Zaloha/archiv.z");
        // The progress window's gauge follows both operations.
        QList<int> gauge;
        // Collects every gauge value of the backup and of the restore.
        connect(frmDialog->pgBar(), &QProgressBar::valueChanged, this, [&gauge](int value) { gauge << value; });
        // The save dialog answers with this archive path.
        FileDialogs::setNextAnswer(archive);
        w.acBackUpLog->trigger();
        QVERIFY(m_messages->shown.isEmpty());
        QVERIFY(QFileInfo::exists(archive));
        // At least three gauge values, the last one 100; the count is reported on failure.
        QVERIFY2(gauge.size() >= 3 && gauge.last() == 100, qPrintable(QString::number(gauge.size())));
        gauge.clear();
        // The suggested name: call sign, a blank, today's date, ".z", in the backup folder.
        const FileDialogs::Request request = FileDialogs::requests().last();
        QCOMPARE(request.kind, FileDialogs::Kind::SaveFile);
        QCOMPARE(QFileInfo(request.directory).fileName(),
                 QString("OK1XYZ %1.z").arg(QDate::currentDate().toString("dd.MM.yyyy")));
        QCOMPARE(QFileInfo(request.directory).absolutePath(), QDir(mw().fx.path("Zaloha")).absolutePath());
        QVERIFY(request.filter.contains("*.z"));
        QVERIFY(!frmDialog->isVisible());

        // The log changes after the backup.
        const QList<TLogRecord> original = mw().fx.rows();
        mw().mark("OK1ABC");
        m_messages->answerNext(mrYes);
        w.actDeleteQSO->trigger();
        // After the backup the log is changed in several ways: a deletion, a new QSO, a mark and a
        // filter. The restore must undo all of them.
        mw().fx.insert(QsoTestFixture::qso("W1AW", QDate(2008, 1, 1), QTime(1, 0), 14.0, 1));
        w.RefreshLog(false, false);
        mw().mark("W1AW");
        w.FFilterLines = {"CALL LIKE ?"};
        w.FFilterValues = {"%"};
        w.actFilter->setChecked(true);

        // Restore: the confirmation shows what the archive holds.
        FileDialogs::setNextAnswer(archive);
        QStringList labels;
        // Collects the four labels of the restore confirmation, then confirms.
        m_modals->handle("frmBackUpDlg", [&](QDialog &dialog) {
            auto &confirm = static_cast<TfrmBackUpDlg &>(dialog);
            labels << confirm.lblFile->text() << confirm.lblCall->text() << confirm.lblDate->text()
                   << confirm.lblTime->text();
            return int(mrOk);
        });
        w.acRestoreLog->trigger();
        // Exactly one message; its text is reported on failure.
        QVERIFY2(m_messages->shown.size() == 1, qPrintable(m_messages->texts().join('|')));
        QVERIFY(gauge.size() >= 4);
        QVERIFY(gauge.contains(100));
        QCOMPARE(labels.size(), 4);
        QCOMPARE(labels[0], QDir::toNativeSeparators(archive));
        QCOMPARE(labels[1], QString("OK1XYZ"));
        // The archive date is shown in the day.month.year format built by Formats.
        QCOMPARE(labels[2], Formats::formatDate("dd.mm.yyyy", QDate::currentDate()));
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d$").match(labels[3]).hasMatch());

        // Every field of every row equals what was archived, in the same order.
        const QList<TLogRecord> restored = mw().fx.rows();
        QCOMPARE(restored.size(), original.size());
        for (int i = 0; i < original.size(); ++i)
            for (int field = 0; field < LogFieldCount; ++field)
                QCOMPARE(restored[i][field], original[i][field]);
        QVERIFY(w.qLog->Active());
        QCOMPARE(w.qLog->RecordCount(), 4);
        // The restore reopens the log without marks and without a filter.
        QCOMPARE(mw().model().MarkCount(), 0);
        QVERIFY(!w.FilterOn());
        QCOMPARE(w.windowTitle(), QString("Velkor \"OK1XYZ\""));
        QVERIFY(!frmDialog->isVisible());
    }

    // The archive replaces the QSOs only: settings changed since the log was opened (in
    // the settings dialog, a moved column) are still in force afterwards.
    void restoreKeepsTheSessionsSettings()
    {
        TfrmVelkor &w = mw().w();
        const QString archive = mw().fx.path("Zaloha/archiv.z");
        // Archives directly, without the window and its dialogs.
        BackUpLog(QsoTestFixture::Call, mw().fx.dm->DataDir, archive);
        w.dm().UserOptions.SetRSTo("57");
        QHeaderView *titles = w.dbgLog->horizontalHeader();
        const int callColumn = LogTableModel::columnOfField(fiCALL);
        // Moves the call column to the first visual place, a session setting the restore must not
        // reset.
        titles->moveSection(titles->visualIndex(callColumn), 0);
        FileDialogs::setNextAnswer(archive);
        m_modals->answer("frmBackUpDlg", mrOk);
        // Another copy tries the log at every step of the gauge: it stays locked throughout.
        int attempts = 0;
        QStringList lockedByOthers;
        // At each gauge change another attempt takes the log's lock. Any success is recorded with
        // the gauge value at that moment, and a database error counts as a refusal.
        const auto tryLog = connect(frmDialog->pgBar(), &QProgressBar::valueChanged, this, [&](int value) {
            ++attempts;
            try {
                if (LockLog(w.dm().DataDir, QsoTestFixture::Call))
                    lockedByOthers << QString::number(value);
            } catch (const EDatabaseError &) {
            }
        });
        w.acRestoreLog->trigger();
        // Disconnected before the captured locals go out of scope, so later gauge changes cannot
        // reach them.
        disconnect(tryLog);
        QVERIFY(attempts >= 3);
        // No attempt succeeded: the log stayed locked throughout the restore.
        QCOMPARE(lockedByOthers, QStringList());
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->texts().join('|')));
        QVERIFY(w.qLog->Active());
        QCOMPARE(w.dm().UserOptions.GetRSTo(), QString("57"));
        QCOMPARE(titles->visualIndex(callColumn), 0);
    }

    // An archive of another call sign replaces the open log all the same; the confirmation
    // says so and names the open log, and only then.
    void restoreConfirmationNamesAnotherLog()
    {
        const QString dataDir = mw().fx.dm->DataDir;
        // A second log with its own settings file, so a backup of it can be made.
        CreateLogTable(dataDir + "OK1ABC.db");
        QVERIFY(QFile::copy(dataDir + QsoTestFixture::Call + ".uf", dataDir + "OK1ABC.uf"));
        // The first pass restores the open log's own archive, the second another log's archive.
        for (const QString call : {QsoTestFixture::Call, QString("OK1ABC")}) {
            const QString archive = mw().fx.path("Zaloha/" + call + ".z");
            BackUpLog(call, dataDir, archive);
            FileDialogs::setNextAnswer(archive);
            QString warning;
            m_modals->handle("frmBackUpDlg", [&warning](QDialog &dialog) {
                // Shown first, so that the label's visibility means something.
                dialog.show();
                auto *label = dialog.findChild<QLabel *>("lblOtherLog");
                // Empty when the label is missing or hidden.
                warning = label && label->isVisible() ? label->text() : QString();
                // Cancelled each time, so the open log keeps its four QSOs.
                return int(mrCancel);
            });
            mw().w().acRestoreLog->trigger();
            QCOMPARE(warning, call == QsoTestFixture::Call ? QString()
                                                           : QString("Záloha patří deníku \"OK1ABC\", ale otevřen je "
                                                                     "deník \"OK1XYZ\"!\nVšechna spojení deníku "
                                                                     "\"OK1XYZ\" budou nahrazena spojeními deníku \"OK1ABC\"."));
        }
        QCOMPARE(mw().fx.rows().size(), 4);
    }

    void restoreCancelledAtTheConfirmation()
    {
        const QString archive = mw().fx.path("Zaloha/archiv.z");
        // The archive is taken before the deletion, so a restore would bring back all four QSOs.
        BackUpLog(QsoTestFixture::Call, mw().fx.dm->DataDir, archive);
        m_messages->answerNext(mrYes);
        mw().w().actDeleteQSO->trigger();
        FileDialogs::setNextAnswer(archive);
        m_modals->answer("frmBackUpDlg", mrCancel);
        mw().w().acRestoreLog->trigger();
        QCOMPARE(mw().fx.rows().size(), 3);
        QVERIFY(mw().query().Active());
        // And a cancelled file dialog does nothing at all.
        mw().w().acRestoreLog->trigger();
        QCOMPARE(mw().fx.rows().size(), 3);
    }

    void restoreOfACorruptedArchive()
    {
        TfrmVelkor &w = mw().w();
        const QString archive = mw().fx.path("Zaloha/archiv.z");
        BackUpLog(QsoTestFixture::Call, mw().fx.dm->DataDir, archive);
        {
            QFile file(archive);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Overwrites the last 10 bytes of the archive, damaging its contents.
            QVERIFY(file.seek(file.size() - 10));
            file.write("garbage!!!");
        }
        // A fifth QSO is added after the backup, so keeping the open log is told apart from
        // restoring it.
        mw().fx.insert(QsoTestFixture::qso("W1AW", QDate(2008, 1, 1), QTime(1, 0), 14.0, 1));
        w.RefreshLog(false, false);
        mw().mark("W1AW");
        w.dm().UserOptions.SetRSTo("57"); // a setting changed in memory only
        FileDialogs::setNextAnswer(archive);
        m_modals->answer("frmBackUpDlg", mrOk);
        w.acRestoreLog->trigger();
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->shown.first().type, mtError);
        // The open log is intact and open.
        QVERIFY(w.qLog->Active());
        QCOMPARE(w.qLog->RecordCount(), 5);
        QCOMPARE(mw().fx.rows().size(), 5);
        // The cursor stays on the new fifth QSO.
        QCOMPARE(w.qLog->RecNo(), 5);
        QCOMPARE(w.windowTitle(), QString("Velkor \"OK1XYZ\""));
        QCOMPARE(w.dm().UserOptions.GetRSTo(), QString("57"));
        QVERIFY(w.actDeleteQSO->isEnabled());
        QVERIFY(!frmDialog->isVisible());
        // Changes go on as before.
        m_messages->answerNext(mrYes);
        // The log still accepts changes after the failed restore.
        w.actDeleteQSO->trigger();
        QCOMPARE(mw().fx.rows().size(), 4);
    }

    // A failed restore whose log cannot be opened again either leaves the window without a
    // log, as a failed opening does, and the settings in force saved; it must not go on
    // naming a log that is not open.
    void failedRestoreThatCannotReopenClosesTheLog()
    {
        TfrmVelkor &w = mw().w();
        const QString archive = mw().fx.path("Zaloha/archiv.z");
        BackUpLog(QsoTestFixture::Call, mw().fx.dm->DataDir, archive);
        {
            QFile file(archive);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(file.size() - 10));
            file.write("garbage!!!");
        }
        // Removing the log file leaves nothing to reopen after the restore fails.
        QVERIFY(QFile::remove(mw().fx.dm->LogFileName(QsoTestFixture::Call)));
        w.dm().UserOptions.SetRSTo("57");
        FileDialogs::setNextAnswer(archive);
        m_modals->answer("frmBackUpDlg", mrOk);
        w.acRestoreLog->trigger();
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->shown.first().type, mtError);
        QVERIFY(!w.qLog->Active());
        // The window no longer names a log; the own call sign in the options is empty.
        QVERIFY(w.dm().UserOptions.Call.isEmpty());
        QCOMPARE(w.windowTitle(), QString("Velkor"));
        QVERIFY(!w.actDeleteQSO->isEnabled());
        QVERIFY(!frmDialog->isVisible());
        // The settings file on disk holds the value set in memory before the restore.
        TUserOptions saved;
        saved.Load(mw().fx.dm->DataDir + QsoTestFixture::Call + ".uf");
        QCOMPARE(saved.GetRSTo(), QString("57"));
    }

    void restoreOfAFileThatIsNoArchive()
    {
        const QString file = mw().fx.path("Zaloha/nothing.z");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Plain text, not an archive.
            f.write("this is no archive");
        }
        FileDialogs::setNextAnswer(file);
        mw().w().acRestoreLog->trigger();
        QVERIFY(m_modals->shownNames().isEmpty()); // no confirmation of an unreadable archive
        QCOMPARE(m_messages->shown.size(), 1);
        // The open log is untouched and still shows its four QSOs.
        QVERIFY(mw().query().Active());
        QCOMPARE(mw().query().RecordCount(), 4);
    }
};

// Creates the application object and runs every test slot of TestBulkOps in order.
QTEST_MAIN(TestBulkOps)
#include "tst_bulkops.moc"
