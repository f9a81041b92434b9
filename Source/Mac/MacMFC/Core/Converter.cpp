#include "Mac/MacMFC/Core/Converter.h"

#include <QtCore/Qt>

#include <climits>
#include <cstdlib>

namespace qn {

namespace {

constexpr unsigned char kBoth = KeyCodeRange::BothWays;
constexpr unsigned char kToWin = KeyCodeRange::QtToWin;
constexpr unsigned char kToQt = KeyCodeRange::WinToQt;

// Qt key codes above this carry more than a key and are not looked up.
constexpr int kHighestQtKey = 0x1FFFFFF;

} // namespace

const std::array<KeyCodeRange, 38> CConverter::sm_keyTable = {{
    // Digits and letters keep their codes.
    {'0', '0', 10, kBoth},
    {'A', 'A', 26, kBoth},
    {Qt::Key_Space, 32, 1, kBoth},
    {Qt::Key_Tab, 9, 1, kBoth},
    {Qt::Key_Backspace, 8, 1, kBoth},
    {Qt::Key_Return, 13, 1, kToWin},
    {Qt::Key_Enter, 13, 1, kBoth}, // 13 goes back to Enter only
    {Qt::Key_Escape, 27, 1, kBoth},
    {Qt::Key_Shift, 16, 1, kBoth},
    {Qt::Key_Control, 17, 1, kBoth},
    {Qt::Key_CapsLock, 20, 1, kBoth},
    {Qt::Key_NumLock, 144, 1, kBoth},
    {Qt::Key_F1, 112, 15, kBoth}, // F1 to F15
    {Qt::Key_Insert, 45, 1, kBoth},
    {Qt::Key_Delete, 46, 1, kBoth},
    {Qt::Key_Home, 36, 1, kBoth},
    {Qt::Key_End, 35, 1, kBoth},
    {Qt::Key_PageUp, 33, 1, kBoth},
    {Qt::Key_PageDown, 34, 1, kBoth},
    {Qt::Key_Left, 37, 1, kBoth},
    {Qt::Key_Up, 38, 1, kBoth},
    {Qt::Key_Right, 39, 1, kBoth},
    {Qt::Key_Down, 40, 1, kBoth},
    // The bracket keys come from the brace codes but go back to the brackets.
    {Qt::Key_BraceLeft, 219, 1, kToWin},
    {Qt::Key_BraceRight, 221, 1, kToWin},
    {Qt::Key_BracketLeft, 219, 1, kToQt},
    {Qt::Key_BracketRight, 221, 1, kToQt},
    {Qt::Key_Backslash, 220, 1, kBoth},
    {Qt::Key_Semicolon, 186, 1, kBoth},
    {Qt::Key_QuoteLeft, 222, 1, kBoth},
    {Qt::Key_Comma, 188, 1, kBoth},
    {Qt::Key_Period, 190, 1, kBoth},
    {Qt::Key_Slash, 191, 1, kBoth},
    {Qt::Key_Equal, 146, 1, kToWin},
    {Qt::Key_Asterisk, 106, 1, kToWin},
    {Qt::Key_Minus, 109, 1, kBoth},
    {Qt::Key_Plus, 107, 1, kBoth},
    // The numeric keypad's digits arrive as the digit codes.
    {'0', 96, 10, kToQt},
}};

std::map<int, unsigned char> CConverter::sm_winKeys;
std::map<unsigned char, int> CConverter::sm_macKeys;

bool CConverter::InitWinKeys()
{
    for (const KeyCodeRange& row : sm_keyTable) {
        if (row.directions & KeyCodeRange::QtToWin) {
            for (int i = 0; i < row.count; ++i)
                sm_winKeys[row.qtKey + i] = static_cast<unsigned char>(row.virtualKey + i);
        }
    }
    return true;
}

bool CConverter::InitMacKeys()
{
    for (const KeyCodeRange& row : sm_keyTable) {
        if (row.directions & KeyCodeRange::WinToQt) {
            for (int i = 0; i < row.count; ++i)
                sm_macKeys[static_cast<unsigned char>(row.virtualKey + i)] = row.qtKey + i;
        }
    }
    return true;
}

void CConverter::CleanUp()
{
}

unsigned char CConverter::QtKeyToVirtualKey(int qtKey)
{
    if (qtKey > kHighestQtKey)
        return 0;
    if (sm_winKeys.empty() && !InitWinKeys())
        return 0;
    const auto found = sm_winKeys.find(qtKey);
    return found != sm_winKeys.end() ? found->second : 0;
}

int CConverter::VirtualKeyToQtKey(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > UCHAR_MAX)
        return 0;
    if (sm_macKeys.empty() && !InitMacKeys())
        return 0;
    const auto found = sm_macKeys.find(static_cast<unsigned char>(virtualKey));
    return found != sm_macKeys.end() ? found->second : 0;
}

bool CConverter::CString2FSRef(const char* path, FSRef& fsRef)
{
    if (path == nullptr || *path == '\0')
        return false;
    // Like the platform call, only a path to something that exists resolves.
    char* resolved = ::realpath(path, nullptr);
    if (resolved == nullptr)
        return false;
    fsRef.path = resolved;
    std::free(resolved);
    return true;
}

} // namespace qn
