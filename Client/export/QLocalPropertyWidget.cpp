/*
 * Shows the client's local settings on three pages and writes them back when a save button is
 * pressed. The constructor builds the widgets, then fills them from Option.ini and from the disk
 * configuration. Colours under edit are held in the item data of m_pCbxAlarmType and in
 * m_colorUnread; the coloured buttons merely display them. Record drives take a separate path:
 * SaveRecordDisks compares the ticked rows with m_listDisk, writes the configuration through the
 * OSTREL call and offers a restart. Closing, updating and restarting go out through the callbacks
 * in m_actions.
 */
#include "QLocalPropertyWidget.h"

#include "ClientPaths.h"
#include "FramelessWindow.h"
#include "QMessageBoxEx.h"
#include "QTitleBarButton.h"
#include "RecordDiskSettings.h"

#include "Ostrel/Ostrel.h"
#include "platform/DriveTable.h"
#include "platform/filedialog/ProgramFileDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDebug>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <atomic>
#include <cstring>

namespace {

// Replacement for the system's drive table; null means none is set.
std::atomic<const platform::DriveTable*> g_driveTable{nullptr};
// Not synchronised, unlike the pointer above, so it has to be set and called on the same thread.
std::function<QColor(const QColor&)> g_colorChooser;

const platform::DriveTable& Drives() {
    // Loaded once, so that the test for null and the use see the same pointer.
    const platform::DriveTable* drives = g_driveTable.load();
    return drives ? *drives : platform::SystemDriveTable();
}

// Each entry of m_pCbxAlarmType carries its text colour under this role.
constexpr int kKindColourRole = Qt::UserRole;
constexpr int kKindCount = 17;
// The position in this list is also the number in the AlarmItemColor/AcolorDiy keys: index 7
// belongs to AcolorDiy7. Reordering the kinds would attach the stored colours to other kinds.
// Entry 0 stands for all kinds and is treated specially when a colour is chosen.
const char* const kAlarmKinds[kKindCount] = {"全部", "报告", "布防", "撤防", "故障", "紧急", "错误", "火警", "劫警",
                                             "盗警", "警报", "遥控", "出入", "停用", "监控", "旁路", "测试"};
// LoadRecordDisks gives the tick boxes this name and SaveRecordDisks finds them by it.
const char kDiskCheckBoxName[] = "QCheckBox 1";

QString ProgramFile(const char* name) {
    return ClientPaths::ProgramFolder() + QLatin1Char('/') + QLatin1String(name);
}

// Option.ini is opened for every read and write: other parts of the program read it whenever they
// need a value, and Quorvex writes it too.
QSettings OptionFile() {
    // QSettings cannot be copied; the object is constructed directly in the caller's variable. Its
    // destructor writes pending changes to the file, so the lifetime of that variable decides when
    // a save is on disk.
    return QSettings(ClientPaths::OptionIniPath(), QSettings::IniFormat);
}

// Text of a value that QSettings may hand back split at its commas.
QString ValueText(const QVariant& value) {
    // The ini reader returns an unquoted 255,0,0 as a list of three strings, and joining them
    // restores "255,0,0". A quoted value arrives as one string and passes through unchanged.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}

// An invalid colour counts as black wherever it is shown or written.
QColor Shown(const QColor& color) {
    return color.isValid() ? color : QColor(0, 0, 0);
}

// Style sheet for a colour button: red gives "background-color: rgb(255, 0, 0);".
QString SwatchStyle(const QColor& color) {
    const QColor c = Shown(color);
    return QStringLiteral("background-color: rgb(%1, %2, %3);").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Gives an invalid QColor for an entry without a stored colour and for index -1.
QColor KindColour(const QComboBox* kinds, int index) {
    return kinds->itemData(index, kKindColourRole).value<QColor>();
}

}  // namespace

// Builds the widgets first, since everything after it fills or adjusts them. Settings are read
// next, then the drives, then the colours.
QLocalPropertyWidget::QLocalPropertyWidget(QWidget* parent) : QDialog(parent) {
    setupUi();
    setObjectName(QStringLiteral("QLocalPropertyWidget"));
    resize(820, 567);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowIcon(QIcon(QStringLiteral("./images/logo.png")));
    setWindowTitle(tr("系统设置"));

    // The three scroll bars share one slot, which looks at the sender.
    for (QScrollArea* area : {m_pScrollArea, m_pScrollArea_2, m_pScrollArea_3})
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &QLocalPropertyWidget::ScrollPosChangedSlot);
    for (QTreeWidget* tree : {m_pTreeWidget, m_pTreeWidget_2, m_pTreeWidget_3}) {
        tree->setRootIsDecorated(false);
        tree->setCurrentItem(tree->topLevelItem(0));
    }
    m_pStackedWidget->setCurrentIndex(0);
    groupBox_5->hide();

    ReadSettings();

    label_216->hide();
    m_pLePreRecTime->hide();
    // Drive name and free space cannot be edited. The tick boxes are cell widgets, not items, and
    // stay usable.
    m_pTableDisk->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LoadRecordDisks();
    m_pTableDisk->horizontalHeader()->setStretchLastSection(true);

    for (int k = 0; k < kKindCount; ++k) {
        // A missing key or a text without exactly three parts yields no colour, and the entry is
        // left as it is. A component out of range yields an invalid colour, which is stored but
        // shown as black.
        const std::optional<QColor> colour =
            ColorFromText(ValueText(OptionFile().value(QStringLiteral("AlarmItemColor/AcolorDiy%1").arg(k))));
        if (!colour)
            continue;
        m_pCbxAlarmType->setItemData(k, *colour, kKindColourRole);
        // The combo box already stands at entry 0 and setItemData does not emit
        // currentIndexChanged, so the button has to be coloured here.
        if (k == 0)
            m_pBtnAlarmColor->setStyleSheet(SwatchStyle(*colour));
    }
    // A missing key reads as black. A malformed value leaves m_colorUnread at its initial value,
    // and the button shows whichever colour results.
    const std::optional<QColor> unread =
        ColorFromText(ValueText(OptionFile().value(QStringLiteral("AlarmItemColor/UnreadAcolor"), QStringLiteral("0,0,0"))));
    if (unread)
        m_colorUnread = *unread;
    m_pBtnUnreadAlarmColor->setStyleSheet(SwatchStyle(m_colorUnread));

    groupBox_3->hide();
    // The trees take no keyboard focus; mouse presses still reach OnItemChangedSlot.
    for (QTreeWidget* tree : {m_pTreeWidget, m_pTreeWidget_2, m_pTreeWidget_3})
        tree->setFocusPolicy(Qt::NoFocus);

    m_pBtnGroup = new QButtonGroup(this);
    // Ids 1, 2 and 3 go to the buttons of stack pages 0, 1 and 2.
    int id = 1;
    for (QPushButton* button : {m_pBtnCfg1, m_pBtnCfg2, m_pBtnCfg3}) {
        button->setCheckable(true);
        button->setAutoExclusive(true);
        m_pBtnGroup->addButton(button, id++);
    }
    // setChecked does not emit clicked, so the button does not switch the page; page 0 was
    // selected separately above.
    m_pBtnCfg1->setChecked(true);

    // Display only: the version is read from Option.ini, with a default text when the key is
    // missing.
    m_pLeVersionNum->setText(OptionFile().value(QStringLiteral("LocalBase/version"), QStringLiteral("6.0.0.0")).toString());
}

QLocalPropertyWidget::~QLocalPropertyWidget() = default;

// Creates the title bar, the row of page buttons and the stack with its three pages, from top to
// bottom. Widgets are created without texts; retranslateUi supplies those once all of them exist,
// and the signals are connected at the very end so that filling the widgets triggers no slot.
void QLocalPropertyWidget::setupUi() {
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(1, 1, 1, 1);

    m_pWidgetTitle = new QWidget(this);
    m_pWidgetTitle->setObjectName(QStringLiteral("m_pWidgetTitle"));
    m_pWidgetTitle->setMinimumHeight(24);
    m_pBtnClose = new QTitleBarButton(m_pWidgetTitle);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    // The title bar has no layout, so these positions are fixed. The button ends at 783 + 31 =
    // 814, which fits the width of 820 set in the constructor; another width needs other numbers.
    m_pBtnClose->setGeometry(783, 5, 31, 18);
    label_36 = new QLabel(m_pWidgetTitle);
    label_36->setObjectName(QStringLiteral("label_36"));
    label_36->setGeometry(23, 5, 121, 16);
    label_36->setStyleSheet(QStringLiteral("color:white;"));
    gridLayout->addWidget(m_pWidgetTitle, 0, 0);

    m_pWidgetCtrlBtn = new QWidget(this);
    m_pWidgetCtrlBtn->setObjectName(QStringLiteral("m_pWidgetCtrlBtn"));
    m_pWidgetCtrlBtn->setFixedHeight(46);
    auto* ctrlLayout = new QHBoxLayout(m_pWidgetCtrlBtn);
    // Keeps the style's left margin and replaces the other three.
    ctrlLayout->setContentsMargins(ctrlLayout->contentsMargins().left(), 0, 9, 0);
    auto pageButton = [this, ctrlLayout](const char* name) {
        auto* button = new QPushButton(m_pWidgetCtrlBtn);
        button->setObjectName(QString::fromLatin1(name));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setFlat(true);
        button->setAutoDefault(false);
        ctrlLayout->addWidget(button);
        return button;
    };
    m_pBtnCfg1 = pageButton("m_pBtnCfg1");
    m_pBtnCfg1->setIconSize(QSize(24, 24));
    m_pBtnCfg2 = pageButton("m_pBtnCfg2");
    m_pBtnCfg3 = pageButton("m_pBtnCfg3");
    // The stretch takes up the remaining width and keeps the buttons on the left.
    ctrlLayout->addStretch();
    gridLayout->addWidget(m_pWidgetCtrlBtn, 1, 0);

    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("m_pStackedWidget"));
    gridLayout->addWidget(m_pStackedWidget, 2, 0);

