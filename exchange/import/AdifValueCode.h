#pragma once
// The code one ADIF value is written in. Files of other programs mix Windows-1250 and
// UTF-8, and some Windows-1250 words are well-formed UTF-8 too ("SOUTĚŽ", "Píšťala"), so
// a value's bytes are read both ways and each reading is weighed by what it yields that
// no writer puts in a name or a note:
// - read as UTF-8: C1 controls; a combining mark that composes with nothing before it;
//   a sign of another script stuck to a Latin letter ("ÚŽLABINA" gives an Arabic letter
//   before "LABINA");
// - read as Windows-1250: signs such as ™ „ ­ ˝ € µ ‰ touching a letter, and the pairs
//   that UTF-8 letters give when read as 8-bit ("Ĺ™", "Ă­", "ÄŚ"), except the pairs of
//   Slovak letters that do stand together ("ÄŤ" of "DEVÄŤ");
// - either way: a letter beyond ASCII whose case goes against the ASCII letters of its
//   word ("PčDESIATY", "KaÄŤka").

#include <QString>
#include <QStringView>
#include <QtGlobal>

enum class TValueCode {
    Ascii,    // no byte beyond ASCII: every code reads it alike
    Utf8,     // the UTF-8 reading has less against it
    EightBit, // the 8-bit reading has less against it, or the bytes are no UTF-8
    Mixed,    // UTF-8 letters among stray 8-bit bytes: each read in its own code
    Either,   // both readings are equally good: the rest of the file decides
};

TValueCode ValueCodeOf(const uchar *data, qint64 size);

// The value read as UTF-8 where its bytes form UTF-8 letters, and each other byte as
// Windows-1250 (the reading of TValueCode::Mixed).
QString MixedCodeText(const uchar *data, qint64 size);

// True when the text, read as Windows-1250, holds a sign that ISO 8859-2 has a Czech
// or Slovak letter for (© ® « » µ ...) touching a letter.
bool HasIsoLetterSigns(QStringView text);
