#include "Mac/MacMFC/Core/SyncObject.h"

namespace qn {

IMPLEMENT_DYNAMIC(CSyncObject, CObject)

CSyncObject::CSyncObject(const char*)
{
}

bool CSyncObject::Lock(unsigned int)
{
    return false;
}

bool CSyncObject::Unlock(int, int*)
{
    return true;
}

} // namespace qn
