// The stems and rests of all voices at one time position, one per voice
// slot; the event owns them.
#pragma once

#include "Score/Chunk.h"
#include "Score/DurationChunk.h"

#include <array>
#include <memory>

namespace qn {

class CVerticalEventChunk : public CChunk
{
public:
    static constexpr uint32_t kType = 0x76657274;  // 'vert'
    static constexpr int kVoices = 4;

    explicit CVerticalEventChunk(uint32_t id) : CChunk(kType, id) {}

    // The chunk in the voice slot (0 to 3), or null for an empty voice.
    CDurationChunk* GetVoiceChunk(int voice) const
    {
        return voice >= 0 && voice < kVoices ? m_voices[static_cast<size_t>(voice)].get() : nullptr;
    }
    CDurationChunk* SetVoiceChunk(int voice, std::unique_ptr<CDurationChunk> chunk)
    {
        if (voice < 0 || voice >= kVoices)
            return nullptr;
        m_voices[static_cast<size_t>(voice)] = std::move(chunk);
        return m_voices[static_cast<size_t>(voice)].get();
    }

private:
    std::array<std::unique_ptr<CDurationChunk>, kVoices> m_voices;
};

} // namespace qn
