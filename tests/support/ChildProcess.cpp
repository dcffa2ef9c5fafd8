#include "ChildProcess.h"

#include "TestFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <csignal>

#include <cerrno>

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

bool writeByte(int fd, int value)
{
    const char byte = char(value);
    return ::write(fd, &byte, 1) == 1;
}

int readByte(int fd)
{
    char byte = 0;
    return ::read(fd, &byte, 1) == 1 ? int(byte) : -1;
}

// Runs the body, hands its result to `report` and waits there to be killed.
[[noreturn]] void reportAndWait(const std::function<int()> &body, int report)
{
    writeByte(report, body());
    for (;;)
        ::pause();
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
        // As in a container: the namespace sees its own processes in /proc.
        if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 &&
            ::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS) != 0)
            return ChildCannotBeSetUp;
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return ChildCannotBeSetUp;
        const pid_t first = ::fork(); // process 1 of the new namespace
        if (first == 0) {
            if (::getpid() != 1 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("proc", "/proc", "proc", 0, nullptr) != 0)
                ::_exit(ChildCannotBeSetUp);
            if (!killedAfterwards)
                ::_exit(body());
            reportAndWait(body, pipeFds[1]);
        }
        if (!killedAfterwards)
            return exitCodeOf(first);
        const int result = readByte(pipeFds[0]);
        ::kill(first, SIGKILL);
        exitCodeOf(first);
        return result;
    });
}

int StartHoldingChild(const std::function<int()> &body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0)
        reportAndWait(body, pipeFds[1]);
    ::close(pipeFds[1]);
    const int result = readByte(pipeFds[0]);
    ::close(pipeFds[0]);
    if (result != 0) {
        KillChild(child);
        return -1;
    }
    return child;
}

void KillChild(int pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGKILL);
    exitCodeOf(pid);
}

bool PlantLeftoverLock(const QString &path, TLeftoverLock kind)
{
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    switch (kind) {
    case TLeftoverLock::Empty:
        return WriteTestFile(path, {});
    case TLeftoverLock::OtherText:
        return WriteTestFile(path, "73 de OK1ABC\n");
    case TLeftoverLock::OtherComputer:
        return WriteTestFile(path, "4242\n" + name + "\nham-shack-pc\n");
    case TLeftoverLock::ThisProcessId:
        return WriteTestFile(path, QByteArray::number(qint64(::getpid())) + '\n' + name + '\n' +
                                       QSysInfo::machineHostName().toUtf8() + '\n');
    case TLeftoverLock::OtherUsersFile:
        // As root, the other user is root and the test's user is nobody: the file is
        // readable by everyone, written only by its owner.
        return ::geteuid() == 0 && WriteTestFile(path, "1\n" + name + "\n\n") &&
               QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther);
    }
    return false;
}

bool MountSmallFileSystem(const QString &folder)
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k,nr_inodes=64,mode=0700") ==
               0;
}

bool FillFileSystem(const QString &folder, bool inodes)
{
    const QByteArray base = QFile::encodeName(folder + QStringLiteral("/filler"));
    if (inodes) {
        for (int n = 0;; ++n) {
            const int fd = ::open((base + QByteArray::number(n)).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0)
                return errno == ENOSPC;
            ::close(fd);
        }
    }
    const int fd = ::open(base.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    for (;;) {
        if (::write(fd, block.constData(), size_t(block.size())) < 0)
            break;
    }
    // The last bytes of a block that did not fit whole.
    while (::write(fd, "x", 1) == 1) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}
