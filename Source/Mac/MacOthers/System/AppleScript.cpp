#include "Mac/MacOthers/System/AppleScript.h"

#include "Mac/MacMFC/Core/Logging.h"

namespace qn {

bool CAppleScript::DoScript(const char* script)
{
    QN_LOG(Warning) << "no automation scripts on this platform; not run: " << (script != nullptr ? script : "");
    return false;
}

} // namespace qn
