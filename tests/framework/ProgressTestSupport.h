// Helpers of the progress tests.
#pragma once

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include "DialogTestSupport.h"

#include <gtest/gtest.h>

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

namespace qn::test {

// A progress interface whose clock can be set back.
template <typename Base>
class Clocked : public Base
{
public:
    using Base::Base;
    void ElapsedSoFar(unsigned int ms) { this->SetStartTime(GetTickCount() - ms); }
};

inline void Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Waits on any thread until the flag is set.
inline void WaitFor(const std::atomic<bool>& flag)
{
    while (!flag.load())
        Pause();
}

inline QLabel* Label(CDialog* d, const char* name)
{
    return d->GetQDialog()->findChild<QLabel*>(QString::fromLatin1(name));
}

inline QPushButton* CancelButton(CDialog* d)
{
    return d->GetQDialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
}

// The action that lets a run end as soon as the work is done, without
// waiting for the next timer tick.
inline DialogModalAction FinishWhenDone()
{
    return [](CDialog* d) {
        auto* progress = static_cast<CProgressDlg*>(d);
        ProcessEventsUntil([progress] { return progress->IsDone(); });
        progress->Refresh();
    };
}

// Runs operations written as "B4 S1 E P7 R" (BeginSubproces, Step,
// EndSubproces, SetSubprogressPos, Reset).
inline void Apply(CProgressInterface& progress, const std::string& ops)
{
    std::istringstream in(ops);
    std::string op;
    while (in >> op) {
        const int n = op.size() > 1 ? std::stoi(op.substr(1)) : 0;
        switch (op[0]) {
        case 'B': progress.BeginSubproces(n); break;
        case 'S': progress.Step(n); break;
        case 'E': progress.EndSubproces(); break;
        case 'P': progress.SetSubprogressPos(n); break;
        case 'R': progress.Reset(); break;
        default: FAIL() << op;
        }
    }
}

} // namespace qn::test
