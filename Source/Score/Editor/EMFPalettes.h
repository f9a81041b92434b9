// The score editor's palettes: the one tool state of the application.
// The state byte of each palette command (16400 to 16577), the mode word
// with its exclusive editing modes, the list of recently used tool states
// (shown on the stack bar and kept in setting 8349), the numbers the custom
// tools insert with, the editor cursor of the current tool and mode, and the
// three palette bars of the main window.  One instance per process, shared
// by every view and document; GUI thread only, except the mode word and the
// show-hidden flag, which layout on worker threads reads.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace qn {

class IPropertiesOwner;
class CPaletteBar;
class CWnd;

// One tool state: the mode bits (within the mode mask), the active tool and
// its modifiers (0: none).
struct EMF_LAST_STATE
{
    uint32_t mode = 0;
    uint32_t tool = 0;
    uint32_t beam = 0;   // 16410, 16411, 16412 or 0
    uint32_t dot = 0;    // 16432, 16433 or 0
    uint32_t grace = 0;  // 16574, 16575 or 0

    bool operator==(const EMF_LAST_STATE& other) const
    {
        return mode == other.mode && tool == other.tool && beam == other.beam && dot == other.dot &&
               grace == other.grace;
    }
};

class CEMFPalettes
{
public:
    // The palette bars, in the order of the bars vector.
    enum PaletteBar { kRestsBar = 0, kNotesBar = 1, kStackBar = 2 };

    // The recently used tool states, most recent first.
    class States
    {
    public:
        static constexpr unsigned int kCapacity = 6;

        // Drops every record with the same tool, puts the state first and
        // cuts the list to the capacity from its end.
        void AddState(const EMF_LAST_STATE& state);
        const std::list<EMF_LAST_STATE>& GetList() const { return m_list; }
        // The most recent record; null when the list is empty.
        EMF_LAST_STATE* First() { return m_list.empty() ? nullptr : &m_list.front(); }
        unsigned int GetCapacity() const { return m_nCapacity; }
        void Clear() { m_list.clear(); }

        // The stored form of setting 8349: 8 bytes a record (tool, beam,
        // dot, grace, each 16 bits low byte first); the mode is not kept.
        std::vector<unsigned char> ToBytes() const;
        // Replaces the list by the records of a stored form; a length that
        // is not a multiple of 8 leaves it empty.
        void FromBytes(const std::vector<unsigned char>& bytes);
        void WriteToSettings() const;
        void ReadFromSettings();

    private:
        unsigned int m_nCapacity = kCapacity;
        std::list<EMF_LAST_STATE> m_list;
    };

    // The palettes of the application (never null).
    static CEMFPalettes* GetInstance();

    bool IsShowHidden() const { return m_bShowHidden.load(std::memory_order_relaxed); }
    void SetShowHidden(bool show) { m_bShowHidden.store(show, std::memory_order_relaxed); }

    // Settings: declares on the owner the hidden binary setting 8349 (kept
    // in the store) with the first-run list as its default.
    static void InitializeHiddenProperties(IPropertiesOwner* owner);
    // The first-run list: Metronome Mark, Legato, Acciaccatura,
    // Appoggiatura, Crescendo, Decrescendo, each with only its tool.
    static const std::array<EMF_LAST_STATE, 6>& DefaultStates();
    static constexpr unsigned int kStatesSetting = 8349;
    static constexpr unsigned int kStackFollowsSetting = 8347;

    // The mode word: the edit mode (one bit of the mask) and mode flags.
    static constexpr uint32_t kEditModeMask = 0x30BF58;
    static constexpr uint32_t kModeFlip = 0x1;
    static constexpr uint32_t kModeFlipCursor = 0x2;
    static constexpr uint32_t kModeShift = 0x8;
    static constexpr uint32_t kModeInsert = 0x10;
    static constexpr uint32_t kModeDelete = 0x40;
    static constexpr uint32_t kModeSelect = 0x100;
    static constexpr uint32_t kModeSelectOther = 0x200;
    static constexpr uint32_t kModeVoiceNumber = 0x400;
    static constexpr uint32_t kModeZoom = 0x800;
    static constexpr uint32_t kModePaste = 0x1000;
    static constexpr uint32_t kModePasteReplace = 0x2000;
    static constexpr uint32_t kModeRestoring = 0x4000;
    static constexpr uint32_t kModeNudge = 0x8000;
    static constexpr uint32_t kModeHidden = 0x10000;
    static constexpr uint32_t kModeArrow = 0x100000;
    static constexpr uint32_t kModeHand = 0x200000;
    // Flags outside the edit modes: automatic spacing, automatic beaming.
    static constexpr uint32_t kModeAutoSpacing = 0x400000;
    static constexpr uint32_t kModeAutoBeaming = 0x800000;
    // The word as this thread sees it: the shared word with the bits of a
    // live ScopedThreadModeFlags of this thread replaced.
    uint32_t GetModeWord() const
    {
        return (m_nModeWord.load(std::memory_order_relaxed) & ~t_threadClear) | t_threadSet;
    }
    // For its lifetime, this thread alone sees the mode word without the
    // bits of `clear` and with those of `set`; the shared word, the GUI and
    // other threads are untouched.  Scopes nest; each puts back what was
    // there before it.
    class ScopedThreadModeFlags
    {
    public:
        ScopedThreadModeFlags(uint32_t clear, uint32_t set)
            : m_savedClear(t_threadClear), m_savedSet(t_threadSet)
        {
            t_threadClear = m_savedClear | clear;
            t_threadSet = (m_savedSet & ~clear) | set;
        }
        ~ScopedThreadModeFlags()
        {
            t_threadClear = m_savedClear;
            t_threadSet = m_savedSet;
        }
        ScopedThreadModeFlags(const ScopedThreadModeFlags&) = delete;
        ScopedThreadModeFlags& operator=(const ScopedThreadModeFlags&) = delete;

