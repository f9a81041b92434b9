// The page-wide search for whole notes.  Two sweeps: first over search areas
// built from the objects left on the page inside and near the staves (cut
// into one band per stave), then outward from each stave along the ledger
// lines above and below it, level by level.  The notes found go to the
// whole-note manager grouped into chords.
#pragma once

#include "Recognition/Notes/WholeNotesRecognizer.h"
#include "vireo/Geometry.h"

#include <vector>

namespace qn {

class CEmfWholeNote;
class CLocPage;
class CLocStave;
struct LedgerGroup;
struct RECOGNIZED_PAGE_INFO;
struct tagBITMAPINFO;

class WholeNotesRecognitionCenter
{
public:
    using WholeNote = WholeNotesRecognizer::WholeNote;

    // A found rectangle covered by a recognized rest by this many per mille
    // of its area or more is not searched.
    static constexpr int kRestCover = 400;
    // The most notes one chord hands to the manager.
    static constexpr int kMaxChordNotes = 20;

    WholeNotesRecognitionCenter(CLocPage& page, const RECOGNIZED_PAGE_INFO& info);

    // On the staves, then outside them; the notes are appended, a note the
    // second sweep finds again where the first found it once.
    void Recognize(std::vector<WholeNote>& notes);
    // Whether one of the first `end` notes has n's stave and pitch and lies
    // within `within` columns of it.
    static bool Holds(const std::vector<WholeNote>& notes, size_t end, const WholeNote& n, int within);
    // Drops each note from `first` on that the notes before `first` hold
    // (within its own width).
    static void DropRepeated(std::vector<WholeNote>& notes, size_t first);
    // Drops each note from `first` on whose head centres less than a line
    // spacing right of its stave's start: a stave begins with its clef (or
    // a tablature's letters, which a noisy page's letter A can make look
    // like a whole note), never with a note.
    void DropBeforeStaveStarts(std::vector<WholeNote>& notes, size_t first) const;
    void RecognizeOnStaves(std::vector<WholeNote>& notes);
    // Leaves the page's bitmap and run-length image as it found them, also
    // when an exception passes.
    void RecognizeOutsideStaves(std::vector<WholeNote>& notes);

    // Drops the rectangles a recognized rest covers.
    void UpdateFoundRects(std::vector<vireo::Rect>& rects) const;
    void CreateSearchAreas(const std::vector<vireo::Rect>& rects, std::vector<vireo::Rect>& areas) const;
    // One band per stave zone (first ledger position above to first below)
    // an area reaches, clipped to it.
    void DivideForStaves(const std::vector<vireo::Rect>& areas, std::vector<vireo::Rect>& bands) const;
    bool IsBarlineBetween(const vireo::Rect& a, const vireo::Rect& b) const;

    // A copy of the page bitmap, owned by copy, becomes the current one; the
    // bitmap that was current is returned (null when nothing could be copied).
    tagBITMAPINFO* StoreBitmap(std::unique_ptr<uint8_t[]>& copy);
    // Puts bitmap back in place of the copy and rebuilds the run-length image.
    void RestoreBitmap(tagBITMAPINFO* bitmap);
    void RedrawLedgerLines();

    // Whether a line of the group lies on a beam of the beam manager (beams
    // still on the page look like ledger lines).
    bool IsBeamGroup(const LedgerGroup& group) const;
    void RecognizeWholeNotesInLedgerGroup(const LedgerGroup& group, int stave, std::vector<WholeNote>& notes);
    // Ledger line and space beyond it alternately, from the stave outward.
    void PrepareStartingRects(const LedgerGroup& group, const CLocStave& stave, std::vector<vireo::Rect>& starts) const;
    void ProcessQueue(std::vector<vireo::Rect>& queue, CLocStave& stave, int level, std::vector<WholeNote>& notes);

    // Notes of one stave within the first note's width of one another (and
    // of other pitches) go to the manager as one chord.
    static void InsertToManager(const std::vector<WholeNote>& notes, CEmfWholeNote& manager);

    std::vector<vireo::Rect>& FoundRects() { return m_foundRects; }
    const RECOGNIZED_PAGE_INFO& PageInfo() const { return m_pageInfo; }

private:
    CLocPage& m_locPage;
    const RECOGNIZED_PAGE_INFO& m_pageInfo;
    WholeNotesRecognizer m_recognizer;
    std::vector<vireo::Rect> m_foundRects;
};

} // namespace qn
