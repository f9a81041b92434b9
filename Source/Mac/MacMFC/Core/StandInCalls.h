// The record of calls into the least stand-ins of parts of the program that
// are not built yet (playback devices, scanners, dialogs, main-window
// prompts).  Each stand-in appends its class and member name; tests read the
// record to check which services were called, and in which order.
#pragma once

#include <string>
#include <vector>

namespace qn {

// Appends one call ("CMidiPlayback::LoadDLL"); callable from any thread.
void RecordStandInCall(const std::string& call);
// The calls recorded since the last take, in order; empties the record.
std::vector<std::string> TakeStandInCalls();
// The last `count` calls recorded, in order; the record stays.
std::vector<std::string> PeekStandInCalls(std::size_t count);

} // namespace qn
