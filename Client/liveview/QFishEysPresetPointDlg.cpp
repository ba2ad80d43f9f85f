/*
 * Shows an overlay that edits one fisheye preset point and sends it to the device. InitData fills
 * the fields and sets the mode, OnSaveSlot checks the input and builds a record, and SendPrePoint
 * registers a request owning that record and calls the library. The answer comes back through the
 * static callback, which finds the overlay from the request and emits a signal to it. The slot
 * behind that signal then updates the marker's record or hands a new one to the parent editor, and
 * finally deletes the request. InitData has to run before a save, because it supplies the device
 * id and the mode.
 */
#include "QFishEysPresetPointDlg.h"

#include "QLenEffectPresetDlg.h"

#include "CLogicButton.h"
#include "CNormalSendBuffer.h"
#include "CircleWait.h"
#include "EditorNotes.h"
#include "RecordField.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "RequestTimeouts.h"
#include "Ostrel/Ostrel.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace {

// The context string has to match the one in the translation catalogue, or the source text is
// shown untranslated.
QString Tr(const char* text) { return QCoreApplication::translate("QFishEysPresetPointDlg", text); }

// The library carries a request number in its user pointer instead of an address. A late answer
// can then be looked up by number without dereferencing an object that is already gone.
void* UserId(uint32_t id) { return reinterpret_cast<void*>(uintptr_t(id)); }

// A save in flight: the general request (mode in m_nA) with the record it sends.
class PresetSaveRequest : public CNormalSendBuffer
{
public:
    // The class has no Q_OBJECT, so qobject_cast can get no further than CNormalSendBuffer. The
    // answer slot therefore needs a static_cast to reach the record.
    PresetSaveRequest(const QString& devId, QObject* owner, int mode, QObject* parent)
        : CNormalSendBuffer(devId, owner, mode, 0, 0, parent)
    {
    }
    // Owned here, so deleting the request also frees the record, whether the send was refused or
    // answered.
    std::unique_ptr<PresetSaveRecord> m_pRecord;
};

} // namespace

QFishEysPresetPointDlg::QFishEysPresetPointDlg(QWidget* parent) : QWidget(parent)
{
    setupUi();
    // The message line takes no room in the layout until there is something to report.
    m_pNoteWidget->hide();
    connect(this, &QFishEysPresetPointDlg::SetFishEyePresetPosCbSignal, this,
            &QFishEysPresetPointDlg::SetFishEyePresetPosCbSlot);
}

QFishEysPresetPointDlg::~QFishEysPresetPointDlg()
{
    // A save still waiting must not find this overlay when its answer comes.
    ForgetChildRequests(this);
}

