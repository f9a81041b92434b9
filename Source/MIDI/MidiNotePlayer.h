// Plays single notes at once, as the user places or drags them.  So far the
// least of it: nothing sounds yet.
#pragma once

namespace qn {

class CMidiNotePlayer
{
public:
    static void PlayNote(int /*pitch*/, int /*length*/, int /*instrument*/, bool) {}
};

} // namespace qn
