#include "import/AdifImport.h"

#include "base/FileError.h"
#include "base/FileMappingStream.h"
#include "base/Utf8Text.h"
#include "import/ImportStaging.h"
#include "radio/Amater.h"
#include "radio/CharSet.h"

#include <utility>

namespace
{

// Texts longer than this are decoded each time, not kept for the next record.
constexpr int MaxKeptText = 256;

// The place of a tag's last text: a multiplier under which the tags the reader takes
// fall on places of their own (another tag would only share a place, never a text).
size_t decodedSlot(quint32 tagHash)
{
    return size_t(quint32(tagHash * 4715u) >> 26);
}

} // namespace

TAdifImport::TAdifImport(TImportStaging &staging, const TImportOptions &options, TDxccList *dxcc,
                         const TImportDupeIndex *dupes)
    : m_staging(staging), m_options(options), m_dxcc(dxcc), m_dupes(dupes)
{
}

void TAdifImport::ReadFile(const QString &fileName)
{
    TFileMappingStream file(fileName, false, QIODevice::ReadOnly);
    ReadData(file.memory(), file.size());
}

void TAdifImport::ReadData(const uchar *data, qint64 size)
{
    m_staging.BeginFill();
    try {
        scan(data, size);
        m_staging.EndFill();
    } catch (...) {
        m_staging.AbortFill();
        throw;
    }
}

void TAdifImport::scan(const uchar *data, qint64 size)
{
    m_data = data;
    m_size = size;
    m_utf8Mark = QByteArrayView(data, size).startsWith("\xEF\xBB\xBF");
    m_fileCode.reset();
    m_decoded.fill({}); // texts of another file may have been decoded in another code
    m_fileNotes = {};
    m_recordStart = m_staging.MessageMark();
    m_progress.Report(0);
    newRecord();
    TAdifScanner scanner(*this);
    scanner.Scan(data, size);
    // Plain text, a picture, a file of another kind: nothing in it to review.
    if (scanner.FieldCount() == 0)
        throw EFileError(QStringLiteral("Soubor neobsahuje žádné pole ve formátu ADIF, nelze ho importovat!"));
    dropPendingRecord(scanner.FieldCutShort());
    addFileLines();
}

void TAdifImport::noteValueCode(TValueCode code, const QString &text, const QString &otherReading)
{
    TFileNotes &notes = m_fileNotes;
    if (!otherReading.isNull())
        m_staging.AddWarning(
            code == TValueCode::Utf8
                ? QStringLiteral("Hodnota \"%0:s\" se dá stejně dobře číst v 8bitové kódové "
                                 "stránce jako \"%1:s\" - čtu ji v UTF-8")
                : QStringLiteral("Hodnota \"%0:s\" se dá stejně dobře číst v UTF-8 jako \"%1:s\" "
                                 "- čtu ji v 8bitové kódové stránce"),
            {text, otherReading});
    switch (code) {
    case TValueCode::Utf8:
        if (notes.utf8++ == 0)
            notes.firstUtf8 = text;
        break;
    case TValueCode::EightBit:
        if (notes.eightBit++ == 0)
            notes.firstEightBit = text;
        if (m_options.CharSet == 0) {
            if (notes.isoSigns.isNull() && HasIsoLetterSigns(text))
                notes.isoSigns = text;
            notes.win1250Letters = notes.win1250Letters || HasWin1250OnlyLetters(text);
        }
        break;
    case TValueCode::Mixed:
        m_staging.AddWarning(QStringLiteral("Hodnota \"%0:s\" je v souboru zapsána dílem v UTF-8 a dílem v 8bitové "
                                            "kódové stránce - každý znak čtu v jeho kódování"),
                             {text});
        break;
    default:
        break;
    }
}

