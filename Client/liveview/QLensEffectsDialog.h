#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>

#include "platform/WinTypes.h"

class CLogicButton;
class QGridLayout;
class QLabel;
class QLenEffectPresetDlg;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTitleBarButton;
class QView;
class QWidget;

// The fisheye view of a camera that already plays in a pane of the grid: the display library draws
// the whole fisheye picture into the source view and two views made from it into the others. The
// dialog's own native window is the library's message window: the mode (1127), snapshots (1131),
// preset points of alarms (1132) and the stop (1133) go there. One dialog is current at a time.
// GUI thread.
class QLensEffectsDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr UINT ModeMessage = 1127;
    static constexpr UINT SnapshotMessage = 1131;
    static constexpr UINT PresetMessage = 1132;
    static constexpr UINT StopMessage = 1133;
    // A closed dialog is deleted this long after it was hidden.
    static constexpr int DeleteDelayMs = 45000;
    static constexpr int RequestLimitMs = 15000;

    explicit QLensEffectsDialog(QWidget* parent = nullptr);
    ~QLensEffectsDialog() override;

    // Starts the views for the stream the pane plays; always true.
    bool ShowFishEye(QView* pane, QString strDevID, int nStream, int nChannel, quintptr hWnd);
    void StartFishEye(bool bClose, QView* pane, QString strDevID, int nStream, int nChannel);
    // The marker of the preset point bound to the zone, the first one made; null when none.
    CLogicButton* FindPresetButtonByZone(int nZone) const;

    QLenEffectPresetDlg* PresetDialog() const { return m_pPresetDlg; }
    // The library's message window: this dialog's own native window.
    HWND MessageWindow();
    QView* SourceView() const { return m_pView_5; }
    QView* SecondView() const { return m_pView_6; }
    QView* ThirdView() const { return m_pView_7; }
    // Whether the views were started (the library took the three windows).
    bool ViewsStarted() const { return m_bViewsStarted; }

    static void SetDeleteDelayForTesting(int milliseconds);

public slots:
    void OnCloseSlot();
    void OnChangeModeSlot(bool bChecked);
    void OnCfgPresetSlot();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    QLenEffectPresetDlg* m_pPresetDlg = nullptr;
    QString m_strDevID;
    bool m_bViewsStarted = false;
    bool m_bClosed = false;

    QGridLayout* gridLayout = nullptr;
    QWidget* m_pWidgetTitle = nullptr;
    QLabel* m_pLabelTitle = nullptr;
    QTitleBarButton* m_pBtnClose_ex1 = nullptr;
    QWidget* widget_2 = nullptr;
    QWidget* widgetMain = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* page_2 = nullptr;
    QWidget* widget = nullptr;
    QWidget* widget_3 = nullptr;
    QView* m_pView_5 = nullptr;
    QView* m_pView_6 = nullptr;
    QView* m_pView_7 = nullptr;
    QWidget* widget_4 = nullptr;
    QRadioButton* radioButton_2 = nullptr;
    QRadioButton* radioButton = nullptr;
    QPushButton* pushButton = nullptr;
};

// The dialog opened last, while it is not yet deleted; read only while it is visible.
extern QPointer<QLensEffectsDialog> CurrentFishEyeDialog;
