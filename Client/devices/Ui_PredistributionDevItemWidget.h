/*
 * Builds the form on which a request to assign a device is read and then refused or agreed to,
 * with account data at the top and contacts, location and handling data below. setupUi runs first:
 * it creates the widgets, puts them in nested layouts, links the tab order and ends with
 * retranslateUi, which writes the texts through Qt's translator. No signal is connected and no
 * input is checked here; that is left to whoever holds the public pointers. Both methods work on
 * those pointers, so retranslateUi can run again after a language change, but not before setupUi.
 */
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "FormBuilder.h"
#include "QLineEditEx.h"
#include "QTitleBarButton.h"

/* The object is not a widget and has no destructor. Its widgets hang under the form once they are
   in the layouts, so Qt deletes them with the form, and the pointers dangle from then on. */
class Ui_PredistributionDevItemWidget {
public:
    /* The pointers have no initializers; they are valid only after setupUi has set them. */
    QVBoxLayout* verticalLayout;
    QWidget* m_pWidgetTitle;
    QLabel* m_pLabelTitle;
    QTitleBarButton* m_pBtnClose;
    QGroupBox* groupBox;
    QLabel* label_type;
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
    QLabel* m_pLabelArea;
    QLineEdit* m_pLeArea;
    QGroupBox* groupBox_2;
    QLabel* label_create;
    QDateTimeEdit* m_pDataTimeCreate;
    QLabel* m_pLabelEndTime;
    QDateTimeEdit* m_pDataTimeExpired;
    QLabel* label_email;
    QLineEdit* m_pLeEmail;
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
    QLabel* m_pLabelOwner;
    QLineEdit* m_pLeOwner;
    QLabel* m_pLabelSeviceType;
    QLineEdit* m_pLeSeviceType;
    QLabel* m_pLabelDevLocation;
    QLineEditEx* m_pLeDevLocation;
    QLabel* m_pLabelLatitude;
    QLineEdit* m_pLeLatitude;
    QLabel* m_pLabelLongitude;
    QLineEdit* m_pLeLongitude;
    QLabel* label_remarks;
    QLineEdit* m_pLeRemarks;
    QLabel* label_commit;
    QLineEdit* m_pLeCommitUser;
    QLabel* label_commitTime;
    QDateTimeEdit* m_pDtCommit;
    QLabel* label_power;
    QComboBox* m_pCbxPower;
    QLabel* label_processUser;
    QLineEdit* m_pLeProcessUser;
    QLabel* label_processTime;
    QDateTimeEdit* m_pDtProcess;
    QLabel* label_processRemarks;
    QLineEdit* m_pLeProcessRemarks;
    QLabel* m_pLabelIsOpen;
    QCheckBox* m_pCbxIsPublic;
    QLabel* m_pLabelOpenTime;
    QPushButton* m_pBtnSetOpenTimes;
    QWidget* widget_bottom;
    /* The back button, going by the text retranslateUi gives it (返回); the name doesn't tell. */
    QPushButton* pushButton_2;
    QLabel* m_pGif;
    QLabel* m_pLabelNoteMsg;
    QPushButton* m_pBtnDisagree;
    QPushButton* m_pBtnAgree;

