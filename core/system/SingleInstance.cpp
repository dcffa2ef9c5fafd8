/*
 * Guards against a second logbook per user with a lock file named by the user id. tryAcquire takes
 * a TFileLock and only then starts the local endpoint. release undoes both, in the reverse order.
 */
#include "system/SingleInstance.h"

#include "base/FileLock.h"
#include "system/LocalEndpoint.h"
#include "system/RuntimeFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "velkor.instance")

namespace
{

QString lockPath(const QString &dir)
{
    // User id 1000 gives dir + "/velkor-1000.lock". An empty folder gives an empty path, which
    // tryAcquire reports as a lock that cannot be made.
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/velkor-%1.lock").arg(::getuid());
}

} // namespace

TSingleInstance::TSingleInstance(const QString &lockDir, QObject *parent)
    : QObject(parent), m_lockDir(lockDir.isEmpty() ? PrivateRuntimeFolder() : lockDir),
      m_lockPath(lockPath(m_lockDir))
{
    // m_lockPath was already computed from the empty folder and stays empty. Only lockFolder
    // reports this fallback path.
    if (m_lockDir.isEmpty())
        m_lockDir = OwnRuntimeFolderPath();
}

TSingleInstance::~TSingleInstance()
{
    release();
}

bool TSingleInstance::tryAcquire()
{
    // Reset on each call, so it describes only the latest attempt.
    m_lockImpossible = false;
    if (isAcquired())
        return true;
    if (m_lockPath.isEmpty()) {
        qCWarning(lcInstance) << "no folder of this user's own for the lock file";
        m_lockImpossible = true;
        return false;
    }
    m_lockFailure.clear();
    // Stays local until the lock succeeds; on Held or Failed it is destroyed on return.
    auto lock = std::make_unique<TFileLock>(m_lockPath, m_lockDir);
    switch (lock->tryLock()) {
    case TFileLock::TResult::Locked:
        break;
    case TFileLock::TResult::Unguarded:
        qCWarning(lcInstance) << "no locks on the file system of" << m_lockPath << "; running unguarded";
        break;
    case TFileLock::TResult::Held:
        return false;
    case TFileLock::TResult::Failed:
        qCWarning(lcInstance) << "cannot open the lock file" << m_lockPath << lock->systemError();
        m_lockImpossible = true;
        // A text for the operator only when the file, or a dangling link, is there; otherwise the
        // folder is to blame.
        if (QFileInfo(m_lockPath).exists() || QFileInfo(m_lockPath).isSymLink())
            m_lockFailure = lock->failureText();
        return false;
    }
    m_lock = std::move(lock);
    m_endpoint = new TLocalEndpoint(this);
    connect(m_endpoint, &TLocalEndpoint::raiseRequested, this, &TSingleInstance::raiseRequested);
    // A failed listen keeps the lock and still returns true.
    if (!m_endpoint->listen(QString::fromLatin1(MainWindowClass)))
        qCWarning(lcInstance) << "the main window's endpoint does not listen; raise requests are lost";
    return true;
}

bool TSingleInstance::requestRaise(int timeoutMs)
{
    return TLocalEndpoint::requestRaise(QString::fromLatin1(MainWindowClass), timeoutMs);
}

void TSingleInstance::release()
{
    if (m_endpoint) {
        m_endpoint->close();
        m_endpoint->deleteLater();
        // Clearing the pointer makes endpoint() return nullptr and turns a second release into a
        // no-op.
        m_endpoint = nullptr;
    }
    m_lock.reset(); // unlocks and removes the file
}

bool TSingleInstance::isAcquired() const
{
    return m_lock != nullptr;
}
