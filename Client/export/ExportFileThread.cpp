/*
 * Runs one export from the first row to the finished file. run() gathers rows in a
 * SpreadsheetDocument, from the prepared array or one by one through TakeNextRow, and writes
 * nothing to disk until the last row is in. In between, WaitForRecord sleeps on m_wakeCondition.
 * Stop and EndOfRecords set their flag before they call Wake, so the woken thread finds it.
 */
#include "ExportFileThread.h"

#include "SpreadsheetDocument.h"

#include <QLoggingCategory>
#include <QSaveFile>

#include <mutex>

// The lowest level on by default is info, so the debug line per record appears only when this
// category is turned up.
Q_LOGGING_CATEGORY(lcExport, "tarsel.export", QtInfoMsg)

namespace {

std::mutex g_clockMutex;
std::function<QDateTime()> g_clock;

QDateTime Now() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

// A page that sets m_bStop directly, without Stop(), is still seen within this time.
constexpr unsigned long kStopPollMs = 200;

}  // namespace

ExportFileThread::ExportFileThread(const QString& filePath, const QString& sheetName, const QString& title,
                                   const QStringList& columnNames, const QList<int>& columnNumbers,
                                   QStringList* rows, int totalCount, QObject* parent)
    : QThread(parent),
      m_nTotalCount(totalCount),
      m_strFilePath(filePath),
      m_strSheetName(sheetName),
      m_strTitle(title),
      m_listColumnName(columnNames),
      m_pRows(rows),
      m_listColumnNo(columnNumbers) {}

ExportFileThread::~ExportFileThread() {
    StopAndWait();
    // Freed only after the thread has ended, because run() reads the array. In rows mode that wait
    // lasts until the file is written.
    delete[] m_pRows;
}

void ExportFileThread::SetClockForTesting(std::function<QDateTime()> clock) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

void ExportFileThread::Wake() {
    // With the mutex held, a wake-up cannot fall between the checks in WaitForRecord and its wait,
    // where it would be lost.
    QMutexLocker lock(&m_mutex);
    m_wakeCondition.wakeAll();
}

void ExportFileThread::Stop() {
    m_bStop = true;
    Wake();
}

void ExportFileThread::EndOfRecords(bool ok) {
    if (!ok) {
        Stop();
        return;
    }
    m_bEndOfRecords = true;
    Wake();
}

void ExportFileThread::StopAndWait() {
    Stop();
    wait();
}

bool ExportFileThread::WaitForRecord(const std::function<bool()>& hasRecord) {
    QMutexLocker lock(&m_mutex);
    for (;;) {
        // A stop drops what is still queued; an end lets the queue run dry first.
        if (m_bStop)
            return false;
        // Called with m_mutex held, so hasRecord may read the queue but must not lock the mutex
        // again.
        if (hasRecord())
            return true;
        if (m_bEndOfRecords)
            return false;
        m_wakeCondition.wait(&m_mutex, kStopPollMs);
    }
}

void ExportFileThread::run() {
    const QDateTime created = Now();
    const int total = m_nTotalCount;
    SpreadsheetDocument document(m_strSheetName, m_strTitle, m_listColumnName, total, created);
    auto progress = [this, total](qint64 rows) {
        // With a total of 3 the steps are 33 and 66, and the 100 is held back. An unknown total
        // gives 0 for every row. The product is 64-bit, so large row counts do not overflow.
        const int step = total > 0 ? static_cast<int>(100 * rows / total) : 0;
        if (step < 100)  // 100 waits until the file is written
            emit UpdateUISignal(step);
    };

    const bool rowsMode = m_pRows != nullptr;
    if (rowsMode) {
        for (int i = 0; i < total; ++i) {
            document.AddRow(m_pRows[i]);
            progress(i + 1);
        }
    } else {
        // A known total ends the loop without waiting for EndOfRecords. With 0 or less, only
        // TakeNextRow ends it.
        for (qint64 k = 1; total <= 0 || k <= total; ++k) {
            QStringList cells;
            if (!TakeNextRow(&cells))
                break;
            document.AddRow(cells);
            if (TracesRecords())
                qCDebug(lcExport).noquote() << QStringLiteral("(%1)*100/%2").arg(k).arg(total);
            progress(k);
        }
    }

    QSaveFile file(m_strFilePath);
    // Writing over a file in a folder we may not create files in.
    file.setDirectWriteFallback(true);
    const QByteArray text = document.ToUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        emit ExportFailedSignal(m_strFilePath, file.errorString());
        return;
    }
    if (rowsMode || !m_bStop)
        emit UpdateUISignal(100);
}