    /* Call it once for a form. A second run would overwrite the pointers with a second set of
       widgets, while Qt refuses a new layout on a widget that already has one. */
    void setupUi(QWidget* form) {
        using namespace formbuilder;
        /* A name given by the caller stays. Style sheets and findChild select by object name, so
           changing it can break them. */
        if (form->objectName().isEmpty())
            form->setObjectName("PredistributionDevItemWidget");
        /* This is only the starting size; the layout shares out the room again whenever the form
           is resized. */
        form->resize(557, 703);
        verticalLayout = new QVBoxLayout(form);
        /* One pixel at each edge stays free of child widgets, so what the form itself paints can
           show there. */
        verticalLayout->setContentsMargins(1, 1, 1, 1);
        verticalLayout->setSpacing(4);

        m_pWidgetTitle = Make<QWidget>(form, "m_pWidgetTitle");
        /* The close button is 18 pixels high and fits in this bar of 20 with its zero margins; a
           taller button needs a taller bar. */
        m_pWidgetTitle->setFixedHeight(20);
        auto* title = new QHBoxLayout(m_pWidgetTitle);
        title->setContentsMargins(0, 0, 0, 0);
        m_pLabelTitle = Make<QLabel>(m_pWidgetTitle, "m_pLabelTitle");
        m_pLabelTitle->setStyleSheet("color:white;padding-left:6px;");
        m_pBtnClose = Make<QTitleBarButton>(m_pWidgetTitle, "m_pBtnClose");
        m_pBtnClose->setFixedSize(31, 18);
        /* The label takes the stretch, which pushes the close button to the right end.
           retranslateUi gives the label no text, so it is empty until the form's user sets one. */
        title->addWidget(m_pLabelTitle, 1);
        title->addWidget(m_pBtnClose);
        verticalLayout->addWidget(m_pWidgetTitle);

        groupBox = Make<QGroupBox>(form, "groupBox");
        auto* base = Grid(groupBox);
        label_type = Label(groupBox, "label_type");
        m_pLeAccountType = Make<QLineEdit>(groupBox, "m_pLeAccountType");
        m_pLeAccountType->setReadOnly(true);
        m_pCbxAccountType = Make<QComboBox>(groupBox, "m_pCbxAccountType");
        /* The type has two widgets in one grid cell, a read-only text and a combo box. Hiding one
           gives its room to the other without moving anything else in the grid. */
        auto* typeRow = new QHBoxLayout();
        typeRow->addWidget(m_pLeAccountType);
        typeRow->addWidget(m_pCbxAccountType);
        base->addWidget(label_type, 0, 0);
        base->addLayout(typeRow, 0, 1);
        label_id = Label(groupBox, "label_id");
        m_pLeAccountID = Make<QLineEdit>(groupBox, "m_pLeAccountID");
        label_alias = Label(groupBox, "label_alias");
        m_pLeNickName = Make<QLineEditEx>(groupBox, "m_pLeNickName");
        /* Row 1 stays empty, as row 4 does below. An empty grid row takes no height unless it gets
           a minimum or a stretch, so gaps in the numbering don't show. */
        Pair(base, 2, label_id, m_pLeAccountID, label_alias, m_pLeNickName);
        label_pwd = Label(groupBox, "label_pwd");
        m_pLePwd = Make<QLineEdit>(groupBox, "m_pLePwd");
        label_pwd2 = Label(groupBox, "label_pwd2");
        m_pLePwdSure = Make<QLineEdit>(groupBox, "m_pLePwdSure");
        Pair(base, 3, label_pwd, m_pLePwd, label_pwd2, m_pLePwdSure);
        m_pLabelArea = Label(groupBox, "m_pLabelArea");
        m_pLeArea = Make<QLineEdit>(groupBox, "m_pLeArea");
        base->addWidget(m_pLabelArea, 5, 0);
        /* A span of three from column 1 covers columns 1 to 3, so the area field runs under both
           fields of the paired rows. */
        base->addWidget(m_pLeArea, 5, 1, 1, 3);
        verticalLayout->addWidget(groupBox);

        groupBox_2 = Make<QGroupBox>(form, "groupBox_2");
        auto* detail = Grid(groupBox_2);
        label_create = Label(groupBox_2, "label_create");
        m_pDataTimeCreate = Make<QDateTimeEdit>(groupBox_2, "m_pDataTimeCreate");
        /* Read-only stops the user's input, but code can still set the value with setDateTime. */
        m_pDataTimeCreate->setReadOnly(true);
        m_pLabelEndTime = Label(groupBox_2, "m_pLabelEndTime");
        m_pDataTimeExpired = Make<QDateTimeEdit>(groupBox_2, "m_pDataTimeExpired");
        Pair(detail, 0, label_create, m_pDataTimeCreate, m_pLabelEndTime, m_pDataTimeExpired);
        label_email = Label(groupBox_2, "label_email");
        m_pLeEmail = Make<QLineEdit>(groupBox_2, "m_pLeEmail");
        detail->addWidget(label_email, 2, 0);
        detail->addWidget(m_pLeEmail, 2, 1, 1, 3);
        label_p1 = Label(groupBox_2, "label_p1");
        m_pLeLinkPersion1 = Make<QLineEditEx>(groupBox_2, "m_pLeLinkPersion1");
        label_p2 = Label(groupBox_2, "label_p2");
        m_pLeLinkPersion2 = Make<QLineEditEx>(groupBox_2, "m_pLeLinkPersion2");
        /* Rows 4 to 7 hold the two contacts side by side, contact 1 first in each Pair: name,
           telephone, mobile, address. Only contact 1's labels carry the (*) for required, and that
           star is plain text which this class doesn't enforce. */
        Pair(detail, 4, label_p1, m_pLeLinkPersion1, label_p2, m_pLeLinkPersion2);
        label_p1tel = Label(groupBox_2, "label_p1tel");
        m_pLeLinkPersion1Tel = Make<QLineEdit>(groupBox_2, "m_pLeLinkPersion1Tel");
        label_p2tel = Label(groupBox_2, "label_p2tel");
        m_pLeLinkPersion2Tel = Make<QLineEdit>(groupBox_2, "m_pLeLinkPersion2Tel");
        /* Tel is labelled 电话 (telephone) and Phone, in the next row, 手机 (mobile). The fields have
           the same type, so the compiler won't notice if they are exchanged. */
        Pair(detail, 5, label_p1tel, m_pLeLinkPersion1Tel, label_p2tel, m_pLeLinkPersion2Tel);
        label_p1phone = Label(groupBox_2, "label_p1phone");
        m_pLeLinkPersion1Phone = Make<QLineEdit>(groupBox_2, "m_pLeLinkPersion1Phone");
        label_p2phone = Label(groupBox_2, "label_p2phone");
        m_pLeLinkPersion2Phone = Make<QLineEdit>(groupBox_2, "m_pLeLinkPersion2Phone");
        Pair(detail, 6, label_p1phone, m_pLeLinkPersion1Phone, label_p2phone, m_pLeLinkPersion2Phone);
        label_p1addr = Label(groupBox_2, "label_p1addr");
        m_pLeLinkPersion1Addr = Make<QLineEditEx>(groupBox_2, "m_pLeLinkPersion1Addr");
        label_p2addr = Label(groupBox_2, "label_p2addr");
        m_pLeLinkPersion2Addr = Make<QLineEditEx>(groupBox_2, "m_pLeLinkPersion2Addr");
        Pair(detail, 7, label_p1addr, m_pLeLinkPersion1Addr, label_p2addr, m_pLeLinkPersion2Addr);
        m_pLabelOwner = Label(groupBox_2, "m_pLabelOwner");
        m_pLeOwner = Make<QLineEdit>(groupBox_2, "m_pLeOwner");
        m_pLabelSeviceType = Label(groupBox_2, "m_pLabelSeviceType");
        m_pLeSeviceType = Make<QLineEdit>(groupBox_2, "m_pLeSeviceType");
        Pair(detail, 9, m_pLabelOwner, m_pLeOwner, m_pLabelSeviceType, m_pLeSeviceType);
        m_pLabelDevLocation = Label(groupBox_2, "m_pLabelDevLocation");
        m_pLeDevLocation = Make<QLineEditEx>(groupBox_2, "m_pLeDevLocation");
        detail->addWidget(m_pLabelDevLocation, 10, 0);
        detail->addWidget(m_pLeDevLocation, 10, 1, 1, 3);
        m_pLabelLatitude = Label(groupBox_2, "m_pLabelLatitude");
        m_pLeLatitude = Make<QLineEdit>(groupBox_2, "m_pLeLatitude");
        m_pLabelLongitude = Label(groupBox_2, "m_pLabelLongitude");
        m_pLeLongitude = Make<QLineEdit>(groupBox_2, "m_pLeLongitude");
        /* Latitude comes first and longitude second, in the tab order too. */
        Pair(detail, 11, m_pLabelLatitude, m_pLeLatitude, m_pLabelLongitude, m_pLeLongitude);
        label_remarks = Label(groupBox_2, "label_remarks");
        m_pLeRemarks = Make<QLineEdit>(groupBox_2, "m_pLeRemarks");
        detail->addWidget(label_remarks, 13, 0);
        detail->addWidget(m_pLeRemarks, 13, 1, 1, 3);
        label_commit = Label(groupBox_2, "label_commit");
        m_pLeCommitUser = Make<QLineEdit>(groupBox_2, "m_pLeCommitUser");
        label_commitTime = Label(groupBox_2, "label_commitTime");
        m_pDtCommit = Make<QDateTimeEdit>(groupBox_2, "m_pDtCommit");
        Pair(detail, 14, label_commit, m_pLeCommitUser, label_commitTime, m_pDtCommit);
        label_power = Label(groupBox_2, "label_power");
        /* The items come from retranslateUi, so the box is empty until the last call of this
           method. */
        m_pCbxPower = Make<QComboBox>(groupBox_2, "m_pCbxPower");
        detail->addWidget(label_power, 15, 0);
        detail->addWidget(m_pCbxPower, 15, 1);
        label_processUser = Label(groupBox_2, "label_processUser");
        m_pLeProcessUser = Make<QLineEdit>(groupBox_2, "m_pLeProcessUser");
        /* The handler's ID can be shown but not typed, while the time and the remarks that go with
           it are left editable by this method. */
        m_pLeProcessUser->setReadOnly(true);
        label_processTime = Label(groupBox_2, "label_processTime");
        m_pDtProcess = Make<QDateTimeEdit>(groupBox_2, "m_pDtProcess");
        Pair(detail, 16, label_processUser, m_pLeProcessUser, label_processTime, m_pDtProcess);
        label_processRemarks = Label(groupBox_2, "label_processRemarks");
        m_pLeProcessRemarks = Make<QLineEdit>(groupBox_2, "m_pLeProcessRemarks");
        detail->addWidget(label_processRemarks, 17, 0);
        detail->addWidget(m_pLeProcessRemarks, 17, 1, 1, 3);
        m_pLabelIsOpen = Label(groupBox_2, "m_pLabelIsOpen");
        m_pCbxIsPublic = Make<QCheckBox>(groupBox_2, "m_pCbxIsPublic");
        m_pLabelOpenTime = Label(groupBox_2, "m_pLabelOpenTime");
        m_pBtnSetOpenTimes = Make<QPushButton>(groupBox_2, "m_pBtnSetOpenTimes");
        Pair(detail, 18, m_pLabelIsOpen, m_pCbxIsPublic, m_pLabelOpenTime, m_pBtnSetOpenTimes);
        /* The four dates share one format with seconds and a 24-hour clock, so five past two in
           the afternoon shows as 14:05:00. It shapes only what is shown and typed; the value stays
           a QDateTime, to be read with dateTime() instead of parsing the text. */
        for (QDateTimeEdit* edit : {m_pDataTimeCreate, m_pDataTimeExpired, m_pDtCommit, m_pDtProcess}) {
            edit->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
            edit->setCalendarPopup(true);
        }
        /* Row 19 lies just below the last used row, 18, and holds nothing. It takes the spare
           height of the box, so the rows above stay packed at the top. If fields are added from
           row 19 on, this number has to move down with them. */
        detail->setRowStretch(19, 1);
        /* The stretch of 1 sends the form's spare height to this box; the title, the first box and
           the bottom bar have none and keep to the height they need. */
        verticalLayout->addWidget(groupBox_2, 1);

        widget_bottom = Make<QWidget>(form, "widget_bottom");
        auto* bottom = new QHBoxLayout(widget_bottom);
        bottom->setContentsMargins(9, 2, 9, 8);
        pushButton_2 = Make<QPushButton>(widget_bottom, "pushButton_2");
        m_pGif = Make<QLabel>(widget_bottom, "m_pGif");
        m_pGif->setFixedSize(20, 20);
        /* The picture is fitted to the 20 by 20 label whatever its own proportions, so one that
           isn't square is distorted. */
        m_pGif->setScaledContents(true);
        m_pLabelNoteMsg = Make<QLabel>(widget_bottom, "m_pLabelNoteMsg");
        /* Text set on this label is parsed as HTML. Plain text that can contain < or & has to go
           through toHtmlEscaped first, or parts of it can vanish from the message. */
        m_pLabelNoteMsg->setTextFormat(Qt::RichText);
        m_pBtnDisagree = Make<QPushButton>(widget_bottom, "m_pBtnDisagree");
        m_pBtnAgree = Make<QPushButton>(widget_bottom, "m_pBtnAgree");
        bottom->addWidget(pushButton_2);
        /* This stretch and the equal one after the message keep the picture and the message in the
           middle, between the back button and the two decision buttons. */
        bottom->addStretch(1);
        bottom->addWidget(m_pGif);
        bottom->addWidget(m_pLabelNoteMsg);
        bottom->addStretch(1);
        bottom->addWidget(m_pBtnDisagree);
        bottom->addWidget(m_pBtnAgree);
        verticalLayout->addWidget(widget_bottom);

        /* Tab goes through contact 1, owner and location before it reaches contact 2, and the
           account ID comes last although it stands near the top. A widget left out of the list,
           such as m_pLeRemarks, is not part of this run. */
        QWidget* order[] = {m_pLeNickName, m_pLePwd, m_pLePwdSure, m_pLeAccountType, m_pCbxAccountType,
                            m_pDataTimeCreate, m_pDataTimeExpired, m_pLeEmail, m_pLeLinkPersion1,
                            m_pLeLinkPersion1Tel, m_pLeLinkPersion1Phone, m_pLeLinkPersion1Addr, m_pLeOwner,
                            m_pLeDevLocation, m_pLeLinkPersion2, m_pLeLinkPersion2Tel, m_pLeLinkPersion2Phone,
                            m_pLeLinkPersion2Addr, m_pLeSeviceType, m_pLeLatitude, m_pLeLongitude, m_pCbxIsPublic,
                            m_pBtnSetOpenTimes, m_pLeAccountID};
        /* setTabOrder puts its second widget right after its first, so the pairs must be linked
           from front to back. With 24 entries i goes from 1 to 23: the first link is nickname to
           password, the last the open times button to the account ID. Starting at 1 keeps order[i
           - 1] inside the array. */
        for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
        /* This has to stay behind the creation of the widgets, since it writes to widgets from
           every part of the form. */
        retranslateUi(form);
    }

