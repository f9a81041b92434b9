#include "Recognition/StageStandIns.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/RecogRoutines.h"

#include <cstring>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>

namespace qn {

namespace {

struct Setting
{
    StageAnswer answer = StageAnswer::Normal;
    int value = 0;
};

std::mutex g_lock;
std::map<std::string, Setting> g_settings;
std::atomic<bool> g_recording{true};
std::atomic<bool> g_anySet{false};
std::atomic<int> g_ossiaCalls{0};

} // namespace

void SetStageStandInAnswer(const std::string& name, StageAnswer answer, int value)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings[name] = Setting{answer, value};
    g_anySet = true;
}

void ResetStageStandIns()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings.clear();
    g_anySet = false;
    g_ossiaCalls = 0;
}

void SetStageStandInsRecording(bool on)
{
    g_recording = on;
}

int StageStandInCall(const char* name, int normal)
{
    if (g_recording)
        RecordStandInCall(name);
    if (!g_anySet)
        return normal;
    Setting setting{StageAnswer::Normal, normal};
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = g_settings.find(name);
        if (it == g_settings.end())
            return normal;
        setting = it->second;
    }
    switch (setting.answer) {
    case StageAnswer::Fail:
        return 0;
    case StageAnswer::Throw:
        throw std::runtime_error(std::string("stage failed: ") + name);
    case StageAnswer::Normal:
        break;
    }
    return setting.value;
}

// --- The context's stages not built yet -------------------------------------

int CRecogRoutines::FindOssias(StaveDescr* (&)[3], short**, QNRECT* search, short k, short* marker,
                               PageDescr* descr, short insert)
{
    // The normal answer n > 0 inserts an ossia at the n-th call after a
    // reset: a copy of stave k, three stave heights higher, over the
    // search rectangle.
    const int n = StageStandInCall("CRecogRoutines::FindOssias", 0);
    const int call = ++g_ossiaCalls;
    if (n <= 0 || call != n || insert == 0 || descr == nullptr || search == nullptr || k < 0 ||
        k >= descr->staveCount)
        return 0;
    if (descr->staveCount >= kMaxStaves)
        return 0;  // no room for another stave
    std::memmove(&descr->staves[k + 1], &descr->staves[k],
                 sizeof(StaveDescr) * static_cast<size_t>(descr->staveCount - k));
    ++descr->staveCount;
    StaveDescr& ossia = descr->staves[k];
    const StaveVCut& base = descr->staves[k + 1].cuts[0];
    const int height = base.lineCount > 1 ? base.lineY[base.lineCount - 1] - base.lineY[0] : 40;
    for (int c = 0; c < ossia.cutCount && c < kMaxCuts; ++c)
        for (int l = 0; l < ossia.cuts[c].lineCount && l < kMaxCutLines; ++l)
            ossia.cuts[c].lineY[l] -= 2 * height;
    ossia.startX = search->left;
    ossia.endX = search->right;
    ossia.ossia = 1;
    if (marker != nullptr)
        *marker = search->right;
    return 1;
}

} // namespace qn
