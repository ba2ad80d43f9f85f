/*
 * Builds the device management form: a row of five tab buttons above a stack of five pages, for
 * base data, pending assignments, assignment, take-back with factory return, and binding devices
 * to users. setupUi makes the buttons and then the pages in stack order; each of the last three is
 * built by a private method that leaves it in a member pointer, which setupUi then adds to the
 * stack. The tab order and retranslateUi come last, because they reach into several pages. No
 * signal is connected here, so switching pages, filling the trees and sending requests are left to
 * the user of the pointers.
 */
#pragma once
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "FilterWidget.h"
#include "FormBuilder.h"
#include "QDevTreeView.h"
#include "QLineEditEx.h"
#include "QProcessPredistributionDev.h"

// A holder of pointers, not a widget. The layouts and the stack give the widgets their Qt parents,
// so they are deleted with the form and this object must not be used after that.
class Ui_QDevManageWidget {
public:
    QVBoxLayout* verticalLayout;
    QWidget* m_pWidgetTabCtrl;
    QPushButton* m_pBtnBaseInfoEditPage;
    QPushButton* m_pBtnPreDistributePage;
    QPushButton* m_pBtnDistributePage;
    QPushButton* m_pBtnCancelDistributePage;
    QPushButton* m_pBtnBindPage;
    QStackedWidget* stackedWidget;
    // Index 0 of the stack, a bare widget: this class gives it no layout and no children.
    QWidget* page_4;
    // Index 1 of the stack, a widget class of its own; its inner fields can't be reached through
    // this class.
    QProcessPredistributionDev* m_pProcssPreDistriDevPage;
    // Page 2: distribution.
    QWidget* page;
    QWidget* widget_11;
    QGroupBox* m_pGbxBase;
    QLabel* label_devId;
    QLineEdit* m_pLeDevID;
    QLabel* label_nickname;
    QLineEditEx* m_pLeNickname;
    QLabel* label_area;
    QLineEdit* m_pLeArea;
    QLabel* label_expired;
    QDateTimeEdit* m_pDataTimeExpired;
    QLabel* label_serviceType;
    QComboBox* m_pCombxServiceType;
    // Level 1 is the higher right, with remote configuration of the device, and level 2 the
    // ordinary one, so a larger number means less.
    QRadioButton* m_pRbtOptLevel1;
    QRadioButton* m_pRbtOptLevel2;
    QLabel* label_owner;
    QLineEdit* m_pLeOwnerID;
    QGroupBox* m_pGbxDevDetail;
    QLabel* label_email;
    QLineEdit* m_pLeEmail;
    QLabel* label_man1;
    QLineEditEx* m_pLeLinkMan1;
    QLabel* label_tel1;
    QLineEdit* m_pLinkMan1TelPhone;
    QLabel* label_mobile1;
    QLineEdit* m_pLeLinkMan1Mobile;
    QLabel* label_addr1;
    QLineEditEx* m_pLeLinkMan1Addr;
    QLabel* label_man2;
    QLineEditEx* m_pLeLinkMan2;
    QLabel* label_tel2;
    QLineEdit* m_pLinkMan2TelPhone;
    QLabel* label_mobile2;
    QLineEdit* m_pLeLinkMan2Mobile;
    QLabel* label_addr2;
    QLineEditEx* m_pLeLinkMan2Addr;
    QLabel* label_remarks;
    QLineEditEx* m_pLeRemarks;
    QLabel* label_location;
    QLineEditEx* m_pLeDevLocation;
    QLabel* label_lng;
    QLineEdit* m_pLeLongitude;
    QLabel* label_lat;
    QLineEdit* m_pLeLatitude;
    // Picks the coordinates (坐标拾取); it stands below the longitude and latitude fields.
    QPushButton* pushButton_2;
    QLabel* m_pGif;
    QLabel* m_pLabelMsg;
    QPushButton* m_pBtnDistrubuteDev;
    // Page 3: take-back and factory return.
    QWidget* page_2;
    QGroupBox* groupBox;
    QLabel* label_22;
    // Belongs to the take-back box. m_pLeDevID_Restore further down is a separate device ID, for
    // the factory return only.
    QLineEdit* m_pLeDevID_2;
    QLabel* label_21;
    QLineEdit* m_pLeOwnerID_2;
    // Ends an assignment (解除分配), while pushButton further down is the factory return (返厂). The
    // names are easy to mix up and the two actions differ greatly.
    QPushButton* pushButton_3;
    QGroupBox* groupBox_2;
    QLabel* label_restore;
    QLineEdit* m_pLeDevID_Restore;
    QPushButton* pushButton;
    QLabel* m_pGif_2;
    QLabel* m_pLabelMsg_2;
    // Page 4: binding.
    QWidget* page_3;
    // Right and Left in the tree names don't give the place on screen: SetupBindingPage puts the
    // m_pRight trees at the upper left, the m_pLeft trees below them and the user trees at the
    // right.
    FilterWidget* m_pLeSearch_2;
    QDevTreeView* m_pRightTreeWidgetSrc;
    QDevTreeView* m_pRightTreeWidget;
    FilterWidget* m_pLeSearch_1;
    QDevTreeView* m_pLeftTreeWidgetSrc;
    QDevTreeView* m_pLeftTreeWidget;
    QWidget* widget_C1;
    QPushButton* m_pBtnGetAvailableBindDevList;
    QPushButton* m_pBtnUpdateUserlist;
    QPushButton* m_pBtnBindDevs;
    FilterWidget* m_pLeSearch_3;
    QDevTreeView* m_pUserTreeWidgetSrc;
    QDevTreeView* m_pUserTreeWidget;

