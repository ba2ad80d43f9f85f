#pragma once
#include <QItemDelegate>

// The row buttons of the alarm log: in alarm-log rows column 6 becomes "查看录像" (the alarm's
// recording, right 53) and column 7 "查看图片" (its first picture, right 19), "权限不足" without the
// right. The delegate paints the two cells itself and reports a release inside one through its
// signals; every other column is the base delegate's.
class QImageItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRecordColumn = 6;
    static constexpr int kPictureColumn = 7;

    explicit QImageItemDelegate(QWidget* parent = nullptr);
    ~QImageItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The last mouse position seen in one of the two cells.
    QPoint LastPosition() const { return QPoint(m_nX, m_nY); }

signals:
    void QueryRemoteRecords(QString strAlarmID, int nType, int nChnnlIndex, QString strAlarmDateTime);
    void ShowAlarmImgSignal(QString strImg);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    int m_nX = 0;
    int m_nY = 0;
};
