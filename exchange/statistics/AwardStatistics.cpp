/*
 * Builds per-band award tables (DXCC, IOTA, ITU, WAZ, locator squares) from the log and writes
 * them as semicolon-separated text. Each public Build method describes its key column, extra
 * condition, key kind and name source, then hands over to build. build lets SQLite group the
 * filtered log by key and band, reads the names for the keys from a separate list database, and
 * folds the groups into Rows and the QSO totals. countEntities then fills EntityTotals from the
 * finished rows. CsvText and SaveToFile only read this state, so they show whatever the last build
 * left, or empty tables after a failed one.
 */
#include "statistics/AwardStatistics.h"

#include "radio/CharSet.h"
#include "base/DatabaseError.h"
#include "base/FileError.h"
#include "base/FileReplacement.h"
#include "log/LogConnection.h"
#include "log/VkrDatabase.h"

#include <QDir>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// One (unit, band) group of the filtered log as SQLite counts it.
struct TGroup {
    // The raw key value from SQLite; build turns it into text according to the key kind.
    QVariant key;
    // A column of TStatCells, already clamped by bandSlot.
    int band;
    // COUNT(*) of the group: the QSOs worked.
    int worked;
    // SUM(QSLP=1) of the group: the QSOs whose QSLP is 1.
    int confirmed;
};

// A non-numeric or out-of-range band, such as -1 or BandCount, lands in the last column, BandCount
// - 1.
int bandSlot(const QVariant &band)
{
    // A band index the table does not know counts as out of band rather than being lost.
    bool ok = false;
    const int index = band.toInt(&ok);
    return ok && index >= 0 && index < BandCount ? index : BandCount - 1;
}

// Told by its kind (another program holds the log), never in SQLite's words.
EDatabaseError readFailure(const QSqlDatabase &db, const QSqlQuery &query)
{
    return SqlFailure(db, query.lastError(), QStringLiteral("Chyba při čtení databáze!"));
}

// Takes filter.where and filter.values as positional SQL; extraWhere is put in front of the
// filter's condition and carries no placeholders, so the bound values still line up with the
// filter's own placeholders.
QList<TGroup> readGroups(QSqlDatabase log, const QString &keyColumn, const QString &extraWhere,
                         const TStatFilter &filter)
{
    QString where = filter.where;
    if (!extraWhere.isEmpty())
        where = where.isEmpty() ? extraWhere : extraWhere + QStringLiteral("AND") + where;
    // Grouping in SQLite gives the counts of the one ordered pass over the QSOs without
    // handing every QSO over.
    QString text = QStringLiteral("SELECT %1 AS StatKey,BAND,COUNT(*),SUM(QSLP=1) FROM \"%2\"")
                       .arg(keyColumn, LogTableName);
    // An empty combined condition leaves out WHERE, so every QSO in the log is counted.
    if (!where.isEmpty())
        text += QStringLiteral(" WHERE ") + where;
    text += QStringLiteral(" GROUP BY StatKey,BAND ORDER BY StatKey,BAND");
    QSqlQuery query(log);
    // Forward-only is enough because the rows are read once, in order.
    query.setForwardOnly(true);
    if (!query.prepare(text))
        throw readFailure(log, query);
    // Values are bound in the order the filter lists them, matching the order of the question
    // marks in filter.where.
    for (const QVariant &value : filter.values)
        query.addBindValue(value);
    if (!query.exec())
        throw readFailure(log, query);
    QList<TGroup> groups;
    while (query.next())
        groups.append({query.value(0), bandSlot(query.value(1)), query.value(2).toInt(), query.value(3).toInt()});
    // query.next() returns false both at the end and on a read error, so the error is checked
    // after the loop.
    if (query.lastError().isValid())
        throw readFailure(log, query);
    return groups;
}

} // namespace

TAwardStatistics::TAwardStatistics(QSqlDatabase log, QString appDir) : m_log(std::move(log)), m_appDir(std::move(appDir))
{
}

