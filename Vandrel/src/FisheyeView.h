#pragma once
#include "Matrix.h"
#include "platform/SpinFlag.h"
#include "platform/WinTypes.h"
#include "platform/message/WindowMessages.h"
#include "platform/window/PictureColour.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace vandrel {

// What the three fisheye views share: the window, the lock over mesh and motion fields, the
// program and plane textures, a private copy of the newest picture and the mesh as separate
// triangles. GL work happens on the drawing thread with the window's context current.
class FisheyeView : public Matrix {
public:
    static constexpr float kFarPlane = 25.f;

    explicit FisheyeView(HWND window) : window_(window) {}
    ~FisheyeView() override;

    HWND window() const { return window_; }

    // Enables blending and depth test, builds the program and textures; false without a program
    // (the view then draws nothing).
    bool InitialiseGl();
    // Deletes the GL objects; the owning context must be current.
    void ReleaseGl();
    // Sets the viewport to the whole window (context current) and keeps the size.
    void Size(int width, int height);
    void SetViewportSize(int width, int height);
    // Copies a packed 4:2:0 picture (length must cover width x height x 3 / 2) of the description.
    virtual void SetPicture(const uint8_t* planes, size_t length, int width, int height,
                            const platform::window::PictureColour& colour);
    // Draws when a picture is present and something changed since the last draw (or force);
    // true when it drew.
    bool Draw(bool force);

    bool hasProgram() const { return program_ != 0; }
    bool usedPrecisionLine() const { return usedPrecisionLine_; }
    int viewportWidth() const { return viewportWidth_; }
    int viewportHeight() const { return viewportHeight_; }
    size_t vertexCount();
    // Mesh copies for inspection.
    std::vector<float> positions();
    std::vector<float> texCoords();

    platform::SpinFlag lock{10};
    // The procedure this view's window had before it was subclassed for the view.
    std::atomic<platform::message::WindowProc> previousProc{nullptr};

protected:
    // Called with the lock held right before drawing: set the matrices.
    virtual void PrepareMatrices() = 0;
    virtual bool hasOverlay() const { return false; }
    // Overlay pixels (128 x 128 RGB) to upload with the lock held; null when unchanged.
    virtual const uint8_t* TakeOverlay() { return nullptr; }
    // Marks the view as needing a redraw; callers hold the lock.
    void Touch() { ++revision_; }

    HWND window_;
    std::vector<float> positions_; // 3 floats per vertex
    std::vector<float> texCoords_; // 2 floats per vertex
    std::vector<float> overlayCoords_;
    bool meshChanged_ = true;
    int viewportWidth_ = 1;
    int viewportHeight_ = 1;
    std::atomic<uint32_t> revision_{1};

private:
    // The program for the picture's description, in use; false (the last one kept) when it
    // cannot be built.
    bool BuildProgram();

    unsigned program_ = 0;
    bool usedPrecisionLine_ = false;
    unsigned textures_[4] = {};
    unsigned buffers_[3] = {};
    int positionLocation_ = -1, texCoordLocation_ = -1, overlayCoordLocation_ = -1, mvpLocation_ = -1;
    platform::window::PictureColour pictureColour_;
    platform::window::PictureColour programColour_; // the description the program converts
    size_t uploadedVertices_ = 0;
    std::vector<uint8_t> picture_;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool pictureChanged_ = false;
    uint32_t drawnRevision_ = 0;
};

} // namespace vandrel
