#pragma once
// Calls any export with made-up arguments that are distinct per position, and says how Pembrook
// must log them. Callbacks are real functions that count their calls and remember the last
// argument (the user value of a completion callback).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Pembrook/PembrookControl.h"

namespace probe {

inline std::atomic<int> g_callbackCount{0};
inline std::atomic<uintptr_t> g_lastCallbackArgument{0};
inline std::atomic<int> g_lastCallbackResult{0};
inline std::atomic<std::thread::id> g_lastCallbackThread{};

inline void ResetCallbacks() {
    g_callbackCount = 0;
    g_lastCallbackArgument = 0;
    g_lastCallbackResult = 0;
    g_lastCallbackThread = std::thread::id();
}

template <typename Fn>
Fn RecordingCallback() {
    return [](auto... args) {
        const auto all = std::make_tuple(args...);
        const auto last = std::get<sizeof...(args) - 1>(all);
        if constexpr (std::is_pointer_v<decltype(last)>) {
            g_lastCallbackArgument = reinterpret_cast<uintptr_t>(last);
        }
        if constexpr (std::is_same_v<std::decay_t<decltype(std::get<0>(all))>, int>) {
            g_lastCallbackResult = std::get<0>(all);
        }
        g_lastCallbackThread = std::this_thread::get_id();
        ++g_callbackCount;
    };
}

// Zeroed stand-ins for records passed by pointer or reference, one per argument position.
inline void* RecordBuffer(size_t position) {
    alignas(16) static unsigned char buffers[12][8192];
    return buffers[position];
}

inline char* TextArgument(size_t position) {
    static char texts[12][8];
    std::snprintf(texts[position], sizeof texts[position], "a%zu", position);
    return texts[position];
}

inline uintptr_t UserValue(size_t position) { return 0x51000 + position * 0x10; }

template <typename T>
T Sentinel(size_t position) {
    if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>) {
        return RecordingCallback<T>();
    } else if constexpr (std::is_same_v<T, char*> || std::is_same_v<T, const char*>) {
        return TextArgument(position);
    } else if constexpr (std::is_same_v<T, void*> || std::is_same_v<T, const void*>) {
        return reinterpret_cast<T>(UserValue(position));
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(RecordBuffer(position));
    } else if constexpr (std::is_lvalue_reference_v<T>) {
        return *reinterpret_cast<std::remove_reference_t<T>*>(RecordBuffer(position));
    } else if constexpr (std::is_same_v<T, char>) {
        return static_cast<char>('b' + position);
    } else {
        static_assert(std::is_integral_v<T>, "unexpected argument type");
        // Never 0 or 1, so that a dropped or swapped argument shows.
        return static_cast<T>(40 + position * 3);
    }
}

// How the export's own arguments reach Pembrook.
enum class TailRule { Appended, Replaced };

struct ExportCase {
    std::string name;
    std::function<int()> call;
    std::vector<std::string> expectedArgs;  // as Pembrook logs them
    uintptr_t user = 0;

    // The masked argument is logged as the mask: "***" for a password, "<N bytes>" for a block
    // of N bytes.
    template <typename... A>
    static ExportCase Make(const char* name, int (*fn)(A...), TailRule rule,
                           int maskedArgument = -1, const char* mask = "***") {
        return MakeWith(name, fn, rule, maskedArgument, mask, std::index_sequence_for<A...>{});
    }

private:
    template <typename... A, size_t... I>
    static ExportCase MakeWith(const char* name, int (*fn)(A...), TailRule rule,
                               int maskedArgument, const char* mask, std::index_sequence<I...>) {
        ExportCase c;
        c.name = name;
        auto args = std::make_shared<std::tuple<A...>>(Sentinel<A>(I)...);
        c.call = [fn, args] { return std::apply(fn, *args); };
        c.expectedArgs = {pembrook::FormatArgument(std::get<I>(*args))...};
        if (maskedArgument >= 0) c.expectedArgs[maskedArgument] = mask;
        if (rule == TailRule::Appended) {
            c.expectedArgs.push_back("0");
        } else {
            c.expectedArgs.back() = "0";
        }
        size_t position = 0;
        ((std::is_same_v<A, void*> || std::is_same_v<A, const void*>
              ? (c.user = UserValue(position), ++position)
              : ++position),
         ...);
        return c;
    }
};

inline void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

} // namespace probe
