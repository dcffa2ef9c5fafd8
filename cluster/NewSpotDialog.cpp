/*
 * A modal form for a new spot: call, frequency in MHz from an editable list, and a note capped at
 * MaxNoteLength. OK and Cancel are actions, so their buttons and their shortcuts run the same
 * code. OK checks the call first and then the frequency, and it keeps the dialog open on the first
 * bad field. The dialog ends with mrOk or mrCancel.
 */
#include "NewSpotDialog.h"

#include "base/Messages.h"
#include "radio/Kontrola.h"
#include "WendraConsts.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmWendraNewSpot::TfrmWendraNewSpot(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWendraNewSpot"));
    setWindowTitle(QStringLiteral("Nový spot"));
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    edtCall = new QLineEdit(this);
    edtCall->setObjectName(QStringLiteral("edtCall"));
    cbBoxFreq = new QComboBox(this);
    cbBoxFreq->setObjectName(QStringLiteral("cbBoxFreq"));
    cbBoxFreq->setEditable(true);
    // Typed text stays in the edit field only and is not added to the list.
    cbBoxFreq->setInsertPolicy(QComboBox::NoInsert);
    edtNote = new QLineEdit(this);
    edtNote->setObjectName(QStringLiteral("edtNote"));
    edtNote->setMaxLength(MaxNoteLength);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Značka:"), edtCall);
    auto *freqRow = new QHBoxLayout;
    freqRow->addWidget(cbBoxFreq, 1);
    freqRow->addWidget(new QLabel(QStringLiteral("MHz"), this));
    form->addRow(QStringLiteral("Frekvence:"), freqRow);
    form->addRow(QStringLiteral("Poznámka:"), edtNote);

    actOk = new QAction(QStringLiteral("OK"), this);
    actOk->setObjectName(QStringLiteral("actOk"));
    // Both keys are bound, so Ctrl with the main Return key or with the keypad Enter key gives OK.
    actOk->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    actCancel = new QAction(QStringLiteral("Zrušit"), this);
    actCancel->setObjectName(QStringLiteral("actCancel"));
    actCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // The actions are added to the dialog, so their shortcuts work whichever field has the focus.
    addActions({actOk, actCancel});
    connect(actOk, &QAction::triggered, this, &TfrmWendraNewSpot::actOkExecute);
    connect(actCancel, &QAction::triggered, this, &TfrmWendraNewSpot::reject);

    // No default button: a plain Enter in a field must not close the dialog, OK is Ctrl+Enter.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // A click triggers the action, so a click and a shortcut take one path.
    auto button = [this, buttons](const QString &caption, const char *name, QAction *action) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        buttons->addWidget(b);
    };
    button(QStringLiteral("OK"), "btnOk", actOk);
    button(QStringLiteral("Zrušit"), "btnCancel", actCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout needs and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edtCall->setFocus();
}

void TfrmWendraNewSpot::reject()
{
    // Escape, Zrušit and closing the window all end with mrCancel rather than QDialog's Rejected.
    done(mrCancel);
}

void TfrmWendraNewSpot::actOkExecute()
{
    // The cluster passes on whatever it gets: a spot is checked before it leaves, and the
    // dialog stays open on the field to mend.
    if (!CheckSpotCall(edtCall->text(), edtCall))
        return;
    // An empty text means the frequency passed; any other text is the message shown to the user.
    const QString problem = SpotFrequencyProblem(cbBoxFreq->currentText());
    if (!problem.isEmpty()) {
        ShowErrorAndFocus(problem, cbBoxFreq);
        return;
    }
    done(mrOk);
}
