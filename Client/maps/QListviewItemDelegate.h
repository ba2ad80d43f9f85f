#pragma once
#include <QStyledItemDelegate>

// Draws the rows of the logic-area dialog's lists: 60 x 42, no focus frame, a small delete
// picture at the right that signals DeleteItemSignal when pressed.
class QListviewItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit QListviewItemDelegate(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The 9 x 9 square of the delete picture in a row's rectangle.
    static QRect DeleteRect(const QRect& row);

signals:
    void DeleteItemSignal(QModelIndex index);
};
