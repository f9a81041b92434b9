// Win32-named registry functions.  The program keeps its settings through the
// profile functions of the application object; these exist so that callers
// written against the registry build, and they never hand out a key.  A key is
// a settings object of the framework.
#pragma once

class QDateTime;

namespace qn {

class CMacPreferences;
using HKEY = CMacPreferences*;

enum : int
{
    ERROR_SUCCESS = 0,
    ERROR_INVALID_HANDLE = 6,
    ERROR_OPEN_FAILED = 110
};

enum : unsigned int
{
    REG_NONE = 0,
    REG_SZ = 1,
    REG_BINARY = 3,
    REG_DWORD = 4,

    KEY_QUERY_VALUE = 0x0001,
    KEY_SET_VALUE = 0x0002,
    KEY_READ = 0x20019,
    KEY_WRITE = 0x20006,
    KEY_ALL_ACCESS = 0xF003F
};

// Warns that it is not carried out and answers ERROR_OPEN_FAILED; *result is
// left as it was.
long RegOpenKeyExA(HKEY key, const char* subKey, unsigned int options, unsigned int access, HKEY* result);
// ERROR_OPEN_FAILED; nothing is written.
long RegCreateKeyExA(HKEY key, const char* subKey, unsigned int reserved, char* className, unsigned int options,
                     unsigned int access, void* security, HKEY* result, unsigned int* disposition);
long RegSetValueExA(HKEY key, const char* valueName, unsigned int reserved, unsigned int type,
                    const unsigned char* data, unsigned int size);
long RegEnumKeyExA(HKEY key, unsigned int index, char* name, unsigned int* nameSize, unsigned int* reserved,
                   char* className, unsigned int* classSize, QDateTime* lastWrite);
long RegDeleteKeyA(HKEY key, const char* subKey);
// ERROR_SUCCESS, yet nothing is written: no key can be had to read from.
long RegQueryValueExA(HKEY key, const char* valueName, unsigned int* reserved, unsigned int* type,
                      unsigned char* data, unsigned int* size);
long RegQueryValueExA_GetRegTypeForNumber(HKEY key, const char* valueName, unsigned int* reserved,
                                          unsigned int* type, unsigned char* data, unsigned int* size);
// Deletes the settings object: ERROR_SUCCESS, or ERROR_INVALID_HANDLE for null.
long RegCloseKey(HKEY key);

} // namespace qn
