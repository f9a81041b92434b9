// One notehead as the recognition passes see it: its rectangle on the page
// image, its pitch level, open or solid with the sureness of the test, and
// the accidental and augmentation dots found next to it.  A plain value
// record; it never owns what it points to.
//
// Pitch levels count half line spacings upwards: the bottom line of a
// five-line stave is 128, the top line 136.  Accidental codes are kept as
// given (8 natural, 32 flat, 48 double flat, 128 sharp, 192 double sharp,
// all bits set for none).
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/VireoUtil.h"
#include "vireo/Geometry.h"

#include <cstdint>
#include <string>

namespace qn {

class CLocPage;
class CLocStaveParams;

// The note stage's records and finders are in Notes/: the recognition note
// (Recognition/Notes/LocNote.h: qn::CLocNote, the notehead tests open and solid by the fuzzy feature
// score, the notehead network's check) - the beam (Recognition/Notes/LocBeam.h: qn::CLocBeam, its edge
// trace, thickness and count, slope fit, joins and the further parallel beam) - the beam group and its
// iterator (Recognition/Notes/LocBeamPage.h: qn::CLocBeamPage, its stems by stave and number, its
// stave, CanBeStem; qn::CLocBeamIterator, the single beams as bands, copies sharing one stem list) -
// the stem (Recognition/Notes/LocStem.h: qn::CLocStem, note slots, tries, copies and clearing in
// Recognition/Notes/LocStem.cpp; its first beams, recorded beams and further beams in
// Recognition/Notes/LocStemBeams.cpp; two voices on one stick divided in
// Recognition/Notes/LocStemDivide.cpp, with the page's DivideStems; collisions with neighbouring stems
// and the final correction in Recognition/Notes/LocStemCollisions.cpp) - the ledger-line recognizer
// (Recognition/Notes/LedgerLinesRecognizer.h: lines beyond a stave along a range of columns, grouped
// by note), the first-beam recognizer (Recognition/Notes/FirstBeamRecognizer.h) - the stick finder
// (Recognition/Notes/LocStick.h: qn::CLocStick, the page's narrow and wide finders), the run-length
// readers they share (Recognition/Notes/NoteImage.h), the stave stick run for tests and the benchmark
// (Recognition/Notes/StaveSticksRun.h) - the stem's notehead search
// (Recognition/Notes/LocStemNotes.cpp: lines beside the stick, tries on both sides, heads, correction,
// direction, flag, rectangles, the recognition pitch of a row) and its output
// (Recognition/Notes/LocStemOutput.cpp: accidentals, both dot finders, one dot count, articulation and
// mordents, the written note value (a beamed stem on an open head, the head that a half note of the
// other voice shares, takes the beam's value), the writing into the page score builder, erasing from
// the page image) and its grace-note search (Recognition/Notes/LocStemGrace.cpp: the box left of the
// stem reaching two spacings above the stave, its fitting to the grace note's stick at the full width
// about it, a box fitted on a full-size head of another stem, not on that stem's stick, refused as
// that note's (IsOnNeighboursHeads: the heads of a beamed chord close before the stem), the cut
// without the stem's own ink, the head's bottom taken above a ledger or stave line the head rests on
// (the fitted box grows down through it), a note over the stave beside an equals sign refused as a
// metronome mark's (EqualsSignBeside; the page then takes the regular note there away too), and
// IsMetronomeMarkNote, by which the page takes a regular one-head stem over the stave with an equals
// sign after it away as a metronome mark's note and erases it with what was recognized, the one-note
// stem handed to the grace-note manager's new group with the classifier's kind, written as an
// acciaccatura when slashed and an appoggiatura when not; the box about the stem's own stick
// classified only when fitted to that stick; IsFlaglessGraceBefore, by which a stem of one solid
// grace-size head on a short stick, standing against the next note of full size (no flag or beam: a
// grace quarter, an appoggiatura) or against a grace note found on its right (the first of a grace run
// whose beam was not found), is a grace note the classifier has no flag or slash for, the page trying
// the second kind again once the stave's grace notes are found; and IsCueSized, by which the beam
// manager writes a beamed group whose every stem is short and whose every head holds little ink as a
// run of grace notes, and IsGraceUnderForeignBeam, by which it writes as grace notes the stems of a
// group that hold heads of little ink and whose own ink stops short of the group's beam, a run of
// grace notes hanging from beams of its own under the beam of the notes about it) - the grace-note
// classifier (Recognition/Notes/GraceNoteRecognizer.h: qn::CGraceNoteRecognizer, the character
// features of the stretched cut and three linear scores; its tables in
// Recognition/Notes/GraceNoteTables.cpp, written with their manifest by
// tools/linear-train/train_linear.py --target grace from the fitted boxes of LilyPond grace pages run
// through the page passes; the page's classifier a seam, CLocPage::m_graceClassifier), the column and
// row profiles shared by the accidental code (Recognition/Notes/Projections.h), and, members of the
// context in files of their own - the note traces and rectangle helpers
// (Recognition/Notes/NoteTraces.cpp: trace-list queries bounded by the list's capacity whatever its
// header says) - the flag routines (Recognition/Notes/RecogFlags.cpp: the outline, the flag network
// telling a flag from other ink on a square from the stem's end, one to five flags counted by the
// profile's bumps, the network's count alone only where ink joins the stem's free end,
// FlagJoinsStemEnd, which a fingering digit beside it does not, the beam-like count up to five, hidden
// setting 520), the dot finders, the test of a flag's end that a staff line cuts off beside the heads,
// the test of ink round a dot's box on three sides (DotInkRunsOn: part of a larger sign, such as a
// fingering digit's foot beside a head, which the first dot search refuses; with the dot network's
// answer the test of a dot of its own, IsFreeDot, that the first dot search and the rest manager's
// dots share), and the profile services (Recognition/Notes/RecogDots.cpp), the sharp, natural and flat
// tests by projections (Recognition/Notes/AccidentalShapes.cpp), the accidentals in front of a stem's
// notes (Recognition/Notes/RecogAccidentals.cpp; a sharp's or natural's right stroke the right-most
// column half its window tall, not the taller stem of the note before it; a sign two heads a step
// apart claim the one's it is centred on) - the articulation marks
// (Recognition/Notes/RecogArticulation.cpp: fermata, accents, bowings, portato, staccato and the four
// walkers) and the open heads by their holes with their two locators (Recognition/Notes/OpenHeads.cpp,
// which no pass calls)
class CLocNote
{
public:
    static constexpr uint32_t kNoAccidental = 0xFFFFFFFFu;

