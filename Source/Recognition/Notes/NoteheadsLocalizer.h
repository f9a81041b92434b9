// Where the solid noteheads of one stem sit: for each (pitch, row) pair the
// stem's recognition proposes, the densest frame one line distance wide on
// either side of the stick, refused unless its centre is solid; then of
// frames that overlap the best set that does not overlap.  Everything is
// read from the page's run-length image by column profiles.
#pragma once

#include "Recognition/Notes/LocNote.h"
#include "vireo/Geometry.h"

#include <vector>

namespace qn {

class CLocPage;
class CLocStaveParams;

// A stem's notehead search and output are built (Recognition/Notes/LocStemNotes.cpp,
// Recognition/Notes/LocStemOutput.cpp, with the dots, accidentals and articulation marks of the
// context; the walk laying the head tries along the stick tells a line from a space by the parity of
// the bottom line's pitch, 133 less the stave's lines, so that on staves of four and six lines its
// tries alternate between lines and spaces as on five) and the page writes its stems through
// CLocStem::InsertToEMF; the notehead localizer (Recognition/Notes/NoteheadsLocalizer.h: per proposed
// row the densest solid frame beside the stick, of overlapping frames the best set, at most 4096
// combinations a group, which is the whole search up to 18 frames,
// NoteheadsLocalizer::ChooseCombination; behind a switch, on in the stem passes,
// NoteheadsLocalizer::SetEnabled) gives the stem its network tries.
class NoteheadsLocalizer
{
public:
    static constexpr int kMaxPairs = 100;
    // Combinations visited for one group of overlapping frames at most: a
    // group of up to 18 frames is searched whole (at 18 frames 3,060
    // combinations of four, 816 of three, 153 pairs and 18 single frames).
    static constexpr int kMaxCombinations = 4096;

    NoteheadsLocalizer(const vireo::Rect& stick, const CLocPage& page, CLocStaveParams& params);

    // Whether the stem passes ask for network tries (on by default; off,
    // a stem's heads come from its projection tries alone).
    static bool Enabled();
    static void SetEnabled(bool on);

    // A recognition pitch and the row of its head; false beyond 100 pairs.
    bool AddPair(int pitch, int y);
    int GetPairCount() const { return static_cast<int>(m_pairs.size()); }
    // Drops pairs whose row repeats an earlier one and localizes the heads.
    void run();
    int GetResultCount() const { return static_cast<int>(m_results.size()); }
    // Result i: head rectangle, left flag and recognition pitch.
    const CLocNote& GetResult(int i) const { return m_results[static_cast<size_t>(i)]; }
    // The black pixels of result i's frame per thousand of its area.
    int GetScore(int i) const { return m_scores[static_cast<size_t>(i)]; }

    // --- Steps (public for the tests) ------------------------------------
    void RemoveDuplicatedEnfHeights();
    void LocalizePotentialNoteheads();
    // The best frame for one pair, empty when none; its black sum in sum.
    vireo::Rect LocalizePitchBestNotehead(int y, int& sum);
    // One line distance high around y, from a line distance and a pixel
    // left of the stick to as far right of it; empty off the page.
    vireo::Rect CreateSearchRect(int y) const;
    // Narrowed to the stick's side on a side whose strip beside the stick
    // is not solidly black.
    vireo::Rect LimitSearchRect(const vireo::Rect& r);
    // The densest frame one line distance wide; searched again beside a
    // light column inside it that lies off the stick.
    vireo::Rect FindBestFrame(const vireo::Rect& r, const short* projection, int* sum) const;
    // The index of a light window between two dark parts of the frame's
    // profile (n values); -1 for none.
    int FindSuspiciousMinimum(const vireo::Rect& frame, const short* begin, const short* end) const;
    bool TestFrameCenter(const vireo::Rect& f);
    bool TestStemAdjacentArea(const vireo::Rect& r, bool left);
    // Every window of (2 height + 7) / 14 columns more than a third black;
    // a rectangle too low for a window is not.
    bool TestSpaceBetweenNoteHeadAndStem(const vireo::Rect& r);
    // Of one group of overlapping frames (in list order, with their scores)
    // the indexes of the set kept: the combinations that do not overlap,
    // largest first and at most four frames, each compared with the best so
    // far by their highest, lowest and mean scores; a size is still visited
    // after the first that had such a combination, then the search ends.
    // At most `budget` combinations are visited.
    static std::vector<int> ChooseCombination(const std::vector<vireo::Rect>& frames,
                                              const std::vector<int>& scores, int budget = kMaxCombinations);

private:
    struct Pair
    {
        int pitch, y;
    };
    // The column profile of r in trace buffer 4 (or a list of its own when
    // the stave has none).
    const short* MakeVerticalProjection(const vireo::Rect& r);
    int BlackSum(const vireo::Rect& r);
    int LineDistance() const;
    void ResolveConflicts();

    vireo::Rect m_stick;
    const CLocPage& m_page;
    CLocStaveParams& m_params;
    std::vector<Pair> m_pairs;
    std::vector<CLocNote> m_results;
    std::vector<int> m_scores;
    std::vector<short> m_scratch;
};

} // namespace qn
