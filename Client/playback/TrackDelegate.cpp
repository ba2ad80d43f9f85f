/*
 * Paints one column of a table from the status string each row holds under DownloadRoleStatus, and
 * leaves the other columns to the standard delegate. A status with one of three Chinese words in
 * it becomes large right-aligned text; any other is read as a percentage and drawn as a progress
 * bar.
 */
#include "TrackDelegate.h"

#include "DownloadJob.h"

#include <QApplication>
#include <QPainter>

TrackDelegate::TrackDelegate(int column, QObject* parent) : QStyledItemDelegate(parent), m_nColumn(column) {}

// Looks for the words failed, stopped and ready anywhere in the status, so a longer message that
// contains one counts too.
bool TrackDelegate::DrawsAsText(const QString& status)
{
    return status.contains(QStringLiteral("失败")) || status.contains(QStringLiteral("停止")) ||
           status.contains(QStringLiteral("就绪"));
}

void TrackDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != m_nColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QString status = index.data(DownloadRoleStatus).toString();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    if (DrawsAsText(status)) {
        QFont font = painter->font();
        font.setPixelSize(25);
        const QColor ink(59, 1, 247);
        painter->save();
        painter->setFont(font);
        painter->setPen(ink);
        // The standard paint is not called for this column, so the selection background has to be
        // filled here.
        if (option.state & QStyle::State_Selected) {
            painter->fillRect(option.rect, option.palette.highlight());
            painter->setBrush(option.palette.highlightedText());
            painter->setPen(ink);
        }
        style->drawItemText(painter, option.rect.adjusted(5, 0, 0, 0), Qt::AlignRight | Qt::AlignVCenter,
                            QApplication::palette(), true, status, QPalette::NoRole);
        painter->restore();
        return;
    }
    QStyleOptionProgressBar bar;
    bar.rect = option.rect;
    bar.minimum = 0;
    bar.maximum = 100;
    // The fraction is cut off, so "45.7" shows 45%. A status that is no number, or is empty,
    // converts to 0.
    bar.progress = int(status.toDouble());
    bar.text = QStringLiteral("%1%").arg(bar.progress);
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, option.palette.highlight());
        painter->setBrush(option.palette.highlightedText());
    }
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
    painter->restore();
}
