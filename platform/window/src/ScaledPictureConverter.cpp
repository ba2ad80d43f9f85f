#include "platform/window/ScaledPictureConverter.h"

#include "platform/window/ColourConversion.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TARSEL_CONVERT_AVX2 1
#include <immintrin.h>
#endif

namespace platform::window {
namespace {

// The RGB565 tables' channel values widened to 0x00RRGGBB by bit replication, indexed like them,
// so a 32-bit pixel costs what a 565 one does and full white stays full white. The channel tables
// differ by range only.
struct Rgb888Tables {
    static constexpr int kSize = 256 + 2 * Rgb565Tables::kClampMargin;
    uint32_t red[kSize];
    uint32_t green[kSize];
    uint32_t blue[kSize];
};

// Out of line: inlined, the compiler folds the range into every look-up of the pixel loop instead
// of taking the tables' address once.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
const Rgb888Tables& Rgb888(ColourRange range) {
    static Rgb888Tables tables[2];
    static std::once_flag once;
    std::call_once(once, [] {
        for (ColourRange r : {ColourRange::Video, ColourRange::Full}) {
            const Rgb565Tables& t = Rgb565({r, ColourMatrix::Bt601});
            Rgb888Tables& wide = tables[static_cast<int>(r)];
            for (int i = 0; i < Rgb888Tables::kSize; ++i) {
                const uint32_t red = static_cast<uint32_t>(t.R565[i]) >> 11,
                               green = static_cast<uint32_t>(t.G565[i]) >> 5, blue = static_cast<uint32_t>(t.B565[i]);
                wide.red[i] = ((red << 3) | (red >> 2)) << 16;
                wide.green[i] = ((green << 2) | (green >> 4)) << 8;
                wide.blue[i] = (blue << 3) | (blue >> 2);
            }
        }
    });
    return tables[static_cast<int>(range)];
}

constexpr int kCacheLine = 64;
constexpr int kGroup = 16;

// Written as the instruction itself: GCC takes a function whose only work is prefetch builtins for
// one without effect and drops every call to it.
inline void Prefetch(const uint8_t* address) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    asm volatile("prefetcht0 %0" : : "m"(*address));
#else
    __builtin_prefetch(address);
#endif
}

// The picture was decoded on another thread and is cold here: rows are fetched ahead of their
// conversion, so the sample loads hit the cache.
void PrefetchRow(const I420Planes& p, int sourceRow) {
    const int chromaWidth = p.width / 2;
    const int chromaRow = std::min(sourceRow / 2, p.height / 2 - 1);
    const uint8_t* yRow = p.y + static_cast<ptrdiff_t>(sourceRow) * p.yStride;
    const uint8_t* uRow = p.u + static_cast<ptrdiff_t>(chromaRow) * p.uvStride;
    const uint8_t* vRow = p.v + static_cast<ptrdiff_t>(chromaRow) * p.uvStride;
    for (int x = 0; x < p.width; x += kCacheLine)
        Prefetch(yRow + x);
    Prefetch(yRow + p.width - 1);
    for (int x = 0; x < chromaWidth; x += kCacheLine) {
        Prefetch(uRow + x);
        Prefetch(vRow + x);
    }
    Prefetch(uRow + chromaWidth - 1);
    Prefetch(vRow + chromaWidth - 1);
}

// For each group of 16 image columns, source windows of 16 bytes that together hold every sample
// the group takes, each window's first byte inside the row so its last stays inside too.
void BuildGatherPlan(const std::vector<int>& columns, const std::vector<int>& groupStart, int sourceWidth,
                     ScaledPictureConverter::GatherPlan& plan) {
    std::vector<std::vector<std::pair<int, ScaledPictureConverter::LaneSelection>>> groups(groupStart.size());
    size_t most = 1;
    for (size_t g = 0; g < groupStart.size(); ++g) {
        const int* column = columns.data() + groupStart[g];
        for (int i = 0; i < kGroup;) {
            const int start = std::min(column[i], sourceWidth - kGroup);
            ScaledPictureConverter::LaneSelection selection;
            std::memset(selection.lane, 0x80, sizeof selection.lane); // 0x80: a zero byte
            for (; i < kGroup && column[i] - start < kGroup; ++i)
                selection.lane[i] = static_cast<uint8_t>(column[i] - start);
            groups[g].emplace_back(start, selection);
        }
        most = std::max(most, groups[g].size());
    }
    // Every group takes as many windows, the spare ones repeating its last, so the loop over them
    // runs the same way each time.
    plan.windowsPerGroup = static_cast<int>(most);
    plan.windowStart.clear();
    plan.selection.clear();
    for (auto& windows : groups) {
        windows.resize(most, windows.back());
        for (const auto& window : windows) {
            plan.windowStart.push_back(window.first);
            plan.selection.push_back(window.second);
        }
    }
}

#ifdef TARSEL_CONVERT_AVX2

bool ProcessorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#define TARSEL_AVX2 __attribute__((target("avx2")))

TARSEL_AVX2 inline __m128i Picked(const uint8_t* row, int start, const ScaledPictureConverter::LaneSelection& s) {
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + start)),
                            _mm_load_si128(reinterpret_cast<const __m128i*>(s.lane)));
}

