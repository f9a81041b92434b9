// One recognition stem: its vertical stick, everything attached to it and
// its notes (at most 16).  So far the record with its copy and dump; its
// recognition comes with the stem recognizers.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Notes/LocNote.h"

#include <cstdint>
#include <string>

namespace qn {

class CLocPage;

class CLocStem
{
public:
    static constexpr int kMaxNotes = 16;
    static constexpr int kMaxLedgerLines = 16;

    CLocStem() : CLocStem(nullptr, true) {}
    CLocStem(const CLocPage* page, bool clear);

    void Clear();
    void SetPage(const CLocPage* page) { m_pLocPage = page; }
    const CLocPage* GetPage() const { return m_pLocPage; }
    // Note i (0..15); other numbers raise CLocExc_BadNumNote.
    const CLocNote& GetLocNote(int i) const;
    CLocNote& GetLocNote(int i);
    bool HasNote(int pitch) const;
    std::string toString(int indent, bool multiLine) const;

    int32_t m_bDuplicated;
    CRect m_rcVertStick;
    CRect m_rcFull;
    CRect m_rcNotes;
    int32_t m_nFirstEmptyNote;
    CLocNote m_LocNotes[kMaxNotes];
    int32_t m_nNumLedgerLines;
    CRect m_rcLedgerLines;
    int32_t m_nArticulation;
    CRect m_rcArticulation[16];
    int32_t m_bFlagNormal;
    int32_t m_nNumFlags;
    CRect m_rcFlag;
    int32_t m_bInsertedToEMF;

private:
    const CLocPage* m_pLocPage;
};

} // namespace qn
