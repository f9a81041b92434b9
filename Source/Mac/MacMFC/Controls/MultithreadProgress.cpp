#include "Mac/MacMFC/Controls/MultithreadProgress.h"

#include "Mac/MacMFC/WinApi/WinApiBasics.h"

#include <algorithm>

namespace qn {

IMPLEMENT_DYNAMIC(CMultithreadProgressDlg, CProgressDlg)
IMPLEMENT_DYNAMIC(CMultithreadProgressInterface, CMultithreadProgressDlg)

// ---------------------------------------------------------------------------
// The dialog

CMultithreadProgressDlg::CMultithreadProgressDlg(int, CWnd* pParentWnd) : CProgressDlg(pParentWnd) {}

void CMultithreadProgressDlg::Refresh()
{
    if (m_pInterface != nullptr)
        SetShownPosition(m_pInterface->GetPos());
    CProgressDlg::Refresh();
}

void CMultithreadProgressDlg::Reset()
{
    SetStartTime(GetTickCount());
    SetShownPosition(0.0);
}

void CMultithreadProgressDlg::OnCancel()
{
    CProgressDlg::OnCancel();
    if (m_pInterface != nullptr)
        m_pInterface->Cancel();
}

// ---------------------------------------------------------------------------
// The interface

void CMProgressThread::ThreadProc()
{
    if (m_pInterface != nullptr)
        m_pInterface->RunControl();
}

CMultithreadProgressInterface::CMultithreadProgressInterface(int nSlots, int nTotalTasks, ControlFunction fn,
                                                             void* pUser)
    : CMultithreadProgressDlg(nSlots, nullptr), m_nTotalTasks(nTotalTasks), m_thread(this), m_fn(fn), m_pUser(pUser)
{
    m_pInterface = this;
    for (int slot = 0; slot < nSlots; ++slot)
        m_slots.push_back(std::make_unique<CProgressInterface>(CProgressInterface::WorkerFunction(), 0));
}

CMultithreadProgressInterface::~CMultithreadProgressInterface()
{
    // The control function's workers use the slots: they go after it.
    m_thread.Dispose();
    m_slots.clear();
}

int CMultithreadProgressInterface::Run()
{
    m_controlException = nullptr;
    m_thread.Run();
    DoModal();
    m_thread.Dispose();
    if (m_controlException)
        std::rethrow_exception(m_controlException);
    return m_nResult.load();
}

void CMultithreadProgressInterface::RunControl()
{
    try {
        if (m_fn == nullptr)
            throw std::bad_function_call();
        m_nResult.store(m_fn(this, m_pUser));
    } catch (...) {
        m_nResult.store(0);
        m_controlException = std::current_exception();
    }
    SetDone();
}

double CMultithreadProgressInterface::GetPos() const
{
    const int total = m_nTotalTasks.load();
    if (total <= 0)
        return 0.0;
    double done = m_nFinishedTasks.load();
    for (const auto& slot : m_slots)
        done += slot->GetPos();
    return done / total;
}

void CMultithreadProgressInterface::BeginTask(int nSlot)
{
    if (CProgressInterface* slot = GetSlot(nSlot))
        slot->Reset();
}

void CMultithreadProgressInterface::SetMainMessage(unsigned int nIDString)
{
    SetMainMessage(CString::LoadString_(nIDString));
}

void CMultithreadProgressInterface::Cancel()
{
    for (const auto& slot : m_slots)
        slot->Cancel();
    SetCancelled();
}

CProgressInterface* CMultithreadProgressInterface::GetSlot(int nSlot) const
{
    if (nSlot < 0 || nSlot >= static_cast<int>(m_slots.size()))
        return nullptr;
    return m_slots[static_cast<std::size_t>(nSlot)].get();
}

} // namespace qn
