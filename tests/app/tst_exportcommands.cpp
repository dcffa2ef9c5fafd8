// The main window's export commands: the save dialog (proposed name, filter, default
// extension), the QSL-message question of the eQSL form, the progress window closed also
// on failure, the marked QSOs, and the workbook written outside the logbook's temporary
// folder, opened with the desktop's program, and refused above 65,535 QSOs.

#include "../logbook/MainWindowFixture.h"

#include "AppCommands.h"
#include "ComboBoxDialog.h"
#include "ExchangeHost.h"
#include "export/ExportCommands.h"
#include "FileDialogs.h"
#include "ModalRunner.h"
#include "ScriptedMessages.h"
#include "TestFiles.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QLabel>
#include <QSqlQuery>

// Before each test, a fresh main window with the sample log is built, along with scripted messages
// and a document opener that only records the files it is given.
class TestExportCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileCommands_data();
    void fileCommands();
    void repeatedExportAsksBeforeReplacing_data();
    void repeatedExportAsksBeforeReplacing();
    void cancelledDialogWritesNothing();
    void eqslAsksForMessage();
    void eqslMessageCancelled();
    void lostLettersReported();
    void failureShownAndProgressClosed_data();
    void failureShownAndProgressClosed();
    void marksExportOnlyMarked();
    void emptyLogDoesNothing();
    void workbookOpenedOutsideTempFolder();
    void workbookWithoutProgramIsReported();
    void desktopOpenerOutcome_data();
    void desktopOpenerOutcome();
    void workbookLimit();

private:
    std::unique_ptr<MainWindowFixture> m_fx;
    std::unique_ptr<ScriptedMessages> m_messages;
    // Every file handed to the desktop opener, in order; m_openerAnswer is what the opener reports
    // back.
    QStringList m_opened;
    bool m_openerAnswer = true;

    TfrmVelkor &w() { return m_fx->w(); }
    QString folder() const { return m_fx->fx.dir.path(); }
};

void TestExportCommands::init()
{
    // The exchange commands are installed on each new window, or the export actions would do
    // nothing.
    m_fx = std::make_unique<MainWindowFixture>();
    InstallExchangeCommands(m_fx->w());
    m_messages = std::make_unique<ScriptedMessages>();
    m_opened.clear();
    m_openerAnswer = true;
    SetDocumentOpener([this](const QString &file) {
        m_opened << file;
        return m_openerAnswer;
    });
}

void TestExportCommands::cleanup()
{
    // The global hooks are reset before the fixture is destroyed, so no lambda holding this test's
    // state outlives it.
    SetDocumentOpener({});
    SetModalHook({});
    FileDialogs::resetScript();
    m_messages.reset();
    m_fx.reset();
}

void TestExportCommands::fileCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("progressText");
    QTest::addColumn<QByteArray>("begins");

    // The begins column is the file's first bytes: the ADIF header with its record count of 4 for
    // the sample log, or the first column heading of CSV and TXT.
    QTest::newRow("ADIF") << "actExportAdif" << QStringLiteral("Formát ADIF  (*.adi)") << ".adi"
                          << QStringLiteral("Exportuji do formátu ADIF ...")
                          << QByteArray("Velkor v1.0.1\r\nExported 4");
    QTest::newRow("CSV") << "actExportCSV" << QStringLiteral("Text oddělený středníky (*.csv)") << ".csv"
                         << QStringLiteral("Exportuji do formátu CSV ...") << QByteArray("Datum;");
    QTest::newRow("TXT") << "actExportTXT" << QStringLiteral("Text oddělený mezerami (*.txt)") << ".txt"
                         << QStringLiteral("Export do formátu TXT ...") << QByteArray("Datum      Cas");
}

