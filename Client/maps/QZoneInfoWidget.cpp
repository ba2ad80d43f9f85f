/*
 * Builds the zone form, fills it for one zone, and carries a save to the platform and back into
 * the owner's dialog. InitZoneInfo has to run before the form is used, because it sets the mode,
 * the device, the row and the owner. OnSaveSlot then checks the input, registers a request and
 * sends it under the request's number. The platform's answer enters through the static callback,
 * is matched to its request by that number and reaches SetRelateIpcCallbackSlot. That slot takes
 * the request out of the table and updates the zone records shared by the owner's m_listZone and
 * the rows of its list view.
 */
#include "QZoneInfoWidget.h"

#include "CLogicAreaSendBuffer.h"
#include "CLogicButton.h"
#include "CircleWait.h"
#include "EditorNotes.h"
#include "MapLinks.h"
#include "QLogicAreaMng.h"
#include "RecordField.h"
#include "RecordText.h"
#include "RequestTable.h"
#include "RequestTimeouts.h"
#include "TextTables.h"

#include "Ostrel/Ostrel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTimer>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

namespace {
QString Tr(const char* text) { return QCoreApplication::translate("QZoneInfoWidget", text); }

// Zone numbers count from 0 in the records, so the form can offer 256 of them, shown as 1 to 256.
constexpr int kHighestZone = 255;
} // namespace

QZoneInfoWidget::QZoneInfoWidget(QLogicAreaMng* parent) : QWidget(parent) {
    setObjectName("QZoneInfoWidget");
    resize(415, 409);
    setStyleSheet("QFrame, QWidget#QPermissionWidget { background: rgba(0, 0, 0,150); }");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // These frames fill the grid cells around the form. The editor's style sheet paints each
    // QFrame translucent black, which gives the dark surround.
    auto backdrop = [this](const char* name) {
        auto* frame = new QFrame(this);
        frame->setObjectName(name);
        return frame;
    };
    grid->addWidget(backdrop("frame_3"), 0, 0, 1, 3);
    grid->addWidget(backdrop("frame_2"), 1, 0);
    grid->addWidget(backdrop("frame"), 1, 2);
    grid->addWidget(backdrop("frame_4"), 2, 0, 1, 3);
    // Spare height is shared 2:3:5, so the form sits somewhat above the middle. The middle column
    // has no stretch, so spare width goes to the two sides.
    grid->setRowStretch(0, 2);
    grid->setRowStretch(1, 3);
    grid->setRowStretch(2, 5);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    m_pBodyFrame = new QFrame(this);
    m_pBodyFrame->setObjectName("m_pBodyFrame");
    m_pBodyFrame->setFrameShape(QFrame::StyledPanel);
    // The form needs its own background rule: labels and the text box are QFrames too and would
    // otherwise take the dark rule set on the editor.
    m_pBodyFrame->setStyleSheet("QWidget { background: white; } QFrame#m_pBodyFrame { border: 1px solid gray; }");
    m_pBodyFrame->setMinimumWidth(380);
    grid->addWidget(m_pBodyFrame, 1, 1);
    auto* body = new QVBoxLayout(m_pBodyFrame);

    auto* titleRow = new QWidget(m_pBodyFrame);
    titleRow->setObjectName("widget_3");
    titleRow->setStyleSheet("QWidget#widget_3 { border-bottom: 1px solid gray; }");
    auto* titleLayout = new QHBoxLayout(titleRow);
    label = new QLabel(Tr("防区属性"), titleRow);
    label->setObjectName("label");
    QFont titleFont = label->font();
    titleFont.setPointSize(17);
    titleFont.setBold(true);
    label->setFont(titleFont);
    titleLayout->addWidget(label);
    body->addWidget(titleRow);

    auto* form = new QFormLayout();
    lineEdit = new QLineEdit(m_pBodyFrame);
    lineEdit->setObjectName("lineEdit");
    lineEdit->setReadOnly(true);
    form->addRow(Tr("设备ID"), lineEdit);
    comboBox = new QComboBox(m_pBodyFrame);
    comboBox->setObjectName("comboBox");
    form->addRow(Tr("防区序号"), comboBox);
    lineEdit_3 = new QLineEdit(m_pBodyFrame);
    lineEdit_3->setObjectName("lineEdit_3");
    lineEdit_3->setMaxLength(64);
    lineEdit_3->setInputMethodHints(Qt::ImhLatinOnly);
    form->addRow(Tr("防区名称"), lineEdit_3);
    comboBox_2 = new QComboBox(m_pBodyFrame);
    comboBox_2->setObjectName("comboBox_2");
    // These entries carry no item data and serve only until InitZoneInfo replaces them with
    // entries that hold their detector type key.
    comboBox_2->addItems({Tr("红外"), Tr("门磁"), Tr("键盘"), Tr("紧急"), Tr("破碎"), Tr("烟感"), Tr("震动"), Tr("其他")});
    form->addRow(Tr("防区类型"), comboBox_2);
    textEdit = new QTextEdit(m_pBodyFrame);
    textEdit->setObjectName("textEdit");
    textEdit->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhMultiLine);
    textEdit->setMaximumHeight(80);
    auto* remarkLabel = new QLabel(Tr("防区备注"), m_pBodyFrame);
    remarkLabel->setAlignment(Qt::AlignTop);
    form->addRow(remarkLabel, textEdit);
    body->addLayout(form);

    m_pNoteWidget = new QWidget(m_pBodyFrame);
    m_pNoteWidget->setObjectName("m_pNoteWidget");
    auto* noteRow = new QHBoxLayout(m_pNoteWidget);
    noteRow->addStretch();
    widget_4 = new QWidget(m_pNoteWidget);
    widget_4->setObjectName("widget_4");
    widget_4->setMinimumSize(32, 32);
    auto* waitLayout = new QHBoxLayout(widget_4);
    m_pCircleWait = new CircleWait(widget_4);
    m_pCircleWait->setObjectName("m_pCircleWait");
    m_pCircleWait->setMaximumWidth(25);
    waitLayout->addWidget(m_pCircleWait);
    noteRow->addWidget(widget_4);
    m_pLaMsg = new QLabel("TextLabel", m_pNoteWidget);
    m_pLaMsg->setObjectName("m_pLaMsg");
    noteRow->addWidget(m_pLaMsg);
    noteRow->addStretch();
    body->addWidget(m_pNoteWidget);

    auto* buttons = new QWidget(m_pBodyFrame);
    buttons->setObjectName("widget_2");
    buttons->setStyleSheet("QWidget#widget_2 { border-top: 1px solid gray; }");
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->addStretch();
    pushButton_3 = new QPushButton(Tr("返回"), buttons);
    pushButton_3->setObjectName("pushButton_3");
    buttonRow->addWidget(pushButton_3);
    pushButton = new QPushButton(Tr("保存更改"), buttons);
    pushButton->setObjectName("pushButton");
    buttonRow->addWidget(pushButton);
    body->addWidget(buttons);

    m_pNoteWidget->hide();
    connect(pushButton_3, &QPushButton::clicked, this, &QZoneInfoWidget::OnCloseSlot);
    connect(pushButton, &QPushButton::clicked, this, &QZoneInfoWidget::OnSaveSlot);
    // The platform callback is static, so it reaches this object by emitting the signal.
    connect(this, &QZoneInfoWidget::SetRelateIpcCallbackSignal, this, &QZoneInfoWidget::SetRelateIpcCallbackSlot);
}

