/*
 * Tests the log registry functions against a temporary program folder. Each test writes a
 * Velkor.ini `[Users]` section of slot=call lines and loads it into TLogOptions. It then calls the
 * slot queries, CreateLog, DeleteLog or LockLog, and checks both the slots read back from disk and
 * the files in the Data folder. The failure tests stage a blocker first: a folder where the ini or
 * the table should be, an exclusive database transaction, a lock from LockLog, or a read-only
 * folder. They then check that a create undoes its partial work, or that a held log is left
 * exactly as it was.
 */
#include "ChildProcess.h"
#include "base/DatabaseError.h"
#include "base/FileUtils.h"
#include "base/MessageTexts.h"
#include "log/LogConnection.h"
#include "TestFiles.h"
#include "settings/IniFile.h"
#include "settings/LogOptions.h"
#include "log/LogRecord.h"
#include "log/LogRegistry.h"
#include "settings/UserOptions.h"
#include "log/VkrDatabase.h"

#include <QDir>
#include <QFile>
#include "base/FileLock.h"
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Creating and deleting logs without any window: Velkor.ini's slots and the files in
// the data folder of a temporary program folder.
class TestLogRegistry : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Velkor.ini inside the temporary folder; tests replace it with a folder to make saving fail.
    QString m_ini;
    // Ends with a slash, so file names are appended directly and the same string goes to
    // CreateLog, DeleteLog and LockLog.
    QString m_data;

    // Writes only the `[Users]` section, keyed by list index; an empty entry writes "1=" so that
    // slot reads back empty, as in the gap row. Truncate drops whatever an earlier write left.
    void writeIni(const QStringList &users)
    {
        QFile ini(m_ini);
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Users]\n");
        for (int slot = 0; slot < users.size(); ++slot)
            ini.write(QStringLiteral("%1=%2\n").arg(slot).arg(users[slot]).toUtf8());
    }
    // Reloads from disk into a fresh TLogOptions rather than using the test's object, so the check
    // sees what was saved; returns all TLogOptions::UserCount slots, empty ones included.
    QStringList slotsOnDisk() const
    {
        TLogOptions logs;
        logs.Load(m_ini);
        QStringList users;
        for (int slot = 0; slot < TLogOptions::UserCount; ++slot)
            users << logs.GetUser(slot);
        return users;
    }
    // Plain files only, sorted by name so lists compare with literals regardless of directory
    // order; a Data folder that was never made gives an empty list.
    QStringList dataFiles() const { return QDir(m_data).entryList(QDir::Files, QDir::Name); }
    // Options for a new log with width class 1 and a fixed backup date; the call is passed through
    // as given, so a lower-case call tests CreateLog's own handling of case.
    std::unique_ptr<TUserOptions> newOperator(const QString &call)
    {
        auto options = std::make_unique<TUserOptions>();
        options->SetCall(call);
        options->SetLocator("JN79AB");
        SetNewLogDefaults(*options, 1, QDate(2007, 3, 4));
        return options;
    }

