// The two ADIF writers: the exact bytes of full and short records, the edge cases of
// each field, the selection by marks, progress, failures, and a round trip of a large
// varied log through an ADIF reader of the test's own.

#include "ExportFixture.h"

#include "radio/Amater.h"
#include "export/Export.h"
#include "base/FileError.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sys/resource.h>

#include <csignal>

namespace
{

// The header that the full writer puts in front of a single record: the program line, the record
// count, ADIF_VER and <EOH>, each ended by CRLF. Only files of exactly one record match it.
// fullRecordFields also uses its size to skip the header before it looks for absent text.
const QByteArray Header1 = "Velkor v1.0.1\r\nExported 1 records\r\n<ADIF_VER:4>1.00\r\n<EOH>\r\n";

// A small ADIF reader apart from the program's: fields by their declared byte length,
// records ended by <eor>, everything before <EOH> skipped; values decoded from
// Windows-1250 by the C library.
QList<QHash<QString, QString>> readAdif(const QByteArray &data)
{
    // A record is pushed only when its EOR tag is read, so fields after the last EOR are dropped.
    // `current` holds the fields seen since the previous EOR, keyed by upper-case tag name. A
    // repeated tag keeps the later value.
    QList<QHash<QString, QString>> records;
    QHash<QString, QString> current;
    // Reading starts just past the 5 bytes of "<EOH>". Without one it starts at byte 0, so a file
    // with no header is read from its start. The search is case-sensitive, which matches the
    // upper-case <EOH> that Header1 shows the writers put out.
    qsizetype pos = data.indexOf("<EOH>");
    pos = pos < 0 ? 0 : pos + 5;
    // Each pass reads one tag, from a '<' to the next '>'. Value bytes are jumped over by their
    // declared length, so a '<' inside a value, as in the note "<73> & GL", is never taken for a
    // tag.
    while ((pos = data.indexOf('<', pos)) >= 0) {
        const qsizetype close = data.indexOf('>', pos);
        // A '<' with no '>' after it ends the reading, and the record it would belong to is
        // dropped.
        if (close < 0)
            break;
        const QByteArray spec = data.mid(pos + 1, close - pos - 1);
        pos = close + 1;
        // The end tag is matched in any case; the writers put out "<eor>".
        if (spec.toUpper() == "EOR") {
            records << current;
            current.clear();
            continue;
        }
        // "QSL_VIA:6" splits into the name and "6"; a third part, such as a type, is ignored. A
        // tag without a length gives an empty parts.value(1), which toInt turns into 0, so the
        // value is empty.
        const QList<QByteArray> parts = spec.split(':');
        const int length = parts.value(1).toInt();
        // The value is exactly `length` bytes, decoded one byte per letter from Windows-1250. For
        // "<QTH:5>Praha" it takes "Praha", and the next search starts right after it.
        current.insert(QString::fromLatin1(parts[0].toUpper()), FromCp1250(data.mid(pos, length)));
        pos += length;
    }
    return records;
}

} // namespace

// Each test function builds its own ExportFixture log, writes it with one of the writers and
// checks the bytes of the written file. Data functions feed rows of values that go over the
// fixture's default QSO.
class TestExportAdif : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs under the Czech locale, whose decimal separator is a comma. The files still
    // expect "14.025", so the ADIF numbers are checked not to follow the locale.
    void init() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }
    // This runs after each test function, a failed one included, so the process goes back to the C
    // locale.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void fullRecordBytes();
    void fullRecordFields_data();
    void fullRecordFields();
    void shortRecordBytes();
    void shortRecordMessages_data();
    void shortRecordMessages();
    void lostLettersNamed_data();
    void lostLettersNamed();
    void marksSelectRowsInListOrder();
    void progress_data();
    void progress();
    void failingProgressDoesNotStopExport();
    void unwritableFileKeepsOldOne();
    void fullDiskKeepsOldOne();
    void roundTrip();
};

