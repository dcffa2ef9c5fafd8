#pragma once
// A file that the program replaces: settings, the list of logs, backups, a restored log,
// exports. The new contents go to a temporary file beside it; Commit makes the system
// write out all of them, checks that every byte reached the disk, and only then renames
// the temporary file over the old one. So the file is at every moment either the old one
// or the whole new one, whatever fails and wherever the disk fills up.
//
// QSaveFile is not enough for this: it keeps small writes in a buffer, and when writing
// that buffer out fails inside commit() (a full disk), Qt 6.4 still reports success and
// puts the empty or cut file in place of the old one.
//
// Every failure removes the temporary file, leaves the old one and raises EFileError with
// the system's error number: on a full disk (no block, no inode, the quota used up) with
// MsgFileDiskFull, else with "Soubor "..." nelze zapsat!", both naming the file.

#include <QByteArrayView>
#include <QString>

class TFileReplacement
{
public:
    enum class Access {
        AsBefore,  // the mode of the file it replaces; a new file gets the umask's
        OwnerOnly, // readable and writable by its owner alone (0600) whatever the umask
    };

    // Creates the temporary file beside `target` (or beside the file a symbolic link
    // `target` points to, so that the link stays).
    explicit TFileReplacement(const QString &target, Access access = Access::AsBefore);
    // Without Commit the temporary file goes and the old file stays as it is.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement &) = delete;
    TFileReplacement &operator=(const TFileReplacement &) = delete;

    const QString &Target() const { return m_target; }

    void Write(QByteArrayView bytes);

    // The temporary file, for a library that writes a file by its name; it has closed the
    // file when it calls Commit or WriterFailed.
    const QString &TemporaryFileForWriter();
    // That library reported a failure without saying why: a disk left without room counts
    // as full.
    [[noreturn]] void WriterFailed();

    // Puts the new file in place of the old one.
    void Commit();

private:
    [[noreturn]] void fail(int systemError);
    void discard();

    QString m_target;    // as the caller named it, for the messages
    QString m_path;      // the file replaced: the target, or the file its link points to
    QString m_temporary; // beside m_path; empty once renamed or removed
    int m_fd = -1;
    qint64 m_written = 0;
    bool m_writtenByName = false;
};

// Replaces `target` by a copy of `source`, as TFileReplacement does; a source that cannot
// be read raises EFileError "Soubor "..." nelze otevřít!".
void ReplaceFileWithCopy(const QString &source, const QString &target,
                         TFileReplacement::Access access = TFileReplacement::Access::AsBefore);