    // One page: a navigation tree with its one item on the left, a scroll area on the right.
    auto makePage = [this](const char* pageName, const char* treeName, const char* scrollName, QTreeWidget** tree,
                           QScrollArea** scroll) {
        auto* pageWidget = new QWidget(m_pStackedWidget);
        pageWidget->setObjectName(QString::fromLatin1(pageName));
        auto* layout = new QHBoxLayout(pageWidget);
        *tree = new QTreeWidget(pageWidget);
        (*tree)->setObjectName(QString::fromLatin1(treeName));
        (*tree)->setMaximumWidth(170);
        (*tree)->setStyleSheet(QStringLiteral("background:rgb(240,240,241);"));
        (*tree)->setFrameShape(QFrame::NoFrame);
        (*tree)->setHeaderHidden(true);
        (*tree)->setRootIsDecorated(false);
        // The constructor of the item adds it to the tree. retranslateUi uses topLevelItem(0)
        // without a check, so every tree needs this item.
        new QTreeWidgetItem(*tree);
        layout->addWidget(*tree);
        *scroll = new QScrollArea(pageWidget);
        (*scroll)->setObjectName(QString::fromLatin1(scrollName));
        (*scroll)->setWidgetResizable(true);
        (*scroll)->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        (*scroll)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(*scroll);
        // The stack numbers its pages in the order they are added.
        m_pStackedWidget->addWidget(pageWidget);
        return pageWidget;
    };
    // The order of these calls fixes the indexes 0, 1 and 2 that OnCfgBtnClickedSlot selects. The
    // trees and scroll areas come back through the pointer arguments, because each call creates
    // three widgets that are kept in members.
    page = makePage("page", "m_pTreeWidget", "m_pScrollArea", &m_pTreeWidget, &m_pScrollArea);
    page_2 = makePage("page_2", "m_pTreeWidget_2", "m_pScrollArea_2", &m_pTreeWidget_2, &m_pScrollArea_2);
    page_3 = makePage("page_3", "m_pTreeWidget_3", "m_pScrollArea_3", &m_pTreeWidget_3, &m_pScrollArea_3);

