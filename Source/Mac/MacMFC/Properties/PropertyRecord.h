// The pieces of a score-file property block that the set and its items
// share: big-endian numbers, type letters and the damaged-block error.
//
// A block is, for every item in ascending identifier order, the identifier
// (32 bits) followed by the item's record (its type letter and its value;
// items without a value have no record), and then a 32-bit zero.
#pragma once

#include "Mac/MacMFC/IO/ENFByteStream.h"

#include <type_traits>

namespace qn {

template <typename T>
T ReadBlockNumber(CENFByteReader& loader)
{
    static_assert(std::is_integral_v<T>, "block numbers are integers");
    T value = 0;
    loader.GetNumber(reinterpret_cast<char*>(&value), static_cast<int>(sizeof(T)));
    return value;
}

template <typename T>
void WriteBlockNumber(CENFByteWriter& saver, T value)
{
    static_assert(std::is_integral_v<T>, "block numbers are integers");
    saver.AddNumber(reinterpret_cast<char*>(&value), static_cast<int>(sizeof(T)));
}

// The letters that begin a record with a value.
bool IsRecordLetter(int letter);

// Reads a record's type letter and checks it against the reading item's
// type.  A string item and a file-path item read each other's records (their
// values are stored alike).  Anything else is a damaged block: the cursor is
// put back on the letter and a CENFException is thrown.
void ReadRecordLetter(CENFByteReader& loader, int expected);

// The signed 32-bit number a double is stored as: the value times 100, cut
// toward zero and held inside the 32-bit range (a value that is a whole
// number of hundredths but lost a last bit in binary, such as 0.29, keeps
// its hundredths).  Not-a-number is stored as 0.
int DoubleToHundredths(double value);

} // namespace qn
