/*
 * Sorts SQLite result codes and system error numbers into a few kinds of failure, and turns each
 * kind into a Czech message about either the log file or, for a file whose name begins with an
 * underscore, the folder of temporary tables. SqlFailure and SqliteFailure write the raw error to
 * the diagnostics, classify it and wrap the message with its kind in an EDatabaseError. SqlFailure
 * also asks the disk itself when an open or I/O error may mean there is no room left.
 */
#include "base/DatabaseError.h"

#include "base/FileUtils.h"
#include "base/MessageTexts.h"
#include "base/SqliteHandle.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>

#include <sqlite3.h>

#include <cerrno>


Q_LOGGING_CATEGORY(lcDatabase, "velkor.database")

bool IsTemporaryTable(const QString &path)
{
    // Only the file name counts, not its folder: "/tmp/_sort.db" is temporary, "/_x/log.db" is
    // not.
    return QFileInfo(path).fileName().startsWith(u'_');
}

TDatabaseFailure SqliteFailureKind(int sqliteCode)
{
    // Extended codes keep the primary code in the low byte, so SQLITE_BUSY_SNAPSHOT (517 = 5 +
    // 2·256) still reads as Busy.
    switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TDatabaseFailure::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return TDatabaseFailure::ReadOnly;
    case SQLITE_FULL:
        return TDatabaseFailure::Full;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return TDatabaseFailure::Damaged;
    default:
        return TDatabaseFailure::Other;
    }
}

TDatabaseFailure SystemFailureKind(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM:
    case EROFS:
        return TDatabaseFailure::ReadOnly;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // the file may grow no more: a full file system or quota, a size limit
        return TDatabaseFailure::Full;
    default:
        return TDatabaseFailure::Other;
    }
}

namespace
{

QString failureText(TDatabaseFailure kind, bool temporary, const QString &path, const QString &context,
                    int sqliteCode)
{
    const QString folder = QFileInfo(path).path();
    switch (kind) {
    case TDatabaseFailure::Busy:
        return temporary ? MsgTempFolderInUse(folder) : MsgLogInUse(path);
    case TDatabaseFailure::ReadOnly:
        return temporary ? MsgTempFolderReadOnly(folder) : MsgLogReadOnly(path);
    case TDatabaseFailure::Full:
        return temporary ? MsgTempFolderFull(folder) : MsgLogDiskFull(path);
    case TDatabaseFailure::Damaged:
        // What was being done, and that the file is damaged.
        if (!temporary)
            return context.isEmpty() ? MsgNotALog(path) : context + u'\n' + MsgNotALog(path);
        // A damaged temporary file gets no "not a log" message and falls through to the context
        // with the code.
        break;
    case TDatabaseFailure::Other:
        break;
    }
    // Zero means there is no SQLite code to show, which is what TemporaryFileFailureText passes.
    if (sqliteCode == 0)
        return context;
    // With context "Řazení" and code 13, the text is "Řazení" followed by a second line, "(chyba
    // databáze 13)".
    return QStringLiteral("%1\n(chyba databáze %2)").arg(context).arg(sqliteCode);
}

} // namespace

QString DatabaseFailureText(TDatabaseFailure kind, const QString &path, const QString &context, int sqliteCode)
{
    return failureText(kind, IsTemporaryTable(path), path, context, sqliteCode);
}

QString TemporaryFileFailureText(TDatabaseFailure kind, const QString &path, const QString &context)
{
    // Always uses the temporary folder's wording, whatever the file's name, and never appends a
    // code.
    return failureText(kind, true, path, context, 0);
}

int SqliteErrorCode(const QSqlDatabase &db, const QSqlError &error)
{
    bool numeric = false;
    int code = error.nativeErrorCode().toInt(&numeric);
    // A missing or zero native code falls back to the connection's last extended code, or to
    // SQLITE_ERROR when there is no handle.
    if (!numeric || code == SQLITE_OK) {
        sqlite3 *handle = SqliteHandle(db);
        code = handle ? sqlite3_extended_errcode(handle) : SQLITE_ERROR;
    }
    // Never returns SQLITE_OK, because failureText would take a zero as "no code".
    return code == SQLITE_OK ? SQLITE_ERROR : code;
}

EDatabaseError SqlFailure(const QSqlDatabase &db, const QSqlError &error, const QString &context)
{
    // SQLite's own words go to the diagnostics, where a developer reads them.
    qCWarning(lcDatabase) << db.databaseName() << error.nativeErrorCode() << error.text();
    const int code = SqliteErrorCode(db, error);
    TDatabaseFailure kind = SqliteFailureKind(code);
    // A journal that cannot be made on a disk without a free inode is to SQLite a file that
    // cannot be opened; SQLite's later attempts leave another error number behind, so the
    // disk itself is asked.
    const int primary = code & 0xff;
    if (kind == TDatabaseFailure::Other && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) &&
        NoRoomLeftIn(QFileInfo(db.databaseName()).path()))
        kind = TDatabaseFailure::Full;
    return EDatabaseError(DatabaseFailureText(kind, db.databaseName(), context, code), kind);
}

EDatabaseError SqliteFailure(int sqliteCode, const QString &path, const QString &context)
{
    qCWarning(lcDatabase) << path << sqliteCode << sqlite3_errstr(sqliteCode);
    const TDatabaseFailure kind = SqliteFailureKind(sqliteCode);
    // Unlike SqlFailure, this does not check the disk for room.
    return EDatabaseError(DatabaseFailureText(kind, path, context, sqliteCode), kind);
}
