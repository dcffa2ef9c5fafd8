/*
 * Tests the conversion of three code pages into Windows-1250, and between Windows-1250 and
 * Unicode. converted runs the in-place CharSetToWin1250 on a copy, and Win1250ToUnicode turns its
 * output into readable text for comparison. The rows pair code page numbers with the names in
 * their tags. The two published code pages are checked byte by byte against the system's iconv
 * converter, and Kamenický against a literal string. The last tests check the reverse direction,
 * the '?' used for unmapped characters, and the quick UTF-8 fit check against the full conversion.
 */
#include "radio/CharSet.h"

#include <QTest>

#include <cerrno>
#include <iconv.h>

namespace {

// Taking the bytes by value keeps the caller's array unchanged, which
// unknownCodePageChangesNothing needs for its comparison.
QByteArray converted(QByteArray bytes, int codePage)
{
    CharSetToWin1250(bytes, codePage);
    return bytes;
}

// The system's own converter as an independent reference: the Windows-1250 byte of one
// source byte, '_' when Windows-1250 has no such character, -1 when the converter is missing.
int systemWin1250Byte(const char *sourceCodePage, unsigned char byte)
{
    // iconv_open takes the target first and the source second.
    iconv_t cd = iconv_open("CP1250", sourceCodePage);
    if (cd == iconv_t(-1))
        return -1;
    char in = char(byte);
    char out[8] = {};
    char *inPtr = &in;
    char *outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Anything but exactly one output byte, including a failed conversion of an unmappable byte,
    // counts as no Windows-1250 character.
    if (rc == size_t(-1) || outPtr - out != 1)
        return '_';
    // Cast to unsigned so high bytes compare equal to the unsigned values in the test.
    return static_cast<unsigned char>(out[0]);
}

// Bytes 0x80 to 0xFF in order, so byte b sits at index b - 0x80.
QByteArray allHighBytes()
{
    QByteArray bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes.append(char(b));
    return bytes;
}

} // namespace

