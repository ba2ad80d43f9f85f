/*
 * Holds the drawing shared by the fisheye views: it stores a planar picture, builds a shader for
 * its colour description and draws a textured triangle mesh with an optional overlay.
 * InitialiseGl, Size, Draw and ReleaseGl need the GL context to be current. Derived classes supply
 * the mesh, the matrices and the overlay, which Draw reads under the lock because other threads
 * may change them. The stored picture is handled without that lock, so SetPicture and Draw must
 * not run at the same time. Draw skips its work when neither picture nor revision has changed,
 * unless forced.
 */
#include "FisheyeView.h"

#include "platform/window/GlProgram.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace vandrel {
namespace {

// The second coordinate pair serves the overlay. Without an overlay the fragment stage does not
// read it, and the driver may then drop the attribute.
const char kVertexStage[] =
    "attribute vec3 position;\n"
    "attribute vec2 texCoord;\n"
    "attribute vec2 texCoord1;\n"
    "uniform mat4 mvpMatrix;\n"
    "varying vec2 v_texCoord;\n"
    "varying vec2 v_texCoord1;\n"
    "void main() {\n"
    "  v_texCoord = texCoord;\n"
    "  v_texCoord1 = texCoord1;\n"
    "  gl_Position = mvpMatrix * vec4(position, 1.0);\n"
    "}\n";

using platform::window::CoefficientsOf;
using platform::window::Inverse;
using platform::window::PictureColour;
using platform::window::Product;
using platform::window::YuvToRgb;

// The views' own formula on samples of 0..1: y' = 1.1643 (Y - 0.0625), u' = U - 0.5, v' = V - 0.5;
// R = y' + 1.2802 v', G = y' - 0.214821 u' - 0.380589 v', B = y' + 2.127982 u'. It is the one for
// the pictures cameras send without saying (BT.601 video range); a picture of another description
// is taken back to that one first, so the same scene looks the same whatever its camera signals.
// The result is one matrix over the samples and an offset, written into the stage as constants so
// a driver folds them as it folds literals.
std::string ColourStage(const PictureColour& colour, bool overlay) {
    // The rows give red, green and blue from Y, U and V.
    const YuvToRgb::Matrix stage = {{{1.1643, 0.0, 1.2802}, {1.1643, -0.214821, -0.380589}, {1.1643, 2.127982, 0.0}}};
    const double stageOffset[3] = {0.0625, 0.5, 0.5};
    const YuvToRgb source = CoefficientsOf(colour);
    const YuvToRgb reference = CoefficientsOf(PictureColour());
    // The picture's samples as BT.601 video-range ones: t' = k (t - sourceBlack) + referenceBlack.
    const YuvToRgb::Matrix k = Product(Inverse(reference.AsMatrix()), source.AsMatrix());
    const double sourceBlack[3] = {source.black / 255.0, 128.0 / 255.0, 128.0 / 255.0};
    const double referenceBlack[3] = {reference.black / 255.0, 128.0 / 255.0, 128.0 / 255.0};
    const YuvToRgb::Matrix m = Product(stage, k);
    double shift[3], offset[3];
    for (int row = 0; row < 3; ++row) {
        // Substituting t' into the formula gives stage * k * t + stage * shift, where shift =
        // referenceBlack - stageOffset - k * sourceBlack. For a picture of the reference
        // description k is the identity and shift is -stageOffset, so the red offset is -(1.1643 *
        // 0.0625 + 1.2802 * 0.5), about -0.713.
        shift[row] = referenceBlack[row] - stageOffset[row];
        for (int i = 0; i < 3; ++i)
            shift[row] -= k[row][i] * sourceBlack[i];
    }
    for (int row = 0; row < 3; ++row) {
        offset[row] = 0;
        for (int i = 0; i < 3; ++i)
            offset[row] += stage[row][i] * shift[i];
    }
    std::string text =
        "uniform sampler2D samplerY;\n"
        "uniform sampler2D samplerU;\n"
        "uniform sampler2D samplerV;\n"
        "varying vec2 v_texCoord;\n"
        "varying vec2 v_texCoord1;\n"
        "vec4 PictureColour() {\n"
        "  float y = texture2D(samplerY, v_texCoord).r;\n"
        "  float u = texture2D(samplerU, v_texCoord).r;\n"
        "  float v = texture2D(samplerV, v_texCoord).r;\n";
    char line[160];
    for (int row = 0; row < 3; ++row) {
        // The index into "rgb" names the variable of the row. The fixed format always writes a
        // decimal point, so the shader reads the constants as floats, and a negative one after a
        // plus sign is valid there.
        std::snprintf(line, sizeof line, "  float %c = %.7f * y + %.7f * u + %.7f * v + %.7f;\n", "rgb"[row], m[row][0],
                      m[row][1], m[row][2], offset[row]);
        text += line;
    }
    text += "  return vec4(r, g, b, 1.0);\n}\n";
    // A black overlay cell dims the picture to 80 percent, while a cyan one also adds 0.2 to green
    // and blue. Alpha stays 1 in both cases.
    if (overlay)
        text += "uniform sampler2D sampler1;\n"
                "void main() {\n"
                "  vec4 overlay = vec4(texture2D(sampler1, v_texCoord1).rgb, 1.0);\n"
                "  gl_FragColor = 0.8 * PictureColour() + 0.2 * overlay;\n"
                "}\n";
    else
        text += "void main() { gl_FragColor = PictureColour(); }\n";
    return text;
}

} // namespace

