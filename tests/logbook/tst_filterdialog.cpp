/*
 * Qt Test suites for the filter dialog and for the main window's filter command, run one after the
 * other from the custom main at the end. TestFilterDialog builds a fresh TfrmFilter for each test
 * and works it through its widgets and actions. It checks how a picked field sets the operators
 * and value choices, how typed keys are filtered, how conditions are added, grouped, capped at
 * fifty and deleted, and which result each closing action gives. TestFilterCommand builds a main
 * window fixture over a sample log, installs a dialog as frmFilter and answers each modal opening
 * through SetModalHook, so the grid can be checked after apply, switch-off, cancel, a locked log,
 * marks and closing the log. ScriptedMessages collects the messages shown, so tests can assert on
 * their texts and types.
 */
#include "MainWindowFixture.h"

#include "BrowseCommands.h"
#include "base/MessageTexts.h"
#include "log/LogConnection.h"
#include "FilterDialog.h"
#include "FocusKeys.h"
#include "ModalScript.h"
#include "ModalRunner.h"
#include "ScriptedMessages.h"
#include "SearchLineEdit.h"

#include <QAction>
#include <QComboBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <memory>

using Rows = QList<TFilterRow>;

// Every test gets a new dialog and a new message recorder from init, so conditions never carry
// over from one test to the next.
class TestFilterDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<TfrmFilter> m_dialog;
    // Created before the dialog in init and destroyed after it in cleanup.
    std::unique_ptr<ScriptedMessages> m_messages;

    // Valid only between init and cleanup, while m_dialog holds a dialog.
    TfrmFilter &d() { return *m_dialog; }

    // Adds a condition as the operator does: field, operator, value, "Přidat".
    void add(int field, const QString &op, const QString &value)
    {
        // SelectField decides whether edtHodEdit exists, so it must run before the value is
        // entered.
        d().SelectField(field);
        d().cbBoxOp->setCurrentText(op);
        // Free-entry fields get edtHodEdit, so the value passes through its key filter (the date
        // 1.1.2005 becomes 01.01.2005). Pick-list fields leave it null, and the combo text is set
        // directly instead.
        if (d().edtHodEdit) {
            // The edit box may still hold the previous value, so it is emptied before the new
            // value is typed.
            d().edtHodEdit->clear();
            d().edtHodEdit->typeFiltered(value);
        } else {
            d().edtHod->setCurrentText(value);
        }
        // Triggering the action runs the same checks as the button, so the date check and the
        // fifty-row limit apply to conditions added here.
        d().actPridat->trigger();
    }

    // Joins each row's key and value with one space, giving strings such as the expected Značka =
    // "OK2*", in the order the dialog keeps its rows.
    QStringList rowValues()
    {
        QStringList values;
        for (const TFilterRow &row : d().Rows())
            values << row.key + u' ' + row.value;
        return values;
    }

