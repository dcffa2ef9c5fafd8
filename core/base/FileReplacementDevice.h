#pragma once
// A file the program replaces, for a writer that writes to a QIODevice (the PDF writer).
// Such a writer only notes that a write failed; the device keeps the failure, with its
// system error, so that the caller raises it once the writer has finished, and commits
// the replacement only when every byte was taken.

#include "base/FileError.h"
#include "base/FileReplacement.h"

#include <QIODevice>

#include <optional>

class TFileReplacementDevice : public QIODevice
{
public:
    // Opens itself for writing into `file`, which must outlive it.
    explicit TFileReplacementDevice(TFileReplacement &file);

    bool isSequential() const override { return true; }

    // Raises the first failure of a write (a full disk said as such), else puts the new
    // file in place of the old one.
    void Commit();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    TFileReplacement &m_file;
    std::optional<EFileError> m_failure;
};
