// One shared, never written, default-constructed instance of a type: what
// getters hand out by reference when they have nothing of their own.
#pragma once

namespace qn {

template <typename T>
const T& DefaultConstructedInstanceRef()
{
    static const T instance{};
    return instance;
}

} // namespace qn
