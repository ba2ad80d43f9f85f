#pragma once
#include <cstddef>
#include <cstdint>

namespace vandrel {

// ITU-T G.711 A-law to 16-bit linear PCM, one sample per byte.
int16_t ExpandALawSample(uint8_t a);
void ExpandALaw(const uint8_t* alaw, size_t count, int16_t* pcm);

} // namespace vandrel
