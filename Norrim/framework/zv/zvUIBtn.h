#pragma once
// zvUIBtn: a windowless button. Its picture is a skin strip of four equal frames (normal, hover,
// pressed, disabled); without one the UI manager paints a face. A click posts WM_COMMAND with the
// id (and the host's handle) to the host window, unless posting is turned off.
//
// State: 0 normal, 1 hover, 2 pressed, 3 disabled. The mouse moves it between 0, 1 and 2; pages
// disable a button by setting 3 (and redrawing) and enable it by setting 0. A toggle button
// (push mode 0) flips its on flag at every click and shows the pressed frame while on.
#include "zvUILabel.h"

class zvUIBtn : public zvUILabel {
public:
    static constexpr int kNormal = 0;
    static constexpr int kHover = 1;
    static constexpr int kPressed = 2;
    static constexpr int kDisabled = 3;

    zvUIBtn(int id, int imageId, const wchar_t* text, const RECT* designRect, int anchorFlags, zvUIElem* parent);

    void OnLButtonDown(const POINT* p, int* handled) override;
    void OnLButtonUp(const POINT* p, int* handled) override;
    // Shows the pressed frame for 50 ms, then acts as a second click.
    void OnLButtonDblClk(const POINT* p, int* handled) override;
    void OnMouseMove(const POINT* p, int* handled) override;
    void OnMouseLeave(const POINT* p, int* handled) override;
    void OnClick(const POINT* p, int* handled) override;
    void ResetMouseState(int* handled) override;
    void DrawImage(HDC dc, int x, int y) override;
    void DrawText(HDC dc, int x, int y) override;
    // Posts WM_COMMAND (wParam the id, lParam the host window) when posting is on.
    virtual void OnButtonClicked();

    int GetState() const { return state_; }
    // Sets the state and redraws when it changed (3 disables, 0 enables).
    void SetState(int state, int redraw = 1);
    void Enable(bool enable) { SetState(enable ? kNormal : kDisabled); }
    int IsOn() const { return on_; }
    void SetOn(int on, int redraw = 1);
    int IsPushMode() const { return pushMode_; }
    void SetPushMode(int push) { pushMode_ = push; }
    int PostsCommand() const { return postsCommand_; }
    void SetPostsCommand(int posts) { postsCommand_ = posts; }

protected:
    bool Inert() const { return !visible_ || state_ == kDisabled; }
    int Frame() const;

    int state_ = 0;
    int postsCommand_ = 1;
    int pushMode_ = 1;
    int on_ = 0;
};