void TestExportCommands::fileCommands()
{
    QFETCH(QString, action);
    QFETCH(QString, filter);
    QFETCH(QString, extension);
    QFETCH(QString, progressText);
    QFETCH(QByteArray, begins);

    // The name is given with no extension, so the file is expected under this name plus the
    // filter's extension.
    const QString chosen = folder() + QStringLiteral("/export");
    FileDialogs::setNextAnswer(chosen);
    QAction *command = w().findChild<QAction *>(action);
    QVERIFY(command && command->isEnabled());
    command->trigger();

    QCOMPARE(FileDialogs::requests().size(), 1);
    const FileDialogs::Request request = FileDialogs::requests().first();
    QCOMPARE(request.kind, FileDialogs::Kind::SaveFile);
    QCOMPARE(request.filter, filter);
    // The proposed path ends in OK1XYZ, the bare name that the repeated export accepts as is.
    QVERIFY2(request.directory.endsWith(QStringLiteral("/OK1XYZ")), qPrintable(request.directory));
    QByteArray data = ReadTestFile(chosen + extension);
    data.replace('\xC8', 'C'); // "Čas" in Windows-1250
    QVERIFY2(data.startsWith(begins), data.left(40).constData());
    // The progress window is left showing its last text but is no longer visible, even when
    // nothing failed.
    QCOMPARE(frmDialog->lblText()->text(), progressText);
    QVERIFY(!frmDialog->isVisible());
    QVERIFY(m_messages->shown.isEmpty());

    // A name with an extension keeps it; the next dialog opens in the folder just used.
    FileDialogs::resetScript();
    FileDialogs::setNextAnswer(folder() + QStringLiteral("/second.dat"));
    command->trigger();
    QVERIFY(QFile::exists(folder() + QStringLiteral("/second.dat")));
    // After the first export into folder(), the next proposal is that folder joined with OK1XYZ.
    QCOMPARE(FileDialogs::requests().first().directory, folder() + QStringLiteral("/OK1XYZ"));
}

void TestExportCommands::repeatedExportAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("extension");
    QTest::newRow("ADIF") << "actExportAdif" << ".adi";
    QTest::newRow("eQSL") << "actExportADIFshort" << ".adi";
    QTest::newRow("CSV") << "actExportCSV" << ".csv";
    QTest::newRow("TXT") << "actExportTXT" << ".txt";
}

// Two exports in a row, each taking the proposed name: the second asks under the name
// with its extension, and "no" leaves the first file as it was.
void TestExportCommands::repeatedExportAsksBeforeReplacing()
{
    QFETCH(QString, action);
    QFETCH(QString, extension);
    SetModalHook([](QDialog &) { return int(mrOk); }); // the QSL message of the eQSL form
    QAction *command = w().findChild<QAction *>(action);
    const QString proposed = folder() + QStringLiteral("/OK1XYZ");
    const QString written = proposed + extension;
    FileDialogs::setNextAnswer(proposed);
    command->trigger();
    QVERIFY(m_messages->shown.isEmpty());
    QVERIFY(WriteTestFile(written, "first"));

    // The path in the question uses native separators and includes the added extension, not the
    // name typed in the dialog.
    const QString question = QStringLiteral("Soubor \"%1\" již existuje.\nChcete jej přepsat?")
                                 .arg(QDir::toNativeSeparators(written));
    FileDialogs::setNextAnswer(proposed);
    // The answer "no" must leave the file untouched and bring the save dialog back.
    m_messages->answerNext(mrNo);
    command->trigger();
    QCOMPARE(m_messages->texts(), QStringList{question});
    QCOMPARE(m_messages->shown[0].type, mtConfirmation);
    QCOMPARE(ReadTestFile(written), QByteArray("first"));
    QCOMPARE(FileDialogs::requests().size(), 3); // asked again after "no", then cancelled

    FileDialogs::setNextAnswer(proposed);
    m_messages->answerNext(mrYes);
    command->trigger();
    // After "yes", two questions have been shown in all, one for each repeated export, and the
    // file now holds a real export in place of "first".
    QCOMPARE(m_messages->texts(), QStringList(2, question));
    QVERIFY(ReadTestFile(written).startsWith(extension == u".csv"   ? QByteArray("Datum;")
                                             : extension == u".txt" ? QByteArray("Datum ")
                                                                    : QByteArray("Velkor")));
}

void TestExportCommands::cancelledDialogWritesNothing()
{
    for (QAction *action : {w().actExportAdif, w().actExportADIFshort, w().actExportCSV, w().actExportTXT}) {
        // An empty answer stands for a cancelled save dialog. The hook fails the test if any
        // dialog appears after it, such as the eQSL message question.
        FileDialogs::setNextAnswer(QString());
        SetModalHook([](QDialog &) -> int {
            QTest::qFail("no question after a cancelled save dialog", __FILE__, __LINE__);
            return mrCancel;
        });
        action->trigger();
    }
    // One save dialog is counted for each of the four commands, and none of them leaves a file
    // behind.
    QCOMPARE(FileDialogs::requests().size(), 4);
    QCOMPARE(QDir(folder()).entryList({"*.adi", "*.csv", "*.txt"}, QDir::Files), QStringList());
    QVERIFY(m_messages->shown.isEmpty());
}