    explicit CLocNote(const CLocPage* page = nullptr);
    CLocNote(const CLocPage* page, const CRect& rect, int pitch, unsigned char accidental, int visiting);

    // Every field but the page back to the constructor's values.
    void Clear();
    void SetPage(const CLocPage* page) { m_pPage = page; }
    const CLocPage* GetPage() const { return m_pPage; }

    void SetWholeNoteHead(int pitch, const CRect& rect);
    void SetDots(int count, const CRect& rect);
    void SetAccidental(unsigned code, const QNRECT& rect, int reRecognize);
    void CopyAccidental(const CLocNote& other);
    void RemoveAccidental();
    bool HasAccidental() const { return m_dwAccidental != kNoAccidental; }

    // Whether rect (top and bottom the expected head rows, the side at the
    // stem fixed) holds a notehead; the far side is found by the test.
    // The two recognizer rectangles are not used.
    bool Recognize(int left, int pitch, const CRect& rect, const vireo::Rect& unused1, const vireo::Rect& unused2,
                   CLocStaveParams& params);
    // profile: black pixels per column of m_rcNoteHead, smoothed.
    bool RecognizeOpen(const short* profile, CLocStaveParams& params, int32_t* openCandidate);
    bool RecognizeSolid(const short* profile, double* sureness, CLocStaveParams& params) const;
    // Not a recognition step: always false.
    bool RecognizeGrace(double* sureness, const vireo::Rect& note, const vireo::Rect& reference,
                        CLocStaveParams& params) const;
    // Asks the page's notehead network about the head: "no notehead" clears
    // m_bRecognized, "solid" sets m_bSolid; anything else changes nothing.
    void RecognizeByNet(const CLocStaveParams& params);

    // A width in columns measured from one end of the profile v of n values,
    // with expected width a and height b.
    static int MeasureHeadExtent(const short* v, int n, int a, int b, bool fromEnd);
    // The square of side 2 x (3 size / 2) centred on rect.
    static vireo::Rect CreateRectForNet(const vireo::Rect& rect, int size);

    std::string toString(int indent) const;
    // The stem's dump form (one line or many).
    std::string toString(int indent, bool multiLine) const;

    int32_t m_bSolidByNet;
    int32_t m_bRecognized;
    CRect m_rcNoteHead;
    int32_t m_bLeft;
    int32_t m_bSolid;
    double m_dSureness;
    int32_t m_nEMFPitch;
    CRect m_rcAccidental;
    uint32_t m_dwAccidental;
    int32_t m_bAccReRecog;
    int32_t m_nNumDots;
    CRect m_rcDots;
    int32_t m_nVisiting;
    uint8_t m_bNetCheck;
    uint8_t m_bGraceCheck;
    int32_t m_bOpenCandidate;

private:
    // The findings about a head (side, solidity, sureness, accidental,
    // dots, marker) back to none.
    void ResetHead();

    const CLocPage* m_pPage;
};

} // namespace qn
