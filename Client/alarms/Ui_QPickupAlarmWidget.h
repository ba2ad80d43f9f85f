/*
 * Builds the widget tree of the alarm pick-up dialog in code and fills in its Chinese texts. The
 * dialog's owner calls setupUi once; it creates the widgets under Qt parents, stacks four blocks
 * in one vertical layout and finishes with retranslateUi, which sets texts only. The members are
 * plain pointers with no initial value, so none may be used before setupUi has run. Qt's parent
 * chain hangs the widgets on the dialog, and nothing here deletes them.
 */
#pragma once
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "QTitleBarButton.h"
#include "QView.h"

// The pick-up dialog's form: the title bar, the alarm fields beside the live preview, the handling
// row, and the device information below, which the dialog shows and hides.
class Ui_QPickupAlarmWidget {
public:
    // Installed on the dialog itself. Of its four blocks only widget_body has a stretch factor, so
    // the body takes the height that is freed when another block is hidden.
    QVBoxLayout* verticalLayout;
    QWidget* m_pWidgetTitle;
    QLabel* m_pLabelTitle;
    QTitleBarButton* m_pBtnClose_2;
    QWidget* widget_body;
    QGroupBox* groupBox;
    QLabel* label_id;
    QLineEdit* m_pLeAccountID;
    QLabel* label_name;
    QLineEdit* m_pLeNickName;
    QLabel* label_code;
    QLineEdit* m_pLeAlarmCode;
    QLabel* label_content;
    QLineEdit* m_pLeAlarmContent;
    QLabel* label_zone;
    QLineEdit* m_pLeAlarmPArea;
    QLabel* label_channel;
    QLineEdit* m_pLeAlarmChnnl;
    QLabel* label_time;
    QLineEdit* m_pLeAlarmTime;
    QLabel* label_state;
    QLineEdit* m_pLeAlarmState;
    QLabel* label_pic;
    QLineEdit* m_pLeAlarmPic;
    // Opens the alarm picture according to its caption; it shares one grid cell with
    // m_pLeAlarmPic.
    QPushButton* pushButton_3;
    QLabel* label_record;
    QLineEdit* m_pLeAlarmRecord;
    QPushButton* m_pBtnPlayARecord;
    QLabel* label_remark;
    QLineEdit* m_pLeAlarmRemark;
    QWidget* widget_7;
    QGroupBox* groupBox_3;
    QView* m_pView;
    QPushButton* pushButton;
    QWidget* widget_ctrl;
    QPushButton* m_pBtnPreItem;
    QPushButton* m_pBtnNextItem;
    QLabel* m_pGif;
    QLabel* m_pLabelNoteMsg;
    // Holds the three handling buttons, so hiding this one widget takes them all out of the row at
    // once.
    QWidget* widget;
    QPushButton* pushButton_2;
    QPushButton* m_pBtnProcessAlarm;
    QPushButton* m_pBtnPickupAlarm;
    // A link rather than plain text: a click arrives as QLabel's linkActivated signal carrying the
    // href, "detail".
    QLabel* label_23;
    QLabel* label_24;
    QGroupBox* groupBox_2;
    // The layout around m_pDevDetailWidget is kept as a member, while the inner layouts of the
    // other blocks are locals of setupUi.
    QVBoxLayout* groupBox_2Layout;
    // Parent of all the device labels and fields. Hiding it leaves the titled frame of groupBox_2
    // in place, whereas hiding groupBox_2 removes the frame too.
    QWidget* m_pDevDetailWidget;
    QLabel* label_area;
    QLineEdit* m_pLeArea;
    QLabel* label_create;
    QDateTimeEdit* m_pDataTimeCreate;
    QLabel* label_expire;
    QDateTimeEdit* m_pDataTimeExpired;
    QLabel* label_email;
    QLineEdit* m_pLeEmail;
    QLabel* label_remarks;
    QLineEdit* m_pLeRemarks;
    QLabel* label_person1;
    QLineEdit* m_pLeLinkPersion1;
    QLabel* label_person1Tel;
    QLineEdit* m_pLeLinkPersion1Tel;
    QLabel* label_person1Phone;
    QLineEdit* m_pLeLinkPersion1Phone;
    QLabel* label_person1Addr;
    QLineEdit* m_pLeLinkPersion1Addr;
    QLabel* label_person2;
    QLineEdit* m_pLeLinkPersion2;
    QLabel* label_person2Tel;
    QLineEdit* m_pLeLinkPersion2Tel;
    QLabel* label_person2Phone;
    QLineEdit* m_pLeLinkPersion2Phone;
    QLabel* label_person2Addr;
    QLineEdit* m_pLeLinkPersion2Addr;
    QLabel* m_pLabelOwner;
    QLineEdit* m_pLeOwner;
    QLabel* m_pLabelSeviceType;
    QLineEdit* m_pLeSeviceType;
    QLabel* m_pLabelDevLocation;
    QLineEdit* m_pLeDevLocation;
    QLabel* m_pLabelLongitude;
    QLineEdit* m_pLeLongitude;
    QLabel* m_pLabelLatitude;
    QLineEdit* m_pLeLatitude;