private slots:
    // Runs before every test function: replacing the QTemporaryDir removes the previous one, so no
    // test sees another's ini or files; the Data folder itself is not made here.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_ini = m_dir->filePath("Velkor.ini");
        m_data = m_dir->path() + "/Data/";
    }

    // Rows give the ini slots, the expected first free slot (-1 when all ten are taken) and the
    // count of non-empty slots; the gap row shows an empty slot between two calls is both free and
    // not counted.
    void slotQueries_data()
    {
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<int>("freeSlot");
        QTest::addColumn<int>("count");
        QTest::newRow("none") << QStringList() << 0 << 0;
        QTest::newRow("gap") << QStringList{"OK1ABC", "", "OK2DEF"} << 1 << 2;
        QTest::newRow("full") << QStringList{"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9"} << -1
                              << 10;
    }
    void slotQueries()
    {
        QFETCH(QStringList, users);
        QFETCH(int, freeSlot);
        QFETCH(int, count);
        writeIni(users);
        TLogOptions logs;
        logs.Load(m_ini);
        QCOMPARE(FreeUserSlot(logs), freeSlot);
        QCOMPARE(RegisteredUserCount(logs), count);
    }

    // The duplicate check minds the case: a slot holding "ok1abc" is another log.
    void registeredComparesExactly()
    {
        writeIni({"ok1abc", "OK2DEF"});
        TLogOptions logs;
        logs.Load(m_ini);
        QVERIFY(IsUserRegistered(logs, "OK2DEF"));
        QVERIFY(IsUserRegistered(logs, "ok1abc"));
        QVERIFY(!IsUserRegistered(logs, "OK1ABC"));
        QVERIFY(!IsUserRegistered(logs, "OK2DE"));
        QVERIFY(!IsUserRegistered(logs, ""));
    }

    // One row per screen width class, since widths and visibility differ by class.
    void newLogDefaults_data()
    {
        QTest::addColumn<int>("widthClass");
        for (int c = 0; c < ScreenWidthClassCount; ++c)
            QTest::addRow("class %d", c) << c;
    }
    // QuickQSOs is set to 5 first so the 0 afterwards proves SetNewLogDefaults resets it. Map
    // values are compared as the strings stored in the ini, with comma decimals. Each field from
    // fiDAT onward must match the default tables, with width and visibility taken for this width
    // class.
    void newLogDefaults()
    {
        QFETCH(int, widthClass);
        TUserOptions o;
        o.SetQuickQSOs(5);
        SetNewLogDefaults(o, widthClass, QDate(2007, 3, 4));
        QCOMPARE(o.GetQuickQSOs(), 0);
        QCOMPARE(o.GetBackUpLast(), QDate(2007, 3, 4));
        QCOMPARE(o.Ini.ReadString("Map", "Zoom", "?"), QString("0,000"));
        QCOMPARE(o.Ini.ReadString("Map", "CenterX", "?"), QString("15,000"));
        QCOMPARE(o.Ini.ReadString("Map", "CenterY", "?"), QString("49,800"));
        QCOMPARE(o.Ini.ReadString("Map", "WWLGrid", "?"), QString("0"));
        QCOMPARE(o.Ini.ReadString("Map", "GeoGrid", "?"), QString("1"));
        QVERIFY(!o.Ini.ValueExists("Columns", "ID_Width"));
        for (int field = fiDAT; field < LogFieldCount; ++field) {
            const QString &name = LogFieldNames[field];
            QCOMPARE(o.GetColumnCaption(name), LogFieldCaptions[field]);
            QCOMPARE(o.GetColumnCaptionAlignment(name), LogColumnTitleAlignments[field]);
            QCOMPARE(o.GetColumnAlignment(name), LogColumnAlignments[field]);
            QCOMPARE(o.GetColumnWidth(name), LogColumnWidths[field][widthClass]);
            QCOMPARE(o.GetColumnVisible(name), LogColumnVisible[field][widthClass]);
            QCOMPARE(o.GetColumnIndex(name, -1), LogColumnPositions[field]);
        }
    }

    // Slot 1 is the first empty one, so CreateLog returns 1 and slots 0 and 2 stay. The lower-case
    // call comes out as DL1AAA in the slot and both file names. The settings file reloaded from
    // disk keeps the locator and the NOTE width of class 1.
    void createRegistersInTheFirstFreeSlot()
    {
        writeIni({"OK1ABC", "", "OK2DEF"});
        TLogOptions logs;
        logs.Load(m_ini);
        auto options = newOperator("dl1aaa");
        QCOMPARE(CreateLog(logs, m_data, *options), 1);
        QCOMPARE(slotsOnDisk().mid(0, 3), (QStringList{"OK1ABC", "DL1AAA", "OK2DEF"}));
        QCOMPARE(dataFiles(), (QStringList{"DL1AAA.db", "DL1AAA.uf"}));
        QVERIFY(IsReadableLogTableFile(m_data + "DL1AAA.db"));
        TUserOptions stored;
        stored.Load(m_data + "DL1AAA.uf");
        QCOMPARE(stored.Call, QString("DL1AAA"));
        QCOMPARE(stored.GetLocator(), QString("JN79AB"));
        QCOMPARE(stored.GetColumnWidth("NOTE"), LogColumnWidths[fiNOTE][1]);
    }

    // All ten slots taken: CreateLog must throw before writing any file.
    void createWithoutAFreeSlotWritesNothing()
    {
        writeIni({"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9"});
        TLogOptions logs;
        logs.Load(m_ini);
        auto options = newOperator("DL1AAA");
        // The macro checks only the type; the second call below catches the exception to check its
        // text.
        QVERIFY_THROWS_EXCEPTION(EVelkorError, CreateLog(logs, m_data, *options));
        try {
            CreateLog(logs, m_data, *options);
        } catch (const EVelkorError &e) {
            QCOMPARE(e.message(), QString("Maximální počet uživatelů je 10!"));
        }
        // No file and no Data folder content, so nothing was made before the slot check failed.
        QCOMPARE(dataFiles(), QStringList());
    }

    // A Velkor.ini that cannot be written leaves neither a slot nor the new files.
    void createUndoesWhenVelkorIniCannotBeSaved()
    {
        writeIni({"OK1ABC"});
        TLogOptions logs;
        logs.Load(m_ini);
        // Removing the ini and making a folder at its path lets the load succeed but the later
        // save fail.
        QVERIFY(QFile::remove(m_ini));
        QVERIFY(QDir().mkpath(m_ini)); // a folder where the file should be
        auto options = newOperator("DL1AAA");
        QVERIFY_THROWS_EXCEPTION(EIniFileError, CreateLog(logs, m_data, *options));
        // Slot 1 free again in memory shows CreateLog took back the slot it had given the new log.
        QCOMPARE(FreeUserSlot(logs), 1);
        QCOMPARE(dataFiles(), QStringList());
    }

    // A table that cannot be made leaves no settings file and no slot; the files of a log
    // that another program holds stay as they were, and the text says it is in use.
    void createUndoesWhenTheTableCannotBeMade_data()
    {
        // held means DL1AAA's table and settings file already exist and are kept busy; otherCopy
        // chooses a LockLog lock over an exclusive SQLite transaction.
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("otherCopy");
        QTest::newRow("a folder in the table's place") << false << false;
        QTest::newRow("a log held by another program") << true << false;
        QTest::newRow("a log open in another copy of the program") << true << true;
    }
    // The file list is taken after staging, so the final comparison proves CreateLog neither
    // removed the existing files nor left new ones. The in-use text is checked only for held rows;
    // the folder row only needs an EDatabaseError.
    void createUndoesWhenTheTableCannotBeMade()
    {
        QFETCH(bool, held);
        QFETCH(bool, otherCopy);
        writeIni({});
        TLogOptions logs;
        logs.Load(m_ini);
        const QString table = m_data + "DL1AAA.db";
        // Declared outside the branches so the connection and the lock live until the test ends,
        // covering the CreateLog call.
        LogConnection holder;
        std::unique_ptr<TFileLock> copy;
        if (held) {
            QVERIFY(QDir().mkpath(m_data));
            CreateLogTable(table);
            QVERIFY(WriteTestFile(m_data + "DL1AAA.uf", "[User]\nCall=DL1AAA\n"));
            if (otherCopy) {
                copy = LockLog(m_data, "DL1AAA");
                QVERIFY(copy);
            } else {
                holder.open(table);
                // An exclusive transaction keeps other connections from reading or writing the
                // file, so CreateLog cannot use the table.
                QVERIFY(QSqlQuery(holder.database()).exec("BEGIN EXCLUSIVE"));
            }
        } else {
            QVERIFY(QDir().mkpath(table)); // a folder in the table's place
        }
        const QStringList files = dataFiles();
        auto options = newOperator("DL1AAA");
        try {
            CreateLog(logs, m_data, *options);
            QFAIL("a log was made where none can be");
        } catch (const EDatabaseError &e) {
            if (held)
                QCOMPARE(e.message(), MsgLogInUse(table));
        }
        // Slot 0 is empty both in memory and in the saved ini, so the failed create registered
        // nothing.
        QCOMPARE(FreeUserSlot(logs), 0);
        QCOMPARE(slotsOnDisk().first(), QString());
        QCOMPARE(dataFiles(), files);
        // The byte-for-byte comparison shows CreateLog did not overwrite the settings file it
        // found.
        if (held)
            QCOMPARE(ReadTestFile(m_data + "DL1AAA.uf"), QByteArray("[User]\nCall=DL1AAA\n"));
    }

    void deleteRemovesFilesAndEverySlot()
    {
        // OK1ABC sits in slots 0 and 2, and slot 3 holds the lower-case form, which must survive.
        writeIni({"OK1ABC", "OK2DEF", "OK1ABC", "ok1abc"});
        QVERIFY(QDir().mkpath(m_data));
        // Empty files are enough, since DeleteLog is judged by names; the journal file must go
        // along with the table.
        for (const QString &name :
             {"OK1ABC.db", "OK1ABC.db-journal", "OK1ABC.uf", "OK2DEF.db", "OK2DEF.uf"}) {
            QFile file(m_data + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        TLogOptions logs;
        logs.Load(m_ini);
        const TDeleteLogResult result = DeleteLog(logs, m_data, "OK1ABC");
        QVERIFY(result.undeletedFiles.isEmpty());
        QVERIFY(result.saveError.isEmpty());
        QCOMPARE(dataFiles(), (QStringList{"OK2DEF.db", "OK2DEF.uf"}));
        // Both slots of the call sign are free; the lower-case one is another log.
        QCOMPARE(slotsOnDisk().mid(0, 4), (QStringList{"", "OK2DEF", "", "ok1abc"}));
    }

    void deleteLeavesAHeldLogWhole_data()
    {
        QTest::addColumn<bool>("otherCopy");
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("open in another copy of the program") << true << false;
        QTest::newRow("held by another program") << false << false;
        // Root may remove files there all the same.
        QTest::newRow("open in another copy, read-only data folder") << true << true;
    }

    // The data folder is made read-only before locking in that row. DeleteLog must throw the
    // in-use text and leave every file and slot 0 in place.
    void deleteLeavesAHeldLogWhole()
    {
        QFETCH(bool, otherCopy);
        QFETCH(bool, readOnlyFolder);
        writeIni({"OK1ABC"});
        QVERIFY(QDir().mkpath(m_data));
        const QString table = m_data + "OK1ABC.db";
        CreateLogTable(table);
        QVERIFY(WriteTestFile(m_data + "OK1ABC.uf", "[User]\nCall=OK1ABC\n"));
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(m_data, QFile::ReadOwner | QFile::ExeOwner));
        LogConnection holder;
        std::unique_ptr<TFileLock> copy;
        if (otherCopy) {
            copy = LockLog(m_data, "OK1ABC");
            QVERIFY(copy);
        } else {
            holder.open(table);
            QVERIFY(QSqlQuery(holder.database()).exec("BEGIN EXCLUSIVE"));
        }
        const QStringList files = dataFiles();
        TLogOptions logs;
        logs.Load(m_ini);
        try {
            DeleteLog(logs, m_data, "OK1ABC");
            QFAIL("a log in use was deleted");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), MsgLogInUse(table));
        }
        QCOMPARE(dataFiles(), files);
        QCOMPARE(slotsOnDisk().first(), QString("OK1ABC"));
        // Write permission comes back before the follow-up lock attempt below, so that attempt can
        // create a lock file and must still find the log locked by copy.
        QVERIFY(QFile::setPermissions(m_data, OwnerOnlyFolder));
        if (readOnlyFolder) {
            // A copy that may make the lock file meets the log locked in its place.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, LockLog(m_data, "OK1ABC"));
            QCOMPARE(dataFiles(), files);
        }
    }

    // A lock file that may not be opened is named, with what to do; waiting would not help.
    void lockFileThatCannotBeOpenedIsNamed_data()
    {
        QTest::addColumn<bool>("othersFile");
        QTest::newRow("a symbolic link") << false;
        QTest::newRow("another user's, unreadable") << true;
    }
    // The other-user row needs root to chown. The temporary folder becomes 0711 so nobody may pass
    // through it but not list it. The Data folder goes to NobodyId, while the lock file stays
    // root's and owner-readable only. The symlink row points the lock file at a path that does not
    // exist.
    void lockFileThatCannotBeOpenedIsNamed()
    {
        QFETCH(bool, othersFile);
        if (othersFile && ::geteuid() != 0)
            QSKIP("a file of another user can only be made by root");
        const QString lockFile = m_data + "OK1ABC.lock";
        QVERIFY(QDir().mkpath(m_data));
        if (othersFile) {
            QVERIFY(WriteTestFile(lockFile, {}) && QFile::setPermissions(lockFile, QFile::ReadOwner));
            QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0711), 0);
            QCOMPARE(::chown(QFile::encodeName(m_data).constData(), NobodyId, NobodyId), 0);
        } else {
            QVERIFY(QFile::link(m_dir->filePath("elsewhere"), lockFile));
        }
        // The child returns 9 when it cannot drop to nobody, 1 when LockLog succeeds, 2 when the
        // error is wrong, and 0 only for a non-Busy error. The message must name the quoted lock
        // file and contain "smažte" but not "později".
        QCOMPARE(RunInChild([&] {
                     // setgid comes before setuid because a process that is no longer root may not
                     // change its group.
                     if (othersFile && (::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0))
                         return 9;
                     try {
                         LockLog(m_data, "OK1ABC");
                         return 1;
                     } catch (const EDatabaseError &e) {
                         const bool named = e.message().contains(u'"' + lockFile + u'"') && e.message().contains(u"smažte");
                         return e.kind() != TDatabaseFailure::Busy && !e.message().contains(u"později") && named ? 0 : 2;
                     }
                 }),
                 0);
    }

    // No Data folder exists, so there are no files to remove; only the ini save fails.
    void deleteGoesOnWhenVelkorIniCannotBeSaved()
    {
        writeIni({"OK1ABC", "OK2DEF"});
        TLogOptions logs;
        logs.Load(m_ini);
        QVERIFY(QFile::remove(m_ini));
        QVERIFY(QDir().mkpath(m_ini));
        // The failed save does not throw; it is reported in saveError while the slot is still
        // cleared in memory.
        const TDeleteLogResult result = DeleteLog(logs, m_data, "OK1ABC");
        QVERIFY(!result.saveError.isEmpty());
        QCOMPARE(logs.GetUser(0), QString()); // cleared in memory all the same
        QCOMPARE(logs.GetUser(1), QString("OK2DEF"));
    }
};

QTEST_GUILESS_MAIN(TestLogRegistry)
#include "tst_logregistry.moc"