void TestExportAdif::fullRecordBytes()
{
    ExportFixture fx;
    // These values go over the fixture's default QSO. QSLO, QSLP and EQSLP of 1 come out as Y,
    // NOTE comes out as COMMENT, and IOTA "EU123" comes out as "EU-123" with length 6, the dash
    // put in by the writer.
    fx.add(ExportFixture::qso({{"NOTE", "první spojení"},
                               {"IOTA", "EU123"},
                               {"AWARD", "OKDA"},
                               {"QSLVIA", "OK1XYZ"},
                               {"QSLO", 1},
                               {"QSLP", 1},
                               {"EQSLP", 1}}));
    const QString file = fx.path("full.adi");
    // An empty list of marks writes every row. The last empty argument means no progress callback.
    ExportADIF(fx.open(), {}, file, {});
    // Fields come in fixed groups. The first group sits on the record's first line, every other
    // group on a line of its own indented by a tab, CRLF after each line, and "<eor>" closes the
    // record. COMMENT:13 counts bytes: "první spojení" is 13 letters, and each Czech letter is one
    // Windows-1250 byte, so the two counts agree. CALL, the reports, the locators, QTH, NAME, the
    // zones and TX_PWR come from the default QSO.
    const QByteArray expected = Header1 +
                                "<QSO_DATE:8>20070203<TIME_ON:6>070509<FREQ:6>14.025<BAND:3>20m<MODE:2>CW\r\n"
                                "\t<CALL:6>OK1ABC\r\n"
                                "\t<RST_RCVD:3>579<RST_SENT:3>599\r\n"
                                "\t<MY_GRIDSQUARE:6>JN79SX<GRIDSQUARE:6>JO70FC\r\n"
                                "\t<QTH:5>Praha<NAME:3>Jan\r\n"
                                "\t<QSL_RCVD:1>Y<QSL_SENT:1>Y<EQSL_RCVD:1>Y<QSL_VIA:6>OK1XYZ\r\n"
                                "\t<ITUZ:2>28<CQZ:2>15<DXCCP:2>OK<IOTA:6>EU-123<AWARD:4>OKDA\r\n"
                                "\t<TX_PWR:3>100\r\n"
                                "\t<COMMENT:13>prvn\xED spojen\xED\r\n"
                                "<eor>\r\n";
    QCOMPARE(ReadTestFile(file), expected);
}

