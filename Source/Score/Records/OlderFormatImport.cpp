#include "Score/Records/OlderFormatImport.h"

#include <atomic>

namespace qn {

namespace {
std::atomic<const OlderFormatImport*> g_olderFormatImport{nullptr};
} // namespace

void SetOlderFormatImport(const OlderFormatImport* import) { g_olderFormatImport.store(import); }

const OlderFormatImport* GetOlderFormatImport() { return g_olderFormatImport.load(); }

} // namespace qn