struct AvxRow {
    const ScaledPictureConverter::GatherPlan* luma;
    const ScaledPictureConverter::GatherPlan* chroma;
    const int* groupStart;
    int groups;
    __m256i vr, vg, ug, ub; // the chroma tables' multipliers
    __m256i black, white, stretch, stretchRound;
};

// A channel's sum as the tables stretch it, the 8-bit value in the top byte of each lane:
// (sum - black) * stretch + 128 over black..white stays below 65536, so it is taken modulo 2^16 as
// sum * stretch plus a constant.
TARSEL_AVX2 inline __m256i Stretched(__m256i sum, const AvxRow& job) {
    const __m256i clamped = _mm256_min_epi16(_mm256_max_epi16(sum, job.black), job.white);
    return _mm256_add_epi16(_mm256_mullo_epi16(clamped, job.stretch), job.stretchRound);
}

template <bool Wide>
TARSEL_AVX2 void ConvertRowAvx2(const AvxRow& job, const uint8_t* yRow, const uint8_t* uRow, const uint8_t* vRow,
                                uint8_t* out) {
    const int lumaWindows = job.luma->windowsPerGroup, chromaWindows = job.chroma->windowsPerGroup;
    const int* lumaStart = job.luma->windowStart.data();
    const ScaledPictureConverter::LaneSelection* lumaSelection = job.luma->selection.data();
    const int* chromaStart = job.chroma->windowStart.data();
    const ScaledPictureConverter::LaneSelection* chromaSelection = job.chroma->selection.data();
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    for (int g = 0; g < job.groups; ++g) {
        __m128i y = Picked(yRow, lumaStart[0], lumaSelection[0]);
        for (int k = 1; k < lumaWindows; ++k)
            y = _mm_or_si128(y, Picked(yRow, lumaStart[k], lumaSelection[k]));
        __m128i u = Picked(uRow, chromaStart[0], chromaSelection[0]);
        __m128i v = Picked(vRow, chromaStart[0], chromaSelection[0]);
        for (int k = 1; k < chromaWindows; ++k) {
            u = _mm_or_si128(u, Picked(uRow, chromaStart[k], chromaSelection[k]));
            v = _mm_or_si128(v, Picked(vRow, chromaStart[k], chromaSelection[k]));
        }
        lumaStart += lumaWindows;
        lumaSelection += lumaWindows;
        chromaStart += chromaWindows;
        chromaSelection += chromaWindows;

        const __m256i luma = _mm256_cvtepu8_epi16(y);
        // Sample - 128 is the byte with its top bit flipped, read as signed; doubled for the
        // rounding multiply.
        const __m256i du2 = _mm256_slli_epi16(_mm256_cvtepi8_epi16(_mm_xor_si128(u, bias)), 1);
        const __m256i dv2 = _mm256_slli_epi16(_mm256_cvtepi8_epi16(_mm_xor_si128(v, bias)), 1);
        const __m256i redSum = _mm256_add_epi16(luma, _mm256_mulhrs_epi16(dv2, job.vr));
        const __m256i greenSum = _mm256_add_epi16(
            luma, _mm256_add_epi16(_mm256_mulhrs_epi16(du2, job.ug), _mm256_mulhrs_epi16(dv2, job.vg)));
        const __m256i blueSum = _mm256_add_epi16(luma, _mm256_mulhrs_epi16(du2, job.ub));
        const __m256i red = Stretched(redSum, job), green = Stretched(greenSum, job),
                      blue = Stretched(blueSum, job);
        uint8_t* pixel = out + static_cast<ptrdiff_t>(job.groupStart[g]) * (Wide ? 4 : 2);
        if constexpr (Wide) {
            // The 565 values with their top bits repeated below, as the widened tables hold them:
            // (v << 11) * 264 >> 16 is v * 8.25, that is v << 3 | v >> 2. Green goes straight to
            // its byte of the pixel.
            const __m256i fives = _mm256_set1_epi16(static_cast<short>(0xF800)), repeat5 = _mm256_set1_epi16(264);
            const __m256i red8 = _mm256_mulhi_epu16(_mm256_and_si256(red, fives), repeat5);
            const __m256i blue8 = _mm256_mulhi_epu16(_mm256_and_si256(blue, fives), repeat5);
            const __m256i greenByte =
                _mm256_or_si256(_mm256_and_si256(green, _mm256_set1_epi16(static_cast<short>(0xFC00))),
                                _mm256_and_si256(_mm256_srli_epi16(green, 6), _mm256_set1_epi16(0x0300)));
            const __m256i blueGreen = _mm256_or_si256(blue8, greenByte);
            // Unpacking works within each 128-bit half: columns 0-3 and 8-11, then 4-7 and 12-15.
            const __m256i low = _mm256_unpacklo_epi16(blueGreen, red8);
            const __m256i high = _mm256_unpackhi_epi16(blueGreen, red8);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel), _mm256_permute2x128_si256(low, high, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel + 32), _mm256_permute2x128_si256(low, high, 0x31));
        } else {
            const __m256i word = _mm256_or_si256(
                _mm256_or_si256(_mm256_and_si256(red, _mm256_set1_epi16(static_cast<short>(0xF800))),
                                _mm256_and_si256(_mm256_srli_epi16(green, 5), _mm256_set1_epi16(0x07E0))),
                _mm256_srli_epi16(blue, 11));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel), word);
        }
    }
}