void TestExportAdif::fullRecordFields_data()
{
    // `values` go over the default QSO. `present` must be found anywhere in the file. `absent`,
    // when it is not empty, must not be found after the header.
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QByteArray>("present");
    QTest::addColumn<QByteArray>("absent");

    // A null QVariant empties the field. An empty text field is still written, with length 0, as
    // NAME:0 and GRIDSQUARE:0 show.
    const QVariant null;
    QTest::newRow("empty NAME") << QVariantMap{{"NAME", null}} << QByteArray("<QTH:5>Praha<NAME:0>\r\n")
                                << QByteArray();
    QTest::newRow("empty LOCP") << QVariantMap{{"LOCP", null}} << QByteArray("<GRIDSQUARE:0>\r\n")
                                << QByteArray();
    // MODE 0 writes no MODE tag at all, so the first line ends after BAND and the CALL line
    // follows.
    QTest::newRow("MODE 0") << QVariantMap{{"MODE", 0}} << QByteArray("<BAND:3>20m\r\n\t<CALL:")
                            << QByteArray("<MODE");
    // Outside the bands, no BAND field: other programs know no band "Mimo!".
    QTest::newRow("BAND 28") << QVariantMap{{"BAND", 28}} << QByteArray("<FREQ:6>14.025<MODE:")
                             << QByteArray("<BAND");
    // FREQ 0 is written as "0", one byte, and band 28 still drops BAND.
    QTest::newRow("0 MHz") << QVariantMap{{"FREQ", 0.0}, {"BAND", 28}} << QByteArray("<FREQ:1>0<MODE:")
                           << QByteArray("<BAND");
    // Whole megahertz lose the point and its zeros: 14.0 is written as "14" with length 2.
    QTest::newRow("FREQ 14") << QVariantMap{{"FREQ", 14.0}} << QByteArray("<FREQ:2>14<BAND:") << QByteArray();
    QTest::newRow("FREQ 3.5255") << QVariantMap{{"FREQ", 3.5255}} << QByteArray("<FREQ:6>3.5255<")
                                 << QByteArray();
    QTest::newRow("FREQ 144.3") << QVariantMap{{"FREQ", 144.3}} << QByteArray("<FREQ:5>144.3<")
                                << QByteArray();
    // 7.03125 is exact in binary and stands on the half of the fourth decimal. It is written
    // rounded up, as "7.0313", so at most four decimals are written.
    QTest::newRow("FREQ five decimals")
        << QVariantMap{{"FREQ", 7.03125}} << QByteArray("<FREQ:6>7.0313<") << QByteArray();
    // 0.5 is written with a point. The absent "," checks that the Czech comma does not reach
    // TX_PWR.
    QTest::newRow("PWR 0.5") << QVariantMap{{"PWR", 0.5}} << QByteArray("<TX_PWR:3>0.5\r\n")
                             << QByteArray(",");
    // Unlike the text fields, an empty power is written as "0", not as a zero-length tag.
    QTest::newRow("PWR empty") << QVariantMap{{"PWR", null}} << QByteArray("<TX_PWR:1>0\r\n") << QByteArray();
    QTest::newRow("date and time") << QVariantMap{{"DAT", QDate(2007, 2, 3)}, {"UTC", QTime(7, 5, 9)}}
                                   << QByteArray("<QSO_DATE:8>20070203<TIME_ON:6>070509<") << QByteArray();
    // Midnight is written as six zeros, not left empty.
    QTest::newRow("midnight") << QVariantMap{{"DAT", QDate(1999, 12, 31)}, {"UTC", QTime(0, 0)}}
                              << QByteArray("<QSO_DATE:8>19991231<TIME_ON:6>000000<") << QByteArray();
    // The default QSO has no IOTA and no AWARD, so the zone line ends after DXCCP and no empty
    // IOTA tag is written.
    QTest::newRow("no IOTA, no AWARD")
        << QVariantMap{} << QByteArray("<DXCCP:2>OK\r\n") << QByteArray("<IOTA");
    // AWARD without IOTA follows DXCCP directly on the same line.
    QTest::newRow("AWARD alone") << QVariantMap{{"AWARD", "WAC"}} << QByteArray("<DXCCP:2>OK<AWARD:3>WAC\r\n")
                                 << QByteArray("<IOTA");
    // Without a NOTE no COMMENT line is written, so the TX_PWR line is followed by "<eor>".
    QTest::newRow("no NOTE") << QVariantMap{} << QByteArray("<TX_PWR:3>100\r\n<eor>\r\n")
                             << QByteArray("COMMENT");
    // QSLO 0 to 3 are written as N, Y, R and I; roundTrip checks all four through the letters
    // "NYRI".
    QTest::newRow("QSLO 2") << QVariantMap{{"QSLO", 2}} << QByteArray("<QSL_SENT:1>R") << QByteArray();
    QTest::newRow("QSLO 3") << QVariantMap{{"QSLO", 3}} << QByteArray("<QSL_SENT:1>I") << QByteArray();
    QTest::newRow("QSL states 0") << QVariantMap{}
                                  << QByteArray("<QSL_RCVD:1>N<QSL_SENT:1>N<EQSL_RCVD:1>N<QSL_VIA:0>\r\n")
                                  << QByteArray();
    QTest::newRow("QSLP 1") << QVariantMap{{"QSLP", 1}} << QByteArray("<QSL_RCVD:1>Y<QSL_SENT:1>N")
                            << QByteArray();
    // Empty zones and an empty entity are written as zero-length tags on their tab-indented line.
    QTest::newRow("empty zones") << QVariantMap{{"ITU", null}, {"WAZ", null}, {"DXCC", null}}
                                 << QByteArray("\t<ITUZ:0><CQZ:0><DXCCP:0>\r\n") << QByteArray();
    // The note's bytes go out raw, with nothing escaped. The letters a, <, b, >, CR, LF and the
    // one-byte č make the length 7.
    QTest::newRow("brackets and line break in bytes")
        << QVariantMap{{"NOTE", "a<b>\r\nč"}} << QByteArray("\t<COMMENT:7>a<b>\r\n\xE8\r\n<eor>")
        << QByteArray();
    // "Ústí n. L." is 10 letters and 10 bytes.
    QTest::newRow("Czech letters one byte each")
        << QVariantMap{{"QTH", "Ústí n. L."}, {"NAME", "Jiří"}}
        << QByteArray("<QTH:10>\xDAst\xED n. L.<NAME:4>Ji\xF8\xED\r\n") << QByteArray();
    // Ω and the emoji have no Windows-1250 byte, so each becomes one '?'. The emoji takes two
    // UTF-16 units in a QString but still gives a single '?', so the length is 6.
    QTest::newRow("character outside the code page")
        << QVariantMap{{"NAME", "Ωmega😀"}} << QByteArray("<NAME:6>?mega?\r\n") << QByteArray();
}

void TestExportAdif::fullRecordFields()
{
    QFETCH(QVariantMap, values);
    QFETCH(QByteArray, present);
    QFETCH(QByteArray, absent);
    ExportFixture fx;
    fx.add(ExportFixture::qso(values));
    const QString file = fx.path("one.adi");
    // With empty marks every row is written, here the one QSO.
    ExportADIF(fx.open(), {}, file, {});
    const QByteArray data = ReadTestFile(file);
    // The whole file is printed when the check fails.
    QVERIFY2(data.contains(present), data.constData());
    // Only the bytes past Header1's length are searched, so text in the header cannot count as a
    // tag of the record.
    if (!absent.isEmpty())
        QVERIFY2(!data.mid(Header1.size()).contains(absent), data.constData());
}

