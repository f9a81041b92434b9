// The classification of one character picture: its feature vector, the
// SVM tree's walk, the range test, recoding of class codes into characters
// and the italic vote, answered as a recognition record.  It also finds the
// column at which a picture of two touching characters is cut.
#pragma once

#include "Recognition/ocr/OCRInfo.h"
#include "Recognition/ocr/SVM.h"
#include "Recognition/ocr/Vector.h"

#include <memory>

namespace qn {

class CFeatures;
class COCR;
class COCRTables;
class CPictureInterface;

// The range test and the italic decision follow (qn::CLinearClassification). A rejected blob gets a
// second look in the area image and is split at the column of the widest gap, recursively.
class CLinearClassification
{
public:
    // Over the tables every recognizer shares.
    CLinearClassification();
    // Over given tables; null rejects every character.
    explicit CLinearClassification(std::shared_ptr<const COCRTables> tables);

    // Classifies the features the builder holds; the record is this object's
    // own, overwritten by the next call.  Rejections, the section sign and
    // accepted characters all carry their own italic vote (0 unless italic).
    COCRInfo& ClassificationSVM(CFeatures& features, const CRect& rect, COCR* ocr = nullptr, int unused = 0);
    // The character of a class code, in place.
    static CString& RecodeResult(CString& code);
    // The column, from the picture's first column, at which to cut it.
    static int CalculateSplitPoint(const CPictureInterface* picture);

    CSVMClassifier& Classifier() { return m_svm; }
    const CVector& FeatureVector() const { return m_vector; }

protected:
    std::shared_ptr<const COCRTables> m_tables;
    CSVMClassifier m_svm;
    CVector m_vector{183};
    COCRInfo m_result;
};

} // namespace qn
