#pragma once
#include <string>

namespace platform::window {

// Compiles and links a vertex and a fragment stage in the current context; 0 when either does not
// compile or the link fails (the info logs are read and dropped). With precisionFirst the fragment
// stage is tried first with a leading "precision mediump float;" line and, when the driver refuses
// it, built again without that line.
unsigned BuildGlProgram(const char* vertexSource, const char* fragmentSource, bool precisionFirst,
                        bool* usedPrecisionLine = nullptr);

// Three one-channel textures with linear filtering and clamp-to-edge wrapping.
void CreatePlaneTextures(unsigned* textures, int count);
// Uploads an 8-bit plane of stride bytes per row into a one-channel texture; storage is made anew
// only when newSize is set, otherwise the texture keeps its size and only its texels change.
void UploadPlane(unsigned texture, const unsigned char* plane, int width, int height, int stride, bool newSize);

} // namespace platform::window
