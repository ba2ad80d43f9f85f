#pragma once
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace pembrook {

// Calls a completion callback with a bare result: the result first, the user value last, and
// every argument between them zero or null (no record).
template <typename Arg, size_t Index, size_t Count>
Arg BareArgument(int result, const void* user) {
    if constexpr (Index == 0) {
        static_assert(std::is_same_v<Arg, int>, "completion callbacks start with the result");
        return result;
    } else if constexpr (Index + 1 == Count) {
        return (Arg)(const_cast<void*>(user));
    } else {
        return Arg{};
    }
}

template <typename... Args, size_t... I>
void InvokeBare(void (*callback)(Args...), int result, const void* user, std::index_sequence<I...>) {
    callback(BareArgument<Args, I, sizeof...(Args)>(result, user)...);
}

template <typename... Args>
void InvokeWithResult(void (*callback)(Args...), int result, const void* user) {
    if (callback) InvokeBare(callback, result, user, std::index_sequence_for<Args...>{});
}

} // namespace pembrook
