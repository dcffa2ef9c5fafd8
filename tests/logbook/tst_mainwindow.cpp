/*
 * Tests the main log window, TfrmVelkor, by driving it as an operator would and checking what it
 * shows, stores and asks. Before each test, init builds a fresh temporary application folder with
 * Data, Zaloha and tmp and an ini that lists one user. It also creates the data module and sets
 * the globals dmLog, frmVelkor and frmDialog, which the code under test reads. Each test writes
 * the operator's .uf settings and the .db log with the helpers first, then calls openWindow, and
 * only then OpenLog, because the window reads both files when the log opens. ScriptedMessages and
 * ModalScript catch message boxes and dialogs so tests can read their texts and answer them.
 * cleanup undoes everything in reverse order and resets the static NTP port and timeout and the
 * clock setter.
 */
#include "AppGlobals.h"
#include "log/DmLog.h"
#include "FakeClock.h"
#include "FakeTimeServer.h"
#include "system/LocalEndpoint.h"
#include "log/LogConnection.h"
#include "LogGrid.h"
#include "log/LogTable.h"
#include "LogTableModel.h"
#include "MainWindow.h"
#include "ModalScript.h"
#include "ProgressDialog.h"
#include "ScriptedMessages.h"
#include "system/SystemClock.h"

#include "About.h"
#include "base/Formats.h"
#include "base/MessageTexts.h"
#include "radio/Amater.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

// Operator call sign for every test. It names Data/<Call>.uf and Data/<Call>.db and matches user 0
// in the ini written by init.
const QString Call = QStringLiteral("OK1XYZ");

