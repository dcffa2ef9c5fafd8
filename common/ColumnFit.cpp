/*
 * Builds sample strings for values of a fixed shape out of the widest characters a font has, and
 * turns such a sample into a column width. Each Widest helper chooses, for every position, the
 * widest of the characters allowed there, through WidestText, which compares fractional advances.
 * ColumnWidthFor then asks the view's style how wide an item cell holding the sample must be.
 */
#include "ColumnFit.h"

#include "base/Formats.h"
#include "radio/Amater.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

namespace
{

// The widest one-character string of the inclusive range: 'A' to 'R' gives 18 candidates.
QString widestChar(const QFontMetrics &metrics, char first, char last)
{
    QStringList chars;
    for (char c = first; c <= last; ++c)
        chars << QString(QLatin1Char(c));
    return WidestText(metrics, chars);
}

} // namespace

QString WidestText(const QFontMetrics &metrics, const QStringList &texts)
{
    if (texts.isEmpty())
        return {};
    // Whole pixels would tie letters of different widths ('G' and 'M'), and a run of the
    // narrower one comes out short: the widths are compared to the fraction.
    const QFontMetricsF exact(metrics);
    // max_element keeps the first of equal widths, so a tie goes to the text listed earlier.
    return *std::max_element(texts.begin(), texts.end(), [&exact](const QString &a, const QString &b) {
        return exact.horizontalAdvance(a) < exact.horizontalAdvance(b);
    });
}

QString WidestLocator(const QFontMetrics &metrics)
{
    const QString field = widestChar(metrics, 'A', 'R');
    const QString digit = widestChar(metrics, '0', '9');
    const QString subsquare = widestChar(metrics, 'A', 'X');
    // Each position repeats the widest allowed letter or digit: if 'M' is the widest of A-R and
    // 'W' of A-X, the result starts "MM" and ends "WW", six characters in all.
    return field + field + digit + digit + subsquare + subsquare;
}

QString WidestIota(const QFontMetrics &metrics)
{
    const QString continent = WidestText(
        metrics, {QStringLiteral("AF"), QStringLiteral("AN"), QStringLiteral("AS"), QStringLiteral("EU"),
                  QStringLiteral("NA"), QStringLiteral("OC"), QStringLiteral("SA")});
    return continent + widestChar(metrics, '0', '9').repeated(3);
}

QString WidestFrequency(const QFontMetrics &metrics, int decimals)
{
    // The whole digits are counted from the integer part of BandLow[BandCount - 2]: a value of
    // 250.5 would give three.
    const int wholeDigits = int(QString::number(qint64(BandLow[BandCount - 2])).size());
    const QString digit = widestChar(metrics, '0', '9');
    const QString whole = digit.repeated(wholeDigits);
    // With decimals 0 no separator is added; with 2 decimals and three whole digits the result is
    // "ddd", the separator, then "dd", d being the widest digit.
    return decimals > 0 ? whole + Formats::DecimalSeparator + digit.repeated(decimals) : whole;
}

QString WidestPower(const QFontMetrics &metrics)
{
    return widestChar(metrics, '0', '9').repeated(4);
}

QString WidestDigits(const QFontMetrics &metrics, const QString &text)
{
    // Only digits are replaced; separators and letters keep their own width, so "12:05" becomes
    // "88:88" if '8' is the widest digit.
    const QChar digit = widestChar(metrics, '0', '9').front();
    QString widest = text;
    for (QChar &c : widest)
        if (c >= u'0' && c <= u'9')
            c = digit;
    return widest;
}

int ColumnWidthFor(const QAbstractItemView &view, const QString &text)
{
    // The item options a styled delegate lays a cell's text out with.
    QStyleOptionViewItem option;
    // initFrom takes the view's palette, state and direction; font and metrics are set from the
    // view, so the cell is measured the way the delegate draws it.
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = QFontMetrics(view.font());
    option.widget = &view;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // CT_ItemViewItem returns the style's full cell size, with its margins added to the text's
    // width.
    const int cell = view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width();
    const auto *table = qobject_cast<const QTableView *>(&view);
    // The one-pixel grid line is added only for a QTableView that shows its grid.
    return cell + (table && table->showGrid() ? 1 : 0);
}
