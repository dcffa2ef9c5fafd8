#include "ChildProcess.h"
#include "base/DatabaseError.h"
#include "base/FileLock.h"
#include "log/LogRegistry.h"
#include "system/LocalEndpoint.h"
#include "system/SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const QString Call = QStringLiteral("OK1ABC");

// The result of taking both locks as a start of the program does: 0 when both are this
// copy's, 1 when another copy holds the instance, 2 when another copy has the log open.
// Both stay held for the life of the process (a body run in a child that is killed).
int takeBothLocks(const QString &dir)
{
    auto *instance = new TSingleInstance(dir);
    if (!instance->tryAcquire())
        return 1;
    try {
        return LockLog(dir + "/Data/", Call).release() ? 0 : 3;
    } catch (const EDatabaseError &e) {
        return e.kind() == TDatabaseFailure::Busy ? 2 : 4;
    }
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Leaves a lock behind as a program that crashed does: a child process takes the
    // lock and ends without giving it back.
    bool leaveLockOfDeadProcess(const QString &path)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            QLockFile lock(path);
            ::_exit(lock.tryLock(0) ? 0 : 1);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        TLocalEndpoint::setNamePrefix(m_dir.path() + "/ep-");
    }

    void secondStartAsksTheFirstToRaise()
    {
        TSingleInstance first(m_dir.path());
        QVERIFY(first.tryAcquire());
        QVERIFY(QFile::exists(first.lockFilePath()));
        QVERIFY(first.endpoint() && first.endpoint()->isListening());
        QSignalSpy raised(&first, &TSingleInstance::raiseRequested);

        TSingleInstance second(m_dir.path());
        QVERIFY(!second.tryAcquire());
        QVERIFY(!second.lockImpossible());
        QVERIFY(!second.isAcquired());
        QVERIFY(!second.endpoint());
        QVERIFY(second.requestRaise());
        QCOMPARE(raised.count(), 1);
        QVERIFY(first.isAcquired());
    }

    void releaseLetsTheNextStartIn()
    {
        TSingleInstance first(m_dir.path());
        QVERIFY(first.tryAcquire());
        first.release();
        QVERIFY(!QFile::exists(first.lockFilePath()));
        QVERIFY(!TLocalEndpoint::exists(TSingleInstance::MainWindowClass, 200));

        TSingleInstance next(m_dir.path());
        QVERIFY(next.tryAcquire());
        QSignalSpy raised(&next, &TSingleInstance::raiseRequested);
        QVERIFY(TSingleInstance(m_dir.path()).requestRaise());
        QCOMPARE(raised.count(), 1);
    }

    void lockOfACrashedProgramIsTakenOver()
    {
        TSingleInstance instance(m_dir.path());
        QVERIFY(leaveLockOfDeadProcess(instance.lockFilePath()));
        QVERIFY(QFile::exists(instance.lockFilePath()));
        // The crashed program also left its endpoint's socket file behind.
        QFile leftover(TLocalEndpoint::serverName(TSingleInstance::MainWindowClass));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();

        QVERIFY(instance.tryAcquire());
        QSignalSpy raised(&instance, &TSingleInstance::raiseRequested);
        QVERIFY(TSingleInstance(m_dir.path()).requestRaise());
        QCOMPARE(raised.count(), 1);
    }

    // A fresh folder of the user's own for a lock and a data folder in it.
    QString freshFolder(const QString &name)
    {
        const QString dir = m_dir.path() + '/' + name;
        if (!QDir().mkpath(dir + "/Data") || ::chmod(QFile::encodeName(dir).constData(), 0700) != 0)
            return {};
        return dir;
    }

    // Whatever a lock file holds and whoever made it, only a live copy's lock keeps the
    // next start out: the file is taken over, and gone once that copy ends.
    void leftoverLockFilesKeepNoStartOut_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("empty") << int(TLeftoverLock::Empty);
        QTest::newRow("other text") << int(TLeftoverLock::OtherText);
        QTest::newRow("written on another computer") << int(TLeftoverLock::OtherComputer);
        QTest::newRow("naming a live process of the same name") << int(TLeftoverLock::ThisProcessId);
        QTest::newRow("another user's, readable") << int(TLeftoverLock::OtherUsersFile);
    }
    void leftoverLockFilesKeepNoStartOut()
    {
        QFETCH(int, kind);
        const QString dir = freshFolder(QStringLiteral("leftover-%1").arg(kind));
        QVERIFY(!dir.isEmpty());
        const bool otherUser = TLeftoverLock(kind) == TLeftoverLock::OtherUsersFile;
        const QString path =
            otherUser ? dir + QStringLiteral("/velkor-%1.lock").arg(NobodyId) : TSingleInstance(dir).lockFilePath();
        const QString logLock = dir + "/Data/" + Call + ".lock";
        if (!PlantLeftoverLock(path, TLeftoverLock(kind)) || !PlantLeftoverLock(logLock, TLeftoverLock(kind)))
            QSKIP("a file of another user can only be made by root");
        if (otherUser) {
            // The files are root's; the copy that finds them is the user's (nobody).
            QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0711), 0);
            for (const QString &folder : {dir, dir + "/Data"})
                QCOMPARE(::chown(QFile::encodeName(folder).constData(), NobodyId, NobodyId), 0);
            QCOMPARE(RunInChild([&] {
                         if (::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
                             return 9;
                         return takeBothLocks(dir);
                     }),
                     0);
            return;
        }
        TSingleInstance instance(dir);
        QVERIFY(instance.tryAcquire());
        const std::unique_ptr<TFileLock> log = LockLog(dir + "/Data/", Call);
        QVERIFY(log && log->isLocked());
        // Taken over, the lock keeps the next start out.
        QCOMPARE(RunInChild([&] { return takeBothLocks(dir); }), 1);
        instance.release();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(RunInChild([&] { return takeBothLocks(dir); }), 2);
        log->unlock();
        QVERIFY(!QFile::exists(logLock));
    }

    // In a sandbox every start is process 1: the killed copy's lock files name the very
    // process id of the next start, and keep it out no longer.
    void copyKilledInAPidNamespaceLeavesNoLock()
    {
        const QString dir = freshFolder("sandbox");
        QVERIFY(!dir.isEmpty());
        const int killed = RunInPidNamespace([&] { return takeBothLocks(dir); }, true);
        if (killed == ChildCannotBeSetUp)
            QSKIP("no PID namespace can be made here");
        QCOMPARE(killed, 0);
        QVERIFY(QFile::exists(TSingleInstance(dir).lockFilePath()));
        QVERIFY(QFile::exists(dir + "/Data/" + Call + ".lock"));
        QCOMPARE(RunInPidNamespace([&] { return takeBothLocks(dir); }, false), 0);
    }

    // A live copy keeps both locks however long it runs, whatever the age of its files.
    void liveCopyKeepsOthersOutAfterMinutes()
    {
        const QString dir = freshFolder("live");
        QVERIFY(!dir.isEmpty());
        const int holder = StartHoldingChild([&] { return takeBothLocks(dir); });
        QVERIFY(holder > 0);
        QTest::qSleep(40 * 1000);
        const QString logLock = dir + "/Data/" + Call + ".lock";
        const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
        for (const QString &path : {TSingleInstance(dir).lockFilePath(), logLock}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(hourAgo, QFileDevice::FileModificationTime));
        }
        TSingleInstance second(dir);
        QVERIFY(!second.tryAcquire());
        QVERIFY(!second.lockImpossible());
        try {
            LockLog(dir + "/Data/", Call);
            QFAIL("a live copy's log was locked again");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.kind(), TDatabaseFailure::Busy);
        }
        KillChild(holder);
        QVERIFY(second.tryAcquire());
        QVERIFY(LockLog(dir + "/Data/", Call));
    }

    void lockThatCannotBeCreatedIsToldApart()
    {
        TSingleInstance instance(m_dir.path() + "/no such folder");
        QVERIFY(!instance.tryAcquire());
        QVERIFY(instance.lockImpossible());
        QVERIFY(!instance.isAcquired());
        // Nobody answers in this case.
        QVERIFY(!instance.requestRaise(200));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