private slots:
    void init()
    {
        m_messages = std::make_unique<ScriptedMessages>();
        m_dialog = std::make_unique<TfrmFilter>();
    }
    void cleanup()
    {
        // The hook in results captures that test's locals by reference, so it is dropped before
        // they can be reached by a later modal opening.
        SetModalHook({});
        m_dialog.reset();
        m_messages.reset();
    }

    // For each field: the operator count, whether the value box takes free text, and the size and
    // first entry of its value list. Band, for example, has 6 operators and a fixed list of 27
    // values starting at 2190m.
    void fieldsSetUpOperatorsAndValues_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("operators");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("firstValue");
        QTest::addColumn<int>("values");
        QTest::newRow("call") << int(fiCALL) << 2 << true << "" << 0;
        QTest::newRow("band") << int(fiBAND) << 6 << false << "2190m" << 27;
        QTest::newRow("mode") << int(fiMODE) << 2 << false << "CW" << 27;
        QTest::newRow("QSLo") << int(fiQSLO) << 2 << false << "Ne" << 4;
        QTest::newRow("eQSL") << int(fiEQSLP) << 2 << false << "Ne" << 2;
        QTest::newRow("date") << int(fiDAT) << 6 << true << "" << 0;
        QTest::newRow("frequency") << int(fiFREQ) << 6 << true << "0,135" << 28;
        QTest::newRow("power") << int(fiPWR) << 6 << true << "" << 0;
    }
    void fieldsSetUpOperatorsAndValues()
    {
        QFETCH(int, field);
        QFETCH(int, operators);
        QFETCH(bool, editable);
        QFETCH(QString, firstValue);
        QFETCH(int, values);
        // Checked before any field is picked: the field combo holds 20 entries and starts with the
        // call field.
        QCOMPARE(d().cbBoxPole->count(), 20);
        QCOMPARE(d().cbBoxPole->itemText(0), QStringLiteral("Značka"));
        d().SelectField(field);
        QCOMPARE(d().cbBoxOp->count(), operators);
        QCOMPARE(d().cbBoxOp->currentText(), QStringLiteral("="));
        QCOMPARE(d().edtHod->isEditable(), editable);
        QCOMPARE(d().edtHod->count(), values);
        // Free-entry fields such as call, date and power have an empty list, so there is no first
        // item to compare.
        if (values > 0)
            QCOMPARE(d().edtHod->itemText(0), firstValue);
    }

    // Each row gives the keys typed and the text the field's filter leaves. Rejected characters
    // are dropped ("2a8" gives "28"), call letters are upper-cased, a power dot becomes a comma,
    // and the date aid pads day and month to two digits.
    void keyFilters_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("call upper case and star") << int(fiCALL) << "ok1*-" << "OK1*";
        QTest::newRow("locator by position") << int(fiLOCP) << "jn7*" << "JN7*";
        QTest::newRow("ITU digits") << int(fiITU) << "2a8" << "28";
        QTest::newRow("power decimal comma") << int(fiPWR) << "1.5x" << "1,5";
        QTest::newRow("date aid") << int(fiDAT) << "1.1.2005" << "01.01.2005";
        QTest::newRow("note takes anything") << int(fiNOTE) << "a\"'%_" << "a\"'%_";
    }
    void keyFilters()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        d().SelectField(field);
        // Every field in this table uses the edit box, never the plain combo.
        QVERIFY(d().edtHodEdit);
        d().edtHodEdit->clear();
        d().edtHodEdit->typeFiltered(typed);
        QCOMPARE(d().edtHodEdit->text(), text);
    }

    // Five adds in mixed order come out grouped by field and, within a field, "=" rows before "<>"
    // rows, keeping insertion order among equal ones: OK2* stays ahead of OK1*.
    void addGroupsRowsOfAField()
    {
        add(fiCALL, "=", "OK2*");
        add(fiMODE, "=", "CW");
        add(fiCALL, "<>", "OK2A*");
        add(fiCALL, "=", "OK1*");
        add(fiMODE, "<>", "SSB");
        QCOMPARE(rowValues(), (QStringList{"Značka = \"OK2*\"", "Značka = \"OK1*\"", "Značka <> \"OK2A*\"",
                                           "Mód = \"CW\"", "Mód <> \"SSB\""}));
        // The selection follows the last added condition, Mód <> "SSB", which sorts to index 4.
        QCOMPARE(d().vedtFiltr->currentRow(), 4);
        QVERIFY(m_messages->shown.isEmpty());
    }

    // Enter in the value box adds the condition, also from a pick list.
    void enterAdds()
    {
        d().SelectField(fiNAME);
        d().edtHodEdit->typeFiltered(QStringLiteral("jan"));
        QTest::keyClick(d().edtHodEdit, Qt::Key_Return);
        // Covers the keypad Enter on the pick-list combo, while the edit box above got Return.
        d().SelectField(fiMODE);
        d().edtHod->setCurrentText(QStringLiteral("SSB"));
        QTest::keyClick(d().edtHod, Qt::Key_Enter);
        QCOMPARE(rowValues(), (QStringList{"Jméno = \"jan\"", "Mód = \"SSB\""}));
    }

    void dateIsNormalisedOrRefused()
    {
        add(fiDAT, ">=", "1.1.2005");
        QCOMPARE(rowValues(), QStringList{"Datum >= \"01.01.2005\""});
        // An empty date is refused with an error message, and the list keeps its single row.
        add(fiDAT, "=", "");
        QCOMPARE(m_messages->lastText(), QStringLiteral("Chybné datum!"));
        QCOMPARE(d().Rows().size(), 1);
    }

    // Fifty adds pass silently. The fifty-first is refused with an information message and the row
    // count stays at 50.
    void fiftyConditionsAtMost()
    {
        for (int i = 0; i < 50; ++i)
            add(fiNAME, "=", QString::number(i));
        QVERIFY(m_messages->shown.isEmpty());
        add(fiNAME, "=", "X");
        QCOMPARE(d().Rows().size(), 50);
        QCOMPARE(m_messages->lastText(), QStringLiteral("Je dovoleno zadat maximálně 50 podmínek."));
        QCOMPARE(m_messages->shown.last().type, mtInformation);
    }

    void deleteRemovesSelectedRow()
    {
        add(fiCALL, "=", "A");
        add(fiNAME, "=", "B");
        d().vedtFiltr->selectRow(0);
        // The Delete key on the table removes the selected row 0, the call condition.
        QTest::keyClick(d().vedtFiltr, Qt::Key_Delete);
        QCOMPARE(rowValues(), QStringList{"Jméno = \"B\""});
        // The button action removes the remaining row.
        d().actSmazat->trigger();
        d().actSmazat->trigger(); // an empty list stays empty
        QVERIFY(d().Rows().isEmpty());
    }

    // The action column holds QAction object names looked up with findChild, except "Esc", which
    // calls reject. Apply with rows gives mrOk and two SQL lines (Praha plus OK*). Apply on an
    // empty list gives mrAbort, as switch-off does. Close and Esc give mrCancel and restore the
    // rows held before Execute.
    void results_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("rowsKept");
        QTest::newRow("apply") << "actPouzit" << true << int(mrOk) << 2 << true;
        QTest::newRow("apply without rows switches off") << "actPouzit" << false << int(mrAbort) << 0 << true;
        QTest::newRow("off keeps rows") << "actVypnout" << true << int(mrAbort) << 0 << true;
        QTest::newRow("close restores rows") << "actZavrit" << true << int(mrCancel) << 0 << false;
        QTest::newRow("Esc restores rows") << "Esc" << true << int(mrCancel) << 0 << false;
    }
    void results()
    {
        QFETCH(QString, action);
        QFETCH(bool, withRows);
        QFETCH(int, result);
        QFETCH(int, lines);
        QFETCH(bool, rowsKept);
        const Rows before{MakeFilterRow(fiQTH, "=", "Praha")};
        d().SetRows(before);
        // The hook gets the dialog when Execute opens it, and the value it returns is what Execute
        // reports.
        SetModalHook([&](QDialog &dialog) {
            auto &filter = static_cast<TfrmFilter &>(dialog);
            // Without rows, the only row (Praha) is deleted. With rows, OK* is added, giving two.
            if (!withRows) {
                filter.vedtFiltr->selectRow(0);
                filter.actSmazat->trigger();
            } else {
                // Execute was called on d(), so add works on the same dialog object as filter.
                add(fiCALL, "=", "OK*");
            }
            if (action == u"Esc")
                filter.reject();
            else
                filter.findChild<QAction *>(action)->trigger();
            return filter.result();
        });
        QCOMPARE(d().Execute(), result);
        // SQL lines are built only by a successful apply; every other outcome leaves none.
        QCOMPARE(d().FSqlLines.size(), lines);
        // Apply and switch-off keep the edited list (2 rows, or 0 after the delete), while close
        // and Esc bring back the before list.
        if (rowsKept)
            QCOMPARE(d().Rows().size(), withRows ? 2 : 0);
        else
            QCOMPARE(d().Rows(), before);
    }
};

