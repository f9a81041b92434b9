#include "Mac/MacMFC/Window/TestCmdUI.h"

namespace qn {

void CTestCmdUI::Enable(int bOn)
{
    m_bEnabled = bOn;
    m_bEnableChanged = 1;
}

void CTestCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
}

void CTestCmdUI::SetRadio(int)
{
}

void CTestCmdUI::SetText(const char*)
{
}

} // namespace qn
