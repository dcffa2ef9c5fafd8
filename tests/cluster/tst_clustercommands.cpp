// The cluster commands of the menus, the band menu, the new-spot and on/off dialogs and
// the terminal's QRZ look-up, each against a logged-in fake cluster.

#include "ClusterWindowFixture.h"
#include "FocusKeys.h"
#include "ModalScript.h"
#include "NewSpotDialog.h"
#include "OnOffDialog.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTextBlock>

namespace
{

// What the operator does with the one dialog a command opens.
struct Answer {
    // Returned by the modal hook as the dialog's result: mrOk accepts, while 0 or mrCancel backs
    // out. For the new-spot dialog with mrOk, the hook instead returns what the dialog's own OK
    // left in its result.
    int result = mrOk;
    // Split on '|'. Missing parts come back empty from QStringList::value, so "OK1ABC|7|" gives an
    // empty note.
    QString text;     // input box text, or call|freq|note for a new spot
    // Left false, the hook checks rbOn. The input box and the new-spot dialog ignore it.
    bool off = false; // on/off dialog: "Vypnout"
};

} // namespace

// Each test builds its own ClusterWindowFixture and checks the exact lines the fake server
// received. Comparisons use server.lines.mid(2), so the first two received lines are left out and
// only what the command sent is compared.
class TestClusterCommands : public QObject
{
    Q_OBJECT

    // The dialog that appeared: object name, caption, label.
    QStringList m_seen;

    // Installs a modal hook that acts as the operator on whatever dialog the next command opens.
    // It records the dialog into m_seen before changing anything, fills in the answer, and returns
    // the result. m_seen is cleared first, so a command that opens no dialog leaves it empty.
    void answerWith(const Answer &answer)
    {
        m_seen.clear();
        // answer is captured by value because the hook runs later, when the action is triggered.
        // By then the Answer that commands() passed as a temporary no longer exists.
        SetModalHook([this, answer](QDialog &dialog) {
            // m_seen[0] is the object name and [1] the caption. [2] is the label or the prefilled
            // fields. [3] is the preselected on/off state. commands() reads them by these
            // positions.
            m_seen = {dialog.objectName(), dialog.windowTitle()};
            if (auto *input = qobject_cast<QInputDialog *>(&dialog)) {
                // The label is read before the text is set, so m_seen shows the prompt as the
                // dialog opened.
                m_seen.append(input->labelText());
                input->setTextValue(answer.text);
            } else if (auto *spot = qobject_cast<TfrmWendraNewSpot *>(&dialog)) {
                // For "ok1abc|7.0255| Hi" the parts are "ok1abc", "7.0255" and " Hi", blanks kept.
                const QStringList parts = answer.text.split('|');
                // The three fields as the dialog opened, joined without separators. commands()
                // expects this to be empty, so any prefilled field fails the row.
                m_seen.append(spot->edtCall->text() + spot->cbBoxFreq->currentText() + spot->edtNote->text());
                spot->edtCall->setText(parts.value(0));
                // setEditText because the frequency combo box is editable and has no items to pick
                // from.
                spot->cbBoxFreq->setEditText(parts.value(1));
                spot->edtNote->setText(parts.value(2));
                if (answer.result == mrOk) { // closed by its OK, as the operator closes it
                    // Triggering OK runs the dialog's own checks. The command then sees the
                    // dialog's verdict rather than answer.result.
                    spot->actOk->trigger();
                    return spot->result();
                }
            } else if (auto *onOff = qobject_cast<TfrmOnOff *>(&dialog)) {
                // Label and preselected radio button are recorded before the answer changes the
                // choice.
                m_seen.append(onOff->lblText->text());
                m_seen.append(onOff->rbOn->isChecked() ? "on" : "off");
                (answer.off ? onOff->rbOff : onOff->rbOn)->setChecked(true);
            }
            // Input and on/off dialogs, and a cancelled new spot, return answer.result directly.
            return answer.result;
        });
    }

private slots:
    // Each row gives the action's object name, the hook's result, the typed text, the on/off
    // choice, the line the server must receive and the dialog expected. An empty dialog means the
    // command must send without asking.
    void commands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("off");
        QTest::addColumn<QString>("sent");   // "-" when nothing is sent
        QTest::addColumn<QString>("dialog"); // object name|caption|label

