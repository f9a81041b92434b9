// Conversion between Qt key codes and Windows virtual-key codes, and the
// platform file reference made from a path.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>

namespace qn {

// The platform's file reference. Here it is the absolute path of an existing
// file or folder with every symbolic link resolved.
struct FSRef
{
    std::string path;
};

// One row of the key table: `count` consecutive Qt key codes from `qtKey` and
// the virtual-key codes from `virtualKey`, with the directions they convert in.
struct KeyCodeRange
{
    enum Direction : unsigned char
    {
        QtToWin = 1,  // into CConverter::sm_winKeys
        WinToQt = 2,  // into CConverter::sm_macKeys
        BothWays = QtToWin | WinToQt,
    };
    int qtKey;
    unsigned char virtualKey;
    unsigned char count;
    unsigned char directions;
};

class CConverter
{
public:
    // The single table from which both maps are filled. The two directions are
    // not exact inverses: some rows go one way only.
    static const std::array<KeyCodeRange, 38> sm_keyTable;

    // Qt key code to virtual-key code, and virtual-key code to Qt key code.
    // Empty until filled; a key absent from a map has no conversion.
    static std::map<int, unsigned char> sm_winKeys;
    static std::map<unsigned char, int> sm_macKeys;

    // Fill the maps from the table (existing entries are overwritten with the
    // same values); both return true.
    static bool InitWinKeys();
    static bool InitMacKeys();
    // Nothing to release: the maps are static.
    static void CleanUp();

    // The lookups the callers use: the map is filled when empty, and a key
    // without a conversion gives 0. Qt key codes above 0x1FFFFFF (a code that
    // carries modifier flags, for instance) are not looked up and give 0.
    static unsigned char QtKeyToVirtualKey(int qtKey);
    static int VirtualKeyToQtKey(int virtualKey);

    // The reference of an existing file or folder; false for a null path or a
    // path that cannot be resolved.
    static bool CString2FSRef(const char* path, FSRef& fsRef);
};

} // namespace qn
