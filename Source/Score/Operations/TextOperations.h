// Undoable change of a text's data (its lines and style), for free texts
// and rehearsal marks alike.
#pragma once

#include "Score/Chunks/TextData.h"
#include "Score/Operations/ScoreAtomOperation.h"

namespace qn {

class CTextChunk;

// Replaces the text's data through SetDataDirect; the inverse puts the old
// data back.
class COpTextChangeData : public CScoreAtomOperation
{
public:
    COpTextChangeData(CTextChunk* text, const CTextData& data);

    COperation* CreateInverted() override;
    // False when the path no longer leads to a text.
    bool Execute() override;
    static void DoIt(CTextChunk* text, const CTextData& data);

private:
    COpTextChangeData() = default;

    CTextData m_newData;
    CTextData m_oldData;
};

} // namespace qn
