/*
 * Implements the help window, which lists the HTML pages of a help folder and shows them in a text
 * browser. loadFolder reads each page's title and keywords into maps that feed the contents list
 * and the keyword index. ShowPage, ShowContents and ShowIndex each call loadFolder, which returns
 * at once for the folder already loaded, and each ends in present. present first makes the window
 * a child of any open modal window, and an event filter on that owner lets it go again when the
 * owner hides. InstallHelpWindow registers one lazily made window as the help display, and
 * AddHelpContextAction binds F1 to a help context.
 */
#include "HelpWindow.h"

#include "base/CzechOrder.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The title is empty when the page cannot be opened or has no title element; the keywords keep
// their written order.
struct TPageInfo {
    QString title;
    QStringList keywords;
};

TPageInfo readPageInfo(const QString &file)
{
    QFile page(file);
    if (!page.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(page.readAll());
    // Non-greedy and dot-matches-all, so a title that spans lines still stops at the first closing
    // tag; simplified() then collapses its whitespace.
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Only the first keywords meta element counts, and only with name written before content.
    static const QRegularExpression keywords(QStringLiteral("<meta\\s+name=\"keywords\"\\s+content=\"([^\"]*)\""),
                                             QRegularExpression::CaseInsensitiveOption);
    TPageInfo info;
    info.title = title.match(html).captured(1).simplified();
    // content="QSO, frmQSO,, Deník" gives "QSO", "frmQSO" and "Deník"; empty parts are dropped and
    // spaces are trimmed.
    for (const QString &keyword : keywords.match(html).captured(1).split(u',', Qt::SkipEmptyParts))
        info.keywords << keyword.trimmed();
    return info;
}

QToolButton *toolButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TfrmHelp::TfrmHelp(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Nápověda"));
    resize(900, 650);

    lstContents = new QListWidget(this);
    lstContents->setObjectName(QStringLiteral("lstContents"));
    edtKeyword = new QLineEdit(this);
    edtKeyword->setObjectName(QStringLiteral("edtKeyword"));
    edtKeyword->setPlaceholderText(QStringLiteral("Hledané slovo"));
    lstIndex = new QListWidget(this);
    lstIndex->setObjectName(QStringLiteral("lstIndex"));
    auto *indexPage = new QWidget(this);
    auto *indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->addWidget(edtKeyword);
    indexLayout->addWidget(lstIndex);
    tabs = new QTabWidget(this);
    tabs->addTab(lstContents, QStringLiteral("Obsah"));
    tabs->addTab(indexPage, QStringLiteral("Rejstřík"));

    txtPage = new QTextBrowser(this);
    txtPage->setObjectName(QStringLiteral("txtPage"));
    txtPage->setOpenExternalLinks(true);
    btnBack = toolButton(QStringLiteral("Zpět"), "btnBack", this);
    btnForward = toolButton(QStringLiteral("Vpřed"), "btnForward", this);
    // Both stay disabled until the browser reports history through the backwardAvailable and
    // forwardAvailable connections below.
    btnBack->setEnabled(false);
    btnForward->setEnabled(false);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setPlaceholderText(QStringLiteral("Hledat na stránce"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(btnBack);
    bar->addWidget(btnForward);
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("Hledat:"), this));
    bar->addWidget(edtFind);
    auto *pageSide = new QWidget(this);
    auto *pageLayout = new QVBoxLayout(pageSide);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addLayout(bar);
    pageLayout->addWidget(txtPage);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(tabs);
    splitter->addWidget(pageSide);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 670});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    connect(btnBack, &QToolButton::clicked, txtPage, &QTextBrowser::backward);
    connect(btnForward, &QToolButton::clicked, txtPage, &QTextBrowser::forward);
    connect(txtPage, &QTextBrowser::backwardAvailable, btnBack, &QToolButton::setEnabled);
    connect(txtPage, &QTextBrowser::forwardAvailable, btnForward, &QToolButton::setEnabled);
    // Both signals are connected, so a single click opens a page as well as Enter or a double
    // click. The file path comes from the UserRole data set in loadFolder.
    connect(lstContents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { ShowPage(item->data(Qt::UserRole).toString()); });
    connect(lstContents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ShowPage(item->data(Qt::UserRole).toString()); });
    // An index item holds its caption; showIndexEntry looks it up in lower case.
    connect(lstIndex, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { showIndexEntry(item->text()); });
    connect(lstIndex, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showIndexEntry(item->text()); });
    // textEdited fires only on the reader's typing, not on setText, so ShowIndex filters the list
    // itself after filling the field.
    connect(edtKeyword, &QLineEdit::textEdited, this, &TfrmHelp::filterIndex);
    connect(edtFind, &QLineEdit::returnPressed, this, [this] { FindInPage(edtFind->text()); });

    actClose = new QAction(QStringLiteral("Zavřít"), this);
    actClose->setObjectName(QStringLiteral("actClose"));
    // With WindowShortcut context, Esc closes the window from any of its widgets.
    actClose->setShortcut(QKeySequence(Qt::Key_Escape));
    actClose->setShortcutContext(Qt::WindowShortcut);
    connect(actClose, &QAction::triggered, this, &QWidget::close);
    addAction(actClose);
}

