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
