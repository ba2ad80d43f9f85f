// A real spreadsheet program reads the committed export files (the workers write them byte for
// byte, see SpreadsheetTest): LibreOffice converts them all to UTF-8 CSV in one run, and every cell
// comes back, Chinese and markup included.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <map>

#include "LibreOfficeReader.h"

namespace {

using libreoffice_reader::ParseCsv;

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// The key is the file name without extension: it names both the .xls input and the .csv that comes
// out. Every list starts with the title row, padded with empty cells to the sheet's column count,
// because rows are compared with their full length.
std::map<QString, QList<QStringList>> ExpectedSheets() {
    std::map<QString, QList<QStringList>> sheets;
    sheets["one-column"] = {{U("设备列表")}, {U("设备ID")}, {"NVR0001"}, {"IPC0002"}};
    sheets["no-rows"] = {{U("导出记录"), "", ""}, {U("用户ID"), U("用户名称"), U("缴费金额")}};
    // Plain text, not entities: the reader has to undo the escaping the writer applied.
    sheets["ampersand"] = {{U("Tom & Jerry <\"Q1\"> [a/b]: *? 季度报表汇总第一部分"), ""}, {"A&B", "<x>"}, {"1 & 2", "a<b>c"}};
    // SpreadsheetTest writes "zhangsan" with a control character inside; the committed file must
    // come back without it.
    sheets["chinese"] = {{U("用户数据2019_06_03_14_05_09"), "", ""},
                         {U("用户别名"), U("用户ID"), U("所属区域")},
                         {U("值班员"), "zhangsan", U("华东区")},
                         {U("运维😀"), "lisi", U("其他")}};
    QList<QStringList> records{{U("导出记录"), "", "", ""}, {U("用户ID"), U("缴费金额"), U("缴费时间"), U("用户名称")}};
    // Must follow the same formulas as Payment() in SpreadsheetTest. For i = 7 the row is U007,
    // 70, the start time plus 25200 seconds, and 用户7. The time is formatted in the local zone of
    // the process, so the expected text depends on that zone.
    for (int i = 0; i < 250; ++i)
        records << QStringList{QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0')), QString::number(i * 10),
                               QDateTime::fromSecsSinceEpoch(1559541909 + qint64(i) * 3600)
                                   .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                               U("用户%1").arg(i)};
    sheets["records-250"] = records;
    return sheets;
}

}  // namespace

TEST(SpreadsheetReader, LibreOfficeReadsEveryCell) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // A missing program fails the test instead of skipping it.
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice (libreoffice-calc-nogui, installed by scripts/setup.sh) is missing";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const std::map<QString, QList<QStringList>> expected = ExpectedSheets();
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          // A private profile: other LibreOffice runs on the machine do not meet this one.
                          QStringLiteral("-env:UserInstallation=file://") + work.filePath("profile"),
                          // The extension says ".xls"; the text is XML Spreadsheet 2003.
                          QStringLiteral("--infilter=MS Excel 2003 XML"),
                          QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                          QStringLiteral("--outdir"), work.filePath("csv")};
    // The inputs come after all options, so one start of the program converts every sheet.
    for (const auto& sheet : expected)
        arguments << QStringLiteral(TARSEL_TEST_DATA_DIR "/") + sheet.first + QStringLiteral(".xls");
    QProcess office;
    // Errors and normal output land in one stream, so the failure messages below show both.
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(soffice, arguments);
    // Also false when the program could not be started at all, not just after the 200 seconds.
    ASSERT_TRUE(office.waitForFinished(200000)) << office.readAll().constData();
    // readAll empties the buffer, so the text is kept for the later messages.
    const QByteArray output = office.readAll();
    ASSERT_EQ(office.exitCode(), 0) << output.constData();

    for (const auto& sheet : expected) {
        QFile csv(work.filePath("csv/" + sheet.first + ".csv"));
        // The exit code alone does not prove that each sheet was converted; a missing CSV shows up
        // here.
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << sheet.first.toStdString() << "\n" << output.constData();
        const QList<QStringList> rows = ParseCsv(csv.readAll());
        // Has to stop the test on a mismatch, since the loop below indexes both lists with the
        // same r.
        ASSERT_EQ(rows.size(), sheet.second.size()) << sheet.first.toStdString();
        // EXPECT lets the loop go on, so one run lists every row that differs.
        for (int r = 0; r < rows.size(); ++r)
            EXPECT_EQ(rows.at(r), sheet.second.at(r))
                << sheet.first.toStdString() << " row " << r << ": " << rows.at(r).join('|').toStdString();
    }
}
