// One Tesseract engine for all the numbers of a test: loading its model
// takes longer than reading a digit.  Each reader made over it starts with
// empty results, as a new engine would.
#pragma once

#include "Recognition/Text/TesseractOcr.h"
#include "Recognition/Text/TextOcr.h"

namespace qn::test {

class SharedTesseract : public CTextOcr
{
public:
    explicit SharedTesseract(CTesseractOcr& engine) : CTextOcr(nullptr), m_engine(engine)
    {
        m_engine.GetResults().clear();
        m_engine.GetLinesResults().clear();
    }
    void Recognize(RECOGNIZED_PAGE_INFO*, PageDescr*, CProgressInterface*) override {}
    void RecognizeInRect(const RecogImg& page, const CRect& rect) override { m_engine.RecognizeInRect(page, rect); }
    void RecognizeInRectNoBlob(const RecogImg& page, const CRect& rect) override
    {
        m_engine.RecognizeInRectNoBlob(page, rect);
    }
    int RecognizeTABNumberInRect(const RecogImg& page, const CRect& rect) override
    {
        return m_engine.RecognizeTABNumberInRect(page, rect);
    }
    std::list<COCRInfo>& GetResults() override { return m_engine.GetResults(); }
    const std::list<COCRInfo>& GetResults() const override { return m_engine.GetResults(); }
    std::list<CLineResults>& GetLinesResults() override { return m_engine.GetLinesResults(); }
    const std::list<CLineResults>& GetLinesResults() const override { return m_engine.GetLinesResults(); }
    const std::list<CLineInfo>& GetLinesInfo() const override { return m_engine.GetLinesInfo(); }
    void InsertToENF(CLocPage&) override {}

private:
    CTesseractOcr& m_engine;
};

} // namespace qn::test