int TAwardStatistics::BuildDXCC(const TStatFilter &filter, int &rows, const TProgressEvent &progress)
{
    // Keys are the QSO's DXCC text; the names come from the dxcc table in dxcc.db, looked up by
    // its DXCC column, and the rows read "key - name".
    return build({QStringLiteral("DXCC"), {}, KeyKind::Text, {}, QStringLiteral("dxcc.db"), QStringLiteral("dxcc"),
                  QStringLiteral("DXCC"), QStringLiteral("NAME")},
                 filter, rows, progress);
}

int TAwardStatistics::BuildIOTA(const TStatFilter &filter, int &rows, const TProgressEvent &progress)
{
    // QSOs with an empty IOTA are left out; names come from the iota table in iota.db, and the
    // rows read "key - name".
    return build({QStringLiteral("IOTA"), QStringLiteral("(IOTA<>'')"), KeyKind::Text, {}, QStringLiteral("iota.db"),
                  QStringLiteral("iota"), QStringLiteral("IOTA"), QStringLiteral("NAZEV")},
                 filter, rows, progress);
}

int TAwardStatistics::BuildITU(const TStatFilter &filter, int &rows, const TProgressEvent &progress)
{
    // A numeric key without a name list, so a zone 28 row is named "ITU-28".
    return build({QStringLiteral("ITU"), {}, KeyKind::Number, QStringLiteral("ITU-"), {}, {}, {}, {}}, filter, rows,
                 progress);
}

int TAwardStatistics::BuildWAZ(const TStatFilter &filter, int &rows, const TProgressEvent &progress)
{
    return build({QStringLiteral("WAZ"), {}, KeyKind::Number, QStringLiteral("WAZ-"), {}, {}, {}, {}}, filter, rows,
                 progress);
}

int TAwardStatistics::BuildLocators(const TStatFilter &filter, int &rows, const TProgressEvent &progress)
{
    // The key is the first four characters of LOCP, so JN79ab and JN79cd fall into one JN79 row;
    // QSOs with an empty locator are left out, and the row name is the square itself.
    return build({QStringLiteral("SUBSTR(LOCP,1,4)"), QStringLiteral("(LOCP<>'')"), KeyKind::Locator, {}, {}, {}, {},
                  {}},
                 filter, rows, progress);
}

// Returns the number of keys with at least one confirmed QSO on any band, and gives the number of
// table rows through rows. The groups arrive sorted by key and then band, so one pass is enough: a
// row starts whenever the key changes. For example, the groups (DL, 3, 5, 2), (DL, 5, 1, 0) and
// (F, 3, 2, 0) make a DL row with two cells and an F row, and give 1 confirmed key. A failed read
// throws after clear(), so the old tables are gone.
int TAwardStatistics::build(const TStatQuery &statQuery, const TStatFilter &filter, int &rows,
                            const TProgressEvent &progress)
{
    clear();
    rows = 0;
    // The groups are read before the names, so a failing log read never opens the name database.
    const QList<TGroup> groups = readGroups(m_log, statQuery.keyColumn, statQuery.extraWhere, filter);
    const QHash<QString, QString> names = readNames(statQuery);

    TProgressReporter reporter(progress);
    int confirmedUnits = 0;
    bool rowConfirmed = false;
    QString currentKey;
    bool haveRow = false;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const TGroup &group = groups[i];
        // NULL and the empty text (or NULL and 0) are one key: they sort next to each other.
        const QString key = statQuery.keyKind == KeyKind::Number ? QString::number(group.key.toInt())
                                                                 : group.key.toString();
        // Cells are added to rather than assigned, because two groups can reach the same cell:
        // NULL and empty keys merged into one row, or several unknown bands clamped to the last
        // column.
        if (!haveRow || key != currentKey) {
            haveRow = true;
            currentKey = key;
            rowConfirmed = false;
            TStatRow row;
            if (statQuery.keyKind == KeyKind::Number)
                row.Name = statQuery.namePrefix + key;
            else if (!statQuery.nameTable.isEmpty())
                row.Name = key + QStringLiteral(" - ") + names.value(key, QStringLiteral("?"));
            else
                row.Name = key;
            // Names are cut to NameLength characters.
            row.Name.truncate(NameLength);
            Rows.append(row);
        }
        TStatCell &cell = Rows.last().Cells[group.band];
        cell.Worked += group.worked;
        cell.Confirmed += group.confirmed;
        QSOTotals[group.band].Worked += group.worked;
        QSOTotals[group.band].Confirmed += group.confirmed;
        // rowConfirmed is reset at each new key, so each key adds to confirmedUnits at most once,
        // however many bands it is confirmed on.
        if (group.confirmed > 0 && !rowConfirmed) {
            rowConfirmed = true;
            ++confirmedUnits;
        }
        // Progress is reported once per group, from 1 to groups.size().
        reporter.ReportStep(i + 1, groups.size());
    }
    countEntities();
    rows = int(Rows.size());
    return confirmedUnits;
}