void TestExportAdif::shortRecordBytes()
{
    ExportFixture fx;
    // MODE 2 is written as SSB and QSLP 1 gives QSL_RCVD Y. The NOTE is not part of the short
    // record.
    fx.add(ExportFixture::qso({{"QSLP", 1}, {"NOTE", "nic"}, {"MODE", 2}}));
    // An empty RSTO gives RST_SENT:0. MODE 0 and band 28 mean neither MODE nor BAND is written.
    // FREQ 0.5 is written as "0.5".
    fx.add(ExportFixture::qso({{"DAT", QDate(2008, 1, 1)},
                               {"CALL", "G3XYZ"},
                               {"RSTO", QVariant()},
                               {"MODE", 0},
                               {"BAND", 28},
                               {"FREQ", 0.5}}));
    const QString file = fx.path("eqsl.adi");
    // The short writer takes its arguments as marks, message, progress, file. The message goes
    // into every record as QSLMSG.
    ExportADIFShort(fx.open(), {}, "TNX QSO 73", {}, file);
    // Each short record is one line with no tabs, CALL first and RST_SENT before RST_RCVD. It
    // carries no QTH, NAME or COMMENT, and the header counts both records.
    QCOMPARE(
        ReadTestFile(file),
        QByteArray("Velkor v1.0.1\r\nExported 2 records\r\n<ADIF_VER:4>1.00\r\n<EOH>\r\n"
                   "<CALL:6>OK1ABC<QSO_DATE:8>20070203<TIME_ON:6>070509<FREQ:6>14.025<BAND:3>20m<MODE:3>SSB"
                   "<RST_SENT:3>599<RST_RCVD:3>579<MY_GRIDSQUARE:6>JN79SX<QSL_RCVD:1>Y<QSLMSG:10>TNX QSO 73"
                   "<eor>\r\n"
                   "<CALL:5>G3XYZ<QSO_DATE:8>20080101<TIME_ON:6>070509<FREQ:3>0.5"
                   "<RST_SENT:0><RST_RCVD:3>579<MY_GRIDSQUARE:6>JN79SX<QSL_RCVD:1>N<QSLMSG:10>TNX QSO 73"
                   "<eor>\r\n"));
}

void TestExportAdif::shortRecordMessages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("field");
    // An empty message is still written, with length 0, right before "<eor>".
    QTest::newRow("empty") << QString() << QByteArray("<QSLMSG:0><eor>\r\n");
    // "Děkuji" is 6 letters and 6 Windows-1250 bytes.
    QTest::newRow("Czech") << QStringLiteral("Děkuji") << QByteArray("<QSLMSG:6>D\xECkuji<eor>\r\n");
    // Brackets in the message are written raw as well.
    QTest::newRow("brackets") << QStringLiteral("<73>") << QByteArray("<QSLMSG:4><73><eor>\r\n");
}

void TestExportAdif::shortRecordMessages()
{
    QFETCH(QString, message);
    QFETCH(QByteArray, field);
    ExportFixture fx;
    fx.addMany(3);
    const QString file = fx.path("msg.adi");
    ExportADIFShort(fx.open(), {}, message, {}, file);
    // Three QSOs must give the field exactly three times, so the message closes every record
    // directly before "<eor>".
    QCOMPARE(ReadTestFile(file).count(field), 3);
}

// Every text export counts the QSOs that lose letters Windows-1250 lacks, from the fields
// that form writes, and names the first few, each lost letter once.
void TestExportAdif::lostLettersNamed_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QList<QVariantMap>>("qsos");
    QTest::addColumn<QStringList>("named"); // after the two lines of text and a blank one

    // The eight QTHs give the calls LA0A to LA7A, because seven.size() is read before each append.
    // Brno loses nothing, so seven QSOs are counted. The first five are named, and the other two
    // are summed up in the last line, "a další QSO (2)".
    QList<QVariantMap> seven;
    for (const char *qth : {"Tromsø", "Brno", "Ørsta", "Åsen", "Muñoz", "João", "Sigurður", "Þór"})
        seven << QVariantMap{{"CALL", QStringLiteral("LA%1A").arg(seven.size())}, {"QTH", qth}};
    QTest::newRow("ADIF, seven QSOs, five named")
        << "adif" << seven
        << QStringList{"LA0A 03.02.2007 07:05: ø", "LA2A 03.02.2007 07:05: Ø", "LA3A 03.02.2007 07:05: Å",
                       "LA4A 03.02.2007 07:05: ñ", "LA5A 03.02.2007 07:05: ã", "a další QSO (2)"};
    // The short form does not write NAME, so the Ø of Øyvind is not counted. The ñ of the report
    // and the å of the QSL message that the test passes are counted, each once, on the QSO's one
    // line.
    QTest::newRow("eQSL, a name the form does not write, the QSL message")
        << "eqsl" << QList<QVariantMap>{{{"NAME", "Øyvind"}, {"RSTO", "5ñ9"}}} << QStringList{"OK1ABC 03.02.2007 07:05: å, ñ"};
    // Without a time the line gives the date only.
    QTest::newRow("ADIF, a QSO without a time")
        << "adif" << QList<QVariantMap>{{{"CALL", "UA3ABE"}, {"UTC", QVariant()}, {"QTH", "Tromsø"}}}
        << QStringList{"UA3ABE 03.02.2007: ø"};
    // The two emoji in NOTE are named once. A sign outside the basic plane is named whole, not as
    // two halves.
    QTest::newRow("CSV, several fields, a sign outside the basic plane")
        << "csv" << QList<QVariantMap>{{{"NAME", "Åse Øyvind"}, {"QTH", "Ørsta Å"}, {"NOTE", "73 😀😀"}}}
        << QStringList{"OK1ABC 03.02.2007 07:05: Å, Ø, 😀"};
    // Czech letters and the en dash have Windows-1250 bytes, so OK1JIR loses nothing. Only the ø
    // of Køge is counted.
    QTest::newRow("CSV, Czech letters kept, one lost beside them")
        << "csv"
        << QList<QVariantMap>{{{"CALL", "OK1JIR"}, {"NAME", "Jiří"}, {"QTH", "Říčany – Ždár"}},
                              {{"CALL", "OZ1KOG"}, {"NAME", "Šťastný"}, {"QTH", "Køge"}}}
        << QStringList{"OZ1KOG 03.02.2007 07:05: ø"};
}

