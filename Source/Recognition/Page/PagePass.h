// One page's recognition pass on a worker, guarded: an exception of either
// root of the localizers' family, of the recognizer library or of the
// standard library fails that page only; the page object is emptied in
// every case so the worker's next page starts clean.
#pragma once

#include <functional>
#include <string>

namespace qn {

class CLocPage;

// True when the pass ran to its end; otherwise false with the reason.
bool RunPagePass(CLocPage& page, const std::function<void()>& pass, std::string* why = nullptr);

} // namespace qn
