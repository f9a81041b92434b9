// The stick finder run over whole staves outside a recognition run, for
// tests, the benchmark and diagnostics: each stave of the page description
// gets its parameters (head widths of 1.3 line spacings, the staff-line ink
// of one spacing as the median) and the narrow finder searches the zone of
// three spacings above it, its band and the zone below, from its start to
// its end.  The caller's trace buffers must hold `bufferLength` values each,
// at least a page width.
#pragma once

namespace qn {

class CRecogRoutines;
class CLocStaveParams;

// Finds the sticks of stave k into the page's narrow finder (joined);
// false when the stave has no line spacing.
bool RunStaveSticks(CRecogRoutines& context, int k, short** traceBuffers, int bufferLength);
// The first and last staff-line rows of stave k over its cuts.
void StaveLineRows(const CRecogRoutines& context, int k, int& top, int& bottom);

} // namespace qn