void TestExportAdif::lostLettersNamed()
{
    QFETCH(QString, form);
    QFETCH(QList<QVariantMap>, qsos);
    QFETCH(QStringList, named);
    ExportFixture fx;
    for (const QVariantMap &values : qsos)
        fx.add(ExportFixture::qso(values));
    const QString file = fx.path("lost");
    LogQuery &query = fx.open();
    // Each writer returns the lost-letter count and message. The eQSL form gets a QSL message that
    // holds an å of its own.
    const TExportLostLetters lost = form == u"adif"   ? ExportADIF(query, {}, file, {})
                                    : form == u"eqsl" ? ExportADIFShort(query, {}, "Takk, Håkon", {}, file)
                                                      : ExportCSV(query, {}, file, {});
    // lines[1] is the count line; the named QSOs begin after the blank third line.
    const QStringList lines = lost.Message().split(u'\n');
    QCOMPARE(lines.mid(3), named);
    // As many records of the file hold a "?" as QSOs are counted.
    const QByteArray data = ReadTestFile(file);
    int withMark = 0;
    // A record counts as marked when its bytes hold a '?'. Records end at "<eor>" for ADIF and at
    // CRLF for CSV. The header falls into the first slice. Each next slice starts one byte past
    // the found end, so it begins with the rest of the "<eor>" tag or with the LF, and neither
    // holds a '?'.
    for (qsizetype from = 0, end = 0; (end = data.indexOf(form == u"csv" ? "\r\n" : "<eor>", from)) >= 0; from = end + 1)
        withMark += data.sliced(from, end - from).contains('?');
    QCOMPARE(lost.Count(), withMark);
    // When nothing is lost the second line is empty or missing, and value(1) gives an empty string
    // in both cases.
    QCOMPARE(lines.value(1), withMark ? QStringLiteral("Počet QSO se ztracenými znaky: %1").arg(withMark) : QString());
}

void TestExportAdif::marksSelectRowsInListOrder()
{
    ExportFixture fx;
    // addMany returns the ids in insertion order. The compared calls show that the QSO at index n
    // has the call "OK" followed by n.
    const QList<qint64> ids = fx.addMany(1000);
    LogQuery &q = fx.open();
    // The cursor is moved first, so that the place where the export leaves it can be checked.
    q.SetRecNo(10);
    const QString file = fx.path("marked.adi");
    // The marks are given in the order 700, 5, 300, and the records are written in that order, not
    // in the table's.
    ExportADIF(q, {ids[700], ids[5], ids[300]}, file, {});
    const QByteArray data = ReadTestFile(file);
    QVERIFY(data.contains("\r\nExported 3 records\r\n"));
    const auto records = readAdif(data);
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[0]["CALL"], QStringLiteral("OK700"));
    QCOMPARE(records[1]["CALL"], QStringLiteral("OK5"));
    QCOMPARE(records[2]["CALL"], QStringLiteral("OK300"));
    // The query stays on the last row written, its views told once at the end.
    QCOMPARE(q.Bookmark(), ids[300]);
    // The export leaves the query's controls enabled again.
    QVERIFY(!q.ControlsDisabled());

    // Without marks all 1000 rows are written, and the cursor ends on the last one, record number
    // 1000.
    ExportADIF(q, {}, file, {});
    QVERIFY(ReadTestFile(file).contains("\r\nExported 1000 records\r\n"));
    QCOMPARE(readAdif(ReadTestFile(file)).size(), 1000);
    QCOMPARE(q.RecNo(), 1000);
}

