#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

#include "Ostrel/OstrelRecords.h"
#include "platform/WinTypes.h"

class QDateTimeEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QStatusBar;
class QTitleBarButton;
class QGetDevInfoSendBuffer;
class QView;

// Device ids that have an open preview dialog: at most one dialog per device. GUI thread only.
extern QStringList OpenPreviewDialogIds;

// A frameless window with the live video of one device (channel 0, sub stream) in its own pane,
// played through the main live view, and on demand the device's account data as the platform keeps
// it. The map page opens it for a device of the map. GUI thread; the account answer reaches it
// through the request table.
class QPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int RequestLimitMs = 5000;
    // A closed dialog is deleted this long after it was hidden.
    static constexpr int DeleteDelayMs = 45000;

    explicit QPreviewDialog(QWidget* parent = nullptr);
    ~QPreviewDialog() override;

    // A dialog for the device opened as the map opens it, shown and cascaded by the number of open
    // dialogs; null (nothing opened) when one for the device is open already.
    static QPreviewDialog* OpenCascaded(QWidget* parent, const QString& devId, const QString& devName,
                                        const QString& third, const QString& fourth);
    // False, changing nothing, when a dialog for the device is open already.
    bool ShowDevice(QString strDevID, QString strDevName, QString strThird, QString strFourth);
    void RequestAccountInfo(QString strDevID);

    QView* Pane() const { return m_pView; }
    QString DeviceId() const { return m_strDevID; }
    QLabel* NoteLabel() const { return m_pLabelNoteMsg; }
    QWidget* InfoPanel() const { return widget_3; }
    // A value field by its object name (tests and the widget walk).
    QLineEdit* Field(const char* objectName) const;
    QDateTimeEdit* CreatedField() const { return m_pDataTimeCreate; }
    QDateTimeEdit* ExpiresField() const { return m_pDataTimeExpired; }

    static void SetDeleteDelayForTesting(int milliseconds);
    static void CALLBACK PreviewDialogAccountInfoCallback(int result, _GET_ACCOUNT_INFO_RESPONSE* response, void* user);

signals:
    // The account node is a copy made during the library's callback (null when the answer carried
    // none); it is valid while the slot runs.
    void GetAccountInfoCallbackSignal(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList, QGetDevInfoSendBuffer* pUserData);
    void PreviewSignal(bool bClose, QString strDevID, int nChannelID, int nStream, QView* pView);

public slots:
    void OnCloseSlot();
    void OnShowDevInfoSlot();
    void GetAccountInfoCallbackSlot(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList, QGetDevInfoSendBuffer* pUserData);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void ClearAnswerFields();
    void ShowNote(const QString& text);

    QStatusBar* m_pStatusBar = nullptr;
    QView* m_pView = nullptr;
    QString m_strDevID;
    QMovie* m_pMovie = nullptr;
    bool m_bClosed = false;

    QGridLayout* gridLayout = nullptr;
    QWidget* m_pWidgetTitle_99 = nullptr;
    QLabel* m_pLabelTitle = nullptr;
    QTitleBarButton* m_pBtnClose_ex1 = nullptr;
    QWidget* widget_2 = nullptr;
    QWidget* widget = nullptr;
    QWidget* widget_4 = nullptr;
    QPushButton* pushButton = nullptr;
    QWidget* widget_3 = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QWidget* m_pDevDetailWidget = nullptr;
    QWidget* widget_5 = nullptr;
    QWidget* widget_6 = nullptr;
    QLabel* m_pGif = nullptr;
    QLabel* m_pLabelNoteMsg = nullptr;
    QHBoxLayout* m_pStatusHL = nullptr;
    QDateTimeEdit* m_pDataTimeCreate = nullptr;
    QDateTimeEdit* m_pDataTimeExpired = nullptr;
};
