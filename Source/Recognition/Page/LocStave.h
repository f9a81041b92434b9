// One stave of a recognition page: its stems (256 slots in descending order
// of their stick's left, stem 0 the right-most), the stems added from
// outside, thick sticks, candidate noteheads and the stave's parameters,
// with the stave's geometry at any x.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocStaveParams.h"
#include "vireo/Geometry.h"

#include <string>
#include <vector>

namespace qn {

class CLocPage;
class CLocStick;

class CLocStave
{
public:
    static constexpr int kSlots = 256;

    CLocStave(CLocPage* page, int n);
    CLocStave(const CLocStave&) = delete;
    // Copies the stems, external stems and parameters (not the thick
    // sticks, noteheads, page or number).
    CLocStave& operator=(const CLocStave& other);

    void Clear();

    CLocStem& GetLocStem(int i);
    const CLocStem& GetLocStem(int i) const;
    CLocStem& GetEmptyLocStem();
    int EmptyLocStem();
    int InsertStem(const CRect& r);
    int InsertStem(int pos, const CLocStem& stem);
    void InsertStemAsDuplication(CLocStem& stem);
    int RemoveStem(int i);
    bool AreLocStemsSorted() const;
    CLocStem* GetLocStem(const CRect& r);
    int GetStemCount() const { return m_nFirstEmptyStem; }

    void InsertExternalStem(const CLocStem& stem);
    int GetNAllStems() const;
    const CLocStem* GetSortedStemAll(int i) const;
    const CLocStem* GetNearestLocStem(const CPoint& pt) const;

    void StoreThickStick(const vireo::Rect& r);
    // The sticks of the stave's two finders: the wide finder's become thick
    // sticks, the narrow finder's stems (each while slots are left; sticks
    // without width or height are skipped), then every stem's first beams
    // are recognized.
    void StoreSticks(const CLocStick& narrow, const CLocStick& wide, bool useRecognizer);

    // --- The stem and notehead passes (LocStaveStems.cpp) ---------------------
    // The stave's stem-storing step: records the trace buffers, stores the
    // wide finder's sticks as thick sticks and the narrow finder's as stems
    // (in the finder's order), adds the uncovered thick sticks the stem-middle
    // network confirms, then finds every stem's first beams.  Without set
    // parameters raises CLocExc_BadStaveParams; a 256th stem
    // CLocExc_NoEmptyStem (the stems stored before stay).
    void StoreStems(short** traceBuffers, const CLocStick& sticks, const CLocStick& thickSticks);
    // Thick sticks with width and height, while fewer than 256 are stored.
    void StoreThickStems(const CLocStick& thickSticks);
    void StoreThinStems(const CLocStick& sticks);
    void StoreAdditionalStems();
    // The thick sticks no stem's stick covers by half the smaller area.
    void RetrieveNotThinSticks(std::vector<vireo::Rect>& out) const;
    // One stem in slot order, with its first beams.
    void StoreStem(const CRect& r);
    // The median stick width of the stems (the upper one of an even count).
    void StoreSticksWidth();
    // Per stem; a CLocExc of one stem goes on with the next.
    void RecognizeFirstBeams(bool useRecognizer);
    // Every stem's localizer tries, then every stem's notes.
    void RecognizeStems();
    // The candidate solid noteheads along every pitch level between the
    // stave's cuts, into m_aNoteheads (by x, then y).
    void RecognizeNoteheads();
    void AdjustOverlappingNoteheads();
    void ResolveOverlappingNoteheads(const std::vector<vireo::Rect>& unused, const vireo::Rect& box,
                                     std::vector<vireo::Rect>& out);
    // Drops candidate noteheads lying on a first beam two spacings long.
    void RemoveNoteheadsThatLieOnBeams();
    void JoinBrokenStemsWithNoteheads(int stave);
    // Whether the black run through (x, y) is of a notehead's height.
    bool IsPotencialNoteheadArea(int x, int y) const;
    bool IsFermata(const CRect& r) const;
    // One stem per non-empty thick stick in place of the stems.
    void ReplaceStemsWithThickSticks();
    // Whether some stem's stick meets r.
    bool UsedVertStick(const CRect& r) const;
    // Whether a stem whose stick meets `stick` (widened by a sixteenth of
    // the stave height) has notes meeting `notes`.
    bool IsPartOfStem(const CRect& stick, const CRect& notes) const;
    // Whether the nearest stem's notes cover 55 % of the smaller notes' area.
    bool IsPositionOccupied(const CLocStem& stem) const;
    // The note right of an accidental at pt (within three spacings of its
    // notes) at pt's pitch, or null.
    CLocNote* FindNoteForAccidental(const CPoint& pt);

    bool Contains(const CRect& r, int margin) const;
    bool Intersects(const vireo::Rect& r) const;
    int VerticalDistance(const vireo::Rect& r) const;
    // (first line y, last line y) at x.
    CSize GetCrossSection(int x) const;
    bool IntersectsWithAnyStemsFullRect(const vireo::Rect& r) const;
    int GetSystemNo() const;
    int GetNumberInSystem() const;

    std::string toString(int indent, bool multiLine) const;

    CLocStaveParams& GetParams() { return m_LocStaveParams; }
    const CLocStaveParams& GetParams() const { return m_LocStaveParams; }
    int GetNumber() const { return m_nStave; }

    CLocStem m_LocStems[kSlots];
    int m_nFirstEmptyStem = 0;
    vireo::Rect m_aThickSticks[kSlots];
    int m_nNumThickSticks = 0;
    std::vector<vireo::Rect> m_aNoteheads;
    std::vector<CLocStem> m_aExternalStems;
    CLocStaveParams m_LocStaveParams;

private:
    // Places a stem by its stick's left (after equal lefts); returns its slot.
    int PlaceByLeft(const CLocStem& stem);
    void PrepareAllStemsSortedVector() const;
    bool IsPotentialNoteheadRun(int x, int y, int spacing) const;
    // The first and last line y at x (5 lines assumed for the cut).
    bool LinesAt(int x, int& first, int& last) const;

    mutable std::vector<const CLocStem*> m_apAllStemsSorted;
    mutable bool m_bSortedValid = false;
    CLocPage* m_pLocPage;
    int m_nStave;
};

} // namespace qn
