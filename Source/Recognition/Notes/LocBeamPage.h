// A beam group of a recognition page: one beam (the group beam) with the
// stems it connects, named by (stave, stem number), possibly on two staves;
// and the iterator that walks the single beams of a group, whole or level by
// level on one side of the stems, each as a slanted band.  The beam manager
// keeps the groups and renumbers their stems whenever the page inserts or
// removes stems.  Rectangles are half open: [left, right) x [top, bottom).
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Notes/LocBeam.h"
#include "Recognition/Notes/LocStem.h"
#include "vireo/Geometry.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qn {

class CLocPage;
class CLocStave;
class CLocStaveParams;
class CLocBeamIterator;

// The beam groups and their iterator (Recognition/Notes/LocBeamPage.h) and the beam manager
// (Recognition/Page/LocMgrBeam.h, its pass and writing in Recognition/Page/LocMgrBeam.cpp, its further
// operations in Recognition/Page/LocMgrBeamAux.cpp) are built; the image remover erases the slanted
// bands the manager hands it (CLocRemover::RemoveSkew). Stem division
// (Recognition/Notes/LocStemDivide.cpp, the page's DivideStems), the stem collisions and final
// correction (Recognition/Notes/LocStemCollisions.cpp) and the ledger-line recognizer are built and
// ManageStems runs them all.
class CLocBeamPage
{
public:
    using TVertDirection = CLocStem::TVertDirection;
    static constexpr int kMaxStems = 32;
    static constexpr int kMaxNoteheads = 16;

    struct StemInfo
    {
        int32_t m_nStave = -1;
        int32_t m_nStem = -1;
        TVertDirection m_eDirection = CLocStem::UPPER;
        int32_t m_aNoteheads[kMaxNoteheads] = {};
        int32_t m_nNumNoteheads = 0;
        bool m_bOverlapCandidate = false;

        bool ContainsNote(int note) const;
    };

    explicit CLocBeamPage(const CLocPage* page = nullptr);
    // Empties the stem list; the group beam stays.
    void Clear();
    // The group beam becomes a copy of beam; the stems stay.
    CLocBeamPage& operator=(const CLocBeam& beam);

    const CLocPage* GetPage() const { return m_Beam.GetPage(); }
    CLocBeam& GetBeam() { return m_Beam; }
    const CLocBeam& GetBeam() const { return m_Beam; }
    int GetNumStems() const { return m_nNumStems; }

    // Entry n (0 <= n < the stem count); others raise CLocExc_BadNumStem(n).
    StemInfo& GetStemInfo(int n);
    const StemInfo& GetStemInfo(int n) const;
    void GetStemInfo(int n, int& stave, int& stem, TVertDirection& dir) const;
    void SetStemInfo(int n, int stave, int stem, TVertDirection dir);
    // The new entry's index, -1 when the group already has 32 stems.
    int AddStem(int stave, int stem, TVertDirection dir);
    // Adds the other group's stems this one lacks (by stave and stem), in
    // its order, while room is left.
    void AddStemsFromBeam(const CLocBeamPage& other);
    bool ContainsStem(int stave, int stem) const;
    // The first entry equal in all three; -1 for none.
    int IsStem(int stave, int stem, TVertDirection dir) const;
    void RemoveStem(int n);
    // Adds delta to the stem numbers >= from of the stave.
    void UpdateStemIds(int stave, int from, int delta);
    // Staves ascending, within a stave stem numbers descending (left to
    // right); stable.  The notehead lists stay in place.
    void SortStems();
    const CLocStem& GetLocStem(int n) const;
    // The most frequent stave of the entries (the first met on a tie) and
    // the majority direction (LOWER on a tie); CLocExc_NoStemsInBeam for an
    // empty group.
    void GetBeamInfo(int& stave, TVertDirection& dir) const;
    // The stave the group belongs to: -1 when undecided.
    int DecideWhichStaveBelongsTo() const;
    // Whether the stick r can be a stem of the group (within margin of the
    // beam's x range); dir receives the end of the stick the beam is at.
    int CanBeStem(const CRect& r, int margin, TVertDirection& dir, CLocStaveParams& params) const;
    // Whether the stick pieces next to the group form a stem whose
    // noteheads (indices into the stave's notehead list) can be named.
    int CanBeStemBasedOnNoteheads(const CLocStave& stave, vireo::Rect* sticks, int& count, TVertDirection& dir,
                                  std::pair<int, int>& range, std::vector<int>& noteheads) const;

    // Notehead bookkeeping.
    bool ContainsNote(int note) const;
    int FindStemWithNote(int note, int stave) const;
    void RemoveNotehead(int entry, int k);
    bool HasNoteheads(int entry) const;
    bool HasNoteheadFromStave(int stave) const;
    void SortNoteheads();
    bool AreNoteheadsSorted() const;

    CLocBeamIterator Begin(int level) const;
    CLocBeamIterator End(const CLocBeamIterator& it) const;

    CLocBeam m_Beam;
    int32_t m_nNumStems = 0;
    int32_t m_nNumFoundStems = 0;
    int32_t m_nGroupStave = -1;
    StemInfo m_aStems[kMaxStems];

private:
    void CheckEntry(int n) const;
    // The box of the group beam's end points and the stems' sticks.
    CRect Box() const;
};

// Walks the single beams of a group.  Level 0: the whole group is one band;
// +L: the beams of level L at the upper ends of the stems; -L: at their
// lower ends (levels counted as CLocStem::GetSingleBeamInfo counts them).
// Copies share one stem list, which lives as long as any of them.
class CLocBeamIterator
{
public:
    CLocBeamIterator(const CLocBeamPage& group, int level, const CLocBeamIterator* unused = nullptr);
    // The end position of it's walk, sharing its stem list.
    CLocBeamIterator(const CLocBeamPage& group, const CLocBeamIterator& it);

    CLocBeamIterator& operator++();
    // The band of the current beam; all zero when there is none.
    vireo::HorParlgrm operator*() const;
    bool operator==(const CLocBeamIterator& o) const;
    bool operator!=(const CLocBeamIterator& o) const { return !(*this == o); }
    // Whether the stem's centre lies above the group beam's edge.
    bool IsUpperStem(const CLocStem& stem) const;

    int GetBegin() const { return m_nBegin; }
    int GetEnd() const { return m_nEnd; }
    int GetLevel() const { return m_nLevel; }
    const std::vector<const CLocStem*>& GetStems() const { return *m_spStems; }

private:
    // The next beam from stem index from: [begin, end) or the end position.
    std::pair<int, int> GetNextBeam(int from) const;
    int Size() const { return static_cast<int>(m_spStems->size()); }

    const CLocBeamPage* m_pBeamPage;
    int m_nLevel;
    int m_nBegin = 0;
    int m_nEnd = 0;
    std::shared_ptr<const std::vector<const CLocStem*>> m_spStems;
};

} // namespace qn
