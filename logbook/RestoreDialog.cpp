/*
 * Builds and runs the confirmation asked before a log is overwritten from a backup archive. The
 * constructor assembles a white title panel with the warning, a hidden bold warning line, a grid
 * of four caption and value rows, and two buttons that only forward their clicks to the two
 * actions. "Pokračovat" ends the dialog with mrOk, while Esc, "Zrušit" and the close box all end
 * it through reject with mrCancel. SetOpenLog compares the archive's call sign, read back from
 * lblCall, with the open log's and shows the warning line only when they differ. showEvent centres
 * the dialog on the given window each time it is shown.
 */
#include "RestoreDialog.h"

#include "base/Messages.h"
#include "WindowPlacement.h"

#include <QAction>
#include <array>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Set on the four value labels, and carried to lblOtherLog by copying lblCall's palette, so the
// warning shares their colour.
const QColor ValueColour{0x80, 0x00, 0x00}; // maroon

} // namespace

// The dialog is made with no parent; centreOn is kept only for placing it in showEvent.
TfrmBackUpDlg::TfrmBackUpDlg(QWidget *centreOn)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_centreOn(centreOn)
{
    // The modal scripts of the tests pick this dialog out by this object name.
    setObjectName(QStringLiteral("frmBackUpDlg"));
    setWindowTitle(QStringLiteral("Obnova deníku"));

    pnlTitle = new QWidget;
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    // Without auto-fill the white Window colour set below would not be painted behind the title.
    pnlTitle->setAutoFillBackground(true);
    QPalette titlePalette = pnlTitle->palette();
    titlePalette.setColor(QPalette::Window, Qt::white);
    titlePalette.setColor(QPalette::WindowText, Qt::black);
    pnlTitle->setPalette(titlePalette);
    auto *title = new QLabel(QStringLiteral("Všechna data v deníku budou přepsána!!  Chcete pokračovat?"));
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *titleLayout = new QHBoxLayout(pnlTitle);
    titleLayout->setContentsMargins(12, 14, 12, 14);
    titleLayout->addWidget(title);

    // Each value label gets a fixed width of 330, so the four rows line up. The operator can
    // select and copy its text with the mouse, and it is drawn in the value colour.
    auto value = [](const char *name) {
        auto *label = new QLabel;
        label->setObjectName(QString::fromLatin1(name));
        label->setFixedWidth(330);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ValueColour);
        label->setPalette(palette);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    lblFile = value("lblFile");
    lblCall = value("lblCall");
    lblDate = value("lblDate");
    lblTime = value("lblTime");
    // A long path is broken over lines rather than cut.
    lblFile->setWordWrap(true);
    // Across the whole dialog, under the title, in the colour of the values.
    lblOtherLog = new QLabel;
    lblOtherLog->setObjectName(QStringLiteral("lblOtherLog"));
    // This reads lblCall's palette, so it must stay after lblCall is made by value(); before that,
    // the maroon colour would not be copied.
    lblOtherLog->setPalette(lblCall->palette());
    lblOtherLog->setWordWrap(true);
    QFont warningFont = lblOtherLog->font();
    warningFont.setBold(true);
    lblOtherLog->setFont(warningFont);
    lblOtherLog->setContentsMargins(12, 8, 12, 0);
    // Stays hidden until SetOpenLog finds another call sign, and a hidden label takes no room in
    // the layout.
    lblOtherLog->hide();

    auto *rows = new QGridLayout;
    rows->setContentsMargins(12, 8, 12, 8);
    const std::array<std::pair<const char *, QLabel *>, 4> captions{
        {{"Soubor:", lblFile}, {"Značka:", lblCall}, {"Datum:", lblDate}, {"Čas:", lblTime}}};
    for (int r = 0; r < int(captions.size()); ++r) {
        // AlignTop keeps each caption level with the first line of its value when a long file path
        // wraps.
        rows->addWidget(new QLabel(QString::fromUtf8(captions[r].first)), r, 0, Qt::AlignTop);
        rows->addWidget(captions[r].second, r, 1);
    }

    actOk = new QAction(QStringLiteral("Pokračovat"), this);
    actOk->setObjectName(QStringLiteral("actOk"));
    actCancel = new QAction(QStringLiteral("Zrušit"), this);
    actCancel->setObjectName(QStringLiteral("actCancel"));
    actCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // Added to the dialog so that their shortcuts, Esc among them, work whichever widget has
    // focus.
    addAction(actOk);
    addAction(actCancel);
    // This uses done(mrOk) and not accept(), so the caller sees mrOk as the modal result.
    connect(actOk, &QAction::triggered, this, [this] { done(mrOk); });
    connect(actCancel, &QAction::triggered, this, &TfrmBackUpDlg::reject);

    auto *btnOk = new QPushButton(actOk->text());
    btnOk->setObjectName(QStringLiteral("btnOk"));
    auto *btnCancel = new QPushButton(actCancel->text());
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true); // Enter does not overwrite a log by mistake
    // Without this, focusing "Pokračovat" would make Enter confirm the overwrite.
    btnOk->setAutoDefault(false);
    // The buttons only trigger the actions, so triggering an action directly closes the dialog
    // exactly as a click does.
    connect(btnOk, &QPushButton::clicked, actOk, &QAction::trigger);
    connect(btnCancel, &QPushButton::clicked, actCancel, &QAction::trigger);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 10);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    // Zero outer margins let the white title panel reach the dialog's edges, while each inner part
    // sets its own margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlTitle);
    layout->addWidget(lblOtherLog);
    layout->addLayout(rows);
    layout->addLayout(buttons);
}

// Called after lblCall is filled. For example, archive "OK1XYZ" and open log "ok1xyz" compare
// equal without regard to case, so the warning is hidden. With "OK2ABC" it is shown, with %1 as
// the archive's call and %2 as the open log's.
void TfrmBackUpDlg::SetOpenLog(const QString &openCall)
{
    const QString archiveCall = lblCall->text();
    const bool other = archiveCall.compare(openCall, Qt::CaseInsensitive) != 0;
    // When the call signs match, the text is cleared, so a warning from an earlier call does not
    // remain.
    lblOtherLog->setText(other ? QStringLiteral("Záloha patří deníku \"%1\", ale otevřen je deník \"%2\"!\n"
                                                "Všechna spojení deníku \"%2\" budou nahrazena spojeními deníku \"%1\".")
                                     .arg(archiveCall, openCall)
                               : QString());
    lblOtherLog->setVisible(other);
}

void TfrmBackUpDlg::reject()
{
    // QDialog's own reject would end the dialog with Rejected. This override makes Esc and the
    // close box give the same mrCancel as "Zrušit".
    done(mrCancel);
}

void TfrmBackUpDlg::showEvent(QShowEvent *event)
{
    // Centring after the base handling places the dialog by the size its layout has given it.
    QDialog::showEvent(event);
    CentreOnOwner(this, m_centreOn);
}
