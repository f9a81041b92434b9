#include "Mac/MacMFC/Core/MessageMap.h"

#include "Mac/MacMFC/Core/CmdTarget.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QWidget>

namespace qn {

AFX_MSG_CACHE _afxMsgCache[kAfxMsgCacheSize] = {};

namespace {

constexpr unsigned int kFirstRegisteredMessage = 0xC000;

// Commands whose handlers may destroy the target: no cursor refresh after them.
constexpr unsigned int kNoCursorRefreshIds[] = {20991, 57602};

bool IsTerminator(const AFX_MSGMAP_ENTRY& entry)
{
    return entry.nSig == AfxSig_end;
}

bool IsWindowSignature(unsigned int nSig)
{
    return (nSig >= AfxSig_b_D_v && nSig <= AfxSig_MOUSEWHEEL) || nSig == AfxSig_l;
}

// After a command on a window: lets the window set the pointer for the state
// the command left, unless the mouse is captured.
void RefreshCursor(CCmdTarget* pTarget, unsigned int nID)
{
    for (unsigned int id : kNoCursorRefreshIds) {
        if (nID == id)
            return;
    }
    auto* wnd = dynamic_cast<CWnd*>(pTarget);
    if (wnd == nullptr || CWnd::GetCapture() != nullptr)
        return;
    wnd->OnSetCursor(wnd, 1, 0);
}

LRESULT CallHandler(CCmdTarget* pTarget, AFX_PMSG pfn, unsigned int nID, void* pExtra)
{
    return pfn(pTarget, nID, static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(pExtra)));
}

int AsBool(LRESULT result)
{
    return static_cast<int>(result);
}

// Signatures 57 to 60.  Without a notification record nothing is called; a
// record without a result slot gets a scratch one.
int DispatchNotify(CCmdTarget* pTarget, AFX_PMSG pfn, unsigned int nID, void* pExtra, bool returnsBool)
{
    const auto* notify = static_cast<const AFX_NOTIFY*>(pExtra);
    if (notify == nullptr)
        return 0;
    LRESULT scratch = 0;
    AFX_NOTIFY record = {notify->pResult != nullptr ? notify->pResult : &scratch, notify->pNMHDR};
    const LRESULT result = CallHandler(pTarget, pfn, nID, &record);
    return returnsBool ? AsBool(result) : 1;
}

// Signatures 61 and 62: TRUE unless the handler asked for further routing;
// the request is cleared.  Without a command-state object nothing is called.
int DispatchUpdate(CCmdTarget* pTarget, AFX_PMSG pfn, unsigned int nID, void* pExtra)
{
    auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
    if (pCmdUI == nullptr)
        return 1;
    CallHandler(pTarget, pfn, nID, pCmdUI);
    const int bResult = pCmdUI->m_bContinueRouting ? 0 : 1;
    pCmdUI->m_bContinueRouting = 0;
    return bResult;
}

// Searches the maps for a window message without the cache.
const AFX_MSGMAP_ENTRY* SearchWndMsgEntry(const AFX_MSGMAP* pMap, unsigned int nMsg)
{
    if (nMsg >= kFirstRegisteredMessage)
        return nullptr;
    return AfxFindMessageEntryInMaps(pMap, nMsg, 0, 0);
}

} // namespace