// The filter command of the main window over the sample log.
class TestFilterCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_fx;
    // Created after the window fixture and reset before it in cleanup.
    std::unique_ptr<ScriptedMessages> m_messages;

    TfrmVelkor &w() { return m_fx->w(); }

    // Reads the call column of every record the grid's query holds, in grid order.
    QStringList gridCalls()
    {
        QStringList calls;
        for (int row = 0; row < w().qLog->RecordCount(); ++row)
            calls << w().qLog->ValueAt(row, fiCALL).toString();
        return calls;
    }

    // The next filter dialog gets these conditions and is closed by the action.
    void answerFilter(const Rows &rows, const char *action)
    {
        // Rows and action are captured by value, so the hook outlives this call. It answers every
        // later opening until it is replaced or cleared, as the second trigger in
        // marksRefuseOnlyWhileOff relies on.
        SetModalHook([rows, action](QDialog &dialog) {
            auto &filter = static_cast<TfrmFilter &>(dialog);
            filter.SetRows(rows);
            filter.findChild<QAction *>(QLatin1String(action))->trigger();
            return filter.result();
        });
    }

private slots:
    void init()
    {
        m_fx = std::make_unique<MainWindowFixture>();
        // The window is the parent, so destroying the fixture also destroys this dialog.
        frmFilter = new TfrmFilter(&w());
        InstallBrowseCommands(w());
        m_messages = std::make_unique<ScriptedMessages>();
    }
    void cleanup()
    {
        // Clearing the hook first stops a captured answer from reaching dialogs of the next test.
        SetModalHook({});
        m_messages.reset();
        frmFilter = nullptr; // owned by the window
        m_fx.reset();
    }

    void applyAndSwitchOff()
    {
        // Two conditions leave one of the four sample calls.
        answerFilter({MakeFilterRow(fiCALL, "=", "OK1*"), MakeFilterRow(fiMODE, "=", "SSB")}, "actPouzit");
        w().actFilter->trigger();
        QVERIFY(w().FilterOn());
        QCOMPARE(gridCalls(), QStringList{"OK1ABC"});
        QCOMPARE(w().FFilterLines.size(), 2);

        // Cancel changes nothing, also the button's state.
        answerFilter({}, "actZavrit");
        w().actFilter->trigger();
        QVERIFY(w().FilterOn());
        QCOMPARE(gridCalls(), QStringList{"OK1ABC"});

        // While another program holds the log, the grid stays filtered, and says so.
        {
            // A second connection holds an exclusive transaction on the log file, so the window
            // cannot read it while switching off. It shows the in-use message and keeps the
            // filtered grid.
            const QString path = m_fx->fx.dm->LogFileName(QsoTestFixture::Call);
            LogConnection holder(path);
            QVERIFY(QSqlQuery(holder.database()).exec("BEGIN EXCLUSIVE"));
            answerFilter({}, "actVypnout");
            w().actFilter->trigger();
            QCOMPARE(m_messages->texts(), QStringList{MsgLogInUse(path)});
            QVERIFY(w().FilterOn());
            QCOMPARE(gridCalls(), QStringList{"OK1ABC"});
        }
        // Read again once the log is free, the grid is still the filtered one.
        w().RefreshLog(false, true);
        QCOMPARE(gridCalls(), QStringList{"OK1ABC"});

        // Switching off brings back all four calls. The last applied lines (two) are kept, even
        // though the dialog now holds one row.
        answerFilter({MakeFilterRow(fiCALL, "=", "OK1*")}, "actVypnout");
        w().actFilter->trigger();
        QVERIFY(!w().FilterOn());
        QCOMPARE(gridCalls().size(), 4);
        QCOMPARE(w().FFilterLines.size(), 2); // shown again next time
    }

    void dateFromDay()
    {
        // The date condition keeps three of the four calls, listed in grid order.
        answerFilter({MakeFilterRow(fiDAT, ">=", "02.01.2007")}, "actPouzit");
        w().actFilter->trigger();
        QCOMPARE(gridCalls(), (QStringList{"OK1ABC", "DL/OK1ABC", "G3XYZ"}));
    }

    void marksRefuseOnlyWhileOff()
    {
        // With a mark set and the filter off, applying is refused with a message, the filter stays
        // off and all four calls remain.
        m_fx->mark(QStringLiteral("G3XYZ"));
        answerFilter({MakeFilterRow(fiCALL, "=", "OK*")}, "actPouzit");
        w().actFilter->trigger();
        QCOMPARE(m_messages->lastText(), QStringLiteral("Jsou-li v deníku označena spojení, nelze filtrovat data."));
        QVERIFY(!w().FilterOn());
        QCOMPARE(gridCalls().size(), 4);

        m_fx->model().ClearMarks();
        // The hook from the first answer (OK*) is reused, and now that the marks are cleared the
        // filter switches on.
        w().actFilter->trigger();
        QVERIFY(w().FilterOn());
        m_fx->mark(QStringLiteral("OK1ABC"));
        m_messages->clear();
        answerFilter({MakeFilterRow(fiCALL, "=", "OK1*")}, "actPouzit");
        w().actFilter->trigger(); // with the filter on, marks do not block the dialog
        QVERIFY(m_messages->shown.isEmpty());
        QCOMPARE(gridCalls(), (QStringList{"OK1ABC/P", "OK1ABC"}));
    }

    // Values made of quote characters and SQL-like text.
    void hostileValuesSelectNothing_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("double quote OR") << QStringLiteral("\" OR 1=1 --");
        QTest::newRow("single quote") << QStringLiteral("'");
    }
    // Such a value, used as a note condition, must raise no message and leave an active query with
    // no records. Every stored row must afterwards hold the same values as before.
    void hostileValuesSelectNothing()
    {
        QFETCH(QString, value);
        const QList<TLogRecord> before = m_fx->fx.rows();
        answerFilter({MakeFilterRow(fiNOTE, "=", value)}, "actPouzit");
        w().actFilter->trigger();
        QVERIFY(m_messages->shown.isEmpty());
        QVERIFY(w().FilterOn());
        QVERIFY(w().qLog->Active());
        QCOMPARE(w().qLog->RecordCount(), 0);
        const QList<TLogRecord> after = m_fx->fx.rows();
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(after[i].values, before[i].values);
    }

    // Typed at once, at the dialog's first opening and at the next, a value lands in the
    // value box and Enter adds it.
    void typedAtOnceLandsInTheValueBox()
    {
        // One scripted answer is queued per opening of the dialog named frmFilter. A pending count
        // of 0 afterwards shows that both openings were answered.
        ModalScript modals;
        for (const char *typed : {"ok1*", "g3*"}) {
            modals.drive("frmFilter", [typed](QDialog &dialog) {
                QVERIFY(ActivateWindow(&dialog));
                // Keys go to whatever has focus when the dialog activates, with no field picked.
                // The text lands as a call condition and is upper-cased, as the expected OK1*
                // shows.
                QVERIFY(TypeIntoFocus(QString::fromLatin1(typed)));
                QVERIFY(SendKeyToActive(Qt::Key_Return));
                static_cast<TfrmFilter &>(dialog).actPouzit->trigger();
            });
            w().actFilter->trigger();
        }
        QCOMPARE(modals.pending(), 0);
        // Rows persist between openings, so the second opening adds G3* after OK1*. Both call
        // conditions together let three calls through.
        QCOMPARE(frmFilter->Rows(), (Rows{MakeFilterRow(fiCALL, "=", "OK1*"), MakeFilterRow(fiCALL, "=", "G3*")}));
        QCOMPARE(gridCalls().size(), 3);
    }

    // Closing the log empties the dialog's rows and switches the filter off, but the one applied
    // line is kept.
    void closeLogClearsRowsKeepsLines()
    {
        answerFilter({MakeFilterRow(fiCALL, "=", "OK1*")}, "actPouzit");
        w().actFilter->trigger();
        QCOMPARE(frmFilter->Rows().size(), 1);
        w().CloseLog();
        QVERIFY(frmFilter->Rows().isEmpty());
        QVERIFY(!w().FilterOn());
        QCOMPARE(w().FFilterLines.size(), 1);
    }
};

// Both suites run under one QApplication. Each test object is destroyed in its own block before
// the next suite starts, and OR-ing the failure counts makes the exit status nonzero if either
// suite fails.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestFilterDialog dialog;
        status |= QTest::qExec(&dialog, argc, argv);
    }
    {
        TestFilterCommand command;
        status |= QTest::qExec(&command, argc, argv);
    }
    return status;
}

#include "tst_filterdialog.moc"
