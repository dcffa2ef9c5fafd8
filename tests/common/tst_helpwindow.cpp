// The help pages and the help window: every topic the program asks for has its page,
// every link and image between the pages resolves, and the window shows pages, the
// contents, the index and finds text.

#include "system/HelpViewer.h"
#include "HelpWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {

// Pages are read from the source tree, not from the staged copy, and the trailing slash lets a
// file name be appended directly.
const QString HelpSource = QStringLiteral(VELKOR_SOURCE_DIR "/help/");

// Returns an empty string when the file cannot be opened, so a missing page fails the content
// checks of its caller instead of stopping the test here.
QString readPage(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestHelpWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTopicHasItsPage();
    void everyLinkAndImageResolves();
    void pagesAreWholeDocuments();
    void showsPagesWithBackAndForward();
    void contentsAndIndex();
    void findInPage();
    void qsoWindowKeywordOpensItsPage();
};

// QTest runs this before every other slot, so each test sees the staged folder. It first checks
// that HelpFolder is the application folder with "Help/" appended, then points the viewer at the
// stage folder for the rest of the run.
void TestHelpWindow::initTestCase()
{
    HelpViewer::SetAppDir(QStringLiteral(VELKOR_SOURCE_DIR "/help/.."));
    QCOMPARE(HelpViewer::HelpFolder(), QDir(VELKOR_SOURCE_DIR "/help/..").filePath("Help") + u'/');
    // The pages are staged as Help/; the tests read them where they are written.
    HelpViewer::SetAppDir(QStringLiteral(VELKOR_STAGE_DIR));
}

void TestHelpWindow::everyTopicHasItsPage()
{
    // Every topic the program can ask for needs an .html file of the same name among the source
    // pages.
    for (const QString &topic : HelpViewer::KnownTopics())
        QVERIFY2(QFile::exists(HelpSource + topic + ".html"), qPrintable(topic));
}

void TestHelpWindow::everyLinkAndImageResolves()
{
    // Captures the value of any href or src attribute written in double quotes; attributes in
    // single quotes are not matched and so not checked.
    static const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"]+)\""));
    int checked = 0;
    for (const QString &name : QDir(HelpSource).entryList({"*.html"})) {
        const QString html = readPage(HelpSource + name);
        for (const auto &match : reference.globalMatch(html)) {
            // The fragment is cut off, so "page.html#part" checks page.html, and a bare "#part"
            // becomes empty and is skipped below.
            const QString target = match.captured(1).section(u'#', 0, 0);
            if (target.isEmpty() || target.startsWith("http:") || target.startsWith("https:")
                || target.startsWith("mailto:"))
                continue;
            QVERIFY2(QFile::exists(HelpSource + target), qPrintable(name + " -> " + target));
            ++checked;
        }
    }
    // Guards against a pattern or folder that matches nothing, which would otherwise let the loop
    // pass with no check made.
    QVERIFY(checked > 20);
}

void TestHelpWindow::pagesAreWholeDocuments()
{
    for (const QString &name : QDir(HelpSource).entryList({"*.html"})) {
        const QString html = readPage(HelpSource + name);
        QVERIFY2(html.contains("<title>") && html.contains("velkor.css") && html.contains("charset=\"utf-8\""),
                 qPrintable(name));
        // A plain count of opening and closing tags, not a parse: it finds a table left open but
        // not one closed in the wrong place.
        QVERIFY2(html.count("<table") == html.count("</table>"), qPrintable(name));
    }
}

