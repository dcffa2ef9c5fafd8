// The ADIF reader: tags and their field handling, the completion of a record at its end,
// the duplicate check, the scanner's edge cases, and the sample files of other programs.

#include "ExportFixture.h"
#include "ImportTestSupport.h"

#include "radio/CharSet.h"
#include "export/Export.h"
#include "base/Crc32.h"
#include "base/Formats.h"
#include "radio/Amater.h"
#include "import/EmptyValue.h"
#include "import/ImportDupeIndex.h"
#include "log/LogConnection.h"
#include "import/MessageFormat.h"
#include "TempLog.h"
#include "base/VelkorError.h"
#include "log/VkrDatabase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cmath>

namespace
{

// A complete record; a test row leaves tags out of it and appends its own after it.
const QList<QPair<QByteArray, QByteArray>> BaseTags{
    {"QSO_DATE", "20240105"}, {"TIME_ON", "1230"}, {"CALL", "OK1AB"},  {"FREQ", "14.025"},
    {"MODE", "CW"},           {"RST_SENT", "599"}, {"RST_RCVD", "579"}};

// Builds one ADIF field whose declared length is the byte size of `data`: tag("CALL", "OK1AB")
// gives "<CALL:5>OK1AB". For UTF-8 data the length counts bytes, not letters.
QByteArray tag(const QByteArray &name, const QByteArray &data)
{
    return '<' + name + ':' + QByteArray::number(data.size()) + '>' + data;
}

// Joins BaseTags in their order, leaving out the names listed in `omit`. No <EOR> is added, so
// callers append their own tags and the end tag.
QByteArray baseRecord(const QStringList &omit)
{
    QByteArray r;
    for (const auto &[name, data] : BaseTags)
        if (!omit.contains(QString::fromLatin1(name)))
            r += tag(name, data);
    return r;
}

// The hint that a file's 8-bit values look like ISO 8859-2.
const QString IsoHint = QStringLiteral("Varování: Hodnota \"%1\" obsahuje mezi písmeny znaky jako © ® « » µ ą ľ - je-li "
                                       "soubor v kódování ISO 8859-2, importujte ho s kódovou stránkou \"ISO8859-2\" v "
                                       "možnostech importu");

// The QSO the duplicate-check tests put into the log before reading a file.
TLogRecord loggedQso(double freq)
{
    // The date, the time, the call and mode 1 meet the base record's QSO in the duplicate tests;
    // only the frequency is the caller's.
    TLogRecord q;
    q[fiDAT] = QDate(2024, 1, 5);
    q[fiUTC] = QTime(12, 30);
    q[fiCALL] = QStringLiteral("OK1AB");
    q[fiFREQ] = freq;
    q[fiMODE] = 1;
    return q;
}

} // namespace

