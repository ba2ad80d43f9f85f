/*
 * Lays out the account form: a title bar of its own, a group with the basic data, a group with the
 * details, a button row and a status line, all in a window of fixed size. setupUi fills both
 * groups through the same small helpers, which put a caption and its field side by side in a
 * four-column grid, and a running row number decides where each pair goes. It ends with
 * retranslateUi, which sets the texts. Choosing which fields to show, checking input and
 * connecting signals are left to the form that holds this object.
 */
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "QLineEditEx.h"
#include "QTitleBarButton.h"

/* Holds bare pointers with no initial values: they are valid from the end of setupUi until the
   form is destroyed. The Qt parents own the widgets, so this object has nothing to delete. */
class Ui_SetAccountInfoWidget {
public:
    QVBoxLayout* verticalLayout;
    QWidget* widget;
    QWidget* m_pWidgetTitle;
    QLabel* m_pLabelTitle;
    QTitleBarButton* m_pBtnClose;
    QGroupBox* groupBox_base_1;
    QLabel* label_type;
    /* Shares one grid cell with the combo box below. If the form hides one of the two, the other
       gets the whole cell; this one is read-only and can only display the type. */
    QLineEdit* m_pLeAccountType;
    QComboBox* m_pCbxAccountType;
    QLabel* label_id;
    QLineEdit* m_pLeAccountID;
    QLabel* label_alias;
    QLineEditEx* m_pLeNickName;
    QLabel* label_pwd;
    QLineEdit* m_pLePwd;
    QLabel* label_pwd2;
    QLineEdit* m_pLePwdSure;
    /* Captions are members like their fields because the grid treats the two as separate items: to
       take a field out of the form, its caption has to be hidden as well. */
    QLabel* m_pLabelClubScore;
    QLineEdit* m_pLeClubScore;
    QLabel* m_pLabelSmsCnt;
    QLineEdit* m_pLeSmsCnt;
    QLabel* m_pLabelArea;
    QLineEdit* m_pLeArea;
    QGroupBox* groupBox_2_11;
    QLabel* label_create;
    QDateTimeEdit* m_pDataTimeCreate;
    QLabel* m_pLabelEndTime;
    QDateTimeEdit* m_pDataTimeExpired;
    QLabel* label_p1;
    QLineEditEx* m_pLeLinkPersion1;
    QLabel* label_p2;
    QLineEditEx* m_pLeLinkPersion2;
    QLabel* label_p1tel;
    QLineEdit* m_pLeLinkPersion1Tel;
    QLabel* label_p2tel;
    QLineEdit* m_pLeLinkPersion2Tel;
    QLabel* label_p1phone;
    QLineEdit* m_pLeLinkPersion1Phone;
    QLabel* label_p2phone;
    QLineEdit* m_pLeLinkPersion2Phone;
    QLabel* label_p1addr;
    QLineEditEx* m_pLeLinkPersion1Addr;
    QLabel* label_p2addr;
    QLineEditEx* m_pLeLinkPersion2Addr;
    QLabel* label_email;
    QLineEdit* m_pLeEmail;
    QLabel* m_pLabelSeviceType;
    QLineEdit* m_pLeSeviceType;
    QLabel* m_pLabelOwner;
    QLineEdit* m_pLeOwner;
    QLabel* m_pLabelDevLocation;
    QLineEditEx* m_pLeDevLocation;
    QLabel* m_pLabelLatitude;
    /* The captions ask for Baidu coordinates, which are offset from plain GPS readings, so the two
       kinds must not be mixed in these fields. */
    QLineEdit* m_pLeLatitude;
    QLabel* m_pLabelLongitude;
    QLineEdit* m_pLeLongitude;
    QLabel* m_pLabelIsOpen;
    /* Has no text of its own; m_pLabelIsOpen to its left carries the caption. */
    QCheckBox* m_pCbxIsPublic;
    QLabel* m_pLabelOpenTime;
    QPushButton* m_pBtnSetOpenTimes;
    QLabel* label_remarks;
    QLineEditEx* m_pLeRemarks;
    QWidget* widget_4;
    QPushButton* m_pBtnPermission;
    QPushButton* m_pBtnUnbindWC;
    /* The caption shows this to be the change to an operating user; pushButton_2 is cancel. */
    QPushButton* pushButton;
    QPushButton* pushButton_2;
    QPushButton* m_pBtnModify;
    QWidget* widget_3;
    QLabel* m_pGif;
    QLabel* m_pLabelNoteMsg;

