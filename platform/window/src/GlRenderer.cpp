#include "GlRenderer.h"

#include "platform/window/GlProgram.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

namespace platform::window {
namespace {

const char kVertexStage[] =
    "attribute vec2 position;\n"
    "attribute vec2 texCoord;\n"
    "varying vec2 pictureCoord;\n"
    "void main() { pictureCoord = texCoord; gl_Position = vec4(position, 0.0, 1.0); }\n";

// The conversion of a description with its constants written in, so a driver folds them as it
// folds literals: each stream costs what the one fixed conversion did.
std::string FragmentStage(const PictureColour& colour) {
    const YuvToRgb c = CoefficientsOf(colour);
    char stage[768];
    std::snprintf(stage, sizeof stage,
                  "uniform sampler2D samplerY;\n"
                  "uniform sampler2D samplerU;\n"
                  "uniform sampler2D samplerV;\n"
                  "varying vec2 pictureCoord;\n"
                  "void main() {\n"
                  "  float y = %.7f * (texture2D(samplerY, pictureCoord).r - %.7f);\n"
                  "  float u = texture2D(samplerU, pictureCoord).r - 0.5019608;\n"
                  "  float v = texture2D(samplerV, pictureCoord).r - 0.5019608;\n"
                  "  gl_FragColor = vec4(y + %.7f * v, y + %.7f * u + %.7f * v, y + %.7f * u, 1.0);\n"
                  "}\n",
                  c.luma, c.black / 255.0, c.redFromV, c.greenFromU, c.greenFromV, c.blueFromU);
    return stage;
}

const GLfloat kQuad[] = {
    // x, y, u, v: the picture's first row at the top of the window
    -1.f, -1.f, 0.f, 1.f, 1.f, -1.f, 1.f, 1.f, -1.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f, 0.f,
};

// Displays whose OpenGL turned out to be a software rasteriser: later windows there are refused
// without a context made only to be refused, which costs tens of milliseconds of CPU each.
std::mutex g_softwareMutex;
std::set<std::string> g_softwareDisplays;

std::string CurrentDisplayName() {
    const char* name = std::getenv("DISPLAY");
    return name ? name : "";
}

bool KnownSoftwareDisplay() {
    std::lock_guard<std::mutex> lock(g_softwareMutex);
    return g_softwareDisplays.count(CurrentDisplayName()) != 0;
}

void NoteSoftwareDisplay() {
    std::lock_guard<std::mutex> lock(g_softwareMutex);
    g_softwareDisplays.insert(CurrentDisplayName());
}

} // namespace

GlRenderer::~GlRenderer() { Destroy(); }

int GlRenderer::Create(HWND window, int pictureWidth, int pictureHeight) {
    Destroy();
    const bool softwareAllowed = SoftwareOpenGlAllowed();
    if (!softwareAllowed && window != 0 && KnownSoftwareDisplay())
        return kUnsupported;
    const int made = context_.Create(window, 0);
    if (made != GlxWindowContext::kCreated)
        return made;
    int result = kCreated;
    const bool software = IsSoftwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (software && !softwareAllowed)
        NoteSoftwareDisplay();
    if (!GlVersionAtLeast(reinterpret_cast<const char*>(glGetString(GL_VERSION)), 2, 0) ||
        (software && !softwareAllowed) || !BuildProgram(PictureColour())) {
        // Too old, or drawn by the CPU: the image path does better there.
        result = kUnsupported;
    } else {
        CreatePlaneTextures(textures_, 3);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        int windowWidth = 0, windowHeight = 0;
        if (!context_.WindowSize(&windowWidth, &windowHeight) || glGetError() != GL_NO_ERROR)
            result = kUnsupported;
        // The destination is fixed now, in the window as it is: a later resize stretches the whole
        // drawing over the new window, as a windowed device's present stretches its back buffer.
        createdWidth_ = windowWidth;
        createdHeight_ = windowHeight;
        targetX_ = 1;
        targetY_ = 1;
        targetWidth_ = windowWidth - 2 > 0 ? windowWidth - 2 : 0;
        targetHeight_ = windowHeight - 2 > 0 ? windowHeight - 2 : 0;
        textureWidth_ = textureHeight_ = 0;
        (void)pictureWidth;
        (void)pictureHeight;
    }
    context_.ReleaseCurrent();
    if (result != kCreated)
        Destroy();
    return result;
}

bool GlRenderer::BuildProgram(const PictureColour& colour) {
    const unsigned program = BuildGlProgram(kVertexStage, FragmentStage(colour).c_str(), false);
    if (!program)
        return false;
    if (program_)
        glDeleteProgram(program_);
    program_ = program;
    programColour_ = colour;
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "samplerY"), 0);
    glUniform1i(glGetUniformLocation(program_, "samplerU"), 1);
    glUniform1i(glGetUniformLocation(program_, "samplerV"), 2);
    positionLocation_ = glGetAttribLocation(program_, "position");
    texCoordLocation_ = glGetAttribLocation(program_, "texCoord");
    return true;
}