FisheyeView::~FisheyeView() = default;

bool FisheyeView::BuildProgram() {
    bool usedPrecisionLine = false;
    const unsigned program = platform::window::BuildGlProgram(
        kVertexStage, ColourStage(pictureColour_, hasOverlay()).c_str(), true, &usedPrecisionLine);
    // The old program is deleted only after the new one has been built, so a failure leaves the
    // view drawing as before. The stored colour stays unchanged too, which makes the next painted
    // frame try again.
    if (!program)
        return false;
    if (program_)
        glDeleteProgram(program_);
    program_ = program;
    usedPrecisionLine_ = usedPrecisionLine;
    programColour_ = pictureColour_;
    // Uniform calls act on the program in use, so this comes before the samplers are set.
    // Attribute and uniform locations belong to one linked program and are looked up again after
    // each build.
    glUseProgram(program_);
    positionLocation_ = glGetAttribLocation(program_, "position");
    texCoordLocation_ = glGetAttribLocation(program_, "texCoord");
    overlayCoordLocation_ = glGetAttribLocation(program_, "texCoord1");
    mvpLocation_ = glGetUniformLocation(program_, "mvpMatrix");
    // The unit numbers must match the texture units that Draw activates: 0 to 2 for the planes and
    // 3 for the overlay.
    glUniform1i(glGetUniformLocation(program_, "samplerY"), 0);
    glUniform1i(glGetUniformLocation(program_, "samplerU"), 1);
    glUniform1i(glGetUniformLocation(program_, "samplerV"), 2);
    if (hasOverlay())
        glUniform1i(glGetUniformLocation(program_, "sampler1"), 3);
    return true;
}

bool FisheyeView::InitialiseGl() {
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_STENCIL_TEST);
    // On failure no textures or buffers have been made yet, which fits ReleaseGl, where a zero
    // program means that there is nothing to delete.
    if (!BuildProgram())
        return false;
    platform::window::CreatePlaneTextures(textures_, 4);
    glGenBuffers(3, buffers_);
    // The mesh may have been built before these buffers existed, so it is marked for upload; the
    // zero texture size likewise makes the first draw upload the planes.
    meshChanged_ = true;
    textureWidth_ = textureHeight_ = 0;
    return true;
}

void FisheyeView::ReleaseGl() {
    if (program_) {
        glDeleteTextures(4, textures_);
        glDeleteBuffers(3, buffers_);
        glDeleteProgram(program_);
    }
    // With the program at zero Draw returns false. The picture and the mesh stay in memory for a
    // later InitialiseGl.
    program_ = 0;
    std::memset(textures_, 0, sizeof textures_);
    std::memset(buffers_, 0, sizeof buffers_);
}

void FisheyeView::Size(int width, int height) {
    glViewport(0, 0, width, height);
    SetViewportSize(width, height);
}

void FisheyeView::SetViewportSize(int width, int height) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    if (width != viewportWidth_ || height != viewportHeight_)
        Touch();
    // Sizes are kept at 1 or more because the aspect ratio divides by the height, and pointer
    // conversions divide by half of either side.
    viewportWidth_ = width > 0 ? width : 1;
    viewportHeight_ = height > 0 ? height : 1;
}

void FisheyeView::SetPicture(const uint8_t* planes, size_t length, int width, int height,
                             const PictureColour& colour) {
    // A full luma plane and two chroma planes of half width and height, rounded down: 640 x 480
    // needs 307200 + 2 * 76800 = 460800 bytes. Shorter input is ignored and the former picture
    // stays; surplus bytes are not copied.
    const size_t need = static_cast<size_t>(width) * height + 2 * static_cast<size_t>(width / 2) * (height / 2);
    if (!planes || width < 2 || height < 2 || length < need)
        return;
    picture_.assign(planes, planes + need);
    pictureWidth_ = width;
    pictureHeight_ = height;
    pictureColour_ = colour;
    pictureChanged_ = true;
}

