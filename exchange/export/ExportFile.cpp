#include "export/ExportFile.h"

#include "base/FileError.h"

#include <QDir>

namespace
{

// A full disk is said as such; other failures in the export's own words.
[[noreturn]] void reword(const EFileError &e, const QString &text, const QString &fileName)
{
    if (e.diskFull())
        throw e;
    throw EFileError(text.arg(QDir::toNativeSeparators(fileName)), e.systemError());
}

TFileReplacement created(const QString &fileName)
{
    try {
        return TFileReplacement(fileName);
    } catch (const EFileError &e) {
        reword(e, QStringLiteral("Soubor \"%1\" nelze vytvořit!"), fileName);
    }
}

} // namespace

TExportFile::TExportFile(const QString &fileName) : m_file(created(fileName))
{
    m_pending.reserve(BlockSize + 4096);
}

template <typename Step> void TExportFile::guarded(Step step)
{
    try {
        step();
    } catch (const EFileError &e) {
        reword(e, QStringLiteral("Do souboru \"%1\" nelze zapisovat!"), m_file.Target());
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
