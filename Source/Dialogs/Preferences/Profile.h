// Settings named by one string-table row whose text holds the section, the
// entry and the default value on three lines ("Settings\nZoomWndFlags\n65796"),
// kept through the application's profile.  So far what the magnifier keeps:
// integers and window rectangles.
#pragma once

namespace qn {

class CString;
class CWnd;
struct tagRECT;

class CProfile
{
public:
    // Splits the row's text into section, entry and default (a missing line
    // repeats the one before it); false when the row does not load.
    static int ParseEntry(unsigned int id, CString* parts);
    // The stored integer, else the row's default read as a decimal number.
    static int GetProfileInt(unsigned int id);
    static int WriteProfileInt(unsigned int id, int value);
    // A rectangle stored as four signed 16-bit values (left, top, right,
    // bottom, little-endian); the reader leaves `rect` as it is and answers
    // false when none is stored.
    static int GetProfileRect(unsigned int id, tagRECT* rect);
    static int WriteProfileRect(unsigned int id, const tagRECT* rect);
    // Stores the window's screen rectangle; nothing (false) while it is
    // maximised or minimised.
    static int WriteProfileWindowRect(unsigned int id, CWnd* window);
};

} // namespace qn
