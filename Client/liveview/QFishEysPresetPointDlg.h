#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "PrePoint.h"
#include "platform/WinTypes.h"

class CircleWait;
#include "CLogicButton.h"
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The record a preset point is saved from: the zone as typed (16-bit), the name and remark as UTF-8
// cut on a character boundary, the point's id and place.
struct PresetSaveRecord {
    int16_t nZone = 0;
    char szName[226] = {};
    int32_t nPosId = 0;
    int32_t x = 0;
    int32_t y = 0;
    char szRemark[196] = {};
};

// The properties of one fisheye preset point, laid over the whole preset editor: name, bound zone
// and remark. Adds a point (mode 2) or changes one (mode 1) and reports the outcome in its message
// line; a new point is handed to the editor, which makes its marker. GUI thread.
class QFishEysPresetPointDlg : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RequestLimitMs = 15000;
    static constexpr int MaxTextLength = 63;  // characters of a name or remark

    explicit QFishEysPresetPointDlg(QWidget* parent = nullptr);
    ~QFishEysPresetPointDlg() override;

    void InitData(CLogicButton* marker, QString strDevID, PRE_POINT* lpPrePoint, int nMode);
    void SendPrePoint(PresetSaveRecord* record, int nMode);

    QLineEdit* NameEdit() const { return lineEdit; }
    QLineEdit* ZoneEdit() const { return lineEdit_2; }
    QTextEdit* RemarkEdit() const { return textEdit; }
    QPushButton* SaveButton() const { return pushButton; }
    QLabel* MessageLabel() const { return m_pLaMsg; }
    QWidget* MessageLine() const { return m_pNoteWidget; }
    QLabel* TitleLabel() const { return label; }

    static void CALLBACK SetFishEyePresetPosCallback(int result, int newPosId, void* user);

signals:
    void SetFishEyePresetPosCbSignal(int nResult, int nNewPosId, void* pUserData);

public slots:
    void OnSaveSlot();
    void OnCloseSlot();
    void SetFishEyePresetPosCbSlot(int nResult, int nNewPosId, void* pData);
    void HideGifAndShowNoteMsgSlot(QString strMsg, QString strColor);
    void HideGifAndShowNoteMsgSlot(QString strMsg);

private:
    void setupUi();
    void retranslateUi();

    bool m_bClosed = false;
    QPointer<CLogicButton> m_pMarker;  // the point's own record is the marker's
    int m_nMode = 2;
    QString m_strDevID;

    QFrame* m_pBodyFrame = nullptr;
    QWidget* widget_3 = nullptr;
    QLabel* label = nullptr;
    QWidget* widget = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* lineEdit = nullptr;
    QLabel* label_3 = nullptr;
    QLineEdit* lineEdit_2 = nullptr;
    QLabel* label_6 = nullptr;
    QTextEdit* textEdit = nullptr;
    QWidget* m_pNoteWidget = nullptr;
    QWidget* widget_4 = nullptr;
    CircleWait* m_pCircleWait = nullptr;
    QLabel* m_pLaMsg = nullptr;
    QWidget* widget_2 = nullptr;
    QPushButton* pushButton_3 = nullptr;
    QPushButton* pushButton = nullptr;
};