TARSEL_AVX2 void ConvertAvx2(const I420Planes& p, uint8_t* pixels, int height, int bytesPerLine, int rowBytes,
                             bool wide, const std::vector<int>& rowMap, const std::vector<int>& groupStart,
                             const ScaledPictureConverter::GatherPlan& luma,
                             const ScaledPictureConverter::GatherPlan& chroma) {
    // The description's chroma multipliers and its channel tables' black, white and stretch, taken
    // as variables: as constants the stretch becomes four shifts and three additions per channel,
    // slower than one multiply.
    const Rgb565Tables& t = Rgb565(p.colour);
    // (sum - black) * stretch + 128 as sum * stretch plus this, modulo 2^16.
    const int stretchRound = 128 - t.black * t.stretch;
    const AvxRow job{&luma,
                     &chroma,
                     groupStart.data(),
                     static_cast<int>(groupStart.size()),
                     _mm256_set1_epi16(t.vrMultiplier),
                     _mm256_set1_epi16(t.vgMultiplier),
                     _mm256_set1_epi16(t.ugMultiplier),
                     _mm256_set1_epi16(t.ubMultiplier),
                     _mm256_set1_epi16(static_cast<short>(t.black)),
                     _mm256_set1_epi16(static_cast<short>(t.white)),
                     _mm256_set1_epi16(static_cast<short>(t.stretch)),
                     _mm256_set1_epi16(static_cast<short>(stretchRound & 0xFFFF))};
    const int chromaHeight = p.height / 2;
    // A row converts in a fraction of a cold row's fetch: the fetches run further ahead.
    constexpr int kRowsAhead = 3;
    for (int row = 0; row < kRowsAhead && row < height; ++row)
        PrefetchRow(p, rowMap[static_cast<size_t>(row)]);
    for (int row = 0; row < height; ++row) {
        if (row + kRowsAhead < height)
            PrefetchRow(p, rowMap[static_cast<size_t>(row + kRowsAhead)]);
        uint8_t* out = pixels + static_cast<ptrdiff_t>(row) * bytesPerLine;
        const int sourceRow = rowMap[static_cast<size_t>(row)];
        if (row > 0 && rowMap[static_cast<size_t>(row - 1)] == sourceRow) {
            std::memcpy(out, out - bytesPerLine, static_cast<size_t>(rowBytes));
            continue;
        }
        const int chromaRow = std::min(sourceRow / 2, chromaHeight - 1);
        const uint8_t* yRow = p.y + static_cast<ptrdiff_t>(sourceRow) * p.yStride;
        const uint8_t* uRow = p.u + static_cast<ptrdiff_t>(chromaRow) * p.uvStride;
        const uint8_t* vRow = p.v + static_cast<ptrdiff_t>(chromaRow) * p.uvStride;
        if (wide)
            ConvertRowAvx2<true>(job, yRow, uRow, vRow, out);
        else
            ConvertRowAvx2<false>(job, yRow, uRow, vRow, out);
    }
}

