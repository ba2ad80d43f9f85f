#pragma once
#include <QModelIndex>
#include <QWidget>

#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"

class CircleWait;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QLogicAreaMng;
class QPushButton;
class QTextEdit;

// The zone properties editor: a white form over a dark backdrop that covers the logic-area dialog.
// It adds a zone to the current area (mode 2) or changes a zone's name, detector type and remark
// (mode 1), saves it itself and writes the result into the dialog's list and markers.
class QZoneInfoWidget : public QWidget {
    Q_OBJECT
public:
    explicit QZoneInfoWidget(QLogicAreaMng* parent);
    ~QZoneInfoWidget() override;

    void InitZoneInfo(QLogicAreaMng* owner, int mode, QString devId, QModelIndex index, RELATEIPC* zone,
                      int nLogicArea);

    QFrame* m_pBodyFrame;
    QLabel* label;
    QLineEdit* lineEdit;
    QComboBox* comboBox;
    QLineEdit* lineEdit_3;
    QComboBox* comboBox_2;
    QTextEdit* textEdit;
    QWidget* m_pNoteWidget;
    QWidget* widget_4;
    CircleWait* m_pCircleWait;
    QLabel* m_pLaMsg;
    QPushButton* pushButton_3;
    QPushButton* pushButton;

    bool m_bClosed = false;
    RELATEIPC* m_pZoneInfo = nullptr;
    QModelIndex m_index;
    QString m_strDevId;
    int m_nMode = 2;
    int m_nLogicArea = 0;
    QLogicAreaMng* m_pOwner = nullptr;

signals:
    void SetRelateIpcCallbackSignal(int nResult, void* pUserData);

public slots:
    void OnSaveSlot();
    void SetRelateIpcCallbackSlot(int nResult, void* pData);
    void OnCloseSlot();
    void HideGifAndShowNoteMsgSlot(QString strMsg, QString strColor);
    void HideGifAndShowNoteMsgSlot(QString strMsg);

private:
    static void CALLBACK SetRelateIpcCallback(int result, void* user);
};
