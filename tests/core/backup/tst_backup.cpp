/*
 * BackUpLog, RestoreLog and ReadBackUpInfo are tested against the archive layout as read here:
 * eight magic bytes, a CRC at offset 8 over everything from offset 12, the version at 12, the call
 * as a 17-byte short string at 16, the creation time as a double at 33, the entry count at 41,
 * zeros up to 261, then 61-byte entry records (size, 57-byte name) and the zlib streams back to
 * back. Before each test, init makes fresh Data, Temp and Zaloha folders holding a three-QSO log
 * and a settings file. The helpers build archives independently of the program and read logs back
 * through LogConnection. failure() turns an EFileError into its message so that refusals can be
 * compared as text.
 */
#include "backup/BackUp.h"
#include "base/DatabaseError.h"
#include "base/MessageTexts.h"
#include "log/LogConnection.h"
#include "TestFiles.h"
#include "log/VkrDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>

#include <zlib.h>

#include <bit>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#include <sys/resource.h>

// Archives are also built here, field by field, so that the tests check the file
// layout itself and can make archives that the program would never write.
namespace {

// Names the log and settings files (OK1ABC.db, OK1ABC.uf) and fills the call field of the header.
const QString Call = QStringLiteral("OK1ABC");
// These texts are compared verbatim with the messages of the thrown errors.
const QString BadFormat = QStringLiteral("Neplatný formát souboru!");
const QString BadCrc = QStringLiteral("Neplatný kontrolní součet - soubor je poškozen!");
const QString BadVersion = QStringLiteral("Neznámá verze souboru!");
// The first eight bytes of every archive; notAnArchive flips bytes 0 and 7 of it.
const QByteArray Magic = QByteArray::fromHex("43AD84B116F659A1");
// Written as the .uf settings file and archived as the BackUp.uf entry.
const QByteArray Options("[User]\r\nCall=OK1ABC\r\n");

// Little-endian read with no bounds check: the caller must keep offset + 4 within data.
qint32 int32At(const QByteArray &data, int offset)
{
    return qFromLittleEndian<qint32>(data.constData() + offset);
}

void putInt32(QByteArray &data, int offset, qint32 value)
{
    qToLittleEndian(value, data.data() + offset);
}

// The CRC field covers everything from offset 12 on.
void fixCrc(QByteArray &archive)
{
    // The CRC is computed over bytes 12 to the end and stored as unsigned bits in the signed field
    // at 8, so it must be fixed after every other byte is final.
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef *>(archive.constData()) + 12, uInt(archive.size() - 12));
    putInt32(archive, 8, qint32(quint32(crc)));
}

// A zlib stream (RFC 1950) at the default level.
QByteArray zlibStream(const QByteArray &data)
{
    // compressBound gives the worst-case size; the buffer is cut to the real length afterwards,
    // and a failure stops the whole test run.
    uLongf length = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(length), '\0');
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &length,
                  reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        qFatal("compress2 failed");
    out.truncate(qsizetype(length));
    return out;
}

// size is the uncompressed length the entry record claims; tests overwrite it to make the record
// disagree with the stream.
struct Entry {
    QByteArray name;
    qint32 size;
    QByteArray stream;
};

Entry entry(const QByteArray &name, const QByteArray &content)
{
    return {name, qint32(content.size()), zlibStream(content)};
}

// Builds a length-prefixed field of capacity + 1 bytes with zero padding. The length byte is set
// apart from the text, so a header can claim more than it holds. Example: ("OK1ABC", 16, 6) gives
// byte 6, six characters and ten zeros, 17 bytes in all.
QByteArray shortString(const QByteArray &text, int capacity, int length)
{
    QByteArray field(capacity + 1, '\0');
    field[0] = char(length);
    std::memcpy(field.data() + 1, text.constData(), size_t(qMin<int>(text.size(), capacity)));
    return field;
}

// count, when given, is written instead of the real number of entries, so the header can disagree
// with the records that follow.
QByteArray buildArchive(const QList<Entry> &entries, qint32 version = 2, double created = 39448.75,
                        std::optional<qint32> count = {})
{
    // The four zero bytes hold the place of the CRC until fixCrc fills them in at the end.
    QByteArray archive = Magic + QByteArray(4, '\0');
    QByteArray field(4, '\0');
    putInt32(field, 0, version);
    archive += field;
    archive += shortString(Call.toLatin1(), 16, Call.size());
    // The double's eight raw bytes are stored little-endian, as the reader expects them.
    const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(created));
    archive.append(reinterpret_cast<const char *>(&bits), 8);
    putInt32(field, 0, count.value_or(qint32(entries.size())));
    archive += field;
    // The 216 zero bytes bring the header to 261 bytes, where the entry records begin.
    archive += QByteArray(216, '\0');
    for (const Entry &e : entries) {
        putInt32(field, 0, e.size);
        archive += field;
        // The length byte is capped at 255 so it fits in one byte, while shortString stores at
        // most 56 characters; a 57-character name therefore claims 57 but holds 56.
        archive += shortString(e.name, 56, qMin<int>(e.name.size(), 255));
    }
    // The streams follow all the records, in the same order and with no separators.
    for (const Entry &e : entries)
        archive += e.stream;
    fixCrc(archive);
    return archive;
}

