#include "Mac/MacMFC/Window/ControlID.h"

#include <cstring>

namespace qn {

static_assert(sizeof(ControlID) == 8, "a control identity is two 32-bit words");

bool ControlID::operator==(const ControlID& other) const noexcept
{
    std::uint64_t mine = 0;
    std::uint64_t theirs = 0;
    std::memcpy(&mine, this, sizeof mine);
    std::memcpy(&theirs, &other, sizeof theirs);
    return mine == theirs;
}

bool ControlID::operator!=(const ControlID& other) const noexcept
{
    return id != other.id || kind != other.kind;
}

int RegisterControlIDType()
{
    static const int typeId = qRegisterMetaType<ControlID>("qn::ControlID");
    return typeId;
}

} // namespace qn
