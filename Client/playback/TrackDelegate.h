#pragma once
#include <QStyledItemDelegate>

// Draws the progress cell of the download plan: a bar for a percentage, the text for a waiting,
// stopped or failed row.
class TrackDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TrackDelegate(int column, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Whether a status is drawn as text rather than as a bar.
    static bool DrawsAsText(const QString& status);

private:
    int m_nColumn;
};
