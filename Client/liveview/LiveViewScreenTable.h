#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>

class PreviewWidget;

// One display screen and what it shows: the main live view on the primary screen, an extra
// screen's live view, or the message panel that the main window moved there.
struct LiveViewScreenEntry {
    int index = 0;
    int left = 0;
    int top = 0;
    int right = -1;  // inclusive
    int bottom = -1;
    bool used = false;  // holds a window, or one is being opened
    QPointer<QWidget> window;
};

// The process's screens in the order the system lists them, GUI thread only. Screens beyond the
// last entry are not used.
class LiveViewScreenTable
{
public:
    static constexpr int MaxScreens = 36;

    static std::array<LiveViewScreenEntry, MaxScreens>& Entries();
    // Stores each screen's index and geometry; the primary screen's entry becomes used by
    // mainLiveView. Other entries keep their window and used flag.
    static void Fill(QWidget* mainLiveView);
    // The live views of the used entries, in table order (a message panel is not one).
    static QList<PreviewWidget*> LiveViews();
    // The entry that holds window, else null.
    static LiveViewScreenEntry* EntryOf(const QWidget* window);
    // Back to the state at start (tests).
    static void Reset();
};