void TestExportCommands::eqslAsksForMessage()
{
    const QString chosen = folder() + QStringLiteral("/eqsl.adi");
    FileDialogs::setNextAnswer(chosen);
    QString caption, label;
    // The value -1 stays if the hook never runs, so the checks below would fail.
    int items = -1;
    bool editable = false;
    bool fileAskedFirst = false;
    SetModalHook([&](QDialog &dialog) {
        auto &combo = dynamic_cast<TfrmComboBox &>(dialog);
        // This is true only if the save dialog was answered before the message dialog opened.
        fileAskedFirst = FileDialogs::requests().size() == 1;
        caption = combo.windowTitle();
        label = combo.lblText->text();
        items = combo.ComboBox->count();
        editable = combo.ComboBox->isEditable();
        // The typed text is what the export must write. Returning mrOk stands for the operator
        // confirming it.
        combo.ComboBox->setEditText(QStringLiteral("Děkuji za QSO"));
        return int(mrOk);
    });
    w().actExportADIFshort->trigger();
    QVERIFY(fileAskedFirst);
    QCOMPARE(caption, QStringLiteral("Nastavení poznámky na QSL lístek"));
    QCOMPARE(label, QStringLiteral("Poznámka:"));
    QCOMPARE(items, 0);
    QVERIFY(editable);
    const QByteArray data = ReadTestFile(chosen);
    // All 4 records of the sample log end with the message, and the length 13 counts one byte for
    // each of its 13 letters.
    QCOMPARE(data.count("<QSLMSG:13>D\xECkuji za QSO<eor>\r\n"), 4);
    QCOMPARE(frmDialog->lblText()->text(), QStringLiteral("Exportuji do formátu ADIF ..."));
    QVERIFY(!frmDialog->isVisible());
}

void TestExportCommands::eqslMessageCancelled()
{
    const QString chosen = folder() + QStringLiteral("/eqsl.adi");
    FileDialogs::setNextAnswer(chosen);
    // Cancelling the message must stop the export before any file is written, with no message
    // shown.
    SetModalHook([](QDialog &) { return int(mrCancel); });
    w().actExportADIFshort->trigger();
    QVERIFY(!QFile::exists(chosen));
    QVERIFY(m_messages->shown.isEmpty());
}

// The file has "?" for a letter that Windows-1250 lacks, and the operator is told of it
// once the file is written.
void TestExportCommands::lostLettersReported()
{
    QSqlQuery(QSqlDatabase::database(TdmLog::DatabaseName))
        .exec(QStringLiteral("UPDATE log SET NAME = 'Øyvind', RSTO = '5ñ9' WHERE CALL = 'G3XYZ'"));
    // The window reads the log again, so the export sees the changed fields.
    w().RefreshLog(false, false);
    SetModalHook([](QDialog &) { return int(mrOk); });
    for (QAction *action : {w().actExportAdif, w().actExportADIFshort, w().actExportCSV, w().actExportTXT}) {
        // The ".x" extension is kept, so each command writes its own file.
        const QString chosen = folder() + u'/' + action->objectName() + QStringLiteral(".x");
        FileDialogs::setNextAnswer(chosen);
        // Cleared on each pass, so the count of one warning belongs to this command alone.
        m_messages->shown.clear();
        action->trigger();
        QVERIFY(ReadTestFile(chosen).contains('?'));
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->shown[0].type, mtWarning);
        const QStringList lines = m_messages->lastText().split(u'\n');
        QCOMPARE(lines.value(1), QStringLiteral("Počet QSO se ztracenými znaky: 1"));
        // The eQSL form reports only the ñ of RSTO; the others also report the Ø of NAME.
        QCOMPARE(lines.value(3), action == w().actExportADIFshort ? "G3XYZ 01.07.2007 09:00: ñ" : "G3XYZ 01.07.2007 09:00: ñ, Ø");
    }
}

void TestExportCommands::failureShownAndProgressClosed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("older"); // an older file of that name, made read-only
    QTest::newRow("no such folder") << QStringLiteral("no/such/folder/x.csv") << QByteArray();
    QTest::newRow("read-only older file") << QStringLiteral("kept.csv") << QByteArray("kept\r\n");
}

