#pragma once
// zvUIElem: a windowless element of a toolkit window. An element is a rectangle placed by design
// coordinates and anchor flags; it draws into the device context its host window hands down and
// takes the mouse events the host routes down the tree. Elements have no system window: the host
// holds the capture, the focus and the back buffers.
//
// Ownership: the creator allocates an element with new, passes the parent to the constructor and
// attaches it with AddChild on the parent, which owns it from then on. A root (an element
// without parent) belongs to its window. Everything runs on the host window's GUI thread.
#include "platform/mfc/CWnd.h"

#include <cstdlib>
#include <vector>

// The toolkit's private window messages.
constexpr UINT ZVM_REDRAWELEM = 0x7F01;  // wParam the element, lParam its origin (x low, y high)
constexpr UINT ZVM_ERASEELEM = 0x7F02;   // the same; refreshes the background cache under it
constexpr UINT ZVM_SELECTTAB = 0x7F11;   // posted by a tab bar: wParam the bar's id, lParam the tab's id

// Anchor flags, each read on its own (see zvUIElem::Layout).
constexpr int ZV_ANCHOR_LEFT = 0x01;
constexpr int ZV_ANCHOR_TOP = 0x02;
constexpr int ZV_ANCHOR_RIGHT = 0x04;
constexpr int ZV_ANCHOR_BOTTOM = 0x08;
constexpr int ZV_SCALE_X = 0x10;
constexpr int ZV_SCALE_Y = 0x20;
constexpr int ZV_CENTRE_X = 0x40;
constexpr int ZV_CENTRE_Y = 0x80;

class zvUIElem;

// The child list: children in insertion (= drawing) order, owned; the hovered and pressed
// children are the mouse routing state (not owned).
struct zvVecUI {
    std::vector<zvUIElem*> children;
    zvUIElem* hovered = nullptr;
    zvUIElem* pressed = nullptr;
    ~zvVecUI();
};

class zvUIElem {
public:
    // A NULL rectangle gives (0, 0, 0, 0). The element is visible, unattached, without children.
    zvUIElem(int id, const RECT* designRect, int anchorFlags, zvUIElem* parent);
    virtual ~zvUIElem();
    zvUIElem(const zvUIElem&) = delete;
    zvUIElem& operator=(const zvUIElem&) = delete;

    // The window that holds the tree; NULL without a parent (a window's root answers itself).
    virtual HWND GetHostWnd();
    // Stores a changed value and, with redraw, redraws at once; returns the previous value.
    virtual int SetVisible(int visible, int redraw);
    // -1 without a child list.
    virtual int GetChildCount();
    // Whether p (own coordinates) lies in the element: 0 <= x < width, 0 <= y < height.
    virtual int HitTest(const POINT* p);
    // The visible child under p, the last added first; NULL when none.
    virtual zvUIElem* ChildFromPoint(const POINT* p);
    // Creates the empty child list: 1, or 0 when it exists. Composite elements add their own
    // children here after the base.
    virtual int CreateChildren();
    // 0 for NULL, a child already there, or an element without child list.
    virtual int AddChild(zvUIElem* child);
    // The rectangle for a parent of current size W x H designed as DW x DH (Part of the anchor
    // rules: see the source); every layout starts from the design rectangle, so resizing never
    // accumulates error.
    virtual RECT Layout(int width, int height, int designWidth, int designHeight, int recurse);
    virtual void LayoutChildren();
    // Redraws now: with a DC draws at origin (NULL: computed from the ancestors); without one
    // sends ZVM_REDRAWELEM to the host. 0 without a host.
    virtual int Invalidate(HDC dc, const POINT* origin);
    virtual int Draw(HDC dc, int x, int y);
    // Mouse events: p in the receiver's own coordinates; handled is set to 1 by whoever takes it.
    virtual void OnLButtonDown(const POINT* p, int* handled);
    virtual void OnLButtonUp(const POINT* p, int* handled);
    virtual void OnLButtonDblClk(const POINT* p, int* handled);
    virtual void OnMouseMove(const POINT* p, int* handled);
    virtual void OnMouseLeave(const POINT* p, int* handled);
    virtual void OnClick(const POINT* p, int* handled);
    // The host lost the keyboard focus.
    virtual void ResetMouseState(int* handled);
    virtual void DrawSelf(HDC dc, int x, int y);
    virtual void DrawChildren(HDC dc, int x, int y);
    // The static background pass: children's backgrounds, visible or not.
    virtual void DrawBackground(HDC dc, int x, int y);

    // The rectangle offset by every ancestor's top-left from the parent up, stopping before
    // ancestor (or after the root when it is none). 0 when out is NULL.
    int GetRectInAncestor(const zvUIElem* ancestor, RECT* out) const;

    int GetId() const { return id_; }
    void SetId(int id) { id_ = id; }
    const RECT& GetRect() const { return rect_; }
    void SetRect(const RECT& r) { rect_ = r; }
    const RECT& GetDesignRect() const { return designRect_; }
    void SetDesignRect(const RECT& r) { designRect_ = r; }
    int GetAnchorFlags() const { return anchorFlags_; }
    void SetAnchorFlags(int flags) { anchorFlags_ = flags; }
    int IsVisible() const { return visible_; }
    zvUIElem* GetParentElem() const { return parent_; }
    void SetParentElem(zvUIElem* parent) { parent_ = parent; }
    zvVecUI* GetChildList() const { return children_; }
    zvUIElem* GetChild(int index) const;
    // The first descendant with this id (depth first), or NULL.
    zvUIElem* FindElement(int id);
    zvUIElem* Root();
    int Width() const { return std::abs(rect_.right - rect_.left); }
    int Height() const { return std::abs(rect_.bottom - rect_.top); }

protected:
    POINT ToChild(const POINT* p, const zvUIElem* child) const {
        return POINT{p->x - child->rect_.left, p->y - child->rect_.top};
    }

    int id_;
    RECT designRect_;
    RECT rect_;
    int anchorFlags_;
    int visible_ = 1;
    zvUIElem* parent_;
    zvVecUI* children_ = nullptr;
};
