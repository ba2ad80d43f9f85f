// A log page of its own for trying the export dialog by hand, before the real log page is there:
// twelve alarm-log records in a table, and the two exports of the main window's export menu. For
// all records the page "fetches" the same records from a timer, as the platform would hand them
// over, and pushes them into the dialog.
#include "ExportLogThread.h"
#include "LanguageLoader.h"
#include "QExportDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <vector>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// Copies one byte more than the text, the NUL that QByteArray keeps behind its data. The offset
// must leave room in the record for both.
void PutAt(void* record, size_t offset, const QByteArray& text) {
    std::memcpy(static_cast<char*>(record) + offset, text.constData(), static_cast<size_t>(text.size()) + 1);
}

// The values follow from the index, so a row can be recognised in the table and in the file:
// record 5 has "AK1005", "NVR0001", "1135", the second name and content, and the time 14:05:09.
std::vector<_GET_DEV_ALARMLIST_RESPONSE> Records() {
    static const char* const names[] = {"东门摄像机", "仓库主机", "停车场", "财务室"};
    static const char* const contents[] = {"盗警", "火警", "紧急", "故障"};
    std::vector<_GET_DEV_ALARMLIST_RESPONSE> records(12);
    for (int i = 0; i < 12; ++i) {
        _GET_DEV_ALARMLIST_RESPONSE& r = records[static_cast<size_t>(i)];
        // Zeroing first makes each text field that is not filled below read as empty.
        std::memset(&r, 0, sizeof r);
        PutAt(&r, 8, QByteArray("AK") + QByteArray::number(1000 + i));
        PutAt(&r, 40, QByteArray("NVR000") + QByteArray::number(i % 4));
        PutAt(&r, 168, names[i % 4]);
        PutAt(&r, 232, QByteArray::number(1130 + i));
        PutAt(&r, 264, contents[i % 4]);
        PutAt(&r, 648, QStringLiteral("2019-06-03 14:%1:09").arg(i, 2, 10, QLatin1Char('0')).toUtf8());
        // Runs through -1, 0 and 1, so the channel column also shows a negative value.
        r.alarmInfo.nChannel = static_cast<int8_t>(i % 3 - 1);
        // Copies the first byte of i, which holds the whole value on a little-endian machine since
        // i stays below 12.
        std::memcpy(reinterpret_cast<char*>(&r) + 681, &i, 1);
        // The ampersand and angle brackets make the export go through its escaping.
        PutAt(&r, 682, U("防区%1 & <后门>").arg(i).toUtf8());
        r.byState = static_cast<uint8_t>(i % 5);
        // Records with an even index keep empty taker fields and a zero time, so both cases appear
        // in the table.
        if (i % 2) {
            qstrncpy(r.szTakerId, "op1", sizeof r.szTakerId);
            qstrncpy(r.szTakerName, "张三", sizeof r.szTakerName);
            r.llTakeTime = 1559541909 + i * 60;
        }
        r.nPartition = 1;
        qstrncpy(r.szOpinion, "已通知保安", sizeof r.szOpinion);
        r.dLongitude = 113.9472 + i;
        r.dLatitude = 22.5;
    }
    return records;
}

// QMap keeps its keys in ascending order, so keys() and values() match position by position; the
// constructor relies on that for cells and headings.
const QMap<int, QString>& AlarmColumns() {
    static const QMap<int, QString> columns{
        {0, U("设备ID")},     {1, U("设备名称")},     {2, U("报警时间")},     {3, U("警情内容")},
        {4, U("警情分区:防区")}, {5, U("警情防区名称")}, {6, U("报警录像文件")}, {7, U("报警图片文件")},
        {8, U("警情状态")},   {9, U("处理意见")},     {10, U("警情ID")},      {11, U("报警详情")},
        {12, U("报警通道")},  {13, U("警情代码")},    {14, U("报警码流")},    {15, U("经度")},
        {16, U("纬度")},      {17, U("高度")},        {18, U("接警人")},      {19, U("接警时间")},
        {20, U("处理人")},    {21, U("处理时间")}};
    return columns;
}

}  // namespace