void TestExportAdif::progress_data()
{
    // `count` QSOs are added, and the first `marks` of them are passed as marks. A value of 0
    // passes none, so the whole log is exported.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("marks");
    QTest::addColumn<QList<int>>("expected"); // empty: 1..100 each once

    // {-1} stands for no call at all, because an empty list already means 1 to 100.
    QTest::newRow("one record: no call") << 1 << 0 << QList<int>{-1};
    QTest::newRow("one mark of many: no call") << 50 << 1 << QList<int>{-1};
    // The expected lists agree with a percentage of (written − 1)·100/(total − 1), truncated and
    // passed on only when it rises. Two records give 100 alone, three give 50 and 100, and four
    // marks give 33, 66 and 100. The first record gives 0, which is not passed on, so one record
    // gives no call.
    QTest::newRow("two records") << 2 << 0 << QList<int>{100};
    QTest::newRow("three records") << 3 << 0 << QList<int>{50, 100};
    QTest::newRow("four marks") << 50 << 4 << QList<int>{33, 66, 100};
    QTest::newRow("a thousand") << 1000 << 0 << QList<int>{};
    // With 201 records the second gives 1·100/200, truncated to 0, which is not passed on. The
    // values 1 to 100 then come once each.
    QTest::newRow("201 records") << 201 << 0 << QList<int>{};
}

void TestExportAdif::progress()
{
    QFETCH(int, count);
    QFETCH(int, marks);
    QFETCH(QList<int>, expected);
    // The row's markers become the exact list of calls expected.
    if (expected == QList<int>{-1})
        expected.clear();
    else if (expected.isEmpty())
        for (int p = 1; p <= 100; ++p)
            expected << p;

    ExportFixture fx;
    const QList<qint64> ids = fx.addMany(count);
    LogQuery &q = fx.open();
    using Routine = std::function<void(const QList<TBookmark> &, const TProgressEvent &)>;
    const QString file = fx.path("p.out");
    // All five text writers, the short one with an empty message, must keep the same progress
    // rule. Each writes to the same file in turn.
    const QList<Routine> routines{
        [&](const QList<TBookmark> &m, const TProgressEvent &e) { ExportADIF(q, m, file, e); },
        [&](const QList<TBookmark> &m, const TProgressEvent &e) { ExportADIFShort(q, m, "", e, file); },
        [&](const QList<TBookmark> &m, const TProgressEvent &e) { ExportCSV(q, m, file, e); },
        [&](const QList<TBookmark> &m, const TProgressEvent &e) { ExportTXT(q, m, file, e); },
        [&](const QList<TBookmark> &m, const TProgressEvent &e) { ExportXLS(q, m, file, e); },
    };
    for (const Routine &routine : routines) {
        ProgressLog progress;
        // ids.mid(0, 0) is empty, so the rows with marks 0 export the whole log.
        routine(ids.mid(0, marks), progress.event());
        QCOMPARE(progress.calls, expected);
        // The same export without a callback must run through as well.
        routine(ids.mid(0, marks), {}); // no callback at all
    }
}

void TestExportAdif::failingProgressDoesNotStopExport()
{
    ExportFixture fx;
    fx.addMany(10);
    const QString file = fx.path("p.adi");
    // The callback throws on every call. The test passes only if ExportADIF returns normally and
    // all ten records are in the file.
    ExportADIF(fx.open(), {}, file, [](int) { throw std::runtime_error("display gone"); });
    QCOMPARE(readAdif(ReadTestFile(file)).size(), 10);
}

void TestExportAdif::unwritableFileKeepsOldOne()
{
    ExportFixture fx;
    fx.addMany(2);
    LogQuery &q = fx.open();
    // The folder does not exist, so the file cannot be created.
    const QString missingFolder = fx.path("no/such/folder/x.adi");
    try {
        ExportADIF(q, {}, missingFolder, {});
        // This is reached only when no EFileError was thrown.
        QFAIL("no failure");
    } catch (const EFileError &e) {
        // The message quotes the path between "Soubor \"" and "\" nelze vytvořit!". Only its two
        // ends are compared, so the form of the path does not matter.
        QVERIFY2(e.message().startsWith(QStringLiteral("Soubor \"")), qPrintable(e.message()));
        QVERIFY2(e.message().endsWith(QStringLiteral("\" nelze vytvořit!")), qPrintable(e.message()));
    }
    // The failure also leaves the query's controls enabled.
    QVERIFY(!q.ControlsDisabled());
}

