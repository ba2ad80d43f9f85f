#pragma once
#include <QDateTime>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

// A thread that writes one export file, so that the operator program stays responsive while
// thousands of rows are formatted. It works in one of two modes:
//   - rows mode (m_pRows set): it writes the rows the export dialog prepared from the page's table;
//     it is started at once and writes every row, also after "取消导出";
//   - all-records mode (m_pRows null): it takes raw platform records that the opening page pushes
//     while it fetches all records, and turns each into a row with its kind's FormatRecord. It ends
//     when m_nTotalCount records are written, when the page calls EndOfRecords, or on Stop; the
//     file then holds the rows written so far.
// Progress goes out as UpdateUISignal: 100 × rows / m_nTotalCount for every row but the last, and
// 100 only once the file is written and closed, so the completion prompt never offers a file that
// is not there. A file that cannot be written is reported with ExportFailedSignal instead; a
// stopped all-records export reports nothing after its last row.
//
// Threads: the page and the dialog (GUI thread) push records, set the total before start and stop
// the worker; the worker thread pops, formats and emits. m_queue is guarded by m_mutex; the flags
// are atomic. The worker owns its rows and its queued records.
class ExportFileThread : public QThread {
    Q_OBJECT
public:
    ExportFileThread(const QString& filePath, const QString& sheetName, const QString& title,
                     const QStringList& columnNames, const QList<int>& columnNumbers, QStringList* rows,
                     int totalCount, QObject* parent);
    ~ExportFileThread() override;

    // The ExportKind this worker writes (0 to 5).
    virtual int ExportKind() const = 0;

    // Ends an all-records export after the rows written so far (cancel, time-out); the rows
    // mode ignores it. Any thread.
    void Stop();
    // The page has pushed its last record: ok for the end of the list, false for an error or a
    // time-out (which ends the export as Stop does). Any thread.
    void EndOfRecords(bool ok);
    // Stops and waits for the thread to end.
    void StopAndWait();

    // Time written as the file's creation time; tests fix it.
    static void SetClockForTesting(std::function<QDateTime()> clock);

    std::atomic<bool> m_bStop{false};
    // Rows expected: the prepared rows, or the platform's total (written before start).
    std::atomic<int> m_nTotalCount;
    const QString m_strFilePath;
    const QString m_strSheetName;
    const QString m_strTitle;
    const QStringList m_listColumnName;
    QStringList* const m_pRows;  // owned; m_nTotalCount entries, cells in file order
    const QList<int> m_listColumnNo;

signals:
    void UpdateUISignal(int nStep);
    void ExportFailedSignal(QString filePath, QString reason);

protected:
    void run() override;

    // Waits for the next record and formats it into cells; false when the export ends here (stop,
    // or end of records with nothing queued).
    virtual bool TakeNextRow(QStringList* cells) = 0;
    // The log workers trace every record.
    virtual bool TracesRecords() const { return false; }
    // Waits under m_mutex until hasRecord() or a stop or end; true when a record is to be taken.
    bool WaitForRecord(const std::function<bool()>& hasRecord);
    void Wake();

    QMutex m_mutex;
    QWaitCondition m_wakeCondition;
    std::atomic<bool> m_bEndOfRecords{false};
};

// The record queue of the all-records mode, one per record type.
template <typename Record>
class ExportRecordThread : public ExportFileThread {
public:
    using ExportFileThread::ExportFileThread;
    ~ExportRecordThread() override { StopAndWait(); }

    // Copies one whole record into the queue; on the page's (GUI) thread.
    void PushRecord(const Record* record) {
        if (!record)
            return;
        auto copy = std::make_unique<Record>(*record);
        {
            QMutexLocker lock(&m_mutex);
            m_queue.push_back(std::move(copy));
        }
        Wake();
    }
    // The first queued record, or null when none is queued.
    std::unique_ptr<Record> PopRecord() {
        QMutexLocker lock(&m_mutex);
        if (m_queue.empty())
            return nullptr;
        std::unique_ptr<Record> first = std::move(m_queue.front());
        m_queue.pop_front();
        return first;
    }
    // Appends one cell per entry of m_listColumnNo that the kind knows.
    virtual void FormatRecord(QStringList& cells, const Record& record) const = 0;

protected:
    bool TakeNextRow(QStringList* cells) override {
        if (!WaitForRecord([this] { return !m_queue.empty(); }))
            return false;
        const std::unique_ptr<Record> record = PopRecord();
        if (!record)
            return false;
        FormatRecord(*cells, *record);
        return true;
    }

private:
    std::deque<std::unique_ptr<Record>> m_queue;  // guarded by m_mutex
};
