// A Letter page at 300 dpi through the staff detection, with the trace
// buffers its staves' note stages use, for the note benchmarks.
#pragma once

#include "RecognitionBenchPages.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace bench {

struct NoteBenchPage
{
    // Loads the engraved page and runs the staff detection; false, with the
    // benchmark told why, when either fails.
    bool Open(benchmark::State& state, const char* file)
    {
        page = PageOfSize(file, 2550, 3300, 300);
        if (page == nullptr) {
            state.SkipWithError("the test page is missing");
            return false;
        }
        if (qn::RunPageStructure(context, page, 300) != qn::PageStructureResult::Done) {
            state.SkipWithError("no page structure");
            return false;
        }
        length = 2 * context.pageHeader.width + 64;
        buffers.assign(qn::CLocStaveParams::kTraceBuffers, std::vector<short>(static_cast<size_t>(length)));
        for (int i = 0; i < qn::CLocStaveParams::kTraceBuffers; ++i)
            pointers[i] = buffers[static_cast<size_t>(i)].data();
        return true;
    }

    ~NoteBenchPage()
    {
        context.ReleasePageBlocks();
        if (page != nullptr)
            qn::FreeImg(page);
    }

    qn::IMGSTRUCT* page = nullptr;
    qn::CRecogRoutines context{nullptr};
    int length = 0;
    std::vector<std::vector<short>> buffers;
    short* pointers[qn::CLocStaveParams::kTraceBuffers] = {};
};

} // namespace bench
