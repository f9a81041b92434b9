// A script runner for the platform's automation scripts.  Linux has no such
// scripts: no script runs, and the caller is told so by the result.
#pragma once

namespace qn {

class CAppleScript
{
public:
    CAppleScript() = default;
    CAppleScript(const CAppleScript&) = delete;
    CAppleScript& operator=(const CAppleScript&) = delete;

    // Logs that the script was not run; always false.
    bool DoScript(const char* script);
};

} // namespace qn
