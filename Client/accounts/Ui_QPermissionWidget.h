/*
 * Lays out the rights editor: a dark translucent backdrop with a white panel in its middle that
 * holds a heading, a note bar with a waiting indicator, a grid of check boxes and a row of
 * buttons. setupUi creates the widgets under the given host, stores their pointers in the public
 * members and ends with retranslateUi, which supplies the captions. The Qt parent chain owns the
 * widgets; the class itself keeps bare pointers and connects no signals.
 */
#pragma once
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "CircleWait.h"

// The members have no initial values: none may be read before setupUi has run, nor after the host
// is destroyed, which deletes its children.
class Ui_QPermissionWidget {
public:
    QVBoxLayout* verticalLayout;
    QWidget* widget_body;
    QLabel* label;
    QWidget* m_pNoteWidget;
    // Wraps the indicator alone, so it can be hidden while the message stays.
    QWidget* widget_4;
    CircleWait* m_pCircleWait;
    QLabel* m_pLaMsg;
    QWidget* widget;
    // The box names do not tell the rights apart; the captions in retranslateUi do. checkBox, for
    // example, stands for alarm recordings on the server and checkBox_2 for recordings on the
    // device.
    QCheckBox* m_pCbxEnablePickupAlarm;
    QCheckBox* m_pCbxEnablePickupAlarm_2;
    QCheckBox* m_pCbxEnableMngDev;
    QCheckBox* m_pCbxEnableMngSubDev;
    QCheckBox* checkBox;
    QCheckBox* checkBox_4;
    QCheckBox* checkBox_2;
    QCheckBox* checkBox_3;
    QCheckBox* m_pCbxEnablePickupAlarm_3;
    QCheckBox* m_pCbxEnablePickupAlarm_4;
    QCheckBox* checkBox_5;
    QPushButton* pushButton_3;
    QPushButton* pushButton_2;
    QPushButton* pushButton;

