// A text engine for tests that answers from a script: for each rectangle
// it is asked to read, the results the script gives.
#pragma once

#include "Recognition/Text/TextOcr.h"

#include <functional>
#include <string>
#include <vector>

namespace qn::test {

class ScriptedOcr : public CTextOcr
{
public:
    // Texts read at the rectangle asked.
    using Script = std::function<std::vector<std::string>(const CRect&)>;
    // Results with their own rectangles.
    using PlacedScript = std::function<std::vector<COCRInfo>(const CRect&)>;

    ScriptedOcr(Script script, std::vector<CRect>* asked)
        : ScriptedOcr(
              PlacedScript([script](const CRect& rect) {
                  std::vector<COCRInfo> out;
                  for (const std::string& text : script(rect))
                      out.emplace_back(rect, text, "", 1, 0, 0);
                  return out;
              }),
              asked)
    {
    }
    ScriptedOcr(PlacedScript script, std::vector<CRect>* asked)
        : CTextOcr(nullptr), m_script(std::move(script)), m_asked(asked)
    {
    }
    void Recognize(RECOGNIZED_PAGE_INFO*, PageDescr*, CProgressInterface*) override {}
    void RecognizeInRect(const RecogImg&, const CRect& rect) override { Read(rect); }
    void RecognizeInRectNoBlob(const RecogImg&, const CRect& rect) override { Read(rect); }
    int RecognizeTABNumberInRect(const RecogImg&, const CRect&) override { return -1; }
    std::list<COCRInfo>& GetResults() override { return m_store.GetResults(); }
    const std::list<COCRInfo>& GetResults() const override { return m_store.GetResults(); }
    std::list<CLineResults>& GetLinesResults() override { return m_store.GetLinesResults(); }
    const std::list<CLineResults>& GetLinesResults() const override { return m_store.GetLinesResults(); }
    const std::list<CLineInfo>& GetLinesInfo() const override { return m_store.GetLinesInfo(); }
    void InsertToENF(CLocPage&) override {}

private:
    void Read(const CRect& rect)
    {
        if (m_asked != nullptr)
            m_asked->push_back(rect);
        for (const COCRInfo& result : m_script(rect))
            m_store.GetResults().push_back(result);
    }

    PlacedScript m_script;
    std::vector<CRect>* m_asked;
    COCRResultsData m_store;
};

} // namespace qn::test