void TAdifImport::addFileLines()
{
    const TFileNotes &notes = m_fileNotes;
    if (notes.lettersCounted > 0)
        m_staging.AddFileWarning(
            QStringLiteral("Délka hodnoty je v souboru udána ve znacích, ne v bajtech (počet "
                           "takových hodnot: %0:d) - načítám je celé"),
            {notes.lettersCounted});
    if (notes.utf8 > 0 && notes.eightBit > 0)
        m_staging.AddFileWarning(
            QStringLiteral("Hodnoty souboru jsou ve dvou kódováních (v UTF-8: %0:d, v 8bitové kódové stránce: "
                           "%1:d) - každou čtu v jejím kódování; první hodnota v méně častém z nich: \"%2:s\""),
            {notes.utf8, notes.eightBit, notes.utf8 < notes.eightBit ? notes.firstUtf8 : notes.firstEightBit});
    // The hint is given only to a file that holds none of the letters Windows-1250 keeps
    // where ISO 8859-2 has none.
    if (!notes.isoSigns.isNull() && !notes.win1250Letters)
        m_staging.AddFileWarning(
            QStringLiteral("Hodnota \"%0:s\" obsahuje mezi písmeny znaky jako © ® « » µ ą ľ - "
                           "je-li soubor v kódování ISO 8859-2, importujte ho s kódovou stránkou "
                           "\"ISO8859-2\" v možnostech importu"),
            {notes.isoSigns});
}

void TAdifImport::newRecord()
{
    // What TLogRecord::clear does, a field in one call instead of an assignment.
    for (QVariant &value : m_record.values)
        if (value.isValid())
            value.clear();
    for (QString &text : m_intl)
        if (!text.isNull())
            text.clear();
    m_submode = 0;
    m_modeErrorLine = -1;
    m_recordHasData = false;
}

void TAdifImport::dropPendingRecord(bool fieldCutShort)
{
    // What follows the last <EOR> is no record. The operator learns that something was
    // left out when the file ends inside a field or in the middle of a record.
    if (fieldCutShort)
        m_staging.AddError(
            QStringLiteral("Soubor končí uprostřed pole, poslední neukončený záznam nebyl importován!"));
    else if (m_recordHasData)
        m_staging.AddError(
            QStringLiteral("Záznam na konci souboru není ukončen značkou <EOR>, nebyl importován!"));
    newRecord();
}

void TAdifImport::setText(int field, const QString &text)
{
    const int width = LogFieldSizes[field];
    if (width <= 0 || text.size() <= width) {
        m_record[field] = text;
        return;
    }
    // Cut between whole characters: never the first half of a pair of surrogates.
    m_record[field] = text.left(text.at(width - 1).isHighSurrogate() ? width - 1 : width);
}

TAdifFileCode TAdifImport::fileCode()
{
    // Told when the first text beyond ASCII needs it: a file of ASCII, or of values that
    // prove their codes, is never looked through twice.
    if (!m_fileCode)
        m_fileCode = AdifFileCodeOf(m_data, m_size, CodePageUpperHalf(m_options.CharSet));
    return *m_fileCode;
}

bool TAdifImport::AdifTextIsUtf8()
{
    return ReadsAsUtf8(fileCode());
}

TValueCode TAdifImport::codeInFile(const TValueEvidence &value)
{
    const bool fileDecides = value.code == TValueCode::Either || value.code == TValueCode::Mixed ||
                             (value.wellFormed && m_utf8Mark);
    return fileDecides ? ValueCodeInFile(value, fileCode()) : value.code;
}

