#pragma once
// The confirmation shown before a log is restored from a backup archive: which archive,
// and the call sign, date and time it holds, under the warning that every QSO of the log
// will be overwritten. The caller fills the four value labels, shows it modally and
// restores only on a modal result of 1 ("Pokračovat").

#include <QDialog>

class QAction;
class QLabel;
class QWidget;

class TfrmBackUpDlg : public QDialog
{
    Q_OBJECT
public:
    // centreOn: the window the dialog is centred on; the dialog has no owner.
    explicit TfrmBackUpDlg(QWidget *centreOn = nullptr);

    // The archive replaces the open log whatever call sign it holds: when lblCall names
    // another one than the open log's, the dialog says so plainly and names the open log
    // (lblOtherLog), so that two clicks do not wipe a log unseen. Called after lblCall is set.
    void SetOpenLog(const QString &openCall);

    QWidget *pnlTitle;
    QLabel *lblFile;
    QLabel *lblCall;
    QLabel *lblDate;
    QLabel *lblTime;
    QLabel *lblOtherLog;
    QAction *actOk;
    QAction *actCancel;

public slots:
    // Esc, "Zrušit" and the close box: modal result 2.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_centreOn;
};
