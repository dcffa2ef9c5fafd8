#pragma once
// The code an ADIF file's texts are written in, as far as the whole file tells it. ADIF
// says nothing of it: older programs, this logbook's own export among them, write an
// 8-bit code page, newer ones UTF-8, and files put together from several sources mix
// the two. Each value is read in its own code where its letters prove it
// (AdifValueCode.h); the file's code serves the values whose two readings show as much,
// the values that mix both codes, and the lengths of UTF-8 values.

#include "import/AdifValueCode.h"

#include <QtGlobal>

enum class TAdifFileCode {
    Utf8Mark,  // the UTF-8 byte-order mark: every well-formed UTF-8 value is UTF-8
    OwnExport, // the header of this logbook's export, and no value proves UTF-8: all is 8-bit
    Utf8,      // more values prove UTF-8 than 8-bit
    EightBit,  // more values prove 8-bit than UTF-8
    Unproven,  // as many of both, or none
};

// The texts beyond ASCII between the tags vote, each for the code it proves (Utf8 and
// Mixed for UTF-8, EightBit for 8-bit; an Either value does not vote), a value whose
// length counts its UTF-8 letters rather than its bytes votes once more for UTF-8, and
// the header of the logbook's own export votes once for 8-bit. The values of *_INTL
// tags, UTF-8 by the format, do not vote. `eightBit`: the file's 8-bit code page.
TAdifFileCode AdifFileCodeOf(const uchar *data, qint64 size, const TUpperHalf &eightBit);

// True when the file's texts are rather read as UTF-8 than 8-bit: with the mark, by the
// votes, or when nothing is proven (a Windows-1250 writer rarely writes well-formed UTF-8).
bool ReadsAsUtf8(TAdifFileCode file);

// The code a value is read in, by what its bytes and its file tell:
// - a proven value in its own code, except that the mark makes every well-formed value
//   UTF-8, and a file read as 8-bit reads the stray bytes of a mixed value and the UTF-8
//   letters among them alike;
// - an Either value in the file's code; where nothing is proven, in the code its letters'
//   case leans to, else UTF-8.
TValueCode ValueCodeInFile(const TValueEvidence &value, TAdifFileCode file);

// True when the file's code was told outright (the mark, the own export), so that an
// Either value read in it needs no word.
bool IsFileCodeOutright(TAdifFileCode file);
