#pragma once
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>

#include <vector>

#include "Ostrel/OstrelRecords.h"
#include "PrePoint.h"
#include "platform/WinTypes.h"

#include "CLogicButton.h"
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;

// The preset-point editor of a fisheye dialog: a snapshot of the whole fisheye picture with one
// draggable marker per point the platform keeps for the device. Points are added and edited in the
// properties overlay, moved by dragging (each drop is saved) and deleted from the context menu.
// The snapshot area has the size of the dialog's source view, so a point's place is a pixel of the
// source view. GUI thread; the platform's answers reach it through the request table.
class QLenEffectPresetDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int RequestLimitMs = 15000;
    static constexpr int StatusMs = 2000;

    QLenEffectPresetDlg(QSize snapshotSize, QString strDevID, QWidget* parent);
    ~QLenEffectPresetDlg() override;

    void QueryPrePoints();
    // Takes a new snapshot from the fisheye views (message 1131 to the parent's window) and shows it.
    void LoadSnapshot();
    // A marker for the record, which goes with the marker; the marker becomes the selected one.
    CLogicButton* AddPrePointButton(PRE_POINT* lpPrePoint);
    void ShowStatusMsg(const QString& text, int milliseconds, const QString& styleSheet);

    QWidget* SnapshotArea() const { return m_pWidgetSnapshot; }
    CLogicButton* SelectedMarker() const { return m_pSelected; }
    const QImage& Snapshot() const { return m_snapshot; }
    QStatusBar* StatusBar() const { return m_pStatusBar; }
    QString DeviceId() const { return m_strDevID; }
    // The snapshot file: "tmp/fisheye.jpg" in the program folder.
    static QString SnapshotPath();
    // The marker a right click at pos (editor coordinates) offers for deletion, as the menu does.
    void PrepareMenuAt(const QPoint& pos);

    static void CALLBACK GetFishEyePresetPosCallback(int result, _GETFISHEYEPRESETPOSINFO* reply, void* user);
    static void CALLBACK SetFishEyePresetPosCallback(int result, int newPosId, void* user);

signals:
    void SetFishEyePresetPosCbSignal(int nResult, int nNewPosId, void* pUserData);
    void GetFishEyePresetPosCbSignal(int nResult, GETFISHEYEPRESETPOSINFO* lpGetFishEyePresetPosInfo, void* pData);

public slots:
    void OnAddPointSlot();
    bool MovePrePointSlot(PRE_POINT* lpPrePoint);
    void SetFishEyePresetPosCbSlot(int nResult, int nNewPosId, void* pData);
    void GetFishEyePresetPosCbSlot(int nResult, GETFISHEYEPRESETPOSINFO* lpGetFishEyePresetPosInfo, void* pData);
    void DelActionSlot();
    void OnMouseDoubleClickEventSlot(PRE_POINT* lpPrePoint);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setupUi(QSize snapshotSize);
    void SendChange(int operation, const PRE_POINT& values, CLogicButton* marker, PRE_POINT* copy);
    void OpenOverlay(CLogicButton* marker, PRE_POINT* point, int mode);

    QPointer<CLogicButton> m_pSelected;
    QImage m_snapshot;
    QString m_strDevID;
    QStatusBar* m_pStatusBar = nullptr;
    std::vector<_FISHEYEPRESETPOS> m_collected;
    QMenu* m_pMenu = nullptr;
    QAction* m_pDelAction = nullptr;
    QPointer<CLogicButton> m_pMenuMarker;

    QWidget* m_pWidgetTitle = nullptr;
    QLabel* m_pLabelTitle = nullptr;
    QPushButton* m_pBtnClose = nullptr;
    QWidget* m_pWidgetSnapshot = nullptr;
    QWidget* widget_2 = nullptr;
    QLabel* label = nullptr;
    QPushButton* pushButton = nullptr;
};