    /* Run it once, on a form without a layout. Qt's default tab order follows the order of
       creation, so the fields are created in the order in which they are read, left to right and
       top to bottom. */
    void setupUi(QWidget* SetAccountInfoWidget) {
        if (SetAccountInfoWidget->objectName().isEmpty())
            SetAccountInfoWidget->setObjectName("SetAccountInfoWidget");
        /* Fixes the minimum and the maximum size alike, so hiding fields or setting a long message
           rearranges the inside and does not resize the window. */
        SetAccountInfoWidget->setFixedSize(564, 669);
        verticalLayout = new QVBoxLayout(SetAccountInfoWidget);
        verticalLayout->setObjectName("verticalLayout");
        /* Leaves a rim of one pixel where the window itself stays visible around the body. The
           body is therefore 562 x 667, and its contents, after its own margins, are 542 wide. */
        verticalLayout->setContentsMargins(1, 1, 1, 1);
        widget = Make<QWidget>(SetAccountInfoWidget, "widget");
        auto* body = new QVBoxLayout(widget);
        body->setContentsMargins(10, 2, 10, 8);
        body->setSpacing(6);
        verticalLayout->addWidget(widget);

        m_pWidgetTitle = Make<QWidget>(widget, "m_pWidgetTitle");
        auto* title = new QHBoxLayout(m_pWidgetTitle);
        title->setContentsMargins(0, 0, 0, 0);
        m_pLabelTitle = Make<QLabel>(m_pWidgetTitle, "m_pLabelTitle");
        /* White text needs a dark ground, and this style sets none; it has to come from whatever
           paints behind the title. */
        m_pLabelTitle->setStyleSheet("color:white;padding-left:6px;");
        title->addWidget(m_pLabelTitle, 1);
        m_pBtnClose = Make<QTitleBarButton>(m_pWidgetTitle, "m_pBtnClose");
        m_pBtnClose->setFixedSize(31, 18);
        title->addWidget(m_pBtnClose);
        body->addWidget(m_pWidgetTitle);

        groupBox_base_1 = Make<QGroupBox>(widget, "groupBox_base_1");
        auto* base = Grid(groupBox_base_1);
        /* The next free grid row, used for both groups in turn. In this one the type takes row 0,
           the login name row 1, the passwords row 2, the score and SMS count row 3 and the area
           row 4. */
        int row = 0;
        label_type = Label(groupBox_base_1, "label_type");
        m_pLeAccountType = Make<QLineEdit>(groupBox_base_1, "m_pLeAccountType");
        m_pLeAccountType->setReadOnly(true);
        m_pCbxAccountType = Make<QComboBox>(groupBox_base_1, "m_pCbxAccountType");
        base->addWidget(label_type, row, 0);
        /* Two widgets cannot share a grid cell neatly by themselves, so a nested row holds them.
           It only arranges them; their parent remains the group box. */
        auto* typeRow = new QHBoxLayout();
        typeRow->addWidget(m_pLeAccountType);
        typeRow->addWidget(m_pCbxAccountType);
        base->addLayout(typeRow, row, 1);
        /* Rows placed without Pair() have to move the counter on by hand, or the next pair would
           land on top of this one. */
        ++row;
        label_id = Label(groupBox_base_1, "label_id");
        m_pLeAccountID = Make<QLineEdit>(groupBox_base_1, "m_pLeAccountID");
        label_alias = Label(groupBox_base_1, "label_alias");
        m_pLeNickName = Make<QLineEditEx>(groupBox_base_1, "m_pLeNickName");
        /* The postfix increment passes the current row and then steps to the next, so pairs can be
           added or reordered without renumbering the rest. */
        Pair(base, row++, label_id, m_pLeAccountID, label_alias, m_pLeNickName);
        label_pwd = Label(groupBox_base_1, "label_pwd");
        m_pLePwd = Make<QLineEdit>(groupBox_base_1, "m_pLePwd");
        label_pwd2 = Label(groupBox_base_1, "label_pwd2");
        m_pLePwdSure = Make<QLineEdit>(groupBox_base_1, "m_pLePwdSure");
        Pair(base, row++, label_pwd, m_pLePwd, label_pwd2, m_pLePwdSure);
        m_pLabelClubScore = Label(groupBox_base_1, "m_pLabelClubScore");
        m_pLeClubScore = Make<QLineEdit>(groupBox_base_1, "m_pLeClubScore");
        m_pLabelSmsCnt = Label(groupBox_base_1, "m_pLabelSmsCnt");
        m_pLeSmsCnt = Make<QLineEdit>(groupBox_base_1, "m_pLeSmsCnt");
        Pair(base, row++, m_pLabelClubScore, m_pLeClubScore, m_pLabelSmsCnt, m_pLeSmsCnt);
        m_pLabelArea = Label(groupBox_base_1, "m_pLabelArea");
        m_pLeArea = Make<QLineEdit>(groupBox_base_1, "m_pLeArea");
        /* Fills only the left half of the last row, which is why Pair() is not used; columns 2 and
           3 stay empty. */
        base->addWidget(m_pLabelArea, row, 0);
        base->addWidget(m_pLeArea, row, 1);
        body->addWidget(groupBox_base_1);

        groupBox_2_11 = Make<QGroupBox>(widget, "groupBox_2_11");
        auto* detail = Grid(groupBox_2_11);
        /* The second group has a grid of its own, so counting starts again: the dates are in row 0
           and the remarks end up in row 9. */
        row = 0;
        label_create = Label(groupBox_2_11, "label_create");
        m_pDataTimeCreate = Make<QDateTimeEdit>(groupBox_2_11, "m_pDataTimeCreate");
        m_pLabelEndTime = Label(groupBox_2_11, "m_pLabelEndTime");
        m_pDataTimeExpired = Make<QDateTimeEdit>(groupBox_2_11, "m_pDataTimeExpired");
        /* Runs after both edits were created, because the list copies the pointer values. HH is
           the 24-hour form, so three in the afternoon shows as 15. */
        for (QDateTimeEdit* edit : {m_pDataTimeCreate, m_pDataTimeExpired}) {
            edit->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
            edit->setCalendarPopup(true);
        }
        Pair(detail, row++, label_create, m_pDataTimeCreate, m_pLabelEndTime, m_pDataTimeExpired);
        label_p1 = Label(groupBox_2_11, "label_p1");
        m_pLeLinkPersion1 = Make<QLineEditEx>(groupBox_2_11, "m_pLeLinkPersion1");
        label_p2 = Label(groupBox_2_11, "label_p2");
        m_pLeLinkPersion2 = Make<QLineEditEx>(groupBox_2_11, "m_pLeLinkPersion2");
        /* From here to the addresses the left half of a row belongs to contact 1 and the right
           half to contact 2. */
        Pair(detail, row++, label_p1, m_pLeLinkPersion1, label_p2, m_pLeLinkPersion2);
        label_p1tel = Label(groupBox_2_11, "label_p1tel");
        m_pLeLinkPersion1Tel = Make<QLineEdit>(groupBox_2_11, "m_pLeLinkPersion1Tel");
        label_p2tel = Label(groupBox_2_11, "label_p2tel");
        m_pLeLinkPersion2Tel = Make<QLineEdit>(groupBox_2_11, "m_pLeLinkPersion2Tel");
        Pair(detail, row++, label_p1tel, m_pLeLinkPersion1Tel, label_p2tel, m_pLeLinkPersion2Tel);
        label_p1phone = Label(groupBox_2_11, "label_p1phone");
        m_pLeLinkPersion1Phone = Make<QLineEdit>(groupBox_2_11, "m_pLeLinkPersion1Phone");
        label_p2phone = Label(groupBox_2_11, "label_p2phone");
        m_pLeLinkPersion2Phone = Make<QLineEdit>(groupBox_2_11, "m_pLeLinkPersion2Phone");
        Pair(detail, row++, label_p1phone, m_pLeLinkPersion1Phone, label_p2phone, m_pLeLinkPersion2Phone);
        label_p1addr = Label(groupBox_2_11, "label_p1addr");
        m_pLeLinkPersion1Addr = Make<QLineEditEx>(groupBox_2_11, "m_pLeLinkPersion1Addr");
        label_p2addr = Label(groupBox_2_11, "label_p2addr");
        m_pLeLinkPersion2Addr = Make<QLineEditEx>(groupBox_2_11, "m_pLeLinkPersion2Addr");
        Pair(detail, row++, label_p1addr, m_pLeLinkPersion1Addr, label_p2addr, m_pLeLinkPersion2Addr);
        label_email = Label(groupBox_2_11, "label_email");
        m_pLeEmail = Make<QLineEdit>(groupBox_2_11, "m_pLeEmail");
        /* A grid column is at least as wide as its widest minimum, so this one field keeps the
           whole left field column at 174 pixels or more. */
        m_pLeEmail->setMinimumWidth(174);
        m_pLabelSeviceType = Label(groupBox_2_11, "m_pLabelSeviceType");
        m_pLeSeviceType = Make<QLineEdit>(groupBox_2_11, "m_pLeSeviceType");
        Pair(detail, row++, label_email, m_pLeEmail, m_pLabelSeviceType, m_pLeSeviceType);
        m_pLabelOwner = Label(groupBox_2_11, "m_pLabelOwner");
        m_pLeOwner = Make<QLineEdit>(groupBox_2_11, "m_pLeOwner");
        m_pLabelDevLocation = Label(groupBox_2_11, "m_pLabelDevLocation");
        m_pLeDevLocation = Make<QLineEditEx>(groupBox_2_11, "m_pLeDevLocation");
        Pair(detail, row++, m_pLabelOwner, m_pLeOwner, m_pLabelDevLocation, m_pLeDevLocation);
        m_pLabelLatitude = Label(groupBox_2_11, "m_pLabelLatitude");
        m_pLeLatitude = Make<QLineEdit>(groupBox_2_11, "m_pLeLatitude");
        m_pLabelLongitude = Label(groupBox_2_11, "m_pLabelLongitude");
        m_pLeLongitude = Make<QLineEdit>(groupBox_2_11, "m_pLeLongitude");
        Pair(detail, row++, m_pLabelLatitude, m_pLeLatitude, m_pLabelLongitude, m_pLeLongitude);
        m_pLabelIsOpen = Label(groupBox_2_11, "m_pLabelIsOpen");
        m_pCbxIsPublic = Make<QCheckBox>(groupBox_2_11, "m_pCbxIsPublic");
        m_pLabelOpenTime = Label(groupBox_2_11, "m_pLabelOpenTime");
        m_pBtnSetOpenTimes = Make<QPushButton>(groupBox_2_11, "m_pBtnSetOpenTimes");
        Pair(detail, row++, m_pLabelIsOpen, m_pCbxIsPublic, m_pLabelOpenTime, m_pBtnSetOpenTimes);
        label_remarks = Label(groupBox_2_11, "label_remarks");
        m_pLeRemarks = Make<QLineEditEx>(groupBox_2_11, "m_pLeRemarks");
        detail->addWidget(label_remarks, row, 0);
        /* Spans one row and three columns, 1 to 3, so the remarks run to the right edge of the
           group. */
        detail->addWidget(m_pLeRemarks, row, 1, 1, 3);
        /* row was not advanced after the remarks, so this is the empty row 10 beneath them. It
           takes the spare height and keeps the rows above packed at the top, also when some of
           them are hidden. A row added below the remarks has to move this stretch down with it. */
        detail->setRowStretch(row + 1, 1);
        /* The only block of the body with a stretch factor: height left over in the fixed window
           goes to the details and not to the title, the buttons or the status line. */
        body->addWidget(groupBox_2_11, 1);

        widget_4 = Make<QWidget>(widget, "widget_4");
        auto* buttons = new QHBoxLayout(widget_4);
        buttons->setContentsMargins(0, 0, 0, 0);
        m_pBtnPermission = Make<QPushButton>(widget_4, "m_pBtnPermission");
        m_pBtnUnbindWC = Make<QPushButton>(widget_4, "m_pBtnUnbindWC");
        pushButton = Make<QPushButton>(widget_4, "pushButton");
        pushButton_2 = Make<QPushButton>(widget_4, "pushButton_2");
        m_pBtnModify = Make<QPushButton>(widget_4, "m_pBtnModify");
        buttons->addWidget(m_pBtnPermission);
        buttons->addWidget(m_pBtnUnbindWC);
        buttons->addWidget(pushButton);
        /* Splits the row: the account actions stay at the left, cancel and modify at the right.
           Hiding an action does not move the right pair. */
        buttons->addStretch(1);
        buttons->addWidget(pushButton_2);
        buttons->addWidget(m_pBtnModify);
        body->addWidget(widget_4);

        widget_3 = Make<QWidget>(widget, "widget_3");
        /* Keeps the line at 26 pixels or more, just above the 24 of the picture, so it does not
           collapse when there is no message. */
        widget_3->setMinimumHeight(26);
        auto* status = new QHBoxLayout(widget_3);
        status->setContentsMargins(0, 0, 0, 0);
        m_pGif = Make<QLabel>(widget_3, "m_pGif");
        /* The fixed size reserves the place of the picture, so the message starts at the same
           position with or without one. */
        m_pGif->setFixedSize(24, 24);
        m_pLabelNoteMsg = Make<QLabel>(widget_3, "m_pLabelNoteMsg");
        /* The message is read as markup. Text that may contain < or & has to be escaped before it
           is put here. */
        m_pLabelNoteMsg->setTextFormat(Qt::RichText);
        /* The window cannot grow sideways, so a long message has to break into further lines. */
        m_pLabelNoteMsg->setWordWrap(true);
        status->addWidget(m_pGif);
        status->addWidget(m_pLabelNoteMsg, 1);
        body->addWidget(widget_3);

        /* Has to stay last: it writes through nearly all the members created above. */
        retranslateUi(SetAccountInfoWidget);
    }

