/*
 * Builds and combines 4 x 4 matrices for column vectors, with the element at row r and column c
 * stored at index c * 4 + r. The static functions work on arrays the caller supplies, while
 * SetModel and UpdateProduct work on the object's own matrices. The product does not follow
 * changes by itself: UpdateProduct must run after the model, view or projection changes.
 */
#include "Matrix.h"

#include <cmath>
#include <cstring>

namespace vandrel {
namespace {
constexpr double kPi = 3.14159265358979323846;
}

void Matrix::Identity(float* m) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.f;
}

void Matrix::Multiply(float* out, const float* a, const float* b) {
    // Collected apart from the inputs, because Rotate and UpdateProduct pass the same array as out
    // and a.
    float r[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = sum;
        }
    std::memcpy(out, r, sizeof r);
}

void Matrix::Rotate(float* m, float angle, float x, float y, float z) {
    const double radians = angle * kPi / 180.0;
    const float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
    float r[16];
    Identity(r);
    if (x == 1.f && y == 0.f && z == 0.f) {
        r[5] = c; r[6] = s; r[9] = -s; r[10] = c;
    } else if (x == 0.f && y == 1.f && z == 0.f) {
        r[0] = c; r[2] = -s; r[8] = s; r[10] = c;
    } else if (x == 0.f && y == 0.f && z == 1.f) {
        // At 90 degrees c is 0 and s is 1, so the point (1, 0, 0) turns to (0, 1, 0).
        r[0] = c; r[1] = s; r[4] = -s; r[5] = c;
    } else {
        const float length = std::sqrt(x * x + y * y + z * z);
        // A zero axis has no direction to normalise; m is left as it was.
        if (length == 0.f)
            return;
        x /= length; y /= length; z /= length;
        const float t = 1.f - c;
        r[0] = x * x * t + c;     r[4] = x * y * t - z * s; r[8] = x * z * t + y * s;
        r[1] = y * x * t + z * s; r[5] = y * y * t + c;     r[9] = y * z * t - x * s;
        r[2] = x * z * t - y * s; r[6] = y * z * t + x * s; r[10] = z * z * t + c;
    }
    Multiply(m, m, r);
}

// eye and centre must differ and up must not be parallel to the line between them, as both lengths
// below are divisors.
void Matrix::LookAt(float* m, const float* eye, const float* centre, const float* up) {
    float f[3] = {centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]};
    const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& v : f)
        v /= fl;
    float s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
    const float sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (float& v : s)
        v /= sl;
    const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    Identity(m);
    m[0] = s[0]; m[4] = s[1]; m[8] = s[2];
    m[1] = u[0]; m[5] = u[1]; m[9] = u[2];
    // The forward axis is negated because the camera looks down its own negative z.
    m[2] = -f[0]; m[6] = -f[1]; m[10] = -f[2];
    m[12] = -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]);
    m[13] = -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]);
    m[14] = f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2];
}

void Matrix::Perspective(float* m, float n, float far, float aspect) {
    std::memset(m, 0, 16 * sizeof(float));
    // n is both scale and near plane, so moving the near plane also zooms the picture.
    m[0] = n / aspect;
    m[5] = n;
    // Maps depth -n to -1 and -far to 1 after the divide by w. With n = 1 and far = 3 this is -2
    // and m[14] is -3: z = -3 gives 6 - 3 = 3, and w = 3 makes it 1.
    m[10] = (n + far) / (n - far);
    m[11] = -1.f;
    m[14] = 2.f * far * n / (n - far);
}

void Matrix::Orthographic(float* m, float left, float right, float bottom, float top, float n, float far) {
    Identity(m);
    m[0] = 2.f / (right - left);
    m[5] = 2.f / (top - bottom);
    m[10] = -2.f / (far - n);
    // With left = 0 and right = 4 the scale is 0.5 and this offset -1, so x = 0 lands at -1 and x
    // = 4 at 1.
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(far + n) / (far - n);
}

bool Matrix::Project(const float* m, const float* p, float* ndcX, float* ndcY) {
    const float x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    const float y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
    // Rejects the point before the divide, leaving both outputs unwritten.
    if (w <= 0.f)
        return false;
    *ndcX = x / w;
    *ndcY = y / w;
    return true;
}

void Matrix::SetModel(float tilt, float pan, float roll) {
    Identity(model);
    // Each Rotate multiplies on the right, so a point is rolled first, then panned, then tilted;
    // reordering these calls changes the view.
    Rotate(model, tilt, 1.f, 0.f, 0.f);
    Rotate(model, pan, 0.f, 1.f, 0.f);
    Rotate(model, roll, 0.f, 0.f, 1.f);
}

void Matrix::UpdateProduct() {
    Multiply(mvp, projection, view);
    Multiply(mvp, mvp, model);
}

} // namespace vandrel
