#pragma once
// Copies of the test process that do one thing and end as a copy of the program may end:
// a forked child that runs a body and exits with its result, one that runs as process 1
// of a new PID namespace (as in a sandbox or a container, where every start gets the same
// process id), and one that is killed once its body has reported.
//
// Bodies run in the child only: QtTest's checks there reach no one, so a body returns a
// code (0 for success) that the test compares.

#include <QString>

#include <functional>

// The exit code of a child that could not be set up as asked (no PID namespace, no mount
// allowed here): the test skips with its reason.
inline constexpr int ChildCannotBeSetUp = 77;

// Runs `body` in a forked child and returns its result, or -1 when the child did not end
// by itself.
int RunInChild(const std::function<int()> &body);

// Runs `body` as process 1 of a new PID namespace, with a /proc of its own. killedAfterwards: once the body has
// returned, the process is killed with SIGKILL (nothing it holds is given back by the
// program) and the body's result is returned; otherwise the process simply exits with it.
int RunInPidNamespace(const std::function<int()> &body, bool killedAfterwards);

// Starts a child that runs `body`, reports its result and then waits until it is killed;
// returns the child's process id once the result is there (-1, with the child gone, when
// the result was not 0).
int StartHoldingChild(const std::function<int()> &body);
// Kills such a child and waits for it.
void KillChild(int pid);

// The lock files that a copy of the program which died may leave, and files that other
// programs or computers leave under the same name.
enum class TLeftoverLock {
    Empty,          // a power cut soon after the file was made
    OtherText,      // anything else than a lock
    OtherComputer,  // a lock written on another computer (a folder on a USB disk, a share)
    ThisProcessId,  // a lock naming a live process of the same name (the next start in a sandbox)
    OtherUsersFile, // a lock of another user's (a copy started by root) that we may read
};

// Writes the leftover lock at `path`; false when it could not be made (another user's
// file needs root).
bool PlantLeftoverLock(const QString &path, TLeftoverLock kind);

// The user id that an unprivileged child takes (nobody).
inline constexpr unsigned NobodyId = 65534;

// In a child: gives the child a mount namespace of its own and mounts a small file system
// (tmpfs, 256 KiB, 64 inodes) on `folder`; false when that is not allowed here.
bool MountSmallFileSystem(const QString &folder);
// Fills the file system of `folder` until no byte (or no inode) is left.
bool FillFileSystem(const QString &folder, bool inodes);
