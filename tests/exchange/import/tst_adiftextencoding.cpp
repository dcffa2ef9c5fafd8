// The text of ADIF files in UTF-8 and in the 8-bit code pages: a file in UTF-8 is read as
// UTF-8 whatever code page the options name, a value in it that is no UTF-8 and a file in
// an 8-bit code as the options say.

#include "ImportTestSupport.h"

#include "radio/CharSet.h"

#include "VelkorVersion.h"

#include <QFile>
#include <QTest>

#include <algorithm>

namespace
{

// A field with its length in bytes, as ADIF counts it.
QByteArray tag(const QByteArray &name, const QByteArray &data)
{
    return '<' + name + ':' + QByteArray::number(data.size()) + '>' + data;
}

using Encode = QByteArray (*)(const QString &);
QByteArray toUtf8(const QString &text) { return text.toUtf8(); }
QByteArray toWin1250(const QString &text) { return UnicodeToWin1250(text); }

// Three QSOs whose texts hold Czech letters and letters of other languages in the text
// fields the options convert and in one they do not (QSL_VIA).
QByteArray threeQsos(Encode encode)
{
    const QList<QStringList> qsos{
        {"OK1AB", "Jiří Šťastný", "Říčany u Prahy", "Děkuji za spojení, 73", "OK1ŽŽ"},
        {"OK2XY", "ZDENĚK ČERMÁK", "ŽĎÁR NAD SÁZAVOU", "Pěkný signál", ""},
        {"SP9AB", "Paweł", "Łódź", "Dziękuję", ""},
    };
    QByteArray adif = "Export of a logger\n<ADIF_VER:5>3.1.4<EOH>\n";
    for (const QStringList &q : qsos) {
        adif += tag("QSO_DATE", "20240105") + tag("TIME_ON", "1230") + tag("CALL", q[0].toLatin1()) +
                tag("FREQ", "14.025") + tag("MODE", "CW") + tag("RST_SENT", "599") + tag("RST_RCVD", "579") +
                tag("NAME", encode(q[1])) + tag("QTH", encode(q[2])) + tag("COMMENT", encode(q[3]));
        if (!q[4].isEmpty())
            adif += tag("QSL_VIA", encode(q[4]));
        adif += "<EOR>\n";
    }
    return adif;
}

// One QSO a name; the names at `otherCode` written in the other of the two codes.
QByteArray qsosNamed(const QStringList &names, Encode encode, const QList<int> &otherCode = {})
{
    const Encode other = encode == toUtf8 ? toWin1250 : toUtf8;
    QByteArray adif = "<ADIF_VER:5>3.1.4<EOH>\n";
    for (int i = 0; i < names.size(); ++i)
        adif += tag("QSO_DATE", "20240105") + tag("TIME_ON", "1230") + tag("CALL", "OK1AB") + tag("FREQ", "14.025") +
                tag("MODE", "CW") + tag("RST_SENT", "599") + tag("RST_RCVD", "579") +
                tag("NAME", (otherCode.contains(i) ? other : encode)(names[i])) + "<EOR>\n";
    return adif;
}

// "M", a letter of `first`, a letter of `second` and "A", for every pair.
QStringList namesOfPairs(const QString &first, const QString &second)
{
    QStringList names;
    for (QChar a : first)
        for (QChar b : second)
            names << QStringLiteral("M") + a + b + QStringLiteral("A");
    return names;
}

const QByteArray Bom = "\xEF\xBB\xBF";

// The line of a file whose lengths count letters: a line of the whole file, without a
// record number, and how many values.
const QString LettersCountedInFile = QStringLiteral(
    "Varování: Délka hodnoty je v souboru udána ve znacích, ne v bajtech (počet takových hodnot: %1) - načítám je celé");

QStringList stagedRows(const StagedImport &im)
{
    QStringList rows;
    for (qint64 id = 1; id <= im.count(); ++id) {
        const TLogRecord r = im.record(id);
        QStringList values;
        for (int f = 0; f < LogFieldCount; ++f)
            values << r[f].toString();
        rows << values.join(u'|');
    }
    return rows;
}

TImportOptions withCodePage(int codePage)
{
    TImportOptions o = adifOptions();
    o.CharSet = codePage;
    return o;
}

// The code a test writes a word in: an 8-bit code page of the options (0 to 3), or UTF-8.
constexpr int Utf8 = -1;

// The word in the code, through the program's own tables read backwards; empty when the
// code lacks one of its letters.
QByteArray encoded(const QString &word, int code)
{
    if (code == Utf8)
        return word.toUtf8();
    const TUpperHalf &upper = CodePageUpperHalf(code);
    QByteArray bytes;
    for (QChar c : word) {
        const auto at = std::find(upper.begin(), upper.end(), c.unicode());
        if (c.unicode() >= 0x80 && at == upper.end())
            return {};
        bytes += c.unicode() < 0x80 ? char(c.unicode()) : char(0x80 + (at - upper.begin()));
    }
    return bytes;
}

// The word forms and names of tests/data/word_forms.txt that both codes can write.
QStringList wordForms(int code, int otherCode)
{
    QFile file(QStringLiteral(VELKOR_TEST_DATA "/word_forms.txt"));
    file.open(QIODevice::ReadOnly);
    QStringList words;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#') && !encoded(line, code).isEmpty() &&
            !encoded(line, otherCode).isEmpty())
            words << line;
    return words;
}

