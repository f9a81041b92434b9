// The base of every framework class that receives commands or window messages.
#pragma once

#include "Mac/MacMFC/Core/Object.h"

namespace qn {

class CWnd;

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    ~CCmdTarget() override = default;

    // Routes a command through the message maps; FALSE when nothing handles it.
    virtual int OnCmdMsg(unsigned int nID, int nCode, void* pExtra, void* pHandlerInfo);
    virtual void InstallHandlers() {}
    virtual void RemoveHandlers() {}
    // Whether the Qt event being handled counts as handled (Qt's own
    // processing stops) or not.
    virtual void SetHandlerResult(bool handled) { m_bHandlerResult = handled; }
    virtual bool GetHandlerResult() const { return m_bHandlerResult; }

    // The window holding the mouse lock (a modal loop), null when none.
    static CWnd* m_pMac_MouseLocker;

protected:
    CCmdTarget() = default;

private:
    bool m_bHandlerResult = false;
};

} // namespace qn
