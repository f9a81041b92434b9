// A recognition run: the pages of an input list recognized on worker
// threads into one score.  So far the least of it: it records its calls and
// reports the result set for it (SetStandInResult); it recognizes nothing.
#pragma once

namespace qn {

class CMultithreadProgressInterface;
class CRecogList;
class CScore;
class CDictionary;
class CSummaryAfterRecogData;

class CRecognition
{
public:
    CRecognition(CScore* score, CRecogList* list, CDictionary* dictionary)
        : m_pScore(score), m_pList(list), m_pDictionary(dictionary)
    {
    }

    // Runs the recognition; true on success.
    bool Recognize(CMultithreadProgressInterface* progress);
    // The clean-up of the recognized score.
    void FinishRecognition();
    // What the run found, for the report after recognition.
    void CreateSummary(CSummaryAfterRecogData* summary);

    // The result the least run reports (true until changed).
    static void SetStandInResult(bool succeeds);

private:
    CScore* m_pScore;
    CRecogList* m_pList;
    CDictionary* m_pDictionary;
};

} // namespace qn