    // One sound row: caption, path, "..." and its switch.
    auto soundRow = [](QGridLayout* grid, int row, QWidget* owner, const char* labelName, const char* editName,
                       const char* buttonName, const char* switchName, QLabel** label, QLineEdit** edit,
                       QToolButton** button, QCheckBox** box) {
        *label = new QLabel(owner);
        (*label)->setObjectName(QString::fromLatin1(labelName));
        *edit = new QLineEdit(owner);
        (*edit)->setObjectName(QString::fromLatin1(editName));
        *button = new QToolButton(owner);
        (*button)->setObjectName(QString::fromLatin1(buttonName));
        *box = new QCheckBox(owner);
        (*box)->setObjectName(QString::fromLatin1(switchName));
        grid->addWidget(*label, row, 0);
        grid->addWidget(*edit, row, 1);
        grid->addWidget(*button, row, 2);
        grid->addWidget(*box, row, 3);
    };
    auto saveButton = [](QWidget* owner, const char* name) {
        auto* button = new QPushButton(owner);
        button->setObjectName(QString::fromLatin1(name));
        button->setMaximumWidth(80);
        // In a QDialog a push button is auto-default unless told otherwise, and Return could then
        // trigger a save.
        button->setAutoDefault(false);
        return button;
    };

    // Page 0: alarm settings.
    m_pEncodeBaseWidget = new QWidget;
    m_pEncodeBaseWidget->setObjectName(QStringLiteral("m_pEncodeBaseWidget"));
    m_pEncodeBaseWidget->setMaximumWidth(620);
    auto* page0 = new QVBoxLayout(m_pEncodeBaseWidget);
    groupBox = new QGroupBox(m_pEncodeBaseWidget);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* soundGrid = new QGridLayout(groupBox);
    soundRow(soundGrid, 0, groupBox, "label_2", "m_pLeWCBF", "m_pBtnSelWCBFsound", "m_pCbxEnabel1", &label_2,
             &m_pLeWCBF, &m_pBtnSelWCBFsound, &m_pCbxEnabel1);
    soundRow(soundGrid, 1, groupBox, "label_3", "m_pLeZJBF", "m_pBtnSelZJBFsound", "m_pCbxEnabel2", &label_3,
             &m_pLeZJBF, &m_pBtnSelZJBFsound, &m_pCbxEnabel2);
    soundRow(soundGrid, 2, groupBox, "label_4", "m_pLeCF", "m_pBtnSelCFsound", "m_pCbxEnabel3", &label_4, &m_pLeCF,
             &m_pBtnSelCFsound, &m_pCbxEnabel3);
    soundRow(soundGrid, 3, groupBox, "label_5", "m_pLeAlarm", "m_pBtnSelAlarmsound", "m_pCbxEnabel4", &label_5,
             &m_pLeAlarm, &m_pBtnSelAlarmsound, &m_pCbxEnabel4);
    page0->addWidget(groupBox);

