// A value's bytes read as another type of the same size, as std::bit_cast
// does; the project's own, since not every standard library it is built
// with has std::bit_cast. Usable in constant expressions.
#pragma once

#include <type_traits>

namespace wheelfit {

template <typename To, typename From>
constexpr To bitCopy(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "a bit copy keeps the size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

}  // namespace wheelfit