void TfrmHelp::loadFolder(const QString &helpFolder)
{
    // Folders are compared as strings, so the same folder spelled differently, such as without the
    // trailing slash ShowPage adds, is read again.
    if (helpFolder == m_folder)
        return;
    m_folder = helpFolder;
    m_index.clear();
    m_keywordCaptions.clear();
    m_topicTitles.clear();
    lstContents->clear();
    QDir folder(helpFolder);
    QList<QPair<QString, QString>> pages; // title, file
    // Only .html files are read, sorted by name; a page without a title is listed under its file
    // name.
    for (const QString &name : folder.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        const QString file = folder.filePath(name);
        const TPageInfo info = readPageInfo(file);
        const QString title = info.title.isEmpty() ? name : info.title;
        pages.append({title, file});
        // The page's topic (the window's inner name, "frmQSO") finds the page, but the index
        // shows the window's title in its place, as a reader looks for it.
        const QString topic = QFileInfo(name).completeBaseName().toLower();
        QStringList shown;
        for (const QString &keyword : info.keywords) {
            // A keyword equal to the topic is kept out of the index and only maps the topic to the
            // title, which indexWord uses.
            if (keyword.toLower() == topic)
                m_topicTitles.insert(topic, title);
            else
                shown << keyword;
        }
        shown << title; // last: the title's own spelling stands in the index
        for (const QString &keyword : shown) {
            // Within a keyword, pages are keyed by title, so two pages with the same title keep
            // only the file read last.
            m_index[keyword.toLower()].insert(title, file);
            // The spelling inserted last wins for a lower-case key, which is why the title goes
            // last.
            m_keywordCaptions.insert(keyword.toLower(), keyword);
        }
    }
    // The introduction first, the version history last, the windows in between by title.
    const auto rank = [](const QString &file) {
        return file.endsWith(QStringLiteral("/BaseInfo.html")) ? 0 : file.endsWith(QStringLiteral("/History.html")) ? 2 : 1;
    };
    std::stable_sort(pages.begin(), pages.end(), [&](const auto &a, const auto &b) {
        return rank(a.second) != rank(b.second) ? rank(a.second) < rank(b.second)
                                                : QString::localeAwareCompare(a.first, b.first) < 0;
    });
    for (const auto &[title, file] : pages) {
        auto *item = new QListWidgetItem(title, lstContents);
        item->setData(Qt::UserRole, file);
    }
    // Refills the index for the new folder with whatever the keyword field already holds.
    filterIndex(edtKeyword->text());
}

void TfrmHelp::filterIndex(const QString &text)
{
    lstIndex->clear();
    QStringList entries;
    for (auto it = m_keywordCaptions.cbegin(); it != m_keywordCaptions.cend(); ++it)
        if (it.key().startsWith(text.toLower()))
            entries << it.value();
    // In Czech order, as a reader looks words up (časový server after Call book, not after z).
    std::sort(entries.begin(), entries.end(),
              [](const QString &a, const QString &b) { return CompareCzech(a, b) < 0; });
    lstIndex->addItems(entries);
}

void TfrmHelp::ShowPage(const QString &pageFile)
{
    // "page.html#filter" opens page.html at the anchor "filter"; without '#' the whole text is the
    // file.
    QUrl url = QUrl::fromLocalFile(pageFile.section(u'#', 0, 0));
    if (pageFile.contains(u'#'))
        url.setFragment(pageFile.section(u'#', 1));
    // Loads the page's own folder, so the contents and the index match the page shown.
    loadFolder(QFileInfo(url.toLocalFile()).absolutePath() + u'/');
    txtPage->setSource(url);
    present();
}

void TfrmHelp::ShowContents(const QString &helpFolder)
{
    loadFolder(helpFolder);
    tabs->setCurrentIndex(0);
    // A page already shown stays; only the first request opens the page of
    // HelpViewer::PresenceTopic.
    if (txtPage->source().isEmpty())
        txtPage->setSource(QUrl::fromLocalFile(HelpViewer::TopicFile(HelpViewer::PresenceTopic)));
    present();
}