    // Run it once, on a host without a layout: a second run would create another set of children
    // and point the members at those.
    void setupUi(QWidget* QPermissionWidget) {
        // The veil's style rule selects this object name, so a host that arrives with another name
        // does not match it.
        if (QPermissionWidget->objectName().isEmpty())
            QPermissionWidget->setObjectName("QPermissionWidget");
        QPermissionWidget->resize(606, 470);
        // A dark veil over the account form with the white editor in its middle.
        QPermissionWidget->setStyleSheet(
            "QWidget#QPermissionWidget{background-color: rgba(0, 0, 0, 150);}"
            "QWidget#widget_body{background-color: white; border: 1px solid gray;}");
        verticalLayout = new QVBoxLayout(QPermissionWidget);
        verticalLayout->setContentsMargins(8, 8, 8, 8);
        widget_body = Make<QWidget>(QPermissionWidget, "widget_body");
        widget_body->setMinimumSize(520, 400);
        widget_body->setMaximumSize(606, 470);
        widget_body->setAttribute(Qt::WA_StyledBackground);
        // The alignment keeps the panel at its own size, within the limits above, and centred
        // however large the host becomes.
        verticalLayout->addWidget(widget_body, 0, Qt::AlignCenter);
        auto* body = new QVBoxLayout(widget_body);
        body->setContentsMargins(16, 12, 16, 12);
        body->setSpacing(10);

        label = Make<QLabel>(widget_body, "label");
        label->setStyleSheet("font-size: 16px; font-weight: bold;");
        body->addWidget(label);

        m_pNoteWidget = Make<QWidget>(widget_body, "m_pNoteWidget");
        auto* note = new QHBoxLayout(m_pNoteWidget);
        note->setContentsMargins(0, 0, 0, 0);
        widget_4 = Make<QWidget>(m_pNoteWidget, "widget_4");
        auto* wait = new QHBoxLayout(widget_4);
        wait->setContentsMargins(0, 0, 0, 0);
        m_pCircleWait = Make<CircleWait>(widget_4, "m_pCircleWait");
        m_pCircleWait->setFixedSize(24, 24);
        wait->addWidget(m_pCircleWait);
        note->addWidget(widget_4);
        m_pLaMsg = Make<QLabel>(m_pNoteWidget, "m_pLaMsg");
        // The message is parsed as markup, so literal < or & characters have to be escaped by
        // whoever sets it.
        m_pLaMsg->setTextFormat(Qt::RichText);
        note->addWidget(m_pLaMsg, 1);
        // The bar keeps its room when hidden, so the boxes do not move under the mouse.
        QSizePolicy keep = m_pNoteWidget->sizePolicy();
        // sizePolicy() returns a copy, hence the write-back on the next line.
        keep.setRetainSizeWhenHidden(true);
        m_pNoteWidget->setSizePolicy(keep);
        m_pNoteWidget->setMinimumHeight(28);
        body->addWidget(m_pNoteWidget);

        widget = Make<QWidget>(widget_body, "widget");
        auto* boxes = new QGridLayout(widget);
        boxes->setHorizontalSpacing(24);
        boxes->setVerticalSpacing(14);
        m_pCbxEnablePickupAlarm = Box("m_pCbxEnablePickupAlarm");
        m_pCbxEnablePickupAlarm_2 = Box("m_pCbxEnablePickupAlarm_2");
        m_pCbxEnableMngDev = Box("m_pCbxEnableMngDev");
        m_pCbxEnableMngSubDev = Box("m_pCbxEnableMngSubDev");
        checkBox = Box("checkBox");
        checkBox_4 = Box("checkBox_4");
        checkBox_2 = Box("checkBox_2");
        checkBox_3 = Box("checkBox_3");
        m_pCbxEnablePickupAlarm_3 = Box("m_pCbxEnablePickupAlarm_3");
        m_pCbxEnablePickupAlarm_4 = Box("m_pCbxEnablePickupAlarm_4");
        checkBox_5 = Box("checkBox_5");
        // Fills two columns row by row: index 4 (checkBox) lands in row 2, column 0, index 5
        // (checkBox_4) beside it in column 1, and index 10 (checkBox_5) alone in row 5. An entry
        // inserted in the middle shifts the later ones.
        const QCheckBox* order[] = {m_pCbxEnablePickupAlarm, m_pCbxEnablePickupAlarm_2, m_pCbxEnableMngDev,
                                    m_pCbxEnableMngSubDev,  checkBox,  checkBox_4, checkBox_2, checkBox_3,
                                    m_pCbxEnablePickupAlarm_3, m_pCbxEnablePickupAlarm_4, checkBox_5};
        int at = 0;
        for (const QCheckBox* box : order) {
            boxes->addWidget(const_cast<QCheckBox*>(box), at / 2, at % 2);
            ++at;
        }
        body->addWidget(widget, 1);

        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        pushButton_3 = Make<QPushButton>(widget_body, "pushButton_3");
        pushButton_2 = Make<QPushButton>(widget_body, "pushButton_2");
        pushButton = Make<QPushButton>(widget_body, "pushButton");
        buttons->addWidget(pushButton_3);
        buttons->addWidget(pushButton_2);
        buttons->addWidget(pushButton);
        body->addLayout(buttons);
        // Comes last because it writes through the label, box and button pointers set above.
        retranslateUi(QPermissionWidget);
    }

    // Sets texts only, so it can run again after a language change. Where no translation is
    // installed, translate() returns the Chinese source text.
    void retranslateUi(QWidget* QPermissionWidget) {
        auto tr = [](const char* text) { return QCoreApplication::translate("QPermissionWidget", text); };
        QPermissionWidget->setWindowTitle(tr("Form"));
        label->setText(tr("权限管理"));
        m_pCbxEnablePickupAlarm->setText(tr("允许接警"));
        m_pCbxEnablePickupAlarm_2->setText(tr("允许处理警情"));
        m_pCbxEnableMngDev->setText(tr("管理设备"));
        m_pCbxEnableMngSubDev->setText(tr("管理子设备"));
        checkBox->setText(tr("允许查看服务器报警录像"));
        checkBox_4->setText(tr("允许查看服务器报警图片"));
        checkBox_2->setText(tr("允许查看设备远程录像"));
        checkBox_3->setText(tr("允许下载设备远程录像"));
        m_pCbxEnablePickupAlarm_3->setText(tr("允许查看权限项"));
        m_pCbxEnablePickupAlarm_4->setText(tr("允许修改权限"));
        checkBox_5->setText(tr("电器开关控制"));
        pushButton_3->setText(tr("返回"));
        pushButton_2->setText(tr("重新读取"));
        pushButton->setText(tr("保存更改"));
    }

private:
    QCheckBox* Box(const char* name) { return Make<QCheckBox>(widget, name); }
    template <typename T>
    static T* Make(QWidget* parent, const char* name) {
        auto* w = new T(parent);
        w->setObjectName(name);
        return w;
    }
};