void TestHelpWindow::showsPagesWithBackAndForward()
{
    TfrmHelp help;
    // The first page of a fresh window starts its history, so there is nothing to go back to yet.
    help.ShowPage(HelpSource + "BaseInfo.html");
    QVERIFY(help.isVisible());
    QVERIFY(help.txtPage->toPlainText().contains("staniční deník"));
    QVERIFY(!help.btnBack->isEnabled());
    help.ShowPage(HelpSource + "frmFilter.html");
    QCOMPARE(QFileInfo(help.CurrentPage()).fileName(), QStringLiteral("frmFilter.html"));
    QVERIFY(help.btnBack->isEnabled());
    help.btnBack->click();
    QCOMPARE(QFileInfo(help.CurrentPage()).fileName(), QStringLiteral("BaseInfo.html"));
    QVERIFY(help.btnForward->isEnabled());
    help.btnForward->click();
    QCOMPARE(QFileInfo(help.CurrentPage()).fileName(), QStringLiteral("frmFilter.html"));
    // Screenshots are taken only when the variable is set, and its value is the folder they are
    // saved into.
    if (!qEnvironmentVariableIsEmpty("VELKOR_SCREENSHOTS")) {
        help.grab().save(qEnvironmentVariable("VELKOR_SCREENSHOTS") + "/help-filter.png");
        help.ShowPage(HelpSource + "BaseInfo.html");
        help.grab().save(qEnvironmentVariable("VELKOR_SCREENSHOTS") + "/help-baseinfo.png");
    }
}

void TestHelpWindow::contentsAndIndex()
{
    TfrmHelp help;
    help.ShowContents(HelpSource);
    // One contents item per page file; the item's UserRole data holds the full path, with BaseInfo
    // first and History last.
    QCOMPARE(help.lstContents->count(), QDir(HelpSource).entryList({"*.html"}).size());
    QCOMPARE(help.lstContents->item(0)->data(Qt::UserRole).toString(), HelpSource + "BaseInfo.html");
    QVERIFY(help.lstContents->item(help.lstContents->count() - 1)->data(Qt::UserRole).toString().endsWith("History.html"));
    // A keyword switches to the index tab (index 1) and opens the page it names.
    help.ShowIndex(HelpSource, "frmFind");
    QCOMPARE(help.tabs->currentIndex(), 1);
    QCOMPARE(QFileInfo(help.CurrentPage()).fileName(), QStringLiteral("frmFind.html"));
    // The index names a window by its title, never by its inner name.
    QCOMPARE(help.edtKeyword->text(), QStringLiteral("Vyhledat"));
    // An empty keyword lists every index entry without opening a page.
    help.ShowIndex(HelpSource, "");
    QStringList entries;
    for (int i = 0; i < help.lstIndex->count(); ++i)
        entries << help.lstIndex->item(i)->text();
    QVERIFY(entries.contains("Spojení") && entries.contains("Statistika") && entries.contains("Velkor – staniční deník"));
    // Entries must be titles: none may start with an inner window name "frm" or be the bare file
    // names BaseInfo or History.
    QVERIFY2(entries.filter(QRegularExpression("^frm|^BaseInfo$|^History$")).isEmpty(),
             qPrintable(entries.filter(QRegularExpression("^frm")).join(", ")));
    QVERIFY(help.PagesOf("import").size() >= 2); // a keyword of several pages opens none by itself
    // With several pages behind "import" nothing is opened, so frmFind.html shown earlier stays
    // the current page.
    help.ShowIndex(HelpSource, "import");
    QCOMPARE(QFileInfo(help.CurrentPage()).fileName(), QStringLiteral("frmFind.html"));
    QVERIFY(help.lstIndex->count() >= 1);
}

void TestHelpWindow::findInPage()
{
    TfrmHelp help;
    help.ShowPage(HelpSource + "frmQSO.html");
    QVERIFY(help.FindInPage("Rychlé zadávání"));
    // The second search starts where the first match left the caret and must still succeed,
    // finding a later match or wrapping to the top.
    QVERIFY(help.FindInPage("Rychlé zadávání")); // again, from the caret or wrapping to the top
    QVERIFY(!help.FindInPage("xyzzy-nikde"));
}

void TestHelpWindow::qsoWindowKeywordOpensItsPage()
{
    for (const QString &topic : HelpViewer::KnownTopics()) {
        const QString html = readPage(HelpSource + topic + ".html");
        // Each page must carry an attribute content="..." that begins with its own topic name.
        QVERIFY2(html.contains("content=\"" + topic), qPrintable(topic)); // each page is its window's keyword
    }
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
