/*
 * Lays out, draws and routes the mouse through a tree of rectangles, each stored relative to its
 * parent. Layout, drawing and events pass from parent to child, with the position converted at
 * each level, while a redraw request goes to the host window as a message holding the element and
 * its origin. The child list carries the hovered and pressed children between events, so press,
 * move, release and click depend on each other. CreateChildren has to run before AddChild.
 */
#include "zvUIElem.h"

#include <algorithm>

zvVecUI::~zvVecUI() {
    for (zvUIElem* child : children) delete child;
    children.clear();
}

zvUIElem::zvUIElem(int id, const RECT* designRect, int anchorFlags, zvUIElem* parent)
    : id_(id),
      designRect_(designRect ? *designRect : RECT{0, 0, 0, 0}),
      rect_(designRect_),
      anchorFlags_(anchorFlags),
      parent_(parent) {}

zvUIElem::~zvUIElem() {
    delete children_;
    children_ = nullptr;
}

// Climbs to the root, which must override this to name its window; otherwise the walk ends in 0.
HWND zvUIElem::GetHostWnd() { return parent_ ? parent_->GetHostWnd() : 0; }

int zvUIElem::SetVisible(int visible, int redraw) {
    const int previous = visible_;
    if (visible != visible_) {
        visible_ = visible;
        if (redraw) Invalidate(nullptr, nullptr);
    }
    return previous;
}

int zvUIElem::GetChildCount() { return children_ ? int(children_->children.size()) : -1; }

int zvUIElem::HitTest(const POINT* p) {
    return p && p->x >= 0 && p->x < Width() && p->y >= 0 && p->y < Height() ? 1 : 0;
}

zvUIElem* zvUIElem::ChildFromPoint(const POINT* p) {
    if (!children_ || !p) return nullptr;
    // Later children are drawn over earlier ones, so the search runs backwards to find the
    // topmost.
    for (auto it = children_->children.rbegin(); it != children_->children.rend(); ++it) {
        zvUIElem* child = *it;
        if (!child->visible_) continue;
        const POINT q = ToChild(p, child);
        if (child->HitTest(&q)) return child;
    }
    return nullptr;
}

int zvUIElem::CreateChildren() {
    if (children_) return 0;
    children_ = new zvVecUI;
    return 1;
}

int zvUIElem::AddChild(zvUIElem* child) {
    if (!child || !children_) return 0;
    auto& list = children_->children;
    // A child listed twice would be deleted twice by the list's destructor.
    if (std::find(list.begin(), list.end(), child) != list.end()) return 0;
    list.push_back(child);
    return 1;
}

RECT zvUIElem::Layout(int width, int height, int designWidth, int designHeight, int recurse) {
    const int f = anchorFlags_;
    RECT r{0, 0, 0, 0};
    // With no flags, or a parent of zero width or height, the element collapses to an empty
    // rectangle at the origin.
    if (f != 0 && width != 0 && height != 0) {
        const int dl = designRect_.left, dt = designRect_.top, dr = designRect_.right, db = designRect_.bottom;
        // Take 10 to 60 in a parent designed 200 wide and now 300: left alone keeps 10 to 60,
        // right alone gives 110 to 160, both give 10 to 160.
        r.left = (f & ZV_ANCHOR_LEFT) ? dl : (f & ZV_ANCHOR_RIGHT) ? dl + width - designWidth : dl;
        r.top = (f & ZV_ANCHOR_TOP) ? dt : (f & ZV_ANCHOR_BOTTOM) ? dt + height - designHeight : dt;
        r.right = (f & ZV_ANCHOR_RIGHT) ? dr + width - designWidth : dr;
        r.bottom = (f & ZV_ANCHOR_BOTTOM) ? db + height - designHeight : db;
        const double sx = designWidth ? double(width) / designWidth : 1.0;
        const double sy = designHeight ? double(height) / designHeight : 1.0;
        // Scaling overrides the anchors on its axis: the same edges times 1.5 become 15 to 90.
        if (f & ZV_SCALE_X) {
            r.left = LONG(dl * sx);
            r.right = LONG(dr * sx);
        }
        if (f & ZV_SCALE_Y) {
            r.top = LONG(dt * sy);
            r.bottom = LONG(db * sy);
        }
        // Centring comes last and wins over scaling. It scales the middle but keeps the design
        // width: the centre 35 becomes 52.5, and 25 either side truncates to 27 and 77.
        if (f & ZV_CENTRE_X) {
            const double centre = sx * (dl + dr) * 0.5;
            const double half = (dr - dl) * 0.5;
            r.left = LONG(centre - half);
            r.right = LONG(half + centre);
        }
        if (f & ZV_CENTRE_Y) {
            const double centre = sy * (dt + db) * 0.5;
            const double half = (db - dt) * 0.5;
            r.top = LONG(centre - half);
            r.bottom = LONG(half + centre);
        }
    }
    rect_ = r;
    // Runs after rect_ is set, because the children are laid out from the new Width() and
    // Height().
    if (recurse) LayoutChildren();
    return rect_;
}

