// Idle threads of a run standing by while the calling thread works, for the
// tests of passes whose items idle helpers may take.
#pragma once

#include "Mac/MacMFC/Threads/IdleHelpers.h"

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace qn::test {

// Runs `work` on the calling thread with `threads - 1` idle helpers
// installed and waiting for items; the items the helpers ran.
inline int WithIdleHelpers(int threads, const std::function<void()>& work)
{
    CIdleHelpers helpers(threads, threads);
    std::vector<std::thread> others;
    for (int t = 1; t < threads; ++t)
        others.emplace_back([&] { helpers.Serve(); });
    for (int waited = 0; helpers.IdleCount() < threads - 1 && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        const CIdleHelpers::Use use(&helpers);
        work();
    }
    helpers.Serve();
    for (std::thread& t : others)
        t.join();
    return helpers.HelpedItems();
}

} // namespace qn::test