// Each test reads ADIF bytes into a fresh StagedImport and checks the staged records, the message
// lines and the counters. Several also build a temporary log, to compare with the log's own insert
// or with its duplicate index.
class TestAdifImport : public QObject
{
    Q_OBJECT

private slots:
    // Every AdifTag constant must equal CalcCRC32 of its tag name in upper case. So a new tag
    // needs a constant computed the same way.
    void tagHashesAreTheCrcOfTheirNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<quint32>("hash");
        const QList<QPair<const char *, quint32>> tags{{"EOR", AdifTagEOR},
                                                       {"QSO_DATE", AdifTag::QSO_DATE},
                                                       {"TIME_ON", AdifTag::TIME_ON},
                                                       {"CALL", AdifTag::CALL},
                                                       {"FREQ", AdifTag::FREQ},
                                                       {"BAND", AdifTag::BAND},
                                                       {"MODE", AdifTag::MODE},
                                                       {"RST_SENT", AdifTag::RST_SENT},
                                                       {"RST_RCVD", AdifTag::RST_RCVD},
                                                       {"NAME", AdifTag::NAME},
                                                       {"QTH", AdifTag::QTH},
                                                       {"STX", AdifTag::STX},
                                                       {"SRX", AdifTag::SRX},
                                                       {"MY_GRIDSQUARE", AdifTag::MY_GRIDSQUARE},
                                                       {"GRIDSQUARE", AdifTag::GRIDSQUARE},
                                                       {"WWL_RCVD", AdifTag::WWL_RCVD},
                                                       {"QSL_SENT", AdifTag::QSL_SENT},
                                                       {"QSL_RCVD", AdifTag::QSL_RCVD},
                                                       {"EQSL_RCVD", AdifTag::EQSL_RCVD},
                                                       {"QSL_VIA", AdifTag::QSL_VIA},
                                                       {"COMMENT", AdifTag::COMMENT},
                                                       {"NOTES", AdifTag::NOTES},
                                                       {"TX_PWR", AdifTag::TX_PWR},
                                                       {"DXCCP", AdifTag::DXCCP},
                                                       {"IOTA", AdifTag::IOTA},
                                                       {"ITUZ", AdifTag::ITUZ},
                                                       {"CQZ", AdifTag::CQZ},
                                                       {"AWARD", AdifTag::AWARD},
                                                       {"SUBMODE", AdifTag::SUBMODE},
                                                       {"NAME_INTL", AdifTag::NAME_INTL},
                                                       {"QTH_INTL", AdifTag::QTH_INTL},
                                                       {"COMMENT_INTL", AdifTag::COMMENT_INTL},
                                                       {"NOTES_INTL", AdifTag::NOTES_INTL},
                                                       {"EQSL_QSL_RCVD", AdifTag::EQSL_QSL_RCVD}};
        for (const auto &[name, hash] : tags)
            QTest::newRow(name) << QByteArray(name) << hash;
    }
    void tagHashesAreTheCrcOfTheirNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(quint32, hash);
        // The hash runs over the name's bytes only, without a terminator.
        QCOMPARE(CalcCRC32(name.constData(), name.size()), hash);
    }

    void adifDateAndTime_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("isDate");
        QTest::addColumn<QString>("expected"); // empty: refused
        // A date must be a real calendar day: 29 February passes in 2024 and is refused in 2023.
        QTest::newRow("date") << QByteArray("20240229") << true << "2024-02-29";
        QTest::newRow("not a leap day") << QByteArray("20230229") << true << "";
        // Year 3024 is refused although it is well-formed.
        QTest::newRow("year 3xxx") << QByteArray("30240105") << true << "";
        QTest::newRow("month 20") << QByteArray("20242001") << true << "";
        QTest::newRow("day 40") << QByteArray("20240140") << true << "";
        // The parser gets the nul-terminated text, so a date one digit short is refused.
        QTest::newRow("seven digits") << QByteArray("2024011") << true << "";
        QTest::newRow("dashes") << QByteArray("2024-01-") << true << "";
        // Times come as hhmm, with the seconds then 0, or as hhmmss. Hour 24, minute 60, five
        // digits and a colon are refused.
        QTest::newRow("hhmm") << QByteArray("0959") << false << "09:59:00";
        QTest::newRow("hhmmss") << QByteArray("235959") << false << "23:59:59";
        QTest::newRow("hour 24") << QByteArray("2400") << false << "";
        QTest::newRow("minute 60") << QByteArray("1260") << false << "";
        QTest::newRow("five digits") << QByteArray("12345") << false << "";
        QTest::newRow("with colon") << QByteArray("12:30") << false << "";
    }
    void adifDateAndTime()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, isDate);
        QFETCH(QString, expected);
        if (isDate) {
            QDate d;
            // The return value is true exactly when a result is expected. That result is then
            // compared in ISO form or as hh:mm:ss.
            QCOMPARE(ParseAdifDate(text.constData(), d), !expected.isEmpty());
            if (!expected.isEmpty())
                QCOMPARE(d.toString(Qt::ISODate), expected);
        } else {
            QTime t;
            QCOMPARE(ParseAdifTime(text.constData(), t), !expected.isEmpty());
            if (!expected.isEmpty())
                QCOMPARE(t.toString(u"hh:mm:ss"), expected);
        }
    }

    // One record: the base record without the tags of `omit`, then `extra`; the value
    // of one field and every message line of the record.
    void fields_data()
    {
        // `omit` names base tags to leave out, and `extra` is appended after the base record,
        // before <EOR>. `field` and `expected` give one field to check. `messages` are all the
        // record's lines, with the numbers removed and the "Chyba: " prefix cut from errors.
        QTest::addColumn<QStringList>("omit");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<int>("field");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        // Tag names match in any case, and the call is upper-cased.
        QTest::newRow("lower-case tag") << QStringList{"CALL"} << QByteArray("<call:6>ok1abc") << int(fiCALL)
                                        << QVariant("OK1ABC") << none;
        QTest::newRow("mixed-case tag") << QStringList{"QSO_DATE"} << QByteArray("<Qso_Date:8>19991231")
                                        << int(fiDAT) << QVariant(QDate(1999, 12, 31)) << none;
        // A refused call leaves the field empty, so the completion adds its own line saying that a
        // call must be given.
        QTest::newRow("invalid call")
            << QStringList{"CALL"} << QByteArray("<CALL:6>OK-1AB") << int(fiCALL) << QVariant()
            << QStringList{"Neplatná značka \"OK-1AB\" (může obsahovat jen znaky \"A-Z, "
                           "0-9, /\")!",
                           "Značka musí být zadána!"};
        // The bad date comes after the base record's valid one, which stays: a refused value does
        // not clear the field.
        QTest::newRow("invalid date")
            << none << QByteArray("<QSO_DATE:8>20241301") << int(fiDAT) << QVariant(QDate(2024, 1, 5))
            << QStringList{"Neplatné datum \"20241301\"!"};
        QTest::newRow("no time") << QStringList{"TIME_ON"} << QByteArray() << int(fiUTC) << QVariant()
                                 << QStringList{"Čas musí být zadán!"};
        // NOTES keeps its line break and COMMENT drops it, unless the field's type is M. The third
        // of these rows shows this with the 13 bytes of "first\r\nsecond".
        QTest::newRow("NOTES keeps CR LF")
            << none << tag("NOTES", "first\r\nsecond") << int(fiNOTE) << QVariant("first\r\nsecond") << none;
        QTest::newRow("COMMENT drops CR LF")
            << none << tag("COMMENT", "first\r\nsecond") << int(fiNOTE) << QVariant("firstsecond") << none;
        QTest::newRow("COMMENT of type M") << none << QByteArray("<COMMENT:13:M>first\r\nsecond")
                                           << int(fiNOTE) << QVariant("first\r\nsecond") << none;
        // A zero-length field directly before the next '<' reads nothing and does not swallow the
        // next tag.
        QTest::newRow("zero length before <")
            << none << QByteArray("<NAME:0><QTH:5>Praha") << int(fiQTH) << QVariant("Praha") << none;
        QTest::newRow("zero length name stays empty")
            << none << QByteArray("<NAME:0><QTH:5>Praha") << int(fiNAME) << QVariant() << none;
        QTest::newRow("blanks trimmed")
            << none << tag("NAME", "  Jan  ") << int(fiNAME) << QVariant("Jan") << none;
        // NAME keeps 12 letters, the last of them a blank, so the cut comes after a trim that
        // removes only the ends of the whole value.
        QTest::newRow("name cut to width")
            << none << tag("NAME", "Bartholomew Smith") << int(fiNAME) << QVariant("Bartholomew ") << none;
        // "Bartholomew" is 11 letters. The surrogate pair would need places 12 and 13, so it is
        // dropped whole rather than split.
        QTest::newRow("name cut before a pair of surrogates")
            << none << tag("NAME", "Bartholomew\xF0\x9F\x93\xBB") << int(fiNAME) << QVariant("Bartholomew") << none;
        // A four-character partner locator is completed with "MM" and upper-cased.
        QTest::newRow("JN79 partner")
            << none << tag("GRIDSQUARE", "jn79") << int(fiLOCP) << QVariant("JN79MM") << none;
        QTest::newRow("WWL_RCVD") << none << tag("WWL_RCVD", "JO60AB") << int(fiLOCP) << QVariant("JO60AB")
                                  << none;
        // The refusal quotes the completed form.
        QTest::newRow("bad partner locator") << none << tag("GRIDSQUARE", "ZZ99") << int(fiLOCP) << QVariant()
                                             << QStringList{"Neplatný lokátor \"ZZ99MM\"!"};
        // An own locator of four characters is refused, not completed, and the options' own
        // locator stays.
        QTest::newRow("JN79 own refused")
            << none << tag("MY_GRIDSQUARE", "JN79") << int(fiLOCO) << QVariant("JN79SX")
            << QStringList{"Neplatný vlastní lokátor \"JN79\"!"};
        // Eight characters are cut to six, with a warning that quotes both forms upper-cased. A
        // partner locator of ten is cut the same way in the next row.
        QTest::newRow("own locator of 8") << none << tag("MY_GRIDSQUARE", "io84ni12") << int(fiLOCO)
                                          << QVariant("IO84NI")
                                          << QStringList{"Varování: Vlastní lokátor \"IO84NI12\" zkracuji na \"IO84NI\""};
        QTest::newRow("locator of 10") << none << tag("GRIDSQUARE", "JO70FC34AX") << int(fiLOCP) << QVariant("JO70FC")
                                       << QStringList{"Varování: Lokátor \"JO70FC34AX\" zkracuji na \"JO70FC\""};
        // Characters seven and eight must be digits, so "AB" there refuses the whole locator.
        QTest::newRow("locator of 8, letters beyond")
            << none << tag("GRIDSQUARE", "JO70FCAB") << int(fiLOCP) << QVariant()
            << QStringList{"Neplatný lokátor \"JO70FCAB\"!"};
        QTest::newRow("own locator") << none << tag("MY_GRIDSQUARE", "jo70aa") << int(fiLOCO)
                                     << QVariant("JO70AA") << none;
        QTest::newRow("QSL_SENT q") << none << tag("QSL_SENT", "q") << int(fiQSLO) << QVariant(0) << none;
        QTest::newRow("QSL_SENT yes") << none << tag("QSL_SENT", "yes") << int(fiQSLO) << QVariant(1) << none;
        QTest::newRow("QSL_SENT R") << none << tag("QSL_SENT", "R") << int(fiQSLO) << QVariant(2) << none;
        QTest::newRow("QSL_SENT I") << none << tag("QSL_SENT", "i") << int(fiQSLO) << QVariant(3) << none;
        QTest::newRow("QSL_RCVD Y") << none << tag("QSL_RCVD", "Y") << int(fiQSLP) << QVariant(1) << none;
        // For QSL_RCVD only Y gives 1; R gives 0.
        QTest::newRow("QSL_RCVD R") << none << tag("QSL_RCVD", "R") << int(fiQSLP) << QVariant(0) << none;
        QTest::newRow("EQSL_RCVD y") << none << tag("EQSL_RCVD", "y") << int(fiEQSLP) << QVariant(1) << none;
        QTest::newRow("EQSL_QSL_RCVD Y (ADIF 3)")
            << none << tag("EQSL_QSL_RCVD", "Y") << int(fiEQSLP) << QVariant(1) << none;
        // EQSL_RCVD N followed by EQSL_QSL_RCVD Y ends with 1.
        QTest::newRow("EQSL_RCVD N beside EQSL_QSL_RCVD Y")
            << none << tag("EQSL_RCVD", "N") + tag("EQSL_QSL_RCVD", "Y") << int(fiEQSLP) << QVariant(1) << none;
        QTest::newRow("QSL_VIA") << none << tag("QSL_VIA", "OK1XYZ") << int(fiQSLVIA) << QVariant("OK1XYZ")
                                 << none;
        // The base record's 14.025 MHz gives band index 6.
        QTest::newRow("FREQ gives band") << none << QByteArray() << int(fiBAND) << QVariant(6) << none;
        // A band without a frequency gives the frequency 14.0 for 20 m, and the band name is read
        // in any case.
        QTest::newRow("BAND 20M gives FREQ")
            << QStringList{"FREQ"} << tag("BAND", "20M") << int(fiFREQ) << QVariant(14.0) << none;
        // An unknown band gives band 28 and leaves the frequency missing.
        QTest::newRow("unknown BAND") << QStringList{"FREQ"} << tag("BAND", "11m") << int(fiBAND)
                                      << QVariant(28) << QStringList{"Frekvence musí být zadána!"};
        QTest::newRow("neither FREQ nor BAND") << QStringList{"FREQ"} << QByteArray() << int(fiFREQ)
                                               << QVariant(0.0) << QStringList{"Frekvence musí být zadána!"};
        QTest::newRow("neither: band 28") << QStringList{"FREQ"} << QByteArray() << int(fiBAND)
                                          << QVariant(28) << QStringList{"Frekvence musí být zadána!"};
        // 15.5 MHz is kept but lies outside the bands. It gets band 28 and a warning whose number
        // has a Czech comma and two decimals.
        QTest::newRow("FREQ 15.5") << QStringList{"FREQ"} << tag("FREQ", "15.5") << int(fiBAND)
                                   << QVariant(28)
                                   << QStringList{
                                          "Varování: Frekvence 15,50 je mimo rozsah radioamatérských pásem!"};
        QTest::newRow("FREQ 15.5 kept")
            << QStringList{"FREQ"} << tag("FREQ", "15.5") << int(fiFREQ) << QVariant(15.5)
            << QStringList{"Varování: Frekvence 15,50 je mimo rozsah radioamatérských pásem!"};
        // A frequency with letters, or one below zero, is refused with its own line, and the
        // completion then reports it missing.
        QTest::newRow("FREQ letters")
            << QStringList{"FREQ"} << tag("FREQ", "14.0x5") << int(fiFREQ) << QVariant(0.0)
            << QStringList{"Neplatná frekvence \"14.0x5\"!", "Frekvence musí být zadána!"};
        QTest::newRow("FREQ negative")
            << QStringList{"FREQ"} << tag("FREQ", "-14.025") << int(fiFREQ) << QVariant(0.0)
            << QStringList{"Neplatná frekvence \"-14.025\"!", "Frekvence musí být zadána!"};
        // Zero is not refused but counts as missing.
        QTest::newRow("FREQ 0") << QStringList{"FREQ"} << tag("FREQ", "0") << int(fiFREQ) << QVariant(0.0)
                                << QStringList{"Frekvence musí být zadána!"};
        // The unknown mode is quoted upper-cased, and both the refusal and the completion's line
        // come.
        QTest::newRow("unknown mode")
            << QStringList{"MODE"} << tag("MODE", "ft8") << int(fiMODE) << QVariant(0)
            << QStringList{"Neplatný mód \"FT8\"!", "Mód musí být zadán!"};
        // SUBMODE picks a mode of its own whether it comes after MODE or before it: PSK31 gives 6
        // and PSK63 gives 7.
        QTest::newRow("SUBMODE PSK31") << QStringList{"MODE"} << tag("MODE", "PSK") + tag("SUBMODE", "psk31")
                                       << int(fiMODE) << QVariant(6) << none;
        QTest::newRow("SUBMODE before MODE") << QStringList{"MODE"} << tag("SUBMODE", "PSK63") + tag("MODE", "PSK")
                                             << int(fiMODE) << QVariant(7) << none;
        // A SUBMODE outside the table leaves MODE's own mode, 13.
        QTest::newRow("SUBMODE outside the table")
            << QStringList{"MODE"} << tag("MODE", "MFSK") + tag("SUBMODE", "FT4") << int(fiMODE) << QVariant(13) << none;
        // CHIP alone is refused, as the row with both names unknown shows. Yet CHIP64 as SUBMODE
        // takes that error back, in either order, and leaves no line.
        QTest::newRow("MODE CHIP with SUBMODE CHIP64")
            << QStringList{"MODE"} << tag("MODE", "CHIP") + tag("SUBMODE", "CHIP64") << int(fiMODE) << QVariant(25)
            << none;
        QTest::newRow("SUBMODE CHIP128 before MODE CHIP")
            << QStringList{"MODE"} << tag("SUBMODE", "CHIP128") + tag("MODE", "CHIP") << int(fiMODE) << QVariant(26)
            << none;
        // A line about another field between MODE and SUBMODE stays, while the MODE error is taken
        // back.
        QTest::newRow("MODE CHIP, a bad locator, then SUBMODE CHIP64")
            << QStringList{"MODE"} << tag("MODE", "CHIP") + tag("GRIDSQUARE", "ZZ99") + tag("SUBMODE", "CHIP64")
            << int(fiMODE) << QVariant(25) << QStringList{"Neplatný lokátor \"ZZ99MM\"!"};
        QTest::newRow("MODE and SUBMODE both unknown")
            << QStringList{"MODE"} << tag("MODE", "CHIP") + tag("SUBMODE", "CHIP32") << int(fiMODE) << QVariant(0)
            << QStringList{"Neplatný mód \"CHIP\"!", "Mód musí být zadán!"};
        // Mode names have aliases: usb gives 2, the mode that the export writes as SSB.
        QTest::newRow("mode alias usb")
            << QStringList{"MODE"} << tag("MODE", "usb") << int(fiMODE) << QVariant(2) << none;
        // A missing report gets 59 for SSB and 599 for CW, with a warning for each report.
        QTest::newRow("SSB RSTo default")
            << QStringList{"MODE", "RST_SENT", "RST_RCVD"} << tag("MODE", "SSB") << int(fiRSTO)
            << QVariant("59")
            << QStringList{"Varování: Chybí RSTo - doplňuji defaultní hodnotu 59",
                           "Varování: Chybí RSTp - doplňuji defaultní hodnotu 59"};
        QTest::newRow("CW RSTp default")
            << QStringList{"RST_RCVD"} << QByteArray() << int(fiRSTP) << QVariant("599")
            << QStringList{"Varování: Chybí RSTp - doplňuji defaultní hodnotu 599"};
        // Reports are cut to 3 characters without a line.
        QTest::newRow("RST cut to 3")
            << QStringList{"RST_SENT"} << tag("RST_SENT", "5999") << int(fiRSTO) << QVariant("599") << none;
        QTest::newRow("TX_PWR") << none << tag("TX_PWR", "2.5") << int(fiPWR) << QVariant(2.5) << none;
        // A power that is no number gives the options' 100, with a warning.
        QTest::newRow("TX_PWR letters")
            << none << tag("TX_PWR", "QRP") << int(fiPWR) << QVariant(100.0)
            << QStringList{"Varování: Neznámý výkon \"QRP\" - doplňuji defaultní hodnotu 100"};
        QTest::newRow("TX_PWR in words")
            << none << tag("TX_PWR", "fifty") << int(fiPWR) << QVariant(100.0)
            << QStringList{"Varování: Neznámý výkon \"fifty\" - doplňuji defaultní hodnotu 100"};
        // A unit W or kW is read in any case, with or without a blank before it; kW multiplies by
        // 1000.
        QTest::newRow("TX_PWR 1.5kW") << none << tag("TX_PWR", "1.5kW") << int(fiPWR) << QVariant(1500.0) << none;
        QTest::newRow("TX_PWR 1 KW") << none << tag("TX_PWR", "1 KW") << int(fiPWR) << QVariant(1000.0) << none;
        QTest::newRow("TX_PWR 50W") << none << tag("TX_PWR", "50W") << int(fiPWR) << QVariant(50.0) << none;
        QTest::newRow("TX_PWR 5 W") << none << tag("TX_PWR", "5 W") << int(fiPWR) << QVariant(5.0) << none;
        QTest::newRow("TX_PWR 0.5w") << none << tag("TX_PWR", "0.5w") << int(fiPWR) << QVariant(0.5) << none;
        // Without TX_PWR the options' 100 is taken with no line.
        QTest::newRow("no TX_PWR") << none << QByteArray() << int(fiPWR) << QVariant(100.0) << none;
        // IOTA is upper-cased and stored without its dash.
        QTest::newRow("IOTA EU-014") << none << tag("IOTA", "eu-014") << int(fiIOTA) << QVariant("EU014")
                                     << none;
        QTest::newRow("bad IOTA") << none << tag("IOTA", "E-14") << int(fiIOTA) << QVariant()
                                  << QStringList{"Neplatný formát IOTA!"};
        // A zone out of range is refused, and the entity's zone, 15 for OK, is put in. ITU 91
        // likewise gives the entity's 28.
        QTest::newRow("CQZ 55 gives entity WAZ")
            << none << tag("CQZ", "55") << int(fiWAZ) << QVariant(15)
            << QStringList{"Neplatný kód WAZ \"55\" (jsou povoleny hodnoty 1 až 40)!"};
        QTest::newRow("CQZ 14") << none << tag("CQZ", "14") << int(fiWAZ) << QVariant(14) << none;
        QTest::newRow("ITUZ 91") << none << tag("ITUZ", "91") << int(fiITU) << QVariant(28)
                                 << QStringList{"Neplatný kód ITU \"91\" (jsou povoleny hodnoty 1 až 90)!"};
        // Without DXCCP the entity comes from the call. A DXCCP that is given wins; a malformed
        // one is refused and the call's entity is kept.
        QTest::newRow("entity from call") << none << QByteArray() << int(fiDXCC) << QVariant("OK") << none;
        QTest::newRow("DXCCP wins") << none << tag("DXCCP", "dl") << int(fiDXCC) << QVariant("DL") << none;
        QTest::newRow("bad DXCCP") << none << tag("DXCCP", "D-L") << int(fiDXCC) << QVariant("OK")
                                   << QStringList{"Neplatný kód DXCC \"D-L\"!"};
        QTest::newRow("AWARD upper") << none << tag("AWARD", "wwff") << int(fiAWARD) << QVariant("WWFF")
                                     << none;
        // QRB is computed from the two locators, 0 for the same square.
        QTest::newRow("QRB to locator")
            << none << tag("GRIDSQUARE", "JN79SX") << int(fiQRB) << QVariant(0.0) << none;
        // A QRB in the file is ignored. The 123.0 only marks the row, which fields() checks as
        // more than 50.
        QTest::newRow("QRB from file ignored")
            << none << tag("GRIDSQUARE", "JO70AA") + tag("QRB", "1") << int(fiQRB) << QVariant(123.0) << none;
        // Unknown tags are read past without lines.
        QTest::newRow("unknown tags ignored")
            << none << tag("APP_X_Y", "junk") + tag("STATE", "CA") << int(fiNAME) << QVariant() << none;
        // The value is taken by its length, so "<EOR>" inside it ends nothing.
        QTest::newRow("EOR inside data")
            << none << tag("NAME", "<EOR>") << int(fiNAME) << QVariant("<EOR>") << none;
        // A writer that counts letters: the bytes it gives end before a blank or between
        // letters, and what it counted follows before the next tag. Where the letters end
        // at the next tag, one line tells of the whole file; where text follows them, the
        // value has a line of its own.
        const QStringList countedInFile{"Varování: Délka hodnoty je v souboru udána ve znacích, ne v bajtech (počet "
                                        "takových hodnot: 1) - načítám je celé"};
        // "Třebíč Ústí nad Labe" is 20 letters and 25 UTF-8 bytes. Twenty bytes end after "nad",
        // before a blank. The whole value is read, with one line for the file.
        QTest::newRow("letters counted, bytes end before a blank")
            << none << QByteArray("<QTH:20>Třebíč Ústí nad Labe") << int(fiQTH) << QVariant("Třebíč Ústí nad Labe")
            << countedInFile;
        // Ten bytes end after "Nov", before " X", and all ten letters are read.
        QTest::newRow("letters counted, a letter after the blank")
            << none << QByteArray("<NAME:10>Jiří Nov X") << int(fiNAME) << QVariant("Jiří Nov X") << countedInFile;
        // The four letters of "Jiří" take six bytes. The value is read to its fourth letter and
        // named in a line of its own.
        QTest::newRow("letters counted, text after them")
            << none << QByteArray("<NAME:4>Jiří Novák<QTH:5>Praha") << int(fiNAME) << QVariant("Jiří")
            << QStringList{"Varování: Délka hodnoty \"Jiří\" je v souboru udána ve znacích, ne v bajtech - "
                           "načítám ji celou"};
        // Each value in its own code. A UTF-8 value with one 8-bit byte is read letter by
        // letter in the code of each, with a line of its own.
        QTest::newRow("UTF-8 value with an 8-bit letter")
            << none << tag("QTH", "H\xC5\xAFrka u T\xE1" "bora") << int(fiQTH) << QVariant("Hůrka u Tábora")
            << QStringList{"Varování: Hodnota \"Hůrka u Tábora\" je v souboru zapsána dílem v UTF-8 a dílem v "
                           "8bitové kódové stránce - každý znak čtu v jeho kódování"};
        // Read as UTF-8, "BÂŠTA" holds a C1 control: it stays 8-bit beside UTF-8 values,
        // and one line names it.
        QTest::newRow("C1 control in a UTF-8 file")
            << none << tag("NAME", "Ji\xC5\x99\xC3\xAD") + tag("COMMENT", "D\xC4\x9Bkuji") + tag("QTH", "B\xC2\x8ATA")
            << int(fiQTH) << QVariant("BÂŠTA")
            << QStringList{"Varování: Hodnoty souboru jsou ve dvou kódováních (v UTF-8: 2, v 8bitové kódové "
                           "stránce: 1) - každou čtu v jejím kódování; první hodnota v méně častém z nich: "
                           "\"BÂŠTA\""};
        // "MÄŤA" reads as well as the UTF-8 "MčA", and *_INTL values, UTF-8 by the format,
        // do not speak for the file: with nothing proven, it is UTF-8, with a line.
        QTest::newRow("INTL values do not vote")
            << none << tag("NAME", "M\xC4\x8D" "A") + tag("COMMENT_INTL", "D\xC4\x9Bkuji") << int(fiNAME)
            << QVariant("MčA")
            << QStringList{"Varování: Hodnota \"MčA\" se dá stejně dobře číst v 8bitové kódové stránce jako "
                           "\"MÄŤA\" - čtu ji v UTF-8"};
        // ISO 8859-2 "Šťastný" read as Windows-1250: the review names the option that reads it.
        QTest::newRow("ISO 8859-2 signs between letters")
            << none << tag("NAME", "\xA9\xBB" "astn\xFD") << int(fiNAME) << QVariant("©»astný")
            << QStringList{IsoHint.arg("©»astný")};
        // ISO "š" and "ž" are letters in Windows-1250 too ("ą", "ľ"): the hint holds all the
        // same where no letter stands where only Windows-1250 has it.
        QTest::newRow("ISO 8859-2 letters that Windows-1250 reads as other letters")
            << none << tag("QTH", "Ko\xB9ice") + tag("NAME", "Tom\xE1\xB9") << int(fiQTH) << QVariant("Koąice")
            << QStringList{IsoHint.arg("Koąice")};
        // A letter that only Windows-1250 has in that place, here in the name, shows the file is
        // Windows-1250, so no hint is given for the QTH.
        QTest::newRow("beside letters where only Windows-1250 has them")
            << none << tag("QTH", "Ko\xB9ice") + tag("NAME", "\x8At\x9Dastn\xFD") << int(fiQTH) << QVariant("Koąice")
            << none;
        // A micro sign before a unit is no ISO letter.
        for (const QByteArray power : {"5 \xB5W QRP", "0,5 \xB5V", "200 \xB5H"})
            QTest::newRow(qPrintable("micro sign: " + Win1250ToUnicode(power)))
                << none << tag("COMMENT", power) << int(fiNOTE) << QVariant(Win1250ToUnicode(power)) << none;
        // After µ, "udia" is no unit, so the byte counts for the ISO letter and the hint comes.
        QTest::newRow("ISO ľ before letters that name no unit")
            << none << tag("COMMENT", "\xB5udia") << int(fiNOTE) << QVariant("µudia")
            << QStringList{IsoHint.arg("µudia")};
        // The letters the file carries under *_INTL win over the plain tag's ASCII form.
        QTest::newRow("NAME beside NAME_INTL")
            << none << tag("NAME", "Jiri") + tag("NAME_INTL", "Ji\xC5\x99\xC3\xAD") << int(fiNAME) << QVariant("Jiří")
            << none;
        // NAME_INTL wins even when NAME follows it, and it is cut to the 12 letters "Jiří
        // Šťastný".
        QTest::newRow("NAME_INTL cut to the field")
            << none << tag("NAME_INTL", "Ji\xC5\x99\xC3\xAD \xC5\xA0\xC5\xA5" "astn\xC3\xBD Nov\xC3\xA1k") + tag("NAME", "Jiri")
            << int(fiNAME) << QVariant("Jiří Šťastný") << none;
        // Six bytes hold "Jiří". The "x" before the next tag is dropped with a line, and the blank
        // after it is not named.
        QTest::newRow("text between fields is no part of a value")
            << none << QByteArray("<NAME:6>Jiříx <QTH:5>Praha") << int(fiNAME) << QVariant("Jiří")
            << QStringList{"Varování: Za hodnotou \"Jiří\" stojí text \"x\", který podle délky pole k hodnotě "
                           "nepatří - vynechávám ho"};
        // Blanks and a line break between fields are skipped without a line.
        QTest::newRow("blanks between fields") << none << QByteArray("<NAME:6>Jiří \r\n <QTH:5>Praha") << int(fiNAME)
                                               << QVariant("Jiří") << none;
    }
    void fields()
    {
        QFETCH(QStringList, omit);
        QFETCH(QByteArray, extra);
        QFETCH(int, field);
        QFETCH(QVariant, expected);
        QFETCH(QStringList, messages);
        StagedImport im;
        // One record, closed by <EOR> and a line feed.
        im.read(baseRecord(omit) + extra + "<EOR>\n");
        QCOMPARE(im.count(), 1);
        // Staged records are numbered from 1.
        const TLogRecord r = im.record(1);
        // QRB rows check the distance loosely; the other rows compare an empty field, a number or
        // a text.
        if (field == fiQRB && expected.toDouble() > 0)
            QVERIFY2(r[fiQRB].toDouble() > 50, qPrintable(r[fiQRB].toString())); // JN79SX to JO70AA
        else if (expected.isNull())
            QVERIFY2(r.isEmpty(field), qPrintable(r[field].toString()));
        else if (expected.typeId() == QMetaType::Double)
            QCOMPARE(r[field].toDouble(), expected.toDouble());
        else
            QCOMPARE(r[field].toString(), expected.toString());
        // Error lines are counted, and their "Chyba: " prefix, 7 characters, is removed. Warnings
        // keep "Varování: ".
        QStringList shown;
        int errors = 0;
        for (const QString &line : withoutNumbers(im.messages())) {
            const bool error = line.startsWith(QStringLiteral("Chyba: "));
            errors += error;
            shown << (error ? line.mid(7) : line);
        }
        QCOMPARE(shown, messages);
        // The staging's error counter must equal the number of error lines.
        QCOMPARE(im.staging->Errors, errors);
    }

    // The MODE error that a SUBMODE takes back is its own record's: the next records keep
    // their own mode and lines.
    void modeErrorStaysWithItsRecord()
    {
        // Three records: CHIP taken back by CHIP64, an unknown FT8, and PSK with PSK31.
        StagedImport im;
        im.read(baseRecord({"MODE"}) + tag("MODE", "CHIP") + tag("SUBMODE", "CHIP64") + "<EOR>\n" +
                baseRecord({"MODE"}) + tag("MODE", "FT8") + "<EOR>\n" + baseRecord({"MODE"}) + tag("MODE", "PSK") +
                tag("SUBMODE", "PSK31") + "<EOR>\n");
        QCOMPARE(im.count(), 3);
        QCOMPARE(im.record(1)[fiMODE].toInt(), 25);
        QCOMPARE(im.record(2)[fiMODE].toInt(), 0);
        QCOMPARE(im.record(3)[fiMODE].toInt(), 6);
        // Only record 2 has lines. The first record's taken-back error does not reach it, and the
        // third record's mode is not touched.
        QCOMPARE(im.messages(), QStringList({"(2) Chyba: Neplatný mód \"FT8\"!", "(2) Chyba: Mód musí být zadán!"}));
        QCOMPARE(im.staging->Errors, 2);
    }

    void completionFillsEveryField()
    {
        StagedImport im;
        im.read(baseRecord({}) + "<EOR>");
        const TLogRecord r = im.record(1);
        // The own locator comes from the options, and the QSL states default to 0.
        QCOMPARE(r[fiLOCO].toString(), QString("JN79SX"));
        QCOMPARE(r[fiQSLO].toInt(), 0);
        QCOMPARE(r[fiQSLP].toInt(), 0);
        QCOMPARE(r[fiEQSLP].toInt(), 0);
        // The zones come from the entity of OK1AB.
        QCOMPARE(r[fiITU].toInt(), 28);
        QCOMPARE(r[fiWAZ].toInt(), 15);
        // Without a partner locator, QRB is the distance to the entity's point, computed by the
        // same function the probe calls.
        QCOMPARE(r[fiQRB].toDouble(), 0.0 + DistanceFromOwnLocatorProbe());
        // "1230" in hhmm gives 12:30:00.
        QCOMPARE(r[fiUTC].toTime(), QTime(12, 30));
    }

    void stxSrxAndReplacedNote()
    {
        TImportOptions o = adifOptions();
        // STX and SRX go into NAME and QTH whatever the order of the tags: QTH Brno comes after
        // SRX and is still replaced by "042".
        o.StxSrxToNameQth = true;
        // ReplaceNote puts the options' note in place of the file's COMMENT.
        o.ReplaceNote = true;
        o.Note = QStringLiteral("Expedice");
        StagedImport im;
        im.read(baseRecord({}) + tag("NAME", "Jan") + tag("STX", "001") + tag("SRX", "042") +
                    tag("QTH", "Brno") + tag("COMMENT", "tnx") + "<EOR>",
                o);
        const TLogRecord r = im.record(1);
        QCOMPARE(r[fiNAME].toString(), QString("001"));
        QCOMPARE(r[fiQTH].toString(), QString("042"));
        QCOMPARE(r[fiNOTE].toString(), QString("Expedice"));
    }

    void codePagesOfTextFields()
    {
        TImportOptions o = adifOptions();
        o.CharSet = CodePage852;
        StagedImport im;
        // "Kůň" in CP852: u-ring 0x85, n-caron 0xE5; the call sign is never converted.
        im.read(baseRecord({}) + tag("NAME", "K\x85\xE5") + "<EOR>", o);
        QCOMPARE(im.record(1)[fiNAME].toString(), QString::fromUtf8("Kůň"));
    }

    void messageNumbersNameTheirRecord()
    {
        StagedImport im;
        im.read(baseRecord({}) + "<EOR>" + baseRecord({"CALL"}) + "<EOR>" + baseRecord({}) +
                tag("IOTA", "X") + "<EOR>");
        QCOMPARE(im.count(), 3);
        // Lines start with the record's number in brackets; record 1 has no lines.
        QCOMPARE(im.messages(),
                 QStringList({"(2) Chyba: Značka musí být zadána!", "(3) Chyba: Neplatný formát IOTA!"}));
        QCOMPARE(im.staging->Errors, 2);
        // The summary puts five lines in front of the rest: the counts of imported and skipped
        // QSOs, of errors and of warnings, and a rule of 74 dashes. The record lines follow, so
        // index 6 holds record 3's line.
        im.staging->ShowSummary();
        QCOMPARE(im.messages().mid(0, 5),
                 QStringList({"Importovaných QSO: 3", "Vynechaných QSO: 0", "Počet chyb: 2",
                              "Počet varování: 0", QString(74, u'-')}));
        QCOMPARE(TImportStaging::RecordNumberOfLine(im.messages().at(6)), 3);
        // A line without a bracketed number gives 0.
        QCOMPARE(TImportStaging::RecordNumberOfLine(im.messages().at(0)), 0);
    }

    void messageTexts_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expected"); // empty: cannot be formatted
        // A placeholder gives an argument index and a type: s for text, f for a real with two
        // decimals and the Czech comma, d for a whole number. "%%" writes one percent sign.
        QTest::newRow("text") << "Neplatný mód \"%0:s\"!" << QVariantList{"FT8"} << "Neplatný mód \"FT8\"!";
        // Placeholder text inside an argument is not expanded again.
        QTest::newRow("text holding a placeholder") << "a %0:s b" << QVariantList{"%1:s %%"} << "a %1:s %% b";
        QTest::newRow("empty text") << "[%0:s]" << QVariantList{QString()} << "[]";
        QTest::newRow("number as text") << "%0:s" << QVariantList{42} << "42";
        QTest::newRow("real as text") << "%0:s" << QVariantList{14.5} << "14.5";
        QTest::newRow("date as text") << "%0:s" << QVariantList{QDate(2024, 1, 5)} << "2024-01-05";
        // A list has no text form, so formatting fails.
        QTest::newRow("list as text") << "%0:s" << QVariantList{QVariant(QVariantList{1})} << "";
        QTest::newRow("float") << "Frekvence %0:f je mimo" << QVariantList{15.5} << "Frekvence 15,50 je mimo";
        QTest::newRow("number") << "%0:d spojení, %1:s" << QVariantList{3, "ok"} << "3 spojení, ok";
        QTest::newRow("percent") << "100 %%" << QVariantList{} << "100 %";
        // A missing argument, text given for d, a lone % and an unknown type each make the text
        // unformattable.
        QTest::newRow("missing argument") << "%1:s" << QVariantList{"a"} << "";
        QTest::newRow("text as number") << "%0:d" << QVariantList{"abc"} << "";
        QTest::newRow("broken placeholder") << "50 %" << QVariantList{} << "";
        QTest::newRow("unknown type") << "%0:x" << QVariantList{1} << "";
    }
    void messageTexts()
    {
        QFETCH(QString, format);
        QFETCH(QVariantList, args);
        QFETCH(QString, expected);
        // FormatMessageText returns an optional, which is empty when the text cannot be formatted.
        QCOMPARE(FormatMessageText(format, args).value_or(QString()), expected);
        // Neither kind of line ends the import over a text that cannot be formatted.
        StagedImport im;
        // Both return false for an unformattable text, add no line and count nothing, and the
        // import goes on.
        QCOMPARE(im.staging->AddError(format, args), !expected.isEmpty());
        QCOMPARE(im.staging->AddWarning(format, args), !expected.isEmpty());
        QCOMPARE(im.staging->Errors + im.staging->Warnings, expected.isEmpty() ? 0 : 2);
        // A line that could not be formatted leaves nothing in the next one.
        QVERIFY(im.staging->AddError(QStringLiteral("dál")));
        const QStringList lines = expected.isEmpty()
                                      ? QStringList{}
                                      : QStringList{"(1) Chyba: " + expected, "(1) Varování: " + expected};
        QCOMPARE(im.messages(), lines + QStringList{"(1) Chyba: dál"});
    }

    // "%0:f" writes a number as the program's two-decimal format does.
    void messageNumbersAsTheFormatWritesThem()
    {
        // Halves of the second decimal such as 2.675, negative zero, NaN, the infinities and huge
        // values.
        QList<double> values{0.0, -0.0, 0.005, 0.015, 0.025, -0.005, 1.005, 2.675, 15.5, 144.30499999999998,
                             99.995, 999999999.995, 1e15, 1e20, -14.025, 1e-300, std::nan(""), HUGE_VAL, -HUGE_VAL};
        QRandomGenerator rng(2026);
        // 400 random values of both signs, up to 0.7·2^39 in size.
        for (int i = 0; i < 400; ++i)
            values << std::ldexp(rng.generateDouble() - 0.3, int(rng.bounded(-10, 40)));
        // Whatever formatFloat writes with "0.00", NaN and the infinities included, the message
        // must write the same. "(none)" turns an unformattable value into a mismatch.
        for (const double value : values)
            QCOMPARE(FormatMessageText(QStringLiteral("%0:f"), {value}).value_or(QStringLiteral("(none)")),
                     Formats::formatFloat(QStringLiteral("0.00"), value));
    }

    void messageLinesCarryTheRecordNumber_data()
    {
        QTest::addColumn<int>("posted");
        for (int posted : {0, 8, 9, 10, 98, 99, 100, 999, 1000, 12344})
            QTest::newRow(qPrintable(QString::number(posted))) << posted;
    }
    void messageLinesCarryTheRecordNumber()
    {
        QFETCH(int, posted);
        StagedImport im;
        im.staging->BeginFill();
        TLogRecord r;
        r[fiCALL] = QStringLiteral("OK1ABC");
        // `posted` records are staged before the line is added.
        for (int i = 0; i < posted; ++i)
            im.staging->Post(r);
        im.staging->EndFill();
        // A line added after them names the next record, posted + 1, also past four digits.
        QVERIFY(im.staging->AddWarning(QStringLiteral("Chybí %0:s"), {QStringLiteral("RSTo")}));
        QCOMPARE(im.messages(), QStringList{QStringLiteral("(%1) Varování: Chybí RSTo").arg(posted + 1)});
        QCOMPARE(TImportStaging::RecordNumberOfLine(im.messages().at(0)), posted + 1);
    }

    void duplicatesAreSkippedWithTheirLines()
    {
        TempLog log;
        TLogRecord q = loggedQso(14.025);
        // The log holds the QSO of loggedQso at 14.025 MHz.
        LogTable(log.connectionName()).Insert(q);
        TImportDupeIndex dupes(log.connectionName());
        QCOMPARE(dupes.Count(), 1);

        // The third record repeats the call in lower case after the base one and still meets the
        // logged QSO.
        StagedImport im;
        // The duplicate has a refused IOTA and a missing RST; the other differs in the frequency.
        im.read(baseRecord({"RST_SENT"}) + tag("IOTA", "X") + "<EOR>" + baseRecord({"FREQ"}) +
                    tag("FREQ", "14.026") + "<EOR>" + baseRecord({}) + tag("call", "ok1ab") + "<EOR>",
                adifOptions(), &dupes);
        // Only the second record is staged; the two duplicates are skipped.
        QCOMPARE(im.count(), 1);
        QCOMPARE(im.staging->Skipped, 2);
        QCOMPARE(im.staging->Imported, 1);
        // Skipped records leave no lines and add to neither the error nor the warning count.
        QCOMPARE(im.messages(), QStringList());
        QCOMPARE(im.staging->Errors, 0);
        QCOMPARE(im.staging->Warnings, 0);
        QCOMPARE(im.record(1)[fiFREQ].toDouble(), 14.026);
    }

    // The log's values in other forms than this program stores them are compared as they
    // read: a frequency in text, a mode as a real, a time with milliseconds still meet
    // the QSO; a date that is not "YYYY-MM-DD" meets none.
    void duplicateCheckReadsOddlyStoredValues_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("as stored") << "CALL" << "'OK1AB'" << true;
        QTest::newRow("frequency as text") << "FREQ" << "'14.025'" << true;
        QTest::newRow("frequency as other text") << "FREQ" << "'14.026'" << false;
        QTest::newRow("mode as real") << "MODE" << "1.0" << true;
        QTest::newRow("mode as text") << "MODE" << "'1'" << true;
        QTest::newRow("time with milliseconds") << "UTC" << "'12:30:00.000'" << true;
        QTest::newRow("time of another second") << "UTC" << "'12:30:01'" << false;
        // Dates compare as their text, so an unpadded month or a letter meets nothing.
        QTest::newRow("unpadded date") << "DAT" << "'2024-1-05'" << false;
        QTest::newRow("date with a letter") << "DAT" << "'2024-01-0x'" << false;
        // The call compares case-sensitively, while a blob holding the same bytes meets it.
        QTest::newRow("call in lower case") << "CALL" << "'ok1ab'" << false;
        QTest::newRow("call as blob") << "CALL" << "x'4F4B314142'" << true;
        // A NULL frequency meets no frequency.
        QTest::newRow("no frequency") << "FREQ" << "NULL" << false;
    }
    void duplicateCheckReadsOddlyStoredValues()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, duplicate);
        TempLog log;
        TLogRecord q = loggedQso(14.025);
        const qint64 id = LogTable(log.connectionName()).Insert(q);
        QSqlQuery update(QSqlDatabase::database(log.connectionName()));
        // The SQL text of `stored` is written into the column as it stands, in a form the program
        // itself does not write.
        QVERIFY(update.exec(QStringLiteral("UPDATE log SET %1=%2 WHERE ID=%3").arg(column, stored).arg(id)));
        TImportDupeIndex dupes(log.connectionName());
        QCOMPARE(dupes.Count(), 1);
        QCOMPARE(dupes.Contains(q), duplicate);
    }

    // Call signs meet exactly when their texts are the same, whatever they hold.
    void duplicateCallsAsTheirTexts_data()
    {
        QTest::addColumn<QVariant>("logged");
        QTest::addColumn<QVariant>("read");
        QTest::addColumn<bool>("duplicate");
        // Fifteen letters, the full width of the call.
        const QString longCall = QStringLiteral("OK1ABCDEFGHIJKL"); // the full width
        QTest::newRow("same") << QVariant("OK1AB") << QVariant("OK1AB") << true;
        QTest::newRow("other") << QVariant("OK1AB") << QVariant("OK1AC") << false;
        QTest::newRow("longer") << QVariant("OK1AB") << QVariant("OK1AB/P") << false;
        QTest::newRow("shorter") << QVariant("OK1AB/P") << QVariant("OK1AB") << false;
        QTest::newRow("long") << QVariant(longCall) << QVariant(longCall) << true;
        QTest::newRow("long, last differs") << QVariant(longCall) << QVariant(longCall.chopped(1) + u'Q') << false;
        QTest::newRow("diacritics") << QVariant(QString::fromUtf8("OK1ÁB")) << QVariant(QString::fromUtf8("OK1ÁB")) << true;
        QTest::newRow("diacritics against ASCII") << QVariant(QString::fromUtf8("OK1ÁB")) << QVariant("OK1AB") << false;
        QTest::newRow("full width with diacritics") << QVariant(QString::fromUtf8("OK1ÁBCDEFGHIJKL"))
                                                    << QVariant(QString::fromUtf8("OK1ÁBCDEFGHIJKL")) << true;
        // The log's insert keeps only the width, so a longer stored call meets the call of 15
        // letters.
        QTest::newRow("stored cut at the width") << QVariant(longCall + "MNOP") << QVariant(longCall) << true;
        QTest::newRow("beyond the BMP") << QVariant(QStringLiteral("OK\U0001F4FB")) << QVariant(QStringLiteral("OK\U0001F4FB"))
                                        << true;
        // No call meets no call and an empty call, but not a real call.
        QTest::newRow("none against none") << QVariant() << QVariant() << true;
        QTest::newRow("none against empty") << QVariant() << QVariant(QString()) << true;
        QTest::newRow("none against a call") << QVariant() << QVariant("OK1AB") << false;
        // A number meets the call that holds its digits.
        QTest::newRow("number as call") << QVariant("42") << QVariant(42) << true;
    }
    void duplicateCallsAsTheirTexts()
    {
        QFETCH(QVariant, logged);
        QFETCH(QVariant, read);
        QFETCH(bool, duplicate);
        TempLog log;
        TLogRecord q = loggedQso(14.025);
        q[fiCALL] = logged;
        LogTable(log.connectionName()).Insert(q);
        TImportDupeIndex dupes(log.connectionName());
        q[fiCALL] = read;
        QCOMPARE(dupes.Contains(q), duplicate);
    }

    // A staged record is stored value for value and type for type as the log's own
    // insert stores it (the review and the append read it back so).
    void stagedValuesAreStoredAsTheLogStoresThem()
    {
        TLogRecord r;
        r[fiDAT] = QDate(2024, 1, 5);
        r[fiUTC] = QTime(12, 30, 7);
        r[fiCALL] = QStringLiteral("OK1ABC/P");
        r[fiFREQ] = 14.0255;
        r[fiBAND] = 5;
        r[fiMODE] = 1;
        r[fiNAME] = QStringLiteral("Jiří Šťastný");
        // A QTH of 200 letters is longer than the field, so both inserts must cut it alike.
        r[fiQTH] = QString(200, u'x'); // longer than the field
        r[fiPWR] = 0.5;
        r[fiQRB] = 1234.0;
        r[fiITU] = 28;
        // Both store an empty note as NULL.
        r[fiNOTE] = QString(); // empty: stored as nothing
        StagedImport im;
        im.staging->BeginFill();
        im.staging->Post(r);
        im.staging->EndFill();

        TempLog log;
        const qint64 id = LogTable(log.connectionName()).Insert(r);
        // Every field from number 1 on is read as "type:quoted value" through SQLite's typeof and
        // quote, so the storage type and the bytes must match, not only the value.
        const auto columns = [](const QString &connection, qint64 rowId) {
            QSqlQuery q(QSqlDatabase::database(connection));
            QStringList parts;
            for (int field = 1; field < LogFieldCount; ++field)
                parts << QStringLiteral("typeof(%1)||':'||quote(%1)").arg(LogFieldNames[field]);
            q.exec(QStringLiteral("SELECT %1 FROM log WHERE ID=%2").arg(parts.join(u','), QString::number(rowId)));
            QStringList values;
            if (q.next())
                for (int i = 0; i < LogFieldCount - 1; ++i)
                    values << q.value(i).toString();
            return values;
        };
        // The staged row is number 1.
        const QStringList staged = columns(im.staging->ConnectionName(), 1);
        QCOMPARE(staged.size(), LogFieldCount - 1);
        QCOMPARE(staged, columns(log.connectionName(), id));
    }

    // Value by value, whatever type an importer hands over: the staged column holds what
    // the log's own insert stores (same type, same bytes), or the post fails as it does.
    void stagedValueOfEveryKind_data()
    {
        // Each row sets one field to a value of one kind; the rest of the record is the call
        // alone.
        QTest::addColumn<int>("field");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("date") << int(fiDAT) << QVariant(QDate(2024, 2, 29));
        QTest::newRow("date of year 1") << int(fiDAT) << QVariant(QDate(1, 1, 1));
        QTest::newRow("date of year 999") << int(fiDAT) << QVariant(QDate(999, 12, 31));
        QTest::newRow("date of year 9999") << int(fiDAT) << QVariant(QDate(9999, 12, 31));
        // Dates of year 10000 or before year 1, invalid dates, and dates given as a date-time or
        // as text.
        QTest::newRow("date of year 10000") << int(fiDAT) << QVariant(QDate(10000, 1, 1));
        QTest::newRow("date before Christ") << int(fiDAT) << QVariant(QDate(-5, 3, 1));
        QTest::newRow("invalid date") << int(fiDAT) << QVariant(QDate());
        QTest::newRow("date and time as date") << int(fiDAT) << QVariant(QDateTime(QDate(2024, 1, 5), QTime(23, 59)));
        QTest::newRow("date as text") << int(fiDAT) << QVariant(QStringLiteral("5.1.2024"));
        QTest::newRow("time") << int(fiUTC) << QVariant(QTime(7, 5, 9));
        QTest::newRow("time with milliseconds") << int(fiUTC) << QVariant(QTime(23, 59, 59, 999));
        QTest::newRow("midnight") << int(fiUTC) << QVariant(QTime(0, 0));
        QTest::newRow("invalid time") << int(fiUTC) << QVariant(QTime());
        QTest::newRow("time as text") << int(fiUTC) << QVariant(QStringLiteral("12:30"));
        QTest::newRow("date in the time") << int(fiUTC) << QVariant(QDate(2024, 1, 5));
        QTest::newRow("text") << int(fiCALL) << QVariant(QStringLiteral("OK1ABC/P"));
        // LogFieldSizes gives the width. These rows put texts at the width, past it, and across it
        // with a letter beyond ASCII or a surrogate pair.
        QTest::newRow("text of the full width") << int(fiCALL) << QVariant(QString(LogFieldSizes[fiCALL], u'W'));
        QTest::newRow("text over the width") << int(fiNOTE) << QVariant(QString(400, u'n'));
        QTest::newRow("letters with diacritics") << int(fiNAME) << QVariant(QStringLiteral("Jiří Šťastný"));
        QTest::newRow("diacritics past the width") << int(fiCALL) << QVariant(QString(LogFieldSizes[fiCALL], u'A') + u'Ř');
        QTest::newRow("pair past the width") << int(fiCALL) << QVariant(QString(LogFieldSizes[fiCALL], u'A') + QStringLiteral("\U0001F4FB"));
        QTest::newRow("pair within the width") << int(fiNAME) << QVariant(QStringLiteral("Jan \U0001F4FB"));
        QTest::newRow("control characters") << int(fiQTH) << QVariant(QStringLiteral("a\tb\x01"));
        QTest::newRow("empty text") << int(fiQTH) << QVariant(QStringLiteral(""));
        QTest::newRow("number in a text") << int(fiQTH) << QVariant(42);
        QTest::newRow("real") << int(fiFREQ) << QVariant(14.0255);
        QTest::newRow("negative zero") << int(fiFREQ) << QVariant(-0.0);
        QTest::newRow("not a number") << int(fiFREQ) << QVariant(std::nan(""));
        QTest::newRow("infinity") << int(fiQRB) << QVariant(HUGE_VAL);
        QTest::newRow("whole number as real") << int(fiPWR) << QVariant(100);
        QTest::newRow("real as text") << int(fiPWR) << QVariant(QStringLiteral("0,5"));
        QTest::newRow("text no real") << int(fiPWR) << QVariant(QStringLiteral("x"));
        QTest::newRow("small integer") << int(fiITU) << QVariant(28);
        QTest::newRow("zero") << int(fiQSLO) << QVariant(0);
        // The smallest and largest 16-bit values, and one past each.
        QTest::newRow("smallest small integer") << int(fiWAZ) << QVariant(-32768);
        QTest::newRow("largest small integer") << int(fiWAZ) << QVariant(32767);
        QTest::newRow("above a small integer") << int(fiWAZ) << QVariant(32768);
        QTest::newRow("below a small integer") << int(fiWAZ) << QVariant(-32769);
        QTest::newRow("64-bit integer") << int(fiBAND) << QVariant(qint64(5));
        QTest::newRow("real in a small integer") << int(fiMODE) << QVariant(2.0);
        QTest::newRow("fraction in a small integer") << int(fiMODE) << QVariant(2.5);
        QTest::newRow("truth") << int(fiEQSLP) << QVariant(true);
        // What a driver hands over for NULL: a variant of the column's type holding nothing.
        QTest::newRow("null real") << int(fiFREQ) << QVariant(QMetaType::fromType<double>());
        QTest::newRow("null small integer") << int(fiITU) << QVariant(QMetaType::fromType<int>());
        QTest::newRow("null text") << int(fiQTH) << QVariant(QMetaType::fromType<QString>());
        QTest::newRow("null date") << int(fiDAT) << QVariant(QMetaType::fromType<QDate>());
        QTest::newRow("null time") << int(fiUTC) << QVariant(QMetaType::fromType<QTime>());
        QTest::newRow("null 64-bit integer") << int(fiBAND) << QVariant(QMetaType::fromType<qint64>());
    }
    void stagedValueOfEveryKind()
    {
        QFETCH(int, field);
        QFETCH(QVariant, value);
        TLogRecord r;
        r[fiCALL] = QStringLiteral("OK1AB");
        r[field] = value;
        // typeof and quote give, for example, "text:'OK1AB'".
        const QString column = QStringLiteral("typeof(%1)||':'||quote(%1)").arg(LogFieldNames[field]);
        const auto stored = [&](const QString &connection, qint64 id) {
            QSqlQuery q(QSqlDatabase::database(connection));
            q.exec(QStringLiteral("SELECT %1 FROM log WHERE ID=%2").arg(column).arg(id));
            return q.next() ? q.value(0).toString() : QStringLiteral("(no row)");
        };

        TempLog log;
        // "(failed)" stays when the log's insert throws, and the staging must then fail the same
        // way.
        QString expected = QStringLiteral("(failed)");
        try {
            expected = stored(log.connectionName(), LogTable(log.connectionName()).Insert(r));
        } catch (const EVelkorError &) {
        }
        StagedImport im;
        im.staging->BeginFill();
        QString staged = QStringLiteral("(failed)");
        try {
            im.staging->Post(r);
            // A fresh staging numbers this row 1.
            staged = stored(im.staging->ConnectionName(), 1);
        } catch (const EVelkorError &) {
        }
        im.staging->EndFill();
        QCOMPARE(staged, expected);
        // The texts of one row are no longer needed by the next.
        TLogRecord next;
        next[fiCALL] = QStringLiteral("OK2XYZ");
        // A second fill, after a failed post or a good one, must still work.
        im.staging->BeginFill();
        im.staging->Post(next);
        im.staging->EndFill();
        // NextRecordNumber() − 1 is the record just posted.
        QCOMPARE(im.record(im.staging->NextRecordNumber() - 1)[fiCALL].toString(), QStringLiteral("OK2XYZ"));
    }

    void emptyAsTheLogTellsIt_data()
    {
        QTest::addColumn<QVariant>("value");
        // Kinds of value from a plain null to failed conversions, each of which the import and the
        // log must call empty or not alike.
        QTest::newRow("nothing") << QVariant();
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("blank") << QVariant(QStringLiteral(" "));
        QTest::newRow("text") << QVariant(QStringLiteral("OK1AB"));
        QTest::newRow("text holding nothing") << QVariant(QMetaType::fromType<QString>());
        QTest::newRow("invalid date") << QVariant(QDate());
        QTest::newRow("date") << QVariant(QDate(2024, 1, 5));
        QTest::newRow("date holding nothing") << QVariant(QMetaType::fromType<QDate>());
        QTest::newRow("invalid time") << QVariant(QTime());
        QTest::newRow("midnight") << QVariant(QTime(0, 0));
        QTest::newRow("time holding nothing") << QVariant(QMetaType::fromType<QTime>());
        QTest::newRow("invalid date and time") << QVariant(QDateTime());
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 1, 5), QTime(1, 2)));
        QTest::newRow("zero") << QVariant(0.0);
        QTest::newRow("not a number") << QVariant(std::nan(""));
        QTest::newRow("real holding nothing") << QVariant(QMetaType::fromType<double>());
        QTest::newRow("whole zero") << QVariant(0);
        QTest::newRow("whole holding nothing") << QVariant(QMetaType::fromType<int>());
        QTest::newRow("64-bit holding nothing") << QVariant(QMetaType::fromType<qint64>());
        QTest::newRow("empty bytes") << QVariant(QByteArray());
        QTest::newRow("bytes") << QVariant(QByteArray("x"));
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("negative whole") << QVariant(-1);
        // A failed conversion leaves a null variant of the target type, like a driver's NULL.
        const auto converted = [](const QString &text, QMetaType type) {
            QVariant v(text);
            v.convert(type);
            return v;
        };
        QTest::newRow("real from text") << converted(QStringLiteral("1.5"), QMetaType::fromType<double>());
        QTest::newRow("real from no number") << converted(QStringLiteral("x"), QMetaType::fromType<double>());
        QTest::newRow("whole from no number") << converted(QStringLiteral("x"), QMetaType::fromType<int>());
        QTest::newRow("date from no date") << converted(QStringLiteral("x"), QMetaType::fromType<QDate>());
        QTest::newRow("null pointer") << QVariant::fromValue(static_cast<QObject *>(nullptr));
    }
    void emptyAsTheLogTellsIt()
    {
        QFETCH(QVariant, value);
        // The import's test for an empty value agrees with the log's for every kind of value.
        QCOMPARE(IsEmptyImportValue(value), IsEmptyLogValue(value));
        // The import's type id matches the variant's own.
        QCOMPARE(ImportValueTypeId(value), value.typeId());
    }

    // Rows that hand over the same text again, shared or as a copy, in place changed, in
    // another field, cut at the width or beyond ASCII, are stored each as the log stores it.
    void stagedTextsSharedFromRowToRow()
    {
        // Texts of their own buffers (a literal's static data is never shared).
        const QString jan = QString::fromLatin1("Jan"), wide(40, u'w'), czech = QString::fromUtf8("Jiří");
        QList<TLogRecord> rows;
        const auto add = [&](const QVariant &name, const QVariant &qth) {
            TLogRecord r;
            r[fiCALL] = QStringLiteral("OK1AB");
            r[fiNAME] = name;
            r[fiQTH] = qth;
            rows << r;
        };
        add(jan, jan);
        add(jan, jan);
        // A copy with a buffer of its own that holds the same letters.
        add(QString(jan.constData(), jan.size()), jan);
        // A literal beside an empty QTH.
        add(QStringLiteral("Jan"), QVariant());
        add(jan, QString());
        add(wide, wide);
        add(wide, wide);
        add(czech, czech);
        add(jan, czech);
        add(czech, jan);
        // A shorter part of the same text, and then a number, beside the shared text.
        add(jan.left(2), jan);
        add(42, jan);
        add(jan, jan);
        add(jan, czech);
        add(jan, jan);
        add(jan, 7);
        add(jan, jan);
        StagedImport im;
        im.staging->BeginFill();
        QList<TLogRecord> changed = rows;
        // Each row is posted, then its name's first letter is changed in place and the row is
        // posted again. The first post must keep "Jan", not the changed text.
        for (TLogRecord &r : changed) {
            im.staging->Post(r);
            // The caller changes its text in place after the row is written.
            auto *name = static_cast<QString *>(r[fiNAME].data());
            if (r[fiNAME].typeId() == QMetaType::QString && !name->isEmpty()) {
                (*name)[0] = u'X';
                im.staging->Post(r);
            }
        }
        im.staging->EndFill();
        TempLog log;
        LogTable table(log.connectionName());
        qint64 id = 0;
        // The same sequence goes into a real log: each original row, then, for text names, its
        // changed copy. The staged ids run in the same order.
        for (TLogRecord r : rows) {
            for (int pass = 0; pass < 2; ++pass) {
                const TLogRecord staged = im.record(++id);
                TLogRecord logged;
                QVERIFY(table.FindKey(table.Insert(r), logged));
                QCOMPARE(staged[fiNAME], logged[fiNAME]);
                QCOMPARE(staged[fiQTH], logged[fiQTH]);
                auto *name = static_cast<QString *>(r[fiNAME].data());
                // A non-text or empty name is posted once only.
                if (r[fiNAME].typeId() != QMetaType::QString || name->isEmpty())
                    break;
                (*name)[0] = u'X';
            }
        }
        // The staged count equals the number of rows compared, so no row was posted more or fewer
        // times.
        QCOMPARE(id, im.count());
    }

    // The duplicate check holds a frequency as its four-decimal text stands: two
    // frequencies meet exactly when the export writes them alike, near a half of the
    // fourth decimal, at any size, and on both sides of the ranges that need no text.
    void frequencyKeyMatchesTheExportedText_data()
    {
        QTest::addColumn<QList<double>>("freqs");
        // The values are x, its neighbours one ulp away, x changed by 1e-15 of itself, and x ±
        // 5e-5, half a step of the fourth decimal.
        const auto around = [](double x) {
            return QList<double>{x, std::nextafter(x, 0.0), std::nextafter(x, HUGE_VAL),
                                 x * (1 - 1e-15), x * (1 + 1e-15), x - 5e-5, x + 5e-5};
        };
        // Values on halves of the fourth decimal, where the rounding decides.
        QTest::newRow("halves of the fourth decimal") << around(14.02505) + around(0.13575) + around(7.03245);
        QTest::newRow("exact steps") << around(14.025) + around(3.5) + around(144.3);
        QTest::newRow("large") << around(10368.09995) + around(999999999.99995) + around(1e9) + around(123456789.12345);
        QTest::newRow("small") << around(0.001) + around(0.00095) + around(0.00005) + around(4e-5) + around(1e-300);
        QTest::newRow("zero and below") << QList<double>{0.0, -0.0, -0.00004, -14.025, -14.02505, -1e-300};
        QTest::newRow("huge") << around(1e15) + around(1e300) + QList<double>{HUGE_VAL, -HUGE_VAL};
        QList<double> random;
        QRandomGenerator rng(26);
        for (int i = 0; i < 300; ++i) {
            const double x = std::ldexp(rng.generateDouble() + 0.5, int(rng.bounded(-12, 34)));
            // Each random x comes with its rounded value plus a half step, and with one just under
            // that.
            random << x << std::round(x * 1e4) / 1e4 + 5e-5 << std::round(x * 1e4) / 1e4 + 4.9999e-5;
        }
        QTest::newRow("random") << random;
    }
    void frequencyKeyMatchesTheExportedText()
    {
        QFETCH(QList<double>, freqs);
        TempLog log;
        LogTable table(log.connectionName());
        for (double freq : freqs)
            table.Insert(loggedQso(freq));
        TImportDupeIndex dupes(log.connectionName());
        QSet<QString> texts;
        // The four-decimal texts of all the logged frequencies.
        for (double freq : freqs)
            texts << Formats::formatFloat(QStringLiteral("0.0000"), freq);
        for (double freq : freqs) {
            // A candidate is a duplicate exactly when its four-decimal text is one that the log's
            // frequencies produce.
            for (double other : {freq, std::nextafter(freq, 0.0), freq * (1 + 3e-16), freq + 1e-4, freq - 5e-5}) {
                const bool written = texts.contains(Formats::formatFloat(QStringLiteral("0.0000"), other));
                // The value is printed with 17 significant digits.
                if (dupes.Contains(loggedQso(other)) != written)
                    QFAIL(qPrintable(QStringLiteral("%1 against the log: %2").arg(other, 0, 'g', 17).arg(written)));
            }
        }
    }

    // A number of a field is what the general conversion makes of it (the first "." the
    // decimal separator), whether the reader takes it from the bytes or not.
    void numbersAsTheGeneralConversionReadsThem_data()
    {
        QTest::addColumn<QByteArray>("text");
        for (const char *text :
             {"14.025", "0", "0.5", "7", "144.3000000", "10368.1", "1.7976931348623157", "0.1", "3.14159265358979323846",
              "14.0250000000000000000000000000000000000000000000000000001", "12345678901234567890", "007", "00.5",
              "0.", "1.", ".5", "1.2.3", "14,025", "1,5.2", "+14.0", "-14.0", "1e3", "1E-2", "0x10", "inf", "nan",
              "1e400", " 14.5 ", "14 .5", "14.5x", "x14.5", "\xE8" "14", "1" "\xA0", "99999999999999999999999999999999999999999999999999999999999999999",
              "1.0000000000000000000000000000000000000000000000000000000000000001"})
            QTest::newRow(text) << QByteArray(text);
    }
    void numbersAsTheGeneralConversionReadsThem()
    {
        QFETCH(QByteArray, text);
        // The expected number: the bytes decoded from Windows-1250, trimmed, with the first point
        // turned into the locale's separator, then read by the general conversion.
        QString general = Win1250ToUnicode(text).trimmed();
        if (const qsizetype dot = general.indexOf(u'.'); dot >= 0)
            general[dot] = Formats::DecimalSeparator;
        double expected = 0;
        const bool valid = Formats::tryStrToFloat(general, expected);
        StagedImport im;
        im.read(baseRecord({"FREQ"}) + tag("FREQ", text) + tag("TX_PWR", text) + "<EOR>");
        const TLogRecord r = im.record(1);
        // A power that the conversion refuses gives the options' 100.
        QCOMPARE(r[fiPWR].toDouble(), valid ? expected : 100.0);
        // No QSO is made below 0 MHz: such a frequency is refused like one that is no number.
        if (valid && expected > 0)
            QCOMPARE(r[fiFREQ].toDouble(), expected);
        else
            QCOMPARE(r[fiFREQ].toDouble(), 0.0);
        // The refusal line comes once for text that is no number or is negative, and never for
        // zero.
        const bool refused =
            im.messages().filter(QStringLiteral("Neplatná frekvence \"%1\"!").arg(Win1250ToUnicode(text).trimmed())).size() == 1;
        QCOMPARE(refused, !valid || expected < 0);
    }

    // Mode names, also when the same ones come again and again, in any case, as aliases,
    // and more of them than are kept from one record to the next.
    void modeNamesOfManyRecords()
    {
        QList<QByteArray> names{"CW", "cw", "USB", "lsb", "PHONE", "FT8", "RTTY", "TTY", "PSK31", "BPSK", "C;W", "CW ",
                                "ŠSB", "PACTOR II", "MFSK16", "OLIVIA", "CONTESTIA", "X"};
        // 300 more names, M0 to M299, so that more names occur than are kept from one record to
        // the next.
        for (int i = 0; i < 300; ++i)
            names << "M" + QByteArray::number(i);
        QByteArray adif;
        // Two rounds, so every name comes again.
        for (int round = 0; round < 2; ++round)
            for (const QByteArray &name : names)
                adif += baseRecord({"MODE"}) + tag("MODE", name) + "<EOR>";
        StagedImport im;
        im.read(adif);
        QCOMPARE(im.count(), 2 * names.size());
        for (int i = 0; i < 2 * names.size(); ++i) {
            // The expected mode is the name trimmed, upper-cased and looked up, with 0 for an
            // unknown name.
            const QString name = Win1250ToUnicode(names[i % names.size()]).trimmed().toUpper();
            QCOMPARE(im.record(i + 1)[fiMODE].toInt(), GetModeIndexDef(name, 0));
        }
    }

    // A value that a record repeats from the one before is taken over exactly as if the
    // record stood alone in its file: every field and every line. Each record is read
    // again by itself, after a header that holds the whole file's bytes (tags blanked),
    // so that the file's code is told the same way.
    void recordsReadAsIfAlone_data()
    {
        QTest::addColumn<QList<QByteArray>>("records");
        QTest::addColumn<int>("charSet");
        QTest::addColumn<bool>("stxSrx");
        // Each record leaves out CALL, MODE, FREQ and RST_SENT. The row's own tags come first, and
        // `common` then gives CALL, MODE and FREQ after them.
        const auto fields = [](const QList<QPair<QByteArray, QByteArray>> &tags) {
            QByteArray r = baseRecord({"CALL", "MODE", "FREQ", "RST_SENT"});
            for (const auto &[name, data] : tags)
                r += tag(name, data);
            return r;
        };
        const QByteArray common = tag("CALL", "OK1AB") + tag("MODE", "CW") + tag("FREQ", "14.025");
        const auto same = [&](const QByteArray &name, const QList<QByteArray> &values) {
            QList<QByteArray> records;
            for (const QByteArray &v : values)
                records << fields({{name, v}}) + common;
            return records;
        };
        // Texts of 300 and 256 bytes, at and past the kept length that the row name speaks of.
        const QByteArray longText(300, 'a');
        const QByteArray keptText(256, 'k');
        QTest::newRow("calls in other cases") << same("CALL", {"ok1ab", "OK1AB", "Ok1Ab", "OK1AB", "OK1ABC", "OK1AB"})
                                              << 0 << false;
        QTest::newRow("refused calls again") << same("CALL", {"OK-1", "OK-1", "ok-1", "OK1AB", "OK-1"}) << 0 << false;
        QTest::newRow("modes") << same("MODE", {"cw", "CW", "FT8", "FT8", "ssb", "SSB", "x", "X"}) << 0 << false;
        QTest::newRow("frequencies") << same("FREQ", {"14.025", "14.025", "14,025", "abc", "abc", "15.5", "15.5", "0"})
                                     << 0 << false;
        QTest::newRow("bands") << same("BAND", {"20M", "20m", "20m", "2O m", "2o m", "²m", "²m"}) << 0 << false;
        QTest::newRow("reports") << same("RST_SENT", {"599", "599", "5991", "599", "59", " 59 ", "59"}) << 0 << false;
        QTest::newRow("names by one byte") << same("NAME", {"Jan", "Jan", "Jana", "Jan", "Ja", "Jan ", " Jan", "JAN"})
                                           << 0 << false;
        QTest::newRow("blank and filled") << same("NAME", {" ", "Jan", "  ", " ", "Jan"}) << 0 << false;
        QTest::newRow("locators") << same("GRIDSQUARE", {"jo70", "JO70", "JO70MM", "jo70mm", "XX99", "xx99", "JO7"})
                                  << 0 << false;
        QTest::newRow("own locators") << same("MY_GRIDSQUARE", {"jn79sx", "JN79SX", "JN79", "JN79", "JN79SX"}) << 0
                                      << false;
        QTest::newRow("power") << same("TX_PWR", {"100", "100", "1e2", "abc", "abc", "100.5", "100,5"}) << 0 << false;
        QTest::newRow("zones") << same("ITUZ", {"28", "28", "99", "99", "028", "28"}) << 0 << false;
        QTest::newRow("islands") << same("IOTA", {"EU-014", "EU014", "eu-014", "EU-014", "X", "X"}) << 0 << false;
        QTest::newRow("texts at and past the kept length")
            << same("COMMENT", {keptText, keptText, keptText + 'k', keptText + 'k', longText, longText, longText + 'b',
                                keptText})
            << 0 << false;
        QTest::newRow("notes with line breaks") << same("NOTES", {"a\r\nb", "a\r\nb", "ab", "a\r\nb"}) << 0 << false;
        QTest::newRow("Windows-1250") << same("NAME", {"K\x9A" "a", "K\x9A" "a", "Kša", "K\x8A" "a", "K\x9A" "a"}) << 0 << false;
        QTest::newRow("UTF-8") << same("QTH", {"Plzeň", "Plzeň", "Plzen", "Plzeň"}) << 0 << false;
        QTest::newRow("code page of the options")
            << same("NAME", {"K\x85\xE5", "K\x85\xE5", "Kun", "K\x85\xE5"}) << int(CodePage852) << false;
        // NAME is converted with the code page and QSL_VIA is not. The same bytes go under both,
        // in both orders.
        QTest::newRow("code page beside texts not converted")
            << QList<QByteArray>{fields({{"NAME", "K\x85"}, {"QSL_VIA", "K\x85"}}) + common,
                                 fields({{"QSL_VIA", "K\x85"}, {"NAME", "K\x85"}}) + common}
            << int(CodePage852) << false;
        // With stxSrx set, STX goes into NAME.
        QTest::newRow("contest exchanges") << same("STX", {"001", "001", "002", "001"}) + same("NAME", {"Jan", "Jan"})
                                           << 0 << true;
        // The same bytes under other tags must be read by tag, not by their bytes alone.
        QTest::newRow("same bytes under other tags")
            << QList<QByteArray>{fields({{"NAME", "599"}, {"QTH", "599"}, {"RST_SENT", "599"}, {"COMMENT", "599"}}) + common,
                                 fields({{"RST_SENT", "599"}, {"QTH", "599"}, {"NAME", "59"}, {"AWARD", "599"}}) + common,
                                 fields({{"QSL_VIA", "599"}, {"AWARD", "599"}, {"NAME", "599"}}) + common}
            << 0 << false;
    }
    void recordsReadAsIfAlone()
    {
        QFETCH(QList<QByteArray>, records);
        QFETCH(int, charSet);
        QFETCH(bool, stxSrx);
        TImportOptions options = adifOptions();
        options.CharSet = quint8(charSet);
        options.StxSrxToNameQth = stxSrx;
        QByteArray file;
        for (const QByteArray &r : records)
            file += r + "<EOR>\n";
        // The header holds the whole file's bytes with every '<' blanked, so it has no tags. It
        // still gives the code-page decision the same bytes as the whole file.
        const QByteArray header = QByteArray(file).replace('<', ' ') + "<EOH>";
        StagedImport whole;
        whole.read(file, options);
        QCOMPARE(whole.count(), records.size());
        const QStringList lines = whole.messages();
        for (int i = 0; i < records.size(); ++i) {
            StagedImport alone;
            alone.read(header + records[i] + "<EOR>", options);
            QCOMPARE(alone.count(), 1);
            // Every field but ID must equal that of the record read alone.
            TLogRecord expected = alone.record(1), actual = whole.record(i + 1);
            for (int field = fiID + 1; field < LogFieldCount; ++field)
                QVERIFY2(actual[field] == expected[field],
                         qPrintable(QStringLiteral("record %1, %2: %3 instead of %4")
                                        .arg(i + 1)
                                        .arg(LogFieldNames[field], actual[field].toString(), expected[field].toString())));
            // The lines of record i + 1 in the whole file, numbers removed, must equal the lone
            // record's lines.
            QStringList own;
            for (const QString &line : lines)
                if (TImportStaging::RecordNumberOfLine(line) == i + 1)
                    own << line;
            QCOMPARE(withoutNumbers(own), withoutNumbers(alone.messages()));
        }
    }

    // One reader given a file in UTF-8 and then one holding the same UTF-8 bytes beside
    // a value in Windows-1250 reads each value in its own code.
    void secondFileInItsOwnCode()
    {
        // "MÄŤA" in Windows-1250 is the UTF-8 "MčA": the rest of each file decides.
        const QByteArray even = "M\xC4\x8D" "A";
        // QTH and COMMENT in UTF-8 decide that this file is UTF-8.
        const QByteArray utf8 = baseRecord({}) + tag("NAME", even) + tag("QTH", "Plze\xC5\x88") +
                                tag("COMMENT", "D\xC4\x9Bkuji") + "<EOR>";
        // QTH here has a byte that is not UTF-8, so this file is 8-bit.
        const QByteArray win1250 = baseRecord({}) + tag("NAME", even) + tag("QTH", "Plze\xF2") + "<EOR>";
        StagedImport im;
        // One reader gets two ReadData calls, and the code is decided anew for each call.
        TAdifImport reader(*im.staging, adifOptions(), &StagedImport::dxcc());
        reader.ReadData(reinterpret_cast<const uchar *>(utf8.constData()), utf8.size());
        reader.ReadData(reinterpret_cast<const uchar *>(win1250.constData()), win1250.size());
        QCOMPARE(im.count(), 2);
        QCOMPARE(im.record(1)[fiNAME].toString(), QStringLiteral("MčA"));
        QCOMPARE(im.record(1)[fiQTH].toString(), QStringLiteral("Plzeň"));
        // The same bytes give "MÄŤA" in the second file.
        QCOMPARE(im.record(2)[fiNAME].toString(), QStringLiteral("MÄŤA"));
        QCOMPARE(im.record(2)[fiQTH].toString(), QStringLiteral("Plzeň"));
    }

    // The duplicate check's pass over the log leaves the log's page cache as it was.
    void duplicateCheckKeepsTheLogsCacheSize()
    {
        TempLog log;
        LogTable(log.connectionName()).Insert(loggedQso(14.025));
        QSqlQuery q(QSqlDatabase::database(log.connectionName()));
        const auto cacheSize = [&] {
            q.exec(QStringLiteral("PRAGMA cache_size"));
            return q.next() ? q.value(0).toInt() : 0;
        };
        const int before = cacheSize();
        // SQLite's default cache_size is −2000. The log must start with another value, so that a
        // reset to the default would show.
        QVERIFY(before != -2000);
        {
            TImportDupeIndex dupes(log.connectionName());
            QCOMPARE(dupes.Count(), 1);
            // The cache size is checked while the index exists and again after it is gone.
            QCOMPARE(cacheSize(), before);
        }
        QCOMPARE(cacheSize(), before);
    }

    // A whole log exported to ADIF and read back with the duplicate check finds every QSO
    // of it, also where the export rounded the frequency to four decimals, and QSOs
    // without a mode (exported without MODE); no line and no count stays of them. Read
    // back without the check, the names come back letter for letter, also those whose
    // Windows-1250 bytes are well-formed UTF-8, and also from a file of one QSO.
    void wholeLogRoundTripIsAllDuplicates_data()
    {
        QTest::addColumn<QList<double>>("freqs");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("resaved"); // by an editor in UTF-8, the header kept
        const QStringList ascii{"Jan", "Petr", "Karel", "Josef"};
        // Frequencies that the export writes unchanged, rounds down or rounds up, and ones on a
        // half of the fourth decimal.
        QTest::newRow("exact") << QList<double>{14.025, 3.5, 7.0} << 1 << ascii.mid(0, 3) << false;
        QTest::newRow("rounded down") << QList<double>{28.076249, 144.30004, 14.0000001} << 1 << ascii.mid(0, 3) << false;
        QTest::newRow("rounded up") << QList<double>{28.07626, 3.79999999, 10368.09999} << 1 << ascii.mid(0, 3) << false;
        QTest::newRow("halves") << QList<double>{14.07625, 0.13575, 50.00005, 7.03245} << 1 << ascii << false;
        // Four QSOs within one step, all written as 14.025.
        QTest::newRow("many near one another") << QList<double>{14.02501, 14.02502, 14.02503, 14.02504} << 1
                                               << ascii << false;
        // Mode 0 is exported without MODE.
        QTest::newRow("without a mode") << QList<double>{14.025, 3.5} << 0 << ascii.mid(0, 2) << false;
        // Names whose Windows-1250 bytes are also well-formed UTF-8, which must still read as
        // Windows-1250.
        QTest::newRow("names that look like UTF-8")
            << QList<double>{14.025, 3.5, 7.0} << 1 << QStringList{"MÍŠA", "PÍŠEK", "ÚŽLABINA"} << false;
        QTest::newRow("one QSO whose name reads as UTF-8") << QList<double>{14.025} << 1 << QStringList{"MAĹŠA"} << false;
        QTest::newRow("re-saved in UTF-8")
            << QList<double>{14.025, 3.5, 7.0, 10.1} << 1 << QStringList{"Jiří Čermák", "ŽĎÁR", "MÍŠA", "Ľubo Šťastný"}
            << true;
    }
    void wholeLogRoundTripIsAllDuplicates()
    {
        QFETCH(QList<double>, freqs);
        QFETCH(int, mode);
        QFETCH(QStringList, names);
        QFETCH(bool, resaved);
        ExportFixture fx;
        for (int i = 0; i < freqs.size(); ++i)
            fx.add(ExportFixture::qso({{"FREQ", freqs[i]},
                                       {"CALL", QStringLiteral("OK%1XYZ").arg(i)},
                                       {"MODE", mode},
                                       {"NAME", names[i]}}));
        LogQuery &q = fx.open();
        ExportADIF(q, {}, fx.path("all.adi"), {});
        QByteArray file = ReadTestFile(fx.path("all.adi"));
        // The file is decoded from Windows-1250 and saved as UTF-8. The lengths stay those of the
        // old bytes, so they now count letters.
        if (resaved)
            file = Win1250ToUnicode(file).toUtf8();
        TImportDupeIndex dupes(fx.log.connectionName());
        TImportOptions options = adifOptions();
        // With the check on, every QSO meets itself in the log.
        options.CheckDupes = true;
        StagedImport im;
        im.read(file, options, &dupes);
        // Nothing is staged, and every QSO is skipped.
        QCOMPARE(im.count(), 0);
        QCOMPARE(im.staging->Skipped, freqs.size());
        // The lengths of the re-saved file count letters: one line says so.
        const QStringList lines = resaved ? QStringList{QStringLiteral(
                                                "Varování: Délka hodnoty je v souboru udána ve znacích, ne v "
                                                "bajtech (počet takových hodnot: %1) - načítám je celé")
                                                                .arg(names.size())}
                                          : QStringList();
        QCOMPARE(im.messages(), lines);
        QCOMPARE(im.staging->Errors, 0);
        QCOMPARE(im.staging->Warnings, lines.size());
        // Without the check the same QSOs come back, the missing mode reported.
        StagedImport again;
        // The same file is read again without an index and without the check.
        again.read(file);
        QCOMPARE(again.count(), freqs.size());
        QCOMPARE(again.record(1)[fiMODE].toInt(), mode);
        QCOMPARE(again.record(1)[fiCALL].toString(), QStringLiteral("OK0XYZ"));
        // A missing mode is reported once per QSO when the mode was 0.
        QCOMPARE(again.messages().filter(QStringLiteral("Mód musí být zadán!")).size(), mode == 0 ? freqs.size() : 0);
        // The errors counted equal the error lines.
        QCOMPARE(again.staging->Errors, again.messages().filter(QStringLiteral(" Chyba: ")).size());
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(again.record(i + 1)[fiNAME].toString(), names[i]);
    }

    // One step of the fourth decimal is another QSO; the fifth decimal is not.
    void frequencyComparedAtFourDecimals_data()
    {
        QTest::addColumn<double>("logged");
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<bool>("duplicate");
        // "28.0762" meets the logged 28.076249, because both have that four-decimal text.
        QTest::newRow("same four decimals") << 28.076249 << QByteArray("28.0762") << true;
        QTest::newRow("more decimals read") << 28.0762 << QByteArray("28.07621") << true;
        // 28.07625 and 28.076251 meet, since both are written alike.
        QTest::newRow("rounded up on both sides") << 28.07625 << QByteArray("28.076251") << true;
        QTest::newRow("next step") << 28.076249 << QByteArray("28.0763") << false;
        QTest::newRow("step below") << 28.0762 << QByteArray("28.0761") << false;
        // Same digits, another band: no duplicate.
        QTest::newRow("other band") << 14.025 << QByteArray("1.4025") << false;
    }
    void frequencyComparedAtFourDecimals()
    {
        QFETCH(double, logged);
        QFETCH(QByteArray, read);
        QFETCH(bool, duplicate);
        TempLog log;
        TLogRecord q = loggedQso(logged);
        LogTable(log.connectionName()).Insert(q);
        TImportDupeIndex dupes(log.connectionName());
        StagedImport im;
        // One record with the given frequency text.
        im.read(baseRecord({"FREQ"}) + tag("FREQ", read) + "<EOR>", adifOptions(), &dupes);
        QCOMPARE(im.count(), duplicate ? 0 : 1);
        QCOMPARE(im.staging->Skipped, duplicate ? 1 : 0);
    }

    void endOfData_data()
    {
        QTest::addColumn<QByteArray>("adif");
        QTest::addColumn<int>("staged");
        QTest::addColumn<QStringList>("messages");
        const QByteArray rec = baseRecord({});
        // Text after the last <EOR> is neither a record nor a line.
        QTest::newRow("text after last EOR") << rec + "<EOR>\nend of log\n" << 1 << QStringList();
        // Unknown tags there make no record.
        QTest::newRow("unknown tags after last EOR") << rec + "<EOR><APP_X:1>y" << 1 << QStringList();
        // Known fields without a closing <EOR> are an unfinished record: it is not staged, and one
        // error numbered 2 is given.
        QTest::newRow("fields after last EOR")
            << rec + "<EOR>" + rec << 1
            << QStringList{
                   "(2) Chyba: Záznam na konci souboru není ukončen značkou <EOR>, nebyl importován!"};
        QTest::newRow("no EOR at all")
            << rec << 0
            << QStringList{
                   "(1) Chyba: Záznam na konci souboru není ukončen značkou <EOR>, nebyl importován!"};
        // A length past the end of the data gives a different error, for a file that ends inside a
        // field.
        QTest::newRow("length past the end")
            << rec + "<EOR>" + rec + "<NOTES:99999999>abc<EOR>" << 1
            << QStringList{
                   "(2) Chyba: Soubor končí uprostřed pole, poslední neukončený záznam nebyl importován!"};
        // Header text and unknown header tags are passed over. TX_PWR in the header goes into the
        // first record, as the next test shows.
        QTest::newRow("header read like records")
            << "Preamble <ADIF_VER:5>3.1.0 <PROGRAMID:3>XYZ\n<TX_PWR:2>10<EOH>\n" + rec + "<eor>" << 1
            << QStringList();
        // The end tag is read in any case.
        QTest::newRow("EOR in lower case") << rec + "<eor>" + rec + "<Eor>" << 2 << QStringList();
        // Blanks inside tag names are passed over: "C ALL" is read as CALL and "E O R" as EOR, so
        // no call is missing and the record ends.
        QTest::newRow("tag name with blanks")
            << "<C ALL:5>OK1AB" + baseRecord({"CALL"}) + "<E O R>" << 1 << QStringList();
    }
    void endOfData()
    {
        QFETCH(QByteArray, adif);
        QFETCH(int, staged);
        QFETCH(QStringList, messages);
        StagedImport im;
        im.read(adif);
        QCOMPARE(im.count(), staged);
        QCOMPARE(im.messages(), messages);
    }

    void headerFieldGoesIntoTheFirstRecord()
    {
        StagedImport im;
        // Of the two records, only the first gets the header's 10 W.
        im.read("<TX_PWR:2>10<EOH>" + baseRecord({}) + "<EOR>" + baseRecord({}) + "<EOR>");
        QCOMPARE(im.record(1)[fiPWR].toDouble(), 10.0);
        // The second gets the default 100.
        QCOMPARE(im.record(2)[fiPWR].toDouble(), 100.0);
    }

    void badLengthsEndTheImport_data()
    {
        QTest::addColumn<QByteArray>("adif");
        // Files without a single field are no ADIF at all.
        QTest::newRow("empty file") << QByteArray();
        // Text with a '<' but no field, and then the bytes of a picture.
        QTest::newRow("plain text") << QByteArray("Dear OM, 73 <de> OK1AB\r\n");
        // Twenty bytes, nul bytes included.
        QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR<\x01\xff>", 20);
        // After a good record, each of these ends the whole import with EVelkorError: a length
        // that is empty, one over 2^31 − 1, 64 digits, 11 digits, or a value too large after
        // leading zeros.
        QTest::newRow("empty length") << baseRecord({}) + "<EOR>" + "<CALL:>OK1AB<EOR>";
        QTest::newRow("over 32 bits") << baseRecord({}) + "<EOR>" + "<CALL:2147483648>OK1AB<EOR>";
        QTest::newRow("64 digits") << baseRecord({}) + "<EOR>" + "<CALL:" + QByteArray(64, '9') + ">x<EOR>";
        QTest::newRow("eleven digits") << baseRecord({}) + "<EOR>" + "<CALL:21474836470>OK1AB<EOR>";
        QTest::newRow("zeros before too much") << baseRecord({}) + "<EOR>" + "<CALL:0002147483648>OK1AB<EOR>";
    }
    void badLengthsEndTheImport()
    {
        QFETCH(QByteArray, adif);
        StagedImport im;
        QVERIFY_THROWS_EXCEPTION(EVelkorError, im.read(adif));
        QCOMPARE(im.count(), 0); // the records before it went with the failed import
    }

    // Lengths that fit an int are read digit by digit, leading zeros and the largest too.
    void lengthsThatAreRead_data()
    {
        QTest::addColumn<QByteArray>("length");
        QTest::addColumn<QString>("call");
        QTest::newRow("plain") << QByteArray("5") << QStringLiteral("OK1AB");
        QTest::newRow("leading zeros") << QByteArray("0005") << QStringLiteral("OK1AB");
        // Sixty zeros then 3: the length is 3, giving "OK1".
        QTest::newRow("many leading zeros") << QByteArray(60, '0') + "3" << QStringLiteral("OK1");
        // The largest int is accepted as a length.
        QTest::newRow("largest") << QByteArray("2147483647") << QString();
    }
    // (The largest runs past the end: the file ends inside that field, and only the
    // record before it is staged.)
    void lengthsThatAreRead()
    {
        QFETCH(QByteArray, length);
        QFETCH(QString, call);
        StagedImport im;
        im.read(baseRecord({"CALL"}) + "<EOR>" + baseRecord({"CALL"}) + "<CALL:" + length + ">OK1AB<EOR>");
        // The largest runs past the end, so only the first record is staged.
        QCOMPARE(im.count(), call.isEmpty() ? 1 : 2);
        if (!call.isEmpty())
            QCOMPARE(im.record(2)[fiCALL].toString(), call);
    }

    void hugeLengthAllocatesNoMoreThanTheFileHolds()
    {
        StagedImport im;
        const QByteArray adif = "<NOTES:2147483647>" + QByteArray(5000, 'x');
        TAdifImport reader(*im.staging, adifOptions(), nullptr);
        // A sink that counts the fields it is given and ignores records.
        struct Sink : TAdifSink {
            int fields = 0;
            void ProcessAdifField(quint32, char *, int) override { ++fields; }
            void ProcessAdifRecord(qint64) override {}
        } sink;
        TAdifScanner scanner(sink);
        scanner.Scan(reinterpret_cast<const uchar *>(adif.constData()), adif.size());
        // The field is cut short by the end of the data and is never delivered.
        QVERIFY(scanner.FieldCutShort());
        QCOMPARE(sink.fields, 0);
        // The buffer grew past the 5000 bytes present, but no further than 1.5 times that plus 2,
        // which is 7502, not to the declared 2 GiB.
        QVERIFY(scanner.BufferCapacity() > 5000);
        QVERIFY(scanner.BufferCapacity() <= 5000 * 3 / 2 + 2);
    }

    void bufferGrowth_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("needed");
        QTest::addColumn<int>("expected");
        // Growth starts when `needed` reaches the capacity: 1023 fits in 1024, 1024 does not.
        QTest::newRow("fits") << 1024 << 1023 << 1024;
        QTest::newRow("one step") << 1024 << 1024 << 1536;
        // 1024 → 1536 → 2304 → 3456 → 5184, the first step above 5000.
        QTest::newRow("several steps") << 1024 << 5000 << 5184;
    }
    void bufferGrowth()
    {
        QFETCH(int, capacity);
        QFETCH(int, needed);
        QFETCH(int, expected);
        QCOMPARE(GrowBufferCapacity(capacity, needed), expected);
    }

    void longFieldGrowsTheBuffer()
    {
        StagedImport im;
        // 3000 bytes grow the buffer. The note is stored cut to 50 letters, and the NAME after it
        // is still read.
        const QByteArray note = QByteArray(3000, 'n');
        im.read(baseRecord({}) + tag("NOTES", note) + tag("NAME", "Jan") + "<EOR>");
        QCOMPARE(im.record(1)[fiNOTE].toString(), QString(50, u'n'));
        QCOMPARE(im.record(1)[fiNAME].toString(), QString("Jan"));
    }

    void progressRisesToHundred()
    {
        StagedImport im;
        QByteArray adif;
        for (int i = 0; i < 200; ++i)
            adif += baseRecord({}) + "<EOR>\n";
        QList<int> seen;
        TAdifImport reader(*im.staging, adifOptions(), nullptr);
        // The callback records each percentage.
        reader.SetProgress([&seen](int p) { seen << p; });
        reader.ReadData(reinterpret_cast<const uchar *>(adif.constData()), adif.size());
        // The percentages start at 0, end at 100, rise, and never repeat.
        QCOMPARE(seen.first(), 0);
        QCOMPARE(seen.last(), 100);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QCOMPARE(QSet<int>(seen.begin(), seen.end()).size(), seen.size());
    }

    void samples_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("qsos");
        // Files of other programs, with the number of QSOs each must give.
        QTest::newRow("QRZ") << "urbancamo+adif-processor/m0nom_p.204681.20210116183312.adi" << 4567;
        QTest::newRow("LoTW") << "urbancamo+adif-processor/no-qso-time.adi" << 1;
        QTest::newRow("QLog") << "urbancamo+adif-processor/LU7HF.adi" << 1;
        QTest::newRow("SAT") << "urbancamo+adif-processor/1649011478026-in-SAT_log_20220403_1823.adi" << 24;
        QTest::newRow("monolog") << "urbancamo+adif-processor/sample.adi" << 4;
        QTest::newRow("FLE") << "urbancamo+adif-processor/2021-05-14-Scafell-Pike-SOTA-fta.adi" << 51;
        QTest::newRow("Minos") << "urbancamo+adif-processor/M0KPW_2021_07_06_144MHz.adi" << 45;
        QTest::newRow("LogHX") << "urbancamo+adif-processor/2020-12-14-test-from-loghx-shuttle1.adi" << 1;
        QTest::newRow("qle") << "urbancamo+adif-processor/2021-08-23-ADIF-with-bad-gridsquare.adi" << 43;
        QTest::newRow("HAMRS") << "urbancamo+adif-processor/20m,-POTA-@-K-1980-06.21.21.adi" << 1;
        QTest::newRow("no header") << "urbancamo+adif-processor/WW4N@POTA-K-5490-20210704.adi" << 49;
        // A broken file gives no QSOs, and errors say why.
        QTest::newRow("broken") << "urbancamo+adif-processor/DP9X.adi" << 0;
        QTest::newRow("N3FJP") << "farmergreg+adif-benchmark/N3FJP-AClogAdif.adi" << 438;
        QTest::newRow("WSJT-X") << "stevenmburns+wsjtx-logs/wsjtx_log.adi" << 528;
        QTest::newRow("JTDX") << "diablowu+jtdx-config/wsjtx_log.adi" << 2272;
    }
    void samples()
    {
        QFETCH(QString, file);
        QFETCH(int, qsos);
        const QString path = SamplesDir + file;
        // The sample files are optional, and the test is skipped when they are missing.
        if (!QFile::exists(path))
            QSKIP("the sample files are not there");
        StagedImport im;
        im.readFile(path);
        QCOMPARE(im.count(), qsos);
        // Imported equals the staged count.
        QCOMPARE(im.staging->Imported, qsos);
        // A line names a record of the file, or none where it tells of the whole file.
        for (const QString &line : im.messages()) {
            const int number = TImportStaging::RecordNumberOfLine(line);
            // A line names a record from 1 to qsos + 1, the last for an unfinished record at the
            // end, or names none and starts with a warning or an error.
            QVERIFY2((number >= 1 && number <= qsos + 1) ||
                         (number == 0 && (line.startsWith(u"Varování: ") || line.startsWith(u"Chyba: "))),
                     qPrintable(line));
        }
        if (qsos == 0)
            QVERIFY(im.staging->Errors > 0); // the broken file says why nothing came
    }

    void sampleDetails()
    {
        const QString qrz = SamplesDir + "urbancamo+adif-processor/m0nom_p.204681.20210116183312.adi";
        const QString lotw = SamplesDir + "urbancamo+adif-processor/no-qso-time.adi";
        if (!QFile::exists(qrz) || !QFile::exists(lotw))
            QSKIP("the sample files are not there");
        StagedImport im;
        im.readFile(lotw);
        // In a file without a time, the missing time is an error on record 1, while the date is
        // kept.
        QVERIFY(im.messages().contains("(1) Chyba: Čas musí být zadán!"));
        QVERIFY(!im.record(1).isEmpty(fiDAT));
        // UTF-8 text with its length in bytes: the field ends where its bytes end.
        StagedImport q;
        q.readFile(qrz);
        bool found = false;
        for (qint64 id = 1; id <= q.count() && !found; ++id) {
            const TLogRecord r = q.record(id);
            // The record is found by the start of its QTH.
            if (r[fiQTH].toString().startsWith("41900 Pet")) {
                found = true;
                // its 18 bytes, as the file declares, are 16 letters in UTF-8
                QCOMPARE(r[fiQTH].toString(), QStringLiteral("41900 Petäjävesi"));
            }
        }
        QVERIFY(found);
    }

    void fileThatCannotBeOpened()
    {
        StagedImport im;
        // A file that cannot be opened throws EVelkorError.
        QVERIFY_THROWS_EXCEPTION(EVelkorError, im.readFile(im.dir.filePath("missing.adi")));
    }

private:
    // The QRB that the completion gives OK1AB when there is no partner locator.
    static double DistanceFromOwnLocatorProbe();
};

#include "radio/Locator.h"

double TestAdifImport::DistanceFromOwnLocatorProbe()
{
    // OK1AB without a partner's locator: to the entity's point (16 E, 50 N).
    return DistanceFromOwnLocator(QStringLiteral("JN79SX"), QString(), 16.0, 50.0);
}

QTEST_GUILESS_MAIN(TestAdifImport)
#include "tst_adifimport.moc"
