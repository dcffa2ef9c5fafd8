/*
 * Provides the modal "Statistika" window: a menu bar, a toolbar with five exclusive statistic
 * actions, a TStatGrid over a TAwardStatistics, and a status bar with three panels. A statistic
 * action first makes sure a filter exists (asking for one if needed), then sets the grid's
 * captions, runs the chosen Build method through a member pointer with the shared progress window,
 * and resizes and scrolls the grid. Changing the filter reruns whichever statistic is checked.
 * Saving writes the statistics' CSV under the captions the grid shows. Errors from building,
 * filtering or saving appear as message boxes and are not passed on.
 */
#include "statistics/StatTabWindow.h"

#include "log/DmLog.h"
#include "ExchangeHost.h"
#include "FileDialogs.h"
#include "base/Messages.h"
#include "MinimizeProgram.h"
#include "ModalRunner.h"
#include "ProgressDialog.h"
#include "statistics/StatFilterDialog.h"
#include "statistics/StatGrid.h"
#include "base/VelkorError.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

// What differs between the five statistics.
struct TfrmStatTab::TStatKind {
    // The TAwardStatistics Build method to call; it returns the number of confirmed keys and gives
    // the row count through its int reference.
    int (TAwardStatistics::*build)(const TStatFilter &, int &, const TProgressEvent &);
    const char *caption, *header, *entities;
    // Passed to the grid's SetFirstColumnWidth; DXCC and IOTA get more space because their names
    // carry the list's full name.
    int firstColumnWidth;
    // True only for locators, whose view starts at the LocatorLeftCol column.
    bool locators;
};

