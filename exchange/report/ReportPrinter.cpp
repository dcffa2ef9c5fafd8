#include "report/ReportPrinter.h"

#include "report/RenderedReport.h"
#include "report/ReportError.h"

#include "base/FileReplacementDevice.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace
{

QPageLayout pageLayoutFor(const TRenderedReport &report)
{
    // A page wider than high is the paper of its upright size turned, which is how
    // printers know the sheets they hold.
    const QSizeF size = report.PageSizeMm();
    const bool landscape = size.width() > size.height();
    const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void printOn(QPagedPaintDevice &device, const TRenderedReport &report, const QString &target)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw EReportError(QStringLiteral("Tisk na \"%1\" nelze zahájit!").arg(target));
    report.PrintTo(device, painter);
    if (!painter.end())
        throw EReportError(QStringLiteral("Tisk na \"%1\" se nepodařilo dokončit!").arg(target));
}

} // namespace

QString TRvPrinter::PdfTargetName()
{
    return QStringLiteral("Soubor PDF");
}

TRvPrinter::TRvPrinter()
{
    m_names = QPrinterInfo::availablePrinterNames();
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    m_names << PdfTargetName();
    m_current = defaultName.isEmpty() ? int(m_names.size()) - 1 : qMax(0, int(m_names.indexOf(defaultName)));
}

void TRvPrinter::SetPrinterIndex(int index)
{
    if (index >= 0 && index < m_names.size())
        m_current = index;
}

void TRvPrinter::PrintFile(const QString &renderedFile, const QString &pdfFile) const
{
    QFile file(renderedFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EReportError(QStringLiteral("Soubor \"%1\" nelze otevřít!").arg(renderedFile));
    PrintStream(file, pdfFile);
}

void TRvPrinter::PrintStream(QIODevice &rendered, const QString &pdfFile) const
{
    const TRenderedReport report(rendered);
    if (IsPdfTarget(m_current)) {
        if (pdfFile.isEmpty())
            throw EReportError(QStringLiteral("Není zadán soubor PDF!"));
        // The pages go to a file beside the chosen one, which takes its place only when
        // every page was written: a full disk leaves an older file of that name whole, and
        // only a whole file counts as printed (the QSL marks follow it).
        TFileReplacement file(pdfFile);
        TFileReplacementDevice device(file);
        {
            QPdfWriter writer(&device);
            writer.setCreator(QStringLiteral("Velkor"));
            writer.setPageLayout(pageLayoutFor(report));
            printOn(writer, report, pdfFile);
        }
        device.Commit();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(m_names.value(m_current));
    if (!printer.isValid())
        throw EReportError(QStringLiteral("Tiskárna \"%1\" není dostupná!").arg(printer.printerName()));
    PrintReportOn(report, printer);
}

void TRvPrinter::PrintStreamOn(QIODevice &rendered, QPrinter &printer)
{
    PrintReportOn(TRenderedReport(rendered), printer);
}

void TRvPrinter::PrintReportOn(const TRenderedReport &report, QPrinter &printer)
{
    // The pages are drawn from the paper's corner, as the layouts measure them.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutFor(report));
    printer.setDocName(QStringLiteral("Velkor"));
    const QString target = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    printOn(printer, report, target);
}
