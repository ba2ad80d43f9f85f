#pragma once
#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "Ostrel/OstrelRecords.h"

class ExportFileThread;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTitleBarButton;
class QWidget;

// The window through which a list page writes its rows to a spreadsheet file: the operator picks
// the columns and their order, chooses the file and follows the progress of the export worker.
//
// Two kinds of export:
//   - current page: SetExportData with the texts of the page's rows; the dialog re-orders them to
//     the chosen columns and a worker writes them at once;
//   - all records: SetExportData without rows. "导出" makes a worker and asks the dialog's parent
//     for every record: it calls the parent's slot or invokable QueryPage, QueryAccountCount or
//     QueryCount (the first the parent has) with true. The page then calls SetTotalCount with the
//     platform's total, PushRecord for each record and EndOfRecords when the list ends, fails or
//     times out.
// The dialog lives on the GUI thread. It keeps every worker it made until the worker has finished;
// destroying the dialog stops its workers and waits for them.
class QExportDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kColumnNumberRole = Qt::UserRole + 1;  // 257
    static constexpr int kKindCount = 6;

    QExportDialog(QWidget* parent, int nExportKind);
    ~QExportDialog() override;

    // Title, column map (column number → title) and the page's rows (owned by the dialog from here
    // on; null for all records, with count 0). All columns go back into the left list.
    void SetExportData(const QString& title, const QMap<int, QString>& columns, QStringList* rows, int rowCount);
    void SetExportButtonEnabled(bool enabled);

    // --- All records, called by the opening page on the GUI thread ---
    // The platform's total: starts the worker; 0 ends the export with "无记录导出.".
    void SetTotalCount(int total);
    // One record of a reply; records of another kind than the dialog's, or without a running
    // export, are dropped.
    void PushRecord(const _GET_DEV_ALARMLIST_RESPONSE& record);
    void PushRecord(const _ADDNEWACCOUNTINFO& record);
    void PushRecord(const _PREDISTRIBUTIONDEV& record);
    void PushRecord(const _GET_DEV_ONOFFLINE_LOG_RESPONSE& record);
    void PushRecord(const _GET_EXPIRED_DEVLIST_RESPONSE& record);
    void PushRecord(const _GET_CLUBUSER_PAY_LOG_RESPONSE& record);
    // The page has no more records: ok at the end of the list, false after an error or a time-out
    // (the file then holds the rows so far and no completion prompt follows).
    void EndOfRecords(bool ok);

    // Called by QExcelHelper for every worker made for this dialog.
    void KeepWorker(ExportFileThread* worker);

    // Tests replace the file chooser (null result: cancelled) and the opening of the written file.
    using SaveFileChooser =
        std::function<QString(QWidget* parent, const QString& caption, const QString& startPath, const QString& filter)>;
    static void SetSaveFileChooserForTesting(SaveFileChooser chooser);
    static void SetFileOpenerForTesting(std::function<void(const QString& path)> opener);

    // The worker started last for each ExportKind, until it reaches 100 % or is cancelled.
    QPointer<ExportFileThread> m_pExportThread[kKindCount];
    int m_nExportKind;

    QWidget* m_pWidgetTitle = nullptr;
    QLabel* m_pLabelTitle = nullptr;
    QTitleBarButton* m_pBtnClose_0 = nullptr;
    QWidget* widget_f = nullptr;
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QListWidget* m_pListLeft = nullptr;
    QWidget* widget_ctrl = nullptr;
    QPushButton* m_pBtnAddSel = nullptr;
    QPushButton* m_pBtnAddAll = nullptr;
    QPushButton* m_pBtnRemoveSel = nullptr;
    QPushButton* m_pBtnRemoveAll = nullptr;
    QPushButton* m_pBtnExport = nullptr;
    QPushButton* m_pBtnCancelExport = nullptr;
    QListWidget* m_pListRight = nullptr;
    QProgressBar* m_pProcessBar = nullptr;

    QString m_strTitle;
    QString m_strFilePath;  // null when the last file chooser was cancelled
    QMap<int, QString> m_mapColumn;
    QStringList* m_pRows = nullptr;  // owned; m_nRowCount rows indexed by column number
    int m_nRowCount = 0;

public slots:
    void UpdateUISlot(int nStep);
    void OnRemoveItemSlot();
    void OnAddItemSlot();
    void OnExportSlot();
    void OnCancelExportSlot();
    void OnExportFailedSlot(const QString& filePath, const QString& reason);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    int KindSlot() const;
    void SetIdle();
    // Asks the parent page for every record; false when the parent offers no such request.
    bool RequestRecordsFromParent();
    template <typename Worker, typename Record>
    void Push(const Record& record);
    // The main window, parent of the prompts; the dialog itself when there is none.
    QWidget* PromptParent();

    QList<QPointer<ExportFileThread>> m_liveWorkers;
};