// One QSO a word, under COMMENT, each in its code.
QByteArray qsosOfNotes(const QStringList &words, const QList<int> &codes, const QByteArray &start = {})
{
    QByteArray adif = start + "<ADIF_VER:5>3.1.4<EOH>\n";
    for (int i = 0; i < words.size(); ++i)
        adif += tag("QSO_DATE", "20240105") + tag("TIME_ON", "1230") + tag("CALL", "OK1AB") + tag("FREQ", "14.025") +
                tag("MODE", "CW") + tag("RST_SENT", "599") + tag("RST_RCVD", "579") +
                tag("COMMENT", encoded(words[i], codes[i])) + "<EOR>\n";
    return adif;
}

QStringList stagedNotes(const StagedImport &im)
{
    QStringList notes;
    for (qint64 id = 1; id <= im.count(); ++id)
        notes << im.record(id)[fiNOTE].toString();
    return notes;
}

const QByteArray OwnExportStart = VELKOR_ADIF_HEADER_START VELKOR_VERSION_TEXT "\r\n";
const QString EitherLine = QStringLiteral("Varování: Hodnota \"%1\" se dá stejně dobře číst v %2 jako \"%3\" - čtu ji v %4");

} // namespace

class TestAdifTextEncoding : public QObject
{
    Q_OBJECT

private slots:
    // The same QSOs written in UTF-8 with and without a byte-order mark, and in
    // Windows-1250, are staged alike; a file in UTF-8 is UTF-8 whatever code page the
    // options name.
    void sameRecordsFromEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("adif");
        QTest::addColumn<int>("codePage");
        QTest::newRow("UTF-8") << threeQsos(toUtf8) << 0;
        QTest::newRow("UTF-8 with mark") << Bom + threeQsos(toUtf8) << 0;
        QTest::newRow("UTF-8, options CP852") << threeQsos(toUtf8) << int(CodePage852);
        QTest::newRow("UTF-8 with mark, options ISO8859-2") << Bom + threeQsos(toUtf8) << int(CodePageIso88592);
        QTest::newRow("UTF-8, options Kamenický") << threeQsos(toUtf8) << int(CodePageKamenicky);
        QTest::newRow("Windows-1250") << threeQsos(toWin1250) << 0;
    }
    void sameRecordsFromEveryEncoding()
    {
        QFETCH(QByteArray, adif);
        QFETCH(int, codePage);
        StagedImport reference;
        reference.read(threeQsos(toWin1250));
        QCOMPARE(reference.count(), 3);
        QCOMPARE(reference.record(1)[fiNAME].toString(), QStringLiteral("Jiří Šťastný"));
        QCOMPARE(reference.record(2)[fiQTH].toString(), QStringLiteral("ŽĎÁR NAD SÁZAVOU"));
        QCOMPARE(reference.record(1)[fiQSLVIA].toString(), QStringLiteral("OK1ŽŽ"));

        StagedImport im;
        im.read(adif, withCodePage(codePage));
        QCOMPARE(stagedRows(im), stagedRows(reference));
        QCOMPARE(im.messages(), reference.messages());
    }

    // Windows-1250 stays Windows-1250, and the other code pages go through their tables,
    // however few letters above 127 the file holds.
    void eightBitFilesAsTheOptionsSay_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Windows-1250") << UnicodeToWin1250(QStringLiteral("Úštěk")) << 0 << QStringLiteral("Úštěk");
        QTest::newRow("one letter") << UnicodeToWin1250(QStringLiteral("Jiří")) << 0 << QStringLiteral("Jiří");
        QTest::newRow("capitals") << UnicodeToWin1250(QStringLiteral("ŠŤASTNÝ")) << 0 << QStringLiteral("ŠŤASTNÝ");
        QTest::newRow("CP852") << QByteArray("K\x85\xE5") << int(CodePage852) << QStringLiteral("Kůň");
        QTest::newRow("ASCII, CP852") << QByteArray("Karel") << int(CodePage852) << QStringLiteral("Karel");
        // Windows-1250 letters that are well-formed UTF-8 too, alone in their file.
        QTest::newRow("letters that form UTF-8") << UnicodeToWin1250(QStringLiteral("MÍŠA")) << 0 << QStringLiteral("MÍŠA");
        QTest::newRow("capitals that form UTF-8")
            << UnicodeToWin1250(QStringLiteral("ÚŽLABINA")) << 0 << QStringLiteral("ÚŽLABINA");
        QTest::newRow("the same in UTF-8") << QStringLiteral("MÍŠA").toUtf8() << 0 << QStringLiteral("MÍŠA");
        // Windows-1250 words whose bytes are well-formed UTF-8 that no writer puts in a
        // name: a mark that composes with nothing, a sign of another script in a Latin
        // word, a small letter in a word of capitals.
        for (const QString word : {"SOUTĚŽ", "SNĚŽKA", "VĚŽ", "TĚŠICE", "Píšťala", "Déšť", "zvlášť", "DEVÄŤ",
                                   "MĘŻYK", "PÄŤDESIATY", "Soutěž 2024"})
            QTest::newRow(qPrintable("Windows-1250 " + word)) << UnicodeToWin1250(word) << 0 << word;
        // UTF-8 words whose 8-bit reading holds signs, pairs of UTF-8 letters or capitals
        // inside small letters, and one that mixes Latin and Cyrillic.
        for (const QString word : {"Kyivщина", "kačka", "ZLÍN", "ČADCA", "Ťapka", "ďakujem", "Dziękuję"})
            QTest::newRow(qPrintable("UTF-8 " + word)) << word.toUtf8() << 0 << word;
        // 8-bit letters that form UTF-8 beside ones that do not: the whole value is 8-bit.
        QTest::newRow("Windows-1250, part of it UTF-8") << UnicodeToWin1250(QStringLiteral("MÍŠA Říčany")) << 0
                                                         << QStringLiteral("MÍŠA Říčany");
        QTest::newRow("UTF-8 with one 8-bit letter") << QByteArray("\xC5\xBD" "\xE1" "bov\xC5\x99" "esky") << 0
                                                      << QStringLiteral("Žábovřesky");
        QTest::newRow("ISO 8859-2 by the options") << QByteArray("\xA9\xBB" "astn\xFD \xAE\xE1k") << int(CodePageIso88592)
                                                   << QStringLiteral("Šťastný Žák");
    }
    void eightBitFilesAsTheOptionsSay()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, codePage);
        QFETCH(QString, expected);
        StagedImport im;
        im.read(tag("QSO_DATE", "20240105") + tag("TIME_ON", "1230") + tag("CALL", "OK1AB") + tag("MODE", "CW") +
                    tag("FREQ", "14.025") + tag("NAME", name) + "<EOR>",
                withCodePage(codePage));
        QCOMPARE(im.count(), 1);
        QCOMPARE(im.record(1)[fiNAME].toString(), expected);
    }

    // A file in Windows-1250 and its twin in UTF-8 stage the same names: every pair of
    // the Czech and Slovak letters, and names in other scripts.
    void namesOfAWholeFile_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("otherCode"); // the names written in the other code
        const QString capitals = QStringLiteral("ÁČĎÉĚÍĹĽŇÓÔŔŘŠŤÚŮÝŽÄ");
        QTest::newRow("capitals") << namesOfPairs(capitals, capitals) << QList<int>{};
        // Windows-1250 writes a capital "Ä" or "Ĺ" before a small letter in no word; the
        // same bytes are the UTF-8 "Ě", "ž" (see wordFormsOfOtherCodesAmongThem).
        QTest::newRow("capital and small letter")
            << namesOfPairs(QString(capitals).remove(u'Ä').remove(u'Ĺ'), capitals.toLower()) << QList<int>{};
        QTest::newRow("small letter and capital") << namesOfPairs(capitals.toLower(), capitals) << QList<int>{};
        QTest::newRow("small letters") << namesOfPairs(capitals.toLower(), capitals.toLower()) << QList<int>{};
        QTest::newRow("other scripts") << QStringList{"Иван", "Ελένη", "Łukasz", "Şükrü", "MÍŠA"} << QList<int>{};
        // Files of two codes: each value comes back, and one line names the first value
        // of the rarer code.
        const QStringList seven{"Zdeněk", "Plzeň", "Šárka", "Řehoř", "Tomáš", "Líbeznice", "Ďáblice"};
        QTest::newRow("seven and one Jiří Čermák") << seven + QStringList{"Jiří Čermák"} << QList<int>{7};
        QTest::newRow("seven and one ÚŽLABINA") << seven + QStringList{"ÚŽLABINA"} << QList<int>{7};
        QTest::newRow("first of the rarer code first") << QStringList{"SOUTĚŽ"} + seven << QList<int>{0};
        // Words that read as UTF-8 too, among Czech names of their own code.
        QStringList contest;
        for (int i = 0; i < 20; ++i)
            contest << QStringLiteral("SOUTĚŽ") << seven[i % 7];
        QTest::newRow("SOUTĚŽ beside names") << contest << QList<int>{};
    }
    void namesOfAWholeFile()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, otherCode);
        const bool beyondWin1250 = UnicodeToWin1250(names.join(QString())).contains(Win1250Unmappable);
        for (const Encode encode : {toWin1250, toUtf8}) {
            if (encode == toWin1250 && beyondWin1250)
                continue; // no Windows-1250 twin
            StagedImport im;
            im.read(qsosNamed(names, encode, otherCode));
            QStringList staged;
            for (qint64 id = 1; id <= im.count(); ++id)
                staged << im.record(id)[fiNAME].toString();
            QCOMPARE(staged, names);
            const QStringList twoCodes = im.messages().filter(QStringLiteral("ve dvou kódováních"));
            QCOMPARE(twoCodes.size(), otherCode.isEmpty() ? 0 : 1);
            if (!otherCode.isEmpty())
                QVERIFY2(twoCodes[0].endsWith(u'"' + names[otherCode[0]] + u'"'), qPrintable(twoCodes[0]));
        }
    }

    // Every word form that the codes can write, one value a record, comes back whole from
    // a file in a code, and from one with every fifth value in another code, which one
    // line tells. A file in an 8-bit code page calls none of its own values UTF-8; one
    // that tells its code outright (the mark, the own export) needs no line at all.
    void wordFormsOfAFile_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("otherCode");
        QTest::addColumn<int>("codePage"); // of the options
        QTest::addColumn<QByteArray>("start");
        const int cp852 = CodePage852, iso = CodePageIso88592, kamenicky = CodePageKamenicky;
        QTest::newRow("CP852") << cp852 << cp852 << cp852 << QByteArray();
        QTest::newRow("ISO 8859-2") << iso << iso << iso << QByteArray();
        QTest::newRow("Kamenický") << kamenicky << kamenicky << kamenicky << QByteArray();
        QTest::newRow("Windows-1250") << 0 << 0 << 0 << QByteArray();
        QTest::newRow("own export") << 0 << 0 << 0 << OwnExportStart;
        QTest::newRow("UTF-8") << Utf8 << Utf8 << 0 << QByteArray();
        QTest::newRow("UTF-8 with the mark") << Utf8 << Utf8 << 0 << Bom;
        QTest::newRow("UTF-8, options CP852") << Utf8 << Utf8 << cp852 << QByteArray();
        QTest::newRow("CP852 with UTF-8") << cp852 << Utf8 << cp852 << QByteArray();
        QTest::newRow("ISO 8859-2 with UTF-8") << iso << Utf8 << iso << QByteArray();
        QTest::newRow("Windows-1250 with UTF-8") << 0 << Utf8 << 0 << QByteArray();
        QTest::newRow("UTF-8 with Windows-1250") << Utf8 << 0 << 0 << QByteArray();
        QTest::newRow("UTF-8 with CP852") << Utf8 << cp852 << cp852 << QByteArray();
    }
    void wordFormsOfAFile()
    {
        QFETCH(int, code);
        QFETCH(int, otherCode);
        QFETCH(int, codePage);
        QFETCH(QByteArray, start);
        const QStringList words = wordForms(code, otherCode);
        QVERIFY(words.size() > 150);
        QList<int> codes;
        for (int i = 0; i < words.size(); ++i)
            codes << (i % 5 == 2 ? otherCode : code);
        StagedImport im;
        im.read(qsosOfNotes(words, codes, start), withCodePage(codePage));
        QCOMPARE(stagedNotes(im), words);
        const QStringList lines = im.messages();
        QCOMPARE(lines.filter(QStringLiteral("ve dvou kódováních")).size(), otherCode == code ? 0 : 1);
        QCOMPARE(lines.filter(QStringLiteral("UTF-8 a dílem")), QStringList());
        if (!start.isEmpty())
            QCOMPARE(lines, QStringList());
        if (code != Utf8 && otherCode == code)
            QCOMPARE(lines.filter(QStringLiteral("čtu ji v UTF-8")), QStringList());
    }

    // Each word form alone in a file. Where nothing else is proven, a value that reads
    // as well both ways is UTF-8, so every UTF-8 word comes back; an 8-bit word comes
    // back, or a line of its record names what it became.
    void wordFormsAlone_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("codePage");
        QTest::newRow("UTF-8") << Utf8 << 0;
        QTest::newRow("UTF-8, options ISO8859-2") << Utf8 << int(CodePageIso88592);
        QTest::newRow("Windows-1250") << 0 << 0;
        QTest::newRow("CP852") << int(CodePage852) << int(CodePage852);
        QTest::newRow("ISO 8859-2") << int(CodePageIso88592) << int(CodePageIso88592);
    }
    void wordFormsAlone()
    {
        QFETCH(int, code);
        QFETCH(int, codePage);
        const QStringList words = wordForms(code, code);
        StagedImport im; // takes the files one after another: record n is the n-th file's
        for (const QString &word : words)
            im.read(qsosOfNotes({word}, {code}), withCodePage(codePage));
        const QStringList staged = stagedNotes(im);
        QCOMPARE(staged.size(), words.size());
        for (int i = 0; i < words.size(); ++i) {
            if (code == Utf8)
                QCOMPARE(staged[i], words[i]);
            const QStringList lines = im.messages().filter(u'"' + staged[i] + u'"');
            QVERIFY2(staged[i] == words[i] || (lines.size() == 1 && TImportStaging::RecordNumberOfLine(lines[0]) == i + 1),
                     qPrintable(words[i] + " became " + staged[i] + " without a word"));
        }
    }

    // What the file says outright decides, and the values its other values prove; the
    // case of the letters only where nothing does. A value read as well both ways has a
    // line unless the file told its code.
    void whatTheFileTells_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QStringList>("staged");
        QTest::addColumn<QStringList>("lines");
        const QStringList capitals{"KOVAč", "SOUčEK", "ďURčO"}; // upper-cased by a writer of ASCII
        QTest::newRow("the mark") << Bom << capitals << QList<int>{Utf8, Utf8, Utf8} << capitals << QStringList();
        QTest::newRow("no mark: the case leans")
            << QByteArray() << QStringList{"KOVAč"} << QList<int>{Utf8} << QStringList{"KOVAÄŤ"}
            << QStringList{EitherLine.arg("KOVAÄŤ", "UTF-8", "KOVAč", "8bitové kódové stránce")};
        const QStringList oddCase{"vÍŤazne", "StĚŽov"};
        QTest::newRow("own export") << OwnExportStart << oddCase << QList<int>{0, 0} << oddCase << QStringList();
        QTest::newRow("Windows-1250 in a UTF-8 file")
            << QByteArray() << QStringList{"Plzeň", "Jiří", "PÄŤ"} << QList<int>{Utf8, Utf8, 0}
            << QStringList{"Plzeň", "Jiří", "Pč"}
            << QStringList{EitherLine.arg("Pč", "8bitové kódové stránce", "PÄŤ", "UTF-8")};
        for (const QString name : {"ΝΊΚΟΣ", "דוד", "ĎUMBIER"})
            QTest::newRow(qPrintable("alone: " + name))
                << QByteArray() << QStringList{name} << QList<int>{Utf8} << QStringList{name}
                << QStringList{EitherLine.arg(name, "8bitové kódové stránce",
                                              Win1250ToUnicode(name.toUtf8()), "UTF-8")};
        // Read as UTF-8, "MáŠŽa" holds a code point no text has.
        QTest::newRow("alone: MáŠŽa") << QByteArray() << QStringList{"MáŠŽa"} << QList<int>{0}
                                      << QStringList{"MáŠŽa"} << QStringList();
        // ISO 8859-2 read with the default code page: "ľ" is the micro sign, a sign
        // between letters, so "Čľapkanica" reads no better as the UTF-8 "ȵapkanica" and
        // takes the file's code; the file gets the hint.
        QTest::newRow("ISO 8859-2 as Windows-1250")
            << QByteArray() << QStringList{"Košice", "Čľapkanica"}
            << QList<int>{int(CodePageIso88592), int(CodePageIso88592)} << QStringList{"Koąice", "Čµapkanica"}
            << QStringList{EitherLine.arg("Čµapkanica", "UTF-8", "ȵapkanica", "8bitové kódové stránce"),
                           "Varování: Hodnota \"Koąice\" obsahuje mezi písmeny znaky jako © ® « » µ ą ľ - je-li "
                           "soubor v kódování ISO 8859-2, importujte ho s kódovou stránkou \"ISO8859-2\" v "
                           "možnostech importu"};
    }
    void whatTheFileTells()
    {
        QFETCH(QByteArray, start);
        QFETCH(QStringList, words);
        QFETCH(QList<int>, codes);
        QFETCH(QStringList, staged);
        QFETCH(QStringList, lines);
        StagedImport im;
        im.read(qsosOfNotes(words, codes, start));
        QCOMPARE(stagedNotes(im), staged);
        QCOMPARE(withoutNumbers(im.messages()), lines);
    }

    // A length that counts the letters of a UTF-8 value speaks for UTF-8: "KOVAč", which
    // its case leans to 8-bit, is read in the file's code.
    void lengthInLettersSpeaksForUtf8()
    {
        StagedImport im;
        im.read("<QSO_DATE:8>20240105<TIME_ON:4>1230<CALL:5>OK1AB<MODE:2>CW<FREQ:6>14.025<RST_SENT:3>599"
                "<RST_RCVD:3>599<COMMENT:5>" + QStringLiteral("KOVAč").toUtf8() + "<EOR>");
        QCOMPARE(stagedNotes(im), QStringList{"KOVAč"});
        QCOMPARE(im.messages(),
                 QStringList({"(1) " + EitherLine.arg("KOVAč", "8bitové kódové stránce", "KOVAÄŤ", "UTF-8"),
                              LettersCountedInFile.arg(1)}));
    }

    // Lengths count the bytes as written. A length counted in letters instead (one short
    // of the bytes of "Plzeň") is read to the end of its letters, with a warning.
    void lengthsCountBytes()
    {
        StagedImport im;
        im.read(Bom + "<QSO_DATE:8>20240105<TIME_ON:4>1230<CALL:5>OK1AB<MODE:2>CW<FREQ:6>14.025" +
                "<NAME:7>Zdeněk<QTH:5>Plzeň<COMMENT:4>ü73<EOR>");
        QCOMPARE(im.count(), 1);
        const TLogRecord r = im.record(1);
        QCOMPARE(r[fiNAME].toString(), QStringLiteral("Zdeněk"));
        QCOMPARE(r[fiQTH].toString(), QStringLiteral("Plzeň"));
        QCOMPARE(r[fiNOTE].toString(), QStringLiteral("ü73"));
        QCOMPARE(im.messages().filter(QStringLiteral("Délka")), QStringList{LettersCountedInFile.arg(1)});
    }

    // Small files as other programs write them: the texts of every staged record and
    // every line.
    void filesOfOtherPrograms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("qths");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QStringList>("messages");
        // Texts beyond ASCII under *_INTL, which win over the plain tag.
        QTest::newRow("CQRLOG") << "cqrlog_intl.adi" << QStringList{"Jiří", "Karel Čapek", "Ľubomír Šťas"}
                                << QStringList{"Říčany u Prahy", "Brno", ""}
                                << QStringList{"Děkuji, 73", "první\r\ndruhý", "ďakujem"} << QStringList{};
        // One value in Windows-1250 turns neither the UTF-8 values nor itself; one line
        // names it.
        QTest::newRow("UTF-8, one stray byte")
            << "utf8_stray_byte.adi" << QStringList{"Jiří", "Zdeněk", "Paweł"} << QStringList{"Plzeň", "", "Łódź"}
            << QStringList{"", "Pěkný signál", ""}
            << QStringList{"Varování: Hodnoty souboru jsou ve dvou kódováních (v UTF-8: 5, v 8bitové kódové "
                           "stránce: 1) - každou čtu v jejím kódování; první hodnota v méně častém z nich: "
                           "\"Pěkný signál\""};
        QTest::newRow("lengths in letters")
            << "utf8_letter_lengths.adi" << QStringList{"Ľubomír", "Jan", "Ji"}
            << QStringList{"Žďár nad Sázavou", "Říčany", "Brno"} << QStringList{"", "Díky za QSO", ""}
            << QStringList{"(3) Varování: Hodnota \"Ji\" je v souboru useknuta uprostřed znaku - neúplný znak "
                           "vynechávám",
                           LettersCountedInFile.arg(3)};
    }
    void filesOfOtherPrograms()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QFETCH(QStringList, qths);
        QFETCH(QStringList, notes);
        QFETCH(QStringList, messages);
        StagedImport im;
        im.readFile(QStringLiteral(VELKOR_TEST_DATA "/") + file);
        QCOMPARE(im.count(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            const TLogRecord r = im.record(i + 1);
            QCOMPARE(r[fiNAME].toString(), names[i]);
            QCOMPARE(r[fiQTH].toString(), qths[i]);
            QCOMPARE(r[fiNOTE].toString(), notes[i]);
        }
        QCOMPARE(im.messages(), messages);
    }

    // The QRZ download: UTF-8 without a mark, read as written.
    void qrzDownload()
    {
        const QString path = SamplesDir + "urbancamo+adif-processor/m0nom_p.204681.20210116183312.adi";
        if (!QFile::exists(path))
            QSKIP("the sample files are not there");
        for (int codePage : {0, int(CodePage852)}) {
            StagedImport im;
            im.readFile(path, withCodePage(codePage));
            QCOMPARE(im.count(), 4567);
            bool found = false;
            for (qint64 id = 1; id <= im.count() && !found; ++id)
                found = im.record(id)[fiQTH].toString() == QStringLiteral("41900 Petäjävesi");
            QVERIFY(found);
        }
    }
};

QTEST_GUILESS_MAIN(TestAdifTextEncoding)
#include "tst_adiftextencoding.moc"