void zvUIElem::LayoutChildren() {
    if (!children_) return;
    const int dw = designRect_.right - designRect_.left;
    const int dh = designRect_.bottom - designRect_.top;
    for (zvUIElem* child : children_->children) child->Layout(Width(), Height(), dw, dh, 1);
}

int zvUIElem::Invalidate(HDC dc, const POINT* origin) {
    POINT at{0, 0};
    if (origin) {
        at = *origin;
    } else {
        RECT r{};
        GetRectInAncestor(Root(), &r);
        at = POINT{r.left, r.top};
    }
    if (dc) return Draw(dc, at.x, at.y);
    const HWND host = GetHostWnd();
    if (!host) return 0;
    // Sent and not posted, so the element is still alive when the host receives the raw pointer.
    // MAKELPARAM keeps the low 16 bits of each coordinate.
    return int(::SendMessage(host, ZVM_REDRAWELEM, reinterpret_cast<WPARAM>(this), MAKELPARAM(at.x, at.y)));
}

int zvUIElem::Draw(HDC dc, int x, int y) {
    if (!visible_) return 1;
    DrawSelf(dc, x, y);
    DrawChildren(dc, x, y);
    return 1;
}

void zvUIElem::OnLButtonDown(const POINT* p, int* handled) {
    if (!visible_) return;
    if (children_) {
        if (zvUIElem* child = ChildFromPoint(p)) {
            // Just the root takes the capture, so the release reaches the tree even outside the
            // window; deeper levels rely on it.
            if (!parent_) ::SetCapture(GetHostWnd());
            children_->pressed = child;
            const POINT q = ToChild(p, child);
            child->OnLButtonDown(&q, handled);
        }
    }
    if (*handled == 0) *handled = 1;
}

void zvUIElem::OnLButtonUp(const POINT* p, int* handled) {
    if (!visible_) return;
    if (children_) {
        const HWND host = GetHostWnd();
        // Without the capture the press is dropped: the child gets neither the release nor a
        // click.
        if (host && ::GetCapture() == host) {
            if (zvUIElem* child = children_->pressed) {
                const POINT q = ToChild(p, child);
                child->OnLButtonUp(&q, handled);
                // A press that ends outside the child delivers the up event but no click.
                const RECT& r = child->rect_;
                // p is still in this element's coordinates, so it is compared with the child's
                // rectangle and not with its size.
                if (p->x >= r.left && p->x < r.right && p->y >= r.top && p->y < r.bottom) {
                    int clickHandled = 0;
                    child->OnClick(&q, &clickHandled);
                }
            }
            if (!parent_) ::ReleaseCapture();
        }
        children_->pressed = nullptr;
    }
    if (*handled == 0) *handled = 1;
}

void zvUIElem::OnLButtonDblClk(const POINT* p, int* handled) {
    if (!visible_) return;
    if (children_) {
        if (zvUIElem* child = ChildFromPoint(p)) {
            const POINT q = ToChild(p, child);
            child->OnLButtonDblClk(&q, handled);
        }
        // The second press arrives as this event, and clearing the pressed child keeps the release
        // after it from adding another click.
        children_->pressed = nullptr;
    }
    if (*handled == 0) *handled = 1;
}

