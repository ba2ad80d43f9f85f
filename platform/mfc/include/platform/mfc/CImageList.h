#pragma once
// CImageList: pictures of one size for tree items. A bitmap added is cut into pictures of the
// list's width, left to right; pixels of the mask colour become transparent.
#include "platform/mfc/CDC.h"

#include <QImage>

#include <vector>

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

class TARSEL_EXPORT CImageList {
public:
    BOOL Create(int width, int height, UINT flags, int initial, int grow);
    int Add(CBitmap* bitmap, COLORREF maskColour);
    int Add(CBitmap* bitmap, CBitmap* mask);
    int Add(const QImage& image);
    int GetImageCount() const { return static_cast<int>(images_.size()); }
    BOOL Draw(CDC* dc, int index, POINT at, UINT style);
    BOOL DeleteImageList();
    const QImage* Image(int index) const;
    CSize ImageSize() const { return CSize(width_, height_); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<QImage> images_;
};
