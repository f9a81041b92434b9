#include "Recognition/ocr/LinearClassification.h"

#include "Recognition/ocr/Features.h"
#include "Recognition/ocr/OCRTables.h"
#include "Recognition/ocr/PictureInterface.h"
#include "Recognition/ocr/StyleRecognition.h"

#include <algorithm>

namespace qn {

namespace {

// The characters of the punctuation codes "s" + letter.
struct PunctuationCode
{
    char letter;
    char character;
};

constexpr PunctuationCode kPunctuation[] = {
    {'a', '\''}, {'c', ','}, {'d', '.'}, {'e', '!'}, {'f', '%'}, {'h', '#'}, {'i', ':'}, {'j', ';'},
    {'l', '('},  {'m', '-'}, {'n', '&'}, {'q', '?'}, {'r', ')'}, {'s', '/'}, {'t', '='},
};

} // namespace

CLinearClassification::CLinearClassification() : CLinearClassification(COCRTables::Shared()) {}

CLinearClassification::CLinearClassification(std::shared_ptr<const COCRTables> tables)
    : m_tables(std::move(tables)), m_svm(m_tables)
{
}

CString& CLinearClassification::RecodeResult(CString& code)
{
    if (code.GetLength() >= 2 && code[0] == 's') {
        for (const PunctuationCode& p : kPunctuation)
            if (p.letter == code[1]) {
                code = CString(p.character);
                return code;
            }
        return code;
    }
    if (code.GetLength() >= 1 && code[0] == '_')
        code = code.Mid(1);
    return code;
}

COCRInfo& CLinearClassification::ClassificationSVM(CFeatures& features, const CRect& rect, COCR*, int)
{
    int width = 0;
    int height = 0;
    features.CreateFeaturesVector(183, m_vector, width, height);
    CString text = m_svm.Classification(m_vector);
    m_result.Recognized = text;
    m_result.Rect = rect;
    m_result.iItalic = 0;
    if (text.GetLength() == 1 && static_cast<unsigned char>(text[0]) == 0xA7) {
        m_result.Group = 1;
        m_result.Alternative.Empty();
        return m_result;
    }
    if (!text.IsEmpty() && text[0] == CSVM::REJECTED) {
        m_result.Group = -1;
    } else {
        const bool one = text.GetLength() == 1;
        if (m_svm.Reject(m_vector, one ? 0 : text[0], one ? text[0] : text[1])) {
            text = CString(CSVM::REJECTED) + text;
            m_result.Group = -2;
        }
    }
    if (!text.IsEmpty() && text[0] == CSVM::REJECTED) {
        m_result.Alternative = text.Mid(1);
        m_result.Recognized = CString(CSVM::REJECTED);
        return m_result;
    }
    m_result.Recognized = RecodeResult(text);
    m_result.Group = 1;
    m_result.Alternative.Empty();
    m_result.iItalic = CStyleRecognition::RecognizeStyle(m_vector, m_tables.get());
    return m_result;
}

int CLinearClassification::CalculateSplitPoint(const CPictureInterface* picture)
{
    const int W = picture->GetLastX() - picture->GetFirstX();
    const int middle = W / 2;
    const int reach = static_cast<int>(0.25 * W);
    const int H = picture->GetLastY() - picture->GetFirstY();
    auto ink = [&](int x, int y) { return picture->CPictureInterface::GetPixelValue(x, y) != 0; };
    auto gap = [&](int x) {
        int top = 0;
        while (top < H && !ink(x, top))
            ++top;
        int bottom = 0;
        for (int y = H - 1; y >= 0 && !ink(x, y); --y)
            ++bottom;
        return std::max(top, bottom);
    };
    if (reach <= 0)
        return middle;
    int best = gap(middle);
    int result = middle;
    for (int j = 0; j < reach; ++j)
        for (int x : {middle + j, middle - j}) {
            const int g = gap(x);
            if (g > best)
                result = x;
            best = std::max(best, g);
        }
    return result;
}

} // namespace qn
