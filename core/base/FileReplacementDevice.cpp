/*
 * Passes a writer's bytes into a file replacement and keeps the first write failure, so that
 * Commit raises it rather than putting the file in place.
 */
#include "base/FileReplacementDevice.h"

TFileReplacementDevice::TFileReplacementDevice(TFileReplacement &file) : m_file(file)
{
    open(QIODevice::WriteOnly);
}

void TFileReplacementDevice::Commit()
{
    if (m_failure)
        throw *m_failure;
    m_file.Commit();
}

qint64 TFileReplacementDevice::readData(char *, qint64)
{
    return -1;
}

qint64 TFileReplacementDevice::writeData(const char *data, qint64 size)
{
    // After a failure the temporary file is gone: nothing more is taken.
    if (m_failure)
        return -1;
    try {
        m_file.Write(QByteArrayView(data, size));
        return size;
    } catch (const EFileError &e) {
        // Kept rather than thrown: the writer sees only -1, and Commit raises it later.
        m_failure = e;
        return -1;
    }
}
