// Settings named by one string-table row whose text holds the section, the
// entry and the default value on three lines ("Settings\nZoomWndFlags\n65796"),
// kept through the application's profile: integers, strings, byte blocks,
// rectangles, a window's place and the standard bars' state.  The
// registry-style functions fail: this platform has no registry.
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CFrameWnd;
class CMacPreferences;
class CWnd;
struct tagRECT;

// Settings named by a string-table row of section, entry and default (Dialogs/Preferences/Profile.h:
// qn::CProfile: integers, strings, byte blocks, rectangles packed into four 16-bit values, a window's
// place cut to the desktop, the tool and status bars' state; the registry-style functions go through
// the registry layer, which opens no key, and fail).
class CProfile
{
public:
    // Splits the row's text into section, entry and default (a missing line
    // repeats the one before it); false when the row does not load.
    static int ParseEntry(unsigned int id, CString* parts);
    // The stored integer, else the row's default read as a decimal number.
    static int GetProfileInt(unsigned int id);
    static int WriteProfileInt(unsigned int id, int value);
    // The stored string, else the row's default line.
    static CString GetProfileString(unsigned int id);
    // A null value removes the entry.
    static int WriteProfileString(unsigned int id, const char* value);
    // Copies at most `size` bytes of the stored block into `buffer`; false
    // (buffer untouched) when none is stored.
    static int GetProfileBinary(unsigned int id, void* buffer, unsigned int size);
    static int WriteProfileBinary(unsigned int id, const void* data, unsigned int size);
    // A rectangle stored as four signed 16-bit values (left, top, right,
    // bottom, little-endian); the reader leaves `rect` as it is and answers
    // false when none is stored.
    static int GetProfileRect(unsigned int id, tagRECT* rect);
    static int WriteProfileRect(unsigned int id, const tagRECT* rect);
    // Stores the window's screen rectangle; nothing (false) while it is
    // maximised or minimised.
    static int WriteProfileWindowRect(unsigned int id, CWnd* window);
    // Moves the window (without repainting) to the stored rectangle, made
    // relative to its parent and cut to the desktop; false, the window left
    // alone, when none is stored.
    static int GetProfileWindowRect(unsigned int id, CWnd* window);

    // The frame's control bars' dock state under the row's whole text.
    static void LoadBarState(unsigned int id, CFrameWnd* frame);
    static void SaveBarState(unsigned int id, CFrameWnd* frame);
    // The tool bar (bit 0) and the status bar (bit 1) hidden or shown.
    static void LoadStandardBarState(unsigned int id, CFrameWnd* frame);
    static int SaveStandardBarState(unsigned int id, CFrameWnd* frame);

    // Registry-style functions, over the registry layer that opens no key:
    // the readers give their default or false, the writers false.
    static CString GetHKLMString(unsigned int keyPathId, unsigned int entryId);
    static int QueryRegValue(CMacPreferences* root, const char* subKey, const char* valueName, void* data,
                             unsigned int* size, unsigned int* type);
    static int SetHKLMString(unsigned int keyPathId, unsigned int entryId, const CString& value);
    static int SetRegValue(CMacPreferences* root, const char* subKey, const char* valueName, const void* data,
                           unsigned int size, unsigned int type);
    // The registry's result code: 1010 for no name, else the open's failure.
    static long RegDeleteKeyAndSubKeys(CMacPreferences* parent, const char* name);
    static int DelRegKey(CMacPreferences* root, unsigned int keyPathId, unsigned int subKeyId);
    static int SetRegKey(const char* key, const char* valueName, const char* value);
    static void RegisterShellFileType(unsigned int id, int icon, const char* command);
};

} // namespace qn