namespace {

constexpr int LocatorLeftCol = 12; // the 6 m band's column

// The captions in TStatKind are UTF-8 literals with Czech letters, so they are decoded as UTF-8
// and not as Latin-1.
QString qs(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TfrmStatTab::TfrmStatTab(QSqlDatabase log, const QString &appDir, const QString &call, TfrmDialog *progress,
                         QWidget *owner)
    : QDialog(owner), m_statistics(std::move(log), appDir), m_call(call), m_progress(progress)
{
    setObjectName(QStringLiteral("frmStatTab"));
    setWindowTitle(QStringLiteral("Statistika"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(640, 480);
    frmStatFilter = new TfrmStatFilter(this);
    dgdStat = new TStatGrid(m_statistics, this);
    createActions();
    createMenus();

    stBar = new QStatusBar(this);
    stBar->setObjectName(QStringLiteral("stBar"));
    stBar->setSizeGripEnabled(false);
    // Three fixed-width panels; runStatistic writes the confirmed count into the first and the row
    // count into the second.
    for (int width : {150, 150, 50}) {
        auto *panel = new QLabel(this);
        panel->setFixedWidth(width);
        stBar->addWidget(panel);
        m_panels << panel;
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The menu bar goes in the layout's menu-bar slot, so it stays above the toolbar and the grid.
    layout->setMenuBar(mnuMain);
    layout->addWidget(tlBar);
    layout->addWidget(dgdStat, 1);
    layout->addWidget(stBar);
    setWindowState(Qt::WindowMaximized);
}

TfrmStatTab::~TfrmStatTab() = default;

QAction *TfrmStatTab::newAction(const char *name, const QString &text, bool checkable)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(checkable);
    addAction(action);
    return action;
}

void TfrmStatTab::createActions()
{
    actSaveAs = newAction("actSaveAs", QStringLiteral("&Uložit jako ..."));
    connect(actSaveAs, &QAction::triggered, this, &TfrmStatTab::actSaveAsExecute);
    actExit = newAction("actExit", QStringLiteral("&Konec"));
    connect(actExit, &QAction::triggered, this, [this] { done(mrCancel); });
    actStatDXCC = newAction("actStatDXCC", QStringLiteral("&DXCC"), true);
    actStatIOTA = newAction("actStatIOTA", QStringLiteral("&IOTA"), true);
    actStatITU = newAction("actStatITU", QStringLiteral("I&TU"), true);
    actStatWAZ = newAction("actStatWAZ", QStringLiteral("&WAZ"), true);
    actStatLOC = newAction("actStatLOC", QStringLiteral("&Lokátory"), true);
    m_statGroup = new QActionGroup(this);
    // ExclusiveOptional lets the group have no checked action, which runStatistic needs when the
    // filter dialog is cancelled.
    m_statGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *action : {actStatDXCC, actStatIOTA, actStatITU, actStatWAZ, actStatLOC}) {
        m_statGroup->addAction(action);
        // The action runs on every trigger; its checked state is set by the run itself.
        connect(action, &QAction::triggered, this, [this, action] { runStatistic(action); });
    }
    actFilter = newAction("actFilter", QStringLiteral("&Filtr"));
    // Stays disabled until EditFilter has built a filter once.
    actFilter->setEnabled(false);
    connect(actFilter, &QAction::triggered, this, &TfrmStatTab::actFilterExecute);
    actHelp = newAction("actHelp", QStringLiteral("Nápověda"));
    actHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // Without a handler set by SetHelp, F1 does nothing.
    connect(actHelp, &QAction::triggered, this, [this] {
        if (m_showHelp)
            m_showHelp(objectName());
    });
}

void TfrmStatTab::createMenus()
{
    mnuMain = new QMenuBar(this);
    QMenu *file = mnuMain->addMenu(QStringLiteral("&Soubor"));
    file->addAction(actSaveAs);
    file->addSeparator();
    file->addAction(actExit);
    QMenu *statistic = mnuMain->addMenu(QStringLiteral("S&tatistika"));
    statistic->addActions(m_statGroup->actions());
    mnuMain->addMenu(QStringLiteral("Nást&roje"))->addAction(actFilter);
    tlBar = new QToolBar(this);
    tlBar->setObjectName(QStringLiteral("tlBar"));
    tlBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tlBar->addActions(m_statGroup->actions());
    tlBar->addSeparator();
    tlBar->addAction(actFilter);
}

// On Cancel, or when BuildStatFilter throws, FFilter keeps its previous value and false is
// returned. The error's message is shown, and actFilter's state is left unchanged.
bool TfrmStatTab::EditFilter()
{
    if (RunModal(*frmStatFilter) != mrOk)
        return false;
    try {
        FFilter = BuildStatFilter(frmStatFilter->Choice());
    } catch (const EVelkorError &e) {
        MessageDlgDef(e.message(), mtError, mbOK, mrOk);
        return false;
    }
    actFilter->setEnabled(true);
    return true;
}

void TfrmStatTab::runStatistic(QAction *action)
{
    // The order must match the order in which createActions added the actions to m_statGroup,
    // because an action's place in the group selects its entry here.
    static const TStatKind kinds[] = {
        {&TAwardStatistics::BuildDXCC, "DXCC", "Prefix-Země/Pásmo", "Zemí: QSL/celkem", 245, false},
        {&TAwardStatistics::BuildIOTA, "IOTA", "Kód-Název/Pásmo", "IOTA: QSL/celkem", 245, false},
        {&TAwardStatistics::BuildITU, "ITU", "Region/Pásmo", "Regionů: QSL/celkem", 130, false},
        {&TAwardStatistics::BuildWAZ, "WAZ", "Region/Pásmo", "Regionů: QSL/celkem", 130, false},
        {&TAwardStatistics::BuildLocators, "Lokátory", "Lokátor/Pásmo", "Čtverců: QSL/celkem", 130, true},
    };
    const TStatKind &kind = kinds[m_statGroup->actions().indexOf(action)];
    // Unchecked first, so that cancelling the filter dialog leaves no statistic checked; the group
    // has already unchecked the one checked before.
    action->setChecked(false);
    if (FFilter.isEmpty() && !EditFilter())
        return;
    action->setChecked(true);
    setWindowTitle(QStringLiteral("Statistika - ") + qs(kind.caption));
    dgdStat->CaptionHeader = qs(kind.header);
    dgdStat->CaptionEntities = qs(kind.entities);
    dgdStat->CaptionQSOs = QStringLiteral("Spojení: QSL/celkem");
    int confirmed = 0;
    int rows = 0;
    // After a failed build only a repaint follows: the panels and the grid's row count keep their
    // old values.
    if (!buildStatistic(kind, confirmed, rows)) {
        dgdStat->viewport()->update();
        return;
    }
    m_panels[0]->setText(u' ' + QStringLiteral("Celkem potvrzených: %1").arg(confirmed));
    m_panels[1]->setText(u' ' + QStringLiteral("Celkem: %1").arg(rows));
    // An empty result still keeps one body row below the fixed rows: 0 rows gives FixedRows + 1,
    // and 7 rows gives FixedRows + 7.
    dgdStat->SetRowCount(rows == 0 ? TStatGrid::FixedRows + 1 : rows + TStatGrid::FixedRows);
    dgdStat->SetFirstColumnWidth(kind.firstColumnWidth);
    dgdStat->SetTopRow(TStatGrid::FixedRows);
    // Locators open scrolled to the 6 m column, but never past the grid's last possible left
    // column; the others start at column 1.
    dgdStat->SetLeftCol(kind.locators ? std::min(dgdStat->MaxLeftCol(), LocatorLeftCol) : 1);
    dgdStat->viewport()->update();
}

// m_progress may be null; then the build gets an empty TProgressEvent and no progress window is
// shown. Returns false after showing the error when the build throws.
bool TfrmStatTab::buildStatistic(const TStatKind &kind, int &confirmed, int &rows)
{
    TfrmDialogCloser closer(m_progress);
    TProgressEvent progress;
    if (m_progress) {
        m_progress->ShowProgress(QStringLiteral("Generuji sestavu ..."), 0, 100);
        progress = m_progress->ProgressCallback();
    }
    try {
        // The member pointer chosen in runStatistic selects which Build method runs on
        // m_statistics.
        confirmed = (m_statistics.*kind.build)(FFilter, rows, progress);
        return true;
    } catch (const EVelkorError &e) {
        MessageDlgDef(e.message(), mtError, mbOK, mrOk);
        return false;
    }
}

// When no statistic is checked, only the filter changes; the next statistic action uses it.
void TfrmStatTab::actFilterExecute()
{
    if (!EditFilter())
        return;
    if (QAction *checked = m_statGroup->checkedAction())
        runStatistic(checked);
}

void TfrmStatTab::actSaveAsExecute()
{
    // The proposed file name is the log's call sign, with csv as the default extension.
    const QString file = FileDialogs::getSaveFileName(this, QStringLiteral("Uložit jako"), m_call,
                                                      QStringLiteral("Text oddělený středníky (*.csv)"),
                                                      QStringLiteral("csv"));
    if (file.isEmpty())
        return;
    SaveToFile(file);
}

// The grid's current captions are passed on, so the saved header matches the table on screen.
void TfrmStatTab::SaveToFile(const QString &fileName)
{
    try {
        m_statistics.SaveToFile(fileName, dgdStat->CaptionHeader, dgdStat->CaptionEntities, dgdStat->CaptionQSOs);
    } catch (const EVelkorError &e) {
        MessageDlgDef(e.message(), mtError, mbOK, mrOk);
    }
}

QString TfrmStatTab::StatusPanelText(int panel) const
{
    // QList::value gives null for an index out of range, so an unknown panel yields an empty
    // string.
    return m_panels.value(panel) ? m_panels[panel]->text() : QString();
}

void TfrmStatTab::changeEvent(QEvent *event)
{
    // When MinimizeProgramInstead handles the event, QDialog never sees it.
    if (!MinimizeProgramInstead(this, event, VisibleMainWindow()))
        QDialog::changeEvent(event);
}

void ShowStatistics(const TExchangeHost &host)
{
    // The false argument fetches the log's existing connection by name without opening it; the
    // window lives on the stack for the one modal run.
    TfrmStatTab window(QSqlDatabase::database(TdmLog::DatabaseName, false), host.dm->AppDir,
                       host.dm->UserOptions.Call, host.progress, host.mainWindow);
    window.SetHelp(host.showHelp);
    RunModal(window);
}