#else

bool ProcessorHasAvx2() { return false; }

#endif

} // namespace

bool ScaledPictureConverter::VectorPathAvailable() {
    static const bool available = ProcessorHasAvx2();
    return available;
}

ScaledPictureConverter::ScaledPictureConverter(Path path)
    : vector_(path == Path::Fastest && VectorPathAvailable()) {}

void ScaledPictureConverter::FollowSizes(int sourceWidth, int sourceHeight, int width, int height) {
    if (mapWidth_ != width || mapSourceWidth_ != sourceWidth) {
        const int chromaWidth = sourceWidth / 2;
        columnMap_.resize(static_cast<size_t>(width));
        chromaColumnMap_.resize(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x) {
            const int column = static_cast<int>(static_cast<int64_t>(x) * sourceWidth / width);
            columnMap_[static_cast<size_t>(x)] = column;
            // An odd last column has no chroma of its own: it borrows the last one.
            chromaColumnMap_[static_cast<size_t>(x)] = std::min(column / 2, chromaWidth - 1);
        }
        groupStart_.clear();
        if (vector_ && width >= kGroup && chromaWidth >= kGroup) {
            // A width that is no multiple of 16 ends with a group overlapping the one before.
            for (int x = 0; x < width; x += kGroup)
                groupStart_.push_back(std::min(x, width - kGroup));
            BuildGatherPlan(columnMap_, groupStart_, sourceWidth, lumaPlan_);
            BuildGatherPlan(chromaColumnMap_, groupStart_, chromaWidth, chromaPlan_);
        }
        mapWidth_ = width;
        mapSourceWidth_ = sourceWidth;
    }
    if (mapHeight_ != height || mapSourceHeight_ != sourceHeight) {
        rowMap_.resize(static_cast<size_t>(height));
        for (int row = 0; row < height; ++row)
            rowMap_[static_cast<size_t>(row)] = static_cast<int>(static_cast<int64_t>(row) * sourceHeight / height);
        mapHeight_ = height;
        mapSourceHeight_ = sourceHeight;
    }
}

