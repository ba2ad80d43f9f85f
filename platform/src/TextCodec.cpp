#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

enum class Direction { GbkToUtf8, Utf8ToGbk, Utf8ToUtf16, Utf16ToUtf8, Count };

struct Encodings {
    const char* to;
    const char* from;
};
// Indexed by Direction.
constexpr Encodings kEncodings[] = {
    {"UTF-8", "GB18030"}, {"GBK", "UTF-8"}, {"UTF-16LE", "UTF-8"}, {"UTF-8", "UTF-16LE"}};
static_assert(sizeof kEncodings / sizeof kEncodings[0] == size_t(Direction::Count));

// iconv_open looks its modules up under a process-wide lock each time (about a millisecond when
// several threads convert at once); a converter is kept per thread and direction and reset
// before each use.
class ThreadConverters {
public:
    ~ThreadConverters() {
        for (iconv_t cd : converters_)
            if (cd != kNone)
                iconv_close(cd);
    }
    iconv_t Get(Direction direction) {
        iconv_t& cd = converters_[size_t(direction)];
        if (cd == kNone)
            cd = iconv_open(kEncodings[size_t(direction)].to, kEncodings[size_t(direction)].from);
        else
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }

private:
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    iconv_t converters_[size_t(Direction::Count)] = {kNone, kNone, kNone, kNone};
};

// Converts with iconv, skipping any input byte that does not decode so that the valid rest
// is kept. GB18030 decodes every GBK sequence and is what GBK producers really emit.
// euroAt80: a single 0x80 byte is the euro sign, as in the Windows GBK code page (GB18030
// has no such byte, but Utf8ToGbk writes it), so that the sign survives a round trip.
std::string Convert(Direction direction, const char* data, size_t size, size_t unit, bool euroAt80 = false) {
    std::string out;
    if (size == 0)
        return out;
    thread_local ThreadConverters converters;
    iconv_t cd = converters.Get(direction);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    out.resize(size * 4 + 16);
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    char* o = &out[0];
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            size_t used = size_t(o - out.data());
            out.resize(out.size() * 2);
            o = &out[used];
            outLeft = out.size() - used;
            continue;
        }
        if (euroAt80 && errno == EILSEQ && static_cast<unsigned char>(*in) == 0x80) {
            static const char kEuro[] = "\xE2\x82\xAC";
            if (outLeft < 3) {
                size_t used = size_t(o - out.data());
                out.resize(out.size() * 2);
                o = &out[used];
                outLeft = out.size() - used;
            }
            std::memcpy(o, kEuro, 3);
            o += 3;
            outLeft -= 3;
            ++in;
            --inLeft;
            continue;
        }
        // EILSEQ or EINVAL: drop one unit of input and go on.
        size_t skip = inLeft < unit ? inLeft : unit;
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(size_t(o - out.data()));
    return out;
}

} // namespace

std::string GbkToUtf8(const std::string& gbk) {
    return Convert(Direction::GbkToUtf8, gbk.data(), gbk.size(), 1, true);
}

std::string Utf8ToGbk(const std::string& utf8) {
    return Convert(Direction::Utf8ToGbk, utf8.data(), utf8.size(), 1);
}

std::u16string Utf8ToUtf16(const std::string& utf8) {
    std::string bytes = Convert(Direction::Utf8ToUtf16, utf8.data(), utf8.size(), 1);
    std::u16string out(bytes.size() / 2, u'\0');
    std::memcpy(&out[0], bytes.data(), out.size() * 2);
    return out;
}

std::string Utf16ToUtf8(const std::u16string& utf16) {
    return Convert(Direction::Utf16ToUtf8, reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2, 2);
}

std::string BoundedField(const char* field, size_t size) {
    const void* end = std::memchr(field, 0, size);
    return std::string(field, end ? static_cast<const char*>(end) - field : size);
}

std::u16string BoundedField(const char16_t* field, size_t count) {
    size_t n = 0;
    while (n < count && field[n] != u'\0')
        ++n;
    return std::u16string(field, n);
}

bool CopyToField(char* field, size_t size, const std::string& text) {
    if (size == 0)
        return false;
    if (text.size() >= size) {
        field[0] = '\0';
        return false;
    }
    std::memcpy(field, text.data(), text.size());
    std::memset(field + text.size(), 0, size - text.size());
    return true;
}

bool CopyToField(char16_t* field, size_t count, const std::u16string& text) {
    if (count == 0)
        return false;
    if (text.size() >= count) {
        field[0] = u'\0';
        return false;
    }
    std::memcpy(field, text.data(), text.size() * 2);
    std::memset(field + text.size(), 0, (count - text.size()) * 2);
    return true;
}

} // namespace platform
