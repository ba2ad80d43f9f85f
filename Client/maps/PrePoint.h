#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// One preset point of a fisheye view, the live view's own record: its marker sits at (x, y), the
// top-left corner in its parent's pixels.
struct PRE_POINT {
    int32_t nPosId;
    int32_t nZone;  // -1: no zone
    int32_t x;
    int32_t y;
    char szName[193];
    char szRemark[193];
    uint8_t reserved[2];

    // A fresh record: id 0, no zone, at (0, 0), every other byte zero (the two bytes after the
    // texts included, so copies never carry stale memory).
    PRE_POINT() {
        std::memset(this, 0, sizeof *this);
        nZone = -1;
    }
};
static_assert(sizeof(PRE_POINT) == 404, "PRE_POINT size");
static_assert(offsetof(PRE_POINT, x) == 8 && offsetof(PRE_POINT, y) == 12, "PRE_POINT position");
static_assert(offsetof(PRE_POINT, szRemark) == 209, "PRE_POINT remark");