// The rows go in within one transaction through a prepared query that is bound again for each row;
// a failing QVERIFY leaves only this helper, not the calling test.
void insertQsos(QSqlDatabase db, const QStringList &calls)
{
    QVERIFY(db.transaction());
    QSqlQuery q(db);
    QVERIFY(q.prepare("INSERT INTO log (DAT, UTC, CALL, FREQ, MODE) VALUES (?, ?, ?, ?, ?)"));
    for (const QString &call : calls) {
        q.addBindValue("2024-05-01");
        q.addBindValue("12:34:00");
        q.addBindValue(call);
        q.addBindValue(14.025);
        q.addBindValue(1);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    QVERIFY(db.commit());
}

// A log with three QSOs.
void makeSampleLog(const QString &path)
{
    // The rows are inserted in this order; later checks expect exactly these three calls in ID
    // order.
    CreateLogTable(path);
    LogConnection connection(path);
    insertQsos(connection.database(), {"OK2XYZ", "DL1AAA", "G4BBB"});
}

// An SQLite file with a table that is not a log.
QByteArray foreignDatabase(const QString &path)
{
    {
        // OpenOrCreate makes a table named log with the wrong columns; the inner scope closes the
        // connection before the file's bytes are read.
        LogConnection connection(path, LogConnection::OpenOrCreate);
        QSqlQuery q(connection.database());
        if (!q.exec("CREATE TABLE log (ID INTEGER PRIMARY KEY, NOTE TEXT)"))
            qWarning() << q.lastError().text();
    }
    return ReadTestFile(path);
}

// Every row of a log, all fields, in ID order.
QList<QVariantList> rowsIn(const QString &logPath)
{
    LogConnection connection(logPath, LogConnection::OpenReadOnly);
    QSqlQuery q(connection.database());
    QList<QVariantList> rows;
    // LogFieldListSql and LogFieldCount describe the same columns in the same order; if the query
    // fails, the list is empty.
    if (q.exec("SELECT " + LogFieldListSql() + " FROM log ORDER BY ID"))
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < LogFieldCount; ++i)
                row << q.value(i);
            rows << row;
        }
    return rows;
}

// The objects of a database's schema ("type name"), sorted.
QStringList schemaOf(const QString &path)
{
    LogConnection connection(path, LogConnection::OpenReadOnly);
    QSqlQuery q(connection.database());
    QStringList objects;
    // Sorting the "type name" strings makes two schemas compare equal whatever order their objects
    // were created in.
    if (q.exec("SELECT type || ' ' || name FROM sqlite_master ORDER BY 1"))
        while (q.next())
            objects << q.value(0).toString();
    return objects;
}

// A log of many QSOs (several pages of the file) with something added by `extra`, as
// another program or a damaged disk could leave it; returns the file's bytes.
QByteArray logWith(const QString &path, const QStringList &extra, int qsos = 400)
{
    // Starts from the three sample QSOs, so the default 400 more give 403 rows, the last with call
    // OK399AB.
    makeSampleLog(path);
    {
        LogConnection connection(path);
        QStringList calls;
        for (int i = 0; i < qsos; ++i)
            calls << QStringLiteral("OK%1AB").arg(i);
        insertQsos(connection.database(), calls);
        QSqlQuery q(connection.database());
        // A failing statement only warns, so the file is still built and the row can show what the
        // restore makes of it.
        for (const QString &sql : extra)
            if (!q.exec(sql))
                qWarning() << sql << q.lastError().text();
    }
    return ReadTestFile(path);
}

// What SQLite's own check says of a file.
QString integrityOf(const QByteArray &content)
{
    // The bytes go into a throwaway folder so the check never opens the real log. A sound file
    // gives "ok"; otherwise the first result row, the query error or the message of the
    // EDatabaseError thrown on opening is returned.
    QTemporaryDir dir;
    const QString path = dir.filePath("check.db");
    WriteTestFile(path, content);
    try {
        LogConnection connection(path, LogConnection::OpenReadOnly);
        QSqlQuery q(connection.database());
        if (!q.exec("PRAGMA integrity_check") || !q.next())
            return q.lastError().text();
        return q.value(0).toString();
    } catch (const EDatabaseError &e) {
        return e.message();
    }
}