    // The form must not have a layout yet, since Qt refuses to install a second one. Call it once:
    // another run would make new widgets and leave the old ones in place with no pointer to them.
    void setupUi(QWidget* form) {
        using namespace formbuilder;
        if (form->objectName().isEmpty())
            form->setObjectName("QDevManageWidget");
        form->resize(1200, 760);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        verticalLayout->setSpacing(0);

        m_pWidgetTabCtrl = Make<QWidget>(form, "m_pWidgetTabCtrl");
        auto* tabs = new QHBoxLayout(m_pWidgetTabCtrl);
        tabs->setContentsMargins(6, 6, 6, 6);
        tabs->setSpacing(4);
        m_pBtnBaseInfoEditPage = Make<QPushButton>(m_pWidgetTabCtrl, "m_pBtnBaseInfoEditPage");
        m_pBtnPreDistributePage = Make<QPushButton>(m_pWidgetTabCtrl, "m_pBtnPreDistributePage");
        m_pBtnDistributePage = Make<QPushButton>(m_pWidgetTabCtrl, "m_pBtnDistributePage");
        m_pBtnCancelDistributePage = Make<QPushButton>(m_pWidgetTabCtrl, "m_pBtnCancelDistributePage");
        m_pBtnBindPage = Make<QPushButton>(m_pWidgetTabCtrl, "m_pBtnBindPage");
        // The buttons stand in the order of the stack's pages, 0 to 4. Nothing here ties a button
        // to its index, so keep this list in step with the addWidget calls on the stack.
        for (QPushButton* b : {m_pBtnBaseInfoEditPage, m_pBtnPreDistributePage, m_pBtnDistributePage,
                               m_pBtnCancelDistributePage, m_pBtnBindPage})
            tabs->addWidget(b);
        // The stretch takes the rest of the row, so the buttons stay together at the left.
        tabs->addStretch(1);
        verticalLayout->addWidget(m_pWidgetTabCtrl);

        stackedWidget = Make<QStackedWidget>(form, "stackedWidget");
        page_4 = Make<QWidget>(stackedWidget, "page_4");
        // The stack numbers pages by the order of addWidget: page_4 is 0,
        // m_pProcssPreDistriDevPage 1, page 2, page_2 3 and page_3 4. The names don't give the
        // index, so a page inserted here shifts the later ones without any name showing it. The
        // first page added is also the one shown at the start.
        stackedWidget->addWidget(page_4);
        // Made without a parent; the addWidget call below hands it to the stack, which owns it
        // from then on.
        m_pProcssPreDistriDevPage = new QProcessPredistributionDev(nullptr);
        m_pProcssPreDistriDevPage->setObjectName("m_pProcssPreDistriDevPage");
        stackedWidget->addWidget(m_pProcssPreDistriDevPage);
        // Must run before the next line, because it is what sets page. The same holds for page_2
        // and page_3 and the methods that make them.
        SetupDistributionPage();
        stackedWidget->addWidget(page);
        SetupTakeBackPage();
        stackedWidget->addWidget(page_2);
        SetupBindingPage();
        stackedWidget->addWidget(page_3);
        verticalLayout->addWidget(stackedWidget, 1);

        // The run starts at the distribution tab, and the base data tab comes only between the
        // last contact field and the binding page. Widgets not named, such as m_pLeRemarks or
        // those of the take-back page, are not part of it. Tab passes over widgets on pages that
        // aren't shown, since hidden widgets take no focus.
        QWidget* order[] = {m_pBtnDistributePage, m_pBtnPreDistributePage, m_pBtnCancelDistributePage, m_pBtnBindPage,
                            m_pLeDevID, m_pLeNickname, m_pLeArea, m_pDataTimeExpired, m_pCombxServiceType,
                            m_pRbtOptLevel1, m_pRbtOptLevel2, m_pLeOwnerID, m_pLeEmail, m_pLeLinkMan1,
                            m_pLinkMan1TelPhone, m_pLeLinkMan1Mobile, m_pLeLinkMan1Addr, m_pLeLinkMan2,
                            m_pLinkMan2TelPhone, m_pLeLinkMan2Mobile, m_pLeLinkMan2Addr, m_pBtnBaseInfoEditPage,
                            m_pLeSearch_2, m_pRightTreeWidget, m_pRightTreeWidgetSrc, m_pLeSearch_1,
                            m_pLeftTreeWidgetSrc, m_pLeSearch_3, m_pUserTreeWidgetSrc, m_pBtnGetAvailableBindDevList,
                            m_pBtnUpdateUserlist, m_pBtnBindDevs};
        // The 32 entries give 31 links, each placing a widget right after the one before it, so
        // the loop has to go forwards. setTabOrder needs both widgets in the same window, which is
        // why it follows the addWidget calls on the stack.
        for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
        retranslateUi(form);
    }

