// The atoms of a tuplet's values: its two numbers with the shown text, and
// one bracket height.  Both address the tuplet data by its staff path and
// find it in the staff's list of spanning symbols on every execution.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Spanning/TupletChunkData.h"

namespace qn {

class COpTupletSetData : public CLongChunkAtom
{
public:
    // The actual and normal counts and the text; the old ones are kept.
    COpTupletSetData(CTupletChunkData* tuplet, int actual, int normal, const CString& text);

    COperation* CreateInverted() override;
    bool Execute() override;

    int GetNewActual() const { return m_nNewActual; }
    int GetOldActual() const { return m_nOldActual; }
    int GetNewNormal() const { return m_nNewNormal; }
    int GetOldNormal() const { return m_nOldNormal; }
    const CString& GetNewText() const { return m_strNewText; }
    const CString& GetOldText() const { return m_strOldText; }

private:
    COpTupletSetData() = default;

    int m_nNewActual = 0;
    int m_nOldActual = 0;
    int m_nNewNormal = 0;
    int m_nOldNormal = 0;
    CString m_strNewText;
    CString m_strOldText;
};

class COpTupletParam : public CLongChunkAtom
{
public:
    COpTupletParam(CTupletChunkData* tuplet, CTupletChunkData::tuplet_param param, int value);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CTupletChunkData* tuplet, CTupletChunkData::tuplet_param param, int value);

    CTupletChunkData::tuplet_param GetParam() const { return m_nParam; }
    int GetNewValue() const { return m_nNewValue; }
    int GetOldValue() const { return m_nOldValue; }

private:
    COpTupletParam() = default;

    CTupletChunkData::tuplet_param m_nParam = CTupletChunkData::kLeftHeight;
    int m_nNewValue = 0;
    int m_nOldValue = 0;
};

} // namespace qn
