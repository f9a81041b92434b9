// The automatic drum pattern dialog over a score's pattern list.  So far
// the least of it: no form; it records its run and is answered through the
// modal seam (caption "CSelectAutoDrumPtrn", detail the number of patterns
// "patterns" and whether a drum part is chosen "hasPart"); the answer is
// the end code: 1 OK (the list as it was), 2125 its modify-drum-track
// button, 2126 its new-pattern button; without an answer IDCANCEL.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Settings/DrumPatternList.h"

namespace qn {

class CPart;
class CScore;

class CSelectAutoDrumPtrn : public CDialog
{
    DECLARE_DYNAMIC(CSelectAutoDrumPtrn)
public:
    static constexpr int kModifyDrumTrack = 2125;
    static constexpr int kNewPattern = 2126;

    CSelectAutoDrumPtrn(CScore* score, CWnd* pParent);
    int DoModal() override;

    CDrumPatternList m_patterns;
    CPart* m_pPart = nullptr;

private:
    CScore* m_pScore;
};

} // namespace qn
