// The horizontal spacing of a range of staves of a system: places the
// events of the measures by their times and widths.  So far the least of
// it: the constructor the measures call and a Punctuate that leaves the
// positions as they are.
#pragma once

namespace qn {

class CScoreOperator;
class CSystem;

class CPunctuationArranger
{
public:
    // `mayWiden`: whether the system may grow to fit; the staves from
    // `firstStaff` to `lastStaff` (indexes in the system) are spaced.
    CPunctuationArranger(CSystem* system, CScoreOperator* op, bool mayWiden, int firstStaff, int lastStaff)
        : m_pSystem(system), m_pOperator(op), m_bMayWiden(mayWiden), m_nFirstStaff(firstStaff),
          m_nLastStaff(lastStaff)
    {
    }

    // Computes and applies the positions (not there yet: nothing moves).
    void Punctuate() {}

    CSystem* GetSystem() const { return m_pSystem; }
    CScoreOperator* GetOperator() const { return m_pOperator; }
    bool MayWiden() const { return m_bMayWiden; }
    int GetFirstStaff() const { return m_nFirstStaff; }
    int GetLastStaff() const { return m_nLastStaff; }

private:
    CSystem* m_pSystem;
    CScoreOperator* m_pOperator;
    bool m_bMayWiden;
    int m_nFirstStaff;
    int m_nLastStaff;
};

} // namespace qn
