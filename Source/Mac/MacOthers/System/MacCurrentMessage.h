// Which window message is being handled: a scoped marker per dispatch; nested
// dispatches stack, and the innermost message is the current one.  GUI
// thread only.
#pragma once

#include "Mac/MacMFC/Core/WinTypes.h"

namespace qn {

class CMacCurrentMessage
{
public:
    // Makes message the current one until this marker goes.
    explicit CMacCurrentMessage(tagMSG* message);
    ~CMacCurrentMessage();
    CMacCurrentMessage(const CMacCurrentMessage&) = delete;
    CMacCurrentMessage& operator=(const CMacCurrentMessage&) = delete;

    // The innermost message; null outside any dispatch.
    static tagMSG* Get();

    static CMacCurrentMessage* sm_lastCurrentMessage;

private:
    tagMSG* m_message;
    CMacCurrentMessage* m_previous;
};

} // namespace qn