    groupBox_4 = new QGroupBox(m_pEncodeBaseWidget);
    groupBox_4->setObjectName(QStringLiteral("groupBox_4"));
    auto* otherGrid = new QGridLayout(groupBox_4);
    m_pCbxAutoPopup = new QCheckBox(groupBox_4);
    m_pCbxAutoPopup->setObjectName(QStringLiteral("m_pCbxAutoPopup"));
    otherGrid->addWidget(m_pCbxAutoPopup, 0, 0, 1, 2);
    m_pCbxAutoPos = new QCheckBox(groupBox_4);
    m_pCbxAutoPos->setObjectName(QStringLiteral("m_pCbxAutoPos"));
    otherGrid->addWidget(m_pCbxAutoPos, 0, 2, 1, 2);
    label_217 = new QLabel(groupBox_4);
    label_217->setObjectName(QStringLiteral("label_217"));
    otherGrid->addWidget(label_217, 1, 0);
    m_pCbxAlarmType = new QComboBox(groupBox_4);
    m_pCbxAlarmType->setObjectName(QStringLiteral("m_pCbxAlarmType"));
    m_pCbxAlarmType->setMinimumWidth(80);
    // The entries are added without text so that the count is right from the start; retranslateUi
    // names them and the constructor attaches the colours by index.
    for (int k = 0; k < kKindCount; ++k)
        m_pCbxAlarmType->addItem(QString());
    otherGrid->addWidget(m_pCbxAlarmType, 1, 1);
    m_pBtnAlarmColor = new QPushButton(groupBox_4);
    m_pBtnAlarmColor->setObjectName(QStringLiteral("m_pBtnAlarmColor"));
    m_pBtnAlarmColor->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0);"));
    m_pBtnAlarmColor->setAutoDefault(false);
    otherGrid->addWidget(m_pBtnAlarmColor, 1, 2);
    label = new QLabel(groupBox_4);
    label->setObjectName(QStringLiteral("label"));
    otherGrid->addWidget(label, 2, 0);
    m_pBtnUnreadAlarmColor = new QPushButton(groupBox_4);
    m_pBtnUnreadAlarmColor->setObjectName(QStringLiteral("m_pBtnUnreadAlarmColor"));
    m_pBtnUnreadAlarmColor->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0);"));
    m_pBtnUnreadAlarmColor->setAutoDefault(false);
    otherGrid->addWidget(m_pBtnUnreadAlarmColor, 2, 2);
    label_216 = new QLabel(groupBox_4);
    label_216->setObjectName(QStringLiteral("label_216"));
    otherGrid->addWidget(label_216, 3, 0);
    m_pLePreRecTime = new QLineEdit(groupBox_4);
    m_pLePreRecTime->setObjectName(QStringLiteral("m_pLePreRecTime"));
    otherGrid->addWidget(m_pLePreRecTime, 3, 1);
    otherGrid->setColumnStretch(3, 1);
    page0->addWidget(groupBox_4);

    groupBox_3 = new QGroupBox(m_pEncodeBaseWidget);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    auto* mapLayout = new QHBoxLayout(groupBox_3);
    radioButton_2 = new QRadioButton(groupBox_3);
    radioButton_2->setObjectName(QStringLiteral("radioButton_2"));
    mapLayout->addWidget(radioButton_2);
    radioButton = new QRadioButton(groupBox_3);
    radioButton->setObjectName(QStringLiteral("radioButton"));
    mapLayout->addWidget(radioButton);
    page0->addWidget(groupBox_3);
    auto* save1 = new QHBoxLayout;
    save1->addStretch();
    m_pBtnSavePage1 = saveButton(m_pEncodeBaseWidget, "m_pBtnSavePage1");
    save1->addWidget(m_pBtnSavePage1);
    page0->addLayout(save1);
    page0->addStretch();
    // The scroll area becomes the owner of the content widget, which was created without a parent.
    // It also moves that widget while scrolling, and the two scroll slots rely on its position.
    m_pScrollArea->setWidget(m_pEncodeBaseWidget);

    // Page 1: record drives and status sounds.
    auto* content2 = new QWidget;
    content2->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    content2->setMaximumWidth(620);
    auto* page1 = new QVBoxLayout(content2);
    groupBox_12 = new QGroupBox(content2);
    groupBox_12->setObjectName(QStringLiteral("groupBox_12"));
    auto* diskLayout = new QVBoxLayout(groupBox_12);
    m_pTableDisk = new QTableWidget(groupBox_12);
    m_pTableDisk->setObjectName(QStringLiteral("m_pTableDisk"));
    // The columns must exist before retranslateUi runs, as it sets the header labels and then uses
    // header item 0 without a check.
    m_pTableDisk->setColumnCount(3);
    m_pTableDisk->verticalHeader()->hide();
    m_pTableDisk->setMinimumHeight(150);
    diskLayout->addWidget(m_pTableDisk);
    page1->addWidget(groupBox_12);
    groupBox_13 = new QGroupBox(content2);
    groupBox_13->setObjectName(QStringLiteral("groupBox_13"));
    auto* statusGrid = new QGridLayout(groupBox_13);
    soundRow(statusGrid, 0, groupBox_13, "label_6", "m_pLeOnline", "m_pBtnSelOnlinesound", "m_pCbxEnabel5", &label_6,
             &m_pLeOnline, &m_pBtnSelOnlinesound, &m_pCbxEnabel5);
    soundRow(statusGrid, 1, groupBox_13, "label_7", "m_pLeOffLine", "m_pBtnSelOfflinesound", "m_pCbxEnabel6",
             &label_7, &m_pLeOffLine, &m_pBtnSelOfflinesound, &m_pCbxEnabel6);
    page1->addWidget(groupBox_13);
    groupBox_5 = new QGroupBox(content2);
    groupBox_5->setObjectName(QStringLiteral("groupBox_5"));
    auto* unusedGrid = new QGridLayout(groupBox_5);
    label_218 = new QLabel(groupBox_5);
    label_218->setObjectName(QStringLiteral("label_218"));
    unusedGrid->addWidget(label_218, 0, 0);
    m_pLePreRecTime_2 = new QLineEdit(groupBox_5);
    m_pLePreRecTime_2->setObjectName(QStringLiteral("m_pLePreRecTime_2"));
    unusedGrid->addWidget(m_pLePreRecTime_2, 0, 1);
    label_219 = new QLabel(groupBox_5);
    label_219->setObjectName(QStringLiteral("label_219"));
    unusedGrid->addWidget(label_219, 1, 0);
    m_pLeRecDelayTime_2 = new QLineEdit(groupBox_5);
    m_pLeRecDelayTime_2->setObjectName(QStringLiteral("m_pLeRecDelayTime_2"));
    unusedGrid->addWidget(m_pLeRecDelayTime_2, 1, 1);
    page1->addWidget(groupBox_5);
    auto* save2 = new QHBoxLayout;
    save2->addStretch();
    m_pBtnSavePage2 = saveButton(content2, "m_pBtnSavePage2");
    save2->addWidget(m_pBtnSavePage2);
    page1->addLayout(save2);
    page1->addStretch();
    // As on the first page, the scroll area takes ownership of the content.
    m_pScrollArea_2->setWidget(content2);

    // Page 2: version and update check.
    auto* content3 = new QWidget;
    content3->setObjectName(QStringLiteral("scrollAreaWidgetContents_3"));
    auto* page2 = new QGridLayout(content3);
    label_103 = new QLabel(content3);
    label_103->setObjectName(QStringLiteral("label_103"));
    page2->addWidget(label_103, 0, 0);
    m_pLeVersionNum = new QLineEdit(content3);
    m_pLeVersionNum->setObjectName(QStringLiteral("m_pLeVersionNum"));
    m_pLeVersionNum->setReadOnly(true);
    page2->addWidget(m_pLeVersionNum, 0, 1);
    m_pBtnCheckUpdate = new QPushButton(content3);
    m_pBtnCheckUpdate->setObjectName(QStringLiteral("m_pBtnCheckUpdate"));
    m_pBtnCheckUpdate->setMinimumWidth(70);
    m_pBtnCheckUpdate->setAutoDefault(false);
    page2->addWidget(m_pBtnCheckUpdate, 0, 2);
    // The empty column 3 and row 1 take the spare space, which keeps the version line in the top
    // left corner.
    page2->setColumnStretch(3, 1);
    page2->setRowStretch(1, 1);
    m_pScrollArea_3->setWidget(content3);

    // Needs every widget created above, including the tree items and the combo box entries.
    retranslateUi();

    for (QTreeWidget* tree : {m_pTreeWidget, m_pTreeWidget_2, m_pTreeWidget_3})
        connect(tree, &QTreeWidget::itemPressed, this, &QLocalPropertyWidget::OnItemChangedSlot);
    for (QPushButton* button : {m_pBtnCfg1, m_pBtnCfg2, m_pBtnCfg3})
        connect(button, &QPushButton::clicked, this, &QLocalPropertyWidget::OnCfgBtnClickedSlot);
    connect(m_pBtnClose, &QPushButton::clicked, this, &QLocalPropertyWidget::OnCloseSlot);
    // All six "..." buttons share one slot, which finds the matching path field by sender.
    for (QToolButton* button : {m_pBtnSelWCBFsound, m_pBtnSelZJBFsound, m_pBtnSelCFsound, m_pBtnSelAlarmsound,
                                m_pBtnSelOnlinesound, m_pBtnSelOfflinesound})
        connect(button, &QToolButton::clicked, this, &QLocalPropertyWidget::OnFileBrowserSlot);
    connect(m_pBtnSavePage1, &QPushButton::clicked, this, &QLocalPropertyWidget::OnSaveSlot);
    connect(m_pBtnSavePage2, &QPushButton::clicked, this, &QLocalPropertyWidget::OnSaveSlot);
    connect(m_pBtnAlarmColor, &QPushButton::clicked, this, &QLocalPropertyWidget::OnSetAlarmMsgItemColorSlot);
    // Connected after the entries were added: the first addItem moves the current index from -1 to
    // 0, which would otherwise call the slot during construction.
    connect(m_pCbxAlarmType, &QComboBox::currentIndexChanged, this, &QLocalPropertyWidget::OnChgAlarmColorSlot);
    connect(m_pBtnUnreadAlarmColor, &QPushButton::clicked, this, &QLocalPropertyWidget::OnChgUnreadAlarmColorSlot);
    connect(m_pBtnCheckUpdate, &QPushButton::clicked, this, &QLocalPropertyWidget::OnCheckUpdateSlot);
}

