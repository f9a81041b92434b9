// Copying texts into the caller's fixed-size buffers of the Win32-shaped
// text functions.
#pragma once

namespace qn {

class CString;

// Copies at most nMaxCount - 1 bytes of text and a zero byte, backing off
// rather than cutting a UTF-8 character in two; the bytes copied.  Nothing
// is written for a null buffer or a size below 1 (the answer is then 0).
int CopyToBuffer(const CString& text, char* buffer, int nMaxCount);

} // namespace qn
