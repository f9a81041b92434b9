// The program's own character recognizer.  A text engine hands it the blobs
// of a text area one by one; it decides what each is: a dot or a dash by
// shape, otherwise a character by its features and the classifier.  A
// rejected blob gets a second look in the whole area's image and is then cut
// in two at a split column, each half recognized again.  Accepted pieces are
// stored left to right, in page coordinates, in the recognizer's results
// store.  One recognizer serves one thread.
#pragma once

#include "Recognition/ocr/Features.h"
#include "Recognition/ocr/LinearClassification.h"
#include "Recognition/ocr/OCRResults.h"
#include "Recognition/ocr/PictureInterface.h"

#include <list>
#include <memory>

namespace qn {

class CBlob;
class CImage;

// Small blobs and blobs outside the area's bands go, dots fuse with their letters (i, j, colon, umlaut
// dots, which mark the letter below), and the blobs are grouped into lines from left to right.
// qn::COCR takes one blob at a time: a dot or a dash by shape, otherwise the window is trimmed and
// normalized to 64 x 64 cells (qn::CNormalizedPictureInterface), its 183 features are computed
// (qn::CFeatures) and the SVM tree walks them to a class code or a rejection.
class COCR : public CLinearClassification
{
public:
    COCR();
    explicit COCR(CImage* areaImage);
    // Over given tables (null rejects every character).
    explicit COCR(std::shared_ptr<const COCRTables> tables);

    // The area image (ink as set bits) and its place on the page.
    void SetImage(CImage* areaImage, int left, int top);
    void InitLine() {}

    // Recognizes one blob (its own image, ink as set bits; its rectangle in
    // area coordinates) and stores its pieces; answers the confidence, -1
    // for the dots of an umlaut, which are not recognized.
    double Recognize(CImage* image, const CRect& rc, COCRInfo& info, bool split);
    // Recognizes one blob of the area's text lines: its ink, rectangle, ink
    // count and umlaut mark go into info first.
    double Recognize(const CBlob& blob, COCRInfo& info);
    // Recognizes one candidate whose top-left corner lies at (dx, dy) of
    // image; count counts the pieces that reached a decision.
    double Recognize(CImage* image, const CRect& rc, COCRInfo& info, bool split, bool keep, int& count, int dx,
                     int dy);
    double SplitSVM(CFeatures& features, const CRect& r, CImage* image, COCRInfo& info, int& count, int dx, int dy);
    // Moves the pieces into the results store (one rejected symbol when not
    // accepted).
    void Add(bool accept, COCRInfo& info);
    // Stores the rectangle as one rejected symbol.
    double RecognizeTAB(CImage* image, CRect rect, COCRInfo& info, bool flag);
    // Ink pixels of image in the window of rect's size at (x0, y0); positions
    // beyond the image count nothing.
    int CountBlackPixels(const CImage* image, const CRect& rect, int x0, int y0) const;

    // The features of the candidate rc at (dx, dy) of image exactly as
    // recognition computes them (window, trimming, normalized grid); trimmed
    // gets the candidate's rectangle after trimming when given.
    const CVector& CandidateFeatures(CImage* image, const CRect& rc, int dx, int dy, CRect* trimmed = nullptr);

    COCRResultsData& Results() { return m_results; }
    const std::list<COCRInfo>& Parts() const { return m_parts; }
    int GetPartsSize() const { return static_cast<int>(m_parts.size()); }
    CImage* AreaImage() const { return m_areaImage; }
    // The page position of the area image's top-left pixel.
    int AreaX() const { return m_areaX; }
    int AreaY() const { return m_areaY; }

private:
    // Sets the picture to the candidate's window and answers the candidate
    // rectangle trimmed as the picture trimmed its rows.
    CRect SetCandidate(CImage* image, const CRect& rc, int dx, int dy);
    // Shape tests on the window whose top-left pixel lies at (x0, y0) of
    // image: 1 (a dot) or 45 (a dash) after appending the part, else -1.
    int RecognizeDot(const CRect& r, const CImage* image, int x0, int y0);
    int RecognizeLine(const CRect& r);

    std::list<COCRInfo> m_parts;
    CImage* m_areaImage = nullptr;
    int m_areaX = 0;
    int m_areaY = 0;
    COCRResultsData m_results;
    CNormalizedPictureInterface m_picture;
    CFeatures m_features;
};

} // namespace qn
