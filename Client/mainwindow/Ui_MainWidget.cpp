/*
 * Builds the main window's widget tree in code: a title bar, a body of three columns in a
 * splitter, and a bottom bar. Small helpers create each widget or layout, name it and leave it to
 * its Qt parent, while setupUi stores most widgets in the class's fields and keeps most layouts in
 * local variables. After the tree is complete, setupUi calls retranslateUi for the texts, picks
 * the starting pages and connects buttons to slots of MainWidget by name. retranslateUi depends on
 * those fields, so it can run only after the tree exists.
 */
#include "Ui_MainWidget.h"

#include "liveview/PreviewWidget.h"
#include "liveview/QPtzButton.h"

#include <utility>

namespace {
// Works for types that can be built from a parent pointer alone. The parent owns the result, so
// callers keep the raw pointer without deleting it. The object name is what style sheet selectors
// and findChild go by.
template <typename T>
T* Make(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

// Passing the owner to the constructor installs the layout on it at once, so the owner must not
// have one yet. Callers that name no margins get 11 pixels on each side.
template <typename L>
L* MakeLayout(QWidget* owner, const char* name, int spacing = -1, QMargins margins = QMargins(11, 11, 11, 11))
{
    auto* layout = new L(owner);
    layout->setObjectName(name);
    // A negative spacing means "leave the style's own". With the default of -1 the call is
    // skipped, while 0 is a real value and packs the items edge to edge.
    if (spacing >= 0)
        layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

// Zero has to be passed explicitly, because leaving the argument out of MakeLayout gives 11 pixel
// margins.
const QMargins kNoMargins(0, 0, 0, 0);

// No value is set, so a new slider stands at 0. That is the middle of a range of -128 to 128, but
// the bottom end of 0 to 255.
QSlider* ColourSlider(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* slider = Make<QSlider>(parent, name);
    slider->setOrientation(Qt::Vertical);
    slider->setRange(minimum, maximum);
    return slider;
}

// Common settings for the device lists, set before the trees have any rows here. The size hint
// follows the contents, and user input opens no editor.
void PrepareListTree(QDevTreeView* tree)
{
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view measures one row and uses that height for the rest, which speeds up long lists. It
    // holds only while all rows really are equally high.
    tree->setUniformRowHeights(true);
    // With sorting off, rows appear in the order in which the model supplies them.
    tree->setSortingEnabled(false);
    tree->setAnimated(true);
}
}  // namespace

// Call this once, on a widget whose class declares the slots named in the connects at the end. The
// order of the steps matters: parents come before children, everything comes before retranslateUi,
// and the order of adding decides page numbers and splitter positions.
void Ui_MainWidget::setupUi(QWidget* MainWidget)
{
    if (MainWidget->objectName().isEmpty())
        MainWidget->setObjectName("MainWidget");
    MainWidget->resize(1147, 723);
    // The path is relative, so it is resolved against the working directory. If the file can't be
    // read, no error is raised and the icon simply shows nothing.
    MainWidget->setWindowIcon(QIcon("icon1.ico"));
    // The outer grid has three rows without gaps: the title in row 0, the body in row 1 and the
    // bottom bar in row 2.
    gridLayout = MakeLayout<QGridLayout>(MainWidget, "gridLayout", 0, kNoMargins);
    // The other rows keep a stretch of 0, so the body takes all the spare height. With no
    // competing stretch, any positive number would have the same effect.
    gridLayout->setRowStretch(1, 11);

    // Title bar
    m_pWidgetMainTitle = Make<QWidget>(MainWidget, "m_pWidgetMainTitle");
    m_pWidgetMainTitle->setFixedHeight(52);
    // No margin above or below: the two rows of the operator's name and links fill the title's
    // height, which is 36 pixels on a 768-pixel screen.
    auto* gridLayout_2 = MakeLayout<QGridLayout>(m_pWidgetMainTitle, "gridLayout_2", -1, QMargins(11, 0, 11, 0));
    widget_13 = Make<QWidget>(m_pWidgetMainTitle, "widget_13");
    widget_13->setMinimumWidth(200);
    auto* gridLayout_26 = MakeLayout<QGridLayout>(widget_13, "gridLayout_26", 6, kNoMargins);
    // MakeLayout has just set 6 in both directions, so this must follow it. The result is 6 pixels
    // between picture and texts, and none between the two text rows.
    gridLayout_26->setVerticalSpacing(0);
    widget_14 = Make<QWidget>(widget_13, "widget_14");
    auto* gridLayout_27 = MakeLayout<QGridLayout>(widget_14, "gridLayout_27", -1, kNoMargins);
    m_pBtnUserImg = Make<QPushButton>(widget_14, "m_pBtnUserImg");
    // The picture fills its holder, whose size is set for the screen; it asks for no room of its own.
    m_pBtnUserImg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    gridLayout_27->addWidget(m_pBtnUserImg, 0, 0);
    // The picture covers rows 0 and 1 of column 0. Beside it, in column 1, come the name in row 0
    // and the links in row 1.
    gridLayout_26->addWidget(widget_14, 0, 0, 2, 1);
    widget_15 = Make<QWidget>(widget_13, "widget_15");
    auto* horizontalLayout = MakeLayout<QHBoxLayout>(widget_15, "horizontalLayout", -1, QMargins(2, 0, 0, 0));
    m_pLabelUserType = Make<QLabel>(widget_15, "m_pLabelUserType");
    horizontalLayout->addWidget(m_pLabelUserType);
    m_plabelLoginUser = Make<QLabel>(widget_15, "m_plabelLoginUser");
    horizontalLayout->addWidget(m_plabelLoginUser);
    // The title's two rows are as high as their texts: their spacers ask for no height.
    horizontalLayout->addItem(new QSpacerItem(40, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout_26->addWidget(widget_15, 0, 1);
    widget_16 = Make<QWidget>(widget_13, "widget_16");
    widget_16->setMinimumHeight(20);
    auto* horizontalLayout_12 = MakeLayout<QHBoxLayout>(widget_16, "horizontalLayout_12", -1, kNoMargins);
    widget_17 = Make<QWidget>(widget_16, "widget_17");
    widget_17->setMinimumHeight(25);
    widget_17->setMaximumWidth(200);
    auto* horizontalLayout_13 = MakeLayout<QHBoxLayout>(widget_17, "horizontalLayout_13", -1, kNoMargins);
    m_pBtnLogout = Make<QPushButton>(widget_17, "m_pBtnLogout");
    m_pBtnLogout->setFlat(true);
    m_pBtnLogout->setStyleSheet("padding-left:-1px;");
    horizontalLayout_13->addWidget(m_pBtnLogout);
    eLocker = Make<QPushButton>(widget_17, "eLocker");
    eLocker->setFlat(true);
    horizontalLayout_13->addWidget(eLocker);
    horizontalLayout_12->addWidget(widget_17);
    horizontalLayout_12->addItem(new QSpacerItem(40, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout_26->addWidget(widget_16, 1, 1);
    gridLayout_2->addWidget(widget_13, 1, 0);
    // The expanding spacer in the middle column keeps the user block at the left and the window
    // buttons at the right, whatever the width.
    gridLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    widget = Make<QWidget>(m_pWidgetMainTitle, "widget");
    auto* horizontalLayout_7 = MakeLayout<QHBoxLayout>(widget, "horizontalLayout_7", 6, QMargins(11, 0, 11, 11));
    horizontalLayout_7->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnLocalSet = Make<QPushButton>(widget, "m_pBtnLocalSet");
    m_pBtnLocalSet->setFixedSize(24, 20);
    horizontalLayout_7->addWidget(m_pBtnLocalSet);
    m_pBtnMin = Make<QPushButton>(widget, "m_pBtnMin");
    m_pBtnMin->setFixedSize(28, 18);
    horizontalLayout_7->addWidget(m_pBtnMin);
    m_pBtnClose = Make<QTitleBarButton>(widget, "m_pBtnClose");
    m_pBtnClose->setFixedSize(31, 18);
    horizontalLayout_7->addWidget(m_pBtnClose);
    gridLayout_2->addWidget(widget, 1, 2);
    gridLayout->addWidget(m_pWidgetMainTitle, 0, 0, 1, 3);

    // Body: left panel, centre pages, navigation tiles
    m_pWidgetBody = Make<QWidget>(MainWidget, "m_pWidgetBody");
    m_pWidgetBody->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The three columns sit in a splitter from the start, so none of them changes parent later.
    auto* bodyLayout = MakeLayout<QHBoxLayout>(m_pWidgetBody, "horizontalLayout_body", 0, kNoMargins);
    // Make passes only a parent, and the splitter also needs its orientation, so it is created and
    // named by hand.
    m_pBodySplitter = new QMySplitter(Qt::Horizontal, m_pWidgetBody);
    m_pBodySplitter->setObjectName("m_pBodySplitter");
    bodyLayout->addWidget(m_pBodySplitter);

    // A widget created with the splitter as parent becomes one of its panes straight away. The
    // order of creation is therefore already the order of the columns.
    m_pWidgetLeft = Make<QWidget>(m_pBodySplitter, "m_pWidgetLeft");
    m_pWidgetLeft->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The left column and its device-list block have no margins: the list buttons' bar is exactly as
    // wide as the column's minimum width.
    auto* verticalLayout = MakeLayout<QVBoxLayout>(m_pWidgetLeft, "verticalLayout", 0, kNoMargins);
    widget_4 = Make<QWidget>(m_pWidgetLeft, "widget_4");
    widget_4->setFixedHeight(45);
    auto* horizontalLayout_2 = MakeLayout<QHBoxLayout>(widget_4, "horizontalLayout_2", 5, QMargins(11, 1, 11, 1));
    m_pLeSearch = Make<QLineEdit>(widget_4, "m_pLeSearch");
    horizontalLayout_2->addWidget(m_pLeSearch);
    widget_6 = Make<QWidget>(widget_4, "widget_6");
    widget_6->setMaximumWidth(25);
    // The returned pointer is not kept. The layout belongs to widget_6 and can be reached through
    // its layout() function.
    MakeLayout<QHBoxLayout>(widget_6, "horizontalLayout_3", -1, QMargins(11, 2, 11, 11));
    horizontalLayout_2->addWidget(widget_6, 0, Qt::AlignRight);
    verticalLayout->addWidget(widget_4);

    widget_8 = Make<QWidget>(m_pWidgetLeft, "widget_8");
    widget_8->setMinimumHeight(90);
    auto* verticalLayout_4 = MakeLayout<QVBoxLayout>(widget_8, "verticalLayout_4", 0, kNoMargins);
    widget_12 = Make<QWidget>(widget_8, "widget_12");
    widget_12->setFixedHeight(37);
    auto* horizontalLayout_20 = MakeLayout<QHBoxLayout>(widget_12, "horizontalLayout_20", 3, QMargins(11, 0, 8, 0));
    label_14 = Make<QLabel>(widget_12, "label_14");
    label_14->setAlignment(Qt::AlignCenter);
    horizontalLayout_20->addWidget(label_14);
    horizontalLayout_20->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnAddDev = Make<QPushButton>(widget_12, "m_pBtnAddDev");
    horizontalLayout_20->addWidget(m_pBtnAddDev);
    m_pBtnRefrushDevList = Make<QPushButton>(widget_12, "m_pBtnRefrushDevList");
    horizontalLayout_20->addWidget(m_pBtnRefrushDevList);
    m_pBtnMenuTreeViewMode = Make<QPushButton>(widget_12, "m_pBtnMenuTreeViewMode");
    horizontalLayout_20->addWidget(m_pBtnMenuTreeViewMode);
    verticalLayout_4->addWidget(widget_12);
    widget_26 = Make<QWidget>(widget_8, "widget_26");
    widget_26->setMinimumHeight(80);
    auto* verticalLayout_8 = MakeLayout<QVBoxLayout>(widget_26, "verticalLayout_8", -1, QMargins(0, 1, 1, 1));
    // Adds a tree to the shared column, so the order of the calls is the order from top to bottom.
    // A hidden tree takes no room in this layout, and the visible ones divide the height among
    // themselves.
    auto addTree = [&](const char* name, bool listTree) {
        auto* tree = Make<QDevTreeView>(widget_26, name);
        if (listTree)
            PrepareListTree(tree);
        verticalLayout_8->addWidget(tree);
        return tree;
    };
    m_pTreeWidgetForDistribute = addTree("m_pTreeWidgetForDistribute", true);
    m_pTreeWidgetForPrivate = addTree("m_pTreeWidgetForPrivate", true);
    m_pTreeWidgetForBind = addTree("m_pTreeWidgetForBind", true);
    m_pTreeWidgetForPublic = addTree("m_pTreeWidgetForPublic", true);
    m_pTreeWidgetForShare = addTree("m_pTreeWidgetForShare", true);
    m_pTreeWidgetForOtherShare = addTree("m_pTreeWidgetForOtherShare", true);
    // The false leaves this tree with its class's own settings, where the six above it get those
    // of PrepareListTree.
    m_pTreeWidgetSearch = addTree("m_pTreeWidgetSearch", false);
    verticalLayout_4->addWidget(widget_26);
    m_pWidgetListCtrl = Make<QWidget>(widget_8, "m_pWidgetListCtrl");
    auto* horizontalLayout_4 = MakeLayout<QHBoxLayout>(m_pWidgetListCtrl, "horizontalLayout_4", 12, QMargins(12, 0, 12, 0));
    m_pBtnPrivateList = Make<QPushButton>(m_pWidgetListCtrl, "m_pBtnPrivateList");
    m_pBtnDistributeList = Make<QPushButton>(m_pWidgetListCtrl, "m_pBtnDistributeList");
    m_pBtnBindedList = Make<QPushButton>(m_pWidgetListCtrl, "m_pBtnBindedList");
    m_pBtnPublicList = Make<QPushButton>(m_pWidgetListCtrl, "m_pBtnPublicList");
    m_pBtnPublicList->setMinimumWidth(65);
    m_pBtnShareList = Make<QPushButton>(m_pWidgetListCtrl, "m_pBtnShareList");
    m_pBtnShareList->setMinimumWidth(65);
    // The buttons already have their parent. This list only fixes their order from left to right,
    // and that order differs from the one in which they were created: a new button needs an entry
    // here to be laid out.
    for (QPushButton* button : {m_pBtnPrivateList, m_pBtnDistributeList, m_pBtnBindedList, m_pBtnPublicList, m_pBtnShareList})
        horizontalLayout_4->addWidget(button);
    verticalLayout_4->addWidget(m_pWidgetListCtrl);
    verticalLayout->addWidget(widget_8);

    widget_21 = Make<QWidget>(m_pWidgetLeft, "widget_21");
    auto* verticalLayout_5 = MakeLayout<QVBoxLayout>(widget_21, "verticalLayout_5", 0, kNoMargins);
    frame = Make<QFrame>(widget_21, "frame");
    frame->setFixedHeight(37);
    frame->setFrameShape(QFrame::NoFrame);
    auto* horizontalLayout_16 = MakeLayout<QHBoxLayout>(frame, "horizontalLayout_16", 0, kNoMargins);
    pushButton_1 = Make<QPushButton>(frame, "pushButton_1");
    // setCheckable must come first, because a button that isn't checkable ignores setChecked. The
    // checked state matches page 0 of stackedWidget_2, which is shown at the end of this function.
    pushButton_1->setCheckable(true);
    pushButton_1->setChecked(true);
    pushButton_2 = Make<QPushButton>(frame, "pushButton_2");
    pushButton_3 = Make<QPushButton>(frame, "pushButton_3");
    pushButton_4 = Make<QPushButton>(frame, "pushButton_4");
    // The captions follow the order of the pages added to stackedWidget_2 below: alarms, camera
    // movement, preset points and colours, at indexes 0 to 3. Moving a button or a page alone
    // would break that match.
    for (QPushButton* button : {pushButton_1, pushButton_2, pushButton_3, pushButton_4})
        horizontalLayout_16->addWidget(button);
    verticalLayout_5->addWidget(frame);
    frame_2 = Make<QFrame>(widget_21, "frame_2");
    frame_2->setFrameShape(QFrame::NoFrame);
    auto* gridLayout_23 = MakeLayout<QGridLayout>(frame_2, "gridLayout_23", -1, kNoMargins);
    stackedWidget_2 = Make<QStackedWidget>(frame_2, "stackedWidget_2");
    // The page starts without a parent, and addWidget a few lines below makes the stack its owner.
    // The same holds for the other three pages.
    page_5 = new AlarmStatusWidget();
    page_5->setObjectName("page_5");
    // Installs an empty grid with the default 11 pixel margins. A widget takes just one layout, so
    // AlarmStatusWidget must not have installed its own by this point.
    MakeLayout<QGridLayout>(page_5, "gridLayout_8");
    stackedWidget_2->addWidget(page_5);

    page_6 = new QWidget();
    page_6->setObjectName("page_6");
    auto* gridLayout_10 = MakeLayout<QGridLayout>(page_6, "gridLayout_10", 0, kNoMargins);
    gridLayout_10->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    widget_35 = Make<QWidget>(page_6, "widget_35");
    // The holder has no layout, so this minimum must enclose the fixed button positions below. The
    // furthest right edge is 167 + 41 = 208 and the lowest bottom edge is 158 + 41 = 199, which
    // fit in 210 by 200.
    widget_35->setMinimumSize(210, 200);
    // Geometry is in widget_35's own coordinates and never adapts to its size. Some rectangles
    // overlap: m_pBtnT ends at x = 70 + 75 = 145, while m_pBtnRT starts at x = 134. Among siblings
    // the one created later lies in front, so the order of these calls matters.
    auto ptz = [&](const char* name, QRect geometry) {
        auto* button = Make<QPtzButton>(widget_35, name);
        button->setGeometry(geometry);
        return button;
    };
    m_pBtnT = ptz("m_pBtnT", QRect(70, 0, 75, 41));
    m_pBtnRT = ptz("m_pBtnRT", QRect(134, 8, 66, 68));
    m_pBtnLT = ptz("m_pBtnLT", QRect(16, 8, 66, 68));
    m_pBtnR = ptz("m_pBtnR", QRect(167, 62, 41, 75));
    m_pBtnL = ptz("m_pBtnL", QRect(7, 62, 41, 75));
    m_pBtnD = ptz("m_pBtnD", QRect(69, 158, 75, 41));
    m_pBtnRD = ptz("m_pBtnRD", QRect(133, 123, 66, 68));
    m_pBtnCenter = ptz("m_pBtnCenter", QRect(67, 61, 80, 80));
    m_pBtnLD = ptz("m_pBtnLD", QRect(15, 123, 66, 68));
    // Centred alignment keeps the holder at its minimum size instead of stretching it. In a
    // stretched holder the fixed buttons would gather in the top left corner. The equal spacers on
    // both sides share the remaining width.
    gridLayout_10->addWidget(widget_35, 0, 1, Qt::AlignCenter);
    gridLayout_10->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    stackedWidget_2->addWidget(page_6);

    page_7 = new QWidget();
    page_7->setObjectName("page_7");
    // This page has no layout, so its controls stay at fixed positions in two columns, at x = 40
    // and x = 157. Longer captions do not widen them.
    m_pRtbnCallPreset = Make<QRadioButton>(page_7, "m_pRtbnCallPreset");
    m_pRtbnCallPreset->setGeometry(40, 20, 83, 16);
    // Radio buttons with the same parent exclude each other, so checking one of the four clears
    // the others. Giving one of them a different parent would take it out of that group.
    m_pRtbnCallPreset->setChecked(true);
    m_pRtbnSetPreset = Make<QRadioButton>(page_7, "m_pRtbnSetPreset");
    m_pRtbnSetPreset->setGeometry(157, 20, 83, 16);
    m_pRtbnCallXUNSHI = Make<QRadioButton>(page_7, "m_pRtbnCallXUNSHI");
    m_pRtbnCallXUNSHI->setGeometry(40, 49, 83, 16);
    m_pRtbnCallHUAYANG = Make<QRadioButton>(page_7, "m_pRtbnCallHUAYANG");
    m_pRtbnCallHUAYANG->setGeometry(157, 49, 83, 16);
    spinBox = Make<QSpinBox>(page_7, "spinBox");
    // The width of 200 lines the box up with both columns above: it runs from x = 40 to 240, and
    // the right-hand radio buttons end at 157 + 83 = 240.
    spinBox->setGeometry(40, 78, 200, 20);
    pushButton_17 = Make<QPushButton>(page_7, "pushButton_17");
    pushButton_17->setGeometry(40, 111, 50, 23);
    pushButton_18 = Make<QPushButton>(page_7, "pushButton_18");
    pushButton_18->setGeometry(157, 111, 50, 23);
    stackedWidget_2->addWidget(page_7);

    page_8 = new QWidget();
    page_8->setObjectName("page_8");
    auto* gridLayout_9 = MakeLayout<QGridLayout>(page_8, "gridLayout_9", 6, QMargins(1, 30, 1, 30));
    // The colour page's layouts name their spacing only: no margins, so that the four slider
    // columns and their captions fit the panel's width down to small screens.
    widget_30 = Make<QWidget>(page_8, "widget_30");
    auto* gridLayout_12 = MakeLayout<QGridLayout>(widget_30, "gridLayout_12", 6, kNoMargins);
    widget_5 = Make<QWidget>(widget_30, "widget_5");
    widget_5->setMinimumWidth(200);
    auto* gridLayout_13 = MakeLayout<QGridLayout>(widget_5, "gridLayout_13", 6, kNoMargins);
    widget_7 = Make<QWidget>(widget_5, "widget_7");
    widget_7->setMinimumHeight(20);
    auto* gridLayout_7 = MakeLayout<QGridLayout>(widget_7, "gridLayout_7", 6, kNoMargins);
    // Must follow MakeLayout, which sets 6 in both directions. Only the distance between columns
    // grows to 20, and captions stay 6 pixels from their sliders.
    gridLayout_7->setHorizontalSpacing(20);
    // Builds one captioned slider and writes both pointers through the addresses given, so a
    // single lambda can fill different fields. The holder spans rows 0 and 1, the same two rows
    // that the last two sliders use without a holder.
    auto column = [&](const char* holderName, const char* labelName, const char* sliderName, int minimum,
                      int maximum, int col, QLabel** labelOut, QSlider** sliderOut) {
        auto* holder = Make<QWidget>(widget_7, holderName);
        // For "widget_31" the layout is named "verticalLayout_widget_31". The temporary QByteArray
        // lives until the end of this statement, which is long enough because the object name is
        // stored as a QString of its own.
        auto* layout =
            MakeLayout<QVBoxLayout>(holder, (QByteArray("verticalLayout_") + holderName).constData(), 6, kNoMargins);
        *labelOut = Make<QLabel>(holder, labelName);
        layout->addWidget(*labelOut, 0, Qt::AlignHCenter);
        *sliderOut = ColourSlider(holder, sliderName, minimum, maximum);
        layout->addWidget(*sliderOut, 0, Qt::AlignHCenter);
        gridLayout_7->addWidget(holder, 0, col, 2, 1);
    };
    // Slider numbers do not follow the columns: from left to right they are 1, 2, 4, 5, 3 and 6.
    // By the captions in retranslateUi these are brightness, contrast, saturation, hue, sharpness
    // and gain. Brightness and hue run from -128 to 128, the others from 0 to 255.
    column("widget_31", "label", "m_phSlider1", -128, 128, 0, &label, &m_phSlider1);
    column("widget_32", "label_7", "m_phSlider2", 0, 255, 1, &label_7, &m_phSlider2);
    column("widget_33", "label_8", "m_phSlider4", 0, 255, 2, &label_8, &m_phSlider4);
    column("widget_34", "label_4", "m_phSlider5", -128, 128, 3, &label_4, &m_phSlider5);
    // The last two sliders sit directly in the grid, with the caption in row 0 and the slider in
    // row 1, so they need no holder or layout of their own.
    label_9 = Make<QLabel>(widget_7, "label_9");
    gridLayout_7->addWidget(label_9, 0, 4);
    m_phSlider3 = ColourSlider(widget_7, "m_phSlider3", 0, 255);
    gridLayout_7->addWidget(m_phSlider3, 1, 4);
    label_5 = Make<QLabel>(widget_7, "label_5");
    gridLayout_7->addWidget(label_5, 0, 5);
    m_phSlider6 = ColourSlider(widget_7, "m_phSlider6", 0, 255);
    gridLayout_7->addWidget(m_phSlider6, 1, 5);
    gridLayout_13->addWidget(widget_7, 0, 0, 1, 3);
    m_pBtnResetVideoColor = Make<QPushButton>(widget_5, "m_pBtnResetVideoColor");
    m_pBtnSaveVideoColor = Make<QPushButton>(widget_5, "m_pBtnSaveVideoColor");
    m_pBtnGetVideoColorInfo = Make<QPushButton>(widget_5, "m_pBtnGetVideoColorInfo");
    // The buttons go to columns 0, 1 and 2 of row 1, under the slider block that spans the same
    // three columns.
    int col = 0;
    for (QPushButton* button : {m_pBtnResetVideoColor, m_pBtnSaveVideoColor, m_pBtnGetVideoColorInfo}) {
        button->setMaximumWidth(50);
        gridLayout_13->addWidget(button, 1, col++);
    }
    gridLayout_12->addWidget(widget_5, 0, 0);
    // The alignment keeps the block at its natural width in the middle, so a wide panel does not
    // pull the sliders apart.
    gridLayout_9->addWidget(widget_30, 0, 0, Qt::AlignHCenter);
    stackedWidget_2->addWidget(page_8);
    gridLayout_23->addWidget(stackedWidget_2, 0, 0);
    verticalLayout_5->addWidget(frame_2);
    verticalLayout->addWidget(widget_21);
    // The panel is already a pane of this splitter, and for such a widget addWidget means a move
    // to the last position. It is the newest pane each time, so the order stays left, centre,
    // tiles, which the stretch indexes further down rely on.
    m_pBodySplitter->addWidget(m_pWidgetLeft);

    // Centre
    m_pWidgetContent = Make<QWidget>(m_pBodySplitter, "m_pWidgetContent");
    m_pWidgetContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The centre's layouts name no margins: the pages have the whole width between the columns.
    auto* gridLayout_3 = MakeLayout<QGridLayout>(m_pWidgetContent, "gridLayout_3", 0, kNoMargins);
    scrollArea = Make<QScrollArea>(m_pWidgetContent, "scrollArea");
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The contents follow the size of the visible area, though not below their own minimum. The
    // scroll area keeps that minimum from being forced on the window, and with both bars switched
    // off no bar shows when the contents are larger.
    scrollArea->setWidgetResizable(true);
    // Has no parent yet: setWidget hands it to the scroll area once its content is complete.
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName("scrollAreaWidgetContents");
    scrollAreaWidgetContents->setGeometry(0, 0, 816, 613);
    auto* gridLayout_11 = MakeLayout<QGridLayout>(scrollAreaWidgetContents, "gridLayout_11", 0, kNoMargins);
    widget_22 = Make<QWidget>(scrollAreaWidgetContents, "widget_22");
    widget_22->setFixedHeight(45);
    auto* horizontalLayout_18 = MakeLayout<QHBoxLayout>(widget_22, "horizontalLayout_18", 6, QMargins(11, 3, 11, 3));
    widget_23 = Make<QWidget>(widget_22, "widget_23");
    // The page path and the template choice have no margins of their own: the bar is 32 pixels high
    // on a 768-pixel screen.
    auto* horizontalLayout_6 = MakeLayout<QHBoxLayout>(widget_23, "horizontalLayout_6", 6, kNoMargins);
    // Pairs each field's address with its object name, in the order shown on screen, which is not
    // numerical. retranslateUi puts ">" into label_6, label_11 and label_17, the second, fourth
    // and sixth entries, so they separate the path parts label_2, label_10, label_13 and label_15.
    // Reordering the entries would misplace the separators.
    const std::pair<QLabel**, const char*> breadcrumb[] = {
        {&label_2, "label_2"},   {&label_6, "label_6"},   {&label_10, "label_10"}, {&label_11, "label_11"},
        {&label_13, "label_13"}, {&label_17, "label_17"}, {&label_15, "label_15"}};
    for (const auto& entry : breadcrumb) {
        *entry.first = Make<QLabel>(widget_23, entry.second);
        horizontalLayout_6->addWidget(*entry.first);
    }
    horizontalLayout_18->addWidget(widget_23);
    // Takes the spare width, so the path stays at the left while the action buttons and the
    // template choice stay at the right.
    horizontalLayout_18->addItem(new QSpacerItem(164, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    widget_36 = Make<QWidget>(widget_22, "widget_36");
    auto* horizontalLayout_23 = MakeLayout<QHBoxLayout>(widget_36, "horizontalLayout_23", 12, kNoMargins);
    pushButton = Make<QPushButton>(widget_36, "pushButton");
    m_pBtnExport = Make<QPushButton>(widget_36, "m_pBtnExport");
    m_pBtnSMS = Make<QPushButton>(widget_36, "m_pBtnSMS");
    m_pBtnStorage = Make<QPushButton>(widget_36, "m_pBtnStorage");
    for (QPushButton* button : {pushButton, m_pBtnExport, m_pBtnSMS, m_pBtnStorage})
        horizontalLayout_23->addWidget(button);
    horizontalLayout_18->addWidget(widget_36);
    widget_24 = Make<QWidget>(widget_22, "widget_24");
    auto* horizontalLayout_17 = MakeLayout<QHBoxLayout>(widget_24, "horizontalLayout_17", 6, kNoMargins);
    labelViewMode = Make<QLabel>(widget_24, "labelViewMode");
    labelViewMode->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout_17->addWidget(labelViewMode);
    cbxViewMode = Make<QComboBox>(widget_24, "cbxViewMode");
    cbxViewMode->setMinimumSize(95, 20);
    cbxViewMode->setMaximumHeight(20);
    horizontalLayout_17->addWidget(cbxViewMode, 0, Qt::AlignVCenter);
    m_pToolButton = Make<QToolButton>(widget_24, "m_pToolButton");
    // In this mode the arrow part opens the menu, and the main part still works as an ordinary
    // button. No menu is attached in this function.
    m_pToolButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_pToolButton->setMinimumHeight(24);
    horizontalLayout_17->addWidget(m_pToolButton, 0, Qt::AlignVCenter);
    horizontalLayout_18->addWidget(widget_24);
    gridLayout_11->addWidget(widget_22, 0, 0);

    stackedWidget = Make<QStackedWidget>(scrollAreaWidgetContents, "stackedWidget");
    // Names a page and appends it to the stack, which becomes its owner. The index follows the
    // order of the calls: preview is 0, playback 1, and so on up to m_pTjfxWidget at 11. A page
    // inserted in between shifts the index of each one after it. Inside the lambda, widget means
    // the parameter and not the field of that name.
    auto page = [&](QWidget* widget, const char* name) {
        widget->setObjectName(name);
        stackedWidget->addWidget(widget);
        return widget;
    };
    preview = page(new QWidget(), "preview");
    auto* gridLayout_5 = MakeLayout<QGridLayout>(preview, "gridLayout_5", 0, kNoMargins);
    m_pMainView = Make<QWidget>(preview, "m_pMainView");
    auto* gridLayout_6 = MakeLayout<QGridLayout>(m_pMainView, "gridLayout_6", 0, kNoMargins);
    m_pWidgetRight = Make<QWidget>(m_pMainView, "m_pWidgetRight");
    auto* gridLayout_4 = MakeLayout<QGridLayout>(m_pWidgetRight, "gridLayout_4", 0, kNoMargins);
    m_pVideoView = Make<PreviewWidget>(m_pWidgetRight, "m_pVideoView");
    // The video view claims the spare room in both directions, next to a strip that stays 5 pixels
    // wide.
    m_pVideoView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    gridLayout_4->addWidget(m_pVideoView, 1, 1);
    m_pWidgetSpliter = Make<QCoolSpliterWidget>(m_pWidgetRight, "m_pWidgetSpliter");
    m_pWidgetSpliter->setFixedWidth(5);
    gridLayout_4->addWidget(m_pWidgetSpliter, 1, 2);
    gridLayout_6->addWidget(m_pWidgetRight, 0, 1);
    gridLayout_5->addWidget(m_pMainView, 0, 0);
    playback = page(new QWidget(), "playback");
    map = page(new QWidget(), "map");
    set = page(new QWidget(), "set");
    log = page(new QWidget(), "log");
    m_pLockScreenWidget = page(new QWidget(), "m_pLockScreenWidget");
    label_3 = Make<QLabel>(m_pLockScreenWidget, "label_3");
    // The page has no layout, so the label stays at this position whatever size the page takes.
    label_3->setGeometry(470, 140, 54, 12);
    m_pUserMngWidget = page(new QWidget(), "m_pUserMngWidget");
    m_pAreaMngWidget = page(new QWidget(), "m_pAreaMngWidget");
    m_pDevMngPage = page(new QWidget(), "m_pDevMngPage");
    // page returns the very pointer it was given, only typed as QWidget. The cast is valid because
    // the object is created as a QPdtdWidget in the same expression. The next two lines work the
    // same way.
    m_pPdtdWidget = static_cast<QPdtdWidget*>(page(new QPdtdWidget(), "m_pPdtdWidget"));
    m_pGdglWidget = static_cast<QGdglWidget*>(page(new QGdglWidget(), "m_pGdglWidget"));
    m_pTjfxWidget = static_cast<QTjfxWidget*>(page(new QTjfxWidget(), "m_pTjfxWidget"));
    gridLayout_11->addWidget(stackedWidget, 1, 0);
    // Comes after the layout and the pages are in place, because QScrollArea expects the widget's
    // layout to exist when it takes the widget over. From here on the scroll area owns it.
    scrollArea->setWidget(scrollAreaWidgetContents);
    gridLayout_3->addWidget(scrollArea, 0, 0);
    m_pBodySplitter->addWidget(m_pWidgetContent);

    // Navigation tiles
    m_pWidgetTools = Make<QWidget>(m_pBodySplitter, "m_pWidgetTools");
    // Minimum and maximum width are both 95, so neither dragging a handle nor the stretch factor
    // set below can change this column.
    m_pWidgetTools->setFixedWidth(95);
    auto* verticalLayout_2 = MakeLayout<QVBoxLayout>(m_pWidgetTools, "verticalLayout_2", -1, kNoMargins);
    widget_18 = Make<QWidget>(m_pWidgetTools, "widget_18");
    widget_18->setMinimumHeight(20);
    auto* widget_18Layout = MakeLayout<QHBoxLayout>(widget_18, "horizontalLayout_widget_18", 0, kNoMargins);
    m_pBtnMenu = Make<QPushButton>(widget_18, "m_pBtnMenu");
    widget_18Layout->addWidget(m_pBtnMenu);
    verticalLayout_2->addWidget(widget_18);
    widget_3 = Make<QWidget>(m_pWidgetTools, "widget_3");
    widget_3->setMinimumHeight(100);
    auto* verticalLayout_6 = MakeLayout<QVBoxLayout>(widget_3, "verticalLayout_6", 1, kNoMargins);
    // Creates a tile and appends it, so the sequence of calls below is the sequence of tiles from
    // top to bottom.
    auto tile = [&](const char* name) {
        auto* button = Make<CToolButton>(widget_3, name);
        verticalLayout_6->addWidget(button);
        return button;
    };
    m_pWidgetlogo = tile("m_pWidgetlogo");
    m_pWidgetPreView = tile("m_pWidgetPreView");
    m_PWidgetUserMng = tile("m_PWidgetUserMng");
    m_pWidgetDevMng = tile("m_pWidgetDevMng");
    m_pWidgetAreaMng = tile("m_pWidgetAreaMng");
    m_pWidgetLog = tile("m_pWidgetLog");
    m_pWidgetMap = tile("m_pWidgetMap");
    m_pWidgetPlayback = tile("m_pWidgetPlayback");
    m_pWidgetRtMsg = tile("m_pWidgetRtMsg");
    m_pWidgetpdtdMsg = tile("m_pWidgetpdtdMsg");
    m_pWidgetgdglMsg = tile("m_pWidgetgdglMsg");
    m_pWidgetTjfxMsg = tile("m_pWidgetTjfxMsg");
    m_pWidgetHelp = tile("m_pWidgetHelp");
    verticalLayout_2->addWidget(widget_3);
    widget_2 = Make<QWidget>(m_pWidgetTools, "widget_2");
    widget_2->setMinimumHeight(20);
    auto* verticalLayout_3 = MakeLayout<QVBoxLayout>(widget_2, "verticalLayout_3", 6);
    // The expanding spacer lets the area below the tiles take up spare height.
    verticalLayout_3->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout_2->addWidget(widget_2);
    m_pBodySplitter->addWidget(m_pWidgetTools);
    // The indexes refer to panes already in the splitter, so this has to follow the addWidget
    // calls. The factor is stored in each pane's size policy, and a later setSizePolicy on the
    // left or centre panel would wipe it out. With the tiles fixed, growth is shared between the
    // left panel and the centre, mostly to the centre.
    m_pBodySplitter->setStretchFactor(0, 1);
    m_pBodySplitter->setStretchFactor(1, 7);
    m_pBodySplitter->setStretchFactor(2, 1);
    m_pBodySplitter->setHandleWidth(2);
    gridLayout->addWidget(m_pWidgetBody, 1, 0);

    // Bottom bar
    m_pWidgetBottom = Make<QWidget>(MainWidget, "m_pWidgetBottom");
    auto* gridLayout_14 = MakeLayout<QGridLayout>(m_pWidgetBottom, "gridLayout_14", -1, kNoMargins);
    m_pBottom = Make<QWidget>(m_pWidgetBottom, "m_pBottom");
    auto* horizontalLayout_8 = MakeLayout<QHBoxLayout>(m_pBottom, "horizontalLayout_8", -1, kNoMargins);
    widget_10 = Make<QWidget>(m_pBottom, "widget_10");
    widget_10->setFixedWidth(272);
    auto* widget_10Layout = MakeLayout<QHBoxLayout>(widget_10, "horizontalLayout_widget_10", 0, kNoMargins);
    m_pLabelTitle = Make<QLabel>(widget_10, "m_pLabelTitle");
    m_pLabelTitle->setAlignment(Qt::AlignCenter);
    widget_10Layout->addWidget(m_pLabelTitle);
    horizontalLayout_8->addWidget(widget_10);
    widget_25 = Make<QWidget>(m_pBottom, "widget_25");
    widget_25->setMinimumWidth(300);
    auto* horizontalLayout_19 = MakeLayout<QHBoxLayout>(widget_25, "horizontalLayout_19", 0, kNoMargins);
    widget_27 = Make<QWidget>(widget_25, "widget_27");
    widget_27->setMinimumWidth(20);
    // This empty widget balances widget_29 on the other side. All three parts have a stretch of 1,
    // so the control bar in the middle one stays centred. Equal thirds need room, though: the
    // middle part wants at least 500 + 11 + 11 = 522 pixels.
    horizontalLayout_19->addWidget(widget_27, 1);
    widget_28 = Make<QWidget>(widget_25, "widget_28");
    auto* widget_28Layout = MakeLayout<QHBoxLayout>(widget_28, "horizontalLayout_widget_28", 0, kNoMargins);
    widget_11 = Make<QWidget>(widget_28, "widget_11");
    auto* horizontalLayout_10 = MakeLayout<QHBoxLayout>(widget_11, "horizontalLayout_10", 6, QMargins(11, 0, 11, 0));
    m_pWidgetButtomCtrlBar = Make<QWidget>(widget_11, "m_pWidgetButtomCtrlBar");
    m_pWidgetButtomCtrlBar->setMinimumWidth(500);
    auto* horizontalLayout_11 = MakeLayout<QHBoxLayout>(m_pWidgetButtomCtrlBar, "horizontalLayout_11", 12, QMargins(11, 0, 11, 0));
    m_pBtnLock = Make<QPushButton>(m_pWidgetButtomCtrlBar, "m_pBtnLock");
    m_pBtnTalk = Make<QPushButton>(m_pWidgetButtomCtrlBar, "m_pBtnTalk");
    m_pBtnListen = Make<QPushButton>(m_pWidgetButtomCtrlBar, "m_pBtnListen");
    m_pBtnRecord = Make<QPushButton>(m_pWidgetButtomCtrlBar, "m_pBtnRecord");
    m_pBtnSnapshot = Make<QPushButton>(m_pWidgetButtomCtrlBar, "m_pBtnSnapshot");
    m_pBtnVoice = Make<QPushButton>(m_pWidgetButtomCtrlBar, "m_pBtnVoice");
    for (QPushButton* button : {m_pBtnLock, m_pBtnTalk, m_pBtnListen, m_pBtnRecord, m_pBtnSnapshot, m_pBtnVoice})
        horizontalLayout_11->addWidget(button);
    // The alignment keeps the bar at its natural width in the centre, where otherwise it would
    // stretch over the whole part and spread its buttons.
    horizontalLayout_10->addWidget(m_pWidgetButtomCtrlBar, 0, Qt::AlignHCenter);
    widget_28Layout->addWidget(widget_11);
    horizontalLayout_19->addWidget(widget_28, 1);
    widget_29 = Make<QWidget>(widget_25, "widget_29");
    widget_29->setMinimumWidth(20);
    auto* widget_29Layout = MakeLayout<QHBoxLayout>(widget_29, "horizontalLayout_widget_29", 0, kNoMargins);
    widget_9 = Make<QWidget>(widget_29, "widget_9");
    widget_9->setMinimumWidth(240);
    auto* horizontalLayout_5 = MakeLayout<QHBoxLayout>(widget_9, "horizontalLayout_5", 9, QMargins(11, 0, 30, 0));
    // Pushes the two usage readings to the right-hand end of their part.
    horizontalLayout_5->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    widget_19 = Make<QWidget>(widget_9, "widget_19");
    widget_19->setMinimumWidth(100);
    auto* widget_19Layout = MakeLayout<QHBoxLayout>(widget_19, "horizontalLayout_widget_19", 6, QMargins(11, 0, 0, 0));
    label_12 = Make<QLabel>(widget_19, "label_12");
    label_12->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_12->setMaximumWidth(60);
    widget_19Layout->addWidget(label_12);
    m_pLabelCpu = Make<QLabel>(widget_19, "m_pLabelCpu");
    widget_19Layout->addWidget(m_pLabelCpu);
    horizontalLayout_5->addWidget(widget_19);
    widget_20 = Make<QWidget>(widget_9, "widget_20");
    widget_20->setMinimumWidth(100);
    auto* widget_20Layout = MakeLayout<QHBoxLayout>(widget_20, "horizontalLayout_widget_20", 6, kNoMargins);
    label_16 = Make<QLabel>(widget_20, "label_16");
    label_16->setMinimumWidth(66);
    widget_20Layout->addWidget(label_16);
    m_pLabelMem = Make<QLabel>(widget_20, "m_pLabelMem");
    widget_20Layout->addWidget(m_pLabelMem);
    horizontalLayout_5->addWidget(widget_20);
    widget_29Layout->addWidget(widget_9);
    horizontalLayout_19->addWidget(widget_29, 1);
    horizontalLayout_8->addWidget(widget_25);
    m_pLabelDataTime = Make<QLabel>(m_pBottom, "m_pLabelDataTime");
    // The text has two lines. As the layouts around it have no vertical margins, this minimum also
    // keeps the bottom bar from getting lower than 58 pixels.
    m_pLabelDataTime->setMinimumSize(95, 58);
    m_pLabelDataTime->setAlignment(Qt::AlignCenter);
    horizontalLayout_8->addWidget(m_pLabelDataTime);
    gridLayout_14->addWidget(m_pBottom, 0, 0);
    gridLayout->addWidget(m_pWidgetBottom, 2, 0, 1, 2);

    // Every field that retranslateUi writes to exists by now. No signal is connected yet, so
    // setting the texts can't trigger a slot.
    retranslateUi(MainWidget);
    // Shows the alarm page in the lower left panel and, with the next line, the preview page in
    // the centre. Both are the first pages added to their stacks, so changing the order of adding
    // would change what the window starts with.
    stackedWidget_2->setCurrentIndex(0);
    stackedWidget->setCurrentIndex(0);
    // The box has no items at this point, so "nothing selected" is the only state it can have.
    cbxViewMode->setCurrentIndex(-1);

    // Slots are looked up by name at run time, because the QWidget pointer does not reveal them to
    // the compiler. A misspelt or renamed slot still compiles: connect then fails with a warning,
    // and the click does nothing. Running these lines twice would make each click call its slot
    // twice.
    QObject::connect(eLocker, SIGNAL(clicked()), MainWidget, SLOT(OnChangePageSlot()));
    QObject::connect(m_pBtnClose, SIGNAL(clicked()), MainWidget, SLOT(OnCloseSlot()));
    // showMinimized is a slot of QWidget itself, so this connection needs nothing from the derived
    // class.
    QObject::connect(m_pBtnMin, SIGNAL(clicked()), MainWidget, SLOT(showMinimized()));
    QObject::connect(m_pBtnLogout, SIGNAL(clicked()), MainWidget, SLOT(OnLogoutSlot()));
    // The settings button in the title and the menu button above the tiles open the same menu
    // through one slot, so a change to that slot affects both.
    QObject::connect(m_pBtnLocalSet, SIGNAL(clicked()), MainWidget, SLOT(OnShowSysMenuSlot()));
    QObject::connect(m_pBtnMenu, SIGNAL(clicked()), MainWidget, SLOT(OnShowSysMenuSlot()));
    QObject::connect(m_pBtnRefrushDevList, SIGNAL(clicked()), MainWidget, SLOT(OnRefreshDevListSlot()));
    // The slot receives no argument, so it has to find out for itself which of the four lists was
    // asked for.
    for (QPushButton* button : {m_pBtnPrivateList, m_pBtnDistributeList, m_pBtnBindedList, m_pBtnPublicList})
        QObject::connect(button, SIGNAL(clicked()), MainWidget, SLOT(OnChgListSlot()));
    QObject::connect(m_pBtnMenuTreeViewMode, SIGNAL(clicked()), MainWidget, SLOT(OnShowTreeViewModeSlot()));
    QObject::connect(m_pBtnResetVideoColor, SIGNAL(clicked()), MainWidget, SLOT(OnVideoColorResetSlot()));
    QObject::connect(m_pBtnSaveVideoColor, SIGNAL(clicked()), MainWidget, SLOT(OnVideoColorSaveSlot()));
    QObject::connect(m_pBtnGetVideoColorInfo, SIGNAL(clicked()), MainWidget, SLOT(OnVideoColorRefreshSlot()));
    QObject::connect(m_pBtnAddDev, SIGNAL(clicked()), MainWidget, SLOT(OnClubAddDevSlot()));
}

// Needs a finished setupUi, since it writes through the fields set there. It also resets texts
// that change while the program runs: the user type, the login name, the memory figure and the
// clock. After a language change the caller has to fill these in again.
void Ui_MainWidget::retranslateUi(QWidget* MainWidget)
{
    // The context "MainWidget" must match the translation data. A text without a translation is
    // shown as written here.
    auto tr = [](const char* text) { return QCoreApplication::translate("MainWidget", text); };
    MainWidget->setWindowTitle(QString());
    m_pLabelUserType->setText(tr("超级管理员"));
    m_plabelLoginUser->setText(QString());
    m_pBtnLogout->setText(tr("[注销]"));
    m_pBtnLogout->setToolTip(tr("注销"));
    eLocker->setText(tr("[锁屏]"));
    m_pBtnLocalSet->setToolTip(tr("本地设置"));
    m_pBtnMin->setToolTip(tr("最小化"));
    m_pBtnClose->setToolTip(tr("关闭"));
    m_pLeSearch->setPlaceholderText(tr("请输入设备ID,以便快速定位设备."));
    label_14->setText(tr("设备列表"));
    m_pBtnAddDev->setToolTip(tr("添加设备"));
    m_pBtnRefrushDevList->setToolTip(tr("刷新设备列表"));
    m_pBtnMenuTreeViewMode->setToolTip(tr("过滤设备列表"));
    m_pBtnPrivateList->setText(tr("私有列表"));
    m_pBtnDistributeList->setText(tr("分配列表"));
    m_pBtnBindedList->setText(tr("绑定列表"));
    m_pBtnPublicList->setText(tr("公开列表"));
    m_pBtnShareList->setText(tr("共享列表"));
    pushButton_1->setText(tr("报警信息"));
    pushButton_2->setText(tr("云台控制"));
    pushButton_3->setText(tr("预置点设置"));
    pushButton_4->setText(tr("颜色设置"));
    m_pRtbnCallPreset->setText(tr("调用预置点"));
    m_pRtbnSetPreset->setText(tr("设置预置点"));
    m_pRtbnCallXUNSHI->setText(tr("巡视"));
    m_pRtbnCallHUAYANG->setText(tr("花样"));
    pushButton_17->setText(tr("确定"));
    pushButton_18->setText(tr("取消"));
    label->setText(tr("亮度"));
    label_7->setText(tr("对比度"));
    label_8->setText(tr("饱和度"));
    label_4->setText(tr("色度"));
    label_9->setText(tr("锐度"));
    label_5->setText(tr("增益"));
    m_pBtnResetVideoColor->setText(tr("默认"));
    m_pBtnSaveVideoColor->setText(tr("保存"));
    m_pBtnGetVideoColorInfo->setText(tr("刷新"));
    label_2->setText(tr("平台客户端"));
    label_6->setText(">");
    label_11->setText(">");
    label_17->setText(">");
    pushButton->setText(tr("打印"));
    m_pBtnExport->setText(tr("导出EXCEL"));
    m_pBtnSMS->setText(tr("短信设置"));
    m_pBtnStorage->setText(tr("存储设置"));
    labelViewMode->setText(tr("显示模板:"));
    m_pToolButton->setText(tr("复制到其他屏幕中显示"));
    label_3->setText(tr("锁屏"));
    m_pBtnLock->setToolTip(tr("锁屏"));
    m_pBtnTalk->setToolTip(tr("对讲"));
    m_pBtnListen->setToolTip(tr("侦听"));
    m_pBtnRecord->setToolTip(tr("本地录像"));
    m_pBtnSnapshot->setToolTip(tr("抓拍"));
    m_pBtnVoice->setToolTip(tr("对讲音量"));
    label_12->setText(tr("CPU占用率"));
    label_16->setText(tr("内存使用率"));
    // Figures and times read the same in each language, so they bypass tr. The line break below
    // puts the time above the date, which is why that label needs its height.
    m_pLabelMem->setText("1%");
    m_pLabelDataTime->setText("08:08:08\n2016-08-08");
}
