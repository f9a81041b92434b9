// A scope in which a score's music does not change, only the values derived
// from it are set again (the walks of a load and of the page layouts that
// follow it when a file is opened).  Inside it a stem given the same beam
// line as the last time in the same scope, with itself and its event's
// arrangement as that call left them, keeps its result instead of arranging
// its event again (the beams of a score are walked several times while it
// opens).  Nested scopes count as one; the switch turns the shortcut off to
// compare results.
#pragma once

#include "Score/Structure/ComparisonSwitch.h"
#include "Score/Structure/Score.h"

namespace qn {

class CRefitScope : public TComparisonSwitch<CRefitScope>
{
public:
    explicit CRefitScope(CScore* score) : m_pScore(IsEnabled() ? score : nullptr)
    {
        if (m_pScore != nullptr)
            m_pScore->BeginRefitScope();
    }
    ~CRefitScope()
    {
        if (m_pScore != nullptr)
            m_pScore->EndRefitScope();
    }
    CRefitScope(const CRefitScope&) = delete;
    CRefitScope& operator=(const CRefitScope&) = delete;

private:
    CScore* m_pScore;
};

} // namespace qn
