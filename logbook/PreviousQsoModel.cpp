/*
 * Presents the rows of a LogQuery's view as a read-only table of earlier contacts with twelve
 * fixed columns. ColumnFields maps each column to a log field, and ColumnTitles gives it a Czech
 * title. The row count is cached at each query reset. The query's current row is relayed as
 * currentRowChanged, or -1 when the query is inactive or has no rows. Cell text is built on demand
 * by CellText from the view's values, formatted per field, and views reach it through data.
 */
#include "PreviousQsoModel.h"

#include "radio/Amater.h"
#include "CodeText.h"
#include "base/Formats.h"

#include <algorithm>

// The index in this array is the column number; ColumnTitles must list its titles in the same
// order.
const std::array<int, PreviousQsoModel::ColumnCount> PreviousQsoModel::ColumnFields{
    fiDAT, fiCALL, fiFREQ, fiMODE, fiNAME, fiQTH, fiLOCP, fiLOCO, fiQSLVIA, fiQSLO, fiQSLP, fiNOTE};

const std::array<QString, PreviousQsoModel::ColumnCount> PreviousQsoModel::ColumnTitles{
    QStringLiteral("Datum"), QStringLiteral("Značka"), QStringLiteral("MHz"),     QStringLiteral("Mód"),
    QStringLiteral("Jméno"), QStringLiteral("QTH"),    QStringLiteral("LOCp"),    QStringLiteral("LOCo"),
    QStringLiteral("QSL via"), QStringLiteral("Q->"),  QStringLiteral("Q<-"),     QStringLiteral("Poznámka")};

namespace {

bool drawnCentred(int field)
{
    return field == fiDAT || field == fiUTC || field == fiMODE || field == fiQSLO || field == fiQSLP;
}

} // namespace

PreviousQsoModel::PreviousQsoModel(LogQuery *query, QObject *parent) : QAbstractTableModel(parent), m_query(query)
{
    connect(m_query, &LogQuery::viewReset, this, &PreviousQsoModel::queryReset);
    connect(m_query, &LogQuery::viewCurrentChanged, this,
            [this] { emit currentRowChanged(m_query->Active() ? m_query->CurrentRow() : -1); });
    // Rows that another program kept from the query are read again.
    connect(m_query, &LogQuery::viewRowsChanged, this, [this](int first, int last) {
        // Rows past the count cached at the last reset are not in the model. For example, rows 5
        // to 20 with 10 rows become 5 to 9, and a range starting beyond the end emits nothing.
        last = std::min(last, m_rowCount - 1);
        if (first <= last)
            emit dataChanged(index(first, 0), index(last, ColumnCount - 1), {Qt::DisplayRole});
    });
    // Fills m_rowCount before any view asks for it.
    queryReset();
}

void PreviousQsoModel::queryReset()
{
    beginResetModel();
    // The count stays fixed until the next reset, so rowCount never asks the query.
    m_rowCount = m_query->Active() ? m_query->RecordCount() : 0;
    endResetModel();
    // Sent after endResetModel, so listeners already see the new rows.
    emit currentRowChanged(m_rowCount > 0 ? m_query->CurrentRow() : -1);
}

QString PreviousQsoModel::CellText(int row, int column) const
{
    // Indexes outside the cached range give an empty cell.
    if (row < 0 || row >= m_rowCount || column < 0 || column >= ColumnCount)
        return QString();
    const int field = ColumnFields[column];
    const QVariant value = m_query->ViewValueAt(row, field);
    switch (field) {
    case fiDAT:
        // An empty date gives an empty cell, not a formatted null date.
        return IsEmptyLogValue(value) ? QString() : Formats::formatDate(QStringLiteral("dd.mm.yy"), value.toDate());
    case fiUTC:
        return IsEmptyLogValue(value) ? QString() : Formats::formatTime(QStringLiteral("hh:nn"), value.toTime());
    case fiMODE:
        return CodeText(ModeNames, value);
    case fiQSLO:
    case fiQSLP:
        return CodeText(QslSentMarks, value);
    default:
        // Other fields use the log's general conversion of a value to text.
        return LogValueAsString(field, value);
    }
}

int PreviousQsoModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int PreviousQsoModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PreviousQsoModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Alignment follows the field, so reordering ColumnFields keeps it right.
        if (drawnCentred(ColumnFields[index.column()]))
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant PreviousQsoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return ColumnTitles[section];
    return {};
}
