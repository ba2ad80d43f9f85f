/*
 * Shows a fisheye snapshot with a movable marker for each stored preset point and keeps the points
 * in step with the device. The constructor asks for the stored points; the reply arrives in pieces
 * that are collected, and a null piece ends it and turns the collection into markers. Double
 * clicks and the add button open the property overlay, while moves and deletions go out through
 * SendChange. Local records and markers change only when the device confirms. Library callbacks
 * reach the editor through request numbers in a shared table, so an answer to a forgotten request
 * is dropped.
 */
#include "QLenEffectPresetDlg.h"

#include "PresetPointRequest.h"
#include "QFishEysPresetPointDlg.h"

#include "CLogicButton.h"
#include "ClientPaths.h"
#include "RecordField.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "RequestTimeouts.h"
#include "Ostrel/Ostrel.h"
#include "platform/message/WindowMessages.h"
#include "platform/ownedwindow/OwnedWindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("QLenEffectPresetDlg", text); }

void* UserId(uint32_t id) { return reinterpret_cast<void*>(uintptr_t(id)); }
// Reverses UserId: the value was never an address, so narrowing it to 32 bits loses nothing.
uint32_t IdOf(const void* user) { return uint32_t(reinterpret_cast<uintptr_t>(user)); }

// A reply as the GUI thread keeps it: the head and its entries in one block, as the library laid it
// out, built from the copies made during the library's callback.
class ReplyCopy
{
public:
    // The storage is counted in 32-bit words to keep the block aligned for its integer fields.
    // Dividing by 4 and adding 1 covers any remainder: 10 bytes need 3 words, and 8 bytes also get
    // 3, leaving one spare.
    explicit ReplyCopy(const std::vector<_FISHEYEPRESETPOS>& entries)
        : m_storage((sizeof(_GETFISHEYEPRESETPOSINFO) + entries.size() * sizeof(_FISHEYEPRESETPOS)) / 4 + 1, 0)
    {
        // The count matches the entries actually copied, so a reader looping up to nCount stays
        // inside the block.
        Head()->nCount = int32_t(entries.size());
        if (!entries.empty())
            std::memcpy(const_cast<_FISHEYEPRESETPOS*>(FishEyePresetEntry(Head(), 0)), entries.data(),
                        entries.size() * sizeof(_FISHEYEPRESETPOS));
    }
    _GETFISHEYEPRESETPOSINFO* Head() { return reinterpret_cast<_GETFISHEYEPRESETPOSINFO*>(m_storage.data()); }

private:
    std::vector<uint32_t> m_storage;
};

// More entries than any reply could carry in one piece would be a broken count.
constexpr int MaxEntriesPerReply = 4096;

} // namespace

