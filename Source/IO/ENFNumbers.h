// Typed number reads and writes over the ENF reader and writer: the stored
// width is the width of the type, most significant byte first.
#pragma once

#include "IO/ENFLoader.h"
#include "IO/ENFSaver.h"

#include <type_traits>

namespace qn {

template <typename T>
void PutENFNumber(CENFSaver& saver, T value)
{
    static_assert(std::is_integral_v<T>, "numbers only");
    saver.AddNumber(reinterpret_cast<char*>(&value), static_cast<int>(sizeof(T)));
}

template <typename T>
T GetENFNumber(CENFLoader& loader)
{
    static_assert(std::is_integral_v<T>, "numbers only");
    T value{};
    loader.GetNumber(reinterpret_cast<char*>(&value), static_cast<int>(sizeof(T)));
    return value;
}

} // namespace qn