QStringList callsIn(const QString &logPath)
{
    LogConnection connection(logPath, LogConnection::OpenReadOnly);
    QSqlQuery q(connection.database());
    QStringList calls;
    if (q.exec("SELECT CALL FROM log ORDER BY ID"))
        while (q.next())
            calls << q.value(0).toString();
    return calls;
}

} // namespace

class TestBackUp : public QObject
{
    Q_OBJECT
private:
    // Replaced in every init, so each test function and each data row starts from fresh folders,
    // and the previous tree is removed along with the old object.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_data, m_temp, m_archive, m_log;

    // Returns the message of an EFileError, or an empty string if the operation succeeds; any
    // other exception propagates and fails the test.
    QString failure(const std::function<void()> &operation)
    {
        try {
            operation();
        } catch (const EFileError &e) {
            return e.message();
        }
        return {};
    }
    QString restoreFailure(const QString &archive)
    {
        return failure([&] { RestoreLog(Call, m_data, m_temp, archive); });
    }
    QStringList tempFiles() const
    {
        // Hidden entries are listed too, so leftover files that begin with a dot are caught as
        // well.
        return QDir(m_temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        QDir root(m_root->path());
        QVERIFY(root.mkdir("Data") && root.mkdir("Temp") && root.mkdir("Zaloha"));
        m_data = root.filePath("Data");
        m_temp = root.filePath("Temp");
        // The archive lies outside the Data and Temp folders, so the checks on them are not
        // disturbed by it.
        m_archive = root.filePath("Zaloha/OK1ABC 01.05.2024.z");
        m_log = QDir(m_data).filePath(Call + ".db");
        makeSampleLog(m_log);
        QVERIFY(WriteTestFile(QDir(m_data).filePath(Call + ".uf"), Options));
    }

    void archiveLayout()
    {
        // One second of slack on each side of the stored creation time.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        BackUpLog(Call, m_data, m_archive);
        const QByteArray archive = ReadTestFile(m_archive);

        QCOMPARE(archive.left(8), Magic);
        QCOMPARE(quint32(int32At(archive, 8)),
                 quint32(crc32(0, reinterpret_cast<const Bytef *>(archive.constData()) + 12,
                               uInt(archive.size() - 12))));
        QCOMPARE(int32At(archive, 12), 2);
        QCOMPARE(archive.mid(16, 17), shortString("OK1ABC", 16, 6));
        // Three entries: the log table, an empty BackUp.px and the settings file.
        QCOMPARE(int32At(archive, 41), 3);
        QCOMPARE(archive.mid(45, 216), QByteArray(216, '\0'));

        const QByteArray table = ReadTestFile(m_log);
        const QList<QPair<QByteArray, QByteArray>> expected{
            {"BackUp.db", table}, {"BackUp.px", {}}, {"BackUp.uf", Options}};
        // The streams start after the header and three records: 261 + 3 × 61 = 444.
        qsizetype offset = 261 + 3 * 61;
        for (int i = 0; i < 3; ++i) {
            const int at = 261 + i * 61;
            QCOMPARE(int32At(archive, at), qint32(expected[i].second.size()));
            QCOMPARE(archive.mid(at + 4, 57),
                     shortString(expected[i].first, 56, int(expected[i].first.size())));
            // Entries are back-to-back zlib streams.
            z_stream zs{};
            QCOMPARE(inflateInit(&zs), Z_OK);
            // At least one byte, so that the empty BackUp.px still gives inflate a usable output
            // buffer.
            QByteArray out(qMax<qsizetype>(expected[i].second.size(), 1), '\0');
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(archive.constData())) + offset;
            zs.avail_in = uInt(archive.size() - offset);
            zs.next_out = reinterpret_cast<Bytef *>(out.data());
            zs.avail_out = uInt(out.size());
            QCOMPARE(inflate(&zs, Z_FINISH), Z_STREAM_END);
            QCOMPARE(out.left(qsizetype(zs.total_out)), expected[i].second);
            // The records give only uncompressed sizes, so the compressed length consumed tells
            // where the next stream begins.
            offset += qsizetype(zs.total_in);
            inflateEnd(&zs);
        }
        // No bytes may follow the last stream.
        QCOMPARE(offset, archive.size());

        // Preset to "X" so that the test can tell the call was written by ReadBackUpInfo.
        QString call = "X";
        QDateTime created;
        ReadBackUpInfo(m_archive, call, created);
        QCOMPARE(call, Call);
        QVERIFY2(created >= before && created <= QDateTime::currentDateTime().addSecs(1),
                 qPrintable(created.toString(Qt::ISODateWithMs)));
    }

