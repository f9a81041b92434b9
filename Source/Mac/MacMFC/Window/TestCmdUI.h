// A command-state object that records instead of showing: asks whether a
// command is enabled right now.
#pragma once

#include "Mac/MacMFC/Window/CmdUI.h"

namespace qn {

class CTestCmdUI : public CCmdUI
{
public:
    CTestCmdUI() = default;

    // Records the state and marks that an enable took effect.
    void Enable(int bOn = 1) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(int bOn = 1) override;
    void SetText(const char* lpszText) override;

    // TRUE until an update handler disables the command.
    int m_bEnabled = 1;
    // The last check state set (0 until one is).
    int m_nCheck = 0;
};

} // namespace qn
