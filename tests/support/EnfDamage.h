// What a read of damaged score-file data throws.
#pragma once

#include "Score/Records/ENFLoader.h"

#include <functional>
#include <optional>

namespace qn::test {

// The cause of the damaged-file exception the call throws, or none.
inline std::optional<CENFException::Cause> DamageOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (CENFException* e) {
        const CENFException::Cause cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return std::nullopt;
}

// The string identifier of the message the call's damage shows (162, the
// damaged-file message), or none when it throws nothing.
inline std::optional<unsigned int> DamageMessageOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (CENFException* e) {
        char text[256] = {};
        unsigned int help = 0;
        const bool told = e->GetErrorMessage(text, sizeof text, &help);
        e->Delete();
        return told ? std::optional<unsigned int>(help) : std::optional<unsigned int>(0);
    }
    return std::nullopt;
}

} // namespace qn::test
