// The import windows driven as the operator drives them: the options dialog with its
// presets, the record editor, the review window (messages, marks, edits, deletion, the
// append to the log) and the main window's ADIF import command.

#include "ImportWindowFixture.h"

#include "radio/Amater.h"
#include "DateEdit.h"
#include "EditSelQSOsDialog.h"
#include "FileDialogs.h"
#include "FilteredLineEdit.h"
#include "FloatComboBox.h"
#include "import/ImportCommands.h"
#include "import/ImportEditDialog.h"
#include "import/ImportOptionsDialog.h"
#include "import/ImportStaging.h"
#include "import/ImportTableModel.h"
#include "import/ImportWindow.h"
#include "LocatorEdit.h"
#include "log/LogQuery.h"
#include "ReportEdit.h"
#include "settings/UserOptions.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTableView>

namespace
{

// Builds one ADIF record in which each field carries its length before the value. The CALL length
// is counted from the call itself, so "OK1AB" gives "<CALL:5>". `extra` is spliced in just before
// `<EOR>`, which lets a caller add fields such as a refused IOTA.
QByteArray adifQso(const QByteArray &call, int minute, const QByteArray &extra = {})
{
    // TIME_ON is 1200 plus the minute, so minute 2 gives "1202", which rowColours reads back as
    // "12:02". The callers pass 1..10 and 30, so the value stays a four-digit HHMM.
    const QByteArray time = QByteArray::number(1200 + minute);
    return "<QSO_DATE:8>20240105<TIME_ON:4>" + time + "<CALL:" + QByteArray::number(call.size()) + ">" +
           call + "<FREQ:6>14.025<MODE:2>CW<RST_SENT:3>599<RST_RCVD:3>599" + extra + "<EOR>\n";
}

// Ten QSOs; the 2nd and the 7th carry a refused IOTA.
QByteArray tenQsos()
{
    // The text before `<EOH>` is a free header, so the records begin after it.
    QByteArray adif = "Test log<EOH>\n";
    // The call for i is "OK1A" followed by the letter 'A'+i: i=1 gives OK1AB and i=3 gives OK1AD,
    // the record editOneRecord looks for. Only i==2 and i==7 get the IOTA "X".
    for (int i = 1; i <= 10; ++i)
        adif += adifQso("OK1A" + QByteArray(1, char('A' + i)), i, i == 2 || i == 7 ? "<IOTA:1>X" : "");
    return adif;
}

// Gives the own locator and power that the options dialog insists on. CheckDupes is on so that
// duplicatesOfTheLogAreSkipped sees records of the log skipped.
TImportOptions options()
{
    TImportOptions o;
    o.OwnLocator = QStringLiteral("JN79SX");
    o.Power = 100;
    o.CheckDupes = true;
    return o;
}

// Returns the position of `field` in EditFieldIndexes, which the bulk-edit dialog uses as its
// field combo index. A field that is not listed gives the list's size, one past the last entry.
int editFieldEntry(int field)
{
    return int(std::find(EditFieldIndexes.begin(), EditFieldIndexes.end(), field) - EditFieldIndexes.begin());
}

} // namespace

// Every test gets a fresh ImportWindowFixture from init. Its `answers` map, keyed by a window's
// object name, holds the code that acts in a modal window and returns its result. `messages`
// records each message box and can queue the answer to the next one.
class TestImportWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<ImportWindowFixture> fx;

    // Runs the review of `adif`; `review` acts in the shown window and gives its answer.
    bool review(const QByteArray &adif, std::function<int(TfrmImport &)> review, TImportOptions o = options())
    {
        // The answer is registered before the window exists, under the object name "frmImport".
        // The int it returns is taken as the window's result.
        fx->answers[QStringLiteral("frmImport")] = [review](QDialog &d) {
            return review(static_cast<TfrmImport &>(d));
        };
        // The window lives on the stack, so its staging table goes away when review returns (see
        // stagingTableGoesWithTheWindow).
        TfrmImport window(fx->host);
        // The tests read ImportAdif's bool as "records were appended to the log" and check it
        // against logCount.
        return window.ImportAdif(fx->writeFile(QStringLiteral("in.adi"), adif), o);
    }

    // Presses the import action and returns the window's result. The tests expect this to append
    // the remaining records and close the window.
    static int finish(TfrmImport &w)
    {
        w.actImport->trigger();
        return w.result();
    }