void TestExportCommands::failureShownAndProgressClosed()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, older);
    const QString chosen = folder() + u'/' + name;
    if (!older.isEmpty()) {
        QVERIFY(WriteTestFile(chosen, older));
        QVERIFY(QFile::setPermissions(chosen, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    FileDialogs::setNextAnswer(chosen);
    // This answer is used only when an older file exists. With no folder, no question is asked,
    // and only the error is shown.
    m_messages->answerNext(mrYes); // replace the older file
    w().actExportCSV->trigger();
    QCOMPARE(ReadTestFile(chosen), older);
    QCOMPARE(m_messages->shown.size(), older.isEmpty() ? 1 : 2);
    QCOMPARE(m_messages->shown.last().type, mtError);
    QCOMPARE(m_messages->lastText(),
             QStringLiteral("Soubor \"%1\" nelze vytvořit!").arg(QDir::toNativeSeparators(chosen)));
    // After a failure, the progress window must be closed and the log's controls enabled again.
    QVERIFY(!frmDialog->isVisible());
    QVERIFY(!w().qLog->ControlsDisabled());
}

void TestExportCommands::marksExportOnlyMarked()
{
    m_fx->mark("G3XYZ");
    m_fx->mark("OK1ABC/P");
    const QString chosen = folder() + QStringLiteral("/marked.adi");
    FileDialogs::setNextAnswer(chosen);
    w().actExportAdif->trigger();
    const QByteArray data = ReadTestFile(chosen);
    // Only the 2 marked QSOs are counted and written.
    QVERIFY(data.contains("\r\nExported 2 records\r\n"));
    QVERIFY(data.contains("<CALL:5>G3XYZ"));
    QVERIFY(data.contains("<CALL:8>OK1ABC/P"));
    // The length tag of 6 can only match the unmarked OK1ABC, which must be left out.
    QVERIFY(!data.contains("<CALL:6>OK1ABC\r\n"));
    // Exporting does not clear the marks.
    QCOMPARE(m_fx->model().MarkCount(), 2);
}

void TestExportCommands::emptyLogDoesNothing()
{
    QSqlQuery(QSqlDatabase::database(TdmLog::DatabaseName)).exec(QStringLiteral("DELETE FROM log"));
    w().RefreshLog(false, false);
    QVERIFY(!w().actExportAdif->isEnabled());
    // The disabled actions would not run, so each command is called through the host directly.
    // Each must return before asking for a file or opening anything.
    const TExchangeHost host = MakeExchangeHost(w());
    for (auto command :
         {ExportAdifCommand, ExportAdifShortCommand, ExportCsvCommand, ExportTxtCommand, ExportXlsCommand})
        command(host);
    QVERIFY(FileDialogs::requests().isEmpty());
    QVERIFY(m_opened.isEmpty());
    QVERIFY(m_messages->shown.isEmpty());
}

void TestExportCommands::workbookOpenedOutsideTempFolder()
{
    m_fx->mark("G3XYZ");
    // The workbook takes no save dialog and is handed straight to the opener.
    w().actExportXLS->trigger();
    QVERIFY(FileDialogs::requests().isEmpty());
    QCOMPARE(m_opened.size(), 1);
    const QFileInfo book(m_opened[0]);
    QCOMPARE(book.suffix(), QStringLiteral("xlsx"));
    QVERIFY(book.fileName().startsWith(QStringLiteral("OK1XYZ_")));
    // Beside the logbook's temporary folder, not in it: the folder's clean-up at the end
    // must not take the workbook from the spreadsheet.
    QCOMPARE(book.absolutePath(), QDir(folder()).filePath(QStringLiteral("Temp")));
    QVERIFY(!book.absoluteFilePath().startsWith(m_fx->fx.dm->TempDir));
    // An .xlsx file is a ZIP archive, and such an archive begins with "PK".
    QVERIFY(ReadTestFile(book.absoluteFilePath()).startsWith("PK"));
    // It was written in the logbook's own folder and moved out whole: no draft stays
    // there, and no other workbook beside it.
    QCOMPARE(QDir(m_fx->fx.dm->TempDir).entryList({"*.xlsx"}, QDir::Files), QStringList());
    QCOMPARE(QDir(book.absolutePath()).entryList({"*.xlsx"}, QDir::Files), QStringList{book.fileName()});
    // The workbook's progress text is checked as well, and the window must be closed afterwards.
    QCOMPARE(frmDialog->lblText()->text(), QStringLiteral("Odesílám aplikaci MS Excel ..."));
    QVERIFY(!frmDialog->isVisible());
    QVERIFY(m_messages->shown.isEmpty());
}

void TestExportCommands::workbookWithoutProgramIsReported()
{
    // The opener reports that no program took the file.
    m_openerAnswer = false;
    w().actExportXLS->trigger();
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown[0].type, mtWarning);
    QVERIFY2(m_messages->lastText().contains(QDir::toNativeSeparators(m_opened[0])),
             qPrintable(m_messages->lastText()));
    // The workbook is kept even when nothing opened it, since the warning points the operator to
    // it.
    QVERIFY(QFile::exists(m_opened[0]));
}

void TestExportCommands::desktopOpenerOutcome_data()
{
    QTest::addColumn<QByteArray>("ending"); // how the desktop's opener ends
    QTest::addColumn<bool>("reported");
    QTest::newRow("opened") << QByteArray("exit 0") << false;
    // xdg-open's own codes: no program for the file, the program failed, bad arguments.
    QTest::newRow("no program for the type") << QByteArray("exit 3") << true;
    QTest::newRow("program failed") << QByteArray("exit 4") << true;
    QTest::newRow("syntax") << QByteArray("exit 1") << true;
    // The shell kills itself, so the opener ends on a signal and not with an exit code.
    QTest::newRow("killed") << QByteArray("kill -9 $$") << true;
}

// The desktop's own opener: its real outcome decides, not the mere start of it.
void TestExportCommands::desktopOpenerOutcome()
{
    QFETCH(QByteArray, ending);
    QFETCH(bool, reported);
    // The recording opener is removed, so the program starts the xdg-open placed below.
    SetDocumentOpener({});
    QTemporaryDir bin;
    const QString called = bin.filePath(QStringLiteral("called"));
    // The fake opener writes its first argument to "called" and then ends as the row says.
    QVERIFY(WriteTestFile(bin.filePath(QStringLiteral("xdg-open")),
                          "#!/bin/sh\nprintf '%s' \"$1\" > '" + called.toUtf8() + "'\n" + ending + "\n"));
    QVERIFY(QFile::setPermissions(bin.filePath(QStringLiteral("xdg-open")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // The scope guard puts PATH back even when a check fails and returns early.
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });

    w().actExportXLS->trigger();
    // The path the opener was given is read back from the file the script wrote.
    const QString book = QString::fromUtf8(ReadTestFile(called));
    QVERIFY2(book.endsWith(QStringLiteral(".xlsx")), qPrintable(book));
    QVERIFY(QFile::exists(book));
    if (!reported) {
        QVERIFY(m_messages->shown.isEmpty());
        return;
    }
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("Sešit je uložen v souboru \"%1\", ale v systému není program, který by jej "
                                        "otevřel. Otevřete jej v tabulkovém procesoru.")
                             .arg(QDir::toNativeSeparators(QFileInfo(book).absoluteFilePath()))});
    QCOMPARE(m_messages->shown[0].type, mtWarning);
}

