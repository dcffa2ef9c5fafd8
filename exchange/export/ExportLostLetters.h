#pragma once
// The QSOs whose texts hold letters that Windows-1250 lacks ("Øyvind", "Åsen", "Muñoz"):
// the text files have "?" in their place. An export notes each row it writes here, and
// the operator is told afterwards how many QSOs lost letters, and which ones.

#include "log/LogRowView.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <span>

class TExportLostLetters
{
public:
    // How many of the QSOs are named in the message.
    static constexpr int ListedQsos = 5;

    struct TQso {
        QString call;
        QDate date;
        QTime time;
        QStringList letters; // each lost letter once, in the order met
    };

    // A text that every record of the file carries (the eQSL form's QSL message).
    void SetEveryRecordText(const QString &text);
    // Notes the row when one of the text fields it writes, or the text of every record,
    // holds a letter that Windows-1250 lacks.
    void Check(const TLogRowView &row, std::span<const int> fields);

    int Count() const { return m_count; }
    // What the operator is told after the export; empty when no letter was lost.
    QString Message() const;

private:
    QStringList m_everyRecord; // the letters that the text of every record loses
    int m_count = 0;
    QList<TQso> m_listed;
};
