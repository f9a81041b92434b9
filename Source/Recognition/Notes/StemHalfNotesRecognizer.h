// Open noteheads along a stem found again with the stem-note networks: the
// stem's own tries on the staff, the staff levels along the rest of the
// stick and the ledger lines and spaces beyond the staff, each level tried
// beside the stick (and once more shifted over it), a head the note's
// projections find confirmed as hollow by the line or space network.
#pragma once

#include "Mac/MacMFC/Core/Array.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Notes/LocStem.h"
#include "vireo/Geometry.h"
#include "vireo/SymbolType.h"

namespace qn {

class CLocNote;
class CLocStaveParams;
struct LedgerGroup;
struct StaveVCut;

// The open-head recognizer (Recognition/Notes/StemHalfNotesRecognizer.h: the stem's tries on the
// staff, the staff levels along the stick and the ledger lines beyond it tried beside the stick, a
// head the note's projections find confirmed by the stem-note networks, each head once; the page's
// seam CLocPage::m_stemNoteNet), behind a switch the stem passes leave off
// (StemHalfNotesRecognizer::SetEnabled)
class StemHalfNotesRecognizer
{
public:
    using Tries = Array<CLocStem::TNoteTry, 16>;
    // The sizes of at most this many tries enter the median.
    static constexpr int kMaxSizes = 56;

    struct Info
    {
        CSize medianSize{0, 0};
        // The stick beside its beams at the upper and the lower end, widened
        // by half a line distance; empty without beams there.
        vireo::Rect beamExcludeAreas[2];
        // The stick, half a line distance longer at both ends.
        vireo::Rect stemRect;
    };

    StemHalfNotesRecognizer(const CLocStem& stem, const CLocStem::TNoteTry* first, const CLocStem::TNoteTry* end,
                            CLocStaveParams& params);

    // Whether the stem passes run this search (off by default: on the
    // LilyPond grace pages the heads it adds to the stems beside grace notes
    // narrow the grace boxes and cost slashed grace notes).
    static bool Enabled();
    static void SetEnabled(bool on);

    // Appends each open head found (rectangle, side, recognition pitch), at
    // most 16.
    void Recognize(Tries& found);

    Info ComputeInfo() const;
    CSize ComputeMedianSize() const;
    void CalculateBeamExcludeAreas(vireo::Rect* areas) const;
    void RecognizeOnStaves(const Info& info, Tries& found) const;
    void RecognizeOnLedgerLines(const Info& info, Tries& found);
    void RecognizeOnLedgerGroupArea(const LedgerGroup& group, const StaveVCut& cut, const Info& info,
                                    Tries& found) const;
    void RecognizeOnLevel(int level, int y, const Info& info, Tries& found) const;
    // Whether the note's projections found a head at the try; a hollow one
    // the network confirms is appended.
    bool Recognize(const CLocStem::TNoteTry& t, CLocNote& note, Tries& found) const;
    // y outside every beam area and within the widened stick.
    bool CheckYCorrectness(int y, const Info& info) const;
    // r covers a fifth or more of a note of the stem (of the smaller area).
    bool OverlapsOtherNote(const vireo::Rect& r) const;
    // r brought to a line distance's width on its side of the stick.
    vireo::Rect AdjustRectWidth(const vireo::Rect& r) const;
    vireo::SymbolData RecognizeUsingNet(const vireo::Rect& square, bool onLine) const;

private:
    int LineDistance() const;

    const CLocStem& m_stem;
    const CLocStem::TNoteTry* m_first;
    const CLocStem::TNoteTry* m_end;
    CLocStaveParams& m_params;
};

} // namespace qn
