#include "ChildProcess.h"
#include "TestFiles.h"
#include "base/DatabaseError.h"
#include "base/FileLock.h"
#include "log/LogRegistry.h"
#include "settings/UserOptions.h"
#include "system/DxClusterLink.h"
#include "system/LocalEndpoint.h"
#include "system/SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const QString Call = QStringLiteral("OK1ABC");

// Takes both locks as a start of the program does and keeps them for the life of the
// process: 0 when both are taken, 1 when another copy runs, 2 when it has the log open.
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

    // A folder of the user's own for an instance lock, with a data folder in it.
    QString freshFolder(const QString &name)
    {
        const QString dir = m_dir.path() + '/' + QString(name).replace(' ', '-');
        return QDir().mkpath(dir + "/Data") && ::chmod(QFile::encodeName(dir).constData(), 0700) == 0 ? dir : QString();
    }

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

    // Whatever a lock file holds and whoever made it, only a live copy's lock keeps the
    // next start out, also an hour later; the file goes when that copy gives the lock back.
    void leftoverLockFilesKeepNoStartOut_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("othersFile"); // root's, readable; the user is nobody
        const QByteArray live = QByteArray::number(::getpid()) + "\ntst_singleinstance\n" +
                                QSysInfo::machineHostName().toUtf8() + '\n';
        QTest::newRow("empty (a power cut)") << QByteArray() << false;
        QTest::newRow("other text") << QByteArray("73 de OK1ABC\n") << false;
        QTest::newRow("from another computer") << QByteArray("4242\nvelkor\nham-shack-pc\n") << false;
        QTest::newRow("naming a live process") << live << false;
        QTest::newRow("another user's") << live << true;
    }
    void leftoverLockFilesKeepNoStartOut()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, othersFile);
        if (othersFile && ::geteuid() != 0)
            QSKIP("a file of another user can only be made by root");
        const QString dir = freshFolder(QTest::currentDataTag());
        const uint user = othersFile ? NobodyId : ::getuid();
        const QString instanceLock = dir + QStringLiteral("/velkor-%1.lock").arg(user);
        const QString logLock = dir + "/Data/" + Call + ".lock";
        QVERIFY(WriteTestFile(instanceLock, content) && WriteTestFile(logLock, content));
        if (othersFile) {
            QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0711), 0);
            for (const QString &folder : {dir, dir + "/Data"})
                QCOMPARE(::chown(QFile::encodeName(folder).constData(), NobodyId, NobodyId), 0);
            QCOMPARE(RunInChild([&] { return ::setgid(NobodyId) || ::setuid(NobodyId) ? 9 : takeBothLocks(dir); }), 0);
            return;
        }
        TSingleInstance instance(dir);
        QVERIFY(instance.tryAcquire());
        const std::unique_ptr<TFileLock> log = LockLog(dir + "/Data/", Call);
        QVERIFY(log && log->isLocked());
        QCOMPARE(RunInChild([&] { return takeBothLocks(dir); }), 1);
        instance.release();
        QVERIFY(!QFile::exists(instanceLock));
        QCOMPARE(RunInChild([&] { return takeBothLocks(dir); }), 2);
        log->unlock();
        QVERIFY(!QFile::exists(logLock));
    }

    // In a sandbox every start is process 1: a killed copy's files name the very process id
    // of the next start, and keep it out no longer.
    void copyKilledInAPidNamespaceLeavesNoLock()
    {
        const QString dir = freshFolder("sandbox");
        const int killed = RunInPidNamespace([&] { return takeBothLocks(dir); }, true);
        if (killed == ChildCannotBeSetUp)
            QSKIP("no PID namespace can be made here");
        QCOMPARE(killed, 0);
        QVERIFY(QFile::exists(TSingleInstance(dir).lockFilePath()));
        QVERIFY(QFile::exists(dir + "/Data/" + Call + ".lock"));
        QCOMPARE(RunInPidNamespace([&] { return takeBothLocks(dir); }, false), 0);
    }

    // No age of the files lets another copy in: files an hour old count as fresh ones.
    void liveCopyKeepsOthersOutWhateverTheFilesAge()
    {
        const QString dir = freshFolder("live");
        TSingleInstance instance(dir);
        QVERIFY(instance.tryAcquire());
        const std::unique_ptr<TFileLock> log = LockLog(dir + "/Data/", Call);
        for (const QString &path : {instance.lockFilePath(), dir + "/Data/" + Call + ".lock"}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        QCOMPARE(RunInChild([&] {
                     try {
                         LockLog(dir + "/Data/", Call); // from another home folder
                         return 0;
                     } catch (const EDatabaseError &e) {
                         return e.kind() == TDatabaseFailure::Busy ? 2 : 4;
                     }
                 }),
                 2);
        QCOMPARE(RunInChild([&] { return takeBothLocks(dir); }), 1);
    }

    // A program that a copy started (its DX-cluster client) inherits none of its locks:
    // once that copy is killed, the next start gets in while the program still runs.
    void programStartedByAKilledCopyHoldsNoLock()
    {
        const QString dir = freshFolder("client");
        const QString pidFile = dir + "/client.pid";
        QVERIFY(WriteTestFile(dir + "/" + TDxClusterLink::ClientProgramName,
                              "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n"));
        QCOMPARE(::chmod(QFile::encodeName(dir + "/" + TDxClusterLink::ClientProgramName).constData(), 0700), 0);
        TUserOptions options;
        options.SetCall(Call);
        options.SetClusterHost("127.0.0.1");
        options.SetClusterPassword("heslo");
        QCOMPARE(RunInChild([&] {
                     if (takeBothLocks(dir) != 0 || TDxClusterLink::StartDxCluster(dir + '/', options) == 0)
                         return 1;
                     ::kill(::getpid(), SIGKILL);
                     return 2;
                 }),
                 -1);
        QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const pid_t client = pid_t(file.readAll().trimmed().toInt());
        QVERIFY(client > 0);
        const auto stopClient = qScopeGuard([client] { ::kill(client, SIGKILL); });
        QCOMPARE(::kill(client, 0), 0);
        QCOMPARE(RunInChild([&] { return takeBothLocks(dir); }), 0);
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
