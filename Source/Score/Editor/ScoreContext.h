// The editing context of a score view: which page, line and staff are
// current and which editor modes are on.  So far the least of it: the
// flags and the current staff that drawing asks for, set by hand.
#pragma once

namespace qn {

class CENFStaff;

class CScoreContext
{
public:
    bool IsPrinting() const { return m_bPrinting; }
    bool IsInPrintPreview() const { return m_bPrintPreview; }
    // Edit handles shown and movable.
    bool IsInNudgeMode() const { return m_bNudgeMode; }
    bool IsInHiddenSymbolsMode() const { return m_bHiddenSymbolsMode; }
    // Staff-property markers shown.
    bool IsInPropertiesMode() const { return m_bPropertiesMode; }
    CENFStaff* GetCurrentStaff() const { return m_pCurrentStaff; }
    // The current staff is drawn in the active colour (no staff: all).
    bool DrawStaffAsActive(const CENFStaff* staff) const
    {
        return m_pCurrentStaff == nullptr || m_pCurrentStaff == staff;
    }

    bool m_bPrinting = false;
    bool m_bPrintPreview = false;
    bool m_bNudgeMode = false;
    bool m_bHiddenSymbolsMode = false;
    bool m_bPropertiesMode = false;
    CENFStaff* m_pCurrentStaff = nullptr;
};

} // namespace qn
