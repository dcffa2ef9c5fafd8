// Every file the program replaces, written while the disk fills up: with no byte free when
// the file is written, and with room for all of it but its last page. The file is then the
// old one, byte for byte, no temporary file stays behind, and the operator reads that the
// disk is full and which file it was. Each run is a child of its own with a small tmpfs
// under the program folder; a first run with room measures what the command takes.

#include "../logbook/MainWindowFixture.h"

#include "AppCommands.h"
#include "ChildProcess.h"
#include "FileDialogs.h"
#include "FocusKeys.h"
#include "ModalScript.h"
#include "ScriptedMessages.h"
#include "TestFiles.h"
#include "backup/BackUp.h"
#include "base/MessageTexts.h"
#include "export/ExportCommands.h"
#include "print/PrintLog.h"

#include <QDataStream>
#include <QDialog>
#include <QComboBox>
#include <QDirIterator>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Where the old file comes from; Other: an older file that the save dialog is answered with;
// Printed: the same, with the rendered pages kept outside the small disk.
enum class Kind { Settings, ProgramSettings, BackUp, Restore, Workbook, Printed, Other };

// What a child saw, handed to the test through a file outside the small disk.
struct Report {
    QString target; // the file that must be either the old one or the whole new one
    QByteArray before, after;
    QStringList filesBefore, filesAfter; // every file of the program folder
    QStringList errors;                  // the error messages shown
    qint64 taken = 0;                    // disk the command takes before it writes its file
    qint64 fileSize = 0;                 // disk the new file takes
};

QDataStream &operator<<(QDataStream &s, const Report &r)
{
    return s << r.target << r.before << r.after << r.filesBefore << r.filesAfter << r.errors << r.taken
             << r.fileSize;
}

QDataStream &operator>>(QDataStream &s, Report &r)
{
    return s >> r.target >> r.before >> r.after >> r.filesBefore >> r.filesAfter >> r.errors >> r.taken >>
           r.fileSize;
}

qint64 allocated(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_blocks) * 512 : 0;
}

// Every file in the folder but the locks, which come and go with the log.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (const QString file = it.next(); !file.endsWith(QLatin1String(".lock")))
            files << file.mid(folder.size());
    files.sort();
    return files;
}

// The logbook with a log of some size open in its window, the exchange commands bound, and
// the operator's answers scripted.
struct Logbook {
    MainWindowFixture main;
    ScriptedMessages messages;
    ModalScript modals;
    QString opened;  // the workbook handed to the spreadsheet program
    QString archive; // the backup a restore reads

    Logbook()
    {
        InstallExchangeCommands(main.w());
        SetDocumentOpener([this](const QString &file) {
            opened = file;
            return true;
        });
        for (int i = 0; i < 40; ++i)
            main.fx.insert(QsoTestFixture::qso(
                QStringLiteral("OK%1DX").arg(i), QDate(2007, 3, 1).addDays(i), QTime(12, 0), 14.2, 2,
                {{"NAME", "Vojtěch"},
                 {"QTH", "Kostelec nad Orlicí"},
                 {"NOTE", QStringLiteral("spojení číslo %1 na dvacet metrech").arg(i)}}));
        main.w().RefreshLog(false, false);
        QFile::copy(VELKOR_SOURCE_DIR "/data/Tisk.rav", dm().AppDir + QStringLiteral("Tisk.rav"));
    }
    ~Logbook() { SetDocumentOpener({}); }

    TdmLog &dm() { return *main.fx.dm; }
    QString root() const { return main.fx.dir.path(); }

    // Makes the old file (where there is one) and returns the file the command replaces.
    QString prepare(Kind kind, const QString &outside)
    {
        const QString out = root() + QStringLiteral("/Zaloha/");
        switch (kind) {
        case Kind::Settings:
            return dm().DataDir + QsoTestFixture::Call + QStringLiteral(".uf");
        case Kind::ProgramSettings:
            return dm().AppDir + QStringLiteral("Velkor.ini");
        case Kind::BackUp:
            BackUpLog(QsoTestFixture::Call, dm().DataDir, out + QStringLiteral("old.z"));
            return out + QStringLiteral("old.z");
        case Kind::Restore:
            // An archive of fewer QSOs than the log holds now; the restore works outside.
            archive = out + QStringLiteral("old.z");
            BackUpLog(QsoTestFixture::Call, dm().DataDir, archive);
            for (int i = 0; i < 30; ++i)
                main.fx.insert(QsoTestFixture::qso(QStringLiteral("OK%1NEW").arg(i), QDate(2008, 1, 1), QTime(8, i),
                                                   7.0, 1, {{"NOTE", QString(60, u'x')}}));
            QDir().mkpath(outside);
            dm().TempDir = outside + u'/';
            return dm().LogFileName(QsoTestFixture::Call);
        case Kind::Workbook:
            return dm().TempDir + QStringLiteral("_Sesit.xlsx");
        case Kind::Printed:
            QDir().mkpath(outside);
            dm().TempDir = outside + u'/';
            [[fallthrough]];
        default:
            WriteTestFile(out + QStringLiteral("old.x"), "an older file\r\n");
            return out + QStringLiteral("old.x");
        }
    }