private slots:
    void init() { fx = std::make_unique<ImportWindowFixture>(); }
    void cleanup()
    {
        fx.reset();
        // Clears the queued file-dialog answers and recorded requests, so that adifCommand's
        // request count starts at zero.
        FileDialogs::resetScript();
    }

    // --- options ---

    void presets_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("charSet");
        QTest::addColumn<bool>("dupes");
        // `disabled` holds the raw value of TImportDisable. The dialog check reads its bits
        // through idDupes, idStxSrx and idCharSet.
        QTest::addColumn<int>("disabled");
        QTest::newRow("ADIF") << int(TImportSource::Adif) << 0 << true << 0;
        QTest::newRow("Trevan") << int(TImportSource::Trevan) << 2 << false << 5;
        QTest::newRow("Ostrel") << int(TImportSource::Ostrel) << 2 << false << 7;
    }
    void presets()
    {
        QFETCH(int, source);
        QFETCH(int, charSet);
        QFETCH(bool, dupes);
        QFETCH(int, disabled);
        // The power is set in the user options, so a power of 25 can only have come from them. The
        // locator is not set here, so JN79SX comes from the fixture's own user options.
        fx->dm->UserOptions.SetPower(25);
        const TImportOptions o = ImportOptionsPreset(TImportSource(source), fx->dm->UserOptions);
        QCOMPARE(int(o.CharSet), charSet);
        QCOMPARE(o.CheckDupes, dupes);
        QCOMPARE(o.StxSrxToNameQth, false);
        QCOMPARE(o.ReplaceNote, false);
        QCOMPARE(o.Power, 25.0);
        QCOMPARE(o.OwnLocator, QString("JN79SX"));
        QVERIFY(o.Note.isEmpty());
        const TImportDisable flags = ImportDisableFor(TImportSource(source));
        QCOMPARE(int(flags.toInt()), disabled);

        // The dialog greys out what the source cannot use and keeps the presets there.
        TImportOptions edited = o;
        fx->answers[QStringLiteral("frmImportOptions")] = [&](QDialog &d) {
            auto &dlg = static_cast<TfrmImportOptions &>(d);
            LCOMPARE(dlg.chDupe->isEnabled(), !(disabled & idDupes));
            LCOMPARE(dlg.chImportSTXSRX->isEnabled(), !(disabled & idStxSrx));
            LCOMPARE(dlg.cbCharSet->isEnabled(), !(disabled & idCharSet));
            LCOMPARE(dlg.chDupe->isChecked(), dupes);
            LCOMPARE(dlg.cbCharSet->currentText(), ImportCharSetNames[charSet]);
            LCOMPARE(dlg.cbPWR->currentText(), QString("25"));
            LCOMPARE(dlg.edtLoc->text(), QString("JN79SX"));
            // The note stays disabled until "replace note" is clicked; optionsWrittenBack relies
            // on that switch.
            LVERIFY(!dlg.edtNote->isEnabled());
            if (source == int(TImportSource::Adif))
                ImportWindowFixture::screenshot(dlg, QStringLiteral("import-options"));
            // Next accepts the dialog, and its nonzero result makes Execute return true.
            dlg.actNext->trigger();
            return dlg.result();
        };
        TfrmImportOptions dialog(&fx->host);
        // Nothing was changed in the dialog, so the accepted options must still equal the preset.
        QVERIFY(dialog.Execute(edited, flags));
        QCOMPARE(edited.CheckDupes, o.CheckDupes);
        QCOMPARE(int(edited.CharSet), charSet);
        QCOMPARE(edited.Power, 25.0);
    }

    void optionsRefused_data()
    {
        QTest::addColumn<QString>("locator");
        QTest::addColumn<QString>("power");
        QTest::addColumn<QString>("message");
        // Each row has one invalid input; the four-character locator row shows that only a full
        // six-character locator is accepted.
        QTest::newRow("empty locator") << ""
                                       << "100"
                                       << "Lokátor musí být zadán!";
        QTest::newRow("4-character locator") << "JN79"
                                             << "100"
                                             << "Neplatný lokátor \"JN79\"!";
        QTest::newRow("empty power") << "JN79SX"
                                     << ""
                                     << "Výkon musí být zadán!";
        QTest::newRow("letters in power") << "JN79SX"
                                          << "abc"
                                          << "Neplatný výkon!";
    }
    void optionsRefused()
    {
        QFETCH(QString, locator);
        QFETCH(QString, power);
        QFETCH(QString, message);
        TImportOptions o = options();
        // A refused Next must show its message and leave the dialog open (result 0). Only then
        // does Cancel close it.
        fx->answers[QStringLiteral("frmImportOptions")] = [&](QDialog &d) {
            auto &dlg = static_cast<TfrmImportOptions &>(d);
            dlg.edtLoc->setText(locator);
            dlg.cbPWR->setCurrentText(power);
            dlg.actNext->trigger();
            LCOMPARE(fx->messages.lastText(), message);
            LCOMPARE(dlg.result(), 0); // still open
            dlg.actCancel->trigger();
            return dlg.result();
        };
        TfrmImportOptions dialog(&fx->host);
        // Cancel makes Execute return false and leaves the options as they came in, as the next
        // two checks show.
        QVERIFY(!dialog.Execute(o, {}));
        QCOMPARE(o.OwnLocator, QString("JN79SX"));
        QCOMPARE(o.Power, 100.0);
    }

    void optionsWrittenBack()
    {
        TImportOptions o = options();
        fx->answers[QStringLiteral("frmImportOptions")] = [](QDialog &d) {
            auto &dlg = static_cast<TfrmImportOptions &>(d);
            dlg.edtLoc->setText("JO70AA");
            // The power is typed with a decimal comma, and "2,5" is expected to come back as 2.5.
            dlg.cbPWR->setCurrentText("2,5");
            dlg.chDupe->setChecked(false);
            dlg.chImportSTXSRX->setChecked(true);
            // The test uses click() rather than setChecked, so the handler that enables the note
            // runs. If the note stayed disabled, returning 0 would make Execute fail and the
            // QVERIFY report it.
            dlg.chReplaceNote->click();
            if (!dlg.edtNote->isEnabled() || !dlg.lblNote->isEnabled())
                return 0;
            dlg.edtNote->setText("Expedice");
            dlg.cbCharSet->setCurrentIndex(3);
            dlg.actNext->trigger();
            return dlg.result();
        };
        TfrmImportOptions dialog(&fx->host);
        QVERIFY(dialog.Execute(o, {}));
        QCOMPARE(o.OwnLocator, QString("JO70AA"));
        QCOMPARE(o.Power, 2.5);
        QCOMPARE(o.CheckDupes, false);
        QCOMPARE(o.StxSrxToNameQth, true);
        QCOMPARE(o.ReplaceNote, true);
        QCOMPARE(o.Note, QString("Expedice"));
        QCOMPARE(int(o.CharSet), 3);
    }

    // --- the record editor ---

    void editorChecks_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        // Of these rows only "empty partner locator" has an empty message, so it is the only one
        // expected to save. The WAZ row shows the allowed range is 1..40.
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::newRow("empty call") << "edtCall"
                                    << ""
                                    << "Značka musí být zadána!";
        QTest::newRow("empty frequency") << "cbBoxFreq"
                                         << ""
                                         << "Frekvence musí být zadána!";
        QTest::newRow("frequency 0") << "cbBoxFreq"
                                     << "0"
                                     << "Neplatná frekvence \"0\"!";
        QTest::newRow("negative frequency") << "cbBoxFreq"
                                            << "-14,025"
                                            << "Neplatná frekvence \"-14,025\"!";
        QTest::newRow("bad partner locator") << "edtLOCp"
                                             << "JN7"
                                             << "Neplatný lokátor \"JN7\"!";
        QTest::newRow("empty partner locator") << "edtLOCp"
                                               << ""
                                               << "";
        QTest::newRow("empty own locator") << "edtLOCo"
                                           << ""
                                           << "Lokátor musí být zadán!";
        QTest::newRow("WAZ 41") << "edtWAZ"
                                << "41"
                                << "Neplatný kód WAZ \"41\" (povoleny jsou hodnoty 1..40)!";
        QTest::newRow("empty power") << "cbBoxPWR"
                                     << ""
                                     << "Výkon musí být zadán!";
    }
    void editorChecks()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The record is valid in every checked field, so only the control the row changes can
        // cause a refusal.
        TLogRecord r;
        r[fiDAT] = QDate(2024, 1, 5);
        r[fiUTC] = QTime(12, 30);
        r[fiCALL] = QStringLiteral("OK1AB");
        r[fiFREQ] = 14.025;
        r[fiLOCO] = QStringLiteral("JN79SX");
        r[fiLOCP] = QStringLiteral("JO70AA");
        r[fiPWR] = 100.0;
        r[fiQSLO] = 2;
        r[fiMODE] = 0;
        TfrmImportEdit editor(r, &fx->host);
        // A mode of 0 shows as no selection (index -1), and a QSLo of 2 shows as its list text.
        QCOMPARE(editor.cbBoxMode->currentIndex(), -1);
        QCOMPARE(editor.cbBoxQSLo->currentText(), QString("Požadován"));
        QWidget *w = editor.findChild<QWidget *>(control);
        QVERIFY(w);
        // Line edits take setText. Every other named control is a combo box, so it takes
        // setCurrentText.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(text);
        else
            static_cast<QComboBox *>(w)->setCurrentText(text);
        editor.actSave->trigger();
        QCOMPARE(fx->messages.lastText(), message);
        // A refused save leaves the result at 0 and the editor open, while an accepted one gives
        // mrOk.
        QCOMPARE(editor.result(), message.isEmpty() ? int(mrOk) : 0);
        if (message.isEmpty()) {
            TLogRecord stored = r;
            // StoreData writes the controls back into a copy of the record, using the DXCC table
            // the fixture provides.
            editor.StoreData(stored, fx->dxcc.get());
            QCOMPARE(stored[fiMODE].toInt(), 0); // no mode chosen
            // The band is derived from the frequency: the test expects 14.025 MHz to give band 6.
            QCOMPARE(stored[fiBAND].toInt(), 6);
            QCOMPARE(stored[fiQSLO].toInt(), 2);
            // The cleared partner locator is stored as empty, not refused.
            QVERIFY(stored.isEmpty(fiLOCP));
        }
    }

    void editorKeyFilters()
    {
        TLogRecord r;
        TfrmImportEdit editor(r, &fx->host);
        editor.show();
        // Key clicks go to the focused widget only once the window is shown and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.cbBoxFreq->setFocus();
        QTest::keyClicks(editor.cbBoxFreq, "14.025");
        // A typed decimal point appears as a comma.
        QCOMPARE(editor.cbBoxFreq->currentText(), QString("14,025"));
        editor.edtITU->setFocus();
        QTest::keyClicks(editor.edtITU, "2a8");
        // The ITU field drops letters and keeps only digits.
        QCOMPARE(editor.edtITU->text(), QString("28"));
        editor.edtCall->setFocus();
        QTest::keyClicks(editor.edtCall, "ok1-ab/p");
        // The call is upper-cased and the '-' is dropped.
        QCOMPARE(editor.edtCall->text(), QString("OK1AB/P"));
        editor.edtName->setFocus();
        QTest::keyClicks(editor.edtName, "jan amos komensky");
        // The name is cut to its first 12 characters.
        QCOMPARE(editor.edtName->text(), QString("jan amos kom")); // as much as the log keeps
        // Down walks to the next control, also out of a list.
        editor.cbBoxMode->setFocus();
        // Down on the mode list moves focus to the next control instead of changing the chosen
        // item.
        QTest::keyClick(editor.cbBoxMode, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor.edtRSTo));
    }

    // --- the review window ---

    void messagesLeadToTheirRecords()
    {
        const bool appended = review(tenQsos(), [this](TfrmImport &w) {
            // The model tester is parented to the window and checks the model's consistency
            // through every change made below.
            new QAbstractItemModelTester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                         &w);
            LCOMPARE(w.lBoxErr->count(), 7);
            LCOMPARE(w.lBoxErr->item(0)->text(), QString("Importovaných QSO: 10"));
            LCOMPARE(w.lBoxErr->item(6)->text(), QString("(7) Chyba: Neplatný formát IOTA!"));
            // The summary and the rule lead nowhere.
            w.query()->SetRecNo(3);
            w.lBoxErrClick(w.lBoxErr->item(0));
            w.lBoxErrClick(w.lBoxErr->item(4));
            LCOMPARE(w.query()->Bookmark(), 3);
            // Records before the 7th deleted: its line still finds it.
            w.query()->SetRecNo(1);
            // Each select marks the current record and moves to the next, so three calls starting
            // at 1 mark records 1..3.
            w.actSelectExecute();
            w.actSelectExecute();
            w.actSelectExecute();
            LCOMPARE(w.model()->MarkCount(), 3);
            fx->messages.answerNext(mrYes);
            // Deleting asks with the number of marks. Answered yes, it removes all three and
            // clears the marks.
            w.actDeleteExecute();
            LCOMPARE(fx->messages.lastText(), QString("Opravdu chcete smazat 3 spojení?"));
            LCOMPARE(w.query()->RecordCount(), 7);
            LCOMPARE(w.model()->MarkCount(), 0);
            w.lBoxErrClick(w.lBoxErr->item(6));
            LCOMPARE(w.query()->Bookmark(), 7);
            // Bookmarks keep their ids: record 7 stays bookmark 7, but it is now at position 4 (7
            // minus the 3 deleted before it).
            LCOMPARE(w.query()->RecNo(), 4);
            // The line of a deleted record leaves the position alone.
            w.lBoxErrClick(w.lBoxErr->item(5));
            LCOMPARE(w.query()->Bookmark(), 7);
            return finish(w);
        });
        QVERIFY(appended);
        QCOMPARE(fx->logCount(), 7);
    }

    void deleteAnsweredNoKeepsRecordsAndMarks()
    {
        review(tenQsos(), [this](TfrmImport &w) {
            w.actSelectAllExecute();
            LCOMPARE(w.model()->MarkCount(), 10);
            fx->messages.answerNext(mrNo);
            w.actDeleteExecute();
            LCOMPARE(fx->messages.lastText(), QString("Opravdu chcete smazat 10 spojení?"));
            // The question's default button is No, so a stray Enter deletes nothing.
            LCOMPARE(fx->messages.shown.last().defaultResult, int(mrNo));
            LCOMPARE(w.query()->RecordCount(), 10);
            LCOMPARE(w.model()->MarkCount(), 10);
            // With no marks, Delete acts on the current record alone and asks in the singular.
            w.actSelectNoneExecute();
            w.query()->SetRecNo(2);
            fx->messages.answerNext(mrYes);
            w.actDeleteExecute();
            LCOMPARE(fx->messages.lastText(), QString("Opravdu chcete smazat vybrané spojení?"));
            LCOMPARE(w.query()->RecordCount(), 9);
            // The deleted record's bookmark is no longer valid.
            LVERIFY(!w.query()->BookmarkValid(2));
            // Cancel appends nothing, as the log count of 0 confirms.
            w.actCancel->trigger();
            return w.result();
        });
        QCOMPARE(fx->logCount(), 0);
    }

    void bulkEdit_data()
    {
        QTest::addColumn<int>("field");
        // A listIndex of -1 means the value is typed into the value combo instead of chosen from
        // its list. `stored` is compared through toString.
        QTest::addColumn<int>("listIndex"); // -1: typed
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("mode SSB") << int(fiMODE) << 1 << "" << QVariant(2);
        QTest::newRow("eQSL Ano") << int(fiEQSLP) << 1 << "" << QVariant(1);
        QTest::newRow("LOCp lower case") << int(fiLOCP) << -1 << "jn79mm" << QVariant("JN79MM");
        QTest::newRow("frequency") << int(fiFREQ) << -1 << "7,01" << QVariant(7.01);
    }
    void bulkEdit()
    {
        QFETCH(int, field);
        QFETCH(int, listIndex);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        // The answer only sets the controls and returns mrOk. The review window is expected to
        // read the field and value from them once the dialog returns.
        fx->answers[QStringLiteral("frmEditSelQSOs")] = [&](QDialog &d) {
            auto &dlg = static_cast<TfrmEditSelQSOs &>(d);
            dlg.cbBoxField->setCurrentIndex(editFieldEntry(field));
            if (listIndex >= 0)
                dlg.cbBoxValue->setCurrentIndex(listIndex);
            else
                dlg.cbBoxValue->setEditText(typed);
            return int(mrOk);
        };
        review(tenQsos(), [&](TfrmImport &w) {
            w.query()->SetRecNo(2);
            w.actSelectExecute();
            // Records 2 and 3 get marked, and the cursor ends on 4.
            w.actSelectExecute();
            w.actEditExecute();
            for (qint64 id : {2, 3}) {
                w.query()->GotoBookmark(id);
                LCOMPARE(w.query()->Value(field).toString(), stored.toString());
            }
            // Changing the frequency also rederives the band: 7.01 MHz gives 4.
            if (field == fiFREQ)
                LCOMPARE(w.query()->Value(fiBAND).toInt(), 4); // 40m
            w.query()->GotoBookmark(4);
            // Record 4 was not marked, so the bulk edit must leave it alone.
            LVERIFY(w.query()->Value(field).toString() != stored.toString());
            // No record was deleted, so bookmark 4 is also position 4.
            LCOMPARE(w.query()->RecNo(), 4);
            return finish(w);
        });
        QCOMPARE(fx->logCount(), 10);
    }

    void editOneRecord()
    {
        fx->answers[QStringLiteral("frmImportEdit")] = [](QDialog &d) {
            auto &e = static_cast<TfrmImportEdit &>(d);
            // Only OK1AD, the 3rd record, is edited.
            if (e.edtCall->text() != "OK1AD")
                return 2;
            ImportWindowFixture::screenshot(e, QStringLiteral("import-edit"));
            e.edtCall->setText("OK2XX");
            e.cbBoxFreq->setCurrentText("3,55");
            e.cbBoxMode->setCurrentIndex(1); // SSB
            e.edtDxcc->setText("DL");
            e.edtLOCp->clear();
            e.actSave->trigger();
            return e.result();
        };
        review(tenQsos(), [](TfrmImport &w) {
            w.query()->SetRecNo(3);
            w.actEditExecute();
            // Editing keeps the cursor on the edited record.
            LCOMPARE(w.query()->RecNo(), 3);
            const TLogRecord r = w.query()->Record();
            LCOMPARE(r[fiCALL].toString(), QString("OK2XX"));
            // The test expects 3.55 MHz to give band 2, and SSB (index 1) to be stored as mode 2,
            // as in bulkEdit.
            LCOMPARE(r[fiBAND].toInt(), 2);
            LCOMPARE(r[fiMODE].toInt(), 2);
            LCOMPARE(r[fiDXCC].toString(), QString("DL"));
            // With the partner locator cleared, the distance is expected to be taken from the own
            // locator to a point of the new DXCC country.
            LVERIFY(r[fiQRB].toDouble() > 100); // JN79SX to Germany's point
            w.actCancel->trigger();
            return w.result();
        });
    }

    void importWithoutRecordsIsACancel()
    {
        // The file has a header but no record, and import with nothing to import is treated as a
        // cancel.
        const bool appended = review("A header, no records <ADIF_VER:5>3.1.0<EOH>", [](TfrmImport &w) {
            LCOMPARE(w.lBoxErr->item(0)->text(), QString("Importovaných QSO: 0"));
            w.actImport->trigger();
            return w.result();
        });
        QVERIFY(!appended);
    }

    void duplicatesOfTheLogAreSkipped()
    {
        // The first review puts the ten QSOs into the log.
        review(tenQsos(), finish);
        QCOMPARE(fx->logCount(), 10);
        // The same ten plus OK1ZZ at minute 30: only OK1ZZ is new.
        const bool appended = review(tenQsos() + adifQso("OK1ZZ", 30), [](TfrmImport &w) {
            LCOMPARE(w.lBoxErr->item(0)->text(), QString("Importovaných QSO: 1"));
            LCOMPARE(w.lBoxErr->item(1)->text(), QString("Vynechaných QSO: 10"));
            // The duplicates' refused IOTAs went with them, lines and counts alike.
            LCOMPARE(w.lBoxErr->item(2)->text(), QString("Počet chyb: 0"));
            LCOMPARE(w.lBoxErr->count(), 5);
            return finish(w);
        });
        QVERIFY(appended);
        QCOMPARE(fx->logCount(), 11);
    }

    void failedAppendLeavesTheLogAndTheWindow()
    {
        bool stayed = false;
        fx->answers[QStringLiteral("frmImport")] = [&](QDialog &d) {
            auto &w = static_cast<TfrmImport &>(d);
            // A connection name that names no connection makes the append fail.
            w.SetLogConnection(QStringLiteral("no such connection"));
            w.actImport->trigger();
            // The window must stay open (result 0) and show exactly one error message.
            stayed = w.result() == 0 && fx->messages.shown.size() == 1 &&
                     fx->messages.shown.last().type == mtError;
            w.actCancel->trigger();
            return w.result();
        };
        TfrmImport window(fx->host);
        QVERIFY(!window.ImportAdif(fx->writeFile("in.adi", tenQsos()), options()));
        QVERIFY(stayed);
        QCOMPARE(fx->logCount(), 0);
    }

    void stagingTableGoesWithTheWindow()
    {
        QString path;
        {
            TfrmImport window(fx->host);
            path = window.Staging().FilePath();
            // The staging file is created in the data module's TempDir when the window is built.
            QCOMPARE(path, fx->dm->TempDir + "_Temp.db");
            QVERIFY(QFile::exists(path));
        }
        // Leaving the scope destroys the window, and the file is deleted with it.
        QVERIFY(!QFile::exists(path));
    }

    void unreadableLengthEndsTheImport()
    {
        TfrmImport window(fx->host);
        // A length-less `<CALL:>` stops the import with an exception.
        QVERIFY_THROWS_EXCEPTION(EVelkorError,
                                 window.ImportAdif(fx->writeFile("bad.adi", "<CALL:>OK1AB<EOR>"), options()));
        // A file without a single ADIF field is refused the same way.
        QVERIFY_THROWS_EXCEPTION(EVelkorError,
                                 window.ImportAdif(fx->writeFile("text.adi", "73 de OK1AB <20m>\r\n"), options()));
        // Neither failure ever reaches the review window.
        QVERIFY(!fx->shownWindows.contains("frmImport"));
    }

    void rowColours()
    {
        review(tenQsos(), [](TfrmImport &w) {
            w.query()->SetRecNo(2);
            // Positions are 1-based and model rows 0-based, so record 2 is row 1.
            w.actSelectExecute(); // marks 2, moves to 3
            w.query()->SetRecNo(3);
            TImportTableModel &m = *w.model();
            const auto bg = [&m](int row) {
                return m.data(m.index(row, 3), Qt::BackgroundRole).value<QColor>();
            };
            const auto fg = [&m](int row) {
                return m.data(m.index(row, 3), Qt::ForegroundRole).value<QColor>();
            };
            // A marked row is drawn yellow with black text.
            LCOMPARE(bg(1), QColor(255, 255, 0));
            LCOMPARE(fg(1), QColor(0, 0, 0));
            // The current row has a dark blue background with white text.
            LCOMPARE(bg(2), QColor(10, 36, 106));
            LCOMPARE(fg(2), QColor(255, 255, 255));
            w.query()->SetRecNo(2);
            // When the marked row is also the current one, its text is drawn yellow.
            LCOMPARE(fg(1), QColor(255, 255, 0));
            LCOMPARE(m.CellText(1, 1), QString("05.01.2024"));
            LCOMPARE(m.CellText(1, 2), QString("12:02"));
            LCOMPARE(m.CellText(1, 5), QString("CW"));
            // Column 13 is expected to show "-" for this record.
            LCOMPARE(m.CellText(1, 13), QString("-"));
            w.resize(1000, 500);
            w.lBoxErr->setCurrentRow(5);
            ImportWindowFixture::screenshot(w, QStringLiteral("import-review"));
            w.actCancel->trigger();
            return w.result();
        });
    }

    // In the default layout and the font at hand, the longest values of the columns of one
    // shape fit their cells.
    void valuesShowWhole_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("MHz") << 4 << "28,074555";
        QTest::newRow("mode") << 5 << "CHIP128";
        QTest::newRow("own locator") << 10 << "MM99WW";
        QTest::newRow("partner's locator") << 11 << "CN85WW";
        QTest::newRow("IOTA") << 12 << "NA123";
        QTest::newRow("PWR") << 17 << "1000";
    }
    void valuesShowWhole()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        // One record holds the widest value of each checked column. Its IOTA "NA-123" is expected
        // to show as "NA123".
        const QByteArray adif = "<CALL:5>OK1AB<QSO_DATE:8>20240105<TIME_ON:4>1200<FREQ:9>28.074555<MODE:7>CHIP128"
                                "<MY_GRIDSQUARE:6>MM99WW<GRIDSQUARE:6>CN85WW<IOTA:6>NA-123<TX_PWR:4>1000<EOR>\n";
        review(adif, [column, text](TfrmImport &w) {
            LCOMPARE(w.model()->CellText(0, column), text);
            const auto *grid = w.findChild<QTableView *>(QStringLiteral("dbGrid"));
            // In QTableView, sizeHintForColumn is protected. It is called through the
            // QAbstractItemView reference, where it is public.
            const QAbstractItemView &view = *grid; // the view's own measure of its cells
            LVERIFY(view.sizeHintForColumn(column) <= grid->columnWidth(column));
            w.actCancel->trigger();
            return w.result();
        });
    }

    void columnWidths_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("note");
        QTest::addColumn<int>("index");
        QTest::newRow("1024") << 1024 << 170 << 35;
        QTest::newRow("1152") << 1152 << 220 << 35;
        QTest::newRow("1280") << 1280 << 250 << 40;
        QTest::newRow("1366") << 1366 << 250 << 40;
        QTest::newRow("1600") << 1600 << 250 << 40;
        // Screen widths outside the listed ones, here 1680 and 800, are expected to get note 100
        // and index 30.
        QTest::newRow("1680") << 1680 << 100 << 30;
        QTest::newRow("800") << 800 << 100 << 30;
    }
    void columnWidths()
    {
        QFETCH(int, screen);
        QFETCH(int, note);
        QFETCH(int, index);
        // Entry 16 is the note column and entry 0 the index column.
        const auto widths = ImportColumnWidths(screen);
        QCOMPARE(widths[16], note);
        QCOMPARE(widths[0], index);
        QCOMPARE(QString(ImportColumnTitles[16]), QString("Poznámka"));
    }

    // --- the command ---

    void adifCommand()
    {
        FileDialogs::setNextAnswer(fx->writeFile("cmd.adi", tenQsos()));
        fx->answers[QStringLiteral("frmImportOptions")] = [](QDialog &d) {
            auto &dlg = static_cast<TfrmImportOptions &>(d);
            dlg.actNext->trigger();
            return dlg.result();
        };
        fx->answers[QStringLiteral("frmImport")] = [](QDialog &d) {
            return finish(static_cast<TfrmImport &>(d));
        };
        QAction adif(nullptr), trevan(nullptr), ostrel(nullptr);
        // ImportCommands pairs each action with its handler. The host is passed as a getter, not
        // as a value.
        const auto commands = ImportCommands([this] { return fx->host; }, &adif, &trevan, &ostrel);
        QCOMPARE(commands.size(), 3); // ADIF and the two older log tables
        QCOMPARE(commands.first().first, &adif);
        QCOMPARE(commands[1].first, &trevan);
        QCOMPARE(commands[2].first, &ostrel);
        // The handler runs the file dialog, the options dialog and the review window in that
        // order. After a successful append it refreshes once.
        commands.first().second();
        QCOMPARE(FileDialogs::requests().size(), 1);
        QVERIFY(FileDialogs::requests().first().filter.startsWith("ADIF (*.adi *.adf)"));
        QCOMPARE(fx->shownWindows, QStringList({"frmImportOptions", "frmImport"}));
        QCOMPARE(fx->logCount(), 10);
        QCOMPARE(fx->refreshes, 1);

        // Cancelled in the options: no import window, no refresh.
        FileDialogs::setNextAnswer(fx->writeFile("cmd.adi", tenQsos()));
        // The file dialog answers again, but the options are cancelled.
        fx->answers[QStringLiteral("frmImportOptions")] = [](QDialog &) { return int(mrCancel); };
        commands.first().second();
        // Only the options dialog is shown a second time, and the refresh count stays at 1.
        QCOMPARE(fx->shownWindows.size(), 3);
        QCOMPARE(fx->refreshes, 1);
    }
};

QTEST_MAIN(TestImportWindows)
#include "tst_importwindows.moc"
