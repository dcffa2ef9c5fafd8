#include "base/FileLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// How often a lock file that its holder removed while we opened it is opened anew.
constexpr int ReopenAttempts = 8;

bool sameFile(int fd, const QByteArray &name)
{
    struct stat held {};
    struct stat now {};
    return ::fstat(fd, &held) == 0 && ::stat(name.constData(), &now) == 0 && held.st_dev == now.st_dev &&
           held.st_ino == now.st_ino;
}

int openForLock(const QByteArray &name, bool create)
{
    const int flags = O_CLOEXEC | O_NOFOLLOW;
    // Made readable for others (as far as the umask lets), so that a lock file that a
    // copy started by root left behind is still opened, and locked, by its user.
    int fd = ::open(name.constData(), flags | O_RDWR | (create ? O_CREAT : 0), 0644);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EISDIR || errno == EROFS))
        fd = ::open(name.constData(), flags | O_RDONLY); // flock needs no right to write
    return fd;
}

} // namespace

TFileLock::TFileLock(const QString &lockFile, const QString &standIn) : m_lockFile(lockFile), m_standIn(standIn)
{
}

TFileLock::~TFileLock()
{
    unlock();
}

TFileLock::TResult TFileLock::tryLock(bool mayCreate)
{
    if (isLocked())
        return TResult::Locked;
    m_error = 0;
    switch (lockPath(m_lockFile, mayCreate)) {
    case TAttempt::Locked:
        m_removeOnUnlock = mayCreate;
        if (!m_standIn.isEmpty() && standInIsHeld()) {
            unlock();
            return TResult::Held;
        }
        return TResult::Locked;
    case TAttempt::Held:
        return TResult::Held;
    case TAttempt::Failed:
        return TResult::Failed;
    case TAttempt::Missing:
    case TAttempt::NoRoom:
    case TAttempt::NoLocks:
        break;
    }
    m_error = 0;
    return lockStandIn();
}

void TFileLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: a copy that opened the file meanwhile finds, once it
    // has the lock, that the file is no longer there and opens the new one.
    if (m_removeOnUnlock)
        ::unlink(QFile::encodeName(m_lockFile).constData());
    ::close(m_fd);
    m_fd = -1;
    m_removeOnUnlock = false;
}

QString TFileLock::failureText() const
{
    QString reason;
    switch (m_error) {
    case EACCES:
    case EPERM:
        reason = QStringLiteral("nemáte k souboru přístup");
        break;
    case ELOOP:
        reason = QStringLiteral("je to symbolický odkaz");
        break;
    case ENOENT:
    case ENOTDIR:
        reason = QStringLiteral("jeho adresář neexistuje");
        break;
    default:
        reason = QStringLiteral("chyba systému %1").arg(m_error);
        break;
    }
    return QStringLiteral("Zámek \"%1\" nelze otevřít, %2!\n"
                          "Běží-li program pod jiným uživatelem, ukončete jej. Jinak tento soubor smažte "
                          "a zkuste to znovu.")
        .arg(QDir::toNativeSeparators(m_lockFile), reason);
}

TFileLock::TAttempt TFileLock::lockPath(const QString &path, bool create)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < ReopenAttempts; ++attempt) {
        const int fd = openForLock(name, create);
        if (fd < 0) {
            m_error = errno;
            if (m_error == ENOENT && !create)
                return TAttempt::Missing;
            if (m_error == ENOSPC || m_error == EDQUOT)
                return TAttempt::NoRoom;
            return TAttempt::Failed;
        }
        int locked;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            m_error = errno;
            ::close(fd);
            if (m_error == EWOULDBLOCK)
                return TAttempt::Held;
            // No locks on this file system (or none on a file opened for reading only).
            return TAttempt::NoLocks;
        }
        if (sameFile(fd, name)) {
            m_fd = fd;
            return TAttempt::Locked;
        }
        ::close(fd); // its holder removed it as it gave the lock back
    }
    return TAttempt::Held;
}

TFileLock::TResult TFileLock::lockStandIn()
{
    if (m_standIn.isEmpty())
        return TResult::Unguarded;
    switch (lockPath(m_standIn, false)) {
    case TAttempt::Locked:
        m_removeOnUnlock = false; // the stand-in is never removed
        return TResult::Locked;
    case TAttempt::Held:
        return TResult::Held;
    default:
        m_error = 0;
        return TResult::Unguarded;
    }
}

bool TFileLock::standInIsHeld()
{
    TFileLock probe(m_standIn);
    return probe.lockPath(m_standIn, false) == TAttempt::Held;
}