// Builds a three by three grid in which translucent frames surround the body in the centre cell,
// so the editor underneath looks dimmed. It must run before anything touches the child widgets,
// which are null until then.
void QFishEysPresetPointDlg::setupUi()
{
    setObjectName("QFishEysPresetPointDlg");
    resize(415, 409);
    setStyleSheet("QFrame{\nbackground-color: rgba(0, 0, 0,150);\n}\n\nQWidget#QPermissionWidget{\nbackground-color: "
                  "rgba(0, 0, 0,150);\n}");
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    auto dimming = [this](const char* name) {
        auto* frame = new QFrame(this);
        frame->setObjectName(name);
        frame->setFrameShape(QFrame::NoFrame);
        frame->setFrameShadow(QFrame::Raised);
        return frame;
    };
    gridLayout->addWidget(dimming("frame_3"), 0, 0, 1, 3);
    gridLayout->addWidget(dimming("frame_2"), 1, 0);
    gridLayout->addWidget(dimming("frame_4"), 1, 2);
    gridLayout->addWidget(dimming("frame"), 2, 0, 1, 3);
    // Extra height is shared 2:3:5, so 500 pixels would give rows of 100, 150 and 250 if the
    // minimum sizes allow it. This puts the body above the middle.
    gridLayout->setRowStretch(0, 2);
    gridLayout->setRowStretch(1, 3);
    gridLayout->setRowStretch(2, 5);
    gridLayout->setColumnStretch(0, 1);
    // With no stretch of its own, the centre column stays near the body's preferred width and the
    // two side columns split the rest equally.
    gridLayout->setColumnStretch(1, 0);
    gridLayout->setColumnStretch(2, 1);

    m_pBodyFrame = new QFrame(this);
    m_pBodyFrame->setObjectName("m_pBodyFrame");
    m_pBodyFrame->setFrameShape(QFrame::StyledPanel);
    m_pBodyFrame->setFrameShadow(QFrame::Raised);
    // Labels and text edits are QFrame subclasses, so the overlay's translucent black rule would
    // reach them too. This nearer style sheet overrides it inside the body. The selector depends
    // on the object name set above, so the two must change together.
    m_pBodyFrame->setStyleSheet(
        "QWidget{\nbackground-color: rgb(255, 255, 255);\n}\n\nQFrame#m_pBodyFrame{\n\tborder: 1px solid gray;\t\n}\n");
    auto* gridLayout_2 = new QGridLayout(m_pBodyFrame);
    gridLayout_2->setObjectName("gridLayout_2");
    gridLayout_2->setContentsMargins(0, 0, 0, 0);

    widget_3 = new QWidget(m_pBodyFrame);
    widget_3->setObjectName("widget_3");
    QFont headingFont = widget_3->font();
    headingFont.setPointSize(15);
    widget_3->setFont(headingFont);
    widget_3->setStyleSheet("QWidget#widget_3{\n\tborder-bottom:1px solid gray;\n}");
    auto* horizontalLayout_2 = new QHBoxLayout(widget_3);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    label = new QLabel(widget_3);
    label->setObjectName("label");
    QFont titleFont = label->font();
    titleFont.setPointSize(17);
    titleFont.setBold(true);
    label->setFont(titleFont);
    horizontalLayout_2->addWidget(label, 0, Qt::AlignHCenter);
    gridLayout_2->addWidget(widget_3, 0, 0, 1, 2);

    widget = new QWidget(m_pBodyFrame);
    widget->setObjectName("widget");
    auto* gridLayout_4 = new QGridLayout(widget);
    gridLayout_4->setObjectName("gridLayout_4");
    gridLayout_4->setContentsMargins(18, 9, 18, 9);
    label_2 = new QLabel(widget);
    label_2->setObjectName("label_2");
    gridLayout_4->addWidget(label_2, 0, 0);
    lineEdit = new QLineEdit(widget);
    lineEdit->setObjectName("lineEdit");
    // Locked until InitData opens the field for typing.
    lineEdit->setReadOnly(true);
    gridLayout_4->addWidget(lineEdit, 0, 1);
    label_3 = new QLabel(widget);
    label_3->setObjectName("label_3");
    gridLayout_4->addWidget(label_3, 2, 0);
    lineEdit_2 = new QLineEdit(widget);
    lineEdit_2->setObjectName("lineEdit_2");
    // Only a hint for input methods. A hardware keyboard can still enter letters, which is why
    // saving has to cope with text that is not a number.
    lineEdit_2->setInputMethodHints(Qt::ImhDigitsOnly);
    gridLayout_4->addWidget(lineEdit_2, 2, 1);
    label_6 = new QLabel(widget);
    label_6->setObjectName("label_6");
    gridLayout_4->addWidget(label_6, 3, 0, Qt::AlignTop);
    textEdit = new QTextEdit(widget);
    textEdit->setObjectName("textEdit");
    textEdit->setFrameShape(QFrame::Box);
    gridLayout_4->addWidget(textEdit, 3, 1);
    gridLayout_2->addWidget(widget, 1, 0, 1, 2);

    m_pNoteWidget = new QWidget(m_pBodyFrame);
    m_pNoteWidget->setObjectName("m_pNoteWidget");
    auto* horizontalLayout_3 = new QHBoxLayout(m_pNoteWidget);
    horizontalLayout_3->setObjectName("horizontalLayout_3");
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_3->setSpacing(0);
    widget_4 = new QWidget(m_pNoteWidget);
    widget_4->setObjectName("widget_4");
    widget_4->setMinimumSize(32, 32);
    auto* waitLayout = new QHBoxLayout(widget_4);
    waitLayout->setContentsMargins(0, 0, 0, 0);
    m_pCircleWait = new CircleWait(widget_4);
    m_pCircleWait->setObjectName("m_pCircleWait");
    m_pCircleWait->setMaximumWidth(25);
    waitLayout->addWidget(m_pCircleWait);
    horizontalLayout_3->addWidget(widget_4);
    m_pLaMsg = new QLabel(m_pNoteWidget);
    m_pLaMsg->setObjectName("m_pLaMsg");
    horizontalLayout_3->addWidget(m_pLaMsg);
    gridLayout_2->addWidget(m_pNoteWidget, 2, 0, 1, 2, Qt::AlignHCenter);

    widget_2 = new QWidget(m_pBodyFrame);
    widget_2->setObjectName("widget_2");
    widget_2->setStyleSheet("QWidget#widget_2{\n\tborder-top:1px solid gray;\n}");
    auto* horizontalLayout = new QHBoxLayout(widget_2);
    horizontalLayout->setObjectName("horizontalLayout");
    pushButton_3 = new QPushButton(widget_2);
    pushButton_3->setObjectName("pushButton_3");
    horizontalLayout->addWidget(pushButton_3);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton = new QPushButton(widget_2);
    pushButton->setObjectName("pushButton");
    horizontalLayout->addWidget(pushButton);
    gridLayout_2->addWidget(widget_2, 3, 0, 1, 2);
    gridLayout->addWidget(m_pBodyFrame, 1, 1);

    retranslateUi();
    connect(pushButton_3, &QPushButton::clicked, this, &QFishEysPresetPointDlg::OnCloseSlot);
    connect(pushButton, &QPushButton::clicked, this, &QFishEysPresetPointDlg::OnSaveSlot);
}