void zvUIElem::OnMouseMove(const POINT* p, int* handled) {
    if (!visible_) return;
    if (children_) {
        const HWND host = GetHostWnd();
        const bool captured = host && ::GetCapture() == host;
        if (zvUIElem* pressed = children_->pressed) {
            // A held child keeps receiving moves wherever the pointer goes, and hover stays frozen
            // until the release.
            if (captured) {
                const POINT q = ToChild(p, pressed);
                pressed->OnMouseMove(&q, handled);
            }
        } else if (!captured) {
            zvUIElem* child = ChildFromPoint(p);
            if (child != children_->hovered) {
                // The old child is told to leave before the new one gets its first move.
                if (zvUIElem* old = children_->hovered) {
                    int leaveHandled = 0;
                    old->OnMouseLeave(p, &leaveHandled);
                }
                children_->hovered = child;
            }
            if (child) {
                const POINT q = ToChild(p, child);
                child->OnMouseMove(&q, handled);
            }
        }
    }
    if (*handled == 0) *handled = 1;
}

void zvUIElem::OnMouseLeave(const POINT* p, int* handled) {
    if (!visible_) return;
    // During a press the leave is not passed on, so the held child keeps its state.
    if (children_ && !children_->pressed && children_->hovered && children_->hovered != this) {
        zvUIElem* hovered = children_->hovered;
        const POINT q = ToChild(p, hovered);
        hovered->OnMouseLeave(&q, handled);
        children_->hovered = nullptr;
    }
    if (*handled == 0) *handled = 1;
}

void zvUIElem::OnClick(const POINT*, int* handled) {
    if (visible_ && *handled == 0) *handled = 1;
}

void zvUIElem::ResetMouseState(int* handled) {
    if (!visible_) return;
    if (children_) {
        if (children_->pressed && children_->pressed != this) children_->pressed->ResetMouseState(handled);
        if (children_->hovered && children_->hovered != this) children_->hovered->ResetMouseState(handled);
        children_->pressed = nullptr;
        children_->hovered = nullptr;
    }
    if (*handled == 0) *handled = 1;
}

void zvUIElem::DrawSelf(HDC, int, int) {}

void zvUIElem::DrawChildren(HDC dc, int x, int y) {
    if (!children_) return;
    for (zvUIElem* child : children_->children) child->Draw(dc, x + child->rect_.left, y + child->rect_.top);
}

void zvUIElem::DrawBackground(HDC dc, int x, int y) {
    if (!children_) return;
    // Visibility is not tested here; an override checks it for itself, as zvUILabel does.
    for (zvUIElem* child : children_->children) child->DrawBackground(dc, x + child->rect_.left, y + child->rect_.top);
}

int zvUIElem::GetRectInAncestor(const zvUIElem* ancestor, RECT* out) const {
    if (!out) return 0;
    RECT r = rect_;
    // Starts at the parent since rect_ is already relative to it: 5 inside a parent at 20 inside
    // the ancestor gives 25.
    for (const zvUIElem* p = parent_; p && p != ancestor; p = p->parent_) {
        r.left += p->rect_.left;
        r.right += p->rect_.left;
        r.top += p->rect_.top;
        r.bottom += p->rect_.top;
    }
    *out = r;
    return 1;
}

zvUIElem* zvUIElem::GetChild(int index) const {
    if (!children_ || index < 0 || index >= int(children_->children.size())) return nullptr;
    return children_->children[size_t(index)];
}

zvUIElem* zvUIElem::FindElement(int id) {
    if (!children_) return nullptr;
    // The search covers descendants only, so an element does not find itself.
    for (zvUIElem* child : children_->children) {
        if (child->id_ == id) return child;
        if (zvUIElem* found = child->FindElement(id)) return found;
    }
    return nullptr;
}

zvUIElem* zvUIElem::Root() {
    zvUIElem* e = this;
    while (e->parent_) e = e->parent_;
    return e;
}
