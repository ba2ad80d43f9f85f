/*
 * Compiles and links shader programs and fills one-channel textures with picture planes, acting on
 * whatever OpenGL context is current on the calling thread. A build runs CompileStage for each
 * stage, links the results and hands back 0 on failure, so a caller can keep the program it
 * already has. Textures get their sampling state once from CreatePlaneTextures but no storage; the
 * first UploadPlane on each must therefore pass newSize as true.
 */
#include "platform/window/GlProgram.h"

#include <GL/glew.h>

namespace platform::window {
namespace {

GLuint CompileStage(GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    if (!shader)
        return 0;
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

unsigned BuildGlProgram(const char* vertexSource, const char* fragmentSource, bool precisionFirst,
                        bool* usedPrecisionLine) {
    if (usedPrecisionLine)
        *usedPrecisionLine = false;
    // Without the shader entry points (an OpenGL older than 2.0) there is nothing to build.
    if (!glCreateShader || !glCreateProgram)
        return 0;
    GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource);
    if (!vertex)
        return 0;
    GLuint fragment = 0;
    if (precisionFirst) {
        // Some compilers reject a default precision statement. A failure here is not final:
        // fragment stays 0 and the plain source is tried next.
        fragment = CompileStage(GL_FRAGMENT_SHADER, std::string("precision mediump float;\n") + fragmentSource);
        if (fragment && usedPrecisionLine)
            *usedPrecisionLine = true;
    }
    if (!fragment)
        fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; it goes when the program does, so callers have
    // just the program to delete.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void CreatePlaneTextures(unsigned* textures, int count) {
    glGenTextures(count, textures);
    for (int i = 0; i < count; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        // The default minifying filter expects mipmaps, and without them the texture would be
        // incomplete and not sample the picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering at a border from blending in texels of the opposite
        // edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

void UploadPlane(unsigned texture, const unsigned char* plane, int width, int height, int stride, bool newSize) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default alignment of 4 would round a 350-byte row up to 352 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row length counts pixels, which equals the stride in bytes because a luminance texel is one
    // byte.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, stride);
    if (newSize)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, plane);
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_LUMINANCE, GL_UNSIGNED_BYTE, plane);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

} // namespace platform::window
