// The score editor's palettes: the mode word and the tools.  So far the
// least of it: the one instance and its show-hidden setting, which lets
// hidden symbols take hit rectangles so that they can be picked and shown
// again.  Layout may run on worker threads, so the setting is atomic.
#pragma once

#include <atomic>
#include <cstdint>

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

    // Not built yet: each records its call (qn::RecordStandInCall).
    // Keeps the whole palette state, and puts the kept one back.
    void StoreState();
    void RestoreState();
    // Clears the checked bit of the palette commands (all with non-zero).
    void UncheckAll(int all);
    // Loads the editor cursor for the active command and modes.
    void RedrawCursor(bool grCtVisible, bool grCtCursor, bool flag);
    // Rebuilds the row of recently used symbols.
    void UpdateStackPaletteBar(bool force);

private:
    std::atomic<bool> m_bShowHidden{false};
    std::atomic<uint32_t> m_nModeWord{0};
};

// Whether a hidden symbol takes hit rectangles: never hidden, or shown by
// the palettes' setting.
inline bool TakesHitRectangles(bool hidden)
{
    return !hidden || CEMFPalettes::GetInstance()->IsShowHidden();
}

} // namespace qn
