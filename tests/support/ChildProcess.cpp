/*
 * Helpers that run test code in forked copies of the process, so code may end the process, take
 * new namespaces or fill a file system without harming the test runner. RunInChild forks and turns
 * the child's exit status into a result. RunInPidNamespace builds on it and, when the body must be
 * killed rather than exit, passes the result back through a pipe. The mount and fill helpers
 * shrink a folder's file system and use it up to provoke ENOSPC, and FreeBytes measures the space
 * left.
 */
#include "ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Gives -1 for a failed fork (pid below 1), a failed wait or a child ended by a signal; otherwise
// the low eight bits of the exit code.
int exitCodeOf(pid_t pid)
{
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool makePrivateMounts()
{
    // Makes every mount private recursively, so mounts made later in this namespace do not reach
    // the parent's.
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

} // namespace

int RunInChild(const std::function<int()> &body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    return exitCodeOf(child);
}

int RunInPidNamespace(const std::function<int()> &body, bool killedAfterwards)
{
    return RunInChild([&] {
        int report[2];
        // The first unshare attempt needs privilege; the fallback adds a user namespace. unshare
        // of a PID namespace leaves the caller where it was: only its next forked child becomes
        // process 1, hence the fork below.
        if ((::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS) != 0) ||
            ::pipe(report) != 0)
            return ChildCannotBeSetUp;
        const pid_t first = ::fork();
        if (first == 0) {
            // A freshly mounted /proc shows the new namespace's processes rather than the
            // parent's.
            if (::getpid() != 1 || !makePrivateMounts() || ::mount("proc", "/proc", "proc", 0, nullptr) != 0)
                ::_exit(ChildCannotBeSetUp);
            const char result = char(body());
            // With killedAfterwards, the result goes through the pipe as one byte and the process
            // then waits to be killed; if the write fails, it exits with the result instead.
            if (!killedAfterwards || ::write(report[1], &result, 1) != 1)
                ::_exit(result);
            for (;;)
                ::pause(); // holds on until it is killed
        }
        if (!killedAfterwards)
            return exitCodeOf(first);
        // Blocks until the child writes its byte; the result stays -1 if the read fails.
        char result = -1;
        if (::read(report[0], &result, 1) != 1)
            result = -1;
        ::kill(first, SIGKILL);
        // Reaps the killed child so no zombie stays; its status is not used.
        exitCodeOf(first);
        return int(result);
    });
}

bool MountSmallFileSystem(const QString &folder, int kibibytes, int inodes)
{
    // With the defaults: "size=256k,nr_inodes=64,mode=0700".
    const QByteArray options =
        "size=" + QByteArray::number(kibibytes) + "k,nr_inodes=" + QByteArray::number(inodes) + ",mode=0700";
    return ::unshare(CLONE_NEWNS) == 0 && makePrivateMounts() &&
           ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

bool FillFileSystem(const QString &folder, bool inodes)
{
    // With inodes false, one file is written a byte at a time and the function returns after it.
    // With inodes true, empty files are created until open fails; the result is true only when the
    // failure is ENOSPC.
    const QByteArray base = QFile::encodeName(folder + QStringLiteral("/filler"));
    for (int n = 0;; ++n) {
        const int fd = ::open((base + QByteArray::number(n)).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return errno == ENOSPC;
        // One file takes every byte left; then more files take the inodes.
        while (!inodes && ::write(fd, "x", 1) == 1) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        if (!inodes)
            return full;
    }
}

bool FillFileSystemLeaving(const QString &folder, qint64 bytes)
{
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/filler")).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Large blocks first, then single bytes for what a block no longer fits into.
    static const QByteArray block(1 << 16, 'x');
    qint64 size = 0;
    // Chunk sizes go 65536, 4096, 256, 16, 1, then 0 ends the loop. Each size is written until a
    // write fails. ENOSPC moves on to the next smaller size; any other error stops.
    for (qsizetype chunk = block.size(); chunk > 0; chunk /= 16) {
        for (ssize_t n; (n = ::write(fd, block.constData(), size_t(chunk))) > 0;)
            size += n;
        if (errno != ENOSPC)
            break;
    }
    // Shortening the file by `bytes` frees exactly that much only if every byte was written and
    // `bytes` fits the file system's block size; the FreeBytes check confirms it.
    const bool done = errno == ENOSPC && size >= bytes && ::ftruncate(fd, size - bytes) == 0;
    ::close(fd);
    return done && FreeBytes(folder) == bytes;
}

qint64 FreeBytes(const QString &folder)
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    // Counts the blocks free to unprivileged users, not f_bfree, times the fragment size.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}
