#pragma once
// zvMemDC: an off-screen bitmap with its memory DC; zvWndDC adds the client rectangle its picture
// was last rendered for (a window's two back buffers). Both own what they create and release it
// in their destructor.
#include "platform/mfc/Gdi.h"

class zvMemDC {
public:
    zvMemDC() = default;
    // Empty fields, then Create.
    zvMemDC(HDC reference, int width, int height);
    virtual ~zvMemDC();
    zvMemDC(const zvMemDC&) = delete;
    zvMemDC& operator=(const zvMemDC&) = delete;

    // 0 when it holds a DC or a bitmap already. Sizes below 2 become 1. With a reference DC the
    // bitmap is compatible with it; without, a 32-bit DIB section whose pixels GetPixels gives.
    int Create(HDC reference, int width, int height);
    // Always 1: puts the old bitmap back, deletes the bitmap and the DC, empties every field.
    int Release();

    HDC GetDC() const { return dc_; }
    operator HDC() const { return dc_; }
    HBITMAP GetBitmap() const { return bitmap_; }
    void* GetPixels() const { return pixels_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return dc_ == nullptr; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
    void* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

class zvWndDC : public zvMemDC {
public:
    // The client rectangle the picture was last rendered for; all zero until then.
    RECT renderedFor{0, 0, 0, 0};
};
