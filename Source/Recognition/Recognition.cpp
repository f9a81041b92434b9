#include "Recognition/Recognition.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/RecogList.h"

#include <atomic>
#include <string>

namespace qn {

namespace {

std::atomic<bool> g_standInResult{true};

} // namespace

void CRecognition::SetStandInResult(bool succeeds)
{
    g_standInResult = succeeds;
}

bool CRecognition::Recognize(CMultithreadProgressInterface*)
{
    const int pages = m_pList != nullptr ? m_pList->GetNumElements() : 0;
    RecordStandInCall("CRecognition::Recognize(" + std::to_string(pages) + " items" +
                      (m_pScore != nullptr ? "" : ", no score") + (m_pDictionary != nullptr ? ", dictionary" : "") +
                      ")");
    return m_pScore != nullptr && g_standInResult.load();
}

void CRecognition::FinishRecognition()
{
    RecordStandInCall("CRecognition::FinishRecognition");
}

void CRecognition::CreateSummary(CSummaryAfterRecogData*)
{
    RecordStandInCall("CRecognition::CreateSummary");
}

} // namespace qn
