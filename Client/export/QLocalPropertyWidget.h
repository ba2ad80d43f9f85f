#pragma once
#include <QColor>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

#include "Ostrel/OstrelRecords.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QTitleBarButton;

namespace platform {
struct DriveTable;
}

// What the settings dialog asks of the main window. The main window fills it in before it runs the
// dialog; left empty, the step does nothing.
struct LocalSettingsActions {
    // "更新检查": starts the updater without arguments, unless one started by the program runs.
    std::function<void()> checkForUpdate;
    // The restart after a change of record drives: close every window of the program, then start a
    // new copy of it.
    std::function<void()> closeAll;
    std::function<void()> startNewCopy;
};

// The operator's local settings ("系统设置"): alarm and status sounds with their switches, the
// alarm pop-up and map positioning, the colours of alarm rows by kind and for unread alarms, the
// drives for local recordings, the installed version and the update check. Values live in
// Option.ini, read when the dialog is built and written only by a page's "保存"; the record drives
// live in the record-disk configuration and a change of them offers a restart. Built anew at each
// opening and run modally; GUI thread only.
class QLocalPropertyWidget : public QDialog {
    Q_OBJECT
public:
    explicit QLocalPropertyWidget(QWidget* parent = nullptr);
    ~QLocalPropertyWidget() override;

    void SetActions(const LocalSettingsActions& actions) { m_actions = actions; }

    // "r,g,b" as Option.ini holds the alarm colours: no colour unless the text splits at its commas
    // into exactly three parts; a part that is not a number counts 0; a component outside 0..255
    // gives an invalid colour (shown and written as 0,0,0).
    static std::optional<QColor> ColorFromText(const QString& text);
    static QString ColorToText(const QColor& color);

    // Tests replace the drives of the computer and the colour chooser (an invalid result: cancelled).
    static void SetDriveTableForTesting(const platform::DriveTable* drives);
    static void SetColorChooserForTesting(std::function<QColor(const QColor& initial)> chooser);

    void LoadRecordDisks();

    QWidget* m_pWidgetTitle = nullptr;
    QTitleBarButton* m_pBtnClose = nullptr;
    QLabel* label_36 = nullptr;
    QWidget* m_pWidgetCtrlBtn = nullptr;
    QPushButton* m_pBtnCfg1 = nullptr;
    QPushButton* m_pBtnCfg2 = nullptr;
    QPushButton* m_pBtnCfg3 = nullptr;
    QStackedWidget* m_pStackedWidget = nullptr;
    QWidget* page = nullptr;
    QWidget* page_2 = nullptr;
    QWidget* page_3 = nullptr;
    QTreeWidget* m_pTreeWidget = nullptr;
    QTreeWidget* m_pTreeWidget_2 = nullptr;
    QTreeWidget* m_pTreeWidget_3 = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    QScrollArea* m_pScrollArea_2 = nullptr;
    QScrollArea* m_pScrollArea_3 = nullptr;
    QWidget* m_pEncodeBaseWidget = nullptr;

    // Page 0
    QGroupBox* groupBox = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* label_4 = nullptr;
    QLabel* label_5 = nullptr;
    QLineEdit* m_pLeWCBF = nullptr;
    QLineEdit* m_pLeZJBF = nullptr;
    QLineEdit* m_pLeCF = nullptr;
    QLineEdit* m_pLeAlarm = nullptr;
    QToolButton* m_pBtnSelWCBFsound = nullptr;
    QToolButton* m_pBtnSelZJBFsound = nullptr;
    QToolButton* m_pBtnSelCFsound = nullptr;
    QToolButton* m_pBtnSelAlarmsound = nullptr;
    QCheckBox* m_pCbxEnabel1 = nullptr;
    QCheckBox* m_pCbxEnabel2 = nullptr;
    QCheckBox* m_pCbxEnabel3 = nullptr;
    QCheckBox* m_pCbxEnabel4 = nullptr;
    QGroupBox* groupBox_4 = nullptr;
    QCheckBox* m_pCbxAutoPopup = nullptr;
    QCheckBox* m_pCbxAutoPos = nullptr;
    QLabel* label_217 = nullptr;
    QComboBox* m_pCbxAlarmType = nullptr;
    QPushButton* m_pBtnAlarmColor = nullptr;
    QLabel* label = nullptr;
    QPushButton* m_pBtnUnreadAlarmColor = nullptr;
    QLabel* label_216 = nullptr;
    QLineEdit* m_pLePreRecTime = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QRadioButton* radioButton_2 = nullptr;
    QRadioButton* radioButton = nullptr;
    QPushButton* m_pBtnSavePage1 = nullptr;

    // Page 1
    QGroupBox* groupBox_12 = nullptr;
    QTableWidget* m_pTableDisk = nullptr;
    QGroupBox* groupBox_13 = nullptr;
    QLabel* label_6 = nullptr;
    QLabel* label_7 = nullptr;
    QLineEdit* m_pLeOnline = nullptr;
    QLineEdit* m_pLeOffLine = nullptr;
    QToolButton* m_pBtnSelOnlinesound = nullptr;
    QToolButton* m_pBtnSelOfflinesound = nullptr;
    QCheckBox* m_pCbxEnabel5 = nullptr;
    QCheckBox* m_pCbxEnabel6 = nullptr;
    QGroupBox* groupBox_5 = nullptr;
    QLabel* label_218 = nullptr;
    QLabel* label_219 = nullptr;
    QLineEdit* m_pLePreRecTime_2 = nullptr;
    QLineEdit* m_pLeRecDelayTime_2 = nullptr;
    QPushButton* m_pBtnSavePage2 = nullptr;

    // Page 2
    QLabel* label_103 = nullptr;
    QLineEdit* m_pLeVersionNum = nullptr;
    QPushButton* m_pBtnCheckUpdate = nullptr;

    bool m_bScrollSync = true;
    QStringList m_listDisk;
    QColor m_colorUnread;
    QButtonGroup* m_pBtnGroup = nullptr;
    _RECORDDISKINFO m_diskInfo{};

public slots:
    void OnCloseSlot();
    void OnItemChangedSlot(QTreeWidgetItem* item, int column);
    void ScrollPosChangedSlot(int value);
    void OnCfgBtnClickedSlot();
    void OnFileBrowserSlot();
    void OnSaveSlot();
    void OnSetAlarmMsgItemColorSlot();
    void OnChgAlarmColorSlot(int nIndex);
    void OnChgUnreadAlarmColorSlot();
    void OnCheckUpdateSlot();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void ReadSettings();
    void SaveRecordDisks();
    static QColor ChooseColor(QWidget* parent, const QColor& initial);

    LocalSettingsActions m_actions;
};