// Returns an empty map when the statistic has no name table. Otherwise the list is read ordered by
// key and name, and only the first name of each key is kept, so with duplicate keys the name that
// sorts first wins.
QHash<QString, QString> TAwardStatistics::readNames(const TStatQuery &statQuery) const
{
    QHash<QString, QString> names;
    if (statQuery.nameTable.isEmpty())
        return names;
    // The names are looked up by key rather than walked in step with the log's order, so
    // that no name is missed where SQLite and the list order keys differently.
    LogConnection list(QDir(m_appDir).filePath(statQuery.nameTable), LogConnection::OpenReadOnly);
    QSqlQuery query(list.database());
    query.setForwardOnly(true);
    const QString text = QStringLiteral("SELECT %2,%3 FROM \"%1\" ORDER BY %2,%3")
                             .arg(statQuery.nameTableName, statQuery.nameKey, statQuery.nameColumn);
    if (!query.exec(text))
        throw readFailure(list.database(), query);
    while (query.next()) {
        const QString key = query.value(0).toString();
        if (!names.contains(key))
            names.insert(key, query.value(1).toString());
    }
    return names;
}

void TAwardStatistics::clear()
{
    Rows.clear();
    EntityTotals = {};
    QSOTotals = {};
}

// For each band, counts the rows with any QSO worked on it, and among those the rows with any QSO
// confirmed on it. A row with Worked 3, Confirmed 0 on one band adds 1 to that band's Worked and
// nothing to its Confirmed.
void TAwardStatistics::countEntities()
{
    EntityTotals = {};
    for (const TStatRow &row : std::as_const(Rows)) {
        for (int band = 0; band < BandCount; ++band) {
            if (row.Cells[band].Worked <= 0)
                continue;
            ++EntityTotals[band].Worked;
            if (row.Cells[band].Confirmed > 0)
                ++EntityTotals[band].Confirmed;
        }
    }
}

// Lines in order: the band header (each band name spanning two columns), the QSL/QSO sub-header,
// the entity totals, the QSO totals, then one line per row. Each cell is written confirmed first,
// then worked. The text is encoded as Windows-1250 with CRLF line ends.
QByteArray TAwardStatistics::CsvText(const QString &captionHeader, const QString &captionEntities,
                                     const QString &captionQSOs) const
{
    const auto cellsLine = [](const QString &caption, const TStatCells &cells) {
        QString line = caption + u';';
        for (const TStatCell &cell : cells)
            line += QStringLiteral("%1;%2;").arg(cell.Confirmed).arg(cell.Worked);
        return line;
    };
    QStringList lines;
    QString header = captionHeader + u';';
    for (const QString &band : BandNames)
        header += band + QStringLiteral(";;");
    // The leading semicolon keeps the sub-header under the band columns, past the caption column.
    lines << header << u';' + QStringLiteral("QSL;QSO;").repeated(BandCount);
    lines << cellsLine(captionEntities, EntityTotals) << cellsLine(captionQSOs, QSOTotals);
    for (const TStatRow &row : Rows)
        lines << cellsLine(row.Name, row.Cells);
    QByteArray text;
    for (const QString &line : std::as_const(lines))
        text += UnicodeToWin1250(line) + "\r\n";
    return text;
}

void TAwardStatistics::SaveToFile(const QString &fileName, const QString &captionHeader,
                                  const QString &captionEntities, const QString &captionQSOs) const
{
    // The whole text is built before the single Write, and Commit follows it, so a failure while
    // building the CSV never reaches the file.
    TFileReplacement file(fileName);
    file.Write(CsvText(captionHeader, captionEntities, captionQSOs));
    file.Commit();
}
