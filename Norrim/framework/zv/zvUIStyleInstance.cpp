/*
 * Reads a skin description into two maps with the same ids, one of decoded pictures and one of
 * file paths. Element drawing uses the decoded pictures, while LoadBitmap reads the file again to
 * build a separate GDI bitmap. The shared font and the background brush are owned here and deleted
 * with the style.
 */
#include "zvUIStyleInstance.h"

#include "platform/mfc/ImageSupport.h"

#include <pugixml.hpp>

#include <cwchar>

namespace {

// A decimal integer as the skin file writes it; 0 when it is not one.
int DecimalValue(const char* text) {
    if (!text) return 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Trailing characters are ignored: "12px" gives 12, while "abc" and an empty text give 0.
    return end == text ? 0 : int(v);
}

}  // namespace

zvUIStyleInstance::zvUIStyleInstance() : backgroundBrush_(::CreateSolidBrush(RGB(0, 105, 184))) {}

zvUIStyleInstance::~zvUIStyleInstance() {
    if (sharedFont_) ::DeleteObject(sharedFont_);
    if (backgroundBrush_) ::DeleteObject(backgroundBrush_);
}

int zvUIStyleInstance::LoadStyle(const wchar_t* path) {
    if (!path) return 0;
    const std::wstring file(path);
    pugi::xml_document document;
    if (!document.load_file(WideTextToUtf8(file).c_str())) return 0;
    pugi::xml_node source = document.child("source");
    if (!source) return 0;
    sid_ = DecimalValue(source.attribute("sid").value());
    pugi::xml_node images = source.child("images");
    // A skin without images still counts as loaded.
    if (!images) return 1;
    const size_t cut = file.find_last_of(L"\\/");
    // The separator is kept: "skins/blue/skin.xml" gives "skins/blue/". A bare file name gives an
    // empty folder, so images are then looked up relative to the current directory.
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : file.substr(0, cut + 1);
    for (pugi::xml_node image = images.child("image"); image; image = image.next_sibling("image")) {
        const int id = DecimalValue(image.attribute("id").value());
        std::wstring name = Utf8ToWideText(image.attribute("file").value());
        for (wchar_t& c : name)
            if (c == L'\\') c = L'/';
        const std::wstring full = folder + name;
        // 259 characters and the terminator make up the 260 of MAX_PATH.
        if (full.size() > 259) continue;
        QImage picture = LoadImageFile(full);
        if (picture.isNull()) continue;
        // Both maps are filled together, and only after the picture has loaded. Nothing clears
        // them first, so a second LoadStyle adds to the images already there.
        images_[id] = picture;
        imageFiles_[id] = full;
    }
    return 1;
}

const QImage* zvUIStyleInstance::FindImage(int id) const {
    auto it = images_.find(id);
    // The pointer leads into the map and stays valid while other ids are added; loading the same
    // id again changes the picture behind it.
    return it == images_.end() ? nullptr : &it->second;
}

HBITMAP zvUIStyleInstance::LoadBitmap(int id) const {
    auto it = imageFiles_.find(id);
    if (it == imageFiles_.end()) return nullptr;
    const QImage picture = LoadImageFile(it->second);
    return picture.isNull() ? nullptr : CreateBitmapFromImage(picture, RGB(255, 255, 255));
}

std::wstring zvUIStyleInstance::ImageFile(int id) const {
    auto it = imageFiles_.find(id);
    return it == imageFiles_.end() ? std::wstring() : it->second;
}

HFONT zvUIStyleInstance::GetSharedFont() {
    if (!sharedFont_) {
        LOGFONT lf{};
        ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        // A positive height is the cell height, and width 0 lets GDI pick the width that matches
        // it.
        lf.lfHeight = 12;
        lf.lfWidth = 0;
        sharedFont_ = ::CreateFontIndirect(&lf);
    }
    return sharedFont_;
}
