#include "ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

int exitCodeOf(pid_t pid)
{
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool makePrivateMounts()
{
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
        if ((::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS) != 0) ||
            ::pipe(report) != 0)
            return ChildCannotBeSetUp;
        const pid_t first = ::fork();
        if (first == 0) {
            if (::getpid() != 1 || !makePrivateMounts() || ::mount("proc", "/proc", "proc", 0, nullptr) != 0)
                ::_exit(ChildCannotBeSetUp);
            const char result = char(body());
            if (!killedAfterwards || ::write(report[1], &result, 1) != 1)
                ::_exit(result);
            for (;;)
                ::pause(); // holds on until it is killed
        }
        if (!killedAfterwards)
            return exitCodeOf(first);
        char result = -1;
        if (::read(report[0], &result, 1) != 1)
            result = -1;
        ::kill(first, SIGKILL);
        exitCodeOf(first);
        return int(result);
    });
}

bool MountSmallFileSystem(const QString &folder)
{
    return ::unshare(CLONE_NEWNS) == 0 && makePrivateMounts() &&
           ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k,nr_inodes=64,mode=0700") ==
               0;
}

bool FillFileSystem(const QString &folder, bool inodes)
{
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
