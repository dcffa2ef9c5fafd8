#include "export/ExportFile.h"

#include "base/FileError.h"

#include <QDir>

namespace
{

TFileReplacement created(const QString &fileName)
{
    try {
        return TFileReplacement(fileName);
    } catch (const EFileError &e) {
        if (e.diskFull())
            throw;
        throw EFileError(
            QStringLiteral("Soubor \"%1\" nelze vytvořit!").arg(QDir::toNativeSeparators(fileName)),
            e.systemError());
    }
}

} // namespace

TExportFile::TExportFile(const QString &fileName) : m_fileName(fileName), m_file(created(fileName))
{
    m_pending.reserve(BlockSize + 4096);
}

template <typename Step> void TExportFile::guarded(Step step)
{
    try {
        step();
    } catch (const EFileError &e) {
        if (e.diskFull())
            throw;
        throw EFileError(
            QStringLiteral("Do souboru \"%1\" nelze zapisovat!").arg(QDir::toNativeSeparators(m_fileName)),
            e.systemError());
    }
}

void TExportFile::Commit()
{
    flush();
    guarded([this] { m_file.Commit(); });
}

void TExportFile::flush()
{
    if (m_pending.isEmpty())
        return;
    guarded([this] { m_file.Write(m_pending); });
    m_pending.resize(0); // keeps the block's memory for the next one
}
