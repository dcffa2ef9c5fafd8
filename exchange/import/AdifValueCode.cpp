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

// A letter of a Latin word; the IPA and modifier letters are Latin by their script but
// stand in no name.
bool isLatinLetter(char32_t c)
{
    if (c < 0x80)
        return isAsciiLetter(c);
    return QChar::isLetter(c) && !(c >= 0x250 && c <= 0x2FF) && QChar::script(c) == QChar::Script_Latin;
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

// A sign of the upper half of Windows-1250 (µ is a letter to Unicode, a sign to a name).
bool isSign(const TReadChar &r)
{
    return r.fromByte && r.c >= 0x80 && (r.c == 0xB5 || !QChar::isLetter(r.c));
}

bool isWordChar(const TReadChar &r)
{
    return isLetter(r.c) || QChar::isMark(r.c) || (r.c >= '0' && r.c <= '9') || (isSign(r) && r.c != 0xA0);
}

bool touchesLetter(const TReading &reading, qsizetype i)
{
    return (i > 0 && isLetter(reading[i - 1].c)) || (i + 1 < reading.size() && isLetter(reading[i + 1].c));
}

// What a character read from a UTF-8 sequence has against it where it stands.
int utf8CharDoubts(const TReading &reading, qsizetype i)
{
    const char32_t c = reading[i].c;
    if (c >= 0x80 && c <= 0x9F)
        return 1;
    if (!QChar::isMark(c))
        return 0;
    const char32_t before = i > 0 ? reading[i - 1].c : 0;
    if (c >= 0x300 && c <= 0x36F)
        return !isLetter(before) || (isLatinLetter(before) && !composes(before, c)) ? 1 : 0;
    return !isLatinMark(c) && isLatinLetter(before) ? 1 : 0;
}

// Letters of another script beside Latin ones in the word [begin, end).
int scriptChanges(const TReading &reading, qsizetype begin, qsizetype end)
{
    int changes = 0;
    int latin = -1; // of the letter before: -1 none yet
    bool anyLatin = false;
    for (qsizetype i = begin; i < end; ++i) {
        if (!isLetter(reading[i].c))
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
    while (first < end && !isLetter(reading[first].c))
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
        if (c >= 0x80 && isCased(c) && QChar::isUpper(c) != (capitals > 0))
            ++against;
    }
    return against;
}

// What the reading has against it, with the rules of UTF-8 for its characters read
// from UTF-8 sequences and of Windows-1250 for those read from single bytes; counted up
// to `enough` at most.
int doubts(const TReading &reading, int enough = std::numeric_limits<int>::max())
{
    int against = 0;
    for (qsizetype i = 0; i < reading.size() && against < enough; ++i) {
        if (reading[i].fromByte)
            against += isSign(reading[i]) && touchesLetter(reading, i);
        else if (reading[i].c >= 0x80)
            against += utf8CharDoubts(reading, i);
    }
    for (qsizetype i = 0; i < reading.size() && against < enough;) {
        if (!isWordChar(reading[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < reading.size() && isWordChar(reading[end]))
            ++end;
        against += scriptChanges(reading, i, end) + caseAgainstWord(reading, i, end);
        i = end;
    }
    return against;
}

// The pairs of Windows-1250 letters that UTF-8 letters give when read as 8-bit ("Ă­"
// of "í", "ÄŚ" of "Č", "ĹŻ" of "ů"). "Ä" and "Ĺ" before "Š Ť Ž Ľ š ť ž ľ" are left
// out: Slovak writes them so ("DEVÄŤ").
int utf8Pairs(const uchar *data, qint64 size)
{
    const auto slovakSecond = [](uchar y) {
        return y == 0x8A || y == 0x8D || y == 0x8E || y == 0x9A || y == 0x9D || y == 0x9E || y == 0xBC || y == 0xBE;
    };
    int pairs = 0;
    for (qint64 i = 0; i + 1 < size; ++i) {
        const uchar x = data[i], y = data[i + 1];
        if ((y & 0xC0) != 0x80)
            continue;
        pairs += x == 0xC3 || (x == 0xC4 && y == 0x8C) || (x == 0xC5 && !slovakSecond(y));
    }
    return pairs;
}

// The value read as Windows-1250; or read as UTF-8, each byte that begins no UTF-8
// sequence read as Windows-1250.
TReading eightBitReading(const uchar *data, qint64 size)
{
    TReading reading;
    reading.reserve(size);
    for (qint64 i = 0; i < size; ++i)
        reading.append({Win1250ToUnicodeChar(data[i]), data[i] >= 0x80});
    return reading;
}

TReading utf8Reading(const uchar *data, qint64 size)
{
    TReading reading;
    reading.reserve(size);
    for (qint64 i = 0; i < size;) {
        int length = 0;
        const char32_t c = Utf8SequenceAt(data, size, i, length);
        if (length == 0) {
            reading.append({Win1250ToUnicodeChar(data[i]), true});
            ++i;
            continue;
        }
        reading.append({c, false});
        i += length;
    }
    return reading;
}

} // namespace

TValueCode ValueCodeOf(const uchar *data, qint64 size)
{
    if (IsAsciiBytes(QByteArrayView(data, size)))
        return TValueCode::Ascii;
    const TReading asUtf8 = utf8Reading(data, size);
    if (std::none_of(asUtf8.begin(), asUtf8.end(), [](const TReadChar &r) { return !r.fromByte && r.c >= 0x80; }))
        return TValueCode::EightBit; // no UTF-8 letter beyond ASCII
    // The 8-bit reading is weighed only as far as it decides: one doubt more than the
    // UTF-8 reading has is enough.
    const int utf8Doubts = doubts(asUtf8);
    const int pairs = utf8Pairs(data, size);
    const int eightBitDoubts =
        pairs > utf8Doubts ? pairs : pairs + doubts(eightBitReading(data, size), utf8Doubts + 1 - pairs);
    const bool wellFormed = std::none_of(asUtf8.begin(), asUtf8.end(), [](const TReadChar &r) { return r.fromByte; });
    if (!wellFormed)
        return utf8Doubts < eightBitDoubts ? TValueCode::Mixed : TValueCode::EightBit;
    return utf8Doubts < eightBitDoubts   ? TValueCode::Utf8
           : eightBitDoubts < utf8Doubts ? TValueCode::EightBit
                                         : TValueCode::Either;
}

QString MixedCodeText(const uchar *data, qint64 size)
{
    const TReading reading = utf8Reading(data, size);
    std::u32string text;
    text.reserve(size_t(reading.size()));
    for (const TReadChar &r : reading)
        text += r.c;
    return QString::fromStdU32String(text);
}

bool HasIsoLetterSigns(QStringView text)
{
    // ISO 8859-2 "Ą Ś Š Ť Ź Ž ą ľ ś ť" are these signs in Windows-1250.
    static constexpr char16_t signs[] = u"ˇ¦©«¬®±µ¶»";
    const auto letterAt = [&](qsizetype i) { return i >= 0 && i < text.size() && text[i].isLetter() && text[i] != u'µ'; };
    for (qsizetype i = 0; i < text.size(); ++i)
        if (std::char_traits<char16_t>::find(signs, std::size(signs) - 1, text[i].unicode()) &&
            (letterAt(i - 1) || letterAt(i + 1)))
            return true;
    return false;
}