void ScaledPictureConverter::Convert(const I420Planes& p, uint8_t* pixels, int width, int height, int bytesPerLine,
                                     int bytesPerPixel) {
    if (!p.usable() || !pixels || width <= 0 || height <= 0 || (bytesPerPixel != 2 && bytesPerPixel != 4))
        return;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
    if (p.width / 2 == 0 || p.height / 2 == 0) {
        // No chroma to pair with: black, as the table conversion gives.
        for (int row = 0; row < height; ++row)
            std::memset(pixels + static_cast<ptrdiff_t>(row) * bytesPerLine, 0, rowBytes);
        return;
    }
    FollowSizes(p.width, p.height, width, height);
#ifdef TARSEL_CONVERT_AVX2
    if (!groupStart_.empty()) {
        ConvertAvx2(p, pixels, height, bytesPerLine, static_cast<int>(rowBytes), bytesPerPixel == 4, rowMap_,
                    groupStart_, lumaPlan_, chromaPlan_);
        return;
    }
#endif
    ConvertWithTables(p, pixels, width, height, bytesPerLine, bytesPerPixel);
}

void ScaledPictureConverter::ConvertWithTables(const I420Planes& p, uint8_t* pixels, int width, int height,
                                               int bytesPerLine, int bytesPerPixel) const {
    const int chromaHeight = p.height / 2;
    const Rgb565Tables& t = Rgb565(p.colour);
    const Rgb888Tables& wide = Rgb888(p.colour.range);
    constexpr int margin = Rgb565Tables::kClampMargin;
    const int* columns = columnMap_.data();
    const int* chromaColumns = chromaColumnMap_.data();
    PrefetchRow(p, rowMap_[0]);
    if (height > 1)
        PrefetchRow(p, rowMap_[1]);
    for (int row = 0; row < height; ++row) {
        if (row + 2 < height)
            PrefetchRow(p, rowMap_[static_cast<size_t>(row + 2)]);
        const int sourceRow = rowMap_[static_cast<size_t>(row)];
        // An odd last row has no chroma of its own either.
        const int chromaRow = std::min(sourceRow / 2, chromaHeight - 1);
        const uint8_t* yRow = p.y + static_cast<ptrdiff_t>(sourceRow) * p.yStride;
        const uint8_t* uRow = p.u + static_cast<ptrdiff_t>(chromaRow) * p.uvStride;
        const uint8_t* vRow = p.v + static_cast<ptrdiff_t>(chromaRow) * p.uvStride;
        uint8_t* out = pixels + static_cast<ptrdiff_t>(row) * bytesPerLine;
        if (bytesPerPixel == 4) {
            uint32_t* out32 = reinterpret_cast<uint32_t*>(out);
            for (int x = 0; x < width; ++x) {
                const int luma = yRow[columns[x]] + margin;
                const int c = chromaColumns[x];
                const int uu = uRow[c], vv = vRow[c];
                out32[x] = wide.red[luma + t.Vr[vv]] | wide.green[luma + t.Ug[uu] + t.Vg[vv]] |
                           wide.blue[luma + t.Ub[uu]];
            }
        } else {
            uint16_t* out16 = reinterpret_cast<uint16_t*>(out);
            for (int x = 0; x < width; ++x) {
                const int luma = yRow[columns[x]] + margin;
                const int c = chromaColumns[x];
                const int uu = uRow[c], vv = vRow[c];
                out16[x] = static_cast<uint16_t>(t.R565[luma + t.Vr[vv]] | t.G565[luma + t.Ug[uu] + t.Vg[vv]] |
                                                 t.B565[luma + t.Ub[uu]]);
            }
        }
    }
}

} // namespace platform::window
