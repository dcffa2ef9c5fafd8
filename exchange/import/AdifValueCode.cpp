#include "import/AdifValueCode.h"

#include "base/Utf8Text.h"
#include "radio/CharSet.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <string>

namespace
{

// One character of a reading, and whether it was read from a single 8-bit byte.
struct TReadChar {
    char32_t c;
    bool fromByte;
};
using TReading = QVarLengthArray<TReadChar, 96>;

bool isAsciiLetter(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isLetter(char32_t c)
{
    return c < 0x80 ? isAsciiLetter(c) : QChar::isLetter(c);
}

bool isCased(char32_t c)
{
    return QChar::isUpper(c) || QChar::isLower(c);
}

// A letter of a Latin word. The IPA, phonetic and modifier letters, and the letters of
// Latin Extended-B after Romanian "ș ț" ("Ȋ", "Ɏ"), are Latin by their script but stand
// in no name.
bool isLatinLetter(char32_t c)
{
    if (c < 0x80)
        return isAsciiLetter(c);
    const bool inNoName =
        (c >= 0x200 && c <= 0x217) || (c >= 0x21C && c <= 0x2FF) || (c >= 0x1D00 && c <= 0x1DBF);
    return QChar::isLetter(c) && !inNoName && QChar::script(c) == QChar::Script_Latin;
}

// The blocks of combining marks that Latin letters take.
bool isLatinMark(char32_t c)
{
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// True when the letter and the mark make one precomposed letter ("r" and the caron: "ř").
bool composes(char32_t letter, char32_t mark)
{
    QString pair = QString::fromUcs4(&letter, 1);
    pair.append(QChar(char16_t(mark)));
    return pair.normalized(QString::NormalizationForm_C).size() == 1;
}

// A sign of the upper half of the 8-bit code (µ is a letter to Unicode, a sign to a name).
bool isSign(const TReadChar &r)
{
    return r.fromByte && r.c >= 0x80 && (r.c == 0xB5 || !QChar::isLetter(r.c));
}

// A letter as the reading gives it.
bool isLetterRead(const TReadChar &r)
{
    return isLetter(r.c) && !isSign(r);
}

bool isWordChar(const TReadChar &r)
{
    return isLetter(r.c) || QChar::isMark(r.c) || (r.c >= '0' && r.c <= '9') || (isSign(r) && r.c != 0xA0);
}

bool touchesLetter(const TReading &reading, qsizetype i)
{
    return (i > 0 && isLetterRead(reading[i - 1])) ||
           (i + 1 < reading.size() && isLetterRead(reading[i + 1]));
}

bool touchesLatinLetter(const TReading &reading, qsizetype i)
{
    return (i > 0 && isLatinLetter(reading[i - 1].c)) ||
           (i + 1 < reading.size() && isLatinLetter(reading[i + 1].c));
}

// A sign from the blocks of the scripts other than Latin (an Arabic question mark or
// digit, a Hebrew maqaf, CJK punctuation); the general punctuation, currency and
// technical blocks serve every script.
bool isForeignSign(char32_t c)
{
    if (QChar::isLetter(c) || QChar::isMark(c))
        return false;
    return (c >= 0x370 && c < 0x2000) || (c >= 0x2E80 && c < 0xFFF0);
}

// A code point that no text holds: unassigned, a noncharacter or for private use.
bool isNoCharacter(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_NotAssigned || category == QChar::Other_PrivateUse;
}

// What a character read from a UTF-8 sequence has against it where it stands.
int utf8CharDoubts(const TReading &reading, qsizetype i)
{
    const char32_t c = reading[i].c;
    if ((c >= 0x80 && c <= 0x9F) || isNoCharacter(c))
        return 1;
    if (!QChar::isMark(c))
        return isForeignSign(c) && touchesLatinLetter(reading, i) ? 1 : 0;
    const char32_t before = i > 0 ? reading[i - 1].c : 0;
    if (!isLetter(before))
        return 1; // a mark on nothing
    if (c >= 0x300 && c <= 0x36F)
        return isLatinLetter(before) && !composes(before, c) ? 1 : 0;
    return !isLatinMark(c) && isLatinLetter(before) ? 1 : 0;
}

// What a character read from a single 8-bit byte has against it where it stands: a
// character that Windows-1250 lacks ("_" through the table), a control, a sign touching
// a letter.
int eightBitCharDoubts(const TReading &reading, qsizetype i)
{
    if (reading[i].c <= 0x9F) // "_" of the table, or a control
        return 1;
    return isSign(reading[i]) && touchesLetter(reading, i) ? 1 : 0;
}

// Letters of another script beside Latin ones in the word [begin, end).
int scriptChanges(const TReading &reading, qsizetype begin, qsizetype end)
{
    int changes = 0;
    int latin = -1; // of the letter before: -1 none yet
    bool anyLatin = false;
    for (qsizetype i = begin; i < end; ++i) {
        if (!isLetterRead(reading[i]))
            continue;
        const bool isLatin = isLatinLetter(reading[i].c);
        anyLatin = anyLatin || isLatin;
        if (latin >= 0 && isLatin != bool(latin))
            ++changes;
        latin = isLatin;
    }
    return anyLatin ? changes : 0;
}

// Letters beyond ASCII whose case goes against the ASCII letters of the word [begin,
// end), its first letter left aside (a name begins with a capital). Two ASCII capitals
// make a word of capitals, one small letter a word of small letters.
int caseAgainstWord(const TReading &reading, qsizetype begin, qsizetype end)
{
    qsizetype first = begin;
    while (first < end && !isLetterRead(reading[first]))
        ++first;
    int capitals = 0, smalls = 0;
    for (qsizetype i = first + 1; i < end; ++i) {
        const char32_t c = reading[i].c;
        capitals += c >= 'A' && c <= 'Z';
        smalls += c >= 'a' && c <= 'z';
    }
    if ((capitals > 0) == (smalls > 0) || (capitals > 0 && capitals < 2))
        return 0;
    int against = 0;
    for (qsizetype i = first + 1; i < end; ++i) {
        const char32_t c = reading[i].c;
        if (c >= 0x80 && isLetterRead(reading[i]) && isCased(c) && QChar::isUpper(c) != (capitals > 0))
            ++against;
    }
    return against;
}

// Calls `weigh` with each word of the reading: a run of word characters.
template <typename Weigh> int eachWord(const TReading &reading, int enough, Weigh weigh)
{
    int against = 0;
    for (qsizetype i = 0; i < reading.size() && against < enough;) {
        if (!isWordChar(reading[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < reading.size() && isWordChar(reading[end]))
            ++end;
        against += weigh(i, end);
        i = end;
    }
    return against;
}

// What the reading's letters show against it, with the rules of UTF-8 for its characters
// read from UTF-8 sequences and of the 8-bit code for those read from single bytes;
// counted up to `enough` at most.
int doubts(const TReading &reading, int enough = std::numeric_limits<int>::max())
{
    int against = 0;
    for (qsizetype i = 0; i < reading.size() && against < enough; ++i) {
        if (reading[i].fromByte)
            against += eightBitCharDoubts(reading, i);
        else if (reading[i].c >= 0x80)
            against += utf8CharDoubts(reading, i);
    }
    return against + eachWord(reading, enough - against, [&](qsizetype begin, qsizetype end) {
               return scriptChanges(reading, begin, end);
           });
}

// What the case of the reading's letters says against it.
int caseDoubts(const TReading &reading)
{
    return eachWord(reading, std::numeric_limits<int>::max(),
                    [&](qsizetype begin, qsizetype end) { return caseAgainstWord(reading, begin, end); });
}

// True when the word around the bytes [begin, end) holds a small ASCII letter: its
// bytes beyond ASCII taken as letters.
bool wordHasSmallLetter(const uchar *data, qint64 size, qint64 begin, qint64 end)
{
    const auto inWord = [](uchar c) { return c >= 0x80 || isAsciiLetter(c); };
    const auto small = [](uchar c) { return c >= 'a' && c <= 'z'; };
    for (qint64 i = begin - 1; i >= 0 && inWord(data[i]); --i)
        if (small(data[i]))
            return true;
    for (qint64 i = end; i < size && inWord(data[i]); ++i)
        if (small(data[i]))
            return true;
    return false;
}

// The pairs of letters that UTF-8 letters give when read as 8-bit ("Ă­" of "í", "ÄŤ" of
// "č", "ĹŻ" of "ů" in Windows-1250 and ISO 8859-2). "Ä" and "Ĺ" before "Š Ť Ž Ľ" in a word
// without small ASCII letters are left out: Slovak writes its capitals so ("DEVÄŤ"), but
// never a capital "Ä" or "Ĺ" before a small letter, nor within small letters ("päť").
int utf8Pairs(const uchar *data, qint64 size, const TUpperHalf &eightBit)
{
    static constexpr char16_t slovakSeconds[] = u"ŠŤŽĽ";
    const auto slovakSecond = [](char16_t y) {
        return std::char_traits<char16_t>::find(slovakSeconds, std::size(slovakSeconds) - 1, y) != nullptr;
    };
    int pairs = 0;
    for (qint64 i = 0; i + 1 < size; ++i) {
        const uchar x = data[i], y = data[i + 1];
        if (x < 0xC3 || x > 0xC5 || (y & 0xC0) != 0x80)
            continue;
        const char16_t first = eightBit[x - 0x80], second = eightBit[y - 0x80];
        if (first != u'Ă' && first != u'Ä' && first != u'Ĺ')
            continue; // the code page reads no letter there
        pairs += first == u'Ă' || !slovakSecond(second) || wordHasSmallLetter(data, size, i, i + 2);
    }
    return pairs;
}

// The value read in the 8-bit code; or read as UTF-8, each byte that begins no UTF-8
// sequence read in the 8-bit code.
TReading eightBitReading(const uchar *data, qint64 size, const TUpperHalf &eightBit)
{
    TReading reading;
    reading.reserve(size);
    for (qint64 i = 0; i < size; ++i)
        reading.append({data[i] < 0x80 ? char32_t(data[i]) : eightBit[data[i] - 0x80], data[i] >= 0x80});
    return reading;
}

TReading utf8Reading(const uchar *data, qint64 size, const TUpperHalf &eightBit)
{
    TReading reading;
    reading.reserve(size);
    for (qint64 i = 0; i < size;) {
        int length = 0;
        const char32_t c = Utf8SequenceAt(data, size, i, length);
        if (length == 0) {
            reading.append({eightBit[data[i] - 0x80], true});
            ++i;
            continue;
        }
        reading.append({c, false});
        i += length;
    }
    return reading;
}

QString textOf(const TReading &reading)
{
    std::u32string text;
    text.reserve(size_t(reading.size()));
    for (const TReadChar &r : reading)
        text += r.c;
    return QString::fromStdU32String(text);
}

// The reading of the two whose case goes less against its words; Either when as much.
TValueCode caseLean(const TReading &asUtf8, const TReading &asEightBit)
{
    const int utf8 = caseDoubts(asUtf8), eightBit = caseDoubts(asEightBit);
    return utf8 < eightBit ? TValueCode::Utf8 : eightBit < utf8 ? TValueCode::EightBit : TValueCode::Either;
}

// The units a micro sign stands before.
bool isUnit(QStringView letters)
{
    static const QStringList units{"A",   "C", "F",  "g", "H", "Hz", "J", "K", "l", "m",
                                   "mol", "N", "Pa", "s", "S", "T",  "V", "W", "Wb"};
    return units.contains(letters);
}

// "µ" that no letter stands before and a unit follows: the micro sign of "5 µW".
bool isMicroSign(QStringView text, qsizetype i)
{
    if (text[i] != u'µ' || (i > 0 && text[i - 1].isLetter()))
        return false;
    qsizetype end = i + 1;
    while (end < text.size() && text[end].isLetter())
        ++end;
    return isUnit(text.sliced(i + 1, end - i - 1));
}

} // namespace

TValueEvidence ValueCodeOf(const uchar *data, qint64 size, const TUpperHalf &eightBit)
{
    TValueEvidence evidence;
    if (IsAsciiBytes(QByteArrayView(data, size)))
        return evidence;
    evidence.code = TValueCode::EightBit;
    const TReading asUtf8 = utf8Reading(data, size, eightBit);
    if (std::none_of(asUtf8.begin(), asUtf8.end(), [](const TReadChar &r) { return !r.fromByte && r.c >= 0x80; }))
        return evidence; // no UTF-8 letter beyond ASCII
    evidence.wellFormed =
        std::none_of(asUtf8.begin(), asUtf8.end(), [](const TReadChar &r) { return r.fromByte; });
    // The 8-bit reading is weighed only as far as it decides: one doubt more than the
    // UTF-8 reading has is enough.
    const int utf8Doubts = doubts(asUtf8);
    const int pairs = utf8Pairs(data, size, eightBit);
    const TReading asEightBit = pairs > utf8Doubts ? TReading() : eightBitReading(data, size, eightBit);
    const int eightBitDoubts =
        pairs > utf8Doubts ? pairs : pairs + doubts(asEightBit, utf8Doubts + 1 - pairs);
    if (utf8Doubts < eightBitDoubts)
        evidence.code = evidence.wellFormed ? TValueCode::Utf8 : TValueCode::Mixed;
    else if (evidence.wellFormed && eightBitDoubts == utf8Doubts) {
        evidence.code = TValueCode::Either;
        evidence.caseLean = caseLean(asUtf8, asEightBit);
    }
    return evidence;
}

QString MixedCodeText(const uchar *data, qint64 size, const TUpperHalf &eightBit)
{
    return textOf(utf8Reading(data, size, eightBit));
}

QString EightBitText(const uchar *data, qint64 size, const TUpperHalf &eightBit)
{
    QString text(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        text[i] = data[i] < 0x80 ? QChar(data[i]) : QChar(eightBit[data[i] - 0x80]);
    return text;
}

bool HasIsoLetterSigns(QStringView text)
{
    // ISO 8859-2 "Ą Ľ Ś Š Ť Ź Ž ą ľ ś š ť ž" are these characters in Windows-1250.
    static constexpr char16_t isoLetters[] = u"ˇĄ¦©«¬®±µ¶ą»ľ";
    const auto letterAt = [&](qsizetype i) { return i >= 0 && i < text.size() && text[i].isLetter() && text[i] != u'µ'; };
    for (qsizetype i = 0; i < text.size(); ++i)
        if (std::char_traits<char16_t>::find(isoLetters, std::size(isoLetters) - 1, text[i].unicode()) &&
            (letterAt(i - 1) || letterAt(i + 1)) && !isMicroSign(text, i))
            return true;
    return false;
}

bool HasWin1250OnlyLetters(QStringView text)
{
    // Windows-1250 keeps these letters at 0x8A..0x9F, where ISO 8859-2 has controls.
    static constexpr char16_t letters[] = u"ŠŤŽŚŹšťžśź";
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return std::char_traits<char16_t>::find(letters, std::size(letters) - 1, c.unicode()) != nullptr;
    });
}
