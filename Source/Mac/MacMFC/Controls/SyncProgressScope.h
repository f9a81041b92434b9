// Runs progress workers on the calling thread, without a progress window,
// for the lifetime of a scope (tools and tests that build scores in one
// go), and puts the switch back as it was.
#pragma once

#include "Mac/MacMFC/Controls/ProgressInterface.h"

namespace qn {

class CSyncProgressScope
{
public:
    CSyncProgressScope() : m_old(CProgressInterface::sWorkSyncAndDontShowProgress.exchange(true)) {}
    ~CSyncProgressScope() { CProgressInterface::sWorkSyncAndDontShowProgress = m_old; }
    CSyncProgressScope(const CSyncProgressScope&) = delete;
    CSyncProgressScope& operator=(const CSyncProgressScope&) = delete;

private:
    bool m_old;
};

} // namespace qn
