/*
 * Builds a device data form from a title bar, a group of basic fields, a larger group of details
 * and a bottom strip with a message and the submit button. setupUi creates the widgets and places
 * most fields two to a row through Pair, with WithFlag joining a number field and its check box
 * into one cell. It then chains the tab order, which needs the widgets to exist, and finally calls
 * retranslateUi for captions and service types. Reading, validating and submitting the values is
 * left to the code that uses the public pointers.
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
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "FormBuilder.h"
#include "QLineEditEx.h"
#include "QTitleBarButton.h"

// A plain holder of pointers, not a widget itself. The controls belong to the form given to
// setupUi, so the pointers dangle once that form is destroyed.
class Ui_QTermimalUseMngDevWidget {
public:
    QVBoxLayout* verticalLayout;
    QWidget* m_pWidgetTitle;
    QLabel* m_pLabelTitle;
    QTitleBarButton* m_pBtnClose;
    QGroupBox* m_pGbxBase;
    QLabel* label_id;
    QLineEdit* m_pLeDevID;
    QLabel* label_pwd;
    QLineEdit* m_pLePwd;
    QLabel* label_name;
    QLineEditEx* m_pLeNickname;
    QLabel* m_pLabelOwner;
    QLineEdit* m_pLeOwnerName;
    QLabel* label_ownerId;
    QLineEdit* m_pLeOwnerID;
    QCheckBox* m_pCbxIsPublic;
    QPushButton* m_pBtnSetOpenTimes;
    QLabel* m_pLabelArea;
    QLineEdit* m_pLeArea;
    QGroupBox* m_pGbxDevDetail;
    // Captions the account opening time, while label_21 captions the expiry time.
    QLabel* label_5;
    QDateTimeEdit* m_pDataTimeCreate;
    QLabel* label_21;
    QDateTimeEdit* m_pDataTimeExpired;
    QLabel* label_email;
    QLineEdit* m_pLeEmail;
    QLabel* label_type;
    QComboBox* m_pCombxServiceType;
    QLabel* label_man1;
    QLineEditEx* m_pLeLinkMan1;
    QLabel* label_tel1;
    QLineEdit* m_pLinkMan1TelPhone;
    // The check box numbers do not follow the rows: 1 goes with the mobile of contact 1, 2 with
    // that contact's telephone, 3 with the mobile of contact 2 and 4 with that contact's
    // telephone.
    QCheckBox* checkBox_2;
    QLabel* label_mobile1;
    QLineEdit* m_pLeLinkMan1Mobile;
    QCheckBox* checkBox_1;
    QLabel* label_addr1;
    QLineEditEx* m_pLeLinkMan1Addr;
    QLabel* label_man2;
    QLineEditEx* m_pLeLinkMan2;
    QLabel* label_tel2;
    QLineEdit* m_pLinkMan2TelPhone;
    QCheckBox* checkBox_4;
    QLabel* label_mobile2;
    QLineEdit* m_pLeLinkMan2Mobile;
    QCheckBox* checkBox_3;
    QLabel* label_addr2;
    QLineEditEx* m_pLeLinkMan2Addr;
    QLabel* label_remarks;
    QTextEdit* m_pLeRemarks;
    // Groups the coordinates, the button captioned for picking them (pushButton_2) and the
    // installation address.
    QWidget* widget_7;
    QLabel* label_lat;
    // The captions ask for Baidu latitude and longitude. Baidu coordinates are offset from raw GPS
    // ones, so a GPS reading needs converting before it fits here.
    QLineEdit* m_pLeLatitude;
    QLabel* label_lng;
    QLineEdit* m_pLeLongitude;
    QPushButton* pushButton_2;
    QLabel* label_location;
    QLineEditEx* m_pLeDevLocation;
    QWidget* widget_5;
    // Shows a clickable link rather than a plain caption; its markup is set in retranslateUi.
    QLabel* label_3;
    QLabel* m_pGif;
    QLabel* m_pLabelNoteMsg;
    QPushButton* m_pBtnSubmit;

    // Run this once per form, before any member is used. Locals such as base, detail and position
    // are layouts owned by the widgets they are installed on, so they need no member of their own.
    void setupUi(QWidget* form) {
        using namespace formbuilder;
        if (form->objectName().isEmpty())
            form->setObjectName("QTermimalUseMngDevWidget");
        form->resize(613, 659);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        verticalLayout->setSpacing(4);

        m_pWidgetTitle = Make<QWidget>(form, "m_pWidgetTitle");
        m_pWidgetTitle->setFixedHeight(20);
        auto* title = new QHBoxLayout(m_pWidgetTitle);
        title->setContentsMargins(0, 0, 0, 0);
        m_pLabelTitle = Make<QLabel>(m_pWidgetTitle, "m_pLabelTitle");
        // The caption is white, so it needs a dark background behind it; this class sets none for
        // the title bar.
        m_pLabelTitle->setStyleSheet("color:white;padding-left:6px;");
        m_pBtnClose = Make<QTitleBarButton>(m_pWidgetTitle, "m_pBtnClose");
        // 18 pixels high inside a 20 pixel bar, which leaves 2 pixels to spare; a taller button
        // would call for a taller bar.
        m_pBtnClose->setFixedSize(31, 18);
        // The caption takes the spare width, which keeps the close button at the right end.
        title->addWidget(m_pLabelTitle, 1);
        title->addWidget(m_pBtnClose);
        verticalLayout->addWidget(m_pWidgetTitle);

        m_pGbxBase = Make<QGroupBox>(form, "m_pGbxBase");
        // The fixed height stops this group from competing for extra space; a further row of
        // fields has to fit within the 230 pixels or the number must grow.
        m_pGbxBase->setFixedHeight(230);
        auto* base = Grid(m_pGbxBase);
        label_id = Label(m_pGbxBase, "label_id");
        m_pLeDevID = Make<QLineEdit>(m_pGbxBase, "m_pLeDevID");
        label_pwd = Label(m_pGbxBase, "label_pwd");
        m_pLePwd = Make<QLineEdit>(m_pGbxBase, "m_pLePwd");
        Pair(base, 0, label_id, m_pLeDevID, label_pwd, m_pLePwd);
        label_name = Label(m_pGbxBase, "label_name");
        m_pLeNickname = Make<QLineEditEx>(m_pGbxBase, "m_pLeNickname");
        m_pLabelOwner = Label(m_pGbxBase, "m_pLabelOwner");
        m_pLeOwnerName = Make<QLineEdit>(m_pGbxBase, "m_pLeOwnerName");
        Pair(base, 1, label_name, m_pLeNickname, m_pLabelOwner, m_pLeOwnerName);
        label_ownerId = Label(m_pGbxBase, "label_ownerId");
        m_pLeOwnerID = Make<QLineEdit>(m_pGbxBase, "m_pLeOwnerID");
        m_pCbxIsPublic = Make<QCheckBox>(m_pGbxBase, "m_pCbxIsPublic");
        m_pBtnSetOpenTimes = Make<QPushButton>(m_pGbxBase, "m_pBtnSetOpenTimes");
        // The places that hold a second label and field in the rows above take a check box and a
        // button here.
        Pair(base, 2, label_ownerId, m_pLeOwnerID, m_pCbxIsPublic, m_pBtnSetOpenTimes);
        m_pLabelArea = Label(m_pGbxBase, "m_pLabelArea");
        m_pLeArea = Make<QLineEdit>(m_pGbxBase, "m_pLeArea");
        base->addWidget(m_pLabelArea, 3, 0);
        // The area field spans columns 1 to 3, so it runs the full width beside its label.
        base->addWidget(m_pLeArea, 3, 1, 1, 3);
        verticalLayout->addWidget(m_pGbxBase);

        m_pGbxDevDetail = Make<QGroupBox>(form, "m_pGbxDevDetail");
        m_pGbxDevDetail->setMinimumHeight(348);
        auto* detail = Grid(m_pGbxDevDetail);
        // Each finished row advances this counter: dates use 0, email and type 1, contact names 2,
        // telephones 3, mobiles 4, addresses 5, remarks 6 and the position block 7. A row inserted
        // with row++ shifts the later ones without renumbering.
        int row = 0;
        label_5 = Label(m_pGbxDevDetail, "label_5");
        m_pDataTimeCreate = Make<QDateTimeEdit>(m_pGbxDevDetail, "m_pDataTimeCreate");
        label_21 = Label(m_pGbxDevDetail, "label_21");
        m_pDataTimeExpired = Make<QDateTimeEdit>(m_pGbxDevDetail, "m_pDataTimeExpired");
        for (QDateTimeEdit* edit : {m_pDataTimeCreate, m_pDataTimeExpired}) {
            edit->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
            edit->setCalendarPopup(true);
        }
        Pair(detail, row++, label_5, m_pDataTimeCreate, label_21, m_pDataTimeExpired);
        label_email = Label(m_pGbxDevDetail, "label_email");
        m_pLeEmail = Make<QLineEdit>(m_pGbxDevDetail, "m_pLeEmail");
        label_type = Label(m_pGbxDevDetail, "label_type");
        m_pCombxServiceType = Make<QComboBox>(m_pGbxDevDetail, "m_pCombxServiceType");
        Pair(detail, row++, label_email, m_pLeEmail, label_type, m_pCombxServiceType);
        label_man1 = Label(m_pGbxDevDetail, "label_man1");
        m_pLeLinkMan1 = Make<QLineEditEx>(m_pGbxDevDetail, "m_pLeLinkMan1");
        label_man2 = Label(m_pGbxDevDetail, "label_man2");
        m_pLeLinkMan2 = Make<QLineEditEx>(m_pGbxDevDetail, "m_pLeLinkMan2");
        // Contact 1 fills the left half and contact 2 the right, and the next three rows keep that
        // split.
        Pair(detail, row++, label_man1, m_pLeLinkMan1, label_man2, m_pLeLinkMan2);
        label_tel1 = Label(m_pGbxDevDetail, "label_tel1");
        m_pLinkMan1TelPhone = Make<QLineEdit>(m_pGbxDevDetail, "m_pLinkMan1TelPhone");
        checkBox_2 = Make<QCheckBox>(m_pGbxDevDetail, "checkBox_2");
        label_tel2 = Label(m_pGbxDevDetail, "label_tel2");
        m_pLinkMan2TelPhone = Make<QLineEdit>(m_pGbxDevDetail, "m_pLinkMan2TelPhone");
        checkBox_4 = Make<QCheckBox>(m_pGbxDevDetail, "checkBox_4");
        // Each number field and its check box must share one cell, because Pair takes four widgets
        // for a row. After this call the field's parent is the holder made by WithFlag, not the
        // group box, so code that walks parents meets one level more.
        Pair(detail, row++, label_tel1, WithFlag(m_pGbxDevDetail, m_pLinkMan1TelPhone, checkBox_2), label_tel2,
             WithFlag(m_pGbxDevDetail, m_pLinkMan2TelPhone, checkBox_4));
        label_mobile1 = Label(m_pGbxDevDetail, "label_mobile1");
        m_pLeLinkMan1Mobile = Make<QLineEdit>(m_pGbxDevDetail, "m_pLeLinkMan1Mobile");
        checkBox_1 = Make<QCheckBox>(m_pGbxDevDetail, "checkBox_1");
        label_mobile2 = Label(m_pGbxDevDetail, "label_mobile2");
        m_pLeLinkMan2Mobile = Make<QLineEdit>(m_pGbxDevDetail, "m_pLeLinkMan2Mobile");
        checkBox_3 = Make<QCheckBox>(m_pGbxDevDetail, "checkBox_3");
        Pair(detail, row++, label_mobile1, WithFlag(m_pGbxDevDetail, m_pLeLinkMan1Mobile, checkBox_1), label_mobile2,
             WithFlag(m_pGbxDevDetail, m_pLeLinkMan2Mobile, checkBox_3));
        label_addr1 = Label(m_pGbxDevDetail, "label_addr1");
        m_pLeLinkMan1Addr = Make<QLineEditEx>(m_pGbxDevDetail, "m_pLeLinkMan1Addr");
        label_addr2 = Label(m_pGbxDevDetail, "label_addr2");
        m_pLeLinkMan2Addr = Make<QLineEditEx>(m_pGbxDevDetail, "m_pLeLinkMan2Addr");
        Pair(detail, row++, label_addr1, m_pLeLinkMan1Addr, label_addr2, m_pLeLinkMan2Addr);
        // Top alignment keeps the caption level with the first line of the taller text box.
        label_remarks = Label(m_pGbxDevDetail, "label_remarks", Qt::AlignRight | Qt::AlignTop);
        m_pLeRemarks = Make<QTextEdit>(m_pGbxDevDetail, "m_pLeRemarks");
        m_pLeRemarks->setFrameShape(QFrame::Box);
        // Pasted text loses its formatting, so the remarks stay plain.
        m_pLeRemarks->setAcceptRichText(false);
        m_pLeRemarks->setMaximumHeight(60);
        detail->addWidget(label_remarks, row, 0);
        // The label above used row unchanged and the increment happens only here, so both land in
        // row 6.
        detail->addWidget(m_pLeRemarks, row++, 1, 1, 3);

        widget_7 = Make<QWidget>(m_pGbxDevDetail, "widget_7");
        // A nested grid with five columns of its own, since the button needs a place after the two
        // label and field pairs. It sits in detail as one item spanning all four columns there.
        auto* position = new QGridLayout(widget_7);
        position->setContentsMargins(0, 0, 0, 0);
        // Columns 1 and 3 have equal stretch, so both coordinate fields grow alike while the
        // labels and the button keep their width.
        position->setColumnStretch(1, 1);
        position->setColumnStretch(3, 1);
        label_lat = Label(widget_7, "label_lat");
        m_pLeLatitude = Make<QLineEdit>(widget_7, "m_pLeLatitude");
        label_lng = Label(widget_7, "label_lng");
        m_pLeLongitude = Make<QLineEdit>(widget_7, "m_pLeLongitude");
        pushButton_2 = Make<QPushButton>(widget_7, "pushButton_2");
        position->addWidget(label_lat, 0, 0);
        position->addWidget(m_pLeLatitude, 0, 1);
        position->addWidget(label_lng, 0, 2);
        position->addWidget(m_pLeLongitude, 0, 3);
        position->addWidget(pushButton_2, 0, 4);
        label_location = Label(widget_7, "label_location");
        m_pLeDevLocation = Make<QLineEditEx>(widget_7, "m_pLeDevLocation");
        position->addWidget(label_location, 1, 0);
        // Spans columns 1 to 4, from the latitude field to the end of the button above.
        position->addWidget(m_pLeDevLocation, 1, 1, 1, 4);
        detail->addWidget(widget_7, row++, 0, 1, 4);
        // row is now 8, one past the last row used. That empty row takes the leftover height, so
        // the fields stay together at the top when the form grows.
        detail->setRowStretch(row, 1);
        // The other three bands have no stretch factor, so added form height goes to this group.
        verticalLayout->addWidget(m_pGbxDevDetail, 1);

        widget_5 = Make<QWidget>(form, "widget_5");
        widget_5->setMaximumHeight(40);
        auto* bottom = new QHBoxLayout(widget_5);
        bottom->setContentsMargins(9, 2, 9, 6);
        label_3 = Make<QLabel>(widget_5, "label_3");
        label_3->setMaximumWidth(100);
        label_3->setStyleSheet("color:blue;");
        m_pGif = Make<QLabel>(widget_5, "m_pGif");
        m_pGif->setFixedSize(20, 20);
        // A picture shown here is stretched to the 20 by 20 square, whatever its own proportions.
        m_pGif->setScaledContents(true);
        m_pLabelNoteMsg = Make<QLabel>(widget_5, "m_pLabelNoteMsg");
        // Messages are parsed as markup even when they look plain, so a literal < or & in the text
        // has to be escaped by whoever sets it.
        m_pLabelNoteMsg->setTextFormat(Qt::RichText);
        m_pBtnSubmit = Make<QPushButton>(widget_5, "m_pBtnSubmit");
        m_pBtnSubmit->setMinimumHeight(25);
        bottom->addWidget(label_3);
        bottom->addWidget(m_pGif);
        bottom->addWidget(m_pLabelNoteMsg, 1);
        bottom->addWidget(m_pBtnSubmit);
        verticalLayout->addWidget(widget_5);

        // setTabOrder places its second widget right after its first, so the calls form a chain in
        // which each one starts where the previous one ended. To insert a field X between A and B,
        // replace the pair A, B with A, X and X, B.
        QWidget::setTabOrder(m_pLeDevID, m_pLePwd);
        QWidget::setTabOrder(m_pLePwd, m_pLeNickname);
        QWidget::setTabOrder(m_pLeNickname, m_pDataTimeCreate);
        QWidget::setTabOrder(m_pDataTimeCreate, m_pDataTimeExpired);
        QWidget::setTabOrder(m_pDataTimeExpired, m_pLeEmail);
        // Tab visits contact 1 as mobile, address, telephone, name, and then contact 2 in the same
        // order, so one contact is finished before the other starts.
        QWidget::setTabOrder(m_pLeEmail, m_pLeLinkMan1Mobile);
        QWidget::setTabOrder(m_pLeLinkMan1Mobile, m_pLeLinkMan1Addr);
        QWidget::setTabOrder(m_pLeLinkMan1Addr, m_pLinkMan1TelPhone);
        QWidget::setTabOrder(m_pLinkMan1TelPhone, m_pLeLinkMan1);
        QWidget::setTabOrder(m_pLeLinkMan1, m_pLeLinkMan2Mobile);
        QWidget::setTabOrder(m_pLeLinkMan2Mobile, m_pLeLinkMan2Addr);
        QWidget::setTabOrder(m_pLeLinkMan2Addr, m_pLinkMan2TelPhone);
        QWidget::setTabOrder(m_pLinkMan2TelPhone, m_pLeLinkMan2);
        QWidget::setTabOrder(m_pLeLinkMan2, m_pCombxServiceType);
        QWidget::setTabOrder(m_pCombxServiceType, m_pLeLatitude);
        QWidget::setTabOrder(m_pLeLatitude, m_pLeLongitude);
        QWidget::setTabOrder(m_pLeLongitude, m_pLeDevLocation);
        QWidget::setTabOrder(m_pLeDevLocation, m_pBtnSubmit);
        // The owner, public access and area controls, the close button and the remarks follow the
        // submit button in the chain.
        QWidget::setTabOrder(m_pBtnSubmit, m_pLeOwnerID);
        QWidget::setTabOrder(m_pLeOwnerID, m_pCbxIsPublic);
        QWidget::setTabOrder(m_pCbxIsPublic, m_pBtnSetOpenTimes);
        QWidget::setTabOrder(m_pBtnSetOpenTimes, m_pLeArea);
        QWidget::setTabOrder(m_pLeArea, m_pLeOwnerName);
        QWidget::setTabOrder(m_pLeOwnerName, m_pBtnClose);
        QWidget::setTabOrder(m_pBtnClose, m_pLeRemarks);
        // Comes after all widgets exist, because it writes to them without checking the pointers.
        retranslateUi(form);
    }

    // Can run again after a language change, but it then overwrites what the caller has put in the
    // title, the message label and the submit button, and it resets the service type.
    void retranslateUi(QWidget* form) {
        auto tr = [](const char* text) { return QCoreApplication::translate("QTermimalUseMngDevWidget", text); };
        form->setWindowTitle("Form");
        m_pLabelTitle->setText(tr("操作结果"));
        m_pBtnClose->setToolTip(tr("关闭"));
        m_pGbxBase->setTitle(tr("设备基本资料"));
        label_id->setText(tr("设备ID:"));
        label_pwd->setText(tr("设备密码:"));
        label_name->setText(tr("设备名称:"));
        m_pLabelOwner->setText(tr("拥有者名称："));
        label_ownerId->setText(tr("拥有者ID:"));
        m_pCbxIsPublic->setText(tr("设备是否公开"));
        m_pBtnSetOpenTimes->setText(tr("设置公开时间段"));
        m_pLabelArea->setText(tr("所属区域:"));
        m_pGbxDevDetail->setTitle(tr("设备详细资料(*必填)"));
        label_5->setText(tr("开户时间:"));
        label_21->setText(tr("到期时间"));
        label_email->setText(tr("电子邮箱(*):"));
        label_type->setText(tr("设备类别:"));
        label_man1->setText(tr("联系人1姓名(*):"));
        label_tel1->setText(tr("联系人1电话号码(*):"));
        label_mobile1->setText(tr("联系人1手机号码(*):"));
        label_addr1->setText(tr("联系人1联系地址(*):"));
        label_man2->setText(tr("联系人2姓名:"));
        label_tel2->setText(tr("联系人2电话号码:"));
        label_mobile2->setText(tr("联系人2手机号码:"));
        label_addr2->setText(tr("联系人2联系地址"));
        // The four boxes share one caption, so the number field beside each is what tells the user
        // which number it applies to.
        for (QCheckBox* box : {checkBox_1, checkBox_2, checkBox_3, checkBox_4})
            box->setText(tr("报警打电话"));
        label_remarks->setText(tr("备注:"));
        label_lat->setText(tr("百度纬度"));
        label_lng->setText(tr("百度经度:"));
        pushButton_2->setText(tr("坐标拾取"));
        label_location->setText(tr("设备安装地:"));
        // The href is a piece of text, not an address. QLabel does not open links itself by
        // default but emits linkActivated with that text, so a handler that compares it depends on
        // the exact string. The whole markup is one translatable text, and a translation that
        // alters the href changes what the handler receives.
        label_3->setText(tr("<html><head></head><body><p><style> a {text-decoration: none} </style>  "
                            "<a href = '编辑详细资料'>编辑详细资料</a></p></body></html>"));
        m_pLabelNoteMsg->setText("TextLabel");
        m_pBtnSubmit->setText(tr("添加"));
        // Without this, a second run would leave six entries instead of three. Clearing also drops
        // the user's choice, and the first entry becomes current again, so a caller that wants to
        // keep the selection must save and restore it.
        m_pCombxServiceType->clear();
        // The order fixes the indexes: 0 for enterprise, 1 for education and 2 for hospital. The
        // entries carry no user data, so code can tell them apart only by index or by translated
        // text.
        m_pCombxServiceType->addItems({tr("企业类"), tr("教育类"), tr("医院类")});
    }

private:
    // A number field with its "报警打电话" box beside it.
    static QWidget* WithFlag(QWidget* parent, QWidget* field, QCheckBox* flag) {
        // The parent given here is provisional: once the holder is placed in the form's grid, that
        // layout decides its position. Returning a plain QWidget lets the caller pass it wherever
        // a single field would go.
        auto* holder = new QWidget(parent);
        auto* layout = new QHBoxLayout(holder);
        // Zero margins keep the field's left edge in line with the fields that stand directly in
        // the grid.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        // Adding the widgets to this layout also makes them children of the holder, so they are
        // shown, hidden and deleted with it. The stretch gives the field the spare width and
        // leaves the box at its natural size.
        layout->addWidget(field, 1);
        layout->addWidget(flag);
        return holder;
    }
};
