// The update hints with which the MIDI model tells the document's MIDI
// views that parts or tracks come or go: a part is taken out (7 before, 8
// after) or inserted (9 after); a track is taken out (4 before, 5 after)
// or inserted (6 after).  The hint number travels as the hint's code.
#pragma once

#include "MIDI/Playback/PlayHighlight.h"

#include <cstdint>

namespace qn {

class CMidiPart;
class CMidiTrack;

class CMidiPartRemoveHint : public CHint
{
public:
    static constexpr unsigned kBefore = 7;
    static constexpr unsigned kAfter = 8;
    CMidiPartRemoveHint(CMidiPart* part, uint32_t id) : CHint(kBefore), m_pPart(part), m_nPartID(id) {}
    CMidiPart* m_pPart;
    uint32_t m_nPartID;
};

class CMidiPartInsertHint : public CHint
{
public:
    static constexpr unsigned kCode = 9;
    explicit CMidiPartInsertHint(CMidiPart* part) : CHint(kCode), m_pPart(part) {}
    CMidiPart* m_pPart;
};

class CMidiTrackRemoveHint : public CHint
{
public:
    static constexpr unsigned kBefore = 4;
    static constexpr unsigned kAfter = 5;
    CMidiTrackRemoveHint(CMidiTrack* track, uint32_t id) : CHint(kBefore), m_pTrack(track), m_nTrackID(id) {}
    CMidiTrack* m_pTrack;
    uint32_t m_nTrackID;
};

class CMidiTrackInsertHint : public CHint
{
public:
    static constexpr unsigned kCode = 6;
    explicit CMidiTrackInsertHint(CMidiTrack* track) : CHint(kCode), m_pTrack(track) {}
    CMidiTrack* m_pTrack;
};

} // namespace qn
