#include "export/ExportLostLetters.h"

#include "radio/CharSet.h"

void TExportLostLetters::SetEveryRecordText(const QString &text)
{
    m_everyRecord.clear();
    AddWin1250LackedCharacters(text, m_everyRecord);
}

void TExportLostLetters::Check(const TLogRowView &row, std::span<const int> fields)
{
    // Most values are ASCII as stored, which the file's writer has just found out, or Czech,
    // which a look at their bytes tells.
    if (m_everyRecord.isEmpty() && row.AllAscii(fields))
        return;
    const auto fits = [&row](int field) {
        QByteArrayView bytes;
        return row.Ascii(field, bytes) || (row.Utf8(field, bytes) && Utf8FitsWin1250(bytes));
    };
    QStringList letters = m_everyRecord;
    for (const int field : fields)
        if (!fits(field))
            AddWin1250LackedCharacters(row.String(field), letters);
    if (letters.isEmpty())
        return;
    ++m_count;
    if (m_listed.size() < ListedQsos)
        m_listed.append({row.String(fiCALL), row.Date(fiDAT), row.Time(fiUTC), letters});
}

QString TExportLostLetters::Message() const
{
    if (m_count == 0)
        return {};
    QString text =
        QStringLiteral("Kódování Windows-1250 nezná některé znaky, v souboru jsou nahrazeny znakem \"?\".\n"
                       "Počet QSO se ztracenými znaky: %1\n")
            .arg(m_count);
    for (const TQso &qso : m_listed) {
        // A QSO without a date or a time is named by what it has.
        QStringList named;
        for (const QString &part : {qso.call, qso.date.toString(u"dd.MM.yyyy"), qso.time.toString(u"hh:mm")})
            if (!part.isEmpty())
                named << part;
        text += u'\n' + named.join(u' ') + QStringLiteral(": ") + qso.letters.join(QStringLiteral(", "));
    }
    if (m_count > m_listed.size())
        text += QStringLiteral("\na další QSO (%1)").arg(m_count - m_listed.size());
    return text;
}