int GlRenderer::DrawPlanes(const I420Planes& p, bool) {
    return DrawPlanes(p.y, p.yStride, p.u, p.v, p.uvStride, p.width, p.height, p.colour);
}

int GlRenderer::DrawPlanes(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, int chromaStride,
                           int width, int height, const PictureColour& colour) {
    if (!context_.valid() || !y || !u || !v || width <= 0 || height <= 0 || yStride < width ||
        chromaStride < width / 2 || width < 2 || height < 2)
        return -1;
    int windowWidth = 0, windowHeight = 0;
    if (!context_.MakeCurrent(&windowWidth, &windowHeight))
        return -1;
    // A stream that changes size gets textures of the new size; the planes never overrun them.
    const bool newSize = width != textureWidth_ || height != textureHeight_;
    glActiveTexture(GL_TEXTURE0);
    UploadPlane(textures_[0], y, width, height, yStride, newSize);
    glActiveTexture(GL_TEXTURE1);
    UploadPlane(textures_[1], u, width / 2, height / 2, chromaStride, newSize);
    glActiveTexture(GL_TEXTURE2);
    UploadPlane(textures_[2], v, width / 2, height / 2, chromaStride, newSize);
    textureWidth_ = width;
    textureHeight_ = height;

    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(((kClearColour >> 16) & 0xFF) / 255.f, ((kClearColour >> 8) & 0xFF) / 255.f,
                 (kClearColour & 0xFF) / 255.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The destination of the time of creation, stretched to the window as it is now; window rows
    // count from the top, viewport rows from the bottom.
    const double sx = createdWidth_ > 0 ? double(windowWidth) / createdWidth_ : 1.0;
    const double sy = createdHeight_ > 0 ? double(windowHeight) / createdHeight_ : 1.0;
    const int left = static_cast<int>(std::lround(targetX_ * sx));
    const int top = static_cast<int>(std::lround(targetY_ * sy));
    const int right = static_cast<int>(std::lround((targetX_ + targetWidth_) * sx));
    const int bottom = static_cast<int>(std::lround((targetY_ + targetHeight_) * sy));
    glViewport(left, windowHeight - bottom, right - left, bottom - top);
    // A stream that changes its signal gets the program of its new description; one that cannot be
    // built leaves the last.
    if (colour != programColour_)
        BuildProgram(colour);
    glUseProgram(program_);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(static_cast<GLuint>(positionLocation_));
    glEnableVertexAttribArray(static_cast<GLuint>(texCoordLocation_));
    glVertexAttribPointer(static_cast<GLuint>(positionLocation_), 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), kQuad);
    glVertexAttribPointer(static_cast<GLuint>(texCoordLocation_), 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat),
                          kQuad + 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    context_.SwapBuffers();
    context_.ReleaseCurrent();
    return 0;
}

void GlRenderer::Destroy() {
    if (context_.valid() && context_.MakeCurrent()) {
        if (textures_[0])
            glDeleteTextures(3, textures_);
        if (program_)
            glDeleteProgram(program_);
        context_.ReleaseCurrent();
    }
    textures_[0] = textures_[1] = textures_[2] = 0;
    program_ = 0;
    context_.Destroy();
}

} // namespace platform::window
