#include "MIDI/AudioRendering.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Core/Utilities.h"

#include <QtCore/QFile>

#include <mutex>
#include <string>

namespace qn {

namespace {

std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}

AudioRenderHook& Hook()
{
    static AudioRenderHook hook;
    return hook;
}

} // namespace

CString CFluidSynthDevice::GetDefaultSoundfontPath(const char* name)
{
    return GetResourceDir() + CString(name != nullptr ? name : "");
}

void SetAudioRenderHook(AudioRenderHook hook)
{
    std::lock_guard<std::mutex> lock(HookMutex());
    Hook() = std::move(hook);
}

bool ConvertMidiToAudioFast(ProgressSink progress, const char* midiPath, const char* outputPath,
                            const char* soundFont, const char* type)
{
    const std::string kind = type != nullptr ? type : "";
    RecordStandInCall("ConvertMidiToAudioFast(" + kind + ")");
    AudioRenderHook hook;
    {
        std::lock_guard<std::mutex> lock(HookMutex());
        hook = Hook();
    }
    if (!hook || midiPath == nullptr || outputPath == nullptr)
        return false;
    std::string bytes;
    progress.BeginSubproces(1);
    const bool rendered = hook(midiPath, soundFont != nullptr ? soundFont : "", kind, bytes);
    progress.Step(1);
    progress.EndSubproces();
    if (!rendered || progress.WasCancel())
        return false;
    QFile output(QString::fromUtf8(outputPath));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 size = static_cast<qint64>(bytes.size());
    return output.write(bytes.data(), size) == size && output.flush();
}

} // namespace qn