    void setupUi(QDialog* dialog) {
        // A name the caller has already given is kept, because style sheets and findChild may
        // select the dialog by it.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("QPickupAlarmWidget");
        dialog->resize(1018, 716);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName("verticalLayout");
        // The order is left, top, right, bottom: one pixel on three sides and six below the last
        // block.
        verticalLayout->setContentsMargins(1, 1, 1, 6);
        verticalLayout->setSpacing(4);

        m_pWidgetTitle = Make<QWidget>(dialog, "m_pWidgetTitle");
        // The title row is 20 high and the close button 18, so with Qt::AlignTop the button sits
        // at the upper edge with 2 pixels left under it.
        m_pWidgetTitle->setFixedHeight(20);
        auto* titleRow = new QHBoxLayout(m_pWidgetTitle);
        titleRow->setContentsMargins(0, 0, 0, 0);
        titleRow->setSpacing(0);
        m_pLabelTitle = Make<QLabel>(m_pWidgetTitle, "m_pLabelTitle");
        m_pLabelTitle->setStyleSheet("color:white;padding-left:6px;");
        // The stretch of 1 lets the title take all spare width, which keeps the close button at
        // the right end.
        titleRow->addWidget(m_pLabelTitle, 1);
        m_pBtnClose_2 = Make<QTitleBarButton>(m_pWidgetTitle, "m_pBtnClose_2");
        m_pBtnClose_2->setFixedSize(31, 18);
        titleRow->addWidget(m_pBtnClose_2, 0, Qt::AlignTop);
        verticalLayout->addWidget(m_pWidgetTitle);

        widget_body = Make<QWidget>(dialog, "widget_body");
        auto* bodyRow = new QHBoxLayout(widget_body);
        bodyRow->setContentsMargins(6, 0, 6, 0);
        bodyRow->setSpacing(8);

        groupBox = Make<QGroupBox>(widget_body, "groupBox");
        auto* alarmGrid = new QGridLayout(groupBox);
        alarmGrid->setContentsMargins(8, 6, 8, 6);
        alarmGrid->setHorizontalSpacing(6);
        alarmGrid->setVerticalSpacing(6);
        // Makes one label and read-only field in two neighbouring grid columns. The pointers come
        // in by reference, so the call fills the members themselves. With row 3 and column 2, the
        // label goes to column 2 and the field to column 3; labels therefore use columns 0 and 2,
        // fields 1 and 3.
        auto pair = [&](QLabel*& label, const char* labelName, QLineEdit*& edit, const char* editName, int row,
                        int column) {
            label = Make<QLabel>(groupBox, labelName);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            edit = Make<QLineEdit>(groupBox, editName);
            // Read-only stops typing but not setText, so the dialog can still fill the field and
            // the user can still select and copy from it.
            edit->setReadOnly(true);
            alarmGrid->addWidget(label, row, column);
            alarmGrid->addWidget(edit, row, column + 1);
        };
        pair(label_id, "label_id", m_pLeAccountID, "m_pLeAccountID", 0, 0);
        // The limit also applies to setText: an ID longer than 16 characters is shown cut to its
        // first 16.
        m_pLeAccountID->setMaxLength(16);
        pair(label_name, "label_name", m_pLeNickName, "m_pLeNickName", 0, 2);
        m_pLeNickName->setMaxLength(32);
        pair(label_code, "label_code", m_pLeAlarmCode, "m_pLeAlarmCode", 1, 0);
        pair(label_content, "label_content", m_pLeAlarmContent, "m_pLeAlarmContent", 1, 2);
        pair(label_zone, "label_zone", m_pLeAlarmPArea, "m_pLeAlarmPArea", 2, 0);
        pair(label_channel, "label_channel", m_pLeAlarmChnnl, "m_pLeAlarmChnnl", 2, 2);
        pair(label_time, "label_time", m_pLeAlarmTime, "m_pLeAlarmTime", 3, 0);
        pair(label_state, "label_state", m_pLeAlarmState, "m_pLeAlarmState", 3, 2);

        label_pic = Make<QLabel>(groupBox, "label_pic");
        label_pic->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        alarmGrid->addWidget(label_pic, 4, 0);
        // A grid cell holds one item, so the field and its button go into a row layout of their
        // own, with no gap between them, and that layout goes into the cell.
        auto* picCell = new QHBoxLayout();
        picCell->setSpacing(0);
        m_pLeAlarmPic = Make<QLineEdit>(groupBox, "m_pLeAlarmPic");
        m_pLeAlarmPic->setReadOnly(true);
        pushButton_3 = Make<QPushButton>(groupBox, "pushButton_3");
        picCell->addWidget(m_pLeAlarmPic);
        picCell->addWidget(pushButton_3);
        alarmGrid->addLayout(picCell, 4, 1);
        label_record = Make<QLabel>(groupBox, "label_record");
        label_record->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        alarmGrid->addWidget(label_record, 4, 2);
        auto* recordCell = new QHBoxLayout();
        recordCell->setSpacing(0);
        m_pLeAlarmRecord = Make<QLineEdit>(groupBox, "m_pLeAlarmRecord");
        m_pLeAlarmRecord->setReadOnly(true);
        m_pBtnPlayARecord = Make<QPushButton>(groupBox, "m_pBtnPlayARecord");
        recordCell->addWidget(m_pLeAlarmRecord);
        recordCell->addWidget(m_pBtnPlayARecord);
        alarmGrid->addLayout(recordCell, 4, 3);

        label_remark = Make<QLabel>(groupBox, "label_remark");
        label_remark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // This is the only line edit in the form that is not made read-only, since the operator
        // types the handling remark here.
        m_pLeAlarmRemark = Make<QLineEdit>(groupBox, "m_pLeAlarmRemark");
        // Counts UTF-16 units, not bytes: 128 Chinese characters fit here but need 384 bytes in
        // UTF-8, which matters when the text is copied into a fixed buffer.
        m_pLeAlarmRemark->setMaxLength(128);
        alarmGrid->addWidget(label_remark, 5, 0);
        // Spans one row and three columns, 1 to 3, so the remark runs under both field columns.
        alarmGrid->addWidget(m_pLeAlarmRemark, 5, 1, 1, 3);
        // Row 6 is empty and takes the spare height, which keeps rows 0 to 5 packed at the top
        // when the dialog grows.
        alarmGrid->setRowStretch(6, 1);
        // Columns 1 and 3 hold the fields and share the spare width equally; the label columns
        // stay as wide as their texts.
        alarmGrid->setColumnStretch(1, 1);
        alarmGrid->setColumnStretch(3, 1);
        // Only the alarm fields stretch sideways; the preview beside them is added without a
        // stretch factor.
        bodyRow->addWidget(groupBox, 1);

        widget_7 = Make<QWidget>(widget_body, "widget_7");
        auto* previewHolder = new QVBoxLayout(widget_7);
        previewHolder->setContentsMargins(0, 0, 0, 0);
        groupBox_3 = Make<QGroupBox>(widget_7, "groupBox_3");
        auto* previewBox = new QVBoxLayout(groupBox_3);
        previewBox->setContentsMargins(6, 6, 6, 6);
        previewBox->setSpacing(4);
        m_pView = new QView(groupBox_3);
        m_pView->setObjectName("m_pView");
        // The preview keeps this size whatever the dialog's size is, and so sets a lower limit for
        // the height and width of the body block.
        m_pView->setFixedSize(352, 240);
        previewBox->addWidget(m_pView);
        pushButton = Make<QPushButton>(groupBox_3, "pushButton");
        previewBox->addWidget(pushButton, 0, Qt::AlignRight);
        previewHolder->addWidget(groupBox_3);
        bodyRow->addWidget(widget_7);
        verticalLayout->addWidget(widget_body, 1);

        widget_ctrl = Make<QWidget>(dialog, "widget_ctrl");
        auto* ctrlRow = new QHBoxLayout(widget_ctrl);
        ctrlRow->setContentsMargins(6, 0, 6, 0);
        ctrlRow->setSpacing(6);
        m_pBtnPreItem = Make<QPushButton>(widget_ctrl, "m_pBtnPreItem");
        m_pBtnNextItem = Make<QPushButton>(widget_ctrl, "m_pBtnNextItem");
        ctrlRow->addWidget(m_pBtnPreItem);
        ctrlRow->addWidget(m_pBtnNextItem);
        m_pGif = Make<QLabel>(widget_ctrl, "m_pGif");
        m_pGif->setFixedSize(20, 20);
        // Whatever picture the label is given is scaled to the fixed 20 by 20, so its own size
        // cannot change the row height.
        m_pGif->setScaledContents(true);
        ctrlRow->addWidget(m_pGif);
        m_pLabelNoteMsg = Make<QLabel>(widget_ctrl, "m_pLabelNoteMsg");
        m_pLabelNoteMsg->setStyleSheet("color:blue;");
        // The note takes the spare width, which pushes the handling buttons and the detail link to
        // the right and gives long messages room.
        ctrlRow->addWidget(m_pLabelNoteMsg, 1);
        widget = Make<QWidget>(widget_ctrl, "widget");
        auto* handling = new QHBoxLayout(widget);
        handling->setContentsMargins(0, 0, 0, 0);
        handling->setSpacing(6);
        pushButton_2 = Make<QPushButton>(widget, "pushButton_2");
        m_pBtnProcessAlarm = Make<QPushButton>(widget, "m_pBtnProcessAlarm");
        m_pBtnPickupAlarm = Make<QPushButton>(widget, "m_pBtnPickupAlarm");
        handling->addWidget(pushButton_2);
        handling->addWidget(m_pBtnProcessAlarm);
        handling->addWidget(m_pBtnPickupAlarm);
        ctrlRow->addWidget(widget);
        label_23 = Make<QLabel>(widget_ctrl, "label_23");
        // Set explicitly, so that the text is treated as markup without Qt having to detect it;
        // the link in label_23 depends on that.
        label_23->setTextFormat(Qt::RichText);
        ctrlRow->addWidget(label_23);
        label_24 = Make<QLabel>(widget_ctrl, "label_24");
        label_24->setStyleSheet("color:gray;");
        ctrlRow->addWidget(label_24);
        verticalLayout->addWidget(widget_ctrl);

        groupBox_2 = Make<QGroupBox>(dialog, "groupBox_2");
        groupBox_2Layout = new QVBoxLayout(groupBox_2);
        groupBox_2Layout->setContentsMargins(8, 6, 8, 6);
        m_pDevDetailWidget = Make<QWidget>(groupBox_2, "m_pDevDetailWidget");
        auto* deviceGrid = new QGridLayout(m_pDevDetailWidget);
        deviceGrid->setContentsMargins(0, 0, 0, 0);
        deviceGrid->setHorizontalSpacing(6);
        deviceGrid->setVerticalSpacing(6);
        // Device counterpart of pair, with two more settings. A maxLength of 0 means that no limit
        // is set, and span widens only the field, never the label. The remarks call with row 1,
        // column 2 and span 3 puts the label in column 2 and the field across columns 3 to 5.
        auto field = [&](QLabel*& label, const char* labelName, QLineEdit*& edit, const char* editName, int maxLength,
                         int row, int column, int span = 1) {
            label = Make<QLabel>(m_pDevDetailWidget, labelName);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            edit = Make<QLineEdit>(m_pDevDetailWidget, editName);
            edit->setReadOnly(true);
            // The check matters because setMaxLength(0) would cut every text to nothing, so 0 can
            // serve as the mark for an unlimited field.
            if (maxLength > 0)
                edit->setMaxLength(maxLength);
            deviceGrid->addWidget(label, row, column);
            deviceGrid->addWidget(edit, row, column + 1, 1, span);
        };
        // Like field, but for a point in time: no length limit and no span, so it always fills
        // exactly two columns.
        auto date = [&](QLabel*& label, const char* labelName, QDateTimeEdit*& edit, const char* editName, int row,
                        int column) {
            label = Make<QLabel>(m_pDevDetailWidget, labelName);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            edit = Make<QDateTimeEdit>(m_pDevDetailWidget, editName);
            edit->setReadOnly(true);
            // The arrows would have no use on a read-only field, so they are hidden and the box
            // looks like the line edits around it.
            edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
            // Month and day are shown without a leading zero, while hours run from 00 to 23 with
            // two digits.
            edit->setDisplayFormat("yyyy/M/d HH:mm:ss");
            deviceGrid->addWidget(label, row, column);
            deviceGrid->addWidget(edit, row, column + 1);
        };
        // The third last argument is the 0 that leaves this field without a length limit; row and
        // column follow it.
        field(label_area, "label_area", m_pLeArea, "m_pLeArea", 0, 0, 0);
        date(label_create, "label_create", m_pDataTimeCreate, "m_pDataTimeCreate", 0, 2);
        date(label_expire, "label_expire", m_pDataTimeExpired, "m_pDataTimeExpired", 0, 4);
        field(label_email, "label_email", m_pLeEmail, "m_pLeEmail", 32, 1, 0);
        field(label_remarks, "label_remarks", m_pLeRemarks, "m_pLeRemarks", 128, 1, 2, 3);
        field(label_person1, "label_person1", m_pLeLinkPersion1, "m_pLeLinkPersion1", 16, 2, 0);
        field(label_person1Tel, "label_person1Tel", m_pLeLinkPersion1Tel, "m_pLeLinkPersion1Tel", 24, 2, 2);
        field(label_person1Phone, "label_person1Phone", m_pLeLinkPersion1Phone, "m_pLeLinkPersion1Phone", 24, 2,
              4);
        // Starts in column 0 with a span of 5, so the address fills columns 1 to 5, the whole rest
        // of the row.
        field(label_person1Addr, "label_person1Addr", m_pLeLinkPersion1Addr, "m_pLeLinkPersion1Addr", 128, 3, 0,
              5);
        field(label_person2, "label_person2", m_pLeLinkPersion2, "m_pLeLinkPersion2", 16, 4, 0);
        field(label_person2Tel, "label_person2Tel", m_pLeLinkPersion2Tel, "m_pLeLinkPersion2Tel", 24, 4, 2);
        field(label_person2Phone, "label_person2Phone", m_pLeLinkPersion2Phone, "m_pLeLinkPersion2Phone", 24, 4,
              4);
        field(label_person2Addr, "label_person2Addr", m_pLeLinkPersion2Addr, "m_pLeLinkPersion2Addr", 128, 5, 0,
              5);
        field(m_pLabelOwner, "m_pLabelOwner", m_pLeOwner, "m_pLeOwner", 32, 6, 0);
        field(m_pLabelSeviceType, "m_pLabelSeviceType", m_pLeSeviceType, "m_pLeSeviceType", 32, 6, 2);
        field(m_pLabelDevLocation, "m_pLabelDevLocation", m_pLeDevLocation, "m_pLeDevLocation", 128, 6, 4);
        // Ten characters including sign and decimal point: 116.3971285 has eleven and would be
        // shown as 116.397128.
        field(m_pLabelLongitude, "m_pLabelLongitude", m_pLeLongitude, "m_pLeLongitude", 10, 7, 0);
        field(m_pLabelLatitude, "m_pLabelLatitude", m_pLeLatitude, "m_pLeLatitude", 10, 7, 2);
        // The fields sit in the odd columns, so these three share the spare width and the label
        // columns do not grow.
        for (int column : {1, 3, 5})
            deviceGrid->setColumnStretch(column, 1);
        groupBox_2Layout->addWidget(m_pDevDetailWidget);
        verticalLayout->addWidget(groupBox_2);

        // Has to come last, because retranslateUi dereferences nearly all of the widgets created
        // above.
        retranslateUi(dialog);
    }