    // The header keeps the first 16 characters of a longer call sign.
    void longCallIsCut()
    {
        // A 19-character call, of which the header keeps "OK1ABCDEFGHIJKLM".
        const QString longCall = "OK1ABCDEFGHIJKLMNOP";
        QVERIFY(QFile::copy(m_log, QDir(m_data).filePath(longCall + ".db")));
        QVERIFY(WriteTestFile(QDir(m_data).filePath(longCall + ".uf"), Options));
        BackUpLog(longCall, m_data, m_archive);
        QString call;
        QDateTime created;
        ReadBackUpInfo(m_archive, call, created);
        QCOMPARE(call, longCall.left(16));
    }

    // The time of writing is a day count from 30.12.1899 in local time.
    void createdTime_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QDateTime>("expected");
        // The whole part of the value counts days and the fraction the time of day: 0.75 of 24 h
        // is 18:00. For -1.25 the day is the one before the epoch and 0.25 gives 06:00, not 18:00
        // two days back as plain subtraction would. NaN gives an invalid date and time, not an
        // error.
        QTest::newRow("epoch") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        QTest::newRow("2008 evening") << 39448.75 << QDateTime(QDate(2008, 1, 1), QTime(18, 0));
        QTest::newRow("before the epoch") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QDateTime();
    }
    void createdTime()
    {
        QFETCH(double, days);
        QFETCH(QDateTime, expected);
        // An archive holding only the table entry is enough for the header to be read.
        QVERIFY(WriteTestFile(m_archive, buildArchive({entry("BackUp.db", ReadTestFile(m_log))}, 2, days)));
        QString call;
        QDateTime created;
        ReadBackUpInfo(m_archive, call, created);
        QCOMPARE(created, expected);
        QCOMPARE(call, Call);
    }

    // The restored log is a new file of this program's own shape holding the same rows
    // with the same IDs.
    void restoreReproducesTheLog()
    {
        const QByteArray original = ReadTestFile(m_log);
        const QList<QVariantList> rows = rowsIn(m_log);
        const QStringList schema = schemaOf(m_log);
        QList<int> progress;
        // The callback receives percentages; they must start at 0, end at 100 and never fall.
        BackUpLog(Call, m_data, m_archive, [&progress](int percent) { progress << percent; });
        QCOMPARE(progress.first(), 0);
        QCOMPARE(progress.last(), 100);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        {
            // Both the log and the settings are changed after the backup, so the restore must undo
            // the first and leave the second.
            LogConnection connection(m_log);
            insertQsos(connection.database(), {"OK9NEW"});
        }
        const QString optionsPath = QDir(m_data).filePath(Call + ".uf");
        QVERIFY(WriteTestFile(optionsPath, "[User]\r\nCall=OK1ABC\r\nName=Changed\r\n"));
        QVERIFY(ReadTestFile(m_log) != original);

        progress.clear();
        RestoreLog(Call, m_data, m_temp, m_archive, [&progress](int percent) { progress << percent; });
        QCOMPARE(progress.first(), 0);
        QCOMPARE(progress.last(), 100);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        // No percentage may be reported twice in a row.
        QCOMPARE(std::adjacent_find(progress.begin(), progress.end()), progress.end());

        QCOMPARE(rowsIn(m_log), rows);
        QCOMPARE(schemaOf(m_log), schema);
        QVERIFY(IsReadableLogTableFile(m_log));
        QCOMPARE(callsIn(m_log), QStringList({"OK2XYZ", "DL1AAA", "G4BBB"}));
        // The operator settings are not part of a restore.
        QCOMPARE(ReadTestFile(optionsPath), QByteArray("[User]\r\nCall=OK1ABC\r\nName=Changed\r\n"));
        QCOMPARE(tempFiles(), QStringList());
        // Only the log itself is left in Data, with no journal or WAL file beside it.
        QCOMPARE(QDir(m_data).entryList({"*.db*"}, QDir::Files), QStringList({Call + ".db"}));
    }

    // The logbook keeps its connection open while it backs up; every committed QSO
    // is in the archive.
    void backUpWhileTheLogIsOpen()
    {
        LogConnection connection(m_log);
        insertQsos(connection.database(), {"OK1OPEN", "OK2OPEN"});
        QSqlQuery reading(connection.database());
        // A read statement stays open during the backup, as the logbook keeps one while it backs
        // up.
        QVERIFY(reading.exec("SELECT CALL FROM log ORDER BY ID") && reading.next());

        BackUpLog(Call, m_data, m_archive);

        // The read is finished first so that the insert after the backup can proceed; AFTER must
        // not appear in the restored log.
        reading.finish();
        insertQsos(connection.database(), {"AFTER"});
        connection.close();
        RestoreLog(Call, m_data, m_temp, m_archive);
        QCOMPARE(callsIn(m_log), QStringList({"OK2XYZ", "DL1AAA", "G4BBB", "OK1OPEN", "OK2OPEN"}));
    }

    // A journal left beside the old log must not be rolled into the restored one.
    void restoreRemovesAStaleJournal()
    {
        BackUpLog(Call, m_data, m_archive);
        // A journal of filler bytes that the restored log must not roll in.
        QVERIFY(WriteTestFile(m_log + "-journal", QByteArray(4096, '\x5A')));
        RestoreLog(Call, m_data, m_temp, m_archive);
        QVERIFY(!QFile::exists(m_log + "-journal"));
        QCOMPARE(callsIn(m_log), QStringList({"OK2XYZ", "DL1AAA", "G4BBB"}));
    }

    // A log that another program holds is not replaced: the text says so, and the log is
    // as it was; once the lock is gone the restore goes through.
    void restoreOverAHeldLog()
    {
        BackUpLog(Call, m_data, m_archive);
        LogConnection holder(m_log);
        insertQsos(holder.database(), {"OK9NEW"});
        // OK9NEW was committed before the exclusive lock was taken; the lock makes the restore
        // refuse with MsgLogInUse, caught here as the wider EVelkorError.
        QVERIFY(QSqlQuery(holder.database()).exec("BEGIN EXCLUSIVE"));
        const QByteArray content = ReadTestFile(m_log);
        QString text;
        try {
            RestoreLog(Call, m_data, m_temp, m_archive);
        } catch (const EVelkorError &e) {
            text = e.message();
        }
        QCOMPARE(text, MsgLogInUse(m_log));
        QCOMPARE(ReadTestFile(m_log), content);
        // Once the holder is closed the lock is gone, and the restore replaces the log, dropping
        // OK9NEW.
        holder.close();
        RestoreLog(Call, m_data, m_temp, m_archive);
        QCOMPARE(callsIn(m_log), QStringList({"OK2XYZ", "DL1AAA", "G4BBB"}));
    }

    // The restore builds the new log in the temporary folder: a folder that is read-only or
    // full is told as such, not as a bad archive, and the log stays as it was.
    void restoreIntoAnUnwritableTemporaryFolder_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("read-only") << false;
        QTest::newRow("full") << true;
    }
    void restoreIntoAnUnwritableTemporaryFolder()
    {
        QFETCH(bool, full);
        {
            // A log without its indexes makes a smaller archived table than the new log the
            // restore builds of it: a file-size limit between the two lets the extraction
            // pass and fills the disk, as it were, under the new log.
            LogConnection connection(m_log);
            QStringList calls;
            // 3000 rows make the indexes large enough for the size gap the limit relies on.
            for (int i = 0; i < 3000; ++i)
                calls << QStringLiteral("OK%1AB").arg(i);
            insertQsos(connection.database(), calls);
            QSqlQuery q(connection.database());
            // Indexes without SQL are made by SQLite itself and cannot be dropped, so they are
            // left out.
            QVERIFY(q.exec("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
            QStringList indexes;
            while (q.next())
                indexes << q.value(0).toString();
            QVERIFY(!indexes.isEmpty());
            for (const QString &index : indexes)
                QVERIFY(q.exec("DROP INDEX \"" + index + "\""));
            // VACUUM rebuilds the file without the dropped index pages, so the archived table is
            // the smaller file.
            QVERIFY(q.exec("VACUUM"));
        }
        BackUpLog(Call, m_data, m_archive);
        const QByteArray content = ReadTestFile(m_log);
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of ending
        // the process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        if (full) {
            rlimit limited = saved;
            // Just above the size of the archived table: extracting it fits, but building the
            // indexed new log does not.
            limited.rlim_cur = rlim_t(content.size()) + 1000; // not on a page's edge
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        } else {
            // Without the owner's write permission, no file can be created in Temp.
            QVERIFY(QFile::setPermissions(m_temp, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QString text = restoreFailure(m_archive);
        // Limit, signal handler and permissions are restored before any check, because a failing
        // QCOMPARE returns at once and would leave them in place.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QFile::setPermissions(m_temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(text, full ? MsgTempFolderFull(m_temp) : MsgTempFolderReadOnly(m_temp));
        QCOMPARE(ReadTestFile(m_log), content);
        QCOMPARE(tempFiles(), QStringList());
    }

    // IDs of QSOs deleted before the backup are not given to new QSOs after a restore.
    void restoreKeepsTheIdCounter()
    {
        {
            LogConnection connection(m_log);
            QSqlQuery q(connection.database());
            QVERIFY(q.exec("DELETE FROM log WHERE CALL = 'G4BBB'"));
        }
        BackUpLog(Call, m_data, m_archive);
        RestoreLog(Call, m_data, m_temp, m_archive);
        LogConnection connection(m_log);
        insertQsos(connection.database(), {"OK9NEW"});
        QSqlQuery q(connection.database());
        QVERIFY(q.exec("SELECT ID FROM log WHERE CALL = 'OK9NEW'") && q.next());
        // The third QSO was deleted before the backup, yet the next one gets ID 4, not 3, so the
        // ID counter came through the restore.
        QCOMPARE(q.value(0).toInt(), 4);
    }

    // Archives whose table another program or a damaged disk left as it should not be:
    // a log that is not sound is refused with the format message and the log in place
    // stays; a sound log that carries more than a log is restored as a clean log of
    // this program, its rows alone.
    void archivedLogNotAsWritten_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("message");

        QTemporaryDir scratch;
        int n = 0;
        // Each call gives a new file name (t1.db, t2.db, …) in the scratch folder.
        auto file = [&scratch, &n] { return scratch.filePath(QStringLiteral("t%1.db").arg(++n)); };

        const QByteArray sound = logWith(file(), {});
        QTest::newRow("cut to half") << sound.left(sound.size() / 2) << BadFormat;
        // 4096 is the page size these cuts and overwrites assume.
        QTest::newRow("cut by one page") << sound.left(sound.size() - 4096) << BadFormat;
        QTest::newRow("cut in the header") << sound.left(50) << BadFormat;
        QByteArray damaged = sound;
        // The fourth page is overwritten with a repeating byte pattern.
        for (int i = 0; i < 4096; ++i)
            damaged[3 * 4096 + i] = char(i * 7);
        QTest::newRow("fails the integrity check") << damaged << BadFormat;
        QByteArray secondPage = sound;
        std::memset(secondPage.data() + 4096, 0, 4096);
        QTest::newRow("second page zeroed") << secondPage << BadFormat;

        // An empty message means the restore must succeed and keep only the log's rows.
        QTest::newRow("trigger")
            << logWith(file(), {"CREATE TRIGGER keep_one AFTER INSERT ON log BEGIN "
                                "DELETE FROM log WHERE ID <> NEW.ID; END"})
            << QString();
        QTest::newRow("view") << logWith(file(), {"CREATE VIEW recent AS SELECT * FROM log WHERE ID > 100"})
                              << QString();
        QTest::newRow("extra table and index")
            << logWith(file(), {"CREATE TABLE other (x TEXT)", "INSERT INTO other VALUES ('secret')",
                                "CREATE INDEX log_note ON log (NOTE)"})
            << QString();
        QTest::newRow("WAL mode") << logWith(file(), {"PRAGMA journal_mode = WAL"}) << QString();
    }
    void archivedLogNotAsWritten()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, message);
        // The premise of each row is checked first: SQLite must call the sound files "ok" and the
        // damaged ones not.
        if (message.isEmpty())
            QCOMPARE(integrityOf(table), QString("ok"));
        else
            QVERIFY(integrityOf(table) != "ok");
        QVERIFY(WriteTestFile(m_archive,
                              buildArchive({entry("BackUp.db", table), entry("BackUp.px", {}),
                                            entry("BackUp.uf", Options)})));
        const QByteArray log = ReadTestFile(m_log);
        const QStringList schema = schemaOf(m_log);

        QCOMPARE(restoreFailure(m_archive), message);
        QCOMPARE(tempFiles(), QStringList());
        QCOMPARE(QDir(m_data).entryList({"*.db*"}, QDir::Files), QStringList({Call + ".db"}));
        if (!message.isEmpty()) {
            QCOMPARE(ReadTestFile(m_log), log);
            return;
        }
        // The archived QSOs, nothing else of the file: the schema is this program's own
        // and the file is no longer in WAL mode.
        QCOMPARE(schemaOf(m_log), schema);
        const QByteArray restored = ReadTestFile(m_log);
        // Bytes 18 and 19 of an SQLite header are the write and read format versions; 1 means a
        // rollback journal and 2 means WAL.
        QCOMPARE(int(restored[18]), 1);
        QCOMPARE(int(restored[19]), 1);
        const QList<QVariantList> rows = rowsIn(m_log);
        // 3 sample QSOs + 400 added by logWith = 403.
        QCOMPARE(rows.size(), 403);
        QCOMPARE(rows.last().at(fiCALL).toString(), QString("OK399AB"));
        // One more saved QSO adds one row: no trigger of the archive came along.
        {
            LogConnection connection(m_log);
            insertQsos(connection.database(), {"OK9NEW"});
        }
        // With the archived trigger still present, the insert would have left a single row instead
        // of 404.
        QCOMPARE(rowsIn(m_log).size(), 404);
        QCOMPARE(integrityOf(ReadTestFile(m_log)), QString("ok"));
        QVERIFY(!QFile::exists(m_log + "-wal") && !QFile::exists(m_log + "-shm"));
    }

    void missingFileCannotBeBackedUp_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("settings") << ".uf";
        QTest::newRow("log") << ".db";
    }
    void missingFileCannotBeBackedUp()
    {
        QFETCH(QString, missing);
        QVERIFY(QFile::remove(QDir(m_data).filePath(Call + missing)));
        // Stands for an older archive under the same name, which a failed backup must leave
        // untouched.
        QVERIFY(WriteTestFile(m_archive, "older archive"));
        const QString message = failure([&] { BackUpLog(Call, m_data, m_archive); });
        QVERIFY2(message.contains(Call + missing), qPrintable(message));
        // A failed backup leaves whatever had that name before, and no half archive.
        QCOMPARE(ReadTestFile(m_archive), QByteArray("older archive"));
        // The archive is the only file in its folder, so no temporary file was left behind.
        QCOMPARE(QDir(QFileInfo(m_archive).path()).entryList(QDir::Files),
                 QStringList({QFileInfo(m_archive).fileName()}));
    }

    void backUpIntoMissingFolderFails()
    {
        const QString target = m_root->filePath("NoSuchFolder/OK1ABC.z");
        QVERIFY(!failure([&] { BackUpLog(Call, m_data, target); }).isEmpty());
        QVERIFY(!QFile::exists(target));
    }

    // Too short or foreign files are refused by both readers.
    void notAnArchive_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("badByte");
        // 260 bytes is one short of the 261-byte header; a value of -1 means no cut or no flipped
        // byte.
        QTest::newRow("260 bytes") << 260 << -1;
        QTest::newRow("empty") << 0 << -1;
        QTest::newRow("first byte") << -1 << 0;
        QTest::newRow("last magic byte") << -1 << 7;
    }
    void notAnArchive()
    {
        QFETCH(int, length);
        QFETCH(int, badByte);
        BackUpLog(Call, m_data, m_archive);
        QByteArray archive = ReadTestFile(m_archive);
        if (length >= 0)
            archive.truncate(length);
        if (badByte >= 0)
            archive[badByte] = char(archive[badByte] ^ 0x01);
        QVERIFY(WriteTestFile(m_archive, archive));
        const QByteArray log = ReadTestFile(m_log);

        QCOMPARE(restoreFailure(m_archive), BadFormat);
        QString call = "X";
        QDateTime created;
        QCOMPARE(failure([&] { ReadBackUpInfo(m_archive, call, created); }), BadFormat);
        // The call is emptied even though the read fails.
        QCOMPARE(call, QString());
        QCOMPARE(ReadTestFile(m_log), log);
        QCOMPARE(tempFiles(), QStringList());
    }

    // Every byte after the magic is guarded by the CRC, the CRC field itself too.
    void everyDamagedByteIsFound()
    {
        BackUpLog(Call, m_data, m_archive);
        const QByteArray archive = ReadTestFile(m_archive);
        const QByteArray log = ReadTestFile(m_log);
        const QString damaged = m_root->filePath("damaged.z");
        // From offset 8 on, the CRC field included, each flipped bit must give the CRC message and
        // no other, so the CRC is checked before version or content.
        for (int offset = 8; offset < archive.size(); ++offset) {
            QByteArray copy = archive;
            copy[offset] = char(copy[offset] ^ 0x40);
            QVERIFY(WriteTestFile(damaged, copy));
            const QString message = restoreFailure(damaged);
            if (message != BadCrc)
                QFAIL(qPrintable(QString("offset %1: %2").arg(offset).arg(message)));
        }
        QCOMPARE(ReadTestFile(m_log), log);
        QCOMPARE(tempFiles(), QStringList());
        // The header can still be shown: the information read needs no CRC.
        QString call;
        QDateTime created;
        // damaged holds the last copy, with a flip in the last stream, so the header itself is
        // intact.
        ReadBackUpInfo(damaged, call, created);
        QCOMPARE(call, Call);
    }

    void unknownVersion()
    {
        BackUpLog(Call, m_data, m_archive);
        QByteArray archive = ReadTestFile(m_archive);
        // With the CRC recomputed, version 3 reaches the version check instead of failing the CRC.
        putInt32(archive, 12, 3);
        fixCrc(archive);
        QVERIFY(WriteTestFile(m_archive, archive));
        const QByteArray log = ReadTestFile(m_log);

        QCOMPARE(restoreFailure(m_archive), BadVersion);
        QCOMPARE(ReadTestFile(m_log), log);
        QCOMPARE(tempFiles(), QStringList());
    }

    // Archives with a correct CRC whose content this program never writes: each is
    // refused, the log stays as it was and nothing is left in the temporary folder.
    void malformedArchive_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("message");

        QTemporaryDir scratch;
        makeSampleLog(scratch.filePath("sample.db"));
        const QByteArray table = ReadTestFile(scratch.filePath("sample.db"));
        const QByteArray foreign = foreignDatabase(scratch.filePath("foreign.db"));
        const Entry db = entry("BackUp.db", table);
        const Entry px = entry("BackUp.px", {});
        const Entry uf = entry("BackUp.uf", Options);
        // The table entry comes first, followed by the index and settings entries.
        auto withTable = [&](const Entry &tableEntry) { return buildArchive({tableEntry, px, uf}); };

        // Control row: the test's own archive restores.
        QTest::newRow("well-formed") << withTable(db) << QString();
        QTest::newRow("index entry with content is ignored")
            << buildArchive({db, entry("BackUp.px", "old index"), uf}) << QString();

        QByteArray cut = withTable(db);
        // The CRC is fixed after the cut, so only the shortened last stream can cause the refusal.
        cut.chop(40);
        fixCrc(cut);
        QTest::newRow("cut short") << cut << BadFormat;
        QTest::newRow("entry name ../x") << buildArchive({db, entry("../x", Options)}) << BadFormat;
        QTest::newRow("name with slash") << buildArchive({db, entry("sub/x", Options)}) << BadFormat;
        QTest::newRow("name with backslash") << buildArchive({db, entry("sub\\x", Options)}) << BadFormat;
        QTest::newRow("name ..") << buildArchive({entry("..", Options), db}) << BadFormat;
        QTest::newRow("empty name") << buildArchive({db, entry("", Options)}) << BadFormat;
        // The length byte claims 57 characters, more than the 56-byte name field holds.
        QTest::newRow("name length 57")
            << buildArchive({db, entry(QByteArray(57, 'a'), Options)}) << BadFormat;
        QTest::newRow("name with control character")
            << buildArchive({db, entry("a\nb", Options)}) << BadFormat;
        // 1000 records would run far past the end of the file; -5 is a count no archive can have.
        QTest::newRow("entry table past the end") << buildArchive({db, px, uf}, 2, 0, 1000) << BadFormat;
        QTest::newRow("negative count") << buildArchive({db, px, uf}, 2, 0, -5) << BadFormat;
        QTest::newRow("no entries") << buildArchive({}) << BadFormat;
        QTest::newRow("no table entry") << buildArchive({px, uf}) << BadFormat;
        QTest::newRow("table entry twice") << buildArchive({db, db}) << BadFormat;

        Entry bigger = db;
        // The size is 100 times the real one, more than the archive holds.
        bigger.size = qint32(table.size()) * 100;
        QTest::newRow("size beyond the file") << withTable(bigger) << BadFormat;
        Entry smaller = db;
        smaller.size = qint32(table.size()) - 1;
        // One byte less than the stream actually inflates to.
        QTest::newRow("size smaller than the data") << withTable(smaller) << BadFormat;
        Entry negative = db;
        negative.size = -1;
        QTest::newRow("negative size") << withTable(negative) << BadFormat;
        Entry garbage = db;
        // 200 bytes of 0x17 that do not begin a zlib stream.
        garbage.stream = QByteArray(200, '\x17');
        QTest::newRow("not a zlib stream") << withTable(garbage) << BadFormat;
        Entry corrupt = db;
        // One byte in the middle of the compressed data is inverted.
        corrupt.stream[corrupt.stream.size() / 2] = char(corrupt.stream[corrupt.stream.size() / 2] ^ 0xFF);
        QTest::newRow("corrupt zlib stream") << withTable(corrupt) << BadFormat;

        // A valid SQLite file whose log table has other columns.
        QTest::newRow("table of another shape") << withTable(entry("BackUp.db", foreign)) << BadFormat;
        QTest::newRow("table is text") << withTable(entry("BackUp.db", "not a database")) << BadFormat;
        QTest::newRow("table is empty") << withTable(entry("BackUp.db", {})) << BadFormat;
    }
    void malformedArchive()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QString, message);
        QVERIFY(WriteTestFile(m_archive, archive));
        // The log to be replaced holds other QSOs than the archive.
        {
            LogConnection connection(m_log);
            // OK9NEW makes the outcome visible: a successful restore drops it, while a refused one
            // leaves the file's bytes unchanged.
            insertQsos(connection.database(), {"OK9NEW"});
        }
        const QByteArray log = ReadTestFile(m_log);

        QCOMPARE(restoreFailure(m_archive), message);
        QCOMPARE(tempFiles(), QStringList());
        if (message.isEmpty()) {
            QCOMPARE(callsIn(m_log), QStringList({"OK2XYZ", "DL1AAA", "G4BBB"}));
        } else {
            QCOMPARE(ReadTestFile(m_log), log);
            QCOMPARE(QDir(m_data).entryList({"*.db*"}, QDir::Files), QStringList({Call + ".db"}));
        }
    }
};

QTEST_GUILESS_MAIN(TestBackUp)
#include "tst_backup.moc"