QZoneInfoWidget::~QZoneInfoWidget() {
    // A save still waiting must not find this editor when its answer comes.
    for (QObject* child : children()) {
        // Requests are found among the children because OnSaveSlot creates them with this editor
        // as parent. Only the table entry is dropped here; Qt deletes the request itself with the
        // other children afterwards.
        if (auto* request = qobject_cast<CLogicAreaSendBuffer*>(child))
            RemoveRequest(request->m_nRequestID);
    }
}

void QZoneInfoWidget::HideGifAndShowNoteMsgSlot(QString strMsg, QString strColor) {
    EditorNotes::Show(m_pNoteWidget, widget_4, m_pLaMsg, strMsg, strColor);
}

// The colour is given as hex digits without a leading #. The checks, the progress note and the
// success notes in this class all use this overload.
void QZoneInfoWidget::HideGifAndShowNoteMsgSlot(QString strMsg) { HideGifAndShowNoteMsgSlot(strMsg, "0000ff"); }

// Mode 1 with a zone fills the form from that record; every other combination prepares it for
// adding. It also runs again after each successful add, to rebuild the list of free numbers.
void QZoneInfoWidget::InitZoneInfo(QLogicAreaMng* owner, int mode, QString devId, QModelIndex index, RELATEIPC* zone,
                                   int nLogicArea) {
    m_pOwner = owner;
    comboBox_2->clear();
    const int tableSize = DetectorTypeTextTable.size();
    // Keys are tried from 0 up to the table's size, and one without a text gets no entry. The key
    // travels as item data, since OnSaveSlot stores the key and not the position in the box.
    for (int key = 0; key < tableSize; ++key) {
        const QString text = DetectorTypeTextTable.value(key);
        if (!text.isEmpty())
            comboBox_2->addItem(text, key);
    }
    m_strDevId = devId;
    m_nMode = mode;
    comboBox->clear();
    if (mode == 1 && zone) {
        // The record is borrowed from the caller, not copied. OnSaveSlot reads it again when
        // saving, so it must stay alive while this form can save.
        m_pZoneInfo = zone;
        m_index = index;
        lineEdit->setText(devId);
        // The label is one higher than the stored number: nZone 4 is shown as 5 and keeps 4 as its
        // data.
        comboBox->addItem(QString::number(zone->nZone + 1), int(zone->nZone));
        // The number stays fixed while editing, because the answer is matched to the list row by
        // it.
        comboBox->setEnabled(false);
        lineEdit_3->setText(record::FieldText(zone->szName, sizeof zone->szName));
        if (DetectorTypeTextTable.contains(zone->nDetectorType)) {
            const int at = comboBox_2->findText(DetectorTypeTextTable.value(zone->nDetectorType));
            if (at >= 0)
                comboBox_2->setCurrentIndex(at);
        }
        textEdit->setPlainText(record::FieldText(zone->szRemark, sizeof zone->szRemark));
        return;
    }
    m_pZoneInfo = nullptr;
    m_index = index;
    lineEdit->setText(devId);
    m_nLogicArea = nLogicArea;
    label->setText(Tr("添加防区"));
    pushButton->setText(Tr("添加"));
    std::set<int> used;
    if (owner) {
        // This reorders the owner's own list in place, while the rows of its list view keep their
        // order. A position in m_listZone therefore need not equal a row number.
        std::sort(owner->m_listZone.begin(), owner->m_listZone.end(),
                  [](const RELATEIPC* a, const RELATEIPC* b) { return a->nZone < b->nZone; });
        for (const RELATEIPC* z : owner->m_listZone)
            used.insert(z->nZone);
    }
    // Only free numbers are offered: with nZone 0 and 2 in use, the box starts with 2, 4 and 5. If
    // all are taken it stays empty and its current index is -1, which OnSaveSlot checks.
    for (int n = 0; n <= kHighestZone; ++n) {
        if (!used.count(n))
            comboBox->addItem(QString::number(n + 1), n);
    }
}

