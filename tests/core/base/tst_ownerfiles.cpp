// An operator's files are theirs alone whatever the umask: the settings file (it holds
// the cluster password), the log, its backup and a restored log 0600, and the folders
// the program makes for them 0700. Files of no one's secrets keep the umask's mode.

#include "backup/BackUp.h"
#include "log/DmLog.h"
#include "base/FileUtils.h"
#include "base/HotJournal.h"
#include "settings/IniFile.h"
#include "settings/LogOptions.h"
#include "log/LogRegistry.h"
#include "log/LogTable.h"
#include "settings/UserOptions.h"
#include "log/VkrDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Returns the permission bits of the file at path, including the setuid, setgid and sticky bits,
// or -1 when stat fails; masking with 07777 drops the file-type bits so the result compares
// directly with values such as 0600.
int modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Sets the umask for the life of the object.
class UmaskGuard
{
public:
    // umask is process-wide and returns the previous mask, which is kept so the destructor can
    // restore it; every file made while the guard lives is affected.
    explicit UmaskGuard(int mask) : m_old(::umask(mode_t(mask))) {}
    ~UmaskGuard() { ::umask(m_old); }

private:
    mode_t m_old;
};

// Four masks from none to owner-only: under umask 000 a default file would be 0666, so a 0600
// result in every row shows the mode is set explicitly rather than left to the umask.
void addMasks()
{
    QTest::addColumn<int>("mask");
    QTest::newRow("umask 000") << 0000;
    QTest::newRow("umask 002") << 0002;
    QTest::newRow("umask 022") << 0022;
    QTest::newRow("umask 077") << 0077;
}

} // namespace

class TestOwnerFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    // Each test function, and each data row, gets a fresh temporary folder, so files such as
    // OK1ABC.uf from one row never exist in the next; cleanup deletes it.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_dir.reset(); }

    void settingsFileIsTheOwners_data() { addMasks(); }
    void settingsFileIsTheOwners()
    {
        QFETCH(int, mask);
        UmaskGuard guard(mask);
        TUserOptions options;
        options.SetCall("OK1ABC");
        options.SaveAs(path("OK1ABC.uf"));
        QCOMPARE(modeOf(path("OK1ABC.uf")), 0600);
        // A file that was readable by all becomes the owner's when it is read, and at the
        // next save.
        const QFileDevice::Permissions readableByAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ReadOther | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path("OK1ABC.uf"), readableByAll));
        // A separate object that only loads the file still narrows it back to 0600.
        TUserOptions().Load(path("OK1ABC.uf"));
        QCOMPARE(modeOf(path("OK1ABC.uf")), 0600);
        QVERIFY(QFile::setPermissions(path("OK1ABC.uf"), readableByAll));
        // Save with no path writes again to the file given earlier to SaveAs.
        options.Save();
        QCOMPARE(modeOf(path("OK1ABC.uf")), 0600);
    }

    void otherIniFilesKeepTheUmask()
    {
        UmaskGuard guard(0022);
        TMemIniFile ini(path("Velkor.ini"));
        // A plain ini file is not owner-only, so under umask 022 it gets 0666 less 022, which is
        // 0644.
        QVERIFY(!ini.OwnerOnly());
        ini.WriteString("Users", "User1", "OK1ABC");
        ini.UpdateFile();
        QCOMPARE(modeOf(path("Velkor.ini")), 0644);
    }

    void newLogIsTheOwners_data() { addMasks(); }
    void newLogIsTheOwners()
    {
        QFETCH(int, mask);
        UmaskGuard guard(mask);
        CreateLogTable(path("OK1ABC.db"));
        QCOMPARE(modeOf(path("OK1ABC.db")), 0600);
        // The mode change must not make the file unreadable as a log.
        QVERIFY(IsReadableLogTableFile(path("OK1ABC.db")));
    }

    void journalOfALogIsTheOwners()
    {
        // With umask 0, a journal that did not get its mode set explicitly would come out readable
        // by group and others.
        UmaskGuard guard(0);
        CreateLogTable(path("OK1ABC.db"));
        LogConnection connection(path("OK1ABC.db"));
        QSqlDatabase db = connection.database();
        // The journal is checked inside an open write transaction, after an insert has been made;
        // the rollback then leaves the log as CreateLogTable made it.
        QVERIFY(db.transaction());
        QSqlQuery q(db);
        QVERIFY(q.exec("INSERT INTO log (CALL) VALUES ('OK2AA')"));
        QCOMPARE(modeOf(JournalFileName(path("OK1ABC.db"))), 0600);
        QVERIFY(db.rollback());
    }

    // Opening takes the group's and others' bits away and never adds one of the owner's:
    // a log made read-only stays so, and is opened for reading only.
    void olderLogBecomesTheOwnersWhenOpened_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // Each row is before and after: 0644 loses its group and other bits, 0444 becomes 0400
        // without gaining write, and 0400 is left as it is.
        QTest::newRow("0644") << 0644 << 0600;
        QTest::newRow("0444") << 0444 << 0400;
        QTest::newRow("0400") << 0400 << 0400;
    }
    void olderLogBecomesTheOwnersWhenOpened()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        // TdmLog is given the app folder and the call OK1ABC, and the log is placed at
        // app/Data/OK1ABC.db, where the changed mode shows it was opened.
        QVERIFY(QDir(path("app")).mkpath("Data"));
        const QString log = path("app/Data/OK1ABC.db");
        CreateLogTable(log);
        QCOMPARE(::chmod(QFile::encodeName(log).constData(), mode_t(before)), 0);
        TdmLog dm(path("app"));
        dm.OpenDatabase("OK1ABC");
        QCOMPARE(modeOf(log), after);
        // The log counts as read-only exactly when the owner has no write bit, which is the case
        // only in the 0400 rows.
        QCOMPARE(dm.DatabaseReadOnly(), after == 0400);
    }

    void newLogAndDataFolder_data() { addMasks(); }
    void newLogAndDataFolder()
    {
        QFETCH(int, mask);
        UmaskGuard guard(mask);
        TLogOptions logs;
        logs.Load(path("Velkor.ini"));
        TUserOptions options;
        options.SetCall("OK1ABC");
        const QString data = path("app/Data/");
        // Neither app nor Data exists before this call, so both folders are made 0700; data ends
        // in a slash so names can be appended to it directly.
        CreateLog(logs, data, options);
        QCOMPARE(modeOf(path("app")), 0700);
        QCOMPARE(modeOf(data), 0700);
        QCOMPARE(modeOf(data + "OK1ABC.uf"), 0600);
        QCOMPARE(modeOf(data + "OK1ABC.db"), 0600);
    }

    void existingFoldersKeepTheirMode()
    {
        QVERIFY(QDir().mkpath(path("shared")));
        QVERIFY(QFile::setPermissions(path("shared"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                          QFileDevice::ExeOther));
        // shared already exists at 0705 and keeps that mode; only the missing levels a and b are
        // made, each 0700.
        QVERIFY(MakeOwnerOnlyPath(path("shared/a/b")));
        QCOMPARE(modeOf(path("shared")), 0705);
        QCOMPARE(modeOf(path("shared/a")), 0700);
        QCOMPARE(modeOf(path("shared/a/b")), 0700);
        // A path that already exists in full is still a success.
        QVERIFY(MakeOwnerOnlyPath(path("shared/a/b"))); // already there
    }

    void ownerOnlyFileIsNew()
    {
        UmaskGuard guard(0);
        // The new file is empty and 0600 even under umask 0.
        QVERIFY(CreateOwnerOnlyFile(path("new")));
        QCOMPARE(modeOf(path("new")), 0600);
        QCOMPARE(QFileInfo(path("new")).size(), 0);
        // The caller tells a full disk from the rest by the system's error number.
        int systemError = 0;
        QVERIFY(!CreateOwnerOnlyFile(path("new"), &systemError));
        QCOMPARE(systemError, EEXIST);
        QVERIFY(!CreateOwnerOnlyFile(path("missing/new"), &systemError));
        QCOMPARE(systemError, ENOENT);
        // A successful call sets the error number back to 0.
        QVERIFY(CreateOwnerOnlyFile(path("other"), &systemError));
        QCOMPARE(systemError, 0);
        // A path that would continue below a regular file cannot be made.
        QVERIFY(!MakeOwnerOnlyPath(path("new/below")));
    }

    void backUpAndRestoredLogAreTheOwners_data() { addMasks(); }
    void backUpAndRestoredLogAreTheOwners()
    {
        QFETCH(int, mask);
        UmaskGuard guard(mask);
        const QString data = path("Data/");
        QVERIFY(QDir().mkpath(data));
        CreateLogTable(data + "OK1ABC.db");
        TUserOptions options;
        options.SetCall("OK1ABC");
        options.SaveAs(data + "OK1ABC.uf");
        BackUpLog("OK1ABC", data, path("OK1ABC.vbk"));
        QCOMPARE(modeOf(path("OK1ABC.vbk")), 0600);
        // The log is loosened to 0604 before the restore, so a 0600 result shows that RestoreLog
        // sets the mode itself.
        QVERIFY(QFile::setPermissions(data + "OK1ABC.db", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ReadOther));
        QVERIFY(QDir().mkpath(path("Temp")));
        RestoreLog("OK1ABC", data, path("Temp"), path("OK1ABC.vbk"));
        QCOMPARE(modeOf(data + "OK1ABC.db"), 0600);
        QVERIFY(IsReadableLogTableFile(data + "OK1ABC.db"));
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestOwnerFiles)
#include "tst_ownerfiles.moc"