bool FisheyeView::Draw(bool force) {
    if (!program_ || picture_.empty())
        return false;
    // Read before drawing and stored at the end, so a revision that advances in between still
    // differs at the next call and leads to another draw.
    const uint32_t revision = revision_.load();
    if (!force && !pictureChanged_ && revision == drawnRevision_)
        return false;
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A camera that changes its signal gets the stage of its new description; one that cannot be
    // built leaves the last.
    if (pictureColour_ != programColour_)
        BuildProgram();
    glUseProgram(program_);
    const bool newSize = pictureWidth_ != textureWidth_ || pictureHeight_ != textureHeight_;
    if (pictureChanged_ || newSize) {
        const int cw = pictureWidth_ / 2, ch = pictureHeight_ / 2;
        const uint8_t* y = picture_.data();
        // The planes follow one another without padding: for 640 x 480, U starts at byte 307200
        // and V at 384000.
        const uint8_t* u = y + static_cast<size_t>(pictureWidth_) * pictureHeight_;
        const uint8_t* v = u + static_cast<size_t>(cw) * ch;
        glActiveTexture(GL_TEXTURE0);
        platform::window::UploadPlane(textures_[0], y, pictureWidth_, pictureHeight_, pictureWidth_, newSize);
        glActiveTexture(GL_TEXTURE1);
        platform::window::UploadPlane(textures_[1], u, cw, ch, cw, newSize);
        glActiveTexture(GL_TEXTURE2);
        platform::window::UploadPlane(textures_[2], v, cw, ch, cw, newSize);
        textureWidth_ = pictureWidth_;
        textureHeight_ = pictureHeight_;
        pictureChanged_ = false;
    } else {
        for (int unit = 0; unit < 3; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, textures_[unit]);
        }
    }
    {
        // Held while matrices, mesh and overlay are read. GL copies the data before the upload
        // calls return, so other threads may change the vectors once the lock is released.
        std::lock_guard<platform::SpinFlag> guard(lock);
        PrepareMatrices();
        UpdateProduct();
        glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, mvp);
        if (meshChanged_) {
            glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions_.size() * sizeof(float)),
                         positions_.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, buffers_[1]);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(texCoords_.size() * sizeof(float)),
                         texCoords_.data(), GL_STATIC_DRAW);
            if (hasOverlay()) {
                glBindBuffer(GL_ARRAY_BUFFER, buffers_[2]);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayCoords_.size() * sizeof(float)),
                             overlayCoords_.data(), GL_STATIC_DRAW);
            }
            // The count belongs to what is now in the buffers. The draw call after the lock uses
            // it instead of positions_, which may have been rebuilt by then.
            uploadedVertices_ = positions_.size() / 3;
            meshChanged_ = false;
        }
        if (hasOverlay()) {
            glActiveTexture(GL_TEXTURE3);
            if (const uint8_t* overlay = TakeOverlay()) {
                glBindTexture(GL_TEXTURE_2D, textures_[3]);
                // Overlay rows are tightly packed at 128 * 3 = 384 bytes, and alignment 1 makes GL
                // read them so, whatever was set before.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 128, 128, 0, GL_RGB, GL_UNSIGNED_BYTE, overlay);
            } else {
                glBindTexture(GL_TEXTURE_2D, textures_[3]);
            }
        }
    }
    // An attribute pointer takes the buffer bound at the moment of the call, so each bind has to
    // come just before its pointer.
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glEnableVertexAttribArray(static_cast<GLuint>(positionLocation_));
    glVertexAttribPointer(static_cast<GLuint>(positionLocation_), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[1]);
    glEnableVertexAttribArray(static_cast<GLuint>(texCoordLocation_));
    glVertexAttribPointer(static_cast<GLuint>(texCoordLocation_), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The location is -1 when the linked program has no such attribute, and it must not be cast to
    // an index then.
    if (hasOverlay() && overlayCoordLocation_ >= 0) {
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[2]);
        glEnableVertexAttribArray(static_cast<GLuint>(overlayCoordLocation_));
        glVertexAttribPointer(static_cast<GLuint>(overlayCoordLocation_), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uploadedVertices_));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    drawnRevision_ = revision;
    return true;
}

size_t FisheyeView::vertexCount() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    // Three floats make a vertex. This counts the mesh in memory, which may be newer than the one
    // last uploaded.
    return positions_.size() / 3;
}

std::vector<float> FisheyeView::positions() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    // Returned by value, so the caller's copy is unaffected by a later rebuild.
    return positions_;
}

std::vector<float> FisheyeView::texCoords() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    return texCoords_;
}

} // namespace vandrel
