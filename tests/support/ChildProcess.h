#pragma once
// Forked copies of the test process that end as a copy of the program may end. A body runs
// in the child only, where QtTest's checks reach no one: it returns a code (0 for success).

#include <QString>

#include <functional>

// A child that cannot be set up as asked (no namespace, no mount allowed): the test skips.
inline constexpr int ChildCannotBeSetUp = 77;
inline constexpr unsigned NobodyId = 65534;

// The body's result, or -1 when the child did not end by itself.
int RunInChild(const std::function<int()> &body);

// Runs the body as process 1 of a new PID namespace with its own /proc (a sandbox, where
// every start gets the same process id). killedAfterwards: the process is then killed
// with SIGKILL, so nothing it holds is given back by the program.
int RunInPidNamespace(const std::function<int()> &body, bool killedAfterwards);

// In a child: a mount namespace of its own and a small tmpfs (256 KiB, 64 inodes unless
// said otherwise) on the folder; false when not allowed here.
bool MountSmallFileSystem(const QString &folder, int kibibytes = 256, int inodes = 64);
// Fills the folder's file system until no byte (or no inode) is left.
bool FillFileSystem(const QString &folder, bool inodes);
// Fills the folder's file system with one file until exactly `bytes` (a multiple of the
// page size) are left free.
bool FillFileSystemLeaving(const QString &folder, qint64 bytes);
// The bytes this user may still write on the folder's file system; -1 when unknown.
qint64 FreeBytes(const QString &folder);
