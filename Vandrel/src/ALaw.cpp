/*
 * Turns A-law bytes into 16-bit samples by undoing the 0x55 inversion and rebuilding sign and
 * magnitude; 0x2A becomes 0x7F, segment 7, mantissa 15, giving -32256.
 */
#include "ALaw.h"

namespace vandrel {

int16_t ExpandALawSample(uint8_t a) {
    const int b = a ^ 0x55;
    const int segment = (b >> 4) & 0x07;
    const int mantissa = b & 0x0F;
    const int magnitude = segment == 0 ? mantissa * 16 + 8 : (mantissa * 16 + 264) << (segment - 1);
    return static_cast<int16_t>((b & 0x80) ? magnitude : -magnitude);
}

void ExpandALaw(const uint8_t* alaw, size_t count, int16_t* pcm) {
    for (size_t i = 0; i < count; ++i)
        pcm[i] = ExpandALawSample(alaw[i]);
}

} // namespace vandrel
