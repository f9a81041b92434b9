// Whole notes of a stave: a candidate rectangle is cut into slices about a
// line spacing high, each slice is fitted to the blob it holds and accepted
// when its hole, its size, its moments and the ledger lines through it fit a
// whole note; around each accepted note the neighbours a second apart
// (chords and clusters) are tried, and at the end the whole-notes network
// confirms every note.  The found rectangles and pitch levels go to the
// whole-note manager (EmfWholeNote.h).
//
// Pitch levels: 128 is the bottom line of a five-line stave, one level per
// half spacing upwards, even levels on lines.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Raster/PageDescr.h"

#include <cstdint>
#include <vector>

namespace vireo {
class Vireo;
}

namespace qn {

class CLocPage;
class CLocStaveParams;
class CRLE;

// The whole-note localizer (Recognition/Notes/LocWholeNote.h; a cluster of seconds stays when the
// network confirms one of its notes, and the notes the band search finds are searched beside for those
// touching them; a ledger line counts where it stands out on both sides of the head, CountLedgerLines;
// the search along the ledger lines passes over a line more than five spacings long, the foot of a
// line of words or a slur) and manager (Recognition/Notes/EmfWholeNote.h: chords per stave, at most 16
// notes a stem, the page image put back on every path) are built and run from RecognizeOtherSymbols
// over the candidates of the lost-symbol localizer (Recognition/Symbols/LocLostLocalizer.h); the
// inserted stems meet their neighbours in the page's collision pass
// (CLocPage::CorrectStemsCollisionsOnStave); its voice split (VoicesAnalize, InsertWithVoicesSplit) is
// built though no pass calls it; the localizer's pieces no pass calls (Init, RecognizeInRect,
// IsGoodAddedLinesNumber, Statistic, LineThickness, IsAddedLine, HasVertLines) are left out.
class CLocWholeNote
{
public:
    static constexpr int kMaxNotes = 20;

    // A localizer without an image is only a container of external notes.
    CLocWholeNote() : CLocWholeNote(nullptr, nullptr, nullptr, nullptr, nullptr) {}
    // `buffer` is the caller's projection buffer; the localizer keeps its
    // own, grown to every candidate, so a short buffer is never overrun.
    CLocWholeNote(CRLE* rle, CStaffCuts* cuts, const PageDescr* pageDescr, short* buffer, CLocPage* page);
    ~CLocWholeNote() = default;

    // Finds the whole notes in rect on stave `stave` (0 to 35); result is
    // set to 0.  True when at least one note was found and kept.
    bool Recognize(CRect& rect, int stave, int& result, int& unused, CLocStaveParams& params);
    void ClearNotes() { m_nCount = 0; }
    // The notes a second apart that touch a whole note found elsewhere on
    // stave `stave`: the list becomes that note followed by the neighbours
    // the search beside it finds (one cluster); answers their number.
    int RecognizeAround(const CRect& note, int pitch, int stave, CLocStaveParams& params);
    // Appends a note found elsewhere while the list has room.
    void InsertExternalNote(const CRect& rect, int pitch);
    int getCount() const { return m_nCount; }

    // The ledger lines through a whole note of `pitch` in rect, found in the
    // band between the note and the stave at the stave's cut through the
    // note's middle (0 for a note on or inside the stave).
    static int CountLedgerLines(int pitch, const CRect& rect, const StaveDescr& stave, CLocStaveParams& params,
                                const CRLE& rle);

    // --- The steps of Recognize, open for tests ------------------------------
    bool EvaluateRect(CRect& rect, CLocStaveParams& params);
    bool ImproveRect(CRect& rect);
    void ImproveRectHorizontal(CRect& rect) const;
    void ImproveRectVertical(CRect& rect) const;
    void RemoveArches(CRect& rect) const;
    // Looks beside `note` for the notes a second lower and higher on either
    // side; those found join the cluster of the list entry `cluster` (each
    // its own when -1).
    void RecognizeCluster(const CRect& note, CLocStaveParams& params, int cluster = -1);
    // Keeps the notes the whole-notes network confirms and those whose
    // square leaves the page, with every note of their cluster.
    void VerifyWithNet();
    void HoleRecognize(CRect& rect);
    int HoleWidth(const CRect& rect);
    int HoleHeight(const CRect& rect, double& irregularity) const;
    bool IsOnLine(const CRect& rect);
    int CalculatePitch(const CRect& rect) const;
    int CalculateVerticalLines(const CRect& rect) const;
    int CalculateAddedLinesNumber(const CRect& rect, CLocStaveParams& params) const;
    // Makes stave `stave` the current one; false for a stave outside 0..35.
    bool SelectStave(int stave);
    // Whether the running means of the notes accepted so far, which guide
    // the fitting of the next candidates, are those of `other`.
    bool SameMeans(const CLocWholeNote& other) const;

    CRLE* m_pRLE;
    CStaffCuts* m_pStaffCuts;
    const PageDescr* m_pPageDescr;
    short* m_pProjection;
    StaveDescr m_StaveDescr;
    int16_t m_nSlices = 0;
    CLocPage* m_pPage;
    // The networks the notes are confirmed by, in place of the page's
    // (another thread's own); null: the page's.
    const vireo::Vireo* m_pNet = nullptr;
    int16_t m_nWidth = 0, m_nHeight = 0;
    int16_t m_nHoleWidth = 0, m_nHoleHeight = 0;
    bool m_bOnLine = false;
    int16_t m_bAccepted = 0;
    int32_t m_nLineRow = 0;
    int16_t m_nAddedLines = 0, m_nExpectedLines = -1;
    double m_dHoleIrregularity = 0.0;
    int16_t m_nStatCount = 0;
    double m_dMeanHeight = 0.0, m_dMeanWidth = 0.0;
    int32_t m_nMeanHoleWidth = 0;
    double m_dHuY = 0.0, m_dHuX = 0.0;
    CRect m_rcNotes[kMaxNotes];
    int32_t m_nPitches[kMaxNotes];
    // The list entry whose cluster each note belongs to (its own index for
    // a note found alone).
    int16_t m_nClusters[kMaxNotes];
    int32_t m_nPitch = 0;
    int32_t m_nVertLines = 0;
    int16_t m_nCount = 0;

private:
    // Appends a note of the cluster of entry `cluster` (-1: its own); the
    // index it got, -1 when the list is full.
    int Append(const CRect& rect, int pitch, int cluster = -1);
    bool HasPitch(int pitch) const;
    // Black pixels per column of rect (one value per column).
    const std::vector<int>& ColumnProfile(const CRect& rect);
    // The length of the black vertical run through (x, y); 0 when white.
    int BlackRunLength(int x, int y) const;
    // The stave's cut at column x.
    StaveVCut CutAt(int x) const;
    int Spacing() const { return m_StaveDescr.lineSpacing; }
    // One half of a hole split by a staff line: [top, bottom) of rows in
    // column x; false when there is none inside the rectangle.
    bool HalfHole(const CRect& rect, int x, bool upper, int lineTop, int lineBottom, int& top, int& bottom) const;

    std::vector<int> m_profile;
};

} // namespace qn
