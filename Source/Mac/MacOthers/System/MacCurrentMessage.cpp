#include "Mac/MacOthers/System/MacCurrentMessage.h"

namespace qn {

CMacCurrentMessage* CMacCurrentMessage::sm_lastCurrentMessage = nullptr;

CMacCurrentMessage::CMacCurrentMessage(tagMSG* message) : m_message(message), m_previous(sm_lastCurrentMessage)
{
    sm_lastCurrentMessage = this;
}

CMacCurrentMessage::~CMacCurrentMessage()
{
    sm_lastCurrentMessage = m_previous;
}

tagMSG* CMacCurrentMessage::Get()
{
    return sm_lastCurrentMessage != nullptr ? sm_lastCurrentMessage->m_message : nullptr;
}

} // namespace qn
