// Beams over a whole page without starting from stems: long stretches of
// nearly solid ink are found row by row, straight and slanted beams of
// several thicknesses are fitted into each, gathered into groups of up to
// five stacked beams, and groups lying directly over one another are joined
// into one multiple beam.  The page offers it as CLocPage::RecognizeBeams;
// the beams that reach the score come from the stem-based search.
#pragma once

#include "vireo/Geometry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace qn {

class CLocPage;
class CLocStave;
class CLocStaveParams;

// One straight beam: its upper edge, the rows below it and the ink in its
// band.
//
// The notes of a stem reaching into another stave (JoinWithDuplication) are built and called by the
// collisions between staves. The page-wide beam search without stems (Recognition/Notes/BeamRecognizer.h:
// qn::Beam, qn::BeamGroup, qn::BeamRecognizer; its lists on the heap, grown as needed) is built and
// offered as CLocPage::RecognizeBeams, which no pass runs; its minor-beam search, unused by the
// search, is left out. The stem-level note-page figures (docs/recognition-accuracy.md) run the stick
// finder over whole staves without the barline and clef managers; the whole-run figures take the page
// passes.
struct Beam
{
    Beam() = default;
    Beam(const vireo::Line& e, int t, int i) : edge(e), thickness(t), ink(i) {}
    int LeftX() const { return edge.p1.x; }
    int RightX() const { return edge.p2.x; }
    int Length() const { return edge.p2.x - edge.p1.x + 1; }
    int HigherRow() const { return std::min(edge.p1.y, edge.p2.y); }
    // Ink per mille of the band's area.
    int Density() const;
    vireo::Rect Box() const;
    bool operator==(const Beam& o) const
    {
        return edge.p1.x == o.edge.p1.x && edge.p1.y == o.edge.p1.y && edge.p2.x == o.edge.p2.x &&
               edge.p2.y == o.edge.p2.y && thickness == o.thickness && ink == o.ink;
    }

    vireo::Line edge;
    int32_t thickness = 0;
    int32_t ink = 0;
};

// Up to nine slots of beams from top to bottom; slot 4 holds the main beam,
// 5 to 8 those below it, 0 to 3 those above.  A slot holds at most 50
// beams, by increasing left x.
class BeamGroup
{
public:
    static constexpr int kSlots = 9;
    static constexpr int kMain = 4;
    static constexpr int kPerSlot = 50;

    void Clear();
    void Insert(int slot, const Beam& beam);
    const std::vector<Beam>& Slot(int slot) const { return m_slots[static_cast<size_t>(slot)]; }
    bool IsEmpty() const;
    int GetNBeams() const;
    long long GetSum() const;
    long long GetArea() const;
    int AverageTangensMultipliedBy1000() const;
    float GetAverageAngle() const;
    vireo::Rect GetRect() const;
    Beam GetTopMostBeam() const;
    Beam GetBottomMostBeam() const;
    std::pair<int, int> GetTopMostBeamIndices() const;
    std::pair<int, int> GetBottomMostBeamIndices() const;
    int GetThickness() const;
    int MainBeamLength() const;
    // The group of a and b with more ink when some of their beams overlap
    // by half the smaller box; null otherwise.
    static const BeamGroup* LargerPartIfIntersects(const BeamGroup& a, const BeamGroup& b);
    // The first beams of both groups' slots, by their higher row, become
    // this group's slots from 4 on (at most five).
    void FormMultipleBeam(const BeamGroup& other);
    // Whether b is better than a (d the length tolerance).
    static bool IsBetter(const BeamGroup& a, const BeamGroup& b, int d);

private:
    std::array<std::vector<Beam>, kSlots> m_slots;
};

class BeamRecognizer
{
public:
    static constexpr int kMaxRegionLists = 5000;

    explicit BeamRecognizer(CLocPage& page) : m_rPage(page) {}

    void Recognize(std::vector<BeamGroup>& groups);
    bool DetermineIfPotencialBeam(const vireo::Rect& probe, CLocStaveParams& params) const;
    bool RecognizeMainBeam(const vireo::Rect& region, CLocStave& stave, BeamGroup& out) const;
    bool RecognizeTangensBestBeam(const vireo::Rect& region, float tangent, CLocStave& stave,
                                  std::vector<BeamGroup>& out) const;
    void RecognizePotencialBeams(const vireo::Rect& region, vireo::Line edge, int thickness, std::vector<Beam>& beams,
                                 CLocStave& stave) const;
    bool UpdateBeams(const Beam& beam, std::vector<Beam>& beams, int tolerance) const;
    // The best choice of n stacked beams of a list sorted by their higher
    // row; an empty group when there is none.
    static BeamGroup Combination(const std::vector<Beam>& beams, int n, int d);
    // Joins groups lying directly over one another (at most five beams).
    static void JoinMultipleBeams(std::vector<BeamGroup>& groups);

private:
    CLocPage& m_rPage;
};

} // namespace qn
