/*
 * Keeps one process-wide array that maps each display screen to the window shown on it. Fill
 * refreshes the geometry, LiveViews and EntryOf search the entries, and the windows are held
 * weakly, so a destroyed one reads as null.
 */
#include "LiveViewScreenTable.h"

#include "PreviewWidget.h"

#include <QGuiApplication>
#include <QScreen>

std::array<LiveViewScreenEntry, LiveViewScreenTable::MaxScreens>& LiveViewScreenTable::Entries()
{
    static std::array<LiveViewScreenEntry, MaxScreens> entries;
    return entries;
}

void LiveViewScreenTable::Fill(QWidget* mainLiveView)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    auto& entries = Entries();
    for (int i = 0; i < screens.size() && i < MaxScreens; ++i) {
        const QRect r = screens[i]->geometry();
        LiveViewScreenEntry& e = entries[size_t(i)];
        e.index = i;
        e.left = r.left();
        e.top = r.top();
        e.right = r.right();
        e.bottom = r.bottom();
        if (screens[i] == primary) {
            e.used = true;
            e.window = mainLiveView;
        }
    }
}

QList<PreviewWidget*> LiveViewScreenTable::LiveViews()
{
    QList<PreviewWidget*> views;
    // The cast drops message panels as well as entries whose window is gone or not yet set.
    for (const LiveViewScreenEntry& e : Entries())
        if (e.used)
            if (auto* view = qobject_cast<PreviewWidget*>(e.window.data()))
                views.append(view);
    return views;
}

LiveViewScreenEntry* LiveViewScreenTable::EntryOf(const QWidget* window)
{
    // A null window is refused first, because an entry without a window holds null too and would
    // match.
    for (LiveViewScreenEntry& e : Entries())
        if (window && e.window == window)
            return &e;
    return nullptr;
}

void LiveViewScreenTable::Reset()
{
    for (LiveViewScreenEntry& e : Entries())
        e = LiveViewScreenEntry();
}