// The first failed check shows its note and ends the save before anything is allocated or
// registered.
void QZoneInfoWidget::OnSaveSlot() {
    const QString remark = textEdit->toPlainText();
    const QString name = lineEdit_3->text();
    // Both limits count QString characters, while the record fields hold UTF-8 bytes. A text of 30
    // Chinese characters passes here but takes 90 bytes, and RecordText::Copy cuts whatever does
    // not fit its field.
    if (remark.size() >= 64) {
        HideGifAndShowNoteMsgSlot(Tr("备注长度太长了。"));
        return;
    }
    if (name.size() >= 64) {
        HideGifAndShowNoteMsgSlot(Tr("防区名称长度太长了。"));
        return;
    }
    if (name.isEmpty()) {
        HideGifAndShowNoteMsgSlot(Tr("防区名称不能为空。"));
        return;
    }
    // With every number taken there is no zone to add: saving would overwrite zone 0.
    if (m_nMode != 1 && comboBox->currentIndex() < 0) {
        HideGifAndShowNoteMsgSlot(Tr("没有可用的防区序号。"));
        return;
    }
    // The changes go into a separate record, so the owner's list keeps the old values until the
    // platform has confirmed the save.
    auto* zone = new RELATEIPC{};
    if (m_nMode == 1) {
        // Mode 1 without a record, which InitZoneInfo allows, ends here and sends nothing.
        if (!m_pZoneInfo) {
            delete zone;
            return;
        }
        *zone = *m_pZoneInfo;
        RecordText::Copy(zone->szName, name);
        zone->nDetectorType = comboBox_2->currentData().toInt();
        RecordText::Copy(zone->szRemark, remark);
        HideGifAndShowNoteMsgSlot(Tr("正在保存参数。。。"));
    } else {
        zone->byRelateNo = 255;
        zone->nZone = int16_t(comboBox->currentData().toInt());
        zone->nPosX = zone->nPosY = 0;
        zone->nLogicArea = m_nLogicArea;
        RecordText::Copy(zone->szName, name);
        zone->nDetectorType = comboBox_2->currentData().toInt();
        RecordText::Copy(zone->szRemark, remark);
    }
    auto* request = new CLogicAreaSendBuffer(m_strDevId, this, m_nMode, m_index, this);
    request->m_pZone = zone;
    // The zone number is kept with the request so that the answer can tell whether the row still
    // holds the same zone.
    if (m_nMode == 1 && m_pZoneInfo)
        request->m_nRecordNumber = m_pZoneInfo->nZone;
    // Registration comes before sending, because the callback drops an answer whose number is not
    // in the table. The number itself is passed as the user pointer and is never dereferenced.
    request->m_nRequestID = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    QByteArray devId = m_strDevId.toUtf8();
    if (OSTREL_SetRelateIpc(&SetRelateIpcCallback, devId.data(), zone,
                            reinterpret_cast<void*>(uintptr_t(request->m_nRequestID))) != 1) {
        // A request that was not issued leaves the table before it is deleted, so the table never
        // holds a dangling pointer.
        RemoveRequest(request->m_nRequestID);
        delete request;
        return;
    }
    // The timeout is armed only for a request that was really issued.
    ConnectTimerTimeout(request, this);
    StartRequestTimer(request);
}