void TestExportCommands::workbookLimit()
{
    // The sample log's 4 QSOs and 65,532 more: one over the limit.
    QSqlQuery insert(QSqlDatabase::database(TdmLog::DatabaseName));
    // The recursive query adds rows for i from 1 to 65532, with calls OK1 to OK65532 and times
    // taken from i. For example, i = 3661 gives 01:01:01.
    QVERIFY(insert.exec(QStringLiteral(
        "INSERT INTO log (DAT, UTC, CALL, FREQ, BAND, MODE, QSLO, QSLP, EQSLP) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65532) "
        "SELECT '2008-01-01', printf('%02d:%02d:%02d', i / 3600 % 24, i / 60 % 60, i % 60), 'OK' || i, "
        "14.0, 6, 1, 0, 0, 0 FROM n")));
    w().RefreshLog(false, false);
    // 4 sample QSOs plus 65532 make 65536, one over the limit of 65535.
    QCOMPARE(w().qLog->RecordCount(), 65536);

    w().actExportXLS->trigger();
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("Je možné exportovat maximálně 65535 záznamů!")});
    // The refusal is shown as information, and nothing is opened.
    QCOMPARE(m_messages->shown[0].type, mtInformation);
    QVERIFY(m_opened.isEmpty());
    QVERIFY(!frmDialog->isVisible());

    // Ten marked QSOs of them are exported.
    for (int row = 0; row < 10; ++row)
        m_fx->model().SetMarked(w().qLog->IdAt(row * 1000), true);
    w().actExportXLS->trigger();
    QCOMPARE(m_opened.size(), 1);
    // The count stays at the one earlier refusal, so no new message was shown.
    QCOMPARE(m_messages->shown.size(), 1);

    // 65,535 QSOs without marks are exported.
    m_fx->model().ClearMarks();
    // Removing the one generated OK1 brings the log to exactly 65535, which is still allowed.
    QVERIFY(insert.exec(QStringLiteral("DELETE FROM log WHERE CALL = 'OK1'")));
    w().RefreshLog(false, false);
    QCOMPARE(w().qLog->RecordCount(), 65535);
    w().actExportXLS->trigger();
    // With the marks cleared, the whole log is exported: a second workbook is opened and no new
    // message appears.
    QCOMPARE(m_opened.size(), 2);
    QCOMPARE(m_messages->shown.size(), 1);
}

QTEST_MAIN(TestExportCommands)
#include "tst_exportcommands.moc"
