// The score editor's palettes: the mode word and the tools.  So far the
// least of it: the one instance and its show-hidden setting, which lets
// hidden symbols take hit rectangles so that they can be picked and shown
// again.  Layout may run on worker threads, so the setting is atomic.
#pragma once

#include <atomic>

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

private:
    std::atomic<bool> m_bShowHidden{false};
};

// Whether a hidden symbol takes hit rectangles: never hidden, or shown by
// the palettes' setting.
inline bool TakesHitRectangles(bool hidden)
{
    return !hidden || CEMFPalettes::GetInstance()->IsShowHidden();
}

} // namespace qn