// InitData later replaces the heading, and in add mode the save button's text as well, so calling
// this again afterwards would undo those choices.
void QFishEysPresetPointDlg::retranslateUi()
{
    setWindowTitle(QStringLiteral("Form"));
    label->setText(Tr("预置点属性"));
    label_2->setText(Tr("名称"));
    label_3->setText(Tr("绑定防区号"));
    label_6->setText(Tr("备注"));
    m_pLaMsg->setText(QStringLiteral("TextLabel"));
    pushButton_3->setText(Tr("返回"));
    pushButton->setText(Tr("保存更改"));
}

// Prepares the overlay for changing a point (mode 1 with a record) or adding one. The field values
// are copied out of lpPrePoint and the pointer is not kept; a later save reaches the record
// through the marker instead.
void QFishEysPresetPointDlg::InitData(CLogicButton* marker, QString strDevID, PRE_POINT* lpPrePoint, int nMode)
{
    // A successful add hides this button, so an overlay that is used again needs it back.
    pushButton->show();
    m_pMarker = marker;
    m_strDevID = strDevID;
    m_nMode = nMode;
    lineEdit->setEnabled(true);
    lineEdit->setReadOnly(false);
    if (nMode == 1 && lpPrePoint) {
        label->setText(Tr("修改鱼眼镜头预置点"));
        lineEdit->setText(record::FieldText(lpPrePoint->szName, sizeof lpPrePoint->szName));
        textEdit->setPlainText(record::FieldText(lpPrePoint->szRemark, sizeof lpPrePoint->szRemark));
        lineEdit_2->setText(QString::number(lpPrePoint->nZone));
    } else {
        lineEdit->clear();
        textEdit->clear();
        label->setText(Tr("添加鱼眼镜头预置点"));
        pushButton->setText(Tr("添加"));
    }
}

// Checks the lengths first and then the empty name, stopping at the first failure with a message
// and without sending anything.
void QFishEysPresetPointDlg::OnSaveSlot()
{
    const QString remark = textEdit->toPlainText();
    const QString name = lineEdit->text();
    // The size counts UTF-16 units, each needing at most three bytes in UTF-8. 63 units make at
    // most 189 bytes, which fits the 196-byte remark and the 226-byte name with room for the
    // terminator. Raising the limit means checking both arrays again.
    if (remark.size() > MaxTextLength) {
        HideGifAndShowNoteMsgSlot(Tr("备注长度太长了。"), QStringLiteral("0000ff"));
        return;
    }
    if (name.size() > MaxTextLength) {
        HideGifAndShowNoteMsgSlot(Tr("防区名称长度太长了。"), QStringLiteral("0000ff"));
        return;
    }
    if (name.isEmpty()) {
        HideGifAndShowNoteMsgSlot(Tr("防区名称不能为空。"), QStringLiteral("0000ff"));
        return;
    }
    // Ownership passes to SendPrePoint at the end, so there must be no return between here and
    // that call without freeing the record.
    auto* record = new PresetSaveRecord();
    // A zone field that holds no number saves zone 0.
    record->nZone = int16_t(lineEdit_2->text().toInt());
    if (m_nMode == 1) {
        // The marker may have been deleted while the overlay was open, in which case the guarded
        // pointer reads null. The id and position come from its record because the overlay has no
        // fields for them.
        const PRE_POINT* point = m_pMarker ? m_pMarker->m_pPrePoint : nullptr;
        if (point) {
            record->nPosId = point->nPosId;
            record->x = point->x;
            record->y = point->y;
        }
        HideGifAndShowNoteMsgSlot(Tr("正在保存参数。。。"), QStringLiteral("0000ff"));
    }
    record::WriteText(record->szName, name);
    record::WriteText(record->szRemark, remark);
    SendPrePoint(record, m_nMode);
}

// Takes ownership of the record. The request is registered before the library is called, so that
// an answer arriving early already finds it under its number.
void QFishEysPresetPointDlg::SendPrePoint(PresetSaveRecord* record, int nMode)
{
    auto* request = new PresetSaveRequest(m_strDevID, this, nMode, this);
    request->m_pRecord.reset(record);
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    QByteArray id8 = m_strDevID.toUtf8();
    // A return of 1 means the request is under way and its answer will come through the callback.
    // A new point has no id yet and is sent as -1, and its position stays at the record's default
    // of 0, 0.
    if (OSTREL_SetFishEyePresetPos(&SetFishEyePresetPosCallback, id8.data(), char(nMode),
                                   nMode == 2 ? -1 : record->nPosId, record->szName,
                                   static_cast<unsigned short>(record->x), static_cast<unsigned short>(record->y),
                                   record->szRemark, char(record->nZone & 0xFF), UserId(id)) == 1) {
        // Unanswered, the request and its record are dropped without a message.
        ConnectTimerTimeout(request, this, {}, RequestLimitMs);
        StartRequestTimer(request);
        return;
    }
    // Nothing will answer a refused send, so the request leaves the table before it is deleted;
    // the table must not keep a pointer to a dead object.
    RemoveRequest(id);
    delete request;
}