    // Can run again after a language change, but not before setupUi. It leaves m_pLabelMsg and
    // m_pLabelMsg_2 alone, so a message on show keeps the language it was written in.
    void retranslateUi(QWidget* form) {
        // The context is this form's own, so the same Chinese text can have another translation
        // here than in other forms. A text without an entry is shown as it stands.
        auto tr = [](const char* text) { return QCoreApplication::translate("QDevManageWidget", text); };
        form->setWindowTitle("Form");
        m_pBtnBaseInfoEditPage->setText(tr("基本资料编辑"));
        m_pBtnPreDistributePage->setText(tr("处理预分配"));
        m_pBtnDistributePage->setText(tr("设备分配"));
        m_pBtnCancelDistributePage->setText(tr("解除设备分配"));
        m_pBtnBindPage->setText(tr("设备绑定或解除绑定"));
        m_pGbxBase->setTitle(tr("设备基本资料"));
        label_devId->setText(tr("设备ID"));
        // A placeholder shows only while the field is empty and is not part of text(), so an
        // untouched field still reads as empty.
        m_pLeDevID->setPlaceholderText(tr("请输入设备标识ID"));
        label_nickname->setText(tr("设备名称"));
        m_pLeNickname->setPlaceholderText(tr("请输入设备昵称"));
        label_area->setText(tr("区域"));
        m_pLeArea->setPlaceholderText(tr("请点击右侧下拉箭头选择区域"));
        label_expired->setText(tr("到期时间"));
        label_serviceType->setText(tr("设备类别"));
        // The refill puts the choice back to index 0 (企业类, enterprise); 教育类 (education) is 1 and
        // 医院类 (hospital) 2. For code that goes by the index, a new category belongs at the end, or
        // the existing numbers shift.
        m_pCombxServiceType->clear();
        m_pCombxServiceType->addItems({tr("企业类"), tr("教育类"), tr("医院类")});
        m_pRbtOptLevel1->setText(tr("高级操作权限(可远程配置设备参数)"));
        m_pRbtOptLevel1->setToolTip(tr("可远程配置设备参数"));
        m_pRbtOptLevel2->setText(tr("普通操作权限(不可远程配置设备参数)"));
        label_owner->setText(tr("分配给用户"));
        m_pLeOwnerID->setPlaceholderText(tr("请输入设备拥有者"));
        m_pGbxDevDetail->setTitle(tr("设备详细资料(*必填)"));
        // The e-mail is marked as required here, along with the four fields of contact 1. The star
        // is only part of the text; this class checks nothing.
        label_email->setText(tr("电子邮箱(*)"));
        label_man1->setText(tr("联系人1姓名(*)"));
        label_tel1->setText(tr("联系人1电话号码(*)"));
        label_mobile1->setText(tr("联系人1手机号码(*)"));
        label_addr1->setText(tr("联系人1联系地址(*)"));
        label_man2->setText(tr("联系人2姓名"));
        label_tel2->setText(tr("联系人2电话号码"));
        label_mobile2->setText(tr("联系人2手机号码"));
        label_addr2->setText(tr("联系人2联系地址"));
        label_remarks->setText(tr("备注"));
        label_location->setText(tr("设备安装地"));
        label_lng->setText(tr("经度"));
        label_lat->setText(tr("纬度"));
        pushButton_2->setText(tr("坐标拾取"));
        m_pBtnDistrubuteDev->setText(tr("分配"));
        groupBox->setTitle(tr("解除设备分配"));
        label_22->setText(tr("设备ID:"));
        label_21->setText(tr("设备拥有者:"));
        pushButton_3->setText(tr("解除分配"));
        groupBox_2->setTitle(tr("设备返回原厂(请慎用)"));
        label_restore->setText(tr("设备ID    :"));
        pushButton->setText(tr("返厂"));
        m_pLeSearch_2->setPlaceholderText(tr("输入设备ID,可快速定位到设备."));
        m_pLeSearch_1->setPlaceholderText(tr("输入用户名称,可快速定位到用户."));
        m_pLeSearch_3->setPlaceholderText(tr("输入用户名称,可快速定位到用户."));
        m_pBtnGetAvailableBindDevList->setText(tr("<< 获取可操作的设备列表"));
        m_pBtnUpdateUserlist->setText(tr("重新载入用户列表 >>"));
        // The line break makes a caption of two lines. 右表 (the table on the right) and the arrows
        // on the three buttons describe the column order in SetupBindingPage, so exchanging the
        // columns means changing these texts as well.
        m_pBtnBindDevs->setText(tr("绑定选中设备\n到右表选定的用户 >>"));
    }

private:
    // Sets page but doesn't add it to the stack. The fields, the status row and the button are all
    // inside widget_11, so disabling or hiding that one widget covers the whole page.
    void SetupDistributionPage() {
        using namespace formbuilder;
        page = Make<QWidget>(stackedWidget, "page");
        auto* outer = new QVBoxLayout(page);
        outer->setContentsMargins(12, 6, 12, 6);
        widget_11 = Make<QWidget>(page, "widget_11");
        auto* body = new QVBoxLayout(widget_11);
        body->setContentsMargins(0, 0, 0, 0);
        m_pGbxBase = Make<QGroupBox>(widget_11, "m_pGbxBase");
        auto* base = Grid(m_pGbxBase);
        label_devId = Label(m_pGbxBase, "label_devId");
        m_pLeDevID = Make<QLineEdit>(m_pGbxBase, "m_pLeDevID");
        label_nickname = Label(m_pGbxBase, "label_nickname");
        m_pLeNickname = Make<QLineEditEx>(m_pGbxBase, "m_pLeNickname");
        Pair(base, 0, label_devId, m_pLeDevID, label_nickname, m_pLeNickname);
        label_area = Label(m_pGbxBase, "label_area");
        m_pLeArea = Make<QLineEdit>(m_pGbxBase, "m_pLeArea");
        label_expired = Label(m_pGbxBase, "label_expired");
        m_pDataTimeExpired = Make<QDateTimeEdit>(m_pGbxBase, "m_pDataTimeExpired");
        // Without an AM/PM part hh counts from 0 to 23, so three in the afternoon shows as 15, not
        // 03.
        m_pDataTimeExpired->setDisplayFormat("yyyy-MM-dd hh:mm:ss");
        m_pDataTimeExpired->setCalendarPopup(true);
        Pair(base, 1, label_area, m_pLeArea, label_expired, m_pDataTimeExpired);
        label_serviceType = Label(m_pGbxBase, "label_serviceType");
        m_pCombxServiceType = Make<QComboBox>(m_pGbxBase, "m_pCombxServiceType");
        label_owner = Label(m_pGbxBase, "label_owner");
        m_pLeOwnerID = Make<QLineEdit>(m_pGbxBase, "m_pLeOwnerID");
        Pair(base, 2, label_serviceType, m_pCombxServiceType, label_owner, m_pLeOwnerID);
        m_pRbtOptLevel1 = Make<QRadioButton>(m_pGbxBase, "m_pRbtOptLevel1");
        m_pRbtOptLevel2 = Make<QRadioButton>(m_pGbxBase, "m_pRbtOptLevel2");
        // Columns 1 and 3 line the two buttons up under the fields of the rows above. They exclude
        // each other because they have the same parent, m_pGbxBase. Neither is checked here, so
        // both are off until one is chosen.
        base->addWidget(m_pRbtOptLevel1, 3, 1);
        base->addWidget(m_pRbtOptLevel2, 3, 3);
        body->addWidget(m_pGbxBase);

        m_pGbxDevDetail = Make<QGroupBox>(widget_11, "m_pGbxDevDetail");
        auto* detail = Grid(m_pGbxDevDetail);
        label_email = Label(m_pGbxDevDetail, "label_email");
        m_pLeEmail = Make<QLineEdit>(m_pGbxDevDetail, "m_pLeEmail");
        detail->addWidget(label_email, 0, 0);
        // The e-mail stands alone in its row but gets no column span, so it is as wide as one
        // field.
        detail->addWidget(m_pLeEmail, 0, 1);
        label_man1 = Label(m_pGbxDevDetail, "label_man1");
        m_pLeLinkMan1 = Make<QLineEditEx>(m_pGbxDevDetail, "m_pLeLinkMan1");
        label_man2 = Label(m_pGbxDevDetail, "label_man2");
        m_pLeLinkMan2 = Make<QLineEditEx>(m_pGbxDevDetail, "m_pLeLinkMan2");
        // Rows 1 to 4 carry name, telephone, mobile and address, with contact 1 in the first two
        // widgets of each Pair and contact 2 in the last two. The telephone members are spelled
        // without Le (m_pLinkMan1TelPhone), which matters when searching for the contact fields.
        Pair(detail, 1, label_man1, m_pLeLinkMan1, label_man2, m_pLeLinkMan2);
        label_tel1 = Label(m_pGbxDevDetail, "label_tel1");
        m_pLinkMan1TelPhone = Make<QLineEdit>(m_pGbxDevDetail, "m_pLinkMan1TelPhone");
        label_tel2 = Label(m_pGbxDevDetail, "label_tel2");
        m_pLinkMan2TelPhone = Make<QLineEdit>(m_pGbxDevDetail, "m_pLinkMan2TelPhone");
        Pair(detail, 2, label_tel1, m_pLinkMan1TelPhone, label_tel2, m_pLinkMan2TelPhone);
        label_mobile1 = Label(m_pGbxDevDetail, "label_mobile1");
        m_pLeLinkMan1Mobile = Make<QLineEdit>(m_pGbxDevDetail, "m_pLeLinkMan1Mobile");
        label_mobile2 = Label(m_pGbxDevDetail, "label_mobile2");
        m_pLeLinkMan2Mobile = Make<QLineEdit>(m_pGbxDevDetail, "m_pLeLinkMan2Mobile");
        Pair(detail, 3, label_mobile1, m_pLeLinkMan1Mobile, label_mobile2, m_pLeLinkMan2Mobile);
        label_addr1 = Label(m_pGbxDevDetail, "label_addr1");
        m_pLeLinkMan1Addr = Make<QLineEditEx>(m_pGbxDevDetail, "m_pLeLinkMan1Addr");
        label_addr2 = Label(m_pGbxDevDetail, "label_addr2");
        m_pLeLinkMan2Addr = Make<QLineEditEx>(m_pGbxDevDetail, "m_pLeLinkMan2Addr");
        Pair(detail, 4, label_addr1, m_pLeLinkMan1Addr, label_addr2, m_pLeLinkMan2Addr);
        label_remarks = Label(m_pGbxDevDetail, "label_remarks");
        m_pLeRemarks = Make<QLineEditEx>(m_pGbxDevDetail, "m_pLeRemarks");
        label_location = Label(m_pGbxDevDetail, "label_location");
        m_pLeDevLocation = Make<QLineEditEx>(m_pGbxDevDetail, "m_pLeDevLocation");
        Pair(detail, 5, label_remarks, m_pLeRemarks, label_location, m_pLeDevLocation);
        label_lng = Label(m_pGbxDevDetail, "label_lng");
        m_pLeLongitude = Make<QLineEdit>(m_pGbxDevDetail, "m_pLeLongitude");
        label_lat = Label(m_pGbxDevDetail, "label_lat");
        m_pLeLatitude = Make<QLineEdit>(m_pGbxDevDetail, "m_pLeLatitude");
        // Longitude comes first here. Both fields are plain line edits, so the compiler can't
        // catch a mix-up; each label must stay next to its own field.
        Pair(detail, 6, label_lng, m_pLeLongitude, label_lat, m_pLeLatitude);
        pushButton_2 = Make<QPushButton>(m_pGbxDevDetail, "pushButton_2");
        // Without an alignment the button could be stretched over the whole column; AlignLeft
        // keeps it at its own width.
        detail->addWidget(pushButton_2, 7, 3, Qt::AlignLeft);
        body->addWidget(m_pGbxDevDetail);

        auto* status = new QHBoxLayout();
        // Unlike the message, the picture gives up its room when hidden, and the message then
        // moves left by the 20 pixels and the spacing.
        m_pGif = Make<QLabel>(widget_11, "m_pGif");
        m_pGif->setFixedSize(20, 20);
        m_pGif->setScaledContents(true);
        m_pLabelMsg = Make<QLabel>(widget_11, "m_pLabelMsg");
        // Messages are read as HTML, so plain text with < or & in it needs toHtmlEscaped before it
        // is put in.
        m_pLabelMsg->setTextFormat(Qt::RichText);
        // The hidden message keeps its room: the button stays at the right edge.
        QSizePolicy messagePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The flag is part of the size policy, and setSizePolicy takes a copy, so it must be set
        // before that call. Changing messagePolicy afterwards would have no effect on the label.
        messagePolicy.setRetainSizeWhenHidden(true);
        m_pLabelMsg->setSizePolicy(messagePolicy);
        m_pBtnDistrubuteDev = Make<QPushButton>(widget_11, "m_pBtnDistrubuteDev");
        // The width can go from 125 to 160 pixels. A longer translation widens the button up to
        // that limit, and beyond it the text no longer fits.
        m_pBtnDistrubuteDev->setMinimumSize(125, 25);
        m_pBtnDistrubuteDev->setMaximumWidth(160);
        status->addWidget(m_pGif);
        status->addWidget(m_pLabelMsg, 1);
        status->addWidget(m_pBtnDistrubuteDev);
        // status was made without a parent. This call gives it one, and from then on body places
        // the row and owns its layout.
        body->addLayout(status);
        outer->addWidget(widget_11);
        // Spare height goes below widget_11, so the boxes stay at the top and are not pulled apart
        // on a tall page.
        outer->addStretch(1);
    }