// The widgets must exist before their size is set, and the signals must be connected before the
// query starts, or an answer would have no slot to go to.
QLenEffectPresetDlg::QLenEffectPresetDlg(QSize snapshotSize, QString strDevID, QWidget* parent)
    : QDialog(parent), m_strDevID(strDevID)
{
    setupUi(snapshotSize);
    m_pMenu = new QMenu(this);
    m_pDelAction = m_pMenu->addAction(Tr("删除预置点"));
    connect(m_pDelAction, &QAction::triggered, this, &QLenEffectPresetDlg::DelActionSlot);
    OwnedWindow::SetWindowFlags(this, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes fix the snapshot area. Marker positions are pixels within
    // it, so a resized area would leave them pointing at other places in the picture.
    m_pWidgetSnapshot->setMinimumSize(snapshotSize);
    m_pWidgetSnapshot->setMaximumSize(snapshotSize);
    connect(this, &QLenEffectPresetDlg::SetFishEyePresetPosCbSignal, this, &QLenEffectPresetDlg::SetFishEyePresetPosCbSlot);
    connect(this, &QLenEffectPresetDlg::GetFishEyePresetPosCbSignal, this, &QLenEffectPresetDlg::GetFishEyePresetPosCbSlot);
    QueryPrePoints();
}

QLenEffectPresetDlg::~QLenEffectPresetDlg()
{
    // Requests still waiting go with the editor: a late answer then finds nothing.
    ForgetChildRequests(this);
}

void QLenEffectPresetDlg::setupUi(QSize snapshotSize)
{
    setObjectName("QLenEffectPresetDlg");
    resize(450, 564);
    setWindowTitle(QStringLiteral("Dialog"));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_pWidgetTitle = new QWidget(this);
    m_pWidgetTitle->setObjectName("m_pWidgetTitle");
    m_pWidgetTitle->setFixedHeight(20);
    auto* gridLayout_4 = new QGridLayout(m_pWidgetTitle);
    gridLayout_4->setObjectName("gridLayout_4");
    gridLayout_4->setContentsMargins(0, 0, 2, 0);
    gridLayout_4->setSpacing(0);
    m_pLabelTitle = new QLabel(m_pWidgetTitle);
    m_pLabelTitle->setObjectName("m_pLabelTitle");
    m_pLabelTitle->setStyleSheet("color:white;padding-left:6px;");
    gridLayout_4->addWidget(m_pLabelTitle, 0, 0);
    gridLayout_4->addItem(new QSpacerItem(335, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    m_pBtnClose = new QPushButton(m_pWidgetTitle);
    m_pBtnClose->setObjectName("m_pBtnClose");
    m_pBtnClose->setFixedSize(31, 18);
    gridLayout_4->addWidget(m_pBtnClose, 0, 2);
    verticalLayout->addWidget(m_pWidgetTitle);

    m_pWidgetSnapshot = new QWidget(this);
    m_pWidgetSnapshot->setObjectName("m_pWidgetSnapshot");
    m_pWidgetSnapshot->setMinimumSize(snapshotSize.isValid() ? snapshotSize : QSize(450, 450));
    verticalLayout->addWidget(m_pWidgetSnapshot, 0, Qt::AlignHCenter);

    widget_2 = new QWidget(this);
    widget_2->setObjectName("widget_2");
    widget_2->setMaximumHeight(80);
    auto* horizontalLayout = new QHBoxLayout(widget_2);
    horizontalLayout->setObjectName("horizontalLayout");
    label = new QLabel(widget_2);
    label->setObjectName("label");
    horizontalLayout->addWidget(label);
    pushButton = new QPushButton(widget_2);
    pushButton->setObjectName("pushButton");
    pushButton->setMaximumSize(64, 64);
    horizontalLayout->addWidget(pushButton, 0, Qt::AlignRight);
    verticalLayout->addWidget(widget_2);

    auto* m_pStatusHL = new QHBoxLayout();
    m_pStatusHL->setObjectName("m_pStatusHL");
    m_pStatusHL->setContentsMargins(0, 0, 0, 3);
    m_pStatusBar = new QStatusBar(this);
    m_pStatusBar->setObjectName("m_pStatusBar");
    m_pStatusHL->addWidget(m_pStatusBar);
    verticalLayout->addLayout(m_pStatusHL);

    m_pLabelTitle->setText(Tr("鱼眼预置点"));
    setWindowTitle(m_pLabelTitle->text());
    m_pBtnClose->setText(QString());
    m_pBtnClose->setToolTip(Tr("关闭"));
    label->setText(Tr("温馨提示: \n鼠标左键可拖动预置点\n鼠标左键双击预置点可以编辑其属性\n鼠标右键点击预置点可删除预置点"));
    pushButton->setText(QStringLiteral("+"));
    connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(pushButton, &QPushButton::clicked, this, &QLenEffectPresetDlg::OnAddPointSlot);
}

// --- the stored points ----------------------------------------------------------------------------------

void QLenEffectPresetDlg::QueryPrePoints()
{
    // Registers the request before calling the library, since the callback recognises it only by
    // its number. If the call does not return 1, no answer is expected and the request is removed
    // and deleted at once.
    auto* request = new CNormalSendBuffer(m_strDevID, this, 0, 0, 0, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    QByteArray id8 = m_strDevID.toUtf8();
    if (OSTREL_GetFishEyePresetPos(&GetFishEyePresetPosCallback, id8.data(), -1, 0, -1, -1, UserId(id)) == 1) {
        ConnectTimerTimeout(request, this, {}, RequestLimitMs);
        StartRequestTimer(request);
        return;
    }
    RemoveRequest(id);
    delete request;
}

// Runs once for each piece of the reply. A null reply with result 0 marks the end, and a nonzero
// result reports failure. No widget is touched here; the work is posted to the GUI thread.
void CALLBACK QLenEffectPresetDlg::GetFishEyePresetPosCallback(int result, _GETFISHEYEPRESETPOSINFO* reply, void* user)
{
    const uint32_t id = IdOf(user);
    // The reply is valid only during this call: its entries are copied here and the copy goes to
    // the GUI thread. The request stays registered until the end of the reply.
    std::vector<_FISHEYEPRESETPOS> entries;
    if (reply && result == 0) {
        // Limits the count before it sizes the copy: -5 becomes 0 and 10000 becomes 4096.
        const int count = std::clamp(reply->nCount, 0, MaxEntriesPerReply);
        entries.resize(size_t(count));
        if (count > 0)
            std::memcpy(entries.data(), FishEyePresetEntry(reply, 0), size_t(count) * sizeof(_FISHEYEPRESETPOS));
    }
    if (!FindRequest(id, false))
        return;  // timed out: the answer is dropped
    // Kept separately because an empty entry list is ambiguous: it can be a piece with no entries,
    // or the null reply that ends the answer.
    const bool hasReply = reply != nullptr;
    PostToGuiThread([id, result, hasReply, entries = std::move(entries)] {
        // Looked up again because the request may have timed out, or the editor may have been
        // closed, between posting and running.
        auto* request = qobject_cast<CNormalSendBuffer*>(FindRequest(id, false));
        auto* owner = request ? qobject_cast<QLenEffectPresetDlg*>(request->m_pOwner) : nullptr;
        if (!owner)
            return;
        // Lives only until the end of this function. That is enough because signal and slot share
        // the GUI thread, so the slot runs directly inside the emit. A queued connection would
        // leave it with a dangling pointer.
        ReplyCopy copy(entries);
        emit owner->GetFishEyePresetPosCbSignal(result, hasReply ? copy.Head() : nullptr, UserId(id));
    });
}

void QLenEffectPresetDlg::GetFishEyePresetPosCbSlot(int nResult, GETFISHEYEPRESETPOSINFO* lpInfo, void* pData)
{
    // Here the user value is a request number, unlike in SetFishEyePresetPosCbSlot, where it is
    // the request itself.
    const uint32_t id = IdOf(pData);
    auto* request = qobject_cast<CNormalSendBuffer*>(FindRequest(id, false));
    if (!request)
        return;
    // A reply that has begun never times out.
    request->m_pTimer->stop();
    // A failure ends the request without creating any markers.
    if (nResult != 0) {
        RemoveRequest(id);
        delete request;
        return;
    }
    // The request stays registered after a piece with data, because further pieces look it up
    // under the same number.
    if (lpInfo) {
        for (int i = 0; i < lpInfo->nCount; ++i)
            m_collected.push_back(*FishEyePresetEntry(lpInfo, i));
        return;
    }
    // Reached only by the closing null piece. Markers are made now in one go, so a list that
    // breaks off halfway never appears on the snapshot.
    RemoveRequest(id);
    for (const _FISHEYEPRESETPOS& entry : m_collected) {
        auto* point = new PRE_POINT();
        point->nPosId = int32_t(entry.nPosId);
        point->x = entry.x;
        point->y = entry.y;
        point->nZone = entry.byZone;  // signed: a zone above 127 comes back negative
        // Plain text, cut on a character boundary to what the record holds.
        record::WriteText(point->szName, record::FieldText(entry.szName, sizeof entry.szName));
        record::WriteText(point->szRemark, record::FieldText(entry.szRemark, sizeof entry.szRemark));
        AddPrePointButton(point);
    }
    m_collected.clear();
    delete request;
}

// Takes ownership of the record and returns its marker, or null for a null record. It serves both
// the stored points and a point just added in the overlay. The caller must not free the record
// afterwards.
CLogicButton* QLenEffectPresetDlg::AddPrePointButton(PRE_POINT* lpPrePoint)
{
    if (!lpPrePoint)
        return nullptr;
    auto* marker = new CLogicButton(lpPrePoint, m_pWidgetSnapshot);
    marker->setObjectName("PrePointMarker");
    // The marker does not own its record; the record goes with it.
    connect(marker, &QObject::destroyed, [lpPrePoint] { delete lpPrePoint; });
    connect(marker, &CLogicButton::MovePrePointSignal, this, &QLenEffectPresetDlg::MovePrePointSlot);
    connect(marker, &CLogicButton::OnMouseDbClickEventSignal, this, &QLenEffectPresetDlg::OnMouseDoubleClickEventSlot);
    marker->setGeometry(0, 0, 32, 32);
    // The marker is a child of the snapshot widget, so x and y count from that widget's top left
    // corner and not from the dialog's.
    marker->move(lpPrePoint->x, lpPrePoint->y);
    const QString name = record::FieldText(lpPrePoint->szName, sizeof lpPrePoint->szName);
    marker->setToolTip(name);
    marker->setText(name);
    marker->show();
    // Comes after the text is set, because the marker's size follows from its name.
    marker->adjustSize();
    // The newest marker becomes the selected one, so after loading the outline is around the last
    // stored point.
    m_pSelected = marker;
    update();
    return marker;
}

// --- snapshot and painting --------------------------------------------------------------------------------

QString QLenEffectPresetDlg::SnapshotPath() { return ClientPaths::ProgramFolder() + QStringLiteral("/tmp/fisheye.jpg"); }

// Asks the parent window for a picture at a fixed path and then reads it from there. If the folder
// cannot be made, the earlier snapshot stays; if the image cannot be read, the snapshot becomes
// null and painting skips it.
void QLenEffectPresetDlg::LoadSnapshot()
{
    const QString folder = ClientPaths::ProgramFolder() + QStringLiteral("/tmp");
    if (!QDir().mkpath(folder))
        return;
    const QString path = SnapshotPath();
    // Held in a local variable so that the pointer sent in the message stays valid for the whole
    // call.
    const QByteArray local = QFile::encodeName(path);
    if (QWidget* dialog = parentWidget())
        platform::message::SendMessage(HWND(dialog->winId()), 1131, 0, LPARAM(local.constData()));
    QImage image;
    m_snapshot = image.load(path) ? image : QImage();
    update();
}

void QLenEffectPresetDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = m_pWidgetSnapshot->geometry();
    if (!m_snapshot.isNull()) {
        // The picture fills a centred square as high as the area. In an area of 600 by 450 the
        // side is 450 and the square starts 75 pixels from the left. Drawing into the square also
        // stretches an image that is not square itself.
        const int side = area.height();
        const QRect square(area.left() + (area.width() - side) / 2, area.top(), side, side);
        painter.drawImage(square, m_snapshot.scaledToWidth(side, Qt::SmoothTransformation));
    }
    if (m_pSelected) {
        // Marker geometry is relative to the snapshot widget but the painter works on the dialog,
        // so the snapshot's origin is added.
        const QRect marker = m_pSelected->geometry().translated(area.topLeft());
        painter.setPen(QColor(248, 5, 251));
        // Puts the outline one pixel outside the marker, which would otherwise cover it. A marker
        // 32 pixels wide at x 10 covers 10 to 41, and the lines fall on 9 and 42.
        painter.drawRect(QRect(marker.left() - 1, marker.top() - 1, marker.width() + 1, marker.height() + 1));
    }
}

void QLenEffectPresetDlg::ShowStatusMsg(const QString& text, int milliseconds, const QString& styleSheet)
{
    m_pStatusBar->setStyleSheet(styleSheet);
    m_pStatusBar->showMessage(text, milliseconds);
}

// --- adding, editing, moving and deleting points ------------------------------------------------------

void QLenEffectPresetDlg::OpenOverlay(CLogicButton* marker, PRE_POINT* point, int mode)
{
    // The overlay is a child covering the whole editor, so clicks go to it instead of the markers
    // beneath. It deletes itself on close, so no pointer to it is kept.
    auto* overlay = new QFishEysPresetPointDlg(this);
    overlay->setAttribute(Qt::WA_DeleteOnClose);
    overlay->InitData(marker, m_strDevID, point, mode);
    overlay->show();
    overlay->setGeometry(0, 0, width(), height());
    overlay->raise();
    overlay->setFocus();
}

void QLenEffectPresetDlg::OnAddPointSlot() { OpenOverlay(nullptr, nullptr, 2); }

void QLenEffectPresetDlg::OnMouseDoubleClickEventSlot(PRE_POINT* lpPrePoint)
{
    // The sender is the double-clicked marker, which the overlay needs for updating the text
    // later. This works only when the slot is called through a signal.
    OpenOverlay(qobject_cast<CLogicButton*>(sender()), lpPrePoint, 1);
}

void QLenEffectPresetDlg::PrepareMenuAt(const QPoint& pos)
{
    QWidget* child = childAt(pos);
    // Anything other than a marker under the cursor gives null, and then no menu opens. The marker
    // is remembered because the menu action itself carries no information about it.
    m_pMenuMarker = qobject_cast<CLogicButton*>(child);
}

void QLenEffectPresetDlg::contextMenuEvent(QContextMenuEvent* event)
{
    PrepareMenuAt(event->pos());
    if (m_pMenuMarker)
        m_pMenu->exec(QCursor::pos());
}

// Only sends the deletion. The marker stays visible until the device confirms, so a failed request
// leaves it in place.
void QLenEffectPresetDlg::DelActionSlot()
{
    CLogicButton* marker = m_pMenuMarker;
    if (!marker || !marker->m_pPrePoint)
        return;
    SendChange(0, *marker->m_pPrePoint, marker, nullptr);
}

// Takes over the record that comes with the signal: it is handed to the request, and the marker's
// own record receives its values only after a successful answer. The selection moves to the marker
// at once, without waiting.
bool QLenEffectPresetDlg::MovePrePointSlot(PRE_POINT* lpPrePoint)
{
    auto* marker = qobject_cast<CLogicButton*>(sender());
    if (lpPrePoint)
        SendChange(1, *lpPrePoint, marker, lpPrePoint);
    if (marker)
        m_pSelected = marker;
    update();
    return true;
}

// Sends operation 0 to delete or 1 to change a point. A non-null copy then belongs to the request.
// For a move, values refers to that same copy, so it must not be used once the request has been
// deleted.
void QLenEffectPresetDlg::SendChange(int operation, const PRE_POINT& values, CLogicButton* marker, PRE_POINT* copy)
{
    auto* request = new PresetPointRequest(m_strDevID, this, operation, this);
    request->m_pTarget = marker;
    request->m_pRecord.reset(copy);
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    QByteArray id8 = m_strDevID.toUtf8();
    // Read with the array size as a bound, then converted to local byte arrays that outlive the
    // library call.
    QByteArray name = record::FieldText(values.szName, sizeof values.szName).toUtf8();
    QByteArray remark = record::FieldText(values.szRemark, sizeof values.szRemark).toUtf8();
    if (OSTREL_SetFishEyePresetPos(&SetFishEyePresetPosCallback, id8.data(), char(operation), values.nPosId, name.data(),
                                   static_cast<unsigned short>(values.x), static_cast<unsigned short>(values.y),
                                   remark.data(), char(values.nZone), UserId(id)) == 1) {
        ConnectTimerTimeout(request, this, {}, RequestLimitMs);
        StartRequestTimer(request);
        return;
    }
    RemoveRequest(id);
    delete request;
}

// Converts to CNormalSendBuffer before emitting, and the slot reverses exactly that conversion;
// changing the pointer type on one side alone would break the other.
void CALLBACK QLenEffectPresetDlg::SetFishEyePresetPosCallback(int result, int newPosId, void* user)
{
    DeliverTakenRequest(IdOf(user), [result, newPosId](QSendToServerBuffer* taken) {
        auto* request = qobject_cast<CNormalSendBuffer*>(taken);
        if (auto* owner = request ? qobject_cast<QLenEffectPresetDlg*>(request->m_pOwner) : nullptr)
            emit owner->SetFishEyePresetPosCbSignal(result, newPosId, request);
    });
}

void QLenEffectPresetDlg::SetFishEyePresetPosCbSlot(int nResult, int, void* pData)
{
    auto* request = static_cast<PresetPointRequest*>(static_cast<CNormalSendBuffer*>(pData));
    if (!request)
        return;
    // The answer is here, so the timeout must not act on this request any more.
    request->m_pTimer->stop();
    auto* marker = qobject_cast<CLogicButton*>(request->m_pTarget.data());
    if (nResult == 0 && request->m_nA == 1) {
        if (marker && marker->m_pPrePoint && request->m_pRecord)
            *marker->m_pPrePoint = *request->m_pRecord;
        ShowStatusMsg(Tr("信息已成功保存到服务器。"), StatusMs, QStringLiteral("color:green"));
    } else if (nResult == 0 && request->m_nA == 0) {
        // A marker deleted meanwhile (a second delete of it) deletes nothing more.
        if (marker) {
            // Cleared before the marker is deleted, because painting reads the geometry of the
            // selected marker.
            if (m_pSelected == marker)
                m_pSelected = nullptr;
            marker->close();
            // Destroying the marker also frees its record through the handler connected in
            // AddPrePointButton, so the record must not be deleted here.
            delete marker;
            update();
        }
        ShowStatusMsg(Tr("删除预置点成功。"), StatusMs, QStringLiteral("color:green"));
    }
    delete request;
}

// Escape closes an open overlay first and hides the editor only when there is none. Other keys
// stop here without reaching QDialog, so Enter does not press a default button.
void QLenEffectPresetDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return;
    // An overlay starts at the top left corner, so the widget at 10, 10 is the overlay or one of
    // its frames. Walking up the parents finds the overlay from either.
    for (QWidget* w = childAt(10, 10); w && w != this; w = w->parentWidget()) {
        if (auto* overlay = qobject_cast<QFishEysPresetPointDlg*>(w); overlay && overlay->isVisible()) {
            overlay->OnCloseSlot();
            return;
        }
    }
    hide();
}
