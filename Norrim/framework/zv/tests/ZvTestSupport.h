#pragma once
// Helpers of the toolkit tests: a skin made on the fly, delivery of posted messages without
// running timers, pixels of a DC, and a pane that records what its elements send it.
#include "framework/zv/zvMemDC.h"
#include "framework/zv/zvUIMangr.h"
#include "framework/zv/zvWndPane.h"

#include "platform/mfc/ImageSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <utility>
#include <vector>

// Delivers the messages posted so far (and only them: no timer runs meanwhile).
inline void DeliverPosted() { QCoreApplication::sendPostedEvents(); }

inline COLORREF PixelOf(HDC dc, int x, int y) { return ::GetPixel(dc, x, y); }

// A four-frame strip whose frames are plain red, green, blue and black.
inline QImage FourFrameStrip(int frameWidth, int height) {
    QImage image(frameWidth * 4, height, QImage::Format_ARGB32);
    const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::black};
    for (int f = 0; f < 4; ++f)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < frameWidth; ++x) image.setPixelColor(f * frameWidth + x, y, colours[f]);
    return image;
}

// Writes a skin with the given images (id, picture) into dir and installs it in the UI manager.
inline bool InstallSkin(const QTemporaryDir& dir, const std::vector<std::pair<int, QImage>>& images) {
    QString xml = "<source sid=\"7\"><images>";
    for (const auto& [id, image] : images) {
        const QString name = QString("image%1.png").arg(id);
        image.save(dir.filePath(name));
        xml += QString("<image id=\"%1\" file=\"%2\"/>").arg(id).arg(name);
    }
    xml += "</images></source>";
    QFile file(dir.filePath("skin.xml"));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(xml.toUtf8());
    file.close();
    auto* style = new zvUIStyleInstance;
    if (!style->LoadStyle(dir.filePath("skin.xml").toStdWString().c_str())) {
        delete style;
        return false;
    }
    GetUIManager()->SetStyle(style);
    return true;
}

// A popup pane of a given size that records the commands, tab selections and redraw requests its
// elements send it.
class RecordingPane : public zvWndPane {
public:
    explicit RecordingPane(int width = 400, int height = 300) : width_(width), height_(height) {}
    bool Make() { return CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, width_, height_), nullptr, 0); }

    std::vector<int> commands;
    std::vector<std::pair<WPARAM, LPARAM>> tabSelections;
    std::vector<std::pair<zvUIElem*, POINT>> redraws;

    int RedrawElement(zvUIElem* element, const POINT* origin) override {
        redraws.emplace_back(element, *origin);
        return zvWndPane::RedrawElement(element, origin);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(int(LOWORD(wParam)));
        return zvWndPane::OnCommand(wParam, lParam);
    }

protected:
    void BuildUI() override {
        zvWndPane::BuildUI();
        designRect_ = rect_ = RECT{0, 0, width_, height_};
    }
    LRESULT OnSelectTab(WPARAM wParam, LPARAM lParam) {
        tabSelections.emplace_back(wParam, lParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    int width_;
    int height_;
};

inline BEGIN_MESSAGE_MAP(RecordingPane, zvWndPane)
    ON_MESSAGE(ZVM_SELECTTAB, OnSelectTab)
END_MESSAGE_MAP()
