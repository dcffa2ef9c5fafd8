#pragma once
// Makes sure that only one logbook runs per user. The first start holds a lock on a file
// in the user's own runtime folder (the same for every start of the user, see
// PrivateRuntimeFolder), which the system gives back when the program ends, however it
// ends (TFileLock; the folder itself stands in when the disk has no room for the file),
// and answers raise requests at the main window's endpoint "TfrmVelkor"; a later start
// finds the lock taken, asks the first one to bring its window forward and ends. A start that does not find this lock (another user, another
// home folder) is still kept off a log that is open: the data module locks each log it
// opens beside the log itself (TdmLog::OpenDatabase).

#include <QObject>
#include <QString>

#include <memory>

class TFileLock;
class TLocalEndpoint;

class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    static constexpr auto MainWindowClass = "TfrmVelkor";

    // The lock file lies in lockDir; an empty text means the user's own runtime folder
    // (see PrivateRuntimeFolder).
    explicit TSingleInstance(const QString &lockDir = {}, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // True when this process is now the one instance: the lock is taken and the main
    // window's endpoint listens. False when another instance holds the lock, and also
    // when the lock cannot be created at all (then lockImpossible() tells so). Whatever
    // lock file a program that crashed left, nobody holds it any more: it is taken over.
    // On a file system without locks the instance runs unguarded (true).
    bool tryAcquire();
    // After a refused tryAcquire: true when no lock could be made (no folder of the
    // user's own, or one that cannot be written), false when another instance holds it.
    bool lockImpossible() const { return m_lockImpossible; }
    // After a lock that could not be made: the operator's text when the lock file is there
    // but may not be opened (naming it and what to do); empty when the folder is to blame.
    QString lockFailureText() const { return m_lockFailure; }
    // The folder of the lock file, made or not.
    QString lockFolder() const { return m_lockDir; }
    // Asks the running instance to bring its main window forward; false when it did not
    // answer.
    bool requestRaise(int timeoutMs = 2000);
    // Gives the lock back and stops answering; also done on destruction.
    void release();

    bool isAcquired() const;
    QString lockFilePath() const { return m_lockPath; }
    // The main window's endpoint while the instance is acquired (receives the DX-cluster
    // client's window size as well), else nullptr.
    TLocalEndpoint *endpoint() const { return m_endpoint; }

signals:
    // A later start asked for the main window to be raised and activated.
    void raiseRequested();

private:
    QString m_lockDir;
    QString m_lockPath;
    bool m_lockImpossible = false;
    QString m_lockFailure;
    std::unique_ptr<TFileLock> m_lock; // set while acquired
    TLocalEndpoint *m_endpoint = nullptr;
};
