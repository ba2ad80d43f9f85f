#pragma once

namespace vandrel {

// The 4 x 4 single-precision matrices of a view, column-major as OpenGL takes them.
class Matrix {
public:
    Matrix() { Identity(model); Identity(view); Identity(projection); Identity(mvp); }
    virtual ~Matrix() = default;

    static void Identity(float* m);
    // m = m x rotation by angle degrees about (x, y, z), the matrix of glRotate.
    static void Rotate(float* m, float angle, float x, float y, float z);
    // The camera matrix of gluLookAt.
    static void LookAt(float* m, const float* eye, const float* centre, const float* up);
    // out = a x b; out may be a or b.
    static void Multiply(float* out, const float* a, const float* b);
    // Focal length n (a 90 degree vertical field at n = 1), near plane n, the given far plane.
    static void Perspective(float* m, float n, float far, float aspect);
    static void Orthographic(float* m, float left, float right, float bottom, float top, float n, float far);
    // Where a point lands in normalised device coordinates under m; false behind the camera.
    static bool Project(const float* m, const float* point, float* ndcX, float* ndcY);

    // Identity, then tilt about x, pan about y, roll about z.
    void SetModel(float tilt, float pan, float roll);
    // mvp = projection x camera x model.
    void UpdateProduct();

    float model[16];
    float view[16];
    float projection[16];
    float mvp[16];
};

} // namespace vandrel
