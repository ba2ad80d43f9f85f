// The print dialog and printer DCs: a cancelled dialog gives no DC, a printer DC measures in the
// printer's dots, and text lands on the page open when it is drawn, in a PDF file read back with
// pdftotext.
#include "platform/mfc/Printing.h"

#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

void ChoosePdf(const QString& path, bool accept = true) {
    mfc::SetPrintDialogForTesting([path, accept](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        return accept;
    });
}

HDC Printer() {
    PRINTDLGW settings{};
    settings.lStructSize = sizeof settings;
    settings.Flags = PD_RETURNDC;
    return PrintDlgW(&settings) ? settings.hDC : nullptr;
}

}  // namespace

class MfcPrintingTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void cleanup() { mfc::SetPrintDialogForTesting(nullptr); }

    void aCancelledDialogGivesNoDc() {
        ChoosePdf(dir_.filePath("cancelled.pdf"), false);
        PRINTDLGW settings{};
        settings.lStructSize = sizeof settings;
        settings.Flags = PD_RETURNDC;
        QCOMPARE(PrintDlgW(&settings), FALSE);
        QVERIFY(!settings.hDC);
        settings.lStructSize = 66;  // not this layout's size
        ChoosePdf(dir_.filePath("cancelled.pdf"));
        QCOMPARE(PrintDlgW(&settings), FALSE);
    }

    void aPrinterDcMeasuresInDots() {
        ChoosePdf(dir_.filePath("measures.pdf"));
        const HDC dc = Printer();
        QVERIFY(dc);
        // A4 less 10 mm each side at 600 dots an inch, within a millimetre (Qt keeps pages in points).
        const QString size = QString("%1 x %2").arg(GetDeviceCaps(dc, HORZRES)).arg(GetDeviceCaps(dc, VERTRES));
        QVERIFY2(qAbs(GetDeviceCaps(dc, HORZRES) - 190 * 600 / 25.4) < 24, qPrintable(size));
        QVERIFY2(qAbs(GetDeviceCaps(dc, VERTRES) - 277 * 600 / 25.4) < 24, qPrintable(size));
        QCOMPARE(GetDeviceCaps(dc, LOGPIXELSY), 600);
        TEXTMETRICW tm{};
        QVERIFY(GetTextMetricsW(dc, &tm));
        // Ten points at 600 dots an inch: 83 dots of font size.
        QVERIFY2(tm.tmHeight >= 83 && tm.tmHeight < 140, qPrintable(QString::number(tm.tmHeight)));
        QVERIFY(tm.tmAveCharWidth > 20 && tm.tmAveCharWidth < tm.tmHeight);
        QCOMPARE(GetDeviceCaps(nullptr, HORZRES), 0);
        DeleteDC(dc);
        QVERIFY(!QFile::exists(dir_.filePath("measures.pdf")));
    }

    void textLandsOnThePageOpenWhenItIsDrawn() {
        const QString path = dir_.filePath("pages.pdf");
        ChoosePdf(path);
        const HDC dc = Printer();
        QVERIFY(dc);
        QCOMPARE(StartPage(dc), 0);  // no job yet
        DOCINFOW job{};
        job.cbSize = sizeof job;
        job.lpszDocName = L"Two Pages";
        QVERIFY(StartDocW(dc, &job) > 0);
        QVERIFY(StartDocW(dc, &job) <= 0);  // one job at a time
        QCOMPARE(TextOut(dc, 100, 100, L"between", 7), FALSE);
        QCOMPARE(StartPage(dc), 1);
        QVERIFY(TextOut(dc, 100, 100, L"first 第一页", 9));
        QCOMPARE(EndPage(dc), 1);
        QCOMPARE(StartPage(dc), 1);
        QVERIFY(TextOut(dc, 100, 100, L"second", 6));
        QCOMPARE(EndPage(dc), 1);
        QCOMPARE(EndDoc(dc), 1);
        DeleteDC(dc);
        QProcess tool;
        tool.start("pdftotext", {"-layout", path, "-"});
        QVERIFY2(tool.waitForFinished(20000) && tool.exitCode() == 0, "pdftotext (poppler-utils) reads the file");
        QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split('\f');
        if (pages.last().trimmed().isEmpty()) pages.removeLast();
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0].trimmed(), QString::fromUtf8("first 第一页"));
        QCOMPARE(pages[1].trimmed(), QString("second"));
        QProcess info;
        info.start("pdfinfo", {path});
        QVERIFY(info.waitForFinished(20000));
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains("Two Pages"));
    }
};

QTEST_MAIN(MfcPrintingTest)
#include "MfcPrintingTest.moc"
