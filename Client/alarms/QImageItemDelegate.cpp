/*
 * Draws and handles the two button cells of an alarm-log row straight from the bytes of its
 * record, without creating widgets. Painting and mouse handling both go through AlarmLogRow to
 * decide whether a cell is theirs, and both ask Granted for the right. A release inside a cell
 * ends in a signal carrying texts read from the record; fetching the recording or picture is left
 * to the receiver.
 */
#include "QImageItemDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "CTreeItemAlarmLogData.h"
#include "JurisdictionFlags.h"
#include "RecordField.h"
#include "TreeHost.h"
#include "TreeItemRole.h"

namespace {

// Fields of the alarm-log record the buttons read.
constexpr size_t kAlarmId = 8;
// The picture text spans 256 bytes, so 392 + 256 = 648, exactly where the alarm time begins.
constexpr size_t kPictures = 392;
constexpr size_t kAlarmTime = 648;
constexpr size_t kRecordFlag = 765;

constexpr int kRightPictures = 19;
constexpr int kRightVideo = 53;

// Null tells both callers that the cell is not a button. The node type is tested first, and the
// dynamic_cast still yields null if the payload's class does not match it.
const CTreeItemAlarmLogData* AlarmLogRow(const QModelIndex& index) {
    const CtreeitemData* payload = PayloadOf(index.data(RolePayload));
    if (!payload || payload->m_nNodeType != TreeNodeAlarmLog)
        return nullptr;
    return dynamic_cast<const CTreeItemAlarmLogData*>(payload);
}

// The rights text is fetched anew on each call, not cached here; an empty text grants nothing.
bool Granted(int right) {
    const QString rights = treeHost().JurisdictionText();
    return !rights.isEmpty() && HasJurisdiction(rights, right);
}

}  // namespace

QImageItemDelegate::QImageItemDelegate(QWidget* parent) : QItemDelegate(parent) {}

QImageItemDelegate::~QImageItemDelegate() = default;

void QImageItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const int column = index.column();
    const CTreeItemAlarmLogData* row = AlarmLogRow(index);
    // Other rows (the payments' operator columns) keep their texts in these columns.
    if ((column != kRecordColumn && column != kPictureColumn) || !row) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(249, 249, 249));
        painter->drawRect(option.rect);
    }
    // Drawn after the hover fill, so a row both hovered and selected shows the selection colour.
    if (option.state & QStyle::State_Selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(204, 235, 251));
        painter->drawRect(option.rect);
    }
    const char* rec = row->Record();
    const size_t size = row->RecordSize();
    const bool picture = column == kPictureColumn;
    // A zero first byte means an empty picture text or no recording: the cell keeps its background
    // but gets no button.
    if (picture ? record::Value<uint8_t>(rec, size, kPictures) == 0
                : record::Value<uint8_t>(rec, size, kRecordFlag) == 0)
        return;
    QStyleOptionButton button;
    button.rect = option.rect;
    button.icon = QIcon(QStringLiteral("./images/help/help.png"));
    button.iconSize = QSize(20, 20);
    button.state = QStyle::State_Enabled;
    if (Granted(picture ? kRightPictures : kRightVideo))
        button.text = picture ? tr("查看图片") : tr("查看录像");
    else
        button.text = tr("权限不足");
    // Only the label (icon and text) is drawn, not the button's frame, so the fills above stay
    // visible.
    QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &button, painter);
}

bool QImageItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    Q_UNUSED(model)
    const int column = index.column();
    if ((column != kRecordColumn && column != kPictureColumn) || !AlarmLogRow(index))
        return false;
    // At most one override cursor stands: each event takes one away, a move inside sets it again.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    // Events without a mouse position stop here, after the cursor has already been restored.
    if (!mouse)
        return false;
    const QPoint at = mouse->position().toPoint();
    m_nX = at.x();
    m_nY = at.y();
    if (!option.rect.contains(at))
        return false;
    if (event->type() == QEvent::MouseMove) {
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (const CTreeItemAlarmLogData* row = AlarmLogRow(index)) {
            const char* rec = row->Record();
            const size_t size = row->RecordSize();
            if (column == kRecordColumn) {
                // The same byte and right that paint checks, so a cell without a button or without
                // the right emits nothing.
                if (record::Value<uint8_t>(rec, size, kRecordFlag) != 0 && Granted(kRightVideo))
                    emit QueryRemoteRecords(record::Text(rec, size, kAlarmId, 16), 1, 0,
                                            record::Text(rec, size, kAlarmTime, 32));
            } else {
                // Names are separated by semicolons and only the first is sent: "a.jpg;b.jpg"
                // emits "a.jpg".
                const QStringList pictures =
                    record::Text(rec, size, kPictures, 256).split(QLatin1Char(';'), Qt::KeepEmptyParts);
                if (!pictures.isEmpty() && Granted(kRightPictures))
                    emit ShowAlarmImgSignal(pictures.first());
            }
        }
    }
    // Presses and refused releases inside the cell count as handled too, which keeps the view from
    // opening an editor.
    return true;
}