    private:
        uint32_t m_savedClear;
        uint32_t m_savedSet;
    };
    // The word becomes (word without `clear`) with `set`.
    void Flags(uint32_t clear, uint32_t set)
    {
        uint32_t word = m_nModeWord.load(std::memory_order_relaxed);
        while (!m_nModeWord.compare_exchange_weak(word, (word & ~clear) | set, std::memory_order_relaxed)) {
        }
    }

    // Palette commands and their state bytes (GUI thread only).
    static constexpr unsigned int kFirstCommand = 16400;
    static constexpr unsigned int kLastCommand = 16577;
    static constexpr int kCommandCount = kLastCommand - kFirstCommand + 1;
    static constexpr uint8_t kChecked = 0x20;
    static constexpr uint8_t kEnabled = 0x40;
    // The tool bit: an exclusive tool (checking it unchecks the other tools).
    static constexpr uint8_t kTool = 0x80;
    static constexpr uint8_t kTemporary = kTool;
    static constexpr uint8_t kFamilyMask = 0x07;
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
    // Checked and enabled: the command is on for the editor.
    bool IsCommandOn(unsigned int id) const
    {
        return (GetCommandState(id) & (kChecked | kEnabled)) == (kChecked | kEnabled);
    }
    // The state bytes as they are at start.
    static const std::array<uint8_t, kCommandCount>& InitialCommandStates();

    // The active tool: the first checked command with the tool bit; 0 when none.
    unsigned int GetActiveCommand() const;
    // The first checked command in [first, last]; 0 when none.
    unsigned int IsCommandActive(unsigned int first, unsigned int last) const;
    // The selection step: toggles the command's check with the tool and
    // modifier rules, recomputes the beams' and grace kinds' enabled bits,
    // opens a custom tool's dialog and reloads the cursor.  0 when the
    // command is not a palette command or is the active Sharp, Flat or
    // Natural (nothing changes), else 1.
    int UpdateCommandsState(unsigned int id);
    // The selection step of the note or rest value chosen last.
    int UpdateNoteRestCommandState();
    // A palette command chosen by the user (a button, the symbol selector,
    // the tool search): the selection step, then the edit mode that goes
    // with the tool state it leaves.  Choosing the active tool again turns
    // it off; with no tool left the editor goes to the properties mode (as
    // Escape does), since an insert click would enter nothing.
    void ChooseCommand(unsigned int id);
    // Insert mode.  Without a tool the note or rest value chosen last comes
    // back, so that a click inserts something; the hidden-symbols mode needs
    // no tool (its click hides and shows symbols).
    void EnterInsertMode();
    // What a click on the score does now, for the status bar: the edit
    // mode's description and the active tool's name ("Insert notation
    // object: Note 1/4"), or the mode alone when no tool is active.
    std::string DescribeTool() const;
    unsigned int GetLastNoteRest() const { return m_nLastNoteRest; }
    // Clears the checked bit of every command (all != 0) or of the tools.
    void UncheckAll(int all);

    // The tool state of the moment (mode: the mode word within the mask).
    EMF_LAST_STATE CurrentState() const;
    // Adds the tool state of the moment to the list when a tool is active.
    void StoreState();
    // Re-establishes the list's first record (it stays in the list); with an
    // empty list every command is unchecked.
    void RestoreState();
    // The number of records of the recent list.
    int GetStateDepth() const { return static_cast<int>(m_states.GetList().size()); }
    const States& GetStates() const { return m_states; }
    States& GetStates() { return m_states; }
    // The mode bits into (out of) the list's first record, when there is one.
    void StoreMode();
    void RestoreMode();
    // The same pair on one spare record (drawing with other modes).
    void StoreCurrentState();
    void RestoreCurrentState();
    // Shift going down: the tool state stored (when a tool is active), the
    // tools off and the given modes (which include kModeShift) set.  Shift
    // going up: the stored record re-established; when none was stored, the
    // mode of the moment before goes back and the recent list's first record
    // (another tool's) is left alone.
    void EnterShiftMode(uint32_t modes);
    void LeaveShiftMode();