        // Commands without a dialog: result, text and off are unused, and the hook must never run.
        QTest::newRow("Show/DX") << "actShowDx" << 0 << "" << false << "Show/DX"
                                 << "";
        QTest::newRow("Show/WWV") << "actShowWWV" << 0 << "" << false << "Show/WWV"
                                  << "";
        // Sends Show/station with the fixture's own call, which goes out as ok1abc.
        QTest::newRow("Zobrazit") << "actShowSettings" << 0 << "" << false << "Show/station ok1abc"
                                  << "";
        // The typed call is lower-cased: "OK1ABC" becomes "Show/QSL ok1abc".
        QTest::newRow("Show/QSL lower-cases")
            << "actShowQSL" << int(mrOk) << "OK1ABC" << false << "Show/QSL ok1abc"
            << "InputQuery|Vyhledání QSL informací|Značka";
        // An empty call with OK sends nothing. This differs from Set/Name below, which sends an
        // empty name.
        QTest::newRow("Show/QSL empty") << "actShowQSL" << int(mrOk) << "" << false << "-"
                                        << "InputQuery|Vyhledání QSL informací|Značka";
        QTest::newRow("Show/QSL cancelled") << "actShowQSL" << 0 << "OK1ABC" << false << "-"
                                            << "InputQuery|Vyhledání QSL informací|Značka";
        // The portable suffix survives lower-casing: DL1XYZ/P goes out as dl1xyz/p.
        QTest::newRow("Show/QRZ") << "actShowQRZ" << int(mrOk) << "DL1XYZ/P" << false << "Show/QRZ dl1xyz/p"
                                  << "InputQuery|Vyhledání značky na QRZ.com|Značka";
        // The name goes out untrimmed and in its own case. " Jan Novák " gives two blanks after
        // Set/Name: the separator plus the leading blank.
        QTest::newRow("Jméno as typed")
            << "actSetName" << int(mrOk) << " Jan Novák " << false << "Set/Name  Jan Novák "
            << "InputQuery|Nastavení jeména|Jméno";
        // An empty name still sends "Set/Name " with its trailing blank.
        QTest::newRow("Jméno empty") << "actSetName" << int(mrOk) << "" << false << "Set/Name "
                                     << "InputQuery|Nastavení jeména|Jméno";
        QTest::newRow("Jméno cancelled") << "actSetName" << 0 << "Jan" << false << "-"
                                         << "InputQuery|Nastavení jeména|Jméno";
        // QTH and locator keep their case: "jo70fc" is not upper-cased.
        QTest::newRow("QTH") << "actSetQTH" << int(mrOk) << "Praha" << false << "Set/QTH Praha"
                             << "InputQuery|Nastavení QTH|QTH";
        QTest::newRow("Lokátor") << "actSetLoc" << int(mrOk) << "jo70fc" << false << "Set/QRA jo70fc"
                                 << "InputQuery|Nastavení lokátoru|Lokátor";
        // All on/off dialogs share this caption; only the label differs per setting.
        const QString onOff = "frmOnOff|Nastavení|";
        // off=false checks rbOn and sends Set/…; off=true checks rbOff and sends UnSet/….
        QTest::newRow("DxGrid on") << "actSetDxGrid" << int(mrOk) << "" << false << "Set/DxGrid"
                                   << onOff + "Zobrazení lokátorů na konci vlastních DX spotů";
        QTest::newRow("DxGrid off") << "actSetDxGrid" << int(mrOk) << "" << true << "UnSet/DxGrid"
                                    << onOff + "Zobrazení lokátorů na konci vlastních DX spotů";
        // rbOff is checked, yet cancelling sends nothing.
        QTest::newRow("DxGrid cancelled") << "actSetDxGrid" << int(mrCancel) << "" << true << "-"
                                          << onOff + "Zobrazení lokátorů na konci vlastních DX spotů";
        QTest::newRow("announce on") << "actSetAnnounce" << int(mrOk) << "" << false << "Set/Announce"
                                     << onOff + "Zobrazení zpráv announce";
        QTest::newRow("WCY off") << "actSetWCY" << int(mrOk) << "" << true << "UnSet/WCY"
                                 << onOff + "Zobrazení zpráv WCY";
        QTest::newRow("WWV on") << "actSetWWV" << int(mrOk) << "" << false << "Set/WWV"
                                << onOff + "Zobrazení zpráv WWV";
        QTest::newRow("WX off") << "actSetWX" << int(mrOk) << "" << true << "UnSet/WX"
                                << onOff + "Zobrazení zpráv WX";
        // The frequency is typed in MHz and sent in kHz: 3.5 becomes 3500 and 7 becomes 7000.
        const QString spot = "frmWendraNewSpot|Nový spot|";
        QTest::newRow("new spot") << "actNewSpot" << int(mrOk) << "OK1ABC|3.5|cq" << false
                                  << "DX OK1ABC 3500 cq" << spot;
        QTest::newRow("new spot without note")
            << "actNewSpot" << int(mrOk) << "OK1ABC|7|" << false << "DX OK1ABC 7000 " << spot;
        // 7.0255 MHz becomes 7025.5 kHz. The call keeps its lower case and the note its blanks, so
        // two blanks precede "Hi".
        QTest::newRow("new spot fraction")
            << "actNewSpot" << int(mrOk) << "ok1abc|7.0255| Hi " << false << "DX ok1abc 7025.5  Hi " << spot;
        // A decimal comma is read like a point: 7,0255 also gives 7025.5.
        QTest::newRow("new spot with decimal comma")
            << "actNewSpot" << int(mrOk) << "OK1ABC|7,0255|cq" << false << "DX OK1ABC 7025.5 cq" << spot;
        // With mrCancel the hook does not trigger actOk, so the dialog's checks never run.
        QTest::newRow("new spot cancelled")
            << "actNewSpot" << int(mrCancel) << "OK1ABC|3.5|cq" << false << "-" << spot;
    }
    void commands()
    {
        QFETCH(QString, action);
        QFETCH(int, result);
        QFETCH(QString, text);
        QFETCH(bool, off);
        QFETCH(QString, sent);
        QFETCH(QString, dialog);
        ClusterWindowFixture f;
        QVERIFY(f.connectAndLogin());
        answerWith({result, text, off});
        auto *act = f.window->findChild<QAction *>(action);
        QVERIFY(act);
        // The actions are enabled only after the login (see commandsWaitForTheLogin), so
        // connectAndLogin must come first.
        QVERIFY(act->isEnabled());
        act->trigger();
        if (dialog.isEmpty()) {
            QVERIFY(m_seen.isEmpty());
        } else {
            // The first three entries joined must equal the row's dialog. For the new spot the row
            // ends in '|', so entry [2] must be empty.
            QCOMPARE(m_seen.mid(0, 3).join('|'), dialog);
            // Fresh dialogs: empty fields, "Zapnout" preselected.
            if (m_seen.at(0) == "frmWendraNewSpot")
                QCOMPARE(m_seen.at(2), QString());
            // A fresh on/off dialog opens with "Zapnout" (rbOn) selected.
            if (m_seen.at(0) == "frmOnOff")
                QCOMPARE(m_seen.at(3), QString("on"));
        }
        // To prove nothing was sent, a marker line is sent and awaited. Lines arrive in order, so
        // a marker alone after the first two means no command went before it.
        if (sent == "-") {
            f.window->SendCommand("marker");
            QVERIFY(f.server.waitForLine("marker"));
            QCOMPARE(f.server.lines.mid(2), QStringList{"marker"});
        } else {
            QVERIFY(f.server.waitForLine(sent));
            QCOMPARE(f.server.lines.mid(2), QStringList{sent});
            // A sent command is also echoed in the terminal, prefixed with '$'.
            QVERIFY(f.waitForTerminalLine("$" + sent));
        }
        // No row may raise a message box.
        QVERIFY(f.messages.shown.isEmpty());
    }

    // "3,5 MHz" is no number. The dialog's OK shows exactly one error quoting the text, and the
    // marker shows nothing went out.
    void newSpotWithoutNumberIsRefused()
    {
        ClusterWindowFixture f;
        QVERIFY(f.connectAndLogin());
        answerWith({mrOk, "OK1ABC|3,5 MHz|cq"});
        f.window->actNewSpot->trigger();
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY(f.messages.lastText().contains("'3,5 MHz'"));
        QCOMPARE(f.messages.shown.last().type, mtError);
        f.window->SendCommand("marker");
        QVERIFY(f.server.waitForLine("marker"));
        QCOMPARE(f.server.lines.mid(2), QStringList{"marker"});
    }

    // A spot the cluster would pass on wrongly is not sent: the dialog shows why and stays
    // open on the field to mend.
    void newSpotRefused_data()
    {
        // call and freq are typed into the dialog. message is the one error expected, and focused
        // is the object name of the widget that error points to.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("freq");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // %1 is filled with the rejected text, as the dialog quotes it.
        const QString badCall = "Neplatná značka \"%1\" (může obsahovat jen znaky \"A-Z, 0-9, /\")!";
        const QString noLetter = "Neplatná značka \"%1\" (musí obsahovat alespoň jedno písmeno)!";
        const QString noBand =
            "Frekvence \"%1\" neleží v žádném radioamatérském pásmu! Zadejte ji v MHz, např. 14,025.";
        // The comma is outside A-Z, 0-9 and /, so this error comes before the letter rule. "14025"
        // without a comma gets the letter error instead.
        QTest::newRow("frequency in the call box")
            << "14025,5" << "14.025" << badCall.arg("14025,5") << "edtCall";
        QTest::newRow("no call") << "" << "14.025" << "Značka musí být zadána!" << "edtCall";
        QTest::newRow("digits only in the call box") << "14025" << "14.025" << noLetter.arg("14025") << "edtCall";
        QTest::newRow("digits and a slash, no letter") << "599/1" << "14.025" << noLetter.arg("599/1") << "edtCall";
        // 14025.5 read as MHz lies in no band, so a kHz value is refused, not converted.
        QTest::newRow("kHz in the MHz box") << "OK2XYZ" << "14025.5" << noBand.arg("14025.5") << "cbBoxFreq";
        // 12.5 MHz falls between two bands and is refused like any out-of-band number.
        QTest::newRow("between two bands") << "OK2XYZ" << "12,5" << noBand.arg("12,5") << "cbBoxFreq";
        QTest::newRow("zero") << "OK2XYZ" << "0" << noBand.arg("0") << "cbBoxFreq";
        // Text that is no number has its own message, not the band one.
        QTest::newRow("no number") << "OK2XYZ" << "14 MHz"
                                   << "'14 MHz' není platné číslo (např. 14,025 nebo 14.025)." << "cbBoxFreq";
    }
    // Drives the dialog through real key input rather than setting fields, so tab order and the OK
    // shortcut are part of what is tested.
    void newSpotRefused()
    {
        QFETCH(QString, call);
        QFETCH(QString, freq);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        ClusterWindowFixture f;
        QVERIFY(f.connectAndLogin());
        ModalScript modals;
        QString focusedName;
        bool stayed = false;
        modals.drive("frmWendraNewSpot", [&](QDialog &dialog) {
            QVERIFY(ActivateWindow(&dialog));
            // Relies on focus starting in edtCall and on Tab leading to cbBoxFreq. A different tab
            // order would put the frequency into another field.
            QVERIFY(TypeIntoFocus(call));
            QVERIFY(SendKeyToActive(Qt::Key_Tab));
            QVERIFY(TypeIntoFocus(freq));
            // Ctrl+Return is actOk's shortcut, as newSpotNoteHoldsTwentyEightCharacters checks.
            QVERIFY(SendKeyToActive(Qt::Key_Return, Qt::ControlModifier));
            // Read inside the script, while the dialog is still up after the refusal.
            stayed = dialog.isVisible();
            // When the error names no widget, focusedName stays empty and the later comparison
            // fails.
            if (f.messages.lastFocused())
                focusedName = f.messages.lastFocused()->objectName();
        });
        f.window->actNewSpot->trigger();
        // Zero pending means the scripted dialog did open and the script ran.
        QCOMPARE(modals.pending(), 0);
        QCOMPARE(f.messages.texts(), QStringList{message});
        QCOMPARE(f.messages.shown.last().type, mtError);
        QCOMPARE(focusedName, focused);
        QVERIFY(stayed);
        f.window->SendCommand("marker");
        QVERIFY(f.server.waitForLine("marker"));
        QCOMPARE(f.server.lines.mid(2), QStringList{"marker"});
    }

    void newSpotNoteHoldsTwentyEightCharacters()
    {
        TfrmWendraNewSpot dialog;
        // 40 characters are typed but the field keeps 28. The note is cut by the edit itself, not
        // refused later.
        QTest::keyClicks(dialog.edtNote, QString(40, 'n'));
        QCOMPARE(dialog.edtNote->text().size(), 28);
        QVERIFY(dialog.cbBoxFreq->isEditable());
        // The combo box starts with no items, so the frequency can only be typed.
        QCOMPARE(dialog.cbBoxFreq->count(), 0);
        QCOMPARE(dialog.actOk->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    }

    // index is both the item's position in the menu and its data value. Caption and sent name are
    // listed separately because they differ: 137kHz sends 136khz and 5cm sends 6cm.
    void bandMenu_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("sent");
        QTest::newRow("137kHz") << 0 << "137kHz"
                                << "Show/DX on 136khz";
        QTest::newRow("80m") << 2 << "80m (3.5MHz)"
                             << "Show/DX on 80m";
        QTest::newRow("5cm") << 16 << "5cm (5.6GHz)"
                             << "Show/DX on 6cm";
        QTest::newRow("6mm") << 19 << "6mm (47GHz)"
                             << "Show/DX on 6mm";
    }
    void bandMenu()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QString, sent);
        ClusterWindowFixture f;
        const QList<QAction *> items = f.window->BandMenu()->actions();
        // The menu is checked before the login: 20 items, indices 0 to 19.
        QCOMPARE(items.size(), 20);
        QCOMPARE(items.at(index)->text(), caption);
        QCOMPARE(items.at(index)->data().toInt(), index);
        QVERIFY(f.connectAndLogin());
        // Triggered only after the login, so the command is actually sent.
        items.at(index)->trigger();
        QVERIFY(f.server.waitForLine(sent));
    }

    void commandsWaitForTheLogin()
    {
        ClusterWindowFixture f;
        // These 14 actions follow the login state together.
        const QStringList names{"actNewSpot",      "actShowDx",  "actShowQSL", "actShowQRZ", "actShowWWV",
                                "actShowSettings", "actSetName", "actSetQTH",  "actSetLoc",  "actSetDxGrid",
                                "actSetAnnounce",  "actSetWCY",  "actSetWWV",  "actSetWX"};
        // Counts the enabled actions. Each check below wants either all 14 or none, never a part.
        auto enabledCount = [&] {
            return std::count_if(names.begin(), names.end(), [&](const QString &n) {
                return f.window->findChild<QAction *>(n)->isEnabled();
            });
        };
        QCOMPARE(enabledCount(), 0);
        QVERIFY(f.connect());
        QCOMPARE(enabledCount(), 0); // connected, not logged in
        // The fixture answers the login prompt with its call ok1abc, but that alone enables
        // nothing.
        f.server.send("\r\nlogin: ");
        QVERIFY(f.server.waitForLine("ok1abc"));
        QCOMPARE(enabledCount(), 0);
        f.server.send("\r\nPassword: ");
        // Enabling follows the password answer asynchronously, hence the wait rather than a direct
        // compare.
        QVERIFY(QTest::qWaitFor([&] { return enabledCount() == names.size(); }));
        f.server.closeClient();
        // Closing the connection from the server side must disable all of them again.
        QVERIFY(QTest::qWaitFor([&] { return enabledCount() == 0; }));
        // A command while disconnected is silently not sent.
        f.window->SendCommand("Show/DX");
        // With no echo in the terminal, the command was not passed on.
        QVERIFY(!f.terminalLines().contains("$Show/DX"));
    }

    void searchQrz_data()
    {
        // start and length select characters within the received line. Example: "DX de ok2xyz:"
        // with 6,6 selects "ok2xyz", which goes out upper-cased as OK2XYZ.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("sent"); // empty: the command stays disabled
        QTest::newRow("call") << "DX de ok2xyz:  14025.0  OK1ABC" << 6 << 6 << "Show/QRZ OK2XYZ";
        QTest::newRow("portable") << "DX de OK2XYZ/P:  14025.0" << 6 << 8 << "Show/QRZ OK2XYZ/P";
        // Seven characters take in the colon, so the selection is no call and the command stays
        // disabled.
        QTest::newRow("with the colon") << "DX de OK2XYZ:  14025.0" << 6 << 7 << "";
        // Two characters are too short and sixteen too long. A hyphen or a line break inside the
        // selection also keeps it disabled.
        QTest::newRow("two characters") << "DX de OK2XYZ:  14025.0" << 6 << 2 << "";
        QTest::newRow("sixteen characters") << "ABCDEFGHIJKLMNOP" << 0 << 16 << "";
        QTest::newRow("hyphen") << "OK-ABC" << 0 << 6 << "";
        QTest::newRow("across a line break") << "OK1\r\nABC" << 0 << 7 << "";
    }
    void searchQrz()
    {
        QFETCH(QString, line);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, sent);
        ClusterWindowFixture f;
        // Starts from an empty selection, so the action's state comes only from the selection made
        // below.
        f.window->Terminal()->SetSelection(0, 0);
        QVERIFY(f.connectAndLogin());
        f.server.send(UnicodeToWin1250Bytes(line + "\r\n"));
        // Taken right after sending and before the text arrives: the index of the last block,
        // where the incoming line begins.
        const int lineNo = f.window->Terminal()->LineCount() - 1;
        // One more block means the line's CR LF has arrived and ended it.
        QVERIFY(QTest::qWaitFor([&] { return f.window->Terminal()->LineCount() > lineNo + 1; }));
        // The block's start in the document, so start counts from the beginning of the received
        // line.
        const int position = f.window->Terminal()->document()->findBlockByNumber(lineNo).position();
        f.window->Terminal()->SetSelection(position + start, length);
        QCOMPARE(f.window->actSearchQRZ->isEnabled(), !sent.isEmpty());
        // The action is offered in the terminal's menu whether or not it is enabled.
        QVERIFY(f.window->TerminalMenu()->actions().contains(f.window->actSearchQRZ));
        if (sent.isEmpty())
            return;
        f.window->actSearchQRZ->trigger();
        QVERIFY(f.server.waitForLine(sent));
        // Disconnected, the selection alone does not enable it.
        f.window->Connection()->Disconnect();
        // The selection is set again after disconnecting, so enablement is re-evaluated and must
        // now be off.
        f.window->Terminal()->SetSelection(position + start, length);
        QVERIFY(!f.window->actSearchQRZ->isEnabled());
    }

private:
    static QByteArray UnicodeToWin1250Bytes(const QString &text) { return text.toLatin1(); }
};

QTEST_MAIN(TestClusterCommands)
#include "tst_clustercommands.moc"
