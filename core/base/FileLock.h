#pragma once
// A lock that the system keeps for this process: an exclusive advisory lock (flock) on an
// open lock file. The system gives it back when the process ends, however it ends
// (killed, a power cut, a sandbox that reuses process ids), so what a lock file holds,
// who made it and how old it is never matter: a file that nobody holds locked keeps
// nothing closed.
//
// A stand-in (a file or folder that is there anyway: the log itself, the lock's folder)
// is locked in place of the lock file when no lock file can be made: a folder that may
// not be written, or a disk with no room left, still gets its guard. Whoever takes the
// lock file also tries the stand-in for a moment, so a copy that could lock only the
// stand-in keeps the others out as well. The stand-in is not held beside a lock file: a
// log on a network share could not be read by SQLite while it is locked as a whole.

#include <QString>

class TFileLock
{
public:
    enum class TResult {
        Locked,    // this process holds the lock
        Held,      // another process (or another lock of this one) holds it
        Unguarded, // neither the lock file nor the stand-in can be locked here (missing,
                   // or a file system without locks): nothing keeps others out
        Failed,    // the lock file is there but cannot be opened: systemError(), failureText()
    };

    explicit TFileLock(const QString &lockFile, const QString &standIn = {});
    ~TFileLock();
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

    // Takes the lock without waiting. mayCreate: the lock file is made when missing and
    // removed again when the lock is given back; otherwise only a lock file that is there
    // already is used.
    TResult tryLock(bool mayCreate = true);
    // Gives the lock back (removing the lock file this lock may remove first, so that no
    // one takes a lock on a file that is going).
    void unlock();

    bool isLocked() const { return m_fd >= 0; }
    // After Failed: the system's error number.
    int systemError() const { return m_error; }
    // After Failed: the operator's text, naming the lock file and what to do about it.
    QString failureText() const;

private:
    enum class TAttempt { Locked, Held, Missing, NoRoom, NoLocks, Failed };

    QString m_lockFile;
    QString m_standIn;
    int m_fd = -1;
    int m_error = 0;
    bool m_removeOnUnlock = false;

    TAttempt lockPath(const QString &path, bool create);
    TResult lockStandIn();
    bool standInIsHeld();
};
