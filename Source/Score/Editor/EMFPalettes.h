// The score editor's palettes: the mode word and the tools.  So far the
// least of it: the one instance and its show-hidden setting, which lets
// hidden symbols take hit rectangles so that they can be picked and shown
// again (layout may run on worker threads, so the setting is atomic); the
// mode word; the state byte of each palette command with the active
// command; the stack of saved states.  There are no tool bars, no groups
// of commands but one (activating a command unchecks all others, and a
// beam kind the other beam kinds) and no cursors: the cursor and bar
// refreshes are recorded (qn::RecordStandInCall).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace qn {

class IPropertiesOwner;

class CEMFPalettes
{
public:
    // The palettes of the application (never null).
    static CEMFPalettes* GetInstance();

    bool IsShowHidden() const { return m_bShowHidden.load(std::memory_order_relaxed); }
    void SetShowHidden(bool show) { m_bShowHidden.store(show, std::memory_order_relaxed); }

    // Settings: declares on the owner the hidden binary setting 8349 (read
    // from the store) that keeps the palettes' layout.
    static void InitializeHiddenProperties(IPropertiesOwner* owner);

    // The mode word: the current tool and edit mode, shared by every view.
    static constexpr uint32_t kEditModeMask = 0x30BF58;
    uint32_t GetModeWord() const { return m_nModeWord.load(std::memory_order_relaxed); }
    // The word becomes (word without `clear`) with `set`.
    void Flags(uint32_t clear, uint32_t set)
    {
        uint32_t word = m_nModeWord.load(std::memory_order_relaxed);
        while (!m_nModeWord.compare_exchange_weak(word, (word & ~clear) | set, std::memory_order_relaxed)) {
        }
    }

    // Palette commands and their state bytes (GUI thread only).
    static constexpr unsigned int kFirstCommand = 16400;
    static constexpr unsigned int kLastCommand = 16578;
    static constexpr int kCommandCount = kLastCommand - kFirstCommand + 1;
    static constexpr uint8_t kChecked = 0x20;
    static constexpr uint8_t kEnabled = 0x40;
    static constexpr uint8_t kTemporary = 0x80;
    static bool IsPaletteCommand(unsigned int id) { return id >= kFirstCommand && id <= kLastCommand; }
    // The state byte of a palette command; 0 for any other id.
    uint8_t GetCommandState(unsigned int id) const
    {
        return IsPaletteCommand(id) ? m_aCmdState[id - kFirstCommand] : 0;
    }
    void SetCommandState(unsigned int id, uint8_t state)
    {
        if (IsPaletteCommand(id))
            m_aCmdState[id - kFirstCommand] = state;
    }
    // The active command; 0 when none.
    unsigned int GetActiveCommand() const { return m_nActiveCommand; }
    bool IsCommandActive(unsigned int first, unsigned int last) const
    {
        return m_nActiveCommand != 0 && m_nActiveCommand >= first && m_nActiveCommand <= last;
    }
    // Activates a palette command: it alone is checked (a beam kind: of
    // the beam kinds, and the active command stays).
    void UpdateCommandsState(unsigned int id);
    // Back to the note or rest command activated last (none: nothing).
    void UpdateNoteRestCommandState();
    // Clears the checked bit of every command (all != 0) or of the
    // temporary ones; the active command goes with its check.
    void UncheckAll(int all);
    // The stack of saved states: StoreState pushes the whole state,
    // RestoreState pops it back (nothing when empty).
    void StoreState();
    void RestoreState();
    int GetStateDepth() const { return static_cast<int>(m_stack.size()); }
    // The mode bits into (out of) the top saved state, when there is one.
    void StoreMode();
    void RestoreMode();
    // A copy of the state for a moment (drawing with other modes).
    void StoreCurrentState();
    void RestoreCurrentState();
    void UpdateStackPaletteBar(bool force);
    // Loads the cursor for the active command and modes; recorded.
    void RedrawCursor(bool grCtVisible, bool grCtCursor, bool flag);
    // The cursor the views show now (null: the arrow).
    void* GetCurrentCursor() const { return m_pCursor; }
    // The state as it is at start: mode 0, every command enabled and
    // unchecked, nothing saved.
    void Reset();

    // --- Editing locked to the active staff (least form, used by the editing
    // context's drawing queries until the palettes' own takes its place) ---
    // Shift's temporary mode (bit 0x8) while Shift is held, or Caps Lock on.
    static constexpr uint32_t kShiftTemporaryMode = 0x8;
    bool IsActiveStaffLocked();

private:
    struct State
    {
        uint32_t mode = 0;
        std::array<uint8_t, kCommandCount> commands{};
        unsigned int active = 0;
    };
    State Current() const;
    void Apply(const State& state);
    // Applies the top state of a stack and takes it off (none: nothing).
    void Pop(std::vector<State>& stack);

    std::atomic<bool> m_bShowHidden{false};
    std::atomic<uint32_t> m_nModeWord{0};
    std::array<uint8_t, kCommandCount> m_aCmdState = EnabledCommands();
    unsigned int m_nActiveCommand = 0;
    unsigned int m_nLastNoteRest = 0;
    std::vector<State> m_stack;
    std::vector<State> m_moments;
    void* m_pCursor = nullptr;
    bool m_bLockShift = false;
    bool m_bLockCapsLock = false;

    static std::array<uint8_t, kCommandCount> EnabledCommands()
    {
        std::array<uint8_t, kCommandCount> states{};
        states.fill(kEnabled);
        return states;
    }
};

// Whether a hidden symbol takes hit rectangles: never hidden, or shown by
// the palettes' setting.
inline bool TakesHitRectangles(bool hidden)
{
    return !hidden || CEMFPalettes::GetInstance()->IsShowHidden();
}

} // namespace qn