// Sets texts only and leaves values and choices alone, so it can be called again at any time after
// setupUi has created the widgets.
void QLocalPropertyWidget::retranslateUi() {
    m_pBtnClose->setToolTip(tr("关闭"));
    label_36->setText(tr("系统配置"));
    m_pBtnCfg1->setText(tr("报警设置"));
    m_pBtnCfg2->setText(tr("其他设置"));
    m_pBtnCfg3->setText(tr("版本信息"));
    m_pTreeWidget->topLevelItem(0)->setText(0, tr("报警设置"));
    m_pTreeWidget_2->topLevelItem(0)->setText(0, tr("其他设置"));
    m_pTreeWidget_3->topLevelItem(0)->setText(0, tr("版本信息"));

    groupBox->setTitle(tr("实时消息提示音"));
    label_2->setText(tr("外出布防提示音"));
    label_3->setText(tr("在家布防提示音"));
    label_4->setText(tr("撤防撤防提示音"));
    label_5->setText(tr("报警提示音"));
    groupBox_4->setTitle(tr("其他报警相关"));
    m_pCbxAutoPopup->setText(tr("报警自动弹框"));
    m_pCbxAutoPos->setText(tr("报警时自动定位地图"));
    label_217->setText(tr("报警消息文本颜色"));
    // Changing an item's text leaves its data in place, so the colours survive.
    for (int k = 0; k < kKindCount; ++k)
        m_pCbxAlarmType->setItemText(k, tr(kAlarmKinds[k]));
    label->setText(tr("未读报警文本颜色"));
    label_216->setText(tr("预报警提示时间(0~10秒)"));
    groupBox_3->setTitle(tr("地图类型"));
    radioButton_2->setText(tr("使用百度地图"));
    radioButton->setText(tr("使用谷歌地图"));
    m_pBtnSavePage1->setText(tr("保存"));

    groupBox_12->setTitle(tr("录像路径"));
    m_pTableDisk->setHorizontalHeaderLabels({tr("是否启用"), tr("硬盘盘符"), tr("剩余空间")});
    m_pTableDisk->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignCenter);
    groupBox_13->setTitle(tr("系统提示音"));
    label_6->setText(tr("上线提示音"));
    label_7->setText(tr("离线提示音"));
    groupBox_5->setTitle(tr("其他报警相关"));
    label_218->setText(tr("预报警提示时间(0~10秒)"));
    label_219->setText(tr("报警文件颜色"));
    m_pBtnSavePage2->setText(tr("保存"));
    for (QToolButton* button : {m_pBtnSelWCBFsound, m_pBtnSelZJBFsound, m_pBtnSelCFsound, m_pBtnSelAlarmsound,
                                m_pBtnSelOnlinesound, m_pBtnSelOfflinesound})
        button->setText(QStringLiteral("..."));
    for (QCheckBox* box : {m_pCbxEnabel1, m_pCbxEnabel2, m_pCbxEnabel3, m_pCbxEnabel4, m_pCbxEnabel5, m_pCbxEnabel6})
        box->setText(tr("开关"));

    label_103->setText(tr("软件版本:"));
    m_pBtnCheckUpdate->setText(tr("更新检查"));
}