namespace msgmap_detail {

CWnd* WndFromWidget(QWidget* widget)
{
    return CWnd::FromHandle(widget);
}

QWidget* WidgetOfWnd(CWnd* wnd)
{
    return wnd != nullptr ? wnd->GetSafeHwnd() : nullptr;
}

TemporaryWndBinding::TemporaryWndBinding(QWidget* widget) : m_widget(widget)
{
    if (widget == nullptr)
        return;
    m_previous = widget->property(CWnd::kControlPropertyCWndPtr).value<void*>();
    m_wnd = new CWnd(widget);
}

TemporaryWndBinding::~TemporaryWndBinding()
{
    if (m_widget == nullptr)
        return;
    delete m_wnd;
    const QVariant previous = m_previous != nullptr ? QVariant::fromValue(m_previous) : QVariant();
    m_widget->setProperty(CWnd::kControlPropertyCWndPtr, previous);
}

} // namespace msgmap_detail

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, unsigned int nMsg,
                                            unsigned int nCode, unsigned int nID)
{
    if (lpEntry == nullptr)
        return nullptr;
    for (; !IsTerminator(*lpEntry); ++lpEntry) {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID
            && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}

const AFX_MSGMAP_ENTRY* AfxFindMessageEntryInMaps(const AFX_MSGMAP* pMap, unsigned int nMsg,
                                                  unsigned int nCode, unsigned int nID)
{
    for (; pMap != nullptr; pMap = pMap->pBaseMap) {
        if (const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(pMap->lpEntries, nMsg, nCode, nID))
            return entry;
    }
    return nullptr;
}

unsigned int AfxMsgCacheSlot(unsigned int nMsg, const AFX_MSGMAP* pMap)
{
    const auto mapLow = static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(pMap));
    return (nMsg ^ mapLow) & (kAfxMsgCacheSize - 1);
}

void AfxResetMsgCache()
{
    for (AFX_MSG_CACHE& slot : _afxMsgCache)
        slot = AFX_MSG_CACHE{0, nullptr, nullptr};
}

const AFX_MSGMAP_ENTRY* AfxFindWndMsgEntry(const AFX_MSGMAP* pMap, unsigned int nMsg)
{
    if (pMap == nullptr)
        return nullptr;
    AFX_MSG_CACHE& slot = _afxMsgCache[AfxMsgCacheSlot(nMsg, pMap)];
    if (slot.nMsg == nMsg && slot.pMessageMap == pMap)
        return slot.lpEntry;
    slot.nMsg = nMsg;
    slot.pMessageMap = pMap;
    slot.lpEntry = SearchWndMsgEntry(pMap, nMsg);
    return slot.lpEntry;
}

int AfxDispatchMsgBySignature(CCmdTarget* pTarget, const AFX_MSGMAP_ENTRY& entry, WPARAM wParam,
                              LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    int handled = 1;
    const unsigned int nSig = entry.nSig;
    if (IsWindowSignature(nSig) && entry.pfn != nullptr) {
        // The control-colour handlers unpack a record; without one they are not called.
        if ((nSig == AfxSig_CTLCOLOR || nSig == AfxSig_CTLCOLOR_REFLECT) && lParam == 0)
            return 0;
        result = entry.pfn(pTarget, wParam, lParam);
        if (nSig == AfxSig_MOUSEWHEEL && result == 0)
            handled = 0;
        else if (nSig == AfxSig_l && result != 0)
            handled = 0;
    }
    if (handled && pResult != nullptr)
        *pResult = result;
    return handled;
}

int _AfxDispatchCmdMsg(CCmdTarget* pTarget, unsigned int nID, int, AFX_PMSG pfn, void* pExtra,
                       unsigned int nSig, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = pTarget;
        pHandlerInfo->pmf = pfn;
        return 1;
    }
    if (pfn == nullptr)
        return 0;

    switch (nSig) {
    case AfxSig_v_v_v:
        CallHandler(pTarget, pfn, nID, pExtra);
        return 1;
    case AfxSigCmd_v:
    case AfxSigCmd_RANGE:
    case AfxSigCmd_v_pv:
        CallHandler(pTarget, pfn, nID, pExtra);
        RefreshCursor(pTarget, nID);
        return 1;
    case AfxSigCmd_b:
    case AfxSigCmd_EX:
    case AfxSigCmd_b_pv: {
        const int bResult = AsBool(CallHandler(pTarget, pfn, nID, pExtra));
        RefreshCursor(pTarget, nID);
        return bResult;
    }
    case AfxSigNotify_v:
    case AfxSigNotify_RANGE:
        return DispatchNotify(pTarget, pfn, nID, pExtra, false);
    case AfxSigNotify_b:
    case AfxSigNotify_EX:
        return DispatchNotify(pTarget, pfn, nID, pExtra, true);
    case AfxSigCmdUI:
    case AfxSigCmdUI_RANGE:
        return DispatchUpdate(pTarget, pfn, nID, pExtra);
    default:
        return 0;
    }
}

} // namespace qn
