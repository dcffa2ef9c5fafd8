#pragma once
// The logs of the program: their call signs in the ten slots of Velkor.ini and their
// files in the data folder. Creating a log registers the call sign in a free slot and
// writes its settings file and empty log table; deleting one removes its files and
// every slot that names it.

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

class TFileLock;

class TLogOptions;
class TUserOptions;

// The first slot without a call sign, -1 when all ten are taken.
int FreeUserSlot(const TLogOptions &logs);
// How many slots hold a call sign.
int RegisteredUserCount(const TLogOptions &logs);
// Whether a slot holds exactly this call sign (the comparison minds the case); an
// empty call sign names no log.
bool IsUserRegistered(const TLogOptions &logs, const QString &call);

// The files of one log in the data folder: the log table, with what SQLite may leave
// beside it, and the operator settings file.
QStringList LogFiles(const QString &dataDir, const QString &call);

// Takes the lock that a copy of the program holds while it has the log open: a lock on
// the file <dataDir><CALL>.lock that the system gives back when the copy ends, however it
// ends (see TFileLock). Raises EDatabaseError of the kind Busy, with the text of a log that
// another program holds, when another copy has the log open, whoever started it, and
// EDatabaseError naming the lock file when that file is there but may not be opened. A
// data folder that may not be written gets no lock file: a lock file that is there, else
// the log itself, is locked instead; so is the log when the disk has no room for a lock
// file. nullptr when nothing can be locked (no log yet in a read-only folder, a file
// system without locks): the log is used without a guard, as it always could be.
std::unique_ptr<TFileLock> LockLog(const QString &dataDir, const QString &call);

// The settings of a new operator that the settings dialog does not show: no quick QSOs
// yet, the last backup today, the map defaults and the default column layout of the
// grid for the screen-width class (ScreenWidthClass).
void SetNewLogDefaults(TUserOptions &options, int screenWidthClass, const QDate &today);

// Creates the log of options.Call: writes <dataDir><CALL>.uf from the options, creates
// the empty table <dataDir><CALL>.db and registers the call sign in the first free slot
// of Velkor.ini. The log's lock is held meanwhile: a log that another copy has open is
// refused (EDatabaseError of the kind Busy) before any file is touched. A step that fails
// raises its error (EIniFileError, EDatabaseError, or
// EVelkorError with "Maximální počet uživatelů je 10!" when no slot is free) after
// undoing what the earlier steps wrote, so no half-made log is left registered or lying
// in the data folder. Returns the slot.
int CreateLog(TLogOptions &logs, const QString &dataDir, TUserOptions &options);

// What deleting a log could not do: the files that exist but could not be removed, and
// the message of a failed save of Velkor.ini (the slots stay cleared in memory).
struct TDeleteLogResult {
    QStringList undeletedFiles;
    QString saveError;
};

// Deletes the log's files and clears every slot that holds exactly its call sign, then
// saves Velkor.ini; goes on past a file that cannot be removed. A log that another copy of
// the program has open, or that another program holds, is left whole: EDatabaseError of the
// kind Busy is raised before anything is removed.
TDeleteLogResult DeleteLog(TLogOptions &logs, const QString &dataDir, const QString &call);
