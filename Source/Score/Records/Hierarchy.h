// The hierarchy level of each four-character type code: containers have
// lower levels than what they hold, so a list sorted by level connects
// parents before their contents.  A code without a level gets the number of
// codes in the table (77).
#pragma once

#include <cstdint>

namespace qn {

class CHierarchy
{
public:
    struct Level
    {
        uint32_t code;
        int level;
    };

    // The level of the code, or kUnknownLevel.
    static int GetHierarchy(uint32_t code);
    // Every code with its level, in level order.
    static const Level* begin();
    static const Level* end();

    static const int kUnknownLevel;
};

} // namespace qn
