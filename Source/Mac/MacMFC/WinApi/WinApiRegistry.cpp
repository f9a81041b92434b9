#include "Mac/MacMFC/WinApi/WinApiRegistry.h"

#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacOthers/System/MacPreferences.h"

namespace qn {

long RegOpenKeyExA(HKEY, const char*, unsigned int, unsigned int, HKEY*)
{
    QN_NOT_IMPLEMENTED_TAGS("TODO: implement");
    return ERROR_OPEN_FAILED;
}

long RegCreateKeyExA(HKEY, const char*, unsigned int, char*, unsigned int, unsigned int, void*, HKEY*, unsigned int*)
{
    return ERROR_OPEN_FAILED;
}

long RegSetValueExA(HKEY, const char*, unsigned int, unsigned int, const unsigned char*, unsigned int)
{
    return ERROR_OPEN_FAILED;
}

long RegEnumKeyExA(HKEY, unsigned int, char*, unsigned int*, unsigned int*, char*, unsigned int*, QDateTime*)
{
    return ERROR_OPEN_FAILED;
}

long RegDeleteKeyA(HKEY, const char*)
{
    return ERROR_OPEN_FAILED;
}

long RegQueryValueExA(HKEY, const char*, unsigned int*, unsigned int*, unsigned char*, unsigned int*)
{
    return ERROR_SUCCESS;
}

long RegQueryValueExA_GetRegTypeForNumber(HKEY, const char*, unsigned int*, unsigned int*, unsigned char*,
                                          unsigned int*)
{
    return ERROR_SUCCESS;
}

long RegCloseKey(HKEY key)
{
    if (key == nullptr)
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

} // namespace qn