void TestExportAdif::fullDiskKeepsOldOne()
{
    // A file-size limit makes writes fail part-way, as a full disk does.
    ExportFixture fx;
    // 12000 QSOs make far more than the 256 KiB the file may grow to, so the write fails part-way.
    fx.addMany(12000);
    LogQuery &q = fx.open();
    const QString file = fx.path("old.adi");
    // The old file has known bytes to check afterwards.
    QVERIFY(WriteTestFile(file, "older export\r\n"));
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of the signal
    // ending the process, which is its default action.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit is lowered, which a process may do without privilege, so the saved
    // limits can be put back.
    limited.rlim_cur = 256 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString failure;
    // If nothing is thrown, `failure` stays empty and the check after the restore fails.
    try {
        ExportADIF(q, {}, file, {});
    } catch (const EFileError &e) {
        failure = e.message();
    }
    // The limit and the handler are restored before any check, because a failed QVERIFY returns at
    // once and would leave the process limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    // The message ends in "\" nelze zapisovat!", the error for writing, not the one for creating
    // the file.
    QVERIFY2(failure.endsWith(QStringLiteral("\" nelze zapisovat!")), qPrintable(failure));
    // The earlier export keeps its exact bytes although the new one failed.
    QCOMPARE(ReadTestFile(file), QByteArray("older export\r\n"));
    // No other file with ".adi" anywhere in its name is left in the log's folder, so nothing
    // written before the failure remains there.
    QCOMPARE(QDir(fx.log.folder()).entryList(QDir::Files).filter(".adi"), QStringList{"old.adi"});
}