    // Makes page 3 from two separate boxes and one status row below them. The row belongs to
    // neither box, so the page has room for one message at a time, whichever action it is about.
    void SetupTakeBackPage() {
        using namespace formbuilder;
        page_2 = Make<QWidget>(stackedWidget, "page_2");
        auto* outer = new QVBoxLayout(page_2);
        outer->setContentsMargins(12, 6, 12, 6);
        groupBox = Make<QGroupBox>(page_2, "groupBox");
        // On a wider page the box stops at 520 and the layout centres it. With a page of 1200
        // pixels the margins leave 1176, so 328 stay free on each side. The second box has the
        // same limit, which keeps their edges level.
        groupBox->setMaximumWidth(520);
        // A bare QGridLayout, without the Grid helper the distribution page uses. Rows 0, 2 and 4
        // are filled; the empty rows between them take no height.
        auto* grid = new QGridLayout(groupBox);
        label_22 = Label(groupBox, "label_22");
        m_pLeDevID_2 = Make<QLineEdit>(groupBox, "m_pLeDevID_2");
        label_21 = Label(groupBox, "label_21");
        m_pLeOwnerID_2 = Make<QLineEdit>(groupBox, "m_pLeOwnerID_2");
        pushButton_3 = Make<QPushButton>(groupBox, "pushButton_3");
        pushButton_3->setMinimumSize(50, 25);
        // With the minimum above, this fixes the height at 25, while the width can go from 50 to
        // 100 pixels with the text.
        pushButton_3->setMaximumSize(100, 25);
        grid->addWidget(label_22, 0, 0);
        grid->addWidget(m_pLeDevID_2, 0, 1);
        grid->addWidget(label_21, 2, 0);
        grid->addWidget(m_pLeOwnerID_2, 2, 1);
        // The button's cell spans both columns, and the alignment moves it to the right end, level
        // with the end of the input fields.
        grid->addWidget(pushButton_3, 4, 0, 1, 2, Qt::AlignRight);
        outer->addWidget(groupBox);
        groupBox_2 = Make<QGroupBox>(page_2, "groupBox_2");
        groupBox_2->setMaximumWidth(520);
        auto* restore = new QHBoxLayout(groupBox_2);
        label_restore = Label(groupBox_2, "label_restore");
        m_pLeDevID_Restore = Make<QLineEdit>(groupBox_2, "m_pLeDevID_Restore");
        pushButton = Make<QPushButton>(groupBox_2, "pushButton");
        restore->addWidget(label_restore);
        restore->addWidget(m_pLeDevID_Restore, 1);
        restore->addWidget(pushButton);
        outer->addWidget(groupBox_2);
        auto* status = new QHBoxLayout();
        m_pGif_2 = Make<QLabel>(page_2, "m_pGif_2");
        m_pGif_2->setFixedSize(20, 20);
        m_pGif_2->setScaledContents(true);
        m_pLabelMsg_2 = Make<QLabel>(page_2, "m_pLabelMsg_2");
        // The floor of 200 pixels holds even while the text is empty, so the row doesn't shrink
        // between messages.
        m_pLabelMsg_2->setMinimumWidth(200);
        m_pLabelMsg_2->setTextFormat(Qt::RichText);
        status->addWidget(m_pGif_2);
        status->addWidget(m_pLabelMsg_2, 1);
        outer->addLayout(status);
        outer->addStretch(1);
    }

