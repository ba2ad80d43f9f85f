/*
 * Raises a widget's minimum size to what its contents need and repeats this on layout requests.
 * Keep attaches one MinimumKeeper to the widget as a named child, and Apply does the measuring.
 * The keeper filters the events of the widget and, for a scroll area without bars, of the widget
 * shown inside it.
 */
#include "ContentsMinimum.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>

namespace {

class MinimumKeeper : public QObject
{
public:
    // Keep finds an earlier keeper by this name, because findChild cannot search for a class
    // without Q_OBJECT.
    static constexpr const char* kName = "ContentsMinimumKeeper";

    MinimumKeeper(QWidget* widget, QSize floor) : QObject(widget), m_widget(widget), m_floor(floor)
    {
        setObjectName(QString::fromLatin1(kName));
    }

    // The contents of a scroll area tell their changes to themselves, not to the area.
    void Watch(QWidget* contents)
    {
        if (m_contents == contents)
            return;
        if (m_contents)
            m_contents->removeEventFilter(this);
        m_contents = contents;
        if (contents)
            contents->installEventFilter(this);
    }

    void Apply()
    {
        QSize needed;
        auto* area = qobject_cast<QScrollArea*>(m_widget);
        if (area && area->widget() && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
            area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            Watch(area->widget());
            const int frame = 2 * area->frameWidth();
            needed = area->widget()->minimumSizeHint().expandedTo(area->widget()->minimumSize()) +
                     QSize(frame, frame);
        } else if (m_widget->layout()) {
            needed = m_widget->layout()->totalMinimumSize();
        } else {
            needed = m_widget->minimumSizeHint();
        }
        // The floor is merged in anew each time, so the minimum can shrink again with the contents
        // but stops at the floor.
        const QSize least = m_floor.expandedTo(needed);
        // A widget fixed at 100 wide whose contents need 140 gets 140 as its maximum here and as
        // its minimum below.
        if (m_widget->maximumWidth() < least.width() || m_widget->maximumHeight() < least.height())
            m_widget->setMaximumSize(m_widget->maximumSize().expandedTo(least));
        if (m_widget->minimumSize() != least)
            m_widget->setMinimumSize(least);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && (watched == m_widget || watched == m_contents))
            Apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_widget;
    // Becomes null when the scroll area's widget is deleted, so Watch does not touch a dead
    // object.
    QPointer<QWidget> m_contents;
    QSize m_floor;
};

}  // namespace

void ContentsMinimum::Keep(QWidget* widget)
{
    if (QObject* kept = widget->findChild<QObject*>(QString::fromLatin1(MinimumKeeper::kName),
                                                     Qt::FindDirectChildrenOnly)) {
        static_cast<MinimumKeeper*>(kept)->Apply();
        return;
    }
    auto* keeper = new MinimumKeeper(widget, widget->minimumSize());
    widget->installEventFilter(keeper);
    keeper->Apply();
}