// The casts confirm that the request's owner is still an overlay of this type before the signal is
// emitted on it. Answers are matched by request number, not by device or point.
void CALLBACK QFishEysPresetPointDlg::SetFishEyePresetPosCallback(int result, int newPosId, void* user)
{
    DeliverTakenRequest(uint32_t(reinterpret_cast<uintptr_t>(user)), [result, newPosId](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<CNormalSendBuffer*>(taken);
        if (auto* owner = request ? qobject_cast<QFishEysPresetPointDlg*>(request->m_pOwner) : nullptr)
            emit owner->SetFishEyePresetPosCbSignal(result, newPosId, request);
    });
}

void QFishEysPresetPointDlg::SetFishEyePresetPosCbSlot(int nResult, int nNewPosId, void* pData)
{
    // The void pointer was made from a CNormalSendBuffer pointer, so it has to be cast back to
    // exactly that type before going down to the derived class.
    auto* request = static_cast<PresetSaveRequest*>(static_cast<CNormalSendBuffer*>(pData));
    if (!request)
        return;
    request->m_pTimer->stop();
    const PresetSaveRecord* record = request->m_pRecord.get();
    // The mode is read from the request and not from m_nMode, which another InitData call could
    // have changed while the save was under way.
    const int mode = request->m_nA;
    if (nResult != 0) {
        HideGifAndShowNoteMsgSlot(Tr("添加失败,ErrCode=%1").arg(nResult), QStringLiteral("0000ff"));
    } else if (mode == 1) {
        // The marker's record changes only after the device has accepted the save. If the marker
        // has gone meanwhile, the success message is still shown.
        if (PRE_POINT* point = m_pMarker ? m_pMarker->m_pPrePoint : nullptr) {
            // The id and the place stay; the texts are copied as plain text.
            record::WriteText(point->szName, record::FieldText(record->szName, sizeof record->szName));
            record::WriteText(point->szRemark, record::FieldText(record->szRemark, sizeof record->szRemark));
            point->nZone = record->nZone;
            const QString name = record::FieldText(point->szName, sizeof point->szName);
            m_pMarker->setText(name);
            // Joins the word and the number without a space, so zone 5 reads 防区5.
            m_pMarker->setToolTip(QStringLiteral("%1%2").arg(Tr("防区")).arg(point->nZone));
            m_pMarker->adjustSize();
        }
        HideGifAndShowNoteMsgSlot(Tr("参数保存成功。"), QStringLiteral("0000ff"));
    } else {
        auto* point = new PRE_POINT();
        // The answer supplies the id of the new point, while the remaining values come from the
        // record that was sent.
        point->nPosId = nNewPosId;
        point->x = record->x;
        point->y = record->y;
        point->nZone = record->nZone;
        record::WriteText(point->szName, record::FieldText(record->szName, sizeof record->szName));
        record::WriteText(point->szRemark, record::FieldText(record->szRemark, sizeof record->szRemark));
        // The editor takes over the record and ties its life to the new marker. Under any other
        // parent nobody would own it, so it is freed here.
        if (auto* editor = qobject_cast<QLenEffectPresetDlg*>(parentWidget()))
            editor->AddPrePointButton(point);
        else
            delete point;
        HideGifAndShowNoteMsgSlot(Tr("添加成功。"), QStringLiteral("0000ff"));
        lineEdit->clear();
        // Prevents the same overlay from adding the point a second time; the user can still read
        // the message and go back.
        pushButton->hide();
    }
    delete request;
}

void QFishEysPresetPointDlg::HideGifAndShowNoteMsgSlot(QString strMsg, QString strColor)
{
    EditorNotes::Show(m_pNoteWidget, widget_4, m_pLaMsg, strMsg, strColor);
}

void QFishEysPresetPointDlg::HideGifAndShowNoteMsgSlot(QString strMsg) { HideGifAndShowNoteMsgSlot(strMsg, "0000ff"); }

// The editor opens this overlay with WA_DeleteOnClose, so closing it also destroys it, and the
// destructor then drops the requests still waiting.
void QFishEysPresetPointDlg::OnCloseSlot() { EditorNotes::HideAndCloseLater(this, &m_bClosed); }
