/*
 * Shows chosen fields of a TTableQuery in a grid and keeps the grid's current row and the query's
 * current record in step. At each query reset the column fields are looked up once into
 * m_fieldIndexes, which data then reads by position. Until Attach binds a grid, queryMoved and
 * FitColumnsToValues do nothing. The query's RecNo counts from 1 and rows from 0. m_syncing stops
 * the grid's row change, made by queryMoved itself, from being written back to the query.
 */
#include "RefTableModel.h"

#include "ColumnFit.h"
#include "base/Formats.h"
#include "LogGrid.h"
#include "log/TableQuery.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>

#include <algorithm>

const QColor TRefTableModel::SortTitleBackground{198, 211, 239};

TRefTableModel::TRefTableModel(TTableQuery *query, const QList<TColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_query(query), m_columns(columns)
{
    connect(m_query, &TTableQuery::viewReset, this, &TRefTableModel::queryReset);
    connect(m_query, &TTableQuery::viewCurrentChanged, this, &TRefTableModel::queryMoved);
    // Fills m_fieldIndexes before any view reads data.
    queryReset();
}

void TRefTableModel::Attach(TLogGrid *grid)
{
    m_grid = grid;
    grid->setModel(this);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->setTabKeyNavigation(false);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionsClickable(true);
    // Widening the window widens the last column only.
    grid->horizontalHeader()->setStretchLastSection(true);
    // A narrow row indicator and rows as high as their text, as in the log grid.
    QHeaderView *indicator = grid->verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font height plus 4 pixels and cannot be resized.
    indicator->setDefaultSectionSize(QFontMetrics(grid->font()).height() + 4);
    indicator->setFixedWidth(12);
    for (int column = 0; column < m_columns.size(); ++column)
        grid->setColumnWidth(column, m_columns[column].width);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Row 0 is RecNo 1. A row that already matches RecNo, or a change made while
                // m_syncing is set, leaves the query alone.
                if (!m_syncing && current.isValid() && current.row() + 1 != m_query->RecNo())
                    m_query->SetRecNo(current.row() + 1);
            });
    // Selects the query's current record at once.
    queryMoved();
}

void TRefTableModel::FitColumnsToValues()
{
    if (!m_grid)
        return;
    const QFontMetrics metrics(m_grid->font());
    QHeaderView *titles = m_grid->horizontalHeader();
    for (int column = 0; column < m_columns.size(); ++column) {
        // A set, so each distinct value is measured once.
        QSet<QString> values;
        for (int row = 0; row < rowCount(); ++row)
            values.insert(data(index(row, column), Qt::DisplayRole).toString());
        const QString widest = WidestText(metrics, QStringList(values.cbegin(), values.cend()));
        // The largest of the set width, the title's hint and the widest value; a column never ends
        // narrower than its set width.
        m_grid->setColumnWidth(column, std::max({m_columns[column].width, titles->sectionSizeHint(column),
                                                 ColumnWidthFor(*m_grid, widest)}));
    }
}

void TRefTableModel::SetSortedColumn(int column)
{
    m_sortedColumn = column;
    // With no columns, the range 0 to -1 would be invalid, so nothing is signalled.
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

int TRefTableModel::ColumnOfField(const QString &field) const
{
    // Names match without regard to case; the first match wins, and -1 means none.
    for (int column = 0; column < m_columns.size(); ++column)
        if (m_columns[column].field.compare(field, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

int TRefTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_query->RecordCount();
}

int TRefTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TRefTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // A column with no looked-up index passes -1 as the field.
    const QVariant value = m_query->ValueAt(index.row(), m_fieldIndexes.value(index.column(), -1));
    // Doubles go through Formats so their separators match the rest of the program; everything
    // else is plain text.
    if (value.typeId() == QMetaType::Double)
        return Formats::floatToStr(value.toDouble());
    return value.toString();
}

QVariant TRefTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header shows no row titles in any role.
    if (orientation == Qt::Vertical)
        return {};
    if (section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    // Only the sorted column is tinted; -1 matches no section.
    if (role == Qt::BackgroundRole && section == m_sortedColumn)
        return SortTitleBackground;
    return {};
}

void TRefTableModel::queryReset()
{
    beginResetModel();
    m_fieldIndexes.clear();
    for (const TColumn &column : std::as_const(m_columns))
        m_fieldIndexes << m_query->FieldIndex(column.field);
    endResetModel();
    // A reset drops the selection, so the current record is selected again.
    queryMoved();
}

void TRefTableModel::queryMoved()
{
    // Nothing to sync without a grid or while the query's controls are disabled.
    if (!m_grid || m_query->ControlsDisabled())
        return;
    const int row = m_query->RecNo() - 1;
    m_syncing = true;
    // A RecNo of 0 or less gives no row, and the selection is left as it is.
    if (row >= 0) {
        const QModelIndex current = m_grid->currentIndex();
        // Keeps the current column so the horizontal position holds.
        const QModelIndex target = index(row, current.isValid() ? current.column() : 0);
        m_grid->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        m_grid->scrollTo(target);
    }
    m_syncing = false;
}
