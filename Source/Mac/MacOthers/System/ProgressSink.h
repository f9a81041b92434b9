// The steps a long platform operation reports to a progress interface.
// Built from a pointer to any progress object with BeginSubproces, Step and
// EndSubproces (and, when it has one, WasCancel), or from null for none, so
// that the operations take the program's progress interface without this
// layer depending on the dialogs.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace qn {

class ProgressSink
{
public:
    ProgressSink() = default;
    ProgressSink(std::nullptr_t) {}

    template <class P, class = decltype(std::declval<P&>().Step(1))>
    ProgressSink(P* progress)
    {
        if (progress == nullptr)
            return;
        m_begin = [progress](int count) { progress->BeginSubproces(count); };
        m_step = [progress](int count) { progress->Step(count); };
        m_end = [progress] { progress->EndSubproces(); };
        if constexpr (HasWasCancel<P>::value)
            m_wasCancel = [progress] { return static_cast<bool>(progress->WasCancel()); };
    }

    bool IsSet() const { return static_cast<bool>(m_begin); }
    void BeginSubproces(int count) const { if (m_begin) m_begin(count); }
    void Step(int count) const { if (m_step) m_step(count); }
    void EndSubproces() const { if (m_end) m_end(); }
    bool WasCancel() const { return m_wasCancel && m_wasCancel(); }

private:
    template <class P, class = void>
    struct HasWasCancel : std::false_type {};
    template <class P>
    struct HasWasCancel<P, std::void_t<decltype(std::declval<P&>().WasCancel())>> : std::true_type {};

    std::function<void(int)> m_begin;
    std::function<void(int)> m_step;
    std::function<void()> m_end;
    std::function<bool()> m_wasCancel;
};

// Closes a progress range on every way out of the scope that opened it.
class ScopedSubprocess
{
public:
    ScopedSubprocess(const ProgressSink& progress, int count) : m_progress(progress)
    {
        m_progress.BeginSubproces(count);
    }
    ~ScopedSubprocess() { m_progress.EndSubproces(); }
    ScopedSubprocess(const ScopedSubprocess&) = delete;
    ScopedSubprocess& operator=(const ScopedSubprocess&) = delete;

private:
    const ProgressSink& m_progress;
};

} // namespace qn
