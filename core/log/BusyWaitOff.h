#pragma once
// While it lives, calls on a log connection fail at once, as busy, on a file that another
// program holds, instead of waiting for it (LogConnection::BusyTimeoutMs): a read made in
// the background, or for a view, must not stop the window for seconds. The connection
// waits as it did before once the object goes.

#include <QSqlDatabase>

struct sqlite3;

class TBusyWaitOff
{
public:
    explicit TBusyWaitOff(const QSqlDatabase &db);
    ~TBusyWaitOff();
    TBusyWaitOff(const TBusyWaitOff &) = delete;
    TBusyWaitOff &operator=(const TBusyWaitOff &) = delete;

private:
    sqlite3 *m_handle;
    int m_waitMs = 0;
};