    // Makes page 4 as a grid of one row: the two tree blocks in column 0, the buttons in column 1
    // and the user trees in column 2.
    void SetupBindingPage() {
        using namespace formbuilder;
        page_3 = Make<QWidget>(stackedWidget, "page_3");
        auto* grid = new QGridLayout(page_3);
        grid->setContentsMargins(6, 6, 6, 6);
        // Builds one search field with two trees below it and stores the new widgets in the
        // members whose addresses are passed. The layout it returns has no parent, so each call
        // goes straight into an addLayout, which takes it over. The search field is not connected
        // to the trees here.
        auto column = [this](QWidget* parent, FilterWidget** search, const char* searchName, QDevTreeView** source,
                             const char* sourceName, QDevTreeView** result, const char* resultName) {
            auto* box = new QVBoxLayout();
            *search = Make<FilterWidget>(parent, searchName);
            *source = Make<QDevTreeView>(parent, sourceName);
            *result = Make<QDevTreeView>(parent, resultName);
            box->addWidget(*search);
            // Both trees have a stretch of 1 and share the height while both are shown. With one
            // hidden, the other fills the whole space below the search field.
            box->addWidget(*source, 1);
            box->addWidget(*result, 1);
            return box;
        };
        auto* devices = new QVBoxLayout();
        // The 3 here and the 2 below divide the height: of 500 pixels about 300 go to the block
        // with the device search and about 200 to the block with the user search, as long as the
        // minimum sizes allow it.
        devices->addLayout(column(page_3, &m_pLeSearch_2, "m_pLeSearch_2", &m_pRightTreeWidgetSrc,
                                  "m_pRightTreeWidgetSrc", &m_pRightTreeWidget, "m_pRightTreeWidget"),
                           3);
        devices->addLayout(column(page_3, &m_pLeSearch_1, "m_pLeSearch_1", &m_pLeftTreeWidgetSrc,
                                  "m_pLeftTreeWidgetSrc", &m_pLeftTreeWidget, "m_pLeftTreeWidget"),
                           2);
        grid->addLayout(devices, 0, 0);
        widget_C1 = Make<QWidget>(page_3, "widget_C1");
        auto* buttons = new QVBoxLayout(widget_C1);
        // Together with the stretch after the last button, this keeps the three buttons at
        // mid-height beside the trees.
        buttons->addStretch(1);
        m_pBtnGetAvailableBindDevList = Make<QPushButton>(widget_C1, "m_pBtnGetAvailableBindDevList");
        m_pBtnGetAvailableBindDevList->setMinimumHeight(34);
        m_pBtnUpdateUserlist = Make<QPushButton>(widget_C1, "m_pBtnUpdateUserlist");
        m_pBtnUpdateUserlist->setMinimumHeight(34);
        // Gets no minimum height, unlike the two buttons above; its caption of two lines already
        // makes it taller.
        m_pBtnBindDevs = Make<QPushButton>(widget_C1, "m_pBtnBindDevs");
        buttons->addWidget(m_pBtnGetAvailableBindDevList);
        buttons->addWidget(m_pBtnUpdateUserlist);
        buttons->addWidget(m_pBtnBindDevs);
        buttons->addStretch(1);
        grid->addWidget(widget_C1, 0, 1);
        grid->addLayout(column(page_3, &m_pLeSearch_3, "m_pLeSearch_3", &m_pUserTreeWidgetSrc, "m_pUserTreeWidgetSrc",
                               &m_pUserTreeWidget, "m_pUserTreeWidget"),
                        0, 2);
        // Columns 0 and 2 share the spare width equally. Column 1 keeps a stretch of 0, so the
        // buttons stay as wide as their texts need and the trees gain when the form grows.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(2, 1);
    }
};
