// A script runner for the platform's automation scripts.  Linux has no such
// scripts: every step tells the user so and no script runs.
#pragma once

namespace qn {

class CAppleScript
{
public:
    // Each shows the not-implemented message box.
    CAppleScript();
    ~CAppleScript();
    CAppleScript(const CAppleScript&) = delete;
    CAppleScript& operator=(const CAppleScript&) = delete;

    // Shows the not-implemented message box; always false.
    bool DoScript(const char* script);
};

} // namespace qn