// The lookup with false leaves the request in the table, where the slot still has to find it. An
// answer whose request is already gone, for example after the editor was destroyed, is dropped.
void CALLBACK QZoneInfoWidget::SetRelateIpcCallback(int result, void* user) {
    const uint64_t id = uint64_t(uintptr_t(user));
    if (!FindRequest(id, false))
        return;
    MapReplies::Deliver(id, [result, user](QSendToServerBuffer* request) {
        auto* pending = qobject_cast<CNormalSendBuffer*>(request);
        // The owner is looked up through the request, not through a stored editor pointer, and an
        // owner of another type is ignored.
        if (auto* editor = pending ? qobject_cast<QZoneInfoWidget*>(pending->m_pOwner) : nullptr)
            emit editor->SetRelateIpcCallbackSignal(result, user);
    });
}

void QZoneInfoWidget::SetRelateIpcCallbackSlot(int nResult, void* pData) {
    // Here the lookup takes the request out of the table, so a second answer with the same number
    // finds nothing.
    auto* request = qobject_cast<CLogicAreaSendBuffer*>(FindRequest(uint64_t(uintptr_t(pData)), true));
    if (!request)
        return;
    // From here on the request is deleted on every way out.
    std::unique_ptr<CLogicAreaSendBuffer> done(request);
    request->m_pTimer->stop();
    // Only result 0 counts as success; with any other value the list, the records and the markers
    // stay as they are.
    if (nResult != 0 || !m_pOwner || !request->m_pZone)
        return;
    QStandardItemModel* zones = qobject_cast<QStandardItemModel*>(m_pOwner->listView_2->model());
    // The operation is read from the request, since the form's own mode may have been set again
    // after the save was sent.
    if (request->m_nOperation == 1) {
        // The row may have gone, or hold another zone, since the save was sent.
        auto* zone = reinterpret_cast<RELATEIPC*>(request->m_row.data(Qt::UserRole).value<quintptr>());
        if (!zones || !request->m_row.isValid() || !zone || zone->nZone != request->m_nRecordNumber)
            return;
        // The values are copied into the existing record instead of replacing it, so the list row
        // and m_listZone keep pointing at the same valid address.
        std::memcpy(zone, request->m_pZone, sizeof(RELATEIPC));
        zones->setData(request->m_row, record::FieldText(zone->szName, sizeof zone->szName), Qt::DisplayRole);
        // The row keeps its marker's address in the next role; it is null when the zone has no
        // marker.
        if (auto* marker = reinterpret_cast<CLogicButton*>(request->m_row.data(Qt::UserRole + 1).value<quintptr>()))
            marker->setToolTip(record::FieldText(zone->szName, sizeof zone->szName));
        HideGifAndShowNoteMsgSlot(Tr("参数保存成功。"));
        return;
    }
    if (!zones)
        return;
    RELATEIPC* zone = request->m_pZone;
    // Ownership moves to the dialog's list: the pointer is cleared so that the request no longer
    // holds the record when it is deleted on return.
    request->m_pZone = nullptr;
    auto* item = new QStandardItem(record::FieldText(zone->szName, sizeof zone->szName));
    item->setData(QVariant::fromValue(reinterpret_cast<quintptr>(zone)), Qt::UserRole);
    // The item must be in the model before item->index() is used below, as an item outside a model
    // has no valid index.
    zones->appendRow(item);
    m_pOwner->m_listZone.append(zone);
    // Markers lie on the area's picture, so without a loaded picture the zone appears in the list
    // only.
    if (!m_pOwner->m_pixmap.isNull() && !m_pOwner->m_image.isNull())
        m_pOwner->MakeMarker(item->index(), zone);
    m_pOwner->listView_2->setCurrentIndex(item->index());
    HideGifAndShowNoteMsgSlot(Tr("添加防区成功。"));
    // InitZoneInfo leaves the name and remark alone when adding, so the name is emptied here and
    // the remark stays for the next zone.
    lineEdit_3->clear();
    // This must follow the append to m_listZone, so that the number just used is no longer
    // offered.
    InitZoneInfo(m_pOwner, 2, m_strDevId, m_index, nullptr, m_nLogicArea);
}

void QZoneInfoWidget::OnCloseSlot() { EditorNotes::HideAndCloseLater(this, &m_bClosed); }
