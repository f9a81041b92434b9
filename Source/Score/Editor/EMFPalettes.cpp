#include "Score/Editor/EMFPalettes.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <string>

namespace qn {

namespace {

constexpr unsigned kLayoutSetting = 8349;

} // namespace

CEMFPalettes* CEMFPalettes::GetInstance()
{
    static CEMFPalettes palettes;
    return &palettes;
}

void CEMFPalettes::InitializeHiddenProperties(IPropertiesOwner* owner)
{
    if (owner != nullptr)
        owner->CreateItem_binary(kLayoutSetting, true, {});
}

} // namespace qn

namespace qn {

namespace {

// Notes (16400 to 16409) and rests (16423 to 16428): the commands the
// note-or-rest return goes back to.
bool IsNoteOrRest(unsigned int id)
{
    return (id >= 16400 && id <= 16409) || (id >= 16423 && id <= 16428);
}

// The beam kinds (right, middle, left) qualify the active note value: a
// group of their own that does not take the active role.
bool IsBeamKind(unsigned int id)
{
    return id >= 16410 && id <= 16412;
}

} // namespace

void CEMFPalettes::UpdateCommandsState(unsigned int id)
{
    if (!IsPaletteCommand(id))
        return;
    const bool beam = IsBeamKind(id);
    for (unsigned int other = kFirstCommand; other <= kLastCommand; ++other)
        if (IsBeamKind(other) == beam)
            m_aCmdState[other - kFirstCommand] &= static_cast<uint8_t>(~kChecked);
    m_aCmdState[id - kFirstCommand] |= kChecked;
    if (beam)
        return;
    m_nActiveCommand = id;
    if (IsNoteOrRest(id) && id != 16409)
        m_nLastNoteRest = id;
}

void CEMFPalettes::UpdateNoteRestCommandState()
{
    if (m_nLastNoteRest != 0)
        UpdateCommandsState(m_nLastNoteRest);
}

void CEMFPalettes::UncheckAll(int all)
{
    for (uint8_t& state : m_aCmdState)
        if (all != 0 || (state & kTemporary) != 0)
            state &= static_cast<uint8_t>(~kChecked);
    if (m_nActiveCommand != 0 && (GetCommandState(m_nActiveCommand) & kChecked) == 0)
        m_nActiveCommand = 0;
}

CEMFPalettes::State CEMFPalettes::Current() const
{
    return State{GetModeWord(), m_aCmdState, m_nActiveCommand};
}

void CEMFPalettes::Apply(const State& state)
{
    m_nModeWord.store(state.mode, std::memory_order_relaxed);
    m_aCmdState = state.commands;
    m_nActiveCommand = state.active;
}

void CEMFPalettes::Pop(std::vector<State>& stack)
{
    if (stack.empty())
        return;
    Apply(stack.back());
    stack.pop_back();
}

void CEMFPalettes::StoreState()
{
    m_stack.push_back(Current());
}

void CEMFPalettes::RestoreState()
{
    Pop(m_stack);
}

void CEMFPalettes::StoreMode()
{
    if (!m_stack.empty())
        m_stack.back().mode = GetModeWord() & kEditModeMask;
}

void CEMFPalettes::RestoreMode()
{
    if (!m_stack.empty())
        Flags(kEditModeMask, m_stack.back().mode & kEditModeMask);
}

void CEMFPalettes::StoreCurrentState()
{
    m_moments.push_back(Current());
}

void CEMFPalettes::RestoreCurrentState()
{
    Pop(m_moments);
}

void CEMFPalettes::UpdateStackPaletteBar(bool force)
{
    RecordStandInCall(std::string("CEMFPalettes::UpdateStackPaletteBar(") + (force ? "true" : "false") + ")");
}

void CEMFPalettes::RedrawCursor(bool grCtVisible, bool grCtCursor, bool flag)
{
    RecordStandInCall(std::string("CEMFPalettes::RedrawCursor(") + (grCtVisible ? "true" : "false") + ", " +
                      (grCtCursor ? "true" : "false") + ", " + (flag ? "true" : "false") + ")");
}

void CEMFPalettes::Reset()
{
    Apply(State{0, EnabledCommands(), 0});
    m_nLastNoteRest = 0;
    m_stack.clear();
    m_moments.clear();
}

// ---------------------------------------------------------------------------
// Editing locked to the active staff (least form)

bool CEMFPalettes::IsActiveStaffLocked()
{
    constexpr int kDownBit = 0x8000;
    // Only read: the layout asks while painting, when the key state may not
    // yet tell a Shift just pressed, and a read must not end the mode.
    if ((GetModeWord() & kShiftTemporaryMode) != 0 && (GetKeyState(VK_SHIFT) & kDownBit) != 0)
        return true;
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
}

} // namespace qn
