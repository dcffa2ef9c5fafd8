/*
 * Reads one QSO either from a record made earlier or straight from the columns of the statement's
 * current row. Each typed accessor compares the field's declared type with the column's stored
 * type and reads the column directly when they agree. Any other mix goes through Value, which
 * hands the statement's ColumnValue to LogValueFromStorage. Stored dates and times are split by
 * storedParts without building a QVariant. Ascii results are kept per row in two bit masks keyed
 * by the statement's RowNumber, and AllAscii reads them back.
 */
#include "log/LogRowView.h"

#include "base/SqliteStatement.h"
#include "base/Utf8Text.h"

#include <sqlite3.h>

#include <bit>

namespace
{

// The digits of the stored forms, as LogValueFromStorage reads them; -1 when one is not
// a digit (that text goes the general way).
int digitsAt(QByteArrayView text, int at, int count)
{
    // Builds the number one digit at a time, so "2024" gives 2, 20, 202, then 2024. storedParts
    // has already checked the text's length, so every index read lies inside the text.
    int value = 0;
    for (int i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

TLogRowView::TLogRowView(const TSqliteStatement &statement) : m_statement(&statement), m_stmt(statement.get()) {}

int TLogRowView::type(int field) const
{
    return sqlite3_column_type(m_stmt, field);
}

QByteArrayView TLogRowView::storedText(int field) const
{
    // sqlite3_column_text is called before sqlite3_column_bytes so that the count measures the
    // text form of the value. The view points into the statement's own buffer.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, field));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, field));
}

QVariant TLogRowView::Value(int field) const
{
    // A view over a record answers from the record unchanged; every accessor takes this branch
    // first.
    if (m_record)
        return (*m_record)[field];
    const int stored = type(field);
    // Only matching pairs are read directly: text in a text field, a float or integer in a float
    // field (as a double), an integer in a smallint field. NULL, dates, times and mismatched
    // values take the general way below.
    switch (LogFieldTypes[field]) {
    case ftString:
        if (stored == SQLITE_TEXT)
            return m_statement->ColumnText(field);
        break;
    case ftFloat:
        if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)
            return sqlite3_column_double(m_stmt, field);
        break;
    case ftSmallint:
        if (stored == SQLITE_INTEGER)
            return int(sqlite3_column_int64(m_stmt, field));
        break;
    default:
        break;
    }
    return LogValueFromStorage(field, m_statement->ColumnValue(field));
}

TLogRecord TLogRowView::Record() const
{
    if (m_record)
        return *m_record;
    TLogRecord record;
    // ID is read as a 64-bit integer outside Value, and the loop starts at 1 to skip it.
    record[fiID] = qint64(sqlite3_column_int64(m_stmt, fiID));
    for (int field = 1; field < LogFieldCount; ++field)
        record[field] = Value(field);
    return record;
}

bool TLogRowView::IsNull(int field) const
{
    if (m_record)
        return (*m_record)[field].isNull();
    switch (LogFieldTypes[field]) {
    // Text that does not read as a date or time counts as null here, not only SQL NULL.
    case ftDate:
        return !Date(field).isValid();
    case ftTime:
        return !Time(field).isValid();
    default:
        // Every other stored value makes a value of the field's type.
        return type(field) == SQLITE_NULL;
    }
}

bool TLogRowView::IsEmpty(int field) const
{
    if (m_record)
        return m_record->isEmpty(field);
    // An empty text is recognised by its byte count, without decoding it.
    if (LogFieldTypes[field] == ftString && type(field) == SQLITE_TEXT)
        return sqlite3_column_bytes(m_stmt, field) == 0;
    return IsEmptyLogValue(Value(field));
}

QString TLogRowView::String(int field) const
{
    return Value(field).toString();
}

double TLogRowView::Double(int field) const
{
    if (!m_record && LogFieldTypes[field] == ftFloat) {
        switch (type(field)) {
        case SQLITE_NULL:
            return 0;
        case SQLITE_FLOAT:
        case SQLITE_INTEGER:
            return sqlite3_column_double(m_stmt, field);
        default:
            break;
        }
    }
    return Value(field).toDouble();
}

int TLogRowView::Int(int field) const
{
    if (!m_record && LogFieldTypes[field] == ftSmallint) {
        switch (type(field)) {
        case SQLITE_NULL:
            return 0;
        case SQLITE_INTEGER:
            return int(sqlite3_column_int64(m_stmt, field));
        default:
            break;
        }
    }
    return Value(field).toInt();
}

int TLogRowView::storedParts(int field, int firstWidth, char separator, int parts[3]) const
{
    if (m_record)
        return -1;
    switch (type(field)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_TEXT: {
        const QByteArrayView text = storedText(field);
        // With firstWidth 4 ("2024-03-15") the separators sit at 4 and 7, the parts start at 0, 5
        // and 8, and the length must be 10. With firstWidth 2 ("12:34:56") the separators sit at 2
        // and 5 and the length is 8.
        const int second = firstWidth + 1, third = second + 3;
        if (text.size() != third + 2 || text[firstWidth] != separator || text[second + 2] != separator)
            return -1;
        parts[0] = digitsAt(text, 0, firstWidth);
        parts[1] = digitsAt(text, second, 2);
        parts[2] = digitsAt(text, third, 2);
        // A sign, space or letter in any part sends the value the general way.
        return parts[0] >= 0 && parts[1] >= 0 && parts[2] >= 0 ? 1 : -1;
    }
    default:
        return -1;
    }
}

QDate TLogRowView::Date(int field) const
{
    // A day or month out of range gives an invalid date, as the general way does.
    int parts[3];
    if (LogFieldTypes[field] == ftDate) {
        switch (storedParts(field, 4, '-', parts)) {
        case 0:
            return QDate();
        case 1:
            return QDate(parts[0], parts[1], parts[2]);
        }
    }
    return Value(field).toDate();
}

QTime TLogRowView::Time(int field) const
{
    int parts[3];
    if (LogFieldTypes[field] == ftTime) {
        switch (storedParts(field, 2, ':', parts)) {
        case 0:
            return QTime();
        case 1:
            return QTime(parts[0], parts[1], parts[2]);
        }
    }
    return Value(field).toTime();
}

void TLogRowView::startRowIfNew() const
{
    // When the statement has moved to another row, both masks are cleared, so a result from an
    // earlier row is never reused.
    if (m_seenRow != m_statement->RowNumber()) {
        m_seenRow = m_statement->RowNumber();
        m_seen = m_ascii = 0;
    }
}

bool TLogRowView::Ascii(int field, QByteArrayView &bytes) const
{
    // Each field takes one bit of a 32-bit mask; the assertion keeps every shift inside it.
    static_assert(LogFieldCount <= 32, "one bit a field");
    if (m_record || LogFieldTypes[field] != ftString)
        return false;
    // NULL counts as ASCII with empty bytes. A number stored in a text field counts as not ASCII,
    // so the caller takes String.
    bool ascii = false;
    switch (type(field)) {
    case SQLITE_NULL:
        bytes = QByteArrayView();
        ascii = true;
        break;
    case SQLITE_TEXT:
        bytes = storedText(field);
        ascii = IsAsciiBytes(bytes);
        break;
    default:
        break;
    }
    // A false result is recorded too, so AllAscii does not look at the field again on this row.
    startRowIfNew();
    m_seen |= quint32(1) << field;
    m_ascii |= quint32(ascii) << field;
    return ascii;
}

bool TLogRowView::AllAscii(std::span<const int> fields) const
{
    // Ascii is false for every field of a record, so only an empty list can be all ASCII.
    if (m_record)
        return fields.empty();
    startRowIfNew();
    quint32 wanted = 0;
    for (const int field : fields)
        wanted |= quint32(1) << field;
    // Only fields not yet seen on this row are checked. unseen &= unseen - 1 drops the lowest set
    // bit, and countr_zero gives its field, so with fields 3 and 9 unseen the loop checks 3, then
    // 9.
    for (quint32 unseen = wanted & ~m_seen; unseen != 0; unseen &= unseen - 1) {
        QByteArrayView bytes;
        Ascii(std::countr_zero(unseen), bytes);
    }
    return (m_ascii & wanted) == wanted;
}

bool TLogRowView::Utf8(int field, QByteArrayView &bytes) const
{
    if (m_record || LogFieldTypes[field] != ftString)
        return false;
    switch (type(field)) {
    // NULL gives empty bytes and counts as text. A number stored in a text field returns false.
    case SQLITE_NULL:
        bytes = QByteArrayView();
        return true;
    case SQLITE_TEXT:
        bytes = storedText(field);
        return true;
    default:
        return false;
    }
}
