#include "base/FileReplacement.h"

#include "base/FileError.h"
#include "base/FileUtils.h"
#include "base/MessageTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// A name beside the file that no other file has yet, as QTemporaryFile makes them.
QString temporaryName(const QString &path)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = path + u'.';
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return name;
}

// Writes out what the system holds of the folder's entries, so that a rename in it is on
// the disk; where the folder cannot be opened so, the rename stands all the same.
void syncFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

TFileReplacement::TFileReplacement(const QString &target, Access access) : m_target(target)
{
    // A symbolic link stays a link: the file it points to is the one replaced.
    const QFileInfo info(target);
    m_path = info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : target;
    // A file the operator made read-only stays as it is, also for a program that runs as root.
    if (!IsWritableFileAndFolder(m_path))
        fail(EACCES);
    // A new file gets the mode the umask leaves of 0666, as any file the program makes.
    mode_t mode = access == Access::OwnerOnly ? 0600 : 0666;
    struct stat old {};
    const bool replacing = access == Access::AsBefore && ::stat(encoded(m_path).constData(), &old) == 0;
    for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
        const QString name = temporaryName(m_path);
        m_fd = ::open(encoded(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd >= 0)
            m_temporary = name; // ours to remove from now on
        else if (errno != EEXIST)
            fail(errno);
    }
    if (m_fd < 0)
        fail(EEXIST);
    // Set after the file is made: the umask must not take the owner's own bits away.
    if (access == Access::OwnerOnly || replacing) {
        mode = access == Access::OwnerOnly ? mode : (old.st_mode & 07777);
        if (::fchmod(m_fd, mode) != 0)
            fail(errno);
    }
}

TFileReplacement::~TFileReplacement()
{
    discard();
}

void TFileReplacement::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(encoded(m_temporary).constData());
    m_temporary.clear();
}

void TFileReplacement::Write(QByteArrayView bytes)
{
    const char *data = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(n < 0 ? errno : ENOSPC);
        data += n;
        left -= n;
        m_written += n;
    }
}

const QString &TFileReplacement::TemporaryFileForWriter()
{
    m_writtenByName = true;
    return m_temporary;
}

void TFileReplacement::WriterFailed()
{
    fail(NoRoomLeftIn(QFileInfo(m_path).path()) ? ENOSPC : EIO);
}

void TFileReplacement::Commit()
{
    // The disk may refuse the last blocks only now, when the system writes them out.
    if (::fsync(m_fd) != 0)
        fail(errno);
    struct stat written {};
    if (::fstat(m_fd, &written) != 0)
        fail(errno);
    if (!m_writtenByName && written.st_size != m_written)
        fail(EIO);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        fail(errno);
    if (::rename(encoded(m_temporary).constData(), encoded(m_path).constData()) != 0)
        fail(errno);
    m_temporary.clear();
    syncFolder(QFileInfo(m_path).path());
}

void TFileReplacement::fail(int systemError)
{
    discard();
    throw EFileError(EFileError::IsDiskFull(systemError) ? MsgFileDiskFull(m_target) : MsgFileCannotWrite(m_target),
                     systemError);
}

void ReplaceFileWithCopy(const QString &source, const QString &target, TFileReplacement::Access access)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EFileError(MsgFileCannotOpen(source));
    TFileReplacement out(target, access);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0)
            throw EFileError(MsgFileCannotOpen(source));
        if (got == 0)
            break;
        out.Write(QByteArrayView(buffer.constData(), got));
    }
    out.Commit();
}
