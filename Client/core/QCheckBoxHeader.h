#pragma once
#include <QHeaderView>

// Horizontal header with a check box in one column; a click on the box toggles it, a click
// elsewhere works as in any header.
class QCheckBoxHeader : public QHeaderView {
    Q_OBJECT
public:
    QCheckBoxHeader(Qt::Orientation orientation, QWidget* parent, int checkColumn);

    bool IsChecked() const { return m_bChecked; }
    QRect CheckBoxRect() const { return m_rectCheckBox; }

signals:
    void checkBoxClicked(bool state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int m_nCheckColumn;
    bool m_bChecked = true;
    mutable QRect m_rectCheckBox;
};