void TfrmHelp::ShowIndex(const QString &helpFolder, const QString &keyword)
{
    loadFolder(helpFolder);
    tabs->setCurrentIndex(1);
    const QString shown = indexWord(keyword);
    edtKeyword->setText(shown);
    filterIndex(shown);
    // When exactly one page carries the word it opens at once; otherwise the reader picks an entry
    // from the filtered list.
    if (m_index.value(shown.toLower()).size() == 1)
        showIndexEntry(shown);
    present();
}

void TfrmHelp::showIndexEntry(const QString &keyword)
{
    const QMap<QString, QString> pages = m_index.value(keyword.toLower());
    // QMap orders the pages by title with plain string comparison, so the first such title is
    // opened; an unknown keyword opens nothing.
    if (!pages.isEmpty())
        ShowPage(pages.first());
}

void TfrmHelp::CloseAll()
{
    // close() hides the window without deleting it, so the pointer in InstallHelpWindow still
    // holds it with its folder and history.
    close();
}

bool TfrmHelp::FindInPage(const QString &text)
{
    if (text.isEmpty())
        return false;
    if (txtPage->find(text))
        return true;
    // When nothing more is found after the caret, the search runs once more from the top, so it
    // wraps to the first match.
    txtPage->moveCursor(QTextCursor::Start);
    return txtPage->find(text);
}

QString TfrmHelp::CurrentPage() const
{
    // toLocalFile gives the path without any #fragment.
    return txtPage->source().toLocalFile();
}

void TfrmHelp::present()
{
    // Reparenting comes before show(), because setParent hides the widget and a show before it
    // would be undone.
    followModalWindow();
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// A modal window blocks every window but its own. While one is open the help window
// becomes one of its windows, so that it can be used, raised and closed; when the modal
// window goes, the help window leaves it and stays as it was.
void TfrmHelp::followModalWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    // With no modal window open, modal is null and adoptOwner makes the help window top-level
    // again.
    if (modal == this || (modal && modal->isAncestorOf(this)))
        return;
    adoptOwner(modal);
}

void TfrmHelp::adoptOwner(QWidget *owner)
{
    if (parentWidget() == owner)
        return;
    // setParent hides the widget and can move it, so visibility and position are saved first and
    // restored afterwards.
    const bool shown = isVisible();
    const QRect place = geometry();
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    // Keeping Qt::Window makes it a separate window owned by the modal one, not a widget embedded
    // in it.
    setParent(owner, windowFlags() | Qt::Window);
    if (owner)
        owner->installEventFilter(this);
    setGeometry(place);
    if (shown)
        show();
}

bool TfrmHelp::eventFilter(QObject *watched, QEvent *event)
{
    // The owner hides before its child windows do, and may be deleted right afterwards.
    if (watched == parentWidget() && event->type() == QEvent::Hide)
        adoptOwner(nullptr);
    // The event still reaches the owner; the filter only watches.
    return QWidget::eventFilter(watched, event);
}

void InstallHelpWindow()
{
    // One window for the run, made at the first request.
    static QPointer<TfrmHelp> window;
    // Forwards the display calls; w() makes the window on first use, and again if it was deleted,
    // since QPointer then reads null.
    struct TLazyDisplay : THelpDisplay {
        TfrmHelp &w()
        {
            if (!window)
                window = new TfrmHelp;
            return *window;
        }
        void ShowPage(const QString &f) override { w().ShowPage(f); }
        void ShowContents(const QString &f) override { w().ShowContents(f); }
        void ShowIndex(const QString &f, const QString &k) override { w().ShowIndex(f, k); }
        void CloseAll() override
        {
            // Closing does not make a window that was never shown.
            if (window)
                window->CloseAll();
        }
    };
    // Static, so the installed pointer stays valid for the whole run; a second call installs the
    // same object again.
    static TLazyDisplay display;
    HelpViewer::InstallDisplay(&display);
}

QAction *AddHelpContextAction(QWidget *window, int context)
{
    auto *action = new QAction(QStringLiteral("Nápověda"), window);
    action->setObjectName(QStringLiteral("actHelp"));
    action->setShortcut(QKeySequence(Qt::Key_F1));
    action->setShortcutContext(Qt::WindowShortcut);
    // The context is captured by value; the action belongs to the window and goes with it.
    QObject::connect(action, &QAction::triggered, window, [context] { HelpViewer::ShowContext(context); });
    window->addAction(action);
    return action;
}
