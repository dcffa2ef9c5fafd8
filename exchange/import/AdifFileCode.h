#pragma once
// The code an ADIF file's texts are written in, as far as the whole file tells it. ADIF
// says nothing of it: older programs, this logbook's own export among them, write an
// 8-bit code page, newer ones UTF-8, and files put together from several sources mix
// the two. Each value is read in its own code (AdifValueCode.h); the file's code serves
// the values whose two readings are equally good, and the lengths of UTF-8 values.

#include <QtGlobal>

// True when the file's texts are rather UTF-8 than 8-bit. A file with the UTF-8
// byte-order mark is UTF-8. Otherwise the texts beyond ASCII between the tags vote, each
// for the code whose reading of it has less against it (an even one does not vote), a
// value whose length counts its UTF-8 letters rather than its bytes votes once more for
// UTF-8, and the header of the logbook's own export votes once for 8-bit; the file is
// UTF-8 when UTF-8 has more votes. The values of *_INTL tags, UTF-8 by the format, do
// not vote.
bool IsUtf8AdifFile(const uchar *data, qint64 size);