// Plays the list page towards the dialog in two ways: the current-page export hands over the
// table's texts at once, while the all-records export hands over no rows and leaves them to
// QueryPage.
class DemoLogPage : public QWidget {
    Q_OBJECT
public:
    DemoLogPage() {
        setObjectName("DemoLogPage");
        setWindowTitle(U("报警记录"));
        resize(1100, 480);
        auto* layout = new QVBoxLayout(this);
        auto* buttons = new QHBoxLayout;
        auto* current = new QPushButton(U("导出当前页记录"), this);
        current->setObjectName("current");
        auto* all = new QPushButton(U("导出所有页记录"), this);
        all->setObjectName("all");
        buttons->addWidget(current);
        buttons->addWidget(all);
        buttons->addStretch();
        layout->addLayout(buttons);
        m_table = new QTableWidget(this);
        layout->addWidget(m_table);
        connect(current, &QPushButton::clicked, this, &DemoLogPage::OnExportCurrPageSlot);
        connect(all, &QPushButton::clicked, this, &DemoLogPage::OnExportAllPageSlot);

        QList<int> columns = AlarmColumns().keys();
        // Made only for its FormatRecord and not started here, so the table shows the cells as
        // that class formats them.
        ExportLogThread format(QString(), QString(), QString(), QStringList(), columns, nullptr, 1, nullptr);
        m_table->setColumnCount(static_cast<int>(columns.size()));
        m_table->setHorizontalHeaderLabels(AlarmColumns().values());
        m_table->setRowCount(static_cast<int>(m_records.size()));
        for (int row = 0; row < m_table->rowCount(); ++row) {
            QStringList cells;
            format.FormatRecord(cells, m_records[static_cast<size_t>(row)]);
            for (int c = 0; c < cells.size(); ++c)
                m_table->setItem(row, c, new QTableWidgetItem(cells.at(c)));
        }
    }

public slots:
    void OnExportCurrPageSlot() {
        auto* rows = new QStringList[static_cast<size_t>(m_table->rowCount())];
        // Reads an item at each position, so the constructor must have filled every cell that the
        // table declares.
        for (int row = 0; row < m_table->rowCount(); ++row)
            for (int c = 0; c < m_table->columnCount(); ++c)
                rows[row] << m_table->item(row, c)->text();
        // Created on the first click and then reused; the page is its parent and deletes it.
        if (!m_pCurrentDialog)
            m_pCurrentDialog = new QExportDialog(this, 0);
        m_pCurrentDialog->m_nExportKind = 0;
        m_pCurrentDialog->SetExportData(U("导出记录"), AlarmColumns(), rows, m_table->rowCount());
        m_pCurrentDialog->show();
    }
    void OnExportAllPageSlot() {
        // A dialog separate from the current-page one, so QueryPage knows where its records
        // belong.
        if (!m_pAllDialog)
            m_pAllDialog = new QExportDialog(this, 0);
        m_pAllDialog->SetExportData(U("导出记录"), AlarmColumns(), nullptr, 0);
        m_pAllDialog->show();
    }
    // The dialog asks for every record; they arrive one by one, as platform replies would.
    void QueryPage(bool forExport) {
        if (!forExport || !m_pAllDialog)
            return;
        m_pAllDialog->SetTotalCount(static_cast<int>(m_records.size()));
        auto* feed = new QTimer(this);
        // The timer's lambda is not mutable and could not advance an index captured by value; the
        // shared pointer lets each timeout move the same counter, which is freed along with the
        // connection.
        auto next = std::make_shared<size_t>(0);
        connect(feed, &QTimer::timeout, this, [this, feed, next] {
            // Each timeout sends one record: twelve records take twelve timeouts, and the
            // thirteenth reports the end, about 1.3 seconds after the start.
            if (*next < m_records.size()) {
                m_pAllDialog->PushRecord(m_records[(*next)++]);
                return;
            }
            m_pAllDialog->EndOfRecords(true);
            // The timer is the sender of the signal being handled, so its deletion has to wait for
            // the event loop.
            feed->deleteLater();
        });
        feed->start(100);
    }

private:
    // Filled before the constructor's body runs, which needs the records for the table.
    std::vector<_GET_DEV_ALARMLIST_RESPONSE> m_records = Records();
    QTableWidget* m_table = nullptr;
    QExportDialog* m_pCurrentDialog = nullptr;
    QExportDialog* m_pAllDialog = nullptr;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // TARSEL_BIN_DIR has to be a string literal, as it is joined with the file name at compile
    // time.
    LanguageLoader::LoadSkin(QStringLiteral(TARSEL_BIN_DIR "/skin.qss"));
    DemoLogPage page;
    page.show();
    return app.exec();
}

#include "ExportDialogDemo.moc"
