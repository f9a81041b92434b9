// The pages of "Program Preferences" and "Document Preferences".  The
// program registers them once at start; every preferences dialog then
// builds all sixteen in this order and lists those its set declares.
#pragma once

namespace qn {

void RegisterPreferencePages();

} // namespace qn