class TestCharSet : public QObject
{
    Q_OBJECT
private slots:
    // Expected text is Unicode; "_" marks bytes with no Windows-1250 character, and ASCII and
    // empty input pass unchanged.
    void knownBytes_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("852 Č") << 2 << QByteArray("\xAC") << "Č";
        QTest::newRow("8859-2 Š") << 3 << QByteArray("\xA9") << "Š";
        QTest::newRow("Kamenický Č") << 1 << QByteArray("\x80") << "Č";
        QTest::newRow("Kamenický box drawing") << 1 << QByteArray("\xC4") << "_";
        QTest::newRow("Kamenický signs") << 1 << QByteArray("\xF1\xF6\xF9\xFF\xF0") << "±÷·\u00A0_";
        QTest::newRow("ASCII stays") << 2 << QByteArray("OK1ABC/p 5,9") << "OK1ABC/p 5,9";
        QTest::newRow("852 word") << 2 << QByteArray("P\xFDi\x9Fn\xA0k") << "Přičnák";
        QTest::newRow("8859-2 word") << 3 << QByteArray("\xB9\xE8\xEC\xB3") << "ščěł";
        QTest::newRow("empty") << 1 << QByteArray() << "";
    }
    void knownBytes()
    {
        QFETCH(int, codePage);
        QFETCH(QByteArray, source);
        QFETCH(QString, expected);
        QCOMPARE(Win1250ToUnicode(converted(source, codePage)), expected);
    }

    // Numbers outside the handled code pages, negative ones included, leave every high byte as it
    // was.
    void unknownCodePageChangesNothing()
    {
        const QByteArray bytes = allHighBytes();
        QCOMPARE(converted(bytes, 0), bytes);
        QCOMPARE(converted(bytes, 4), bytes);
        QCOMPARE(converted(bytes, -1), bytes);
    }

    // Bytes 0x80 to 0xAF map to the letter string; from 0xB0 on, only the four bytes checked by
    // the signs row in knownBytes differ from "_".
    void kamenickyLetters()
    {
        const QString letters = "ČüéďäĎŤčěĚĹÍľĺÄÁÉžŽôöÓůÚýÖÜŠĽÝŘťáíóúňŇŮÔšřŕŔ_§«»";
        const QString text = Win1250ToUnicode(converted(allHighBytes(), CodePageKamenicky));
        QCOMPARE(text.left(0x30), letters);
        for (int b = 0xB0; b <= 0xFF; ++b) {
            if (b == 0xF1 || b == 0xF6 || b == 0xF9 || b == 0xFF)
                continue;
            QCOMPARE(text[b - 0x80], QChar(u'_'));
        }
    }

    // Every byte of the two published code pages agrees with the system's converter.
    void publishedCodePages_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("systemName");
        QTest::newRow("852") << int(CodePage852) << QByteArray("CP852");
        QTest::newRow("8859-2") << int(CodePageIso88592) << QByteArray("ISO-8859-2");
    }
    void publishedCodePages()
    {
        QFETCH(int, codePage);
        QFETCH(QByteArray, systemName);
        // A result of -1 for byte 0x80 means iconv lacks this code page; the failure message gives
        // the byte in hex.
        if (systemWin1250Byte(systemName.constData(), 0x80) < 0)
            QSKIP("the system has no converter for this code page");
        const QByteArray ours = converted(allHighBytes(), codePage);
        for (int b = 0x80; b <= 0xFF; ++b)
            QVERIFY2(static_cast<unsigned char>(ours[b - 0x80]) == systemWin1250Byte(systemName, b),
                     qPrintable(QString::number(b, 16)));
    }

    void win1250ToUnicode()
    {
        // All 256 byte values become 256 characters and convert back unchanged, so nothing is lost
        // on the way.
        QCOMPARE(Win1250ToUnicode("\x8A\x9A\xC8\xE8\x80\xB0"), QString("ŠšČč€°"));
        // Undefined bytes survive the round trip.
        QByteArray all;
        for (int b = 0; b <= 0xFF; ++b)
            all.append(char(b));
        const QString text = Win1250ToUnicode(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(UnicodeToWin1250(text), all);
    }

    void unicodeToWin1250()
    {
        QCOMPARE(UnicodeToWin1250("Příliš žluťoučký kůň"),
                 QByteArray("P\xF8\xED\x6C\x69\x9A \x9Elu\x9Do\x75\xE8k\xFD k\xF9\xF2"));
        // Characters without a Windows-1250 byte become one '?' each, even one written as four
        // UTF-8 bytes, while € maps to 0x80 and U+0080 does not.
        QCOMPARE(UnicodeToWin1250("ж€"), QByteArray("?\x80"));
        QCOMPARE(UnicodeToWin1250(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), QByteArray("a?b"));
        QCOMPARE(UnicodeToWin1250("\u0080"), QByteArray("?"));
        QCOMPARE(UnicodeToWin1250(QString()), QByteArray());
    }

    // The quick look at stored UTF-8 agrees with the conversion on every character, and
    // takes bytes that are not UTF-8 (which read as U+FFFD) as not fitting.
    void utf8FitsWhereNothingIsReplaced()
    {
        // Every character below 0x3000 is tried, then every 0x101st; surrogates are skipped since
        // they cannot stand alone. A character fits when its conversion has no '?', or when it is
        // '?' itself. Each character is also checked inside other text.
        for (char32_t c = 1; c <= 0x10FFFF; c += c < 0x3000 ? 1 : 0x101) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const QString text = QString::fromUcs4(&c, 1);
            const bool fits = !UnicodeToWin1250(text).contains('?') || c == U'?';
            const QByteArray hex = QByteArray::number(quint32(c), 16);
            QVERIFY2(Utf8FitsWin1250(text.toUtf8()) == fits, hex);
            QVERIFY2(Utf8FitsWin1250(("Brno " + text + " ř").toUtf8()) == fits, hex);
        }
        QVERIFY(Utf8FitsWin1250(""));
        QVERIFY(Utf8FitsWin1250("P\xC5\x99\xC3\xADli\xC5\xA1 \xE2\x80\x93 \xE2\x82\xAC"));
        // Malformed byte sequences must be rejected, as they read as U+FFFD.
        for (const char *bytes : {"\xC5", "a\xC5", "\x99", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
            QVERIFY2(!Utf8FitsWin1250(bytes), bytes);
    }
};

QTEST_GUILESS_MAIN(TestCharSet)
#include "tst_charset.moc"
