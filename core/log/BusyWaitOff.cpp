/*
 * Turns off a connection's busy wait while the object lives: the constructor reads the current
 * timeout, then sets it to zero, and the destructor puts back the value it read. A connection
 * without an SQLite handle is left untouched.
 */
#include "log/BusyWaitOff.h"

#include "base/SqliteHandle.h"

#include <sqlite3.h>

namespace
{

// The connection's wait as SQLite keeps it (0 when it does not wait).
int busyWaitOf(sqlite3 *handle)
{
    sqlite3_stmt *statement = nullptr;
    int waitMs = 0;
    if (sqlite3_prepare_v2(handle, "PRAGMA busy_timeout", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        waitMs = sqlite3_column_int(statement, 0);
    // Runs even when preparing failed; finalizing a null statement does nothing.
    sqlite3_finalize(statement);
    return waitMs;
}

} // namespace

TBusyWaitOff::TBusyWaitOff(const QSqlDatabase &db) : m_handle(SqliteHandle(db))
{
    if (!m_handle)
        return;
    m_waitMs = busyWaitOf(m_handle);
    sqlite3_busy_timeout(m_handle, 0);
}

TBusyWaitOff::~TBusyWaitOff()
{
    if (m_handle)
        sqlite3_busy_timeout(m_handle, m_waitMs);
}
