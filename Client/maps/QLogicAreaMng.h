#pragma once
#include <QDialog>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QNetworkReply>
#include <QPixmap>

#include <functional>

#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"

class CLogicAreaSendBuffer;
class CLogicButton;
class CtreeitemData;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListView;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QStatusBar;

// "防区地图": the logic areas of one device (named parts of a site, each with a picture) and the
// zones placed on the selected area's picture as markers the operator drags. Every change is
// stored on the platform; pictures are uploaded to and downloaded from the picture web server and
// kept by their MD5 in Download/LogicArea/Images/. Results arrive on the GUI thread (MapReplies).
class QLogicAreaMng : public QDialog {
    Q_OBJECT
public:
    explicit QLogicAreaMng(QWidget* parent = nullptr);
    ~QLogicAreaMng() override;

    void SetDevice(const CtreeitemData* row);

    // The picture web server's host ("name" or "name:port"): Others/strLogicAreaPicHost.
    static QString PictureHost();
    static QString PictureAddress(const QString& digest);
    static QString LocalPictureFolder();
    // A local copy is used only under a name that is an MD5 digest: 32 hex digits and ".jpg".
    static bool IsCacheName(const QString& fileName);
    // How long after the first close the dialog is released (tests shorten it).
    static void SetReleaseDelayForTesting(int milliseconds);

    // Form.
    QWidget* m_pWidgetTitle;
    QLabel* m_pLabelTitle;
    QPushButton* m_pBtnClose;
    QGroupBox* groupBox;
    QListView* listView;
    QPushButton* pushButton_8;
    QPushButton* pushButton;
    QPushButton* pushButton_2;
    QGroupBox* groupBox_2;
    QListView* listView_2;
    QWidget* widget_5;
    QPushButton* pushButton_10;
    QPushButton* pushButton_3;
    QPushButton* pushButton_4;
    QGroupBox* groupBox_3;
    QWidget* widget_6;
    QLabel* m_pLaImg;
    QWidget* widget_8;
    QProgressBar* progressBar;
    QPushButton* pushButton_7;
    QHBoxLayout* m_pStatusHL;

    QNetworkAccessManager* m_pNetManager = nullptr;
    QNetworkReply* m_pReply = nullptr;
    QString m_strDevId;
    QStandardItemModel* m_pAreaModel = nullptr;
    QList<LOGICAREAINFO*> m_listArea;
    QStandardItemModel* m_pZoneModel = nullptr;
    QList<RELATEIPC*> m_listZone;
    QList<CLogicButton*> m_listButton;
    QPixmap m_pixmap;
    QImage m_image;
    QStatusBar* m_pStatusBar;
    bool m_bClosing = false;
    CLogicButton* m_pCurButton = nullptr;

    // Replaceable for tests: the picture the operator picks, and how a transfer error is shown.
    std::function<QString(QWidget* parent)> choosePicture;
    std::function<void(QWidget* parent, const QString& text)> showTransferError;

    // Marks the current marker (a frame drawn on the dialog) and makes markers for a zone row.
    CLogicButton* MakeMarker(const QModelIndex& row, RELATEIPC* zone);

signals:
    void GetLogicAreaInfoSignal(int nResult, GETLOGICAREAINFO* lpGetLogicAreaInfo, void* pUserData);
    void GetLogicZoneInfoSignal(int nResult, GETRELATEINFO* lpGetRelateInfo, void* pUserData);
    void OperateLogicAreaInfoSignal(int nResult, int nLogicArea, void* pUserData);
    void SetRelateIpcCallbackSignal(int nResult, void* pUserData);

public slots:
    void OnRefreshAreaSlot();
    void GetLogicAreaInfoSlot(int nResult, GETLOGICAREAINFO* lpGetLogicAreaInfo, void* pData);
    void OnClickLogicAreaListSlot(QModelIndex Index);
    void OnRefreshZoneSlot();
    void GetLogicZoneInfoSlot(int nResult, GETRELATEINFO* lpGetLogicZoneInfo, void* pUserData);
    void OnClickZoneListSlot(QModelIndex Index);
    void OnAddLogicAreaSlot();
    void OnDelLogicAreaSlot();
    void OperateLogicAreaInfoSlot(int nResult, int nLogicArea, void* pData);
    void OnAddLogicZoneSlot();
    void OnMouseDoubleClickEventSlot(RELATEIPC* pData);
    void OnDbClickedEventSlot(QModelIndex index);
    void OnDelLogicZoneSlot();
    bool OperateLogicZoneInfoSlot(QModelIndex index, RELATEIPC* lpLogicZoneInfo);
    void SetRelateIpcCallbackSlot(int nResult, void* pData);
    void OnCloseSlot();
    void OnUploadMapSlot();
    void ReplyFinished(QNetworkReply* pReply);
    void upLoadError(QNetworkReply::NetworkError e);
    void OnUploadProgress(qlonglong sent, qlonglong total);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static void CALLBACK GetLogicAreaInfoCallback(int result, _GETLOGICAREAINFO* data, void* user);
    static void CALLBACK GetRelateIpcCallback(int result, _GETRELATEINFO* data, void* user);
    static void CALLBACK OperateLogicAreaInfoCallback(int result, int value, void* user);
    static void CALLBACK SetRelateIpcCallback(int result, void* user);

    CLogicAreaSendBuffer* NewRequest(int operation, const QModelIndex& row);
    // Registers and sends a request; one the platform does not issue is removed and freed at once.
    void SendAreaOperation(LOGICAREAINFO* record, int operation, const QModelIndex& row);
    void SendZoneOperation(RELATEIPC* record, int operation, const QModelIndex& row);
    void CommitAreaName(QWidget* editor);
    void ShowStatus(const QString& text, int milliseconds);
    // Area picture: shown from the local copy, else downloaded.
    void ShowAreaPicture(const LOGICAREAINFO* area);
    void StartDownload(int area, const QString& address);
    void ShowPictureFromFile(const QString& path);
    void ShowPicture(const QImage& image);
    void ClearPicture();
    void ClearZones();
    class QZoneInfoWidget* OpenEditor();
    bool OwnsRequests() const;
    void ReleaseWhenIdle();
    bool m_bReleaseScheduled = false;
};
