// Plays single notes at once, as the user places or drags them.  So far the
// least of it: nothing sounds yet.
#pragma once

namespace qn {

class CMidi;

class CMidiNotePlayer
{
public:
    static void PlayNote(int /*pitch*/, int /*length*/, int /*instrument*/, bool) {}
    // Ends a preview note of the closing model (none sounds yet).
    static void OnCloseMidi(CMidi*) {}
};

} // namespace qn
