/*
 * Tests how TdmLog sets up its folders, its per-run temporary folder, the program settings and the
 * open log database. init() gives every test function a fresh application folder with a Data
 * subfolder and a fresh folder named by TEMP; cleanup() puts TEMP and TMPDIR back through EnvGuard
 * and then deletes both folders. Each test builds its TdmLog objects in a scope of its own, so
 * what their destruction removes or leaves can be checked afterwards. Failures are checked as
 * EDatabaseError kinds and Czech messages. The full-disk test runs in a child process on a small
 * mounted file system and is skipped where none can be mounted.
 */
#include "backup/BackUp.h"
#include "base/DatabaseError.h"
#include "base/MessageTexts.h"
#include "ChildProcess.h"
#include "log/DmLog.h"
#include "log/LogRegistry.h"
#include "system/LocalEndpoint.h"
#include "system/SingleInstance.h"
#include "log/LogQuery.h"
#include "log/LogTable.h"
#include "TestFiles.h"
#include "log/VkrDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

// Sets or removes an environment variable for the life of the object.
class EnvGuard
{
public:
    // Whether the variable was set is kept apart from its old bytes, because qgetenv gives an
    // empty value both for an unset variable and for one set to empty.
    EnvGuard(const char *name) : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {}
    ~EnvGuard()
    {
        // A variable that was set, even to an empty value, gets its old bytes back; one that was
        // not set is removed again.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // The environment holds bytes, so the path goes in through the local 8-bit encoding.
    void set(const QString &value) { qputenv(m_name, value.toLocal8Bit()); }
    void unset() { qunsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals passed in
    // here do.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

class TestDmLog : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_app;
    // Held by pointer so that init() can make fresh folders and guards for each test function and
    // cleanup() can drop them in a chosen order.
    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<EnvGuard> m_tempVar;
    std::unique_ptr<EnvGuard> m_tmpdirVar;

private slots:
    void init()
    {
        m_app = std::make_unique<QTemporaryDir>();
        m_temp = std::make_unique<QTemporaryDir>();
        // TdmLog's DataDir points at this subfolder (see folders()).
        QDir(m_app->path()).mkdir("Data");
        m_tempVar = std::make_unique<EnvGuard>("TEMP");
        // TMPDIR is guarded even when left alone, so that tmpdirWhenTempIsUnset() cannot leak its
        // value into later tests.
        m_tmpdirVar = std::make_unique<EnvGuard>("TMPDIR");
        // TEMP points at this test's folder, so every temporary folder TdmLog makes lands where
        // tempFolders() can count it.
        m_tempVar->set(m_temp->path());
    }
    void cleanup()
    {
        // The environment is put back before the folders go; deleting m_temp also removes whatever
        // a test left in TEMP.
        m_tempVar.reset();
        m_tmpdirVar.reset();
        m_temp.reset();
        m_app.reset();
    }

    // The temporary folders of the running programs in TEMP.
    QStringList tempFolders() const
    {
        // The pattern matches the folders of every run sharing TEMP, not only this run's.
        return QDir(m_temp->path()).entryList({"Velkor_Temp*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // A temporary folder of this run's own: in TEMP, named "Velkor_Temp-" and a suffix,
    // readable only by its user.
    void isOwnTempFolder(const QString &tempDir)
    {
        // Only the start of the name is fixed; the suffix differs between runs.
        QVERIFY2(tempDir.startsWith(m_temp->path() + "/Velkor_Temp-"), qPrintable(tempDir));
        QVERIFY(tempDir.endsWith(u'/'));
        const QFileInfo info(tempDir);
        QVERIFY(info.isDir());
        // All group and other bits must be clear, which leaves only the owner's permissions.
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                       QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        // The lock file marks the folder as belonging to a running program;
        // abandonedFoldersAreRemovedAtStart() plants stale ones.
        QVERIFY(QFileInfo::exists(tempDir + TdmLog::TempLockName));
    }

    void folders()
    {
        TdmLog dm(m_app->path());
        // Folder paths end in '/', so that file names are simply appended: LogFileName("OK1ABC")
        // gives <app>/Data/OK1ABC.db.
        QCOMPARE(dm.AppDir, m_app->path() + "/");
        QCOMPARE(dm.DataDir, m_app->path() + "/Data/");
        isOwnTempFolder(dm.TempDir);
        QCOMPARE(dm.LogFileName("OK1ABC"), m_app->path() + "/Data/OK1ABC.db");
        QVERIFY(dm.UserOptions.Call.isEmpty());
        QVERIFY(!dm.DatabaseOpen());
    }

    void tempFolderWithTrailingSlash()
    {
        // A trailing slash in TEMP and in the application path must not end up doubled in the
        // folder paths.
        m_tempVar->set(m_temp->path() + "/");
        TdmLog dm(m_app->path() + "/");
        QCOMPARE(dm.AppDir, m_app->path() + "/");
        isOwnTempFolder(dm.TempDir);
        QVERIFY(!dm.TempDir.contains("//"));
    }

    void tmpdirWhenTempIsUnset()
    {
        m_tempVar->unset();
        m_tmpdirVar->set(m_temp->path());
        TdmLog dm(m_app->path());
        isOwnTempFolder(dm.TempDir);
    }

    void tempFolderIsRemovedWithItsTables()
    {
        QString tempDir;
        {
            TdmLog dm(m_app->path());
            tempDir = dm.TempDir;
            // Temporary tables, their journal and a half-written workbook: destruction must remove
            // all of them and then the folder.
            QVERIFY(WriteTestFile(tempDir + "_Temp.db", "x"));
            QVERIFY(WriteTestFile(tempDir + "_Temp.px", "x"));
            QVERIFY(WriteTestFile(tempDir + "_QSL.db", "x"));
            QVERIFY(WriteTestFile(tempDir + "_QSL.db-journal", "x"));
            QVERIFY(WriteTestFile(tempDir + "_Sesit.xlsx", "PK half a workbook"));
        }
        QVERIFY(!QFileInfo::exists(tempDir));
        // Only the run's own folder goes; the folder named by TEMP stays.
        QVERIFY(QFileInfo(m_temp->path()).isDir());
        QCOMPARE(tempFolders(), QStringList());
    }

    // Two copies of the program sharing TEMP (two users, or one user's two copies whose
    // single-instance locks lie apart) each work in a folder of their own: when one ends,
    // the other's temporary tables and restore still work.
    void twoRunsShareTemp()
    {
        // The first run is held by pointer so that it can end while the second still runs.
        auto first = std::make_unique<TdmLog>(m_app->path());
        TdmLog second(m_app->path());
        QVERIFY(first->TempDir != second.TempDir);
        QCOMPARE(tempFolders().size(), 2);
        QVERIFY(WriteTestFile(second.TempDir + "_Temp.db", "x"));

        // Ending the first run removes its own folder only; the second run's table survives.
        first.reset();
        QCOMPARE(tempFolders().size(), 1);
        QVERIFY(QFileInfo::exists(second.TempDir + "_Temp.db"));

        // The other's restore extracts into its folder and replaces its log.
        CreateLogTable(second.LogFileName("OK1ABC"));
        QVERIFY(WriteTestFile(second.DataDir + "OK1ABC.uf", "[User]\nCall=OK1ABC\n"));
        {
            // The connection is closed at the end of this block, before BackUpLog reads the log.
            LogConnection connection(second.LogFileName("OK1ABC"));
            LogTable table(connection.connectionName());
            TLogRecord r;
            r[fiCALL] = "DL1AA";
            table.Insert(r);
        }
        const QString archive = m_app->filePath("OK1ABC.z");
        BackUpLog("OK1ABC", second.DataDir, archive);
        { // a third copy starts meanwhile and must leave the running one's folder alone
            // The third run adds a folder of its own (two at this point) and on ending removes
            // only that one.
            TdmLog third(m_app->path());
            QCOMPARE(tempFolders().size(), 2);
        }
        // The restore works in the second run's TempDir; its earlier temporary table must still be
        // there afterwards.
        RestoreLog("OK1ABC", second.DataDir, second.TempDir, archive);
        QVERIFY(IsReadableLogTableFile(second.LogFileName("OK1ABC")));
        QVERIFY(QFileInfo::exists(second.TempDir + "_Temp.db"));
    }

    // What a killed run left behind is removed at a later start; a folder another program
    // put a file of its own into keeps that file.
    void abandonedFoldersAreRemovedAtStart()
    {
        const QString killed = m_temp->path() + "/Velkor_Temp-killed/";
        const QString foreign = m_temp->path() + "/Velkor_Temp-foreign/";
        QVERIFY(QDir().mkpath(killed) && QDir().mkpath(foreign));
        // The lock file of a process that no longer runs.
        QProcess gone;
        // Waiting for a short process to finish gives a process ID that no running process holds,
        // for a lock that names a dead owner.
        gone.start("sleep", {"0.1"});
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(pid > 0);
        QVERIFY(gone.waitForFinished());
        // Both folders get the same stale lock and the same known program files.
        const QByteArray staleLock = QByteArray::number(pid) + "\nvelkor\n\n";
        for (const QString &dir : {killed, foreign}) {
            QVERIFY(WriteTestFile(dir + TdmLog::TempLockName, staleLock));
            QVERIFY(WriteTestFile(dir + "_Temp.db", "x"));
            QVERIFY(WriteTestFile(dir + "_QSL.db-journal", "x"));
            QVERIFY(WriteTestFile(dir + "BackUp.db", "x"));
        }
        // A file the program does not know keeps its folder; the known files around it are still
        // deleted.
        QVERIFY(WriteTestFile(foreign + "notes.txt", "x"));

        TdmLog dm(m_app->path());
        QVERIFY(!QFileInfo::exists(killed));
        // Only the foreign file is left in the foreign folder, while the killed run's folder is
        // gone completely.
        QCOMPARE(QDir(foreign).entryList(QDir::Files), QStringList{"notes.txt"});
        QVERIFY(QFileInfo::exists(dm.TempDir));
    }

    void foreignFileKeepsTheFolder()
    {
        QString tempDir;
        {
            TdmLog dm(m_app->path());
            tempDir = dm.TempDir;
            QVERIFY(WriteTestFile(tempDir + "_Temp.db", "x"));
            // An unknown file keeps the folder at destruction too; the known table next to it is
            // removed.
            QVERIFY(WriteTestFile(tempDir + "Tisk.rnd", "x"));
        }
        QVERIFY(QFileInfo(tempDir).isDir());
        QVERIFY(!QFileInfo::exists(tempDir + "_Temp.db"));
        QVERIFY(QFileInfo::exists(tempDir + "Tisk.rnd"));
    }

    void bareTempFolderIsLeftAlone()
    {
        // TEMP naming a file: no folder can be made in it, and nothing is deleted.
        const QString file = m_temp->path() + "/notafolder";
        QVERIFY(WriteTestFile(file, "x"));
        m_tempVar->set(file);
        {
            TdmLog dm(m_app->path());
            // TempDir is still formed as the path plus '/', even though no folder can exist there;
            // the file keeps its content.
            QCOMPARE(dm.TempDir, file + "/");
        }
        QCOMPARE(ReadTestFile(file), QByteArray("x"));
    }

    void programSettingsAreLoaded()
    {
        // Only slots 0 and 3 are set; an absent slot reads as an empty call.
        QVERIFY(WriteTestFile(m_app->filePath("Velkor.ini"), "[Users]\n0=OK1ABC\n3=OK2XYZ\n"));
        TdmLog dm(m_app->path());
        QCOMPARE(dm.LogOptions.GetUser(0), QString("OK1ABC"));
        QCOMPARE(dm.LogOptions.GetUser(3), QString("OK2XYZ"));
        QCOMPARE(dm.LogOptions.GetUser(1), QString());
    }

    void unreadableSettingsStayEmpty()
    {
        // A folder in place of the file cannot be read as settings.
        QVERIFY(QDir(m_app->path()).mkdir("Velkor.ini"));
        // Construction goes through, and each of the UserCount slots stays empty.
        TdmLog dm(m_app->path());
        for (int i = 0; i < TLogOptions::UserCount; ++i)
            QCOMPARE(dm.LogOptions.GetUser(i), QString());
    }

    void databaseOfTheOpenLog()
    {
        TdmLog dm(m_app->path());
        // Opening a log whose file is missing throws, and no file is created in its place.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, dm.OpenDatabase("OK1ABC"));
        QVERIFY(!dm.DatabaseOpen());
        QVERIFY(!QFileInfo::exists(dm.LogFileName("OK1ABC")));

        CreateLogTable(dm.LogFileName("OK1ABC"));
        // The open log is reached by connection name: LogTable and LogQuery use
        // TdmLog::DatabaseName below.
        dm.OpenDatabase("OK1ABC");
        QVERIFY(dm.DatabaseOpen());
        {
            LogTable table(TdmLog::DatabaseName);
            TLogRecord r;
            r[fiCALL] = "DL1AA";
            table.Insert(r);
            LogQuery q;
            q.SetConnectionName(TdmLog::DatabaseName);
            q.Open();
            QCOMPARE(q.RecordCount(), 1);
            QCOMPARE(q.Value(fiCALL).toString(), QString("DL1AA"));
        }
        dm.CloseDatabase();
        QVERIFY(!dm.DatabaseOpen());
        // CloseDatabase removes the named connection from QSqlDatabase, not only the open state.
        QVERIFY(!QSqlDatabase::contains(TdmLog::DatabaseName));
    }

    void olderLogGetsItsIndexes()
    {
        TdmLog dm(m_app->path());
        const QString path = dm.LogFileName("OK1ABC");
        CreateLogTable(path);
        {
            LogConnection c(path);
            QSqlQuery q(c.database());
            // All five indexes are dropped and an old one is added; opening must recreate the five
            // and drop log_call_nocase.
            for (const char *index : {"log_dat_utc", "log_call", "log_call_tail", "log_call_slashes", "log_dxcc_band"})
                QVERIFY(q.exec(QString("DROP INDEX ") + index));
            // An index of earlier versions that nothing reads any more.
            QVERIFY(q.exec("CREATE INDEX log_call_nocase ON log (CALL COLLATE NOCASE)"));
        }
        dm.OpenDatabase("OK1ABC");
        QSqlQuery q(QSqlDatabase::database(TdmLog::DatabaseName));
        QVERIFY(q.exec("SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'log_%' ORDER BY name"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        QCOMPARE(names, QStringList({"log_call", "log_call_slashes", "log_call_tail", "log_dat_utc", "log_dxcc_band"}));
    }

    // A log that another tool switched to WAL mode is still a log of this program: it
    // opens, in the program's own journal mode.
    void logInWalModeOpens()
    {
        TdmLog dm(m_app->path());
        const QString path = dm.LogFileName("OK1ABC");
        CreateLogTable(path);
        {
            LogConnection c(path);
            QSqlQuery q(c.database());
            // Switching to WAL returns the new mode "wal"; after OpenDatabase the mode reads
            // "delete".
            QVERIFY(q.exec("PRAGMA journal_mode = WAL") && q.next());
            QCOMPARE(q.value(0).toString(), QString("wal"));
        }
        dm.OpenDatabase("OK1ABC");
        QSqlQuery q(QSqlDatabase::database(TdmLog::DatabaseName));
        QVERIFY(q.exec("PRAGMA journal_mode") && q.next());
        QCOMPARE(q.value(0).toString(), QString("delete"));
    }

    void invalidLogNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("call") << "OK1ABC" << true;
        QTest::newRow("lower case") << "ok1abc" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent") << "../OK1ABC" << false;
        QTest::newRow("slash") << "OK1ABC/P" << false;
        // The explicit length of 7 keeps the NUL inside the name.
        QTest::newRow("NUL") << QString::fromLatin1("OK1\0ABC", 7) << false;
        QTest::newRow("letter with accent") << "OKČ" << false;
    }
    void invalidLogNamesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        // For an invalid name, OpenDatabase must also refuse with the "Neplatný název deníku" text
        // and create nothing in the application folder.
        QCOMPARE(TdmLog::IsValidLogName(name), valid);
        if (valid)
            return;
        TdmLog dm(m_app->path());
        const QStringList before = QDir(m_app->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        try {
            dm.OpenDatabase(name);
            QFAIL("opened");
        } catch (const EDatabaseError &e) {
            QVERIFY(e.message().startsWith("Neplatný název deníku"));
        }
        QCOMPARE(QDir(m_app->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(!dm.DatabaseOpen());
    }

    // A QSO saved while another program holds the log is refused as such, not as a
    // damaged log; nothing is written, and the save goes through once the lock is gone.
    void writeWhileAnotherProgramHoldsTheLog()
    {
        TdmLog dm(m_app->path());
        const QString path = dm.LogFileName("OK1ABC");
        CreateLogTable(path);
        dm.OpenDatabase("OK1ABC");
        LogConnection holder(path);
        QSqlQuery q(holder.database());
        // An exclusive transaction on a second connection holds the file's lock until the ROLLBACK
        // below.
        QVERIFY(q.exec("BEGIN EXCLUSIVE"));
        const QByteArray content = ReadTestFile(path);
        TLogRecord r;
        r[fiCALL] = "DL1AA";
        try {
            LogTable(TdmLog::DatabaseName).Insert(r);
            QFAIL("written into a log another program holds");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), MsgLogInUse(path));
        }
        // Compared byte for byte: the refused insert must leave the file untouched.
        QCOMPARE(ReadTestFile(path), content);
        QVERIFY(q.exec("ROLLBACK"));
        // Once the lock is released, the same record goes in and gets a positive ID.
        QVERIFY(LogTable(TdmLog::DatabaseName).Insert(r) > 0);
    }

    // A disk with no room left (a small file system of a child's own): the program starts
    // once, the log opens and keeps other copies out, and a write says the disk is full.
    void logOnAFullDisk_data()
    {
        QTest::addColumn<bool>("noInode");
        QTest::newRow("no byte free") << false;
        // The second row uses up the file system's inodes rather than its bytes.
        QTest::newRow("no inode free") << true;
    }
    void logOnAFullDisk()
    {
        QFETCH(bool, noInode);
        const QString app = m_app->path();
        const QString endpoints = m_temp->path() + "/ep-";
        // Gives -1 when the call throws nothing, otherwise the EDatabaseError kind as an int.
        const auto kindOf = [](const std::function<void()> &write) {
            try {
                write();
                return -1;
            } catch (const EDatabaseError &e) {
                return int(e.kind());
            }
        };
        // The child's exit code names the step that failed: 10 to 17 each stand for one check, 0
        // means all passed.
        const int result = RunInChild([&] {
            if (!MountSmallFileSystem(app))
                return ChildCannotBeSetUp;
            // The child's local endpoints get a name prefix inside this test's TEMP folder.
            TLocalEndpoint::setNamePrefix(endpoints);
            TdmLog dm(app);
            const QString path = dm.LogFileName("OK1ABC");
            if (!QDir().mkpath(dm.DataDir) || !QDir().mkpath(app + "/run"))
                return 10;
            CreateLogTable(path);
            // The disk is filled only after the log exists, so opening it still works while any
            // write has no room.
            if (!FillFileSystem(dm.DataDir, noInode))
                return 11;
            TSingleInstance instance(app + "/run");
            // On the full disk the first instance lock must still succeed and a second one must be
            // refused.
            if (!instance.tryAcquire() || TSingleInstance(app + "/run").tryAcquire())
                return 12;
            if (kindOf([&] { dm.OpenDatabase("OK1ABC"); }) != -1)
                return 13;
            // With dm holding the log open, LockLog must report Busy, not Full.
            if (kindOf([&] { LockLog(dm.DataDir, "OK1ABC"); }) != int(TDatabaseFailure::Busy))
                return 14;
            TLogRecord r;
            r[fiCALL] = "DL1AA";
            try {
                LogTable(TdmLog::DatabaseName).Insert(r);
                return 15;
            } catch (const EDatabaseError &e) {
                if (e.message() != MsgLogDiskFull(path))
                    return 16;
            }
            // Creating another log on the full disk must fail with the Full kind.
            return kindOf([&] { CreateLogTable(dm.LogFileName("OK2NEW")); }) == int(TDatabaseFailure::Full) ? 0 : 17;
        });
        if (result == ChildCannotBeSetUp)
            QSKIP("no file system of its own can be mounted here");
        QCOMPARE(result, 0);
    }

    void destructionClosesTheDatabase()
    {
        {
            TdmLog dm(m_app->path());
            CreateLogTable(dm.LogFileName("OK1ABC"));
            dm.OpenDatabase("OK1ABC");
            QVERIFY(QSqlDatabase::contains(TdmLog::DatabaseName));
        }
        // Destroying TdmLog closes the open log and removes its connection name, as CloseDatabase
        // does.
        QVERIFY(!QSqlDatabase::contains(TdmLog::DatabaseName));
    }
};

QTEST_GUILESS_MAIN(TestDmLog)
#include "tst_dmlog.moc"
