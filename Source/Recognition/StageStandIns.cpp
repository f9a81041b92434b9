#include "Recognition/StageStandIns.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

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

} // namespace qn
