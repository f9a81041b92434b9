// Undoable changes of tempo lines: both values of an accelerando or
// ritardando line at once.  The atom addresses the line by its staff path
// and finds it in the staff's list on every execution; a line that is gone
// fails the atom.
#pragma once

#include "Score/Operations/SpanningOperations.h"

namespace qn {

class CTempoChunkData;

// The begin and end values (percent) of a tempo line.
class COpAccelBeginEndValues : public CLongChunkAtom
{
public:
    COpAccelBeginEndValues(CTempoChunkData* data, int newBegin, int newEnd);
    // From the identifiers and values (inverses).
    COpAccelBeginEndValues(const IdPath& ids, int newBegin, int newEnd, int oldBegin, int oldEnd);

    COperation* CreateInverted() override;
    bool Execute() override;
    // Begin first, then end.
    static bool DoIt(CTempoChunkData* data, int begin, int end);

    int GetNewBegin() const { return m_nNewBegin; }
    int GetNewEnd() const { return m_nNewEnd; }
    int GetOldBegin() const { return m_nOldBegin; }
    int GetOldEnd() const { return m_nOldEnd; }

private:
    int m_nNewBegin = 0;
    int m_nNewEnd = 0;
    int m_nOldBegin = 0;
    int m_nOldEnd = 0;
};

} // namespace qn
