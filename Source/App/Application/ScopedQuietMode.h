// Quiet mode (documents open and save without questions and without a
// recent-file entry) for the life of the object; put back as it was.
#pragma once

#include "Quillatone4App.h"

namespace qn {

class ScopedQuietMode
{
public:
    explicit ScopedQuietMode(CQuillatone4App* app)
        : m_app(app), m_wasOn(app != nullptr && (app->GetModeWord() & CQuillatone4App::kModeQuiet) != 0)
    {
        if (m_app != nullptr)
            m_app->SetModeBits(CQuillatone4App::kModeQuiet);
    }
    ~ScopedQuietMode()
    {
        if (m_app != nullptr && !m_wasOn)
            m_app->ClearModeBits(CQuillatone4App::kModeQuiet);
    }
    ScopedQuietMode(const ScopedQuietMode&) = delete;
    ScopedQuietMode& operator=(const ScopedQuietMode&) = delete;

private:
    CQuillatone4App* m_app;
    bool m_wasOn;
};

} // namespace qn