QString TAdifImport::decodeText(TTextCode code, const char *data, int length)
{
    // The first half of every code page is ASCII: most fields need no table.
    if (IsAsciiBytes(QByteArrayView(data, length)))
        return QString::fromLatin1(data, length);
    // Files put together from several sources mix the codes: each value is read in its
    // own, and one odd value turns neither the rest nor itself. *_INTL values are UTF-8
    // by the format, whatever the file. The code page of the options is meant for the
    // older 8-bit texts; the other fields keep theirs as Windows-1250.
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    const TUpperHalf &eightBit = CodePageUpperHalf(code == TTextCode::File ? 0 : m_options.CharSet);
    TValueEvidence evidence;
    evidence.code = TValueCode::Utf8;
    if (code != TTextCode::Intl || !IsUtf8Letters(bytes, length))
        evidence = valueCodeOf(data, length, code != TTextCode::File);
    const TValueCode valueCode = codeInFile(evidence);
    QString text;
    if (valueCode == TValueCode::Utf8)
        text = QString::fromUtf8(data, length);
    else if (valueCode == TValueCode::Mixed)
        text = MixedCodeText(bytes, length, eightBit);
    else
        text = EightBitText(bytes, length, eightBit);
    if (code != TTextCode::Intl) {
        m_lastCode = valueCode;
        m_lastText = text;
        // A value that reads as well both ways took the file's code: a line names it,
        // unless the file told its code outright.
        const bool guessed = evidence.code == TValueCode::Either && !IsFileCodeOutright(fileCode());
        m_lastOther = !guessed                        ? QString()
                      : valueCode == TValueCode::Utf8 ? EightBitText(bytes, length, eightBit)
                                                      : QString::fromUtf8(data, length);
    }
    return text;
}

TValueEvidence TAdifImport::valueCodeOf(const char *data, int length, bool optionsCode)
{
    constexpr int MaxKeptValue = 64;
    constexpr size_t MaxKeptValues = 4096;
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    // With Windows-1250 in the options both tables read alike: one serves.
    const bool table = optionsCode && &CodePageUpperHalf(m_options.CharSet) != &CodePageUpperHalf(0);
    const TUpperHalf &eightBit = CodePageUpperHalf(table ? m_options.CharSet : 0);
    if (length > MaxKeptValue)
        return ValueCodeOf(bytes, length, eightBit);
    auto &known = m_valueCodes[table];
    const std::string_view key(data, size_t(length));
    if (const auto found = known.find(key); found != known.end())
        return found->second;
    const TValueEvidence evidence = ValueCodeOf(bytes, length, eightBit);
    if (known.size() < MaxKeptValues)
        known.emplace(key, evidence);
    return evidence;
}

const QString &TAdifImport::decodedText(quint32 tagHash, TTextCode code, const char *data, int length)
{
    if (length > MaxKeptText) {
        m_uncached = decodeText(code, data, length);
        return m_uncached;
    }
    TDecodedText &last = m_decoded[decodedSlot(tagHash)];
    const std::string_view bytes(data, size_t(length));
    if (last.tagHash != tagHash || last.code != code || last.bytes != bytes) {
        // The code the text was read in is kept with it, told below as for a kept text.
        const TValueCode before = std::exchange(m_lastCode, TValueCode::Ascii);
        const QString otherBefore = std::exchange(m_lastOther, QString());
        last.text = decodeText(code, data, length);
        last.valueCode = std::exchange(m_lastCode, before);
        last.otherReading = std::exchange(m_lastOther, otherBefore);
        last.bytes = bytes;
        last.code = code;
        last.tagHash = tagHash;
    }
    if (last.valueCode != TValueCode::Ascii) {
        m_lastCode = last.valueCode;
        m_lastText = last.text;
        m_lastOther = last.otherReading;
    }
    return last.text;
}

int TAdifImport::modeOfName(const char *data, int length, const QString &text)
{
    // A file names the same few modes again and again; the alias table is searched once
    // for each name (a file of made-up names stops filling the cache).
    if (length > 16 || !IsAsciiBytes(QByteArrayView(data, length)))
        return GetModeIndexDef(text, 0);
    const std::string name(data, size_t(length));
    const auto known = m_modeOfName.find(name);
    if (known != m_modeOfName.end())
        return known->second;
    const int mode = GetModeIndexDef(text, 0);
    if (m_modeOfName.size() < 256)
        m_modeOfName.emplace(name, mode);
    return mode;
}
