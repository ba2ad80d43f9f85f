#pragma once
// zvUIMangr: the library's one UI manager, reached through GetUIManager: the installed style, the
// painter of button faces without picture, and the shared tooltip.
#include "zvExitCleanup.h"
#include "zvUIStyleInstance.h"

#include <atomic>
#include <memory>
#include <mutex>

class zvUIElem;
class zvWndToolTip;

// The lock policy of Sington: a critical section.
struct Synchron {
    std::mutex lock;
};

// A library singleton: made on first use under the lock (test, lock, test again), destroyed by
// the library's exit clean-up list.
template <class T, class LockPolicy = Synchron>
class Sington {
public:
    static T* Instance() {
        if (T* p = instance_.load(std::memory_order_acquire)) return p;
        std::lock_guard<std::mutex> guard(policy_.lock);
        T* p = instance_.load(std::memory_order_relaxed);
        if (!p) {
            p = new T;
            instance_.store(p, std::memory_order_release);
            zvAddExitCleanup(&Sington::Destroy);
        }
        return p;
    }
    static void Destroy() { delete instance_.exchange(nullptr); }

private:
    static inline std::atomic<T*> instance_{nullptr};
    static inline LockPolicy policy_;
};

class zvUIMangr {
public:
    zvUIMangr();
    virtual ~zvUIMangr();
    zvUIMangr(const zvUIMangr&) = delete;
    zvUIMangr& operator=(const zvUIMangr&) = delete;

    // NULL until the library installs one; SetStyle takes ownership (and deletes the previous).
    zvUIStyleInstance* GetStyle() const { return style_.get(); }
    void SetStyle(zvUIStyleInstance* style);

    // The loaded image with that id, or NULL (also without a style).
    const QImage* FindImage(int id) const;
    // A button face for state 0 normal, 1 hover, 2 pressed, 3 disabled: two vertical gradients
    // meeting at the middle of r shrunk by 2, and two rounded 4 x 4 outlines; other states draw
    // nothing.
    void DrawButtonFace(HDC dc, const RECT* r, int state);
    // The style's shared font, or one made the same way when no style is installed.
    HFONT GetSharedFont();
    COLORREF GetBackgroundColor() const;
    HBRUSH GetBackgroundBrush() const;

    zvWndToolTip* GetToolTip() const { return tooltip_.get(); }
    // Gives an element a tooltip text (empty: none), making the tooltip's window on first use.
    void SetToolTipText(zvUIElem* element, const wchar_t* text);

    // The six colours of a face: top half upper and lower, bottom half upper and lower, outer and
    // inner edge.
    static bool ButtonFaceColors(int state, COLORREF out[6]);

private:
    std::unique_ptr<zvUIStyleInstance> style_;
    std::unique_ptr<zvWndToolTip> tooltip_;
    HFONT fallbackFont_ = nullptr;
};

zvUIMangr* GetUIManager();