// Fills the path fields and the switches from two tables that pair a widget with its key.
// OnSaveSlot writes the same keys one by one, so a key changed here has to be changed there as
// well.
void QLocalPropertyWidget::ReadSettings() {
    const QSettings ini = OptionFile();
    const struct {
        QLineEdit* edit;
        const char* key;
        const char* fallback;
    } paths[] = {
        {m_pLeWCBF, "Alarm/strWCBFSound", "wcbufang.wav"},     {m_pLeZJBF, "Alarm/strZJBFSound", "lsbufang.wav"},
        {m_pLeCF, "Alarm/strCFSound", "chefang.wav"},          {m_pLeAlarm, "Alarm/strAlarmSound", "alarm.wav"},
        {m_pLeOnline, "Others/strOnlineSound", "online.wav"}, {m_pLeOffLine, "Others/strOfflineSound", "offline.wav"},
    };
    // The default applies only to a missing key: the field then shows the named file in the
    // program folder. A path that was saved as empty stays empty.
    for (const auto& path : paths)
        path.edit->setText(ini.value(QLatin1String(path.key), ProgramFile(path.fallback)).toString());
    const struct {
        QCheckBox* box;
        const char* key;
    } switches[] = {
        {m_pCbxEnabel1, "Alarm/strWCBFSoundEnable"},     {m_pCbxEnabel2, "Alarm/strZJBFSoundEnable"},
        {m_pCbxEnabel3, "Alarm/strCFSoundEnable"},       {m_pCbxEnabel4, "Alarm/strAlarmSoundEnable"},
        {m_pCbxEnabel5, "Others/strOnlineSoundEnable"},  {m_pCbxEnabel6, "Others/strOfflineSoundEnable"},
        {m_pCbxAutoPopup, "LocalBase/autoPopupAlarmDlg"}, {m_pCbxAutoPos, "LocalBase/autoPosMap"},
    };
    // A switch whose key is missing starts unchecked.
    for (const auto& sw : switches)
        sw.box->setChecked(ini.value(QLatin1String(sw.key), false).toBool());
}

