#include "Mac/MacOthers/System/AppleScript.h"

#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

CAppleScript::CAppleScript()
{
    ShowNotImplementedMessage();
}

CAppleScript::~CAppleScript()
{
    ShowNotImplementedMessage();
}

bool CAppleScript::DoScript(const char*)
{
    ShowNotImplementedMessage();
    return false;
}

} // namespace qn
