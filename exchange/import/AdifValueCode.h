#pragma once
// The code one ADIF value is written in. Files of other programs mix an 8-bit code page
// (the one the import options name) and UTF-8, and some 8-bit words are well-formed UTF-8
// too ("SOUTĚŽ", "Píšťala"), so a value's bytes are read both ways and each reading is
// weighed by what its own letters show that no writer puts in a name or a note:
// - read as UTF-8: C1 controls, unassigned and private-use code points; a combining mark
//   that composes with nothing before it; a letter or sign of another script stuck to a
//   Latin letter ("ÚŽLABINA" gives an Arabic letter before "LABINA");
// - read as 8-bit: characters the code page has and Windows-1250 lacks, controls, signs
//   such as ™ „ ­ ˝ € µ ‰ touching a letter, and the pairs that UTF-8 letters give when
//   read as 8-bit ("Ĺ™", "Ă­", "ÄŚ"), except the pairs of Slovak letters that do stand
//   together ("ÄŤ" of "DEVÄŤ").
// What these show decides. Only where both readings show as much does the case of the
// letters speak, and only weakly: a letter beyond ASCII whose case goes against the
// ASCII letters of its word ("PčDESIATY", "KaÄŤka") leans the value the other way, for
// the file to overrule (AdifFileCode.h).

#include "radio/CharSet.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

enum class TValueCode {
    Ascii,    // no byte beyond ASCII: every code reads it alike
    Utf8,     // the UTF-8 reading has less against it
    EightBit, // the 8-bit reading has less against it, or the bytes are no UTF-8
    Mixed,    // UTF-8 letters among stray 8-bit bytes: each read in its own code
    Either,   // well-formed UTF-8, and both readings show as much against them
};

struct TValueEvidence {
    TValueCode code = TValueCode::Ascii;
    // Every byte beyond ASCII belongs to a well-formed UTF-8 sequence.
    bool wellFormed = false;
    // Of an Either value: the reading whose letters' case goes less against its words
    // (Utf8 or EightBit), Either when the case says nothing.
    TValueCode caseLean = TValueCode::Either;
};

// `eightBit`: how the 8-bit code page reads the bytes 0x80..0xFF (CodePageUpperHalf).
TValueEvidence ValueCodeOf(const uchar *data, qint64 size, const TUpperHalf &eightBit);

// The value read as UTF-8 where its bytes form UTF-8 letters, and each other byte in the
// 8-bit code page (the reading of TValueCode::Mixed).
QString MixedCodeText(const uchar *data, qint64 size, const TUpperHalf &eightBit);

// The value read in the 8-bit code page alone.
QString EightBitText(const uchar *data, qint64 size, const TUpperHalf &eightBit);

// True when the text, read as Windows-1250, holds a character that ISO 8859-2 has a Czech,
// Slovak or Polish letter for (© ® « » µ ą ľ ...) touching a letter; a micro sign before
// a unit ("5 µW") is none.
bool HasIsoLetterSigns(QStringView text);
// True when the text, read as Windows-1250, holds one of the letters Š Ť Ž š ť ž Ś Ź ś ź
// where Windows-1250 keeps them: bytes ISO 8859-2 has no letter at.
bool HasWin1250OnlyLetters(QStringView text);
