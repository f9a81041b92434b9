#include "Score/Chunks/ClefChunk.h"

#include "Score/Chunks/VerticalEventChunk.h"

#include <algorithm>
#include <iterator>

namespace qn {

namespace {

// Middle C's staff pitch per clef type 1 to 11.
constexpr int kC5Pitches[] = {32766, 32778, 32770, 32772, 32774, 32759, 32773, 32771, 32785, 0, 0};
// The palette command of each clef type 1 to 11.
constexpr unsigned kClefCommands[] = {16447, 16448, 16449, 16450, 16451, 16452, 16453, 16454, 16455, 16553, 16447};
constexpr int kMiddleCLetter = 35;

} // namespace

CClefChunk::CClefChunk(uint32_t id, ClefType type) : CMeasureChunk(id, kType), m_nClefType(type) {}

CClefChunk::~CClefChunk()
{
    const std::vector<CVeBaseChunk*> events = m_events;
    m_events.clear();
    for (CVeBaseChunk* event : events)
        if (event->GetOwnClef() == this)
            event->SetClef(nullptr);
}

int CClefChunk::GetC5Pitch(int type)
{
    return type >= 1 && type <= static_cast<int>(std::size(kC5Pitches)) ? kC5Pitches[type - 1] : 0;
}

int CClefChunk::GetLetterPitchForStaffPitch(int staffPitch) const
{
    return staffPitch - GetC5Pitch(m_nClefType) + kMiddleCLetter;
}

int CClefChunk::GetStaffPitchForLetterPitch(int letter, int octave) const
{
    return GetC5Pitch(m_nClefType) + letter % 7 + 7 * octave - kMiddleCLetter;
}

void CClefChunk::RemoveVerticalEvent(CVeBaseChunk* event)
{
    m_events.erase(std::remove(m_events.begin(), m_events.end(), event), m_events.end());
}

unsigned CClefChunk::GetMainCommand(CStaffRect*)
{
    const int type = m_nClefType;
    return type >= 1 && type <= static_cast<int>(std::size(kClefCommands)) ? kClefCommands[type - 1] : 16447;
}

} // namespace qn
