#pragma once
// 8-bit text of other programs. Imports convert Czech and Slovak text from three older
// code pages into Windows-1250, and the files the logbook exchanges are Windows-1250,
// while the program itself works in Unicode.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// Source code pages of CharSetToWin1250, numbered as the import options store them.
enum CharSetCodePage {
    CodePageKamenicky = 1, // KEYBCS2
    CodePage852 = 2,       // IBM code page 852 (Latin-2 for DOS)
    CodePageIso88592 = 3,  // ISO 8859-2
};

// Replaces every byte from 0x80 up with its Windows-1250 byte; a character that
// Windows-1250 lacks becomes "_". Bytes below 0x80 stay; any other code page changes nothing.
void CharSetToWin1250(QByteArray &text, int codePage);

// The characters the imports read for the bytes 0x80..0xFF of a source code page: each
// byte through the code page's table into Windows-1250, so "_" where Windows-1250 lacks
// the character. Any other code page is Windows-1250 itself.
using TUpperHalf = std::array<char16_t, 128>;
const TUpperHalf &CodePageUpperHalf(int codePage);

// Windows-1250 to Unicode. The five bytes that Windows-1250 leaves undefined (0x81, 0x83,
// 0x88, 0x90, 0x98) become the control characters of the same number, so that a round
// trip through UnicodeToWin1250 keeps them.
QString Win1250ToUnicode(const QByteArray &text);
// The same for one byte.
char16_t Win1250ToUnicodeChar(uchar byte);

// Unicode to Windows-1250: each character that Windows-1250 lacks becomes one "?"
// (a character outside the basic plane too).
inline constexpr char Win1250Unmappable = '?';
QByteArray UnicodeToWin1250(const QString &text);
// Appends the characters of the text that UnicodeToWin1250 writes as "?" and the list
// does not hold yet, each once, in the order of their first appearance.
void AddWin1250LackedCharacters(const QString &text, QStringList &lacked);
// Whether Windows-1250 has a byte for the character.
bool Win1250HasCharacter(char32_t c);
// True when UnicodeToWin1250 writes no "?" for the text in these UTF-8 bytes: every
// character has its byte. False for bytes that are not UTF-8, which read as U+FFFD.
bool Utf8FitsWin1250(QByteArrayView utf8);
