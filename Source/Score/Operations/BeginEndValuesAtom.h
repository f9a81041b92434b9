// The shape of the atoms that set a spanning symbol's begin and end values
// in one step (the loudness of a dynamic span, the tempo of a tempo line):
// the staff path of the data, the two new and the two current values, an
// inverse with the pairs exchanged.  The data is found in the staff's list
// on every execution; a data that is gone fails the atom.
//
// Derived (the concrete atom) gives static DoIt(Data*, begin, end), the
// readers GetBegin(const Data&) and GetEnd(const Data&) and FromData (the
// found spanning data as its kind, null for another kind).
#pragma once

#include "Score/Operations/SpanningOperations.h"

namespace qn {

template <typename Derived, typename Data>
class CBeginEndValuesAtom : public CLongChunkAtom
{
public:
    CBeginEndValuesAtom(Data* data, int newBegin, int newEnd) : m_nNewBegin(newBegin), m_nNewEnd(newEnd)
    {
        SetDataPath(data);
        if (data != nullptr) {
            m_nOldBegin = Derived::GetBegin(*data);
            m_nOldEnd = Derived::GetEnd(*data);
        }
    }
    // From the identifiers and values (inverses).
    CBeginEndValuesAtom(const IdPath& ids, int newBegin, int newEnd, int oldBegin, int oldEnd)
        : m_nNewBegin(newBegin), m_nNewEnd(newEnd), m_nOldBegin(oldBegin), m_nOldEnd(oldEnd)
    {
        m_nIDs = ids;
    }

    COperation* CreateInverted() override
    {
        auto* inverse = new Derived(m_nIDs, m_nOldBegin, m_nOldEnd, m_nNewBegin, m_nNewEnd);
        CopyPathTo(*inverse);
        return inverse;
    }
    bool Execute() override { return Derived::DoIt(Derived::FromData(FindData()), m_nNewBegin, m_nNewEnd); }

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