// Keeps two failures apart. A text without exactly three parts returns no value, and the caller
// keeps what it has; a component outside 0 to 255 returns an invalid colour, which counts as
// black. So "255,0,0" is red, "1,2" gives nothing and "300,0,0" gives an invalid QColor.
std::optional<QColor> QLocalPropertyWidget::ColorFromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return std::nullopt;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        // toInt returns 0 for a part that is not a number, so "x,10,20" is read as 0, 10, 20.
        rgb[i] = parts.at(i).toInt();
        if (rgb[i] < 0 || rgb[i] > 255)
            return QColor();
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// Writes the form that ColorFromText reads. An invalid colour becomes "0,0,0", so after a save it
// is stored as real black.
QString QLocalPropertyWidget::ColorToText(const QColor& color) {
    const QColor c = Shown(color);
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// The table is not copied: it has to stay alive while it is set. Null brings back the system's
// table.
void QLocalPropertyWidget::SetDriveTableForTesting(const platform::DriveTable* drives) {
    g_driveTable = drives;
}

// An empty function brings back the colour dialog.
void QLocalPropertyWidget::SetColorChooserForTesting(std::function<QColor(const QColor&)> chooser) {
    g_colorChooser = std::move(chooser);
}

// Returns an invalid colour when the operator cancels; both callers test for that before they
// change anything.
QColor QLocalPropertyWidget::ChooseColor(QWidget* parent, const QColor& initial) {
    if (g_colorChooser)
        return g_colorChooser(initial);
    return QColorDialog::getColor(initial, parent, QString());
}

void QLocalPropertyWidget::LoadRecordDisks() {
    // Cleared first, so that the member holds no leftovers from an earlier read if the call below
    // fails.
    std::memset(&m_diskInfo, 0, sizeof m_diskInfo);
    // Any result but 1 leaves the table without rows and m_listDisk as it was.
    if (OSTREL_ReadDiskConfigInfo(&m_diskInfo) != 1)
        return;
    // Kept as the state to compare with: SaveRecordDisks writes only when the ticks differ from
    // it.
    m_listDisk = RecordDiskSettings::ConfiguredDrives(m_diskInfo);

    const platform::DriveTable& drives = Drives();
    // A table without a listDrives function counts as having no drives.
    const std::vector<std::string> roots = drives.listDrives ? drives.listDrives() : std::vector<std::string>();
    qDebug() << "列表数量: " << roots.size();
    m_pTableDisk->setColumnCount(3);
    m_pTableDisk->setRowCount(static_cast<int>(roots.size()));
    for (int row = 0; row < static_cast<int>(roots.size()); ++row) {
        const QString root = QString::fromStdString(roots[static_cast<size_t>(row)]);
        // The first two characters name the drive: "D:\" becomes "D:". The short form is shown,
        // compared with the configuration and later collected as the ticked drive, while the free
        // space is asked for with the full root.
        const QString name = root.left(2);
        // The tick box sits in a widget with a layout because a cell widget fills its cell; the
        // layout centres the box. The table takes ownership of the cell.
        auto* cell = new QWidget;
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* box = new QCheckBox(cell);
        box->setObjectName(QLatin1String(kDiskCheckBoxName));
        // Letter case is ignored, so a configured "d:" ticks the row "D:".
        box->setChecked(m_listDisk.contains(name, Qt::CaseInsensitive));
        layout->addWidget(box, 0, Qt::AlignCenter);
        m_pTableDisk->setCellWidget(row, 0, cell);
        m_pTableDisk->setItem(row, 1, new QTableWidgetItem(name));
        m_pTableDisk->setItem(
            row, 2, new QTableWidgetItem(QStringLiteral("%1 G").arg(RecordDiskSettings::GetDriveFreeGB(drives, root))));
    }
}

// Closes without writing; changes reach the disk only through the save buttons.
void QLocalPropertyWidget::OnCloseSlot() {
    accept();
}

// Reacts to the tree of the alarm page alone, although all three trees are connected to it.
void QLocalPropertyWidget::OnItemChangedSlot(QTreeWidgetItem* item, int) {
    if (!item || item->treeWidget() != m_pTreeWidget)
        return;
    QTreeWidgetItem* top = m_pTreeWidget->topLevelItem(0);
    // Accepts the top item or its first child. The test of top comes before its use, as the tree
    // could be empty.
    if (item != top && !(top && item == top->child(0)))
        return;
    if (!m_pEncodeBaseWidget)
        return;
    // Switched off while the bar is moved from here, so that ScrollPosChangedSlot does not answer
    // by changing the tree's current item.
    m_bScrollSync = false;
    // The content's position is the negative scroll offset: scrolled down by 100 it is -100, which
    // the scroll bar limits to its minimum of 0. Pressing the item thus returns to the top of the
    // page.
    m_pScrollArea->verticalScrollBar()->setValue(m_pEncodeBaseWidget->pos().y());
    m_bScrollSync = true;
}

void QLocalPropertyWidget::ScrollPosChangedSlot(int value) {
    // Ignores movements made by OnItemChangedSlot and those of the other two pages' scroll bars,
    // which are connected to the same slot.
    if (!m_bScrollSync || sender() != m_pScrollArea->verticalScrollBar() || !m_pEncodeBaseWidget)
        return;
    // The point (20, value) is tested against the content widget's rectangle within the viewport;
    // when it lies inside, the item of the page becomes current.
    const QRect area = m_pEncodeBaseWidget->geometry();
    // Edges included.
    if (20 >= area.left() && 20 <= area.left() + area.width() && value >= area.top() &&
        value <= area.top() + area.height())
        m_pTreeWidget->setCurrentItem(m_pTreeWidget->topLevelItem(0));
}

void QLocalPropertyWidget::OnCfgBtnClickedSlot() {
    // The buttons' checked state is looked after by the button group; this only selects the page.
    // Any sender other than the second and third button shows page 0.
    if (sender() == m_pBtnCfg2)
        m_pStackedWidget->setCurrentIndex(1);
    else if (sender() == m_pBtnCfg3)
        m_pStackedWidget->setCurrentIndex(2);
    else
        m_pStackedWidget->setCurrentIndex(0);
}

void QLocalPropertyWidget::OnFileBrowserSlot() {
    const std::pair<QObject*, QLineEdit*> rows[] = {
        {m_pBtnSelWCBFsound, m_pLeWCBF},     {m_pBtnSelZJBFsound, m_pLeZJBF},
        {m_pBtnSelCFsound, m_pLeCF},         {m_pBtnSelAlarmsound, m_pLeAlarm},
        {m_pBtnSelOnlinesound, m_pLeOnline}, {m_pBtnSelOfflinesound, m_pLeOffLine},
    };
    // Stays null when the sender is none of the six buttons, and then no dialog opens.
    QLineEdit* target = nullptr;
    for (const auto& row : rows) {
        if (row.first == sender())
            target = row.second;
    }
    if (!target)
        return;
    QFileDialog chooser(this, tr("请选择一个声音文件"), ClientPaths::ProgramFolder() + QLatin1Char('/'),
                        tr("声音文件 ") + QStringLiteral("(*.mp3 *.wav)"));
    chooser.setFileMode(QFileDialog::ExistingFile);
    // AllDirs lists directories whatever the name filter says. Without it the filter for sound
    // files would also apply to folders and hinder moving between them.
    chooser.setFilter(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot);
    ProgramFileDialog::Prepare(chooser);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    // The choice only fills the text field; OnSaveSlot stores it.
    const QString file = chooser.selectedFiles().first();
    if (!file.isEmpty())
        target->setText(file);
}

// Each button saves its own page only, so unsaved changes on the other page stay as they are in
// the widgets.
void QLocalPropertyWidget::OnSaveSlot() {
    if (sender() == m_pBtnSavePage1) {
        // The values are written at the latest when this object is destroyed at the return below.
        QSettings ini = OptionFile();
        ini.setValue(QStringLiteral("Alarm/strWCBFSound"), m_pLeWCBF->text());
        ini.setValue(QStringLiteral("Alarm/strZJBFSound"), m_pLeZJBF->text());
        ini.setValue(QStringLiteral("Alarm/strCFSound"), m_pLeCF->text());
        ini.setValue(QStringLiteral("Alarm/strAlarmSound"), m_pLeAlarm->text());
        ini.setValue(QStringLiteral("Alarm/strWCBFSoundEnable"), m_pCbxEnabel1->isChecked());
        ini.setValue(QStringLiteral("Alarm/strZJBFSoundEnable"), m_pCbxEnabel2->isChecked());
        ini.setValue(QStringLiteral("Alarm/strCFSoundEnable"), m_pCbxEnabel3->isChecked());
        ini.setValue(QStringLiteral("Alarm/strAlarmSoundEnable"), m_pCbxEnabel4->isChecked());
        ini.setValue(QStringLiteral("LocalBase/autoPopupAlarmDlg"), m_pCbxAutoPopup->isChecked());
        ini.setValue(QStringLiteral("LocalBase/autoPosMap"), m_pCbxAutoPos->isChecked());
        // All 17 entries are written, including those never given a colour, which are stored as
        // "0,0,0".
        for (int k = 0; k < kKindCount; ++k)
            ini.setValue(QStringLiteral("AlarmItemColor/AcolorDiy%1").arg(k),
                         ColorToText(KindColour(m_pCbxAlarmType, k)));
        ini.setValue(QStringLiteral("AlarmItemColor/UnreadAcolor"), ColorToText(m_colorUnread));
        return;
    }
    if (sender() == m_pBtnSavePage2) {
        {
            QSettings ini = OptionFile();
            ini.setValue(QStringLiteral("Others/strOnlineSound"), m_pLeOnline->text());
            ini.setValue(QStringLiteral("Others/strOfflineSound"), m_pLeOffLine->text());
            ini.setValue(QStringLiteral("Others/strOnlineSoundEnable"), m_pCbxEnabel5->isChecked());
            ini.setValue(QStringLiteral("Others/strOfflineSoundEnable"), m_pCbxEnabel6->isChecked());
        }  // on disk before a restart may begin
        // Comes last because it can end in closing the client.
        SaveRecordDisks();
    }
}

// Collects the ticked drives, writes them if they changed and then offers the restart. Leaving at
// any step before the successful write keeps both the stored state and the members unchanged.
void QLocalPropertyWidget::SaveRecordDisks() {
    QStringList ticked;
    for (int row = 0; row < m_pTableDisk->rowCount(); ++row) {
        QWidget* cell = m_pTableDisk->cellWidget(row, 0);
        // A row without a cell widget, tick box or name item is skipped.
        auto* box = cell ? cell->findChild<QCheckBox*>(QLatin1String(kDiskCheckBoxName)) : nullptr;
        if (box && box->isChecked() && m_pTableDisk->item(row, 1))
            ticked << m_pTableDisk->item(row, 1)->text();
    }
    // Unchanged drives cause neither a write nor the question about a restart.
    if (!RecordDiskSettings::DrivesChanged(ticked, m_listDisk))
        return;
    // Built from the structure last read or written, on a copy, so a failed write leaves
    // m_diskInfo intact.
    _RECORDDISKINFO written = RecordDiskSettings::WithDrives(m_diskInfo, ticked);
    // After a failure the old list stays in m_listDisk, so the next save compares with it again
    // and can retry.
    if (OSTREL_WriteDiskConfigInfo(&written) == 0)
        return;
    // Taken over before the prompt: even when the operator declines the restart, the next save
    // must compare with what is now written.
    m_diskInfo = written;
    m_listDisk = ticked;

    QMessageBoxEx box(this);
    box.label_2->setWordWrap(true);  // the question is longer than the box is wide
    box.SetMessage(tr("修改本地录像存储路径需要重新启动客户端, 是否立即重启客户端?"), QString());
    // Any answer but 1 keeps the client running. The new drives are already written at this point.
    if (box.exec() != 1)
        return;
    // The order matters: this window disappears, the running client is told to close, and the new
    // copy is started after that. Each callback is tested first because it may be unset.
    hide();
    if (m_actions.closeAll)
        m_actions.closeAll();
    if (m_actions.startNewCopy)
        m_actions.startNewCopy();
}

// Picking another kind recolours the button from the entry's data, so colours chosen but not yet
// saved are shown too.
void QLocalPropertyWidget::OnChgAlarmColorSlot(int) {
    m_pBtnAlarmColor->setStyleSheet(SwatchStyle(KindColour(m_pCbxAlarmType, m_pCbxAlarmType->currentIndex())));
}

void QLocalPropertyWidget::OnSetAlarmMsgItemColorSlot() {
    const int index = m_pCbxAlarmType->currentIndex();
    const QColor chosen = ChooseColor(this, KindColour(m_pCbxAlarmType, index));
    // A cancelled chooser keeps every colour as it was.
    if (!chosen.isValid())
        return;
    // The button shows the new colour at once; Option.ini changes only when the page is saved.
    m_pBtnAlarmColor->setStyleSheet(SwatchStyle(chosen));
    // A single kind changes its own entry only. With index 0 the loop below gives the colour to
    // entries 1 to 16.
    if (index != 0) {
        m_pCbxAlarmType->setItemData(index, chosen, kKindColourRole);
        return;
    }
    // "全部" colours every kind; its own entry keeps its colour.
    for (int k = 1; k < kKindCount; ++k)
        m_pCbxAlarmType->setItemData(k, chosen, kKindColourRole);
}

void QLocalPropertyWidget::OnChgUnreadAlarmColorSlot() {
    // The chooser starts from the colour stored in Option.ini, read afresh, and not from
    // m_colorUnread.
    const QVariant stored = OptionFile().value(QStringLiteral("AlarmItemColor/UnreadAcolor"));
    // A missing key and a text without three parts both give no start colour; the chooser then
    // receives an invalid one.
    const std::optional<QColor> start = stored.isValid() ? ColorFromText(ValueText(stored)) : std::nullopt;
    const QColor chosen = ChooseColor(this, start.value_or(QColor()));
    // Cancelled: both the member and the button keep their colour.
    if (!chosen.isValid())
        return;
    // Held here until the alarm page is saved.
    m_colorUnread = chosen;
    m_pBtnUnreadAlarmColor->setStyleSheet(SwatchStyle(m_colorUnread));
}

// Does nothing when no callback was supplied.
void QLocalPropertyWidget::OnCheckUpdateSlot() {
    if (m_actions.checkForUpdate)
        m_actions.checkForUpdate();
}

void QLocalPropertyWidget::mousePressEvent(QMouseEvent* event) {
    FramelessWindow::StartNativeMove(this, event);
}

// The window background is translucent, so the panel drawn here is what makes the dialog's surface
// visible.
void QLocalPropertyWidget::paintEvent(QPaintEvent*) {
    FramelessWindow::PaintRoundedPanel(this);
}