void TestExportAdif::roundTrip()
{
    // A few thousand varied QSOs: every field comes back, FREQ and PWR to four decimals.
    ExportFixture fx;
    // A fixed seed gives the same log on every run.
    QRandomGenerator random(20070203);
    const QStringList names{"Jiří", "Šárka", "Ľubomír", "Žofie", "Ořech", "Jan", "Zdeněk", "Růžena", "Čeněk"};
    const QStringList notes{"první spojení", "QSL přes bureau; díky", "<73> & GL", "dva\r\nřádky",
                            "ěščřžýáíé ĚŠČŘŽÝÁÍÉ ůú ÚŮ ňť ďĎ"};
    const int count = 3000;
    {
        // All inserts go into one transaction, committed once. The table object is gone before the
        // fixture's query opens.
        LogTable table(fx.log.connectionName());
        table.StartTransaction();
        for (int i = 0; i < count; ++i) {
            TLogRecord r;
            // Dates run over 12000 days from 1990-01-01, and times are set to the second.
            r[fiDAT] = QDate(1990, 1, 1).addDays(random.bounded(12000));
            r[fiUTC] = QTime(0, 0).addSecs(random.bounded(86400));
            r[fiCALL] = QStringLiteral("OK%1/P").arg(i);
            // Frequencies run from 0.000001 to just under 440 MHz with six decimals, so most of
            // them must be rounded to four when written.
            r[fiFREQ] = random.bounded(1, 440000000) / 1e6;
            // Bands cover all BandCount values, so BandOutside, which is written without BAND,
            // also occurs.
            r[fiBAND] = random.bounded(BandCount);
            r[fiMODE] = random.bounded(ModeCount);
            // Every seventh QSO has no sent report; the others get "5", a digit and "9".
            r[fiRSTO] = i % 7 ? QStringLiteral("5%1%2").arg(random.bounded(10)).arg(9) : QVariant();
            r[fiRSTP] = QStringLiteral("%1").arg(random.bounded(10, 60));
            // Empty fields come in fixed steps: every fifth name and every third QTH are empty,
            // every fourth partner locator is empty, QSL_VIA is set on every sixth QSO, and a note
            // is set only on odd rows.
            r[fiNAME] = i % 5 ? names[random.bounded(names.size())] : QVariant();
            r[fiQTH] = i % 3 ? QStringLiteral("Město č. %1").arg(i) : QVariant();
            r[fiLOCO] = QStringLiteral("JN79SX");
            r[fiLOCP] = i % 4 ? QStringLiteral("JO%1FC").arg(10 + i % 90) : QVariant();
            r[fiQSLO] = random.bounded(4);
            r[fiQSLP] = random.bounded(2);
            r[fiEQSLP] = random.bounded(2);
            r[fiQSLVIA] = i % 6 ? QVariant() : QStringLiteral("W3HNK");
            r[fiNOTE] = i % 2 ? notes[random.bounded(notes.size())] : QVariant();
            // Power has four decimals and goes up to 1500. Every ninth value gets 0.00004 more,
            // below half of the fourth decimal, so it is written rounded back down.
            r[fiPWR] = random.bounded(0, 15000001) / 10000.0 + (i % 9 == 0 ? 0.00004 : 0.0);
            // QRB is set but never written, which the last check of each row confirms.
            r[fiQRB] = double(random.bounded(20000));
            r[fiDXCC] = i % 8 ? QStringLiteral("OK") : QVariant();
            // IOTA is stored without a dash. The writer adds one, and the comparison removes it
            // again.
            r[fiIOTA] = i % 10 ? QVariant() : QStringLiteral("EU%1").arg(100 + i % 900);
            // ITU is 1 to 90 and WAZ is 1 to 40; they are empty on every eleventh and every
            // thirteenth row.
            r[fiITU] = i % 11 ? QVariant(random.bounded(1, 91)) : QVariant();
            r[fiWAZ] = i % 13 ? QVariant(random.bounded(1, 41)) : QVariant();
            r[fiAWARD] = i % 4 ? QVariant() : QStringLiteral("OKDA-%1").arg(i % 1000);
            table.Insert(r);
        }
        table.Commit();
    }
    LogQuery &q = fx.open();
    const QString file = fx.path("all.adi");
    ExportADIF(q, {}, file, {});
    const auto records = readAdif(ReadTestFile(file));
    // Every QSO is written, none lost on the way.
    QCOMPARE(records.size(), count);

    // A null field gives an empty string, which is the value read from a zero-length tag.
    const auto text = [](const TLogRecord &r, int field) { return r[field].toString(); };
    // Four decimals at most, rounded to the nearest.
    const auto fourDecimals = [](const QString &written, double value) {
        // The pattern accepts digits with an optional point and one to four decimals, the last of
        // them not 0. "14" passes while "14.0" and "14." do not, so trailing zeros are checked to
        // be dropped.
        static const QRegularExpression form(QStringLiteral("^\\d+(\\.\\d{0,3}[1-9])?$"));
        // The tolerance is half a step of the fourth decimal plus 1e-9 for binary error. A power
        // of 12.00004 written as "12" is 0.00004 off and passes.
        return form.match(written).hasMatch() && qAbs(written.toDouble() - value) <= 0.5e-4 + 1e-9;
    };
    const QString sentLetters = QStringLiteral("NYRI");
    for (int row = 0; row < count; ++row) {
        // Rows are taken in the query's order and matched to the records in file order.
        const TLogRecord r = q.RecordAt(row);
        const auto &a = records[row];
        const QString where = QStringLiteral("row %1").arg(row);
        QVERIFY2(QDate::fromString(a["QSO_DATE"], "yyyyMMdd") == r[fiDAT].toDate(), qPrintable(where));
        QVERIFY2(QTime::fromString(a["TIME_ON"], "hhmmss") == r[fiUTC].toTime(), qPrintable(where));
        QCOMPARE(a["CALL"], text(r, fiCALL));
        QVERIFY2(fourDecimals(a["FREQ"], r[fiFREQ].toDouble()), qPrintable(where + a["FREQ"]));
        // The expected value is the band's name, or no BAND tag at all when the band is
        // BandOutside.
        QCOMPARE(a.value("BAND"), r[fiBAND].toInt() == BandOutside ? QString() : BandNames[r[fiBAND].toInt()]);
        QCOMPARE(a.contains("BAND"), r[fiBAND].toInt() != BandOutside);
        QCOMPARE(a["MODE"], ModeNames[r[fiMODE].toInt()]);
        QCOMPARE(a["RST_SENT"], text(r, fiRSTO));
        QCOMPARE(a["RST_RCVD"], text(r, fiRSTP));
        QCOMPARE(a["NAME"], text(r, fiNAME));
        QCOMPARE(a["QTH"], text(r, fiQTH));
        QCOMPARE(a["MY_GRIDSQUARE"], text(r, fiLOCO));
        QCOMPARE(a["GRIDSQUARE"], text(r, fiLOCP));
        // sentLetters maps QSLO 0 to 3 onto N, Y, R and I.
        QCOMPARE(a["QSL_SENT"], QString(sentLetters[r[fiQSLO].toInt()]));
        QCOMPARE(a["QSL_RCVD"], QString(r[fiQSLP].toInt() ? "Y" : "N"));
        QCOMPARE(a["EQSL_RCVD"], QString(r[fiEQSLP].toInt() ? "Y" : "N"));
        QCOMPARE(a["QSL_VIA"], text(r, fiQSLVIA));
        // COMMENT is present exactly when the note is not empty.
        QCOMPARE(a.value("COMMENT"), text(r, fiNOTE));
        QCOMPARE(a.contains("COMMENT"), !r.isEmpty(fiNOTE));
        QVERIFY2(fourDecimals(a["TX_PWR"], r[fiPWR].toDouble()), qPrintable(where + a["TX_PWR"]));
        QCOMPARE(a["DXCCP"], text(r, fiDXCC));
        // The writer's dash is removed; a missing IOTA gives an empty string on both sides.
        QCOMPARE(a.value("IOTA").remove(u'-'), text(r, fiIOTA));
        QCOMPARE(a.value("AWARD"), text(r, fiAWARD));
        QCOMPARE(a["ITUZ"], text(r, fiITU));
        QCOMPARE(a["CQZ"], text(r, fiWAZ));
        // Neither QRB nor an ID is exported.
        QVERIFY(!a.contains("QRB") && !a.contains("ID"));
    }
}

QTEST_GUILESS_MAIN(TestExportAdif)
#include "tst_exportadif.moc"
