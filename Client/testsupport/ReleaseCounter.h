#pragma once
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWindow>

namespace client_test {

// Counts the clicks the program's windows have taken while it lives: each release once, by its
// time, however often Qt hands it on.
class ReleaseCounter : public QObject {
public:
    ReleaseCounter() { qApp->installEventFilter(this); }
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || !qobject_cast<QWindow*>(watched))
            return false;
        const quint64 time = static_cast<QMouseEvent*>(event)->timestamp();
        if (releases == 0 || time != m_lastTime)
            ++releases;
        m_lastTime = time;
        return false;
    }

private:
    quint64 m_lastTime = 0;
};

}  // namespace client_test