    // Sets captions and titles but leaves the contents of the fields alone, so it can run again
    // after a language change without losing the alarm on show.
    void retranslateUi(QDialog* dialog) {
        // The window title and the label in the form's own title bar are two separate texts; a
        // change to one has to be made to the other as well.
        dialog->setWindowTitle(Tr("报警详情"));
        m_pLabelTitle->setText(Tr("报警详情"));
        m_pBtnClose_2->setToolTip(Tr("关闭"));
        groupBox->setTitle(Tr("报警详情"));
        label_id->setText(Tr("设备ID"));
        label_name->setText(Tr("设备名称"));
        label_code->setText(Tr("警情代码"));
        label_content->setText(Tr("警情"));
        label_zone->setText(Tr("防区"));
        label_channel->setText(Tr("通道"));
        label_time->setText(Tr("时间"));
        label_state->setText(Tr("警情状态"));
        label_pic->setText(Tr("图片"));
        pushButton_3->setText(Tr("查看报警图片"));
        label_record->setText(Tr("录像"));
        m_pBtnPlayARecord->setText(Tr("查看报警录像"));
        label_remark->setText(Tr("处理意见"));
        m_pBtnPreItem->setText(Tr("上一条"));
        m_pBtnNextItem->setText(Tr("下一条"));
        pushButton_2->setText(Tr("烟雾器控制"));
        m_pBtnProcessAlarm->setText(Tr("处理"));
        m_pBtnPickupAlarm->setText(Tr("接警"));
        // Only the words inside the link go through translation. The href stays "detail" in every
        // language, so a handler can compare against it.
        label_23->setText(QStringLiteral("<a href=\"detail\" style=\"color:gray;text-decoration:none;\">%1</a>")
                              .arg(Tr("详细资料")));
        // Running retranslateUi again puts this arrow back, whatever the dialog has set in the
        // meantime.
        label_24->setText(QStringLiteral("︽"));
        groupBox_2->setTitle(Tr("设备信息"));
        groupBox_3->setTitle(Tr("实时预览"));
        pushButton->setText(Tr("实时预览"));
        label_area->setText(Tr("所属区域"));
        label_create->setText(Tr("开户时间"));
        label_expire->setText(Tr("到期时间"));
        label_email->setText(Tr("电子邮箱"));
        label_remarks->setText(Tr("备注"));
        label_person1->setText(Tr("联系人1"));
        label_person1Tel->setText(Tr("联系人1电话"));
        label_person1Phone->setText(Tr("联系人1手机"));
        label_person1Addr->setText(Tr("联系人1地址"));
        label_person2->setText(Tr("联系人2"));
        label_person2Tel->setText(Tr("联系人2电话"));
        label_person2Phone->setText(Tr("联系人2手机"));
        label_person2Addr->setText(Tr("联系人2地址"));
        m_pLabelOwner->setText(Tr("设备拥有者"));
        m_pLabelSeviceType->setText(Tr("设备所属行业"));
        m_pLabelDevLocation->setText(Tr("设备安装地"));
        m_pLabelLongitude->setText(Tr("设备经度"));
        m_pLabelLatitude->setText(Tr("设备纬度"));
    }

private:
    // Creates a widget under its parent and names it after its member. The parent deletes it, and
    // the name is what style sheets and findChild go by. T needs a constructor that can be called
    // with just the parent.
    template <typename T>
    static T* Make(QWidget* parent, const char* name) {
        auto* widget = new T(parent);
        widget->setObjectName(name);
        return widget;
    }
    // The context string is the key under which the translation files store these texts. Changing
    // it, or a source text, loses the match, and the Chinese source text is then shown.
    static QString Tr(const char* text) { return QCoreApplication::translate("QPickupAlarmWidget", text); }
};