    // Shift's temporary mode on (it ends with Shift's release), or Caps
    // Lock on.
    bool IsActiveStaffLocked();
    // The key state reader (virtual key to GetKeyState's answer); empty:
    // the framework's.  For tests.
    using KeyStateReader = std::function<short(int)>;
    static void SetKeyStateReader(KeyStateReader reader);

    // The numbers the custom tools insert with: [0] multiple-measure rest
    // length, [1]/[2] custom time signature, [3]/[4] custom rhythmic group.
    static std::array<uint16_t, 5> m_aCustoms;
    // Opens the dialog of a just-chosen custom tool (16431, 16497, 16503).
    void DialogCommands(unsigned int id);
    // The dialogs live above the score model: the program installs the
    // runner.  It edits the values (one or two) for the command, true on OK.
    using CustomDialogRunner = std::function<bool(unsigned int command, std::vector<int>& values)>;
    static void SetCustomDialogRunner(CustomDialogRunner runner);

    // The editor cursor: chooses the identifier for the command and modes
    // and loads it (the arrow when it has no image).
    void LoadEMFCursor(unsigned int id, bool grCtVisible, bool grCtCursor, bool pressed);
    // The cursor identifier for a command and a mode word, with the beams'
    // state as the byte table holds it; 0 stands for the arrow.
    unsigned int ChooseCursorId(unsigned int id, bool grCtVisible, bool grCtCursor, bool pressed) const;
    // The same for a given mode word and beam choice (the first of Right,
    // Middle and Left Beam that is on, or 0).
    static unsigned int ChooseCursorId(unsigned int id, uint32_t mode, unsigned int beam, bool grCtVisible,
                                       bool grCtCursor, bool pressed);
    // Every cursor identifier the choice can give (the arrow left out),
    // ascending: each tool in each mode, stem form and beam choice.
    static std::vector<unsigned int> CursorIds();
    void RedrawCursor(bool grCtVisible, bool grCtCursor, bool pressed);
    // The cursor the views show now (a cursor handle; never null once loaded).
    void* GetCurrentCursor() const { return m_pCursor; }
    // The identifier asked for last.
    unsigned int GetCursorId() const { return m_nCursorId; }
    static constexpr unsigned int kArrowCursor = 32512;
    static constexpr unsigned int kDeleteCursorOffset = 512;

    // The palette bars on the main window (rests, stack, break, notes).
    void Create(CWnd* frame);
    CPaletteBar* GetBar(PaletteBar bar) const;
    // Gives the stack bar's slots the commands of the recent list (only when
    // setting 8347 is on or `force`).
    void UpdateStackPaletteBar(bool force);
    // Shown when a palette button is clicked (the main window's symbol
    // selector), unless preference 8377 is on.
    static void SetSelectorOpener(std::function<void()> opener);
    // Non-zero writes the recent list to setting 8349, zero reads it; 1.
    int Profile(int write);

    // The state as it is at start (tests: the tables are process-wide).
    void Reset();

private:
    CEMFPalettes();
    // Applies a record through the selection step (restoring bit set).
    void ApplyRecord(const EMF_LAST_STATE& record, bool haveRecord);
    void ToggleCommand(unsigned int id);
    void UpdateEnabledBits();

    std::atomic<bool> m_bShowHidden{false};
    std::atomic<uint32_t> m_nModeWord{kModeInsert};
    static thread_local uint32_t t_threadClear;
    static thread_local uint32_t t_threadSet;
    static std::array<uint8_t, kCommandCount> m_aCmdState;
    void* m_pCursor = nullptr;
    unsigned int m_nCursorId = 0;
    States m_states;
    unsigned int m_nLastNoteRest = 16403;
    EMF_LAST_STATE m_currentState;
    // What Shift going down found: whether it stored a record, and the mode.
    bool m_bShiftStored = false;
    uint32_t m_nShiftMode = 0;
    std::vector<CPaletteBar*> m_bars;
};

// Whether a hidden symbol takes hit rectangles: never hidden, or shown by
// the palettes' setting.
inline bool TakesHitRectangles(bool hidden)
{
    return !hidden || CEMFPalettes::GetInstance()->IsShowHidden();
}

} // namespace qn