    /* Touches texts only and can run again after a language change. It also resets the titles and
       button captions to these defaults, so a form that has set its own must set them again
       afterwards. */
    void retranslateUi(QWidget* SetAccountInfoWidget) {
        auto tr = [](const char* text) { return QCoreApplication::translate("SetAccountInfoWidget", text); };
        SetAccountInfoWidget->setWindowTitle(tr("操作结果"));
        m_pLabelTitle->setText(tr("操作结果"));
        m_pBtnClose->setToolTip(tr("关闭"));
        groupBox_base_1->setTitle(tr("基本资料"));
        label_type->setText(tr("类型"));
        label_id->setText(tr("登录用户名"));
        label_alias->setText(tr("显示别名"));
        label_pwd->setText(tr("登录密码"));
        label_pwd2->setText(tr("确认密码"));
        m_pLabelClubScore->setText(tr("运营积分"));
        m_pLabelSmsCnt->setText(tr("短信数量"));
        m_pLabelArea->setText(tr("所属区域"));
        /* The asterisks here and in the captions below are plain text. They tell the user what is
           required but enforce nothing, so they have to be kept in step with the check the form
           makes. */
        groupBox_2_11->setTitle(tr("详细资料(*必填)"));
        label_create->setText(tr("开户时间"));
        m_pLabelEndTime->setText(tr("到期时间"));
        label_p1->setText(tr("联系人1(*)"));
        label_p2->setText(tr("联系人2"));
        label_p1tel->setText(tr("联系人1电话(*)"));
        label_p2tel->setText(tr("联系人2电话"));
        label_p1phone->setText(tr("联系人1手机(*)"));
        label_p2phone->setText(tr("联系人2手机"));
        label_p1addr->setText(tr("联系人1地址(*)"));
        label_p2addr->setText(tr("联系人2地址"));
        label_email->setText(tr("电子邮箱(*)"));
        m_pLabelSeviceType->setText(tr("设备所属行业"));
        m_pLabelOwner->setText(tr("设备拥有者"));
        m_pLabelDevLocation->setText(tr("设备安装地"));
        m_pLabelLatitude->setText(tr("百度纬度"));
        m_pLabelLongitude->setText(tr("百度经度"));
        m_pLabelIsOpen->setText(tr("设备是否公开"));
        m_pLabelOpenTime->setText(tr("公开时间段"));
        m_pBtnSetOpenTimes->setText(tr("设置公开时间段"));
        label_remarks->setText(tr("备注"));
        m_pBtnPermission->setText(tr("权限管理"));
        m_pBtnUnbindWC->setText(tr("取消微信绑定"));
        pushButton->setText(tr("用户类型转运营"));
        pushButton_2->setText(tr("取消"));
        m_pBtnModify->setText(tr("修改"));
    }

private:
    /* T needs a constructor that takes the parent, which becomes the owner. The object name is
       what style sheets and findChild() go by. */
    template <typename T>
    static T* Make(QWidget* parent, const char* name) {
        auto* widget = new T(parent);
        widget->setObjectName(name);
        return widget;
    }
    /* Right alignment puts each caption directly against its field, whatever the width of the
       caption column. */
    static QLabel* Label(QWidget* parent, const char* name) {
        auto* label = Make<QLabel>(parent, name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    }
    /* Sets up the columns Pair() relies on: captions in 0 and 2, fields in 1 and 3. Only the field
       columns stretch, with equal factors, so captions get the width they need and the fields
       share the rest. */
    static QGridLayout* Grid(QWidget* group) {
        auto* grid = new QGridLayout(group);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(5);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        return grid;
    }
    /* The widgets must already be children of the group that owns the grid. The caller picks the
       row, and nothing checks whether it is free. */
    static void Pair(QGridLayout* grid, int row, QWidget* label1, QWidget* field1, QWidget* label2, QWidget* field2) {
        grid->addWidget(label1, row, 0);
        grid->addWidget(field1, row, 1);
        grid->addWidget(label2, row, 2);
        grid->addWidget(field2, row, 3);
    }
};