    /* Writes to existing widgets and creates none, so it can be called again when another
       translator is installed. The line edits and the dates are not touched, so what was entered
       there stays. */
    void retranslateUi(QWidget* form) {
        /* The first argument is the translation context and must match the one in the translation
           file; with no match, translate returns the text given here. The class is no QObject and
           has no tr of its own, hence the lambda. */
        auto tr = [](const char* text) { return QCoreApplication::translate("PredistributionDevItemWidget", text); };
        form->setWindowTitle("Form");
        m_pBtnClose->setToolTip(tr("关闭"));
        groupBox->setTitle(tr("基本资料"));
        label_type->setText(tr("类型"));
        label_id->setText(tr("ID"));
        label_alias->setText(tr("别名"));
        label_pwd->setText(tr("登录密码"));
        label_pwd2->setText(tr("确认密码"));
        m_pLabelArea->setText(tr("所属区域"));
        groupBox_2->setTitle(tr("详细资料(*必填)"));
        label_create->setText(tr("开户时间"));
        m_pLabelEndTime->setText(tr("到期时间"));
        label_email->setText(tr("电子邮箱"));
        label_p1->setText(tr("联系人1(*)"));
        label_p2->setText(tr("联系人2"));
        label_p1tel->setText(tr("联系人1电话(*)"));
        label_p2tel->setText(tr("联系人2电话"));
        label_p1phone->setText(tr("联系人1手机(*)"));
        label_p2phone->setText(tr("联系人2手机"));
        label_p1addr->setText(tr("联系人1地址(*)"));
        label_p2addr->setText(tr("联系人2地址"));
        m_pLabelOwner->setText(tr("设备拥有者"));
        m_pLabelSeviceType->setText(tr("设备所属行业"));
        m_pLabelDevLocation->setText(tr("设备安装地"));
        m_pLabelLatitude->setText(tr("百度纬度"));
        m_pLabelLongitude->setText(tr("百度经度"));
        label_remarks->setText(tr("设备备注"));
        label_commit->setText(tr("提交人ID"));
        label_commitTime->setText(tr("请求提交时间"));
        label_power->setText(tr("设备操作权限"));
        /* Clearing first keeps a second call from adding the two items again. It also drops the
           choice: after the refill index 0 (普通, ordinary) is current, even if 1 (高级, advanced) was
           chosen before. */
        m_pCbxPower->clear();
        m_pCbxPower->addItems({tr("普通"), tr("高级")});
        label_processUser->setText(tr("处理人ID"));
        label_processTime->setText(tr("处理时间"));
        label_processRemarks->setText(tr("处理备注"));
        m_pLabelIsOpen->setText(tr("设备是否公开"));
        m_pLabelOpenTime->setText(tr("公开时间段"));
        m_pBtnSetOpenTimes->setText(tr("设置公开时间段"));
        pushButton_2->setText(tr("返回"));
        m_pBtnDisagree->setText(tr("不同意分配"));
        m_pBtnAgree->setText(tr("同意分配"));
    }
};
