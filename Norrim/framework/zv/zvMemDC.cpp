/*
 * Pairs a memory DC with a bitmap selected into it and takes both apart again. Create works only
 * on empty fields, so a caller that wants another size calls Release first.
 */
#include "zvMemDC.h"

zvMemDC::zvMemDC(HDC reference, int width, int height) { Create(reference, width, height); }

zvMemDC::~zvMemDC() { Release(); }

int zvMemDC::Create(HDC reference, int width, int height) {
    if (dc_ || bitmap_) return 0;
    if (width < 2) width = 1;
    if (height < 2) height = 1;
    dc_ = ::CreateCompatibleDC(reference);
    if (!dc_) return 1;
    if (reference) {
        bitmap_ = ::CreateCompatibleBitmap(reference, width, height);
    } else {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // The positive height makes the DIB bottom-up: pixels_ points at the lowest row of the
        // picture.
        bitmap_ = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels_, nullptr, 0);
    }
    if (bitmap_) previousBitmap_ = ::SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    return 1;
}

int zvMemDC::Release() {
    if (dc_) {
        // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
        if (previousBitmap_) ::SelectObject(dc_, previousBitmap_);
        if (bitmap_) ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    dc_ = nullptr;
    bitmap_ = nullptr;
    previousBitmap_ = nullptr;
    pixels_ = nullptr;
    width_ = 0;
    height_ = 0;
    return 1;
}
