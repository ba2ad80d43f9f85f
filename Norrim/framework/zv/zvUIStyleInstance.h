#pragma once
// zvUIStyleInstance: the look of one library's toolkit windows: skin images by id from a skin
// description file, the shared font and the background colour and brush.
//
// Skin description (XML):  <source sid="1"><images><image id="111" file="title.png"/>...</images></source>
// file is relative to the folder of the description file. Image ids the toolkit itself uses: 111
// the dialog title bar, 112 the close button's four-frame strip.
#include "platform/mfc/CString.h"
#include "platform/mfc/Gdi.h"

#include <QImage>

#include <map>
#include <string>

class zvUIStyleInstance {
public:
    zvUIStyleInstance();
    virtual ~zvUIStyleInstance();
    zvUIStyleInstance(const zvUIStyleInstance&) = delete;
    zvUIStyleInstance& operator=(const zvUIStyleInstance&) = delete;

    // 1 when the file was read and holds <source>. An image that is missing, not a picture or
    // whose full path passes 259 characters is left out; a later entry of an id replaces an
    // earlier one.
    int LoadStyle(const wchar_t* path);
    // The picture of an id, or NULL.
    const QImage* FindImage(int id) const;
    // A new bitmap (the caller's) of the id's file with white under transparent pixels; NULL when
    // the style has no file for the id or it cannot be read.
    HBITMAP LoadBitmap(int id) const;
    // Made on first use from DEFAULT_GUI_FONT with height 12 and width 0; lives with the style.
    HFONT GetSharedFont();
    COLORREF GetBackgroundColor() const { return backgroundColour_; }
    HBRUSH GetBackgroundBrush() const { return backgroundBrush_; }
    int GetSid() const { return sid_; }
    std::wstring ImageFile(int id) const;

private:
    int sid_ = 0;
    std::map<int, QImage> images_;
    std::map<int, std::wstring> imageFiles_;
    HFONT sharedFont_ = nullptr;
    COLORREF backgroundColour_ = RGB(0, 105, 184);
    HBRUSH backgroundBrush_ = nullptr;
};
