// The most basic Win32-named functions: atomic counters, modules, and the
// warning printed by framework operations without a counterpart here.
#pragma once

namespace qn {

// Atomic in-place increment and decrement; return the new value.
int _InterlockedIncrement(int volatile* addend);
int _InterlockedDecrement(int volatile* addend);

// Writes an empty text and warns: there is no module file name on this platform.
unsigned int GetModuleFileName(void* module, char* buffer, unsigned int size);

// Prints "NOT_IMPLEMENTED_WARN: <file>:<line>" (or with a tag text) on standard
// error unless QN_NOT_IMPLEMENTED is "ignore" or "ignore_assert".
void NotImplementedWarning(const char* file, int line, const char* tags = nullptr);

} // namespace qn

#define QN_NOT_IMPLEMENTED() ::qn::NotImplementedWarning(__FILE__, __LINE__)
#define QN_NOT_IMPLEMENTED_TAGS(tags) ::qn::NotImplementedWarning(__FILE__, __LINE__, tags)

namespace qn {

// The Win32 error code for the C library's current errno.
unsigned int GetLastError();

} // namespace qn
