#include "import/AdifFileCode.h"

#include "base/Utf8Text.h"
#include "import/AdifValueCode.h"

#include "VelkorVersion.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace
{

// The position of the first byte from `i` that is 0x80 or above; `size` when none is.
qint64 nextHighByte(const uchar *data, qint64 size, qint64 i)
{
    // A file is mostly ASCII: eight bytes at a time while none has its top bit set.
    for (; i + 8 <= size; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, data + i, 8);
        if (eight & 0x8080808080808080ULL)
            break;
    }
    while (i < size && data[i] < 0x80)
        ++i;
    return i;
}

bool startsWith(const uchar *data, qint64 size, std::string_view start)
{
    return size >= qint64(start.size()) && std::memcmp(data, start.data(), start.size()) == 0;
}

// The tag whose ">" stands at `close`: whether it is named *_INTL (in any case), and
// its length as written (-1 when it has none).
struct TTagBefore {
    bool intl = false;
    qint64 length = -1;
};

TTagBefore tagBefore(const uchar *data, qint64 close)
{
    // Tag names are short: a "<" further back opens no tag of this value.
    const qint64 earliest = qMax<qint64>(0, close - 64);
    qint64 colon = -1, lengthEnd = close;
    for (qint64 j = close - 1; j >= earliest; --j) {
        if (data[j] == ':') {
            if (colon >= 0)
                lengthEnd = colon; // <NAME:4:S>: the length stands before the type
            colon = j;
        } else if (data[j] == '<') {
            TTagBefore tag;
            if (colon < 0)
                return tag;
            tag.intl = colon - j - 1 >= 5;
            for (int k = 0; k < 5 && tag.intl; ++k)
                tag.intl = (data[colon - 5 + k] & ~0x20) == uchar("_INTL"[k] & ~0x20);
            qint64 length = 0;
            for (qint64 d = colon + 1; d < lengthEnd && length >= 0; ++d)
                length = data[d] >= '0' && data[d] <= '9' && length < 1000000 ? length * 10 + (data[d] - '0') : -1;
            tag.length = lengthEnd > colon + 1 ? length : -1;
            return tag;
        }
    }
    return {};
}

// True when the value of `declared` bytes runs on in the piece of text, and the piece
// (without the blanks at its end) holds exactly `declared` UTF-8 letters.
bool lengthCountsLetters(const uchar *piece, qint64 size, qint64 declared)
{
    while (size > 0 && piece[size - 1] <= ' ')
        --size;
    if (declared <= 0 || size <= declared)
        return false;
    qint64 letters = 0;
    for (qint64 i = 0; i < size; ++letters) {
        int length = 0;
        Utf8SequenceAt(piece, size, i, length);
        if (length == 0)
            return false;
        i += length;
    }
    return letters == declared;
}

} // namespace

TAdifFileCode AdifFileCodeOf(const uchar *data, qint64 size, const TUpperHalf &eightBit)
{
    if (startsWith(data, size, "\xEF\xBB\xBF"))
        return TAdifFileCode::Utf8Mark;
    const bool ownExport = startsWith(data, size, VELKOR_ADIF_HEADER_START);
    qint64 utf8 = 0, other = ownExport ? 1 : 0;
    // Each stretch of text between tags that holds a byte beyond ASCII votes once. The
    // stretches are taken between angle brackets, without the declared lengths: a length
    // counted in letters, or text left between fields, still votes whole.
    qint64 pieceEnd = 0;
    for (qint64 i = nextHighByte(data, size, 0); i < size; i = nextHighByte(data, size, pieceEnd)) {
        qint64 start = i;
        while (start > pieceEnd && data[start - 1] != '>' && data[start - 1] != '<')
            --start;
        pieceEnd = i;
        while (pieceEnd < size && data[pieceEnd] != '<' && data[pieceEnd] != '>')
            ++pieceEnd;
        const TTagBefore tag = start > 0 && data[start - 1] == '>' ? tagBefore(data, start - 1) : TTagBefore{};
        if (tag.intl)
            continue;
        switch (ValueCodeOf(data + start, pieceEnd - start, eightBit).code) {
        case TValueCode::Utf8:
        case TValueCode::Mixed:
            ++utf8;
            break;
        case TValueCode::EightBit:
            ++other;
            break;
        default: // shows as much both ways
            break;
        }
        utf8 += lengthCountsLetters(data + start, pieceEnd - start, tag.length);
    }
    if (ownExport && utf8 == 0)
        return TAdifFileCode::OwnExport;
    return utf8 > other   ? TAdifFileCode::Utf8
           : other > utf8 ? TAdifFileCode::EightBit
                          : TAdifFileCode::Unproven;
}

bool ReadsAsUtf8(TAdifFileCode file)
{
    return file == TAdifFileCode::Utf8Mark || file == TAdifFileCode::Utf8 || file == TAdifFileCode::Unproven;
}

bool IsFileCodeOutright(TAdifFileCode file)
{
    return file == TAdifFileCode::Utf8Mark || file == TAdifFileCode::OwnExport;
}

TValueCode ValueCodeInFile(const TValueEvidence &value, TAdifFileCode file)
{
    switch (file) {
    case TAdifFileCode::Utf8Mark:
        return value.wellFormed ? TValueCode::Utf8 : value.code;
    case TAdifFileCode::OwnExport:
    case TAdifFileCode::EightBit:
        return value.code == TValueCode::Mixed || value.code == TValueCode::Either ? TValueCode::EightBit
                                                                                   : value.code;
    case TAdifFileCode::Utf8:
        return value.code == TValueCode::Either ? TValueCode::Utf8 : value.code;
    case TAdifFileCode::Unproven:
        break;
    }
    if (value.code != TValueCode::Either)
        return value.code;
    return value.caseLean == TValueCode::EightBit ? TValueCode::EightBit : TValueCode::Utf8;
}
