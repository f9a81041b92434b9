// Numbers of a typed variable through the ENF reader and writer: the width
// is the variable's, the stored form big-endian.
#pragma once

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"

#include <type_traits>

namespace qn {

template <typename T>
void PutENFNumber(CENFSaver& saver, T value)
{
    static_assert(std::is_integral_v<T>, "ENF numbers are integers");
    saver.AddNumber(reinterpret_cast<char*>(&value), static_cast<int>(sizeof(T)));
}

template <typename T>
T GetENFNumber(CENFLoader& loader)
{
    static_assert(std::is_integral_v<T>, "ENF numbers are integers");
    T value{};
    loader.GetNumber(reinterpret_cast<char*>(&value), static_cast<int>(sizeof(T)));
    return value;
}

} // namespace qn
