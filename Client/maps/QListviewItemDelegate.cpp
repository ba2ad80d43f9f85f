/*
 * Lets Qt paint the row, adds a delete picture at its right end and watches the mouse over the
 * same square. DeleteRect alone decides where that square is, so the picture, the press and the
 * pointer shape stay in step.
 */
#include "QListviewItemDelegate.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

QListviewItemDelegate::QListviewItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize QListviewItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {60, 42}; }

QRect QListviewItemDelegate::DeleteRect(const QRect& row) {
    // A row at (0, 0) of 200 x 42 has right() 199 and bottom() 41, which puts the square at (170,
    // 16), centred in height.
    return QRect(row.right() - 29, row.top() + (row.bottom() - row.top() - 8) / 2, 9, 9);
}

void QListviewItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    painter->drawPixmap(DeleteRect(option.rect), QPixmap(":/delete"));
}

bool QListviewItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
    const QRect square = DeleteRect(option.rect);
    auto* view = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget));
    // The signal goes out on the press, not the release, and the event still reaches the base
    // class below, so the row handles it as usual.
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (square.contains(mouse->position().toPoint()))
            emit DeleteItemSignal(index);
    } else if (event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QWidget* surface = view ? view->viewport() : nullptr;
        if (square.contains(mouse->position().toPoint())) {
            if (surface)
                surface->setCursor(Qt::PointingHandCursor);
            QToolTip::showText(mouse->globalPosition().toPoint(),
                               QCoreApplication::translate("QListviewItemDelegate", "删除账号信息"));
        } else if (surface) {
            // The pointer shape belongs to the whole viewport, not to a row, so it must be set
            // back once the mouse is off the square.
            surface->setCursor(Qt::ArrowCursor);
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