    // Triggers the command as the operator does, answering what it asks; returns the file
    // it wrote.
    QString act(Kind kind, const QString &command, const QString &target)
    {
        messages.answerNext(mrYes); // the program's end, or replacing the file
        FileDialogs::setNextAnswer(kind == Kind::Restore ? archive : target);
        if (kind == Kind::ProgramSettings) {
            modals.drive("frmProfile", [](QDialog &profile) { SendKey(&profile, Qt::Key_Insert); });
            modals.drive("frmOptions", [](QDialog &options) {
                ActivateWindow(&options);
                TypeIntoFocus("OK2NEW");
                SendKeyToActive(Qt::Key_Tab);
                TypeIntoFocus("JN79AB");
                QTest::mouseClick(options.findChild<QPushButton *>("btnOk"), Qt::LeftButton);
            });
        }
        modals.answerAlways("frmBackUpDlg", mrOk).answerAlways("frmComboBox", mrOk);
        modals.handleAlways("frmTiskDenik", [](QDialog &dialog) {
            auto *print = qobject_cast<TfrmTiskDenik *>(&dialog);
            print->cbBoxTiskarna->setCurrentIndex(print->cbBoxTiskarna->count() - 1); // "Soubor PDF"
            print->btnTisk->click();
            return print->result();
        });
        modals.handleAlways("frmStatTab", [](QDialog &window) {
            window.findChild<QAction *>("actSaveAs")->trigger();
            return int(mrOk);
        });
        main.w().findChild<QAction *>(command)->trigger();
        return kind == Kind::Workbook ? opened : target;
    }
};

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString disk() const { return m_dir.filePath("disk"); }

    // Runs the command in a child with a small disk under its program folder; `room` is
    // what that disk has left when the command starts (-1: all there is). The child's
    // result: 0, or ChildCannotBeSetUp where no file system can be mounted.
    int run(Kind kind, const QString &command, qint64 room, Report &report)
    {
        const QString reportFile = m_dir.filePath("report");
        QFile::remove(reportFile);
        const int result = RunInChild([&] {
            if (!MountSmallFileSystem(disk(), 8192, 512))
                return ChildCannotBeSetUp;
            qputenv("TMPDIR", QFile::encodeName(disk()));
            Report r;
            {
                Logbook logbook;
                r.target = logbook.prepare(kind, m_dir.filePath("outside"));
                r.before = ReadTestFile(r.target);
                r.filesBefore = filesBelow(logbook.root());
                if (room >= 0 && !FillFileSystemLeaving(disk(), room))
                    return 1;
                const qint64 free = FreeBytes(disk());
                const qint64 old = allocated(r.target);
                const QString written = logbook.act(kind, command, r.target);
                r.fileSize = allocated(written);
                r.taken = free - FreeBytes(disk()) - (r.fileSize - old);
                r.after = ReadTestFile(r.target);
                r.filesAfter = filesBelow(logbook.root());
                for (const ScriptedMessages::Shown &shown : std::as_const(logbook.messages.shown))
                    if (shown.type == mtError)
                        r.errors << shown.text;
                if (logbook.modals.pending() != 0 || !logbook.modals.failures().isEmpty())
                    return 2;
            }
            QFile file(reportFile);
            QDataStream out(&file);
            return file.open(QIODevice::WriteOnly) && (out << r).status() == QDataStream::Ok ? 0 : 3;
        });
        QFile file(reportFile);
        QDataStream in(&file);
        if (result == 0 && file.open(QIODevice::ReadOnly))
            in >> report;
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(disk()));
        QVERIFY(QDir().mkpath(m_dir.filePath("outside")));
    }

    void oldFileOrWholeNewOne_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("lastPage");
        const QList<std::tuple<const char *, Kind, QString>> kinds{
            {"settings", Kind::Settings, "actEnd"},
            {"Velkor.ini", Kind::ProgramSettings, "actSelectLog"},
            {"backup", Kind::BackUp, "acBackUpLog"},
            {"restored log", Kind::Restore, "acRestoreLog"},
            {"ADIF", Kind::Other, "actExportAdif"},
            {"eQSL", Kind::Other, "actExportADIFshort"},
            {"CSV", Kind::Other, "actExportCSV"},
            {"TXT", Kind::Other, "actExportTXT"},
            {"workbook", Kind::Workbook, "actExportXLS"},
            {"statistics", Kind::Other, "actStatTab"},
            {"printed PDF", Kind::Printed, "actPrintLog"}};
        for (const auto &[name, kind, command] : kinds) {
            QTest::addRow("%s, no byte free", name) << kind << command << false;
            QTest::addRow("%s, all but the last page", name) << kind << command << true;
        }
    }

    void oldFileOrWholeNewOne()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, command);
        QFETCH(bool, lastPage);
        Report room;
        const int result = run(kind, command, -1, room);
        if (result == ChildCannotBeSetUp)
            QSKIP("no file system of its own can be mounted here");
        QCOMPARE(result, 0);
        QCOMPARE(room.errors, QStringList());
        QVERIFY(room.fileSize > 0);
        QVERIFY(room.after != room.before || kind == Kind::Workbook); // a new workbook is moved on

        // A file of one page has but the one boundary.
        Report full;
        const qint64 page = ::sysconf(_SC_PAGESIZE);
        QCOMPARE(run(kind, command, room.taken + (lastPage ? room.fileSize - page : 0), full), 0);
        QCOMPARE(full.after, full.before);
        QCOMPARE(full.filesAfter, full.filesBefore);
        const QString text = kind == Kind::Restore ? MsgLogDiskFull(full.target) : MsgFileDiskFull(full.target);
        QCOMPARE(full.errors, QStringList{text});
    }
};

QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
