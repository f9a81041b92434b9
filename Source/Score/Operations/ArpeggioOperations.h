// Undoable changes of arpeggios: insertion and deletion, the pitch range,
// the spread, and the link between two arpeggios of a chain.  Each atom
// addresses its arpeggio through its vertical event (level 4) and its own
// identifier (level 5).
//
// A deletion keeps only what re-creates an empty arpeggio (identifier and
// type); the deleting code records, before it, the changes of its pitches
// and spread and the unlinking of its partners, whose inverses put them back
// after the re-creation.
#pragma once

#include "Score/Operations/ScoreAtomOperation.h"

#include <cstdint>

namespace qn {

class CArpeggioChunk;
class CVerticalEventChunk;

// Creates an arpeggio of a type with the identifier on the vertical event.
class COpArpeggioIns : public CScoreAtomOperation
{
public:
    COpArpeggioIns(CVerticalEventChunk* ve, uint32_t id, int type);

    COperation* CreateInverted() override;
    // False when the event is gone or already has an arpeggio.
    bool Execute() override;
    static CArpeggioChunk* DoIt(CVerticalEventChunk* ve, uint32_t id, int type);

private:
    friend class COpArpeggioDel;
    COpArpeggioIns() = default;

    int m_nType = 0;
};

// Takes an arpeggio off its vertical event and destroys it.
class COpArpeggioDel : public CScoreAtomOperation
{
public:
    explicit COpArpeggioDel(CArpeggioChunk* arpeggio);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    friend class COpArpeggioIns;
    COpArpeggioDel() = default;

    int m_nType = 0;
};

// The top and bottom staff pitches of an arpeggio.
class COpArpeggioChangePitches : public CScoreAtomOperation
{
public:
    COpArpeggioChangePitches(CArpeggioChunk* arpeggio, int top, int bottom);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpArpeggioChangePitches() = default;

    int m_nNewTop = 0;
    int m_nOldTop = 0;
    int m_nNewBottom = 0;
    int m_nOldBottom = 0;
};

// The spread of an arpeggio's chain.
class COpArpeggioProperty : public CScoreAtomOperation
{
public:
    COpArpeggioProperty(CArpeggioChunk* arpeggio, int spread);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpArpeggioProperty() = default;

    int m_nNew = 0;
    int m_nOld = 0;
};

// Links the upper arpeggio down to the lower one, or unlinks them.  The
// lower arpeggio has an identifier path of its own.
class COpArpeggioConnect : public CScoreAtomOperation
{
public:
    COpArpeggioConnect(CArpeggioChunk* upper, CArpeggioChunk* lower, bool connect);

    COperation* CreateInverted() override;
    // False unless both arpeggios are found in one part and one system and
    // can chain.
    bool Execute() override;
    void InvalidatePointers() override;

private:
    COpArpeggioConnect() = default;

    IdPath m_nLowerIDs{};
    PointerPath m_pLowerPointers{};
    bool m_bConnect = true;
};

} // namespace qn
