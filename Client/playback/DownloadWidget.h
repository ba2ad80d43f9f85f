#pragma once
#include "DownloadJob.h"
#include "platform/WinTypes.h"
#include "QPlaybackSendBuffer.h"
#include "WindowDrag.h"

#include "Ostrel/OstrelRecords.h"

#include <QDateTime>
#include <QDialog>
#include <QModelIndex>

#include <memory>

class QDownloadMng;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class TrackDelegate;
class Ui_DownloadWidget;

// "远程录像下载": lists the recordings one device keeps for one channel over at most a day, plans
// the ticked sections for download (a file each, or joined into one) and shows every planned
// download's progress. The dialog owns its download manager, which takes its work from this
// dialog's plan only. Closing hides it; planned and running downloads go on. GUI thread.
class DownloadWidget : public QDialog
{
    Q_OBJECT
public:
    explicit DownloadWidget(QWidget* parent = nullptr);
    ~DownloadWidget() override;

    // Fills the dialog for a device-tree row (its device and channels) and queries at once.
    void SetDevice(const QModelIndex& index);
    // Hands out up to max waiting plan rows whose device has no running download, marked running.
    int TakePendingJobs(DownloadJob* jobs, int max);

    void QueryRecords();
    void AddQueryRow(QString devId, int channel, QString begin, QString end, int type);
    QStandardItem* FindQueryRow(QString devId, int channel, QString begin, QString end, int type);
    void AddPlanRow(QString path, QString devId, int channel, int type, DownloadSegmentsPtr list);
    static void FitColumnsToContents(QTableView* table);

    // "%1/%2/%3-%4.264": the folder, the device id (made safe as one folder name), the begin as
    // "yyyy-MM-dd hh_mm_ss" and the end as "hh_mm_ss".
    static QString PlanFilePath(const QString& folder, const QString& devId, const QString& begin, const QString& end);
    // A device id as the name of one folder inside the download folder.
    static QString SafeFolderName(const QString& devId);
    // The days a query from begin to end asks for: D(end) - D(begin), D counting whole UTC days.
    static int QueryDayCount(const QDateTime& begin, const QDateTime& end);

    Ui_DownloadWidget* Form() const { return ui; }
    QStandardItemModel* QueryModel() const { return m_pQueryModel; }
    QStandardItemModel* PlanModel() const { return m_pPlanModel; }
    QDownloadMng* Manager() const { return m_pManager.get(); }

    static void CALLBACK GetRecordDateTimeInfoCallback(int nResult, _REPLAY_TIMELINE_RES* res, void* pUserData);

signals:
    void GetRecordDateTimeInfoCallbackSignal(int nResult, REPLAY_TIMELINE_RES* lpReplayDateTimeRes, void* pUserData);

public slots:
    void OnQueryDataSlot();
    void GetRecordDateTimeInfoCallbackSlot(int nResult, REPLAY_TIMELINE_RES* lpReplayDateTimeRes, void* pData);
    void OnQueryDtChangedSlot(QDateTime dt);
    void OnCloseSlot();
    void OnHeaderCheckBoxClicked(bool bChecked);
    void OnCheckAllSlot(bool);
    void OnAddPlanSlot();
    void DownloadFinishedSlot(QModelIndex index);
    void DownloadErrorSlot(QModelIndex index, QString strText);
    void OnBrowserPathSlot();
    void OnClearDownloadListSlot();
    void OnStopDownloadSlot();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetState(int row, int state);
    void SetStatus(int row, const QString& status);

    Ui_DownloadWidget* ui;
    QStandardItemModel* m_pQueryModel;
    QStandardItemModel* m_pPlanModel;
    TrackDelegate* m_pDelegate;
    std::unique_ptr<QDownloadMng> m_pManager;
    WindowDrag m_drag;
};