// Builds a QSO with fixed values in every field a test does not vary; only call, date and time
// come from the caller. Tests then overwrite single fields, for example r[field] = value.
TLogRecord qso(const QString &call, const QDate &date, const QTime &time)
{
    TLogRecord r;
    r[fiDAT] = date;
    r[fiUTC] = time;
    r[fiCALL] = call;
    r[fiFREQ] = 7.025;
    r[fiBAND] = 4;
    r[fiMODE] = 1;
    r[fiRSTO] = "599";
    r[fiRSTP] = "579";
    r[fiLOCO] = "JO70FC";
    r[fiDXCC] = "OK";
    r[fiQSLO] = 0;
    r[fiQSLP] = 0;
    r[fiEQSLP] = 0;
    return r;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private:
    // Owns the whole application folder. cleanup resets it last, so the folder is removed only
    // after the window and data module have let go of its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the temporary folder with a trailing slash; every file path is built by appending to
    // it.
    QString m_appDir;
    // Data module built on m_appDir. openWindow passes it by reference to the window, so it must
    // outlive the window.
    std::unique_ptr<TdmLog> m_dm;
    std::unique_ptr<TfrmVelkor> m_window;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ModalScript> m_modals;

    // Folder of the settings and log files, for example <tmp>/Data/OK1XYZ.uf.
    QString dataDir() const { return m_appDir + "Data/"; }

    // The operator settings of a new log, as the settings dialog writes them for a wide screen.
    void writeOperator(const std::function<void(TUserOptions &)> &adjust = {})
    {
        // Starts from the program's per-field default tables, so each column's caption, alignment,
        // width, visibility and position match a fresh log.
        TUserOptions uo;
        uo.SetCall(Call);
        uo.SetLocator("JO70FC");
        for (int field = fiDAT; field < LogFieldCount; ++field) {
            const QString &name = LogFieldNames[field];
            uo.SetColumnCaption(name, LogFieldCaptions[field]);
            uo.SetColumnCaptionAlignment(name, LogColumnTitleAlignments[field]);
            uo.SetColumnAlignment(name, LogColumnAlignments[field]);
            // Index 3 is the widest of the four width classes, which shapedValuesShowWhole walks
            // as 0 to 3. Visibility is taken from the same class.
            uo.SetColumnWidth(name, LogColumnWidths[field][3]);
            uo.SetColumnVisible(name, LogColumnVisible[field][3]);
            uo.SetColumnIndex(name, LogColumnPositions[field]);
        }
        // adjust runs after the defaults, so a test's changes override them. An empty function
        // leaves the defaults as they are.
        if (adjust)
            adjust(uo);
        // Written to the path OpenLog reads. Without this file OpenLog reports the file and ends
        // the program, as unreadableSettingsEndTheProgram checks.
        uo.SaveAs(dataDir() + Call + ".uf");
    }

    QList<qint64> writeQSOs(const QList<TLogRecord> &records)
    {
        const QString path = dataDir() + Call + ".db";
        CreateLogTable(path);
        // The connection lives only until the function returns, so the inserts are done through it
        // before the window opens the file.
        LogConnection connection(path);
        LogTable table(connection.connectionName());
        QList<qint64> ids;
        for (const TLogRecord &r : records)
            ids << table.Insert(r);
        return ids;
    }

    // n QSOs a day apart; their calls are not in date order.
    QList<qint64> writeLog(int n)
    {
        // QSO i gets the digit (i*37)%10 and the letter 'A'+(i*11)%26. For example, i = 0, 1, 2
        // give OK0AX, OK7LX and OK4WX. Dates start at 2007-01-01 and rise by a day at 10:00, so
        // date order equals insertion order and the last insert is the last in date and time.
        QList<TLogRecord> records;
        for (int i = 0; i < n; ++i)
            records << qso(QStringLiteral("OK%1%2").arg((i * 37) % 10).arg(QChar('A' + (i * 11) % 26)) + "X",
                           QDate(2007, 1, 1).addDays(i), QTime(10, 0));
        return writeQSOs(records);
    }

    void openWindow()
    {
        // The globals are set before the dialog is created, because code run during construction
        // and opening reaches the window and dialog through them. The dialog is a child of the
        // window, so deleting the window deletes it.
        m_window = std::make_unique<TfrmVelkor>(*m_dm);
        frmVelkor = m_window.get();
        frmDialog = new TfrmDialog(m_window.get());
        // 1280 by 800 is the window size for which defaultLayoutFits1280 checks the wide-screen
        // layout.
        m_window->resize(1280, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Gives the record commands a handler, so that their enabled rule shows.
    QList<QAction *> wireRecordActions()
    {
        // Returns the 23 actions that recordCommandsFollowTheRecordCount counts, in a fixed list.
        TfrmVelkor &w = *m_window;
        const QList<QAction *> actions{w.actShowQSO,  w.actEditQSO,   w.actDeleteQSO,  w.actFindQSO,  w.actStatTab,
                                       w.actSelQSO,   w.actSelAllQSO, w.actSelNoneQSO, w.actQSLoN,    w.actQSLoY,
                                       w.actQSLoR,    w.actQSLoI,     w.actQSLpN,      w.actQSLpY,    w.actEQSLN,
                                       w.actEQSLY,    w.actPrintQSL,  w.actPrintLog,   w.actExportAdif,
                                       w.actExportADIFshort, w.actExportCSV, w.actExportTXT, w.actExportXLS};
        // Without a handler an action stays disabled whatever the record count, as
        // commandsWithoutHandlerStayDisabled shows. So each action gets an empty handler, which
        // leaves only the record-count rule deciding.
        for (QAction *action : actions)
            w.SetCommandHandler(action, [] {});
        return actions;
    }

    QColor titleColour(int field) const
    {
        // Reads the title background of the field's column. Titles of the sort columns carry (198,
        // 211, 239). Any other title has no background data, and value<QColor>() of an empty
        // variant gives an invalid colour.
        return m_window->logModel()
            ->headerData(LogTableModel::columnOfField(field), Qt::Horizontal, Qt::BackgroundRole)
            .value<QColor>();
    }

private slots:
    void init()
    {
        // init runs before every test function, so each test starts in an empty folder.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_appDir = m_dir->path() + "/";
        QVERIFY(QDir().mkpath(m_appDir + "Data"));
        QVERIFY(QDir().mkpath(m_appDir + "Zaloha"));
        QVERIFY(QDir().mkpath(m_appDir + "tmp"));
        // TEMP points into the test folder, so temporary files made through that variable stay
        // inside it.
        qputenv("TEMP", (m_appDir + "tmp").toLocal8Bit());
        QFile ini(m_appDir + "Velkor.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Registers OK1XYZ as user 0, the same call as Call.
        ini.write("[Users]\n0=OK1XYZ\n\n");
        ini.close();
        m_messages = std::make_unique<ScriptedMessages>();
        m_modals = std::make_unique<ModalScript>();
        // The data module is built last, after the folders and ini it is given already exist.
        m_dm = std::make_unique<TdmLog>(m_appDir);
        dmLog = m_dm.get();
    }

    void cleanup()
    {
        // Cleared first, because deleting the window deletes the dialog.
        frmDialog = nullptr; // owned by the window
        // The window goes before the data module, since it holds a reference to it.
        m_window.reset();
        frmVelkor = nullptr;
        m_dm.reset();
        dmLog = nullptr;
        m_modals.reset();
        m_messages.reset();
        // These statics are shared by all tests, and the clock tests change them. Resetting them
        // here keeps the next test on the defaults that clockIsLeftAloneWithoutTheSetting checks.
        TfrmVelkor::NtpPort = TfrmVelkor::DefaultNtpPort;
        TfrmVelkor::NtpTimeout = TfrmVelkor::NtpTimeoutMs;
        // The clock objects are locals of the test functions, so the setter must not keep pointing
        // at one after the test ends.
        setClockSetter(nullptr);
        m_dir.reset();
    }

    void openShowsTheLastQSOSortedByDateAndTime()
    {
        writeOperator();
        // Three QSOs, for example OK0AX, OK7LX, OK4WX on 1 to 3 January. The newest in date and
        // time is ids[2].
        const QList<qint64> ids = writeLog(3);
        openWindow();
        m_window->OpenLog(Call);
        QCOMPARE(m_window->windowTitle(), QString("Velkor \"OK1XYZ\""));
        // RecNo counts from 1 and the grid row from 0, so the third record is row 2.
        QCOMPARE(m_window->qLog->RecNo(), 3);
        QCOMPARE(m_window->qLog->Bookmark(), ids[2]);
        QCOMPARE(m_window->dbgLog->currentIndex().row(), 2);
        QVERIFY(m_window->actSortByDateTime->isChecked());
        // The log opens sorted by date and time, so both of those titles are coloured and the call
        // title is not.
        QCOMPARE(titleColour(fiDAT), QColor(198, 211, 239));
        QCOMPARE(titleColour(fiUTC), QColor(198, 211, 239));
        QVERIFY(!titleColour(fiCALL).isValid());
        // Both numbers are padded to a width of five, and the second panel counts marked QSOs.
        QCOMPARE(m_window->StatusPanelText(0), QString(" Záznam:     3 z     3"));
        QCOMPARE(m_window->StatusPanelText(1), QString("Vybráno:0"));
        // The panels show the current QSO's own locator and DXCC as set in qso(); the other three
        // fields are empty there.
        QCOMPARE(m_window->QSOPanelTexts(), (QStringList{"JO70FC", "OK", "", "", ""}));
        QVERIFY(m_messages->shown.isEmpty());
        QVERIFY(!frmDialog->isVisible());

        // Closing clears the operator, deactivates the query, empties the model and hides every
        // column.
        m_window->CloseLog();
        QCOMPARE(m_window->windowTitle(), QString("Velkor"));
        QVERIFY(m_dm->UserOptions.Call.isEmpty());
        QVERIFY(!m_window->qLog->Active());
        QCOMPARE(m_window->logModel()->rowCount(), 0);
        QCOMPARE(m_window->StatusPanelText(0), QString(" Záznam:     0 z     0"));
        for (int column = 0; column < LogTableModel::ColumnCount; ++column)
            QVERIFY(m_window->dbgLog->horizontalHeader()->isSectionHidden(column));
    }

    // The progress window while a log opens: each step's text and gauge reach the screen,
    // in order, also around setting the clock and around a message; the gauge as it is
    // painted, consecutive equal states once.
    void openingPaintsEachStepOfItsProgress_data()
    {
        // Each row opens the same log three ways: plainly, with the clock set from a loopback time
        // server, and with no table, so that an error message comes between two steps.
        QTest::addColumn<bool>("setClock");
        QTest::addColumn<bool>("tableMissing");
        QTest::newRow("a log") << false << false;
        QTest::newRow("the clock set from a time server") << true << false;
        QTest::newRow("the table missing, a message between") << false << true;
    }
    void openingPaintsEachStepOfItsProgress()
    {
        QFETCH(bool, setClock);
        QFETCH(bool, tableMissing);
        using State = QPair<QString, int>;
        // Each entry pairs the dialog's label text with the gauge value at the moment the gauge
        // paints.
        QList<State> painted;
        // The state painted last when the clock is set: the sync step's.
        struct WatchingClock : FakeClock {
            // Records the state painted last when setUtc is called. If the sync step is on screen
            // before the clock changes, that state is the step "Synchronizuji čas".
            QList<State> *painted = nullptr;
            State atSetting;
            bool setUtc(const QDateTime &utc) override
            {
                atSetting = painted->isEmpty() ? State() : painted->last();
                return FakeClock::setUtc(utc);
            }
        } clock;
        clock.painted = &painted;
        setClockSetter(&clock);
        FakeTimeServer server;
        QVERIFY(server.start());
        TfrmVelkor::NtpPort = server.port();
        // Two seconds for the loopback server, so the sync step does not fail for lack of time.
        TfrmVelkor::NtpTimeout = 2000;
        writeOperator([setClock](TUserOptions &uo) {
            uo.SetNTPSync(setClock);
            uo.SetNTPServer("127.0.0.1");
        });
        // With the table missing no .db exists, so OpenLog creates it and reports so.
        if (!tableMissing)
            writeLog(3);
        openWindow();
        struct GaugePaints : QObject {
            QList<State> *painted = nullptr;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint) {
                    // The static_cast holds because the filter is installed only on the progress
                    // bar.
                    const State now(frmDialog->lblText()->text(), static_cast<QProgressBar *>(watched)->value());
                    // Only changes are kept, so repaints of the same state, for example on
                    // exposure, appear once.
                    if (painted->isEmpty() || painted->last() != now)
                        painted->append(now);
                }
                // Returning false lets the paint go through.
                return false;
            }
        } gaugePaints;
        gaugePaints.painted = &painted;
        // Installed after openWindow, when frmDialog exists, and removed once OpenLog returns, so
        // later paints are not recorded.
        frmDialog->pgBar()->installEventFilter(&gaugePaints);
        m_window->OpenLog(Call);
        frmDialog->pgBar()->removeEventFilter(&gaugePaints);

        // The same six states are expected in every row, including the sync step when no clock is
        // set. The last step is painted twice, with gauge 4 and then 7.
        const QList<State> steps{{"Nastavuji fonty ...", 0},        {"Synchronizuji čas ...", 1},
                                 {"Kontroluji odchylku UTC ...", 2}, {"Kontroluji soubory ...", 3},
                                 {"Otevírám deník ... ", 4},         {"Otevírám deník ... ", 7}};
        QCOMPARE(painted, steps);
        // The clock is set exactly once, and only when the operator's setting asks for it.
        QCOMPARE(clock.settings.size(), setClock ? 1 : 0);
        if (setClock)
            QCOMPARE(clock.atSetting, steps[1]);
        QCOMPARE(m_messages->texts(),
                 tableMissing ? QStringList{"Chybí datový soubor databáze - bude vytvořen nový!"} : QStringList());
        QVERIFY(!frmDialog->isVisible());
        QCOMPARE(m_window->qLog->RecordCount(), tableMissing ? 0 : 3);
    }

    void recordCommandsFollowTheRecordCount()
    {
        writeOperator();
        // Creates an empty table, so no missing-file message comes between.
        writeQSOs({});
        openWindow();
        const QList<QAction *> recordActions = wireRecordActions();
        QCOMPARE(recordActions.size(), 23);
        m_window->OpenLog(Call);
        for (QAction *action : recordActions)
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        QVERIFY(!m_window->actFirstQSO->isEnabled());
        QVERIFY(!m_window->actLastQSO->isEnabled());
        QVERIFY(m_window->actSortByCall->isEnabled()); // not bound to records
        QCOMPARE(m_window->StatusPanelText(0), QString(" Záznam:     0 z     0"));

        // The log is closed before writeLog adds three QSOs to the same file, and reopening then
        // enables every record command.
        m_window->CloseLog();
        writeLog(3);
        m_window->OpenLog(Call);
        for (QAction *action : recordActions)
            QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    }

    void commandsWithoutHandlerStayDisabled()
    {
        writeOperator();
        writeLog(3);
        openWindow();
        m_window->OpenLog(Call);
        // These actions depend on a handler that this test does not give them.
        for (QAction *action : {m_window->actNewQSO, m_window->actShowQSO, m_window->actQSLoY, m_window->actFilter,
                                m_window->actExportAdif, m_window->acBackUpLog, m_window->actDxCluster})
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        // actFirstQSO is on because the log opens on its last QSO.
        for (QAction *action : {m_window->actSelectLog, m_window->actOptions, m_window->actHelpAbout, m_window->actEnd,
                                m_window->actSortByDateTime, m_window->actFirstQSO})
            QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
        // No help pages beside the program: no help commands.
        QVERIFY(!m_window->actHelp->isEnabled());
        QVERIFY(!m_window->actHelpHistory->isEnabled());
    }

    // In the default layout of each screen-width class and the font at hand, the widest
    // values of the columns of one shape fit their cells; a hidden one is as wide when the
    // column menu shows it.
    void shapedValuesShowWhole_data()
    {
        // widthClass selects one of the four default width columns. format is given to the date,
        // time or frequency setter that matches the field, and to the frequency setter for every
        // other field.
        QTest::addColumn<int>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("widthClass");
        QTest::addColumn<int>("format"); // the operator's display format of the field
        QTest::newRow("IOTA") << int(fiIOTA) << QVariant("NA123") << "NA123" << 3 << 0;
        QTest::newRow("partner's locator") << int(fiLOCP) << QVariant("MM99WW") << "MM99WW" << 3 << 0;
        QTest::newRow("own locator, hidden") << int(fiLOCO) << QVariant("MM99WW") << "MM99WW" << 3 << 0;
        QTest::newRow("MHz, 2 m") << int(fiFREQ) << QVariant(144.8985) << "144,899" << 3 << 0;
        // Class 0 is the narrowest layout, so these rows test the tightest cells.
        QTest::newRow("MHz, 9 cm, narrowest") << int(fiFREQ) << QVariant(3437.7) << "3437,7" << 0 << 0;
        QTest::newRow("MHz, 4 m, narrowest") << int(fiFREQ) << QVariant(70.239) << "70,239" << 0 << 0;
        QTest::newRow("MHz, 1.2 mm, to the kHz")
            << int(fiFREQ) << QVariant(241000.125) << "241000,125" << 1 << 3;
        QTest::newRow("MHz, 2 m, in tenths") << int(fiFREQ) << QVariant(144.8) << "144,8" << 2 << 5;
        QTest::newRow("time to the second")
            << int(fiUTC) << QVariant(QTime(23, 58, 59)) << "23:58:59" << 3 << 1;
        QTest::newRow("date with dashes") << int(fiDAT) << QVariant(QDate(2008, 8, 28)) << "28-08-2008" << 3 << 3;
        QTest::newRow("mode, narrowest") << int(fiMODE) << QVariant(26) << "CHIP128" << 0 << 0;
        QTest::newRow("band, hidden") << int(fiBAND) << QVariant(0) << "2190m" << 3 << 0;
    }
    void shapedValuesShowWhole()
    {
        QFETCH(int, field);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QFETCH(int, widthClass);
        QFETCH(int, format);
        // Overrides every width with the chosen class's widths; visibility stays as writeOperator
        // set it for the wide screen.
        writeOperator([&](TUserOptions &uo) {
            for (int f = fiDAT; f < LogFieldCount; ++f)
                uo.SetColumnWidth(LogFieldNames[f], LogColumnWidths[f][widthClass]);
            if (field == fiDAT)
                uo.SetDateFormat(format);
            else if (field == fiUTC)
                uo.SetTimeFormat(format);
            else
                uo.SetFreqFormat(format);
        });
        TLogRecord r = qso("W1AW", QDate(2007, 1, 1), QTime(10, 0));
        // Only the tested field differs from the defaults of qso(), so a single row holds the
        // widest value.
        r[field] = value;
        writeQSOs({r});
        openWindow();
        TfrmVelkor &w = *m_window;
        w.OpenLog(Call);
        const int column = LogTableModel::columnOfField(field);
        // A column hidden by default is shown through the same call as the column menu. The test
        // then checks the width it shows with.
        if (w.dbgLog->horizontalHeader()->isSectionHidden(column))
            w.ShowHideColumn(field);
        // Expected text uses a decimal comma. For example, 144.8985 under format 0 shows as
        // 144,899.
        QCOMPARE(w.logModel()->data(w.logModel()->index(0, column)).toString(), shown);
        QVERIFY(w.dbgLog->columnWidth(column) >= LogColumnWidths[field][widthClass]);
        // sizeHintForColumn is protected in QTableView but public in QAbstractItemView. Calling it
        // through the base reference still runs the table view's own measure.
        const QAbstractItemView &grid = *w.dbgLog; // the view's own measure of its cells
        QVERIFY2(grid.sizeHintForColumn(column) <= w.dbgLog->columnWidth(column),
                 qPrintable(QString::number(grid.sizeHintForColumn(column))));
    }

    // The default layout of a screen 1280 pixels wide, in a window of that width over a log
    // longer than a screen: every column in view without a horizontal scroll bar, and the
    // widest values of the columns of one shape, and every title, whole in their cells.
    void defaultLayoutFits1280()
    {
        writeOperator();
        // Sixty QSOs are more than fit in 800 pixels, so a vertical scroll bar appears and narrows
        // the viewport that the columns must fit.
        QList<TLogRecord> records;
        for (int i = 0; i < 60; ++i) {
            // Dates run back a day and times back a minute from 28 August 2008 23:58. The QSOs
            // alternate between the widest and other values of each column.
            TLogRecord r = qso(QStringLiteral("OK%1ABC").arg(i % 10), QDate(2008, 8, 28).addDays(-i),
                               QTime(23, 58).addSecs(-60 * i));
            r[fiFREQ] = QList<double>{241000.125, 10368.125, 1296.875, 144.3, 14.025}[i % 5];
            // Every mode from 0 to ModeCount-1 appears at least once when ModeCount is at most 60.
            r[fiMODE] = i % ModeCount;
            r[fiLOCP] = i % 2 ? "MM99WW" : "JO70FC";
            r[fiQRB] = i % 2 ? 20038.0 : 19998.0;
            r[fiIOTA] = i % 2 ? "NA123" : "OC200";
            r[fiITU] = i % 2 ? 90 : 28;
            r[fiWAZ] = i % 2 ? 40 : 38;
            r[fiQSLO] = i % 4;
            r[fiQSLP] = i % 2;
            records << r;
        }
        writeQSOs(records);
        openWindow();
        TfrmVelkor &w = *m_window;
        w.OpenLog(Call);
        // Lets the layout and scroll bars settle after opening, before widths are measured.
        QApplication::processEvents();
        QCOMPARE(w.width(), 1280);
        TLogGrid &grid = *w.dbgLog;
        QVERIFY(grid.verticalScrollBar()->isVisible()); // the narrower of the two viewports
        QVERIFY(!grid.horizontalScrollBar()->isVisible());

        QHeaderView *titles = grid.horizontalHeader();
        int total = 0;
        // Adds up the widths of the visible sections only; hidden columns take no room.
        for (int column = 0; column < LogTableModel::ColumnCount; ++column)
            if (!titles->isSectionHidden(column))
                total += titles->sectionSize(column);
        QVERIFY2(total <= grid.viewport()->width(),
                 qPrintable(QStringLiteral("%1 of %2").arg(total).arg(grid.viewport()->width())));

        // A cell shows its text between margins of the style's item text, left of the grid line.
        const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
        // Example: if the focus-frame margin metric is 2, then margin is 3, and a 135-pixel
        // section leaves 135 - 1 - 6 = 128 pixels for text.
        const QFontMetricsF metrics(grid.font());
        LogTableModel &model = *w.logModel();
        for (const int field : {fiDAT, fiUTC, fiFREQ, fiMODE, fiRSTO, fiRSTP, fiLOCP, fiQRB, fiIOTA, fiITU, fiWAZ,
                                fiQSLO, fiQSLP}) {
            const int column = LogTableModel::columnOfField(field);
            QVERIFY(!titles->isSectionHidden(column));
            // One pixel for the grid line and a margin on each side come off the section width.
            const int room = titles->sectionSize(column) - 1 - 2 * margin;
            for (int row = 0; row < model.rowCount(); ++row) {
                const QString text = model.data(model.index(row, column)).toString();
                QVERIFY2(metrics.horizontalAdvance(text) <= room,
                         qPrintable(QStringLiteral("%1 \"%2\" in %3 px").arg(LogFieldNames[field], text).arg(room)));
            }
        }
        // A title fits when the header's own size hint is no wider than its section.
        for (int column = 0; column < LogTableModel::ColumnCount; ++column)
            if (!titles->isSectionHidden(column))
                QVERIFY2(titles->sectionSizeHint(column) <= titles->sectionSize(column),
                         qPrintable(model.headerData(column, Qt::Horizontal).toString()));
    }

    void captionsHintsAndShortcuts_data()
    {
        // hint is the status tip. shortcuts are all of the action's key sequences joined by ';',
        // and empty when there are none.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shortcuts");
        QTest::newRow("new") << "actNewQSO" << "&Nové" << "Vyvolá dialog pro zadání nového spojení" << "F2";
        QTest::newRow("edit") << "actEditQSO" << "&Upravit" << "Upravit údaje spojení" << "F4;Ctrl+Return;Ctrl+Enter";
        QTest::newRow("delete") << "actDeleteQSO" << "&Smazat" << "Smazat označená spojení" << "Shift+Del";
        QTest::newRow("QSLp received") << "actQSLpY" << "QSLp - Př&ijatý" << "" << "Ctrl+F8;Ctrl+P;Ctrl+B";
        QTest::newRow("find") << "actFindQSO" << "&Hledat" << "Vyhledávání udajů v deníku" << "Ctrl+F;F7";
        QTest::newRow("Trevan import") << "actImportTrevan" << "&Deník Trevan" << "Import dat  z deníku Trevan" << "";
        QTest::newRow("mark all") << "actSelAllQSO" << "Vše    +" << "Označí všechna spojení" << "";
        QTest::newRow("mark none") << "actSelNoneQSO" << "Nic     -" << "Odoznačí všechna spojení" << "";
        QTest::newRow("sort by own locator") << "actSortByLOCo" << "Vl&astní lokátor"
                                             << "Setřídí deník podle vlastního lokátoru" << "";
        QTest::newRow("help") << "actHelp" << "&Nápověda Ostrelu" << "Zobrazí nápovědu k programu" << "F1";
    }
    void captionsHintsAndShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QFETCH(QString, shortcuts);
        // No log is opened; captions, tips and shortcuts are set when the window is built.
        openWindow();
        auto *action = m_window->findChild<QAction *>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), text);
        QCOMPARE(action->statusTip(), hint);
        QStringList keys;
        for (const QKeySequence &key : action->shortcuts())
            keys << key.toString();
        QCOMPARE(keys.join(';'), shortcuts);
    }

    void toolBarAndMenus()
    {
        openWindow();
        QStringList buttons;
        // Separators become "-"; every other entry is named by the object name of the tool button
        // the toolbar made for it.
        for (QAction *action : m_window->tlBar->actions())
            buttons << (action->isSeparator() ? "-" : m_window->tlBar->widgetForAction(action)->objectName());
        QCOMPARE(buttons.join(' '), QString("tlBtnNewQSO tlBtnShowQSO tlBtnEditQSO tlBtnDeleteQSO - tlBtnFindQSO "
                                            "tlBtnFiltr - tlBtnSelQSO - tlBtnFirstQSO tlBtnLastQSO - "
                                            "tlBtnSelectLog - tlBtnExit"));
        QCOMPARE(m_window->actSelectLog->iconText(), QString("LOG ..."));
        auto *sort = m_window->findChild<QMenu *>("mnTridit");
        QVERIFY(sort);
        QStringList items;
        // Menu entries by text, with & marking the accelerator and "-" for a separator.
        for (QAction *action : sort->actions())
            items << (action->isSeparator() ? "-" : action->text());
        QCOMPARE(items.join('|'), QString("&Datum a čas|&Značka|&Frekvence|&Pásmo|&Mód|-|&Jméno|&QTH|&Lokátor|-|"
                                          "Q&SLo|QSLp|QSL &via|&eQSL|-|D&XCC|&IOTA|I&TU|&WAZ|Diplom|-|"
                                          "Vl&astní lokátor|Q&RB|PWR|P&oznámka"));
        QCOMPARE(m_window->findChild<QMenu *>("mnExport")->actions().size(), 6);
        // Hints go to the last panel of the status bar.
        QStatusTipEvent tip("Skok na první spojení");
        // A status tip event sent to the window lands in panel 2 with a leading space.
        QCoreApplication::sendEvent(m_window.get(), &tip);
        QCOMPARE(m_window->StatusPanelText(2), QString(" Skok na první spojení"));
    }

    void firstAndLastFollowThePosition()
    {
        writeOperator();
        // The log opens on its last QSO, so only First is on at first.
        writeLog(3);
        openWindow();
        m_window->OpenLog(Call);
        QVERIFY(m_window->actFirstQSO->isEnabled());
        QVERIFY(!m_window->actLastQSO->isEnabled());
        m_window->actFirstQSO->trigger();
        QCOMPARE(m_window->qLog->RecNo(), 1);
        QCOMPARE(m_window->dbgLog->currentIndex().row(), 0);
        QVERIFY(!m_window->actFirstQSO->isEnabled());
        QVERIFY(m_window->actLastQSO->isEnabled());
        QCOMPARE(m_window->StatusPanelText(0), QString(" Záznam:     1 z     3"));
        // A move in the grid moves the query.
        QTest::keyClick(m_window->dbgLog, Qt::Key_Down);
        // Key Down moves the grid from row 0 to row 1, and the query follows to record 2, where
        // both moves are on.
        QCOMPARE(m_window->qLog->RecNo(), 2);
        QVERIFY(m_window->actFirstQSO->isEnabled());
        QVERIFY(m_window->actLastQSO->isEnabled());
        m_window->actLastQSO->trigger();
        QCOMPARE(m_window->qLog->RecNo(), 3);
        QCOMPARE(m_window->StatusPanelText(0), QString(" Záznam:     3 z     3"));
    }

    void missingTableIsCreatedEmpty()
    {
        writeOperator();
        openWindow();
        const QList<QAction *> recordActions = wireRecordActions();
        QVERIFY(!QFile::exists(dataDir() + "OK1XYZ.db"));
        m_window->OpenLog(Call);
        QCOMPARE(m_messages->texts(), QStringList{"Chybí datový soubor databáze - bude vytvořen nový!"});
        QCOMPARE(m_messages->shown.first().type, mtError);
        // The file now exists, and CreateLogTable's reader accepts it.
        QVERIFY(IsReadableLogTableFile(dataDir() + "OK1XYZ.db"));
        QVERIFY(m_window->qLog->Active());
        QCOMPARE(m_window->logModel()->rowCount(), 0);
        // The empty table leaves record commands and First off, as in
        // recordCommandsFollowTheRecordCount.
        QVERIFY(!recordActions.first()->isEnabled());
        QVERIFY(!m_window->actFirstQSO->isEnabled());
    }

    void unreadableSettingsEndTheProgram()
    {
        openWindow();
        m_window->OpenLog("OK9NONE");
        // The path in the message uses the platform's native separators.
        QCOMPARE(m_messages->texts(),
                 QStringList{QString("Soubor \"%1\" nelze otevřít!\nProgram bude ukončen!")
                                 .arg(QDir::toNativeSeparators(dataDir() + "OK9NONE.uf"))});
        QVERIFY(m_window->Terminated());
        QVERIFY(m_dm->UserOptions.Call.isEmpty());
        QVERIFY(!m_window->qLog->Active());
    }

    void sortingKeepsTheCurrentQSOOnItsScreenRow()
    {
        writeOperator();
        writeLog(80);
        openWindow();
        TfrmVelkor &w = *m_window;
        w.OpenLog(Call);
        // Make a QSO current whose call lies in the middle, and put it on screen row 5.
        QVERIFY(w.qLog->Locate(fiCALL, "OK5VX"));
        // OK5VX is QSO i = 35 of writeLog: 35*37 = 1295 gives digit 5, and 35*11 = 385, 385 mod 26
        // = 21, gives V.
        const TBookmark current = w.qLog->Bookmark();
        w.dbgLog->ShowCurrentOnRow(5);
        QCOMPARE(w.dbgLog->Row(), 5);

        // afterOpen counts requeries; a sort that runs reopens the query once.
        QSignalSpy opened(w.qLog, &LogQuery::afterOpen);
        w.actSortByCall->trigger();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(w.qLog->OrderBy(), (QStringList{"CALL", "DAT", "UTC"}));
        QCOMPARE(w.SortField(), int(fiCALL));
        QVERIFY(w.actSortByCall->isChecked());
        QVERIFY(!w.actSortByDateTime->isChecked());
        QCOMPARE(titleColour(fiCALL), QColor(198, 211, 239));
        QVERIFY(!titleColour(fiDAT).isValid());
        QCOMPARE(w.qLog->Bookmark(), current);
        // The QSO moved to a later record, yet it is still on screen row 5, so the grid scrolled
        // to keep it there.
        QVERIFY(w.qLog->RecNo() > 5);
        QCOMPARE(w.dbgLog->Row(), 5);
        QCOMPARE(w.dbgLog->currentIndex().row(), w.qLog->CurrentRow());

        // The same order again does nothing; a forced sort re-queries.
        w.actSortByCall->trigger();
        // Sorting by the order already in use does not reopen the query.
        QCOMPARE(opened.count(), 1);
        // -1 with force re-applies the current order.
        w.SortLog(-1, true);
        QCOMPARE(opened.count(), 2);
        QCOMPARE(w.qLog->OrderBy(), (QStringList{"CALL", "DAT", "UTC"}));
        QCOMPARE(w.qLog->Bookmark(), current);

        // UTC sorts as date and time; RSTo cannot be sorted.
        w.SortLog(fiUTC, false);
        // UTC maps to the date-and-time order and reopens once, which makes three opens.
        QCOMPARE(w.qLog->OrderBy(), (QStringList{"DAT", "UTC"}));
        w.SortLog(fiRSTO, false);
        // RSTO has no sort order, so the sort field and the open count stay as they were.
        QCOMPARE(w.SortField(), int(fiDAT));
        QCOMPARE(opened.count(), 3);
    }

    void markedQSOsRefuseSorting()
    {
        writeOperator();
        writeLog(5);
        openWindow();
        TfrmVelkor &w = *m_window;
        w.OpenLog(Call);
        // One marked QSO is enough to block sorting.
        w.logModel()->SetMarked(w.qLog->Bookmark(), true);
        QCOMPARE(w.StatusPanelText(1), QString("Vybráno:1"));
        QSignalSpy opened(w.qLog, &LogQuery::afterOpen);

        w.actSortByCall->trigger();
        QCOMPARE(m_messages->texts(), QStringList{"Jsou-li v deníku označena spojení, nelze třídit data."});
        // The refusal is an information message, and the date-and-time check stays in place.
        QCOMPARE(m_messages->shown.first().type, mtInformation);
        QVERIFY(w.actSortByDateTime->isChecked());
        QVERIFY(!w.actSortByCall->isChecked());

        // A click on a column title is refused the same way.
        QHeaderView *titles = w.dbgLog->horizontalHeader();
        const int column = LogTableModel::columnOfField(fiCALL);
        // Clicks 5 pixels into the call title at half the header's height.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
        // The title click shows the same refusal again and does not requery.
        QCOMPARE(m_messages->shown.size(), 2);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(w.SortField(), int(fiDAT));

        // Re-applying the current order still runs, and the marks stay.
        w.SortLog(-1, true);
        // A forced re-apply of the current order still runs and leaves the mark.
        QCOMPARE(opened.count(), 1);
        QCOMPARE(w.logModel()->MarkCount(), 1);
    }

    void titleClickSorts()
    {
        writeOperator();
        writeLog(5);
        openWindow();
        TfrmVelkor &w = *m_window;
        w.OpenLog(Call);
        QHeaderView *titles = w.dbgLog->horizontalHeader();
        // Clicks 5 pixels inside the field's title at half the header's height.
        const auto click = [titles](int field) {
            const int column = LogTableModel::columnOfField(field);
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                              QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
        };
        click(fiQTH);
        // The chosen field sorts first, then date and time.
        QCOMPARE(w.qLog->OrderBy(), (QStringList{"QTH", "DAT", "UTC"}));
        QVERIFY(w.actSortByQTH->isChecked());
        // A click on a field with no sort order is ignored without a message.
        click(fiRSTO);
        QCOMPARE(w.SortField(), int(fiQTH));
        QVERIFY(m_messages->shown.isEmpty());

        // While another program holds the log, the grid keeps its order and everything that
        // names it; the next refresh still reads that order.
        const QString path = dataDir() + Call + ".db";
        {
            // A second connection takes an exclusive lock, so the window's requery fails while the
            // block runs. Leaving the block closes that connection and frees the log.
            LogConnection holder(path);
            QVERIFY(QSqlQuery(holder.database()).exec("BEGIN EXCLUSIVE"));
            click(fiCALL);
        }
        // The failure names the log file, and the sort field, check and title colour stay on QTH.
        QCOMPARE(m_messages->texts(), QStringList{MsgLogInUse(path)});
        QCOMPARE(w.SortField(), int(fiQTH));
        QVERIFY(w.actSortByQTH->isChecked());
        QCOMPARE(titleColour(fiQTH), QColor(198, 211, 239));
        w.RefreshLog(false, true);
        // An independent query on the window's connection, ordered by the QTH rule, gives the row
        // order the grid must match id by id.
        LogQuery byQth;
        byQth.SetConnectionName(TdmLog::DatabaseName);
        byQth.SetOrderBy(LogQuery::SortOrderFor(fiQTH));
        byQth.Open();
        QCOMPARE(w.qLog->RecordCount(), byQth.RecordCount());
        for (int row = 0; row < byQth.RecordCount(); ++row)
            QCOMPARE(w.qLog->IdAt(row), byQth.IdAt(row));
    }

    // A click on a title puts names and places in the order a Czech reader expects, also
    // after a QSO saved into the sorted log.
    void titleClickSortsInCzechOrder_data()
    {
        // The expected lists show, for example, "brno" before "Brno", "Cheb" after "Hradec", and
        // "ČS-100" after "CS-100".
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("names") << int(fiNAME)
                               << QStringList{"Bruce", "Čeněk", "Ďurďa", "Ľubomír", "Ôsková", "Øyvind",
                                              "Šťastný", "Taro"};
        QTest::newRow("places") << int(fiQTH)
                                << QStringList{"brno",     "Brno",   "Hradec", "Cheb", "Chomutov",
                                               "Rokycany", "Říčany", "Zlín",   "Žatec"};
        QTest::newRow("awards") << int(fiAWARD) << QStringList{"CS-100", "ČS-100", "ZS-1", "ŽS-1"};
    }
    void titleClickSortsInCzechOrder()
    {
        QFETCH(int, field);
        QFETCH(QStringList, sorted);
        writeOperator();
        // Reverse and then rotate by two, so insertion order differs from the sorted order. Names
        // become Øyvind, Ôsková, Ľubomír, Ďurďa, Čeněk, Bruce, Taro, Šťastný.
        QStringList shuffled = sorted;
        std::reverse(shuffled.begin(), shuffled.end());
        std::rotate(shuffled.begin(), shuffled.begin() + 2, shuffled.end());
        QList<TLogRecord> records;
        for (int i = 0; i < shuffled.size(); ++i) {
            TLogRecord r =
                qso(QStringLiteral("OK1A%1").arg(QChar('A' + i)), QDate(2007, 1, 1).addDays(i), QTime(10, 0));
            r[field] = shuffled[i];
            records << r;
        }
        writeQSOs(records);
        openWindow();
        TfrmVelkor &w = *m_window;
        w.OpenLog(Call);
        const int column = LogTableModel::columnOfField(field);
        QHeaderView *titles = w.dbgLog->horizontalHeader();
        // The column is shown first, because some of these fields may be hidden by default.
        titles->setSectionHidden(column, false);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
        QCOMPARE(w.SortField(), field);
        const auto shown = [&w, column] {
            QStringList texts;
            for (int row = 0; row < w.logModel()->rowCount(); ++row)
                texts << w.logModel()->index(row, column).data().toString();
            return texts;
        };
        QCOMPARE(shown(), sorted);
        // A QSO saved later takes its place in the same order.
        TLogRecord later = qso("OK1ZZ", QDate(2008, 1, 1), QTime(10, 0));
        // The later QSO is dated after all the others and shares sorted[1]'s value. It is expected
        // just after that value, at index 2.
        later[field] = sorted[1];
        const qint64 id = writeQSOs({later}).first();
        // Passes the new id to the refresh, which inserts it into the open, sorted grid.
        w.RefreshLog(false, true, {id});
        sorted.insert(2, sorted[1]);
        QCOMPARE(shown(), sorted);
    }

    void columnLayoutSurvivesReopening()
    {
        writeOperator();
        writeLog(3);
        openWindow();
        TfrmVelkor &w = *m_window;
        w.OpenLog(Call);
        QHeaderView *titles = w.dbgLog->horizontalHeader();
        const int call = LogTableModel::columnOfField(fiCALL);
        const int name = LogTableModel::columnOfField(fiNAME);
        // Default layout: QSLo at visual position 17, the call column 135 pixels wide, band
        // hidden.
        QCOMPARE(titles->visualIndex(LogTableModel::columnOfField(fiQSLO)), 17);
        QCOMPARE(titles->sectionSize(call), 135);
        QVERIFY(titles->isSectionHidden(LogTableModel::columnOfField(fiBAND)));

        // "Skrýt sloupec" over the call column hides it at once in the settings too.
        w.BuildColumnsMenu(fiCALL);
        // The menu built for the call column has the hide item first.
        QAction *hide = w.pmColumns->actions().first();
        QCOMPARE(hide->text(), QString("Skrýt sloupec"));
        QVERIFY(hide->isEnabled());
        hide->trigger();
        QVERIFY(titles->isSectionHidden(call));
        // Hiding writes to the operator's settings at once, not only at close.
        QVERIFY(!m_dm->UserOptions.GetColumnVisible("CALL"));
        // Another column moved and widened by the operator.
        titles->moveSection(titles->visualIndex(name), 0);
        // Moving and resizing by hand; both must be saved when the log closes.
        titles->resizeSection(name, 200);

        w.CloseLog();
        w.OpenLog(Call);
        QVERIFY(titles->isSectionHidden(call));
        // A hidden column keeps its stored width rather than 0, so showing it restores 135.
        QCOMPARE(m_dm->UserOptions.GetColumnWidth("CALL"), 135); // hidden: kept its stored width
        QCOMPARE(titles->visualIndex(name), 0);
        QCOMPARE(titles->sectionSize(name), 200);

        // A right click on the indicator's corner offers no column to hide; the items show
        // which columns are visible.
        auto *corner = w.dbgLog->findChild<QAbstractButton *>();
        // The grid's button child is its corner; a right click there opens the column menu for no
        // column.
        QVERIFY(corner);
        QTest::mouseClick(corner, Qt::RightButton);
        QVERIFY(w.pmColumns->isVisible());
        w.pmColumns->hide();
        // With no column under the click, the hide item is off.
        QVERIFY(!w.pmColumns->actions().first()->isEnabled());
        int checked = 0;
        for (QAction *item : w.pmColumns->actions())
            checked += item->isChecked() ? 1 : 0;
        // Counts the checked, checkable items: one per visible column.
        QCOMPARE(checked, 16); // the 17 columns shown on a wide screen, less the call sign
        QAction *callItem = nullptr;
        for (QAction *item : w.pmColumns->actions())
            if (item->data().toInt() == fiCALL && item->isCheckable())
                callItem = item;
        QVERIFY(callItem);
        QVERIFY(!callItem->isChecked());
        callItem->trigger();
        QVERIFY(!titles->isSectionHidden(call));
        QCOMPARE(titles->sectionSize(call), 135);
        QVERIFY(m_dm->UserOptions.GetColumnVisible("CALL"));
    }

    void autoBackup_data()
    {
        // interval 0 is weekly and 1 is monthly, following the row names. An invalid last date
        // means none is written to the settings.
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QDate>("last"); // invalid: never stored
        QTest::addColumn<bool>("due");
        const QDate today = QDate::currentDate();
        // A day of last year in the same ISO week as today.
        QDate sameWeekLastYear = today.addDays(-371);
        while (sameWeekLastYear.weekNumber() != today.weekNumber())
            sameWeekLastYear = sameWeekLastYear.addDays(1);
        QTest::newRow("weekly, a week ago") << true << 0 << today.addDays(-7) << true;
        QTest::newRow("weekly, this week") << true << 0 << today << false;
        // The expected results treat a date in today's week number, even a year back, like one in
        // the current week, and the same for months.
        QTest::newRow("weekly, same week last year") << true << 0 << sameWeekLastYear << false;
        QTest::newRow("monthly, last month") << true << 1 << today.addMonths(-1) << true;
        QTest::newRow("monthly, same month last year") << true << 1 << today.addYears(-1) << false;
        // Monthly with no stored date makes no backup, but stores today as the last date, as 827
        // expects.
        QTest::newRow("monthly, never stored") << true << 1 << QDate() << false;
        QTest::newRow("switched off") << false << 0 << today.addDays(-30) << false;
    }
    void autoBackup()
    {
        QFETCH(bool, enabled);
        QFETCH(int, interval);
        QFETCH(QDate, last);
        QFETCH(bool, due);
        writeOperator([&](TUserOptions &uo) {
            uo.SetBackUpEnabled(enabled);
            uo.SetBackUpInterval(interval);
            if (last.isValid())
                uo.SetBackUpLast(last);
        });
        writeLog(2);
        openWindow();
        m_window->OpenLog(Call);
        m_window->CloseLog();
        const QDate today = QDate::currentDate();
        // The archive is named "<call> <date>.z" in Zaloha, with today's date in the program's
        // date format.
        const QString archive = m_appDir + "Zaloha/OK1XYZ " + Formats::dateToStr(today) + ".z";
        QCOMPARE(QFile::exists(archive), due);
        QVERIFY(m_messages->shown.isEmpty());
        TUserOptions saved;
        saved.Load(dataDir() + Call + ".uf");
        // A backup stores today. Otherwise a stored date is kept, and a missing one becomes today.
        QCOMPARE(saved.GetBackUpLast(), due ? today : (last.isValid() ? last : today));
    }

    void autoBackupGoesToTheOperatorsFolder()
    {
        const QString folder = m_appDir + "mine";
        QVERIFY(QDir().mkpath(folder));
        writeOperator([&](TUserOptions &uo) {
            uo.SetBackUpEnabled(true);
            uo.SetBackUpInterval(1);
            uo.SetBackUpLast(QDate::currentDate().addMonths(-2));
            // The file must still land inside the folder, so the path gets a separator added.
            uo.SetBackUpPath(folder); // without a trailing slash
        });
        writeLog(2);
        openWindow();
        m_window->OpenLog(Call);
        m_window->CloseLog();
        QVERIFY(QFile::exists(folder + "/OK1XYZ " + Formats::dateToStr(QDate::currentDate()) + ".z"));
    }

    void failedAutoBackupStillClosesTheLog()
    {
        // Without the Zaloha folder the due backup fails.
        QVERIFY(QDir(m_appDir + "Zaloha").removeRecursively());
        writeOperator([&](TUserOptions &uo) {
            uo.SetBackUpEnabled(true);
            uo.SetBackUpInterval(0);
            uo.SetBackUpLast(QDate::currentDate().addDays(-7));
            uo.SetColumnWidth("QTH", 111);
        });
        writeLog(2);
        openWindow();
        m_window->OpenLog(Call);
        // A width change that must still be saved though the backup fails.
        m_window->dbgLog->horizontalHeader()->resizeSection(LogTableModel::columnOfField(fiQTH), 222);
        m_window->CloseLog();
        // One error message; the log is closed all the same.
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->shown.first().type, mtError);
        QVERIFY(m_dm->UserOptions.Call.isEmpty());
        TUserOptions saved;
        saved.Load(dataDir() + Call + ".uf");
        QCOMPARE(saved.GetColumnWidth("QTH"), 222);
        // The failed attempt still records today, so the next close does not try again.
        QCOMPARE(saved.GetBackUpLast(), QDate::currentDate()); // no second attempt at the next close
    }

    void refresh()
    {
        writeOperator();
        writeLog(5);
        openWindow();
        TfrmVelkor &w = *m_window;
        w.OpenLog(Call);
        // Moves to record 2 before a QSO is added behind the window's back.
        w.qLog->SetRecNo(2);
        {
            // Inserts through the window's own connection name, so the refresh must pick up a row
            // it did not insert.
            LogTable table(TdmLog::DatabaseName);
            table.Insert(qso("OK2NEW", QDate(2008, 1, 1), QTime(9, 0)));
        }
        // With these arguments the refresh keeps the current record 2 while the count grows to 6.
        w.RefreshLog(true, true);
        QCOMPARE(w.qLog->RecordCount(), 6);
        QCOMPARE(w.qLog->RecNo(), 2);
        QCOMPARE(w.StatusPanelText(0), QString(" Záznam:     2 z     6"));
        QVERIFY(!frmDialog->isVisible());
        // With these arguments the refresh lands on the last record, the new QSO of 2008-01-01,
        // the newest by date.
        w.RefreshLog(false, false);
        QCOMPARE(w.qLog->RecNo(), 6);
        QCOMPARE(w.qLog->Value(fiCALL).toString(), QString("OK2NEW"));
        QVERIFY(m_messages->shown.isEmpty());
    }

    void windowSizeFromTheClusterClient_data()
    {
        // Width and height are the sizes expected afterwards. The stored state is maximized at 640
        // by 480.
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("normal window") << false << 900 << 700;
        QTest::newRow("maximized keeps the size") << true << 640 << 480;
    }
    void windowSizeFromTheClusterClient()
    {
        QFETCH(bool, maximized);
        QFETCH(int, width);
        QFETCH(int, height);
        // Prefixes endpoint names with the test folder, so this test's endpoint does not meet
        // another program's. The prefix is cleared at the end.
        TLocalEndpoint::setNamePrefix(m_appDir + "ep-");
        writeOperator([](TUserOptions &uo) {
            uo.SetClusterWidth(640);
            uo.SetClusterHeight(480);
            uo.SetClusterMaximized(true);
        });
        writeLog(1);
        openWindow();
        TLocalEndpoint endpoint;
        QVERIFY(endpoint.listen("TfrmVelkor"));
        // The window receives the endpoint's messages; this is attached before the log opens.
        m_window->AttachEndpoint(&endpoint);
        m_window->OpenLog(Call);

        TDxClusterWindowData data;
        data.Width = 900;
        data.Height = 700;
        data.Maximized = maximized;
        // A maximized window keeps the stored normal size, so only the flag changes there. A
        // normal one stores 900 by 700.
        QVERIFY(TLocalEndpoint::sendCopyData("TfrmVelkor", CopyDataTag, data.encode()));
        // Another tag is not for this window.
        QVERIFY(!TLocalEndpoint::sendCopyData("TfrmVelkor", 11, TDxClusterWindowData{1, 2, false}.encode()));
        // Tag 11 is refused, so its 1 by 2 size never reaches the settings checked next.
        const TUserOptions &uo = m_dm->UserOptions;
        QCOMPARE(uo.GetClusterMaximized(), maximized);
        QCOMPARE(uo.GetClusterWidth(), width);
        QCOMPARE(uo.GetClusterHeight(), height);
        m_window->CloseLog();
        TUserOptions saved;
        saved.Load(dataDir() + Call + ".uf");
        // The received size is written to the .uf when the log closes.
        QCOMPARE(saved.GetClusterWidth(), width);
        TLocalEndpoint::setNamePrefix(QString());
    }

    void synchronizeClock_data()
    {
        // silent: the server does not answer. stratum 0: the server reports itself unsynchronised.
        // clockAccepts: the fake clock's setUtc result.
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("stratum");
        QTest::addColumn<bool>("clockAccepts");
        QTest::addColumn<bool>("success");
        QTest::newRow("clock set") << false << 2 << true << true;
        QTest::newRow("no answer") << true << 2 << true << false;
        QTest::newRow("unsynchronised server") << false << 0 << true << false;
        QTest::newRow("clock refuses") << false << 2 << false << false;
    }
    void synchronizeClock()
    {
        QFETCH(bool, silent);
        QFETCH(int, stratum);
        QFETCH(bool, clockAccepts);
        QFETCH(bool, success);
        FakeTimeServer server;
        QVERIFY(server.start());
        server.reply.silent = silent;
        server.reply.stratum = stratum;
        // Answers as if the server ran a minute ahead.
        server.reply.offsetMs = 60000; // a minute ahead
        FakeClock clock;
        clock.accept = clockAccepts;
        setClockSetter(&clock);
        TfrmVelkor::NtpPort = server.port();
        // Half a second is enough for the loopback server and keeps the silent row short.
        TfrmVelkor::NtpTimeout = 500;
        writeOperator([](TUserOptions &uo) {
            uo.SetNTPSync(true);
            uo.SetNTPServer("127.0.0.1");
        });
        writeLog(2);
        openWindow();
        m_window->OpenLog(Call); // sets the clock on the way

        if (success) {
            QCOMPARE(clock.settings.size(), 1);
            // The clock is set a minute ahead of now. A 2-second margin either way allows for the
            // exchange and the test's own time.
            const qint64 ahead = QDateTime::currentDateTimeUtc().msecsTo(clock.settings.first());
            QVERIFY2(ahead > 58000 && ahead < 62000, qPrintable(QString::number(ahead)));
            QVERIFY(m_messages->shown.isEmpty());
        } else {
            QCOMPARE(m_messages->texts(), QStringList{"Chyba při synchronizaci času se serverem \"127.0.0.1\""});
            QCOMPARE(m_messages->shown.first().type, mtError);
        }
        // The log opens all the same.
        QCOMPARE(m_window->qLog->RecordCount(), 2);
    }

    // Without the NTP setting no request is made. Port 9 would not answer, yet no error appears.
    void clockIsLeftAloneWithoutTheSetting()
    {
        FakeClock clock;
        setClockSetter(&clock);
        TfrmVelkor::NtpPort = 9; // nothing answers there
        writeOperator();
        writeLog(1);
        openWindow();
        m_window->OpenLog(Call);
        QVERIFY(clock.settings.isEmpty());
        QVERIFY(m_messages->shown.isEmpty());
        // Defaults that cleanup restores after each test.
        QCOMPARE(TfrmVelkor::NtpTimeoutMs, 4000);
        QCOMPARE(TfrmVelkor::DefaultNtpPort, quint16(123));
    }

    void closingAsksFirst()
    {
        writeOperator();
        writeLog(2);
        openWindow();
        m_window->OpenLog(Call);
        QSignalSpy closed(m_window.get(), &TfrmVelkor::closed);
        // The next question is answered No.
        m_messages->answerNext(mrNo);
        m_window->actEnd->trigger();
        QCOMPARE(m_messages->texts(), QStringList{"Opravdu chcete ukončit program?"});
        // The question offers Yes as its default button.
        QCOMPARE(m_messages->shown.first().defaultResult, int(mrYes));
        // A No keeps the window shown and the log open.
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_dm->UserOptions.Call, Call);
        m_messages->answerNext(mrYes);
        m_window->actEnd->trigger();
        QVERIFY(!m_window->isVisible());
        // A Yes hides the window, emits closed once and closes the log.
        QCOMPARE(closed.count(), 1);
        QVERIFY(m_dm->UserOptions.Call.isEmpty());
    }

    void keysAndMouseOfTheGrid()
    {
        writeOperator();
        writeLog(4);
        openWindow();
        TfrmVelkor &w = *m_window;
        w.OpenLog(Call);
        int all = 0, none = 0, show = 0;
        // Counters prove each key reaches its command exactly once.
        w.SetCommandHandler(w.actSelAllQSO, [&all] { ++all; });
        w.SetCommandHandler(w.actSelNoneQSO, [&none] { ++none; });
        w.SetCommandHandler(w.actShowQSO, [&show] { ++show; });
        w.dbgLog->setFocus();
        // Keypad plus marks all and keypad minus marks none.
        QTest::keyClick(w.dbgLog, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(w.dbgLog, Qt::Key_Minus, Qt::KeypadModifier);
        QTest::keyClick(w.dbgLog, Qt::Key_Plus); // the main keyboard's plus is no command
        // Enter runs its command and still reaches the grid itself.
        QSignalSpy activated(w.dbgLog, &QAbstractItemView::activated);
        // Return runs Show and also reaches the grid, which emits activated.
        QTest::keyClick(w.dbgLog, Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(all, 1);
        QCOMPARE(none, 1);
        QCOMPARE(show, 1);
        // The log of four opens on record 4; the key presses did not move it, so plus was not
        // taken as a search.
        QCOMPARE(w.qLog->RecNo(), 4); // typing searched nothing

        // Shift and a left click on a row makes it current and toggles its mark.
        const QRect cell = w.dbgLog->visualRect(w.logModel()->index(1, LogTableModel::columnOfField(fiCALL)));
        // Shift and a left click on row 1 makes record 2 current and toggles its mark.
        QTest::mouseClick(w.dbgLog->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell.center());
        QCOMPARE(w.qLog->RecNo(), 2);
        QCOMPARE(w.logModel()->Marks(), QList<TBookmark>{w.qLog->Bookmark()});
        QCOMPARE(w.StatusPanelText(1), QString("Vybráno:1"));
        QTest::mouseClick(w.dbgLog->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell.center());
        QCOMPARE(w.logModel()->MarkCount(), 0);
        // A double click runs Show as Return does.
        QTest::mouseDClick(w.dbgLog->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(show, 2);
    }

    void mainPopUpNamesTheMarkCommand()
    {
        writeOperator();
        writeLog(2);
        openWindow();
        TfrmVelkor &w = *m_window;
        w.OpenLog(Call);
        // Emitted by hand so the menu updates its item without being shown.
        emit w.pmMain->aboutToShow();
        QCOMPARE(w.miSelQSO->text(), QString("Označit"));
        QCOMPARE(w.miSelQSO->statusTip(), QString("Označit aktuální spojení"));
        // The item turns to unmarking once the current QSO is marked.
        w.logModel()->ToggleMark(w.qLog->Bookmark());
        emit w.pmMain->aboutToShow();
        QCOMPARE(w.miSelQSO->text(), QString("Odoznačit"));
        QCOMPARE(w.miSelQSO->statusTip(), QString("Odoznačit aktuální spojení"));
    }

    void settingsCommandAppliesTheDisplayFormats()
    {
        writeOperator();
        writeLog(2);
        openWindow();
        TfrmVelkor &w = *m_window;
        w.OpenLog(Call);
        const QModelIndex date = w.logModel()->index(0, LogTableModel::columnOfField(fiDAT));
        // Default date format: two-digit day and month with dots.
        QCOMPARE(date.data().toString(), QString("01.01.2007"));
        // Stands in for the dialog. It changes the settings as the operator would and returns OK.
        m_modals->handle("frmOptions", [&](QDialog &) {
            m_dm->UserOptions.SetDateFormat(2); // as the operator's choice in the dialog
            m_dm->UserOptions.SetExtendedFont(false);
            return int(mrOk);
        });
        w.actOptions->trigger();
        // The dialog was run exactly once, using the scripted handler.
        QCOMPARE(m_modals->pending(), 0);
        // After OK the grid shows format 2, and the font without the extended option is MS Sans
        // Serif.
        QCOMPARE(date.data().toString(), QString("1.1.2007"));
        QCOMPARE(w.dbgLog->font().family(), QString("MS Sans Serif"));

        m_modals->handle("frmOptions", [&](QDialog &) {
            m_dm->UserOptions.SetDateFormat(0);
            // Cancel must not apply the format changed in the handler, so the date keeps format 2.
            return int(mrCancel);
        });
        w.actOptions->trigger();
        QCOMPARE(date.data().toString(), QString("1.1.2007"));
    }

    void changeLogCommand()
    {
        writeOperator();
        writeLog(2);
        openWindow();
        TfrmVelkor &w = *m_window;
        w.OpenLog(Call);
        // The profile dialog is cancelled while a log is open, so the program goes on with the
        // same log.
        m_modals->answer("frmProfile", mrCancel);
        w.actSelectLog->trigger();
        QCOMPARE(m_modals->shownNames(), QStringList{"frmProfile"});
        QVERIFY(!w.Terminated());
        QCOMPARE(m_dm->UserOptions.Call, Call);

        // Another log chosen: the grid has the keys at once, without a click.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // A focusable child takes the focus first, so the check shows focus returning to the grid.
        QWidget elsewhere(&w);
        elsewhere.setFocusPolicy(Qt::StrongFocus);
        elsewhere.setFocus();
        m_modals->handle("frmProfile", [&](QDialog &) {
            w.CloseLog();
            w.OpenLog(Call);
            return int(mrOk);
        });
        w.actSelectLog->trigger();
        // Focus reaches the grid after the dialog returns, so the check polls for up to a second.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(w.dbgLog), 1000);

        // A choice that leaves no log open ends the program.
        m_modals->handle("frmProfile", [&](QDialog &) {
            // Closing the log and cancelling leaves no log, and the program ends.
            w.CloseLog();
            return int(mrCancel);
        });
        w.actSelectLog->trigger();
        QVERIFY(w.Terminated());
    }

    void aboutCommand()
    {
        openWindow();
        QString version;
        // The About dialog is caught before it shows; its version label must not be empty.
        m_modals->handle("frmAbout", [&](QDialog &dialog) {
            version = static_cast<TfrmAbout &>(dialog).lblVersion()->text();
            return int(mrOk);
        });
        m_window->actHelpAbout->trigger();
        QVERIFY(!version.isEmpty());
    }

    // With VELKOR_SCREENSHOT_DIR set, writes velkor-main.png of a small varied log there.
    void screenshot()
    {
        // Skipped unless VELKOR_SCREENSHOT_DIR names a folder.
        const QString folder = qEnvironmentVariable("VELKOR_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("VELKOR_SCREENSHOT_DIR is not set");
        writeOperator();
        const struct {
            const char *call, *name, *qth, *loc, *dxcc, *iota, *note;
            double freq;
            int band, mode, qslo, qslp;
        } rows[] = {
            {"OK1RAF", "Pavel", "Praha", "JO70EB", "OK", "", "", 3.535, 2, 1, 1, 1},
            {"DL2ABC", "Hans", "Berlin", "JO62QM", "DL", "", "", 7.012, 4, 1, 1, 0},
            {"G4XYZ", "John", "London", "IO91WM", "G", "", "QSL via bureau", 14.205, 6, 2, 2, 0},
            {"OM3KFF", "Jozef", "Bratislava", "JN88NE", "OM", "", "", 14.023, 6, 1, 1, 1},
            {"EA8AAA", "Juan", "Tenerife", "IL18RK", "EA8", "AF004", "", 21.295, 8, 2, 0, 0},
            {"JA1XX", "Taro", "Tokyo", "PM95UQ", "JA", "", "long path", 14.076, 6, 22, 0, 0},
            {"W1AW", "", "Newington", "FN31PR", "K", "", "", 28.495, 10, 2, 3, 1},
            {"SV9ABC", "Nikos", "Heraklion", "KM25KH", "SV9", "EU015", "", 18.080, 7, 9, 1, 0},
            {"OK2PXY", "Jana", "Brno", "JN89HF", "OK", "", "contest", 3.760, 2, 2, 1, 1},
            {"HA5KDQ", "Laci", "Budapest", "JN97LN", "HA", "", "", 7.030, 4, 1, 0, 0},
            {"VK2DEF", "Bruce", "Sydney", "QF56OD", "VK", "OC001", "", 14.195, 6, 2, 2, 0},
            {"UA9XYZ", "Ivan", "Perm", "LO88AA", "UA9", "", "", 10.120, 5, 1, 0, 0},
        };
        QList<TLogRecord> records;
        int i = 0;
        for (const auto &row : rows) {
            // Three QSOs a day from 1 March 2007. The hour is 6+i and the minutes 5*i; QSO 11 is
            // at 17:55.
            TLogRecord r = qso(row.call, QDate(2007, 3, 1).addDays(i / 3), QTime(6 + i, 5 * i % 60));
            r[fiNAME] = QString::fromUtf8(row.name);
            r[fiQTH] = QString::fromUtf8(row.qth);
            r[fiLOCP] = row.loc;
            r[fiDXCC] = row.dxcc;
            r[fiIOTA] = row.iota;
            r[fiNOTE] = QString::fromUtf8(row.note);
            r[fiFREQ] = row.freq;
            r[fiBAND] = row.band;
            r[fiMODE] = row.mode;
            r[fiQSLO] = row.qslo;
            r[fiQSLP] = row.qslp;
            // QRB grows by 100 per row from 137.
            r[fiQRB] = 100.0 * (i + 1) + 37;
            r[fiITU] = 28;
            r[fiWAZ] = 15;
            records << r;
            ++i;
        }
        const QList<qint64> ids = writeQSOs(records);
        openWindow();
        m_window->OpenLog(Call);
        // Three marks and current record 9 give the picture marked and current rows.
        m_window->logModel()->SetMarked(ids[3], true);
        m_window->logModel()->SetMarked(ids[5], true);
        m_window->logModel()->SetMarked(ids[11], true);
        m_window->qLog->SetRecNo(9);
        // A short wait lets the window paint before it is grabbed.
        QTest::qWait(50);
        const QString path = QDir(folder).filePath("velkor-main.png");
        QVERIFY(m_window->grab().save(path));
        qInfo("screenshot written to %s", qPrintable(path));
    }
};

// Creates the application and runs every private slot as a test, with init and cleanup around
// each. The moc include is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
