#include "Dialogs/Preferences/Profile.h"

#include "Mac/MacMFC/Controls/ControlBar.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/DesktopRect.h"
#include "Mac/MacMFC/WinApi/WinApiRegistry.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qn {

namespace {

constexpr unsigned int kPackedRectBytes = 8;
constexpr unsigned int kToolBarId = 59392;
constexpr unsigned int kStatusBarId = 59393;
// The registry's local-machine root, its access masks and result codes.
const auto kLocalMachine = reinterpret_cast<CMacPreferences*>(static_cast<std::uintptr_t>(0x80000002u));
constexpr unsigned int kQueryAccess = 1;
constexpr unsigned int kDeleteTreeAccess = 0x10008;
constexpr long kNoMoreItems = 259;
constexpr long kBadKey = 1010;

struct Entry
{
    CString parts[3];
};

Entry Parse(unsigned int id)
{
    Entry entry;
    CProfile::ParseEntry(id, entry.parts);
    return entry;
}

// Cuts `text` at its first line feed; what follows goes to `rest` (the
// whole text when there is none).
void SplitAtLineFeed(CString& text, CString& rest)
{
    const std::string whole = text.GetString();
    const std::size_t feed = whole.find('\n');
    if (feed == std::string::npos) {
        rest = CString(whole.c_str());
        return;
    }
    rest = CString(whole.substr(feed + 1).c_str());
    text = CString(whole.substr(0, feed).c_str());
}

// Read from its last character to its first, a '-' negating what was read
// and ending the reading.
int ParseDefault(const CString& text)
{
    const std::string digits = text.GetString();
    long long sum = 0;
    long long place = 1;
    for (auto c = digits.rbegin(); c != digits.rend(); ++c) {
        if (*c == '-') {
            sum = -sum;
            break;
        }
        sum += (*c - '0') * place;
        place *= 10;
        // Nothing longer than an int is a default of ours.
        if (place > 10000000000LL)
            break;
    }
    return static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}

void Pack(const tagRECT& rect, unsigned char* bytes)
{
    const int values[4] = {rect.left, rect.top, rect.right, rect.bottom};
    for (int i = 0; i < 4; ++i) {
        const auto value = static_cast<uint16_t>(values[i] & 0xFFFF);
        bytes[2 * i] = static_cast<unsigned char>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(value >> 8);
    }
}

tagRECT Unpack(const unsigned char* bytes)
{
    int values[4];
    for (int i = 0; i < 4; ++i)
        values[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return tagRECT{values[0], values[1], values[2], values[3]};
}

} // namespace

int CProfile::ParseEntry(unsigned int id, CString* parts)
{
    if (parts == nullptr)
        return 0;
    if (!parts[0].LoadStringA(id))
        return 0;
    SplitAtLineFeed(parts[0], parts[1]);
    SplitAtLineFeed(parts[1], parts[2]);
    return 1;
}

int CProfile::GetProfileInt(unsigned int id)
{
    const Entry entry = Parse(id);
    const int fallback = ParseDefault(entry.parts[2]);
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return fallback;
    return static_cast<int>(app->GetProfileInt(entry.parts[0].GetString(), entry.parts[1].GetString(), fallback));
}

int CProfile::WriteProfileInt(unsigned int id, int value)
{
    const Entry entry = Parse(id);
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->WriteProfileInt(entry.parts[0].GetString(), entry.parts[1].GetString(), value) != 0
               ? 1
               : 0;
}

int CProfile::GetProfileRect(unsigned int id, tagRECT* rect)
{
    if (rect == nullptr)
        return 0;
    // A shorter value fills its own bytes; the rest reads as zero.
    unsigned char bytes[kPackedRectBytes] = {};
    if (!GetProfileBinary(id, bytes, kPackedRectBytes))
        return 0;
    *rect = Unpack(bytes);
    return 1;
}

int CProfile::WriteProfileRect(unsigned int id, const tagRECT* rect)
{
    if (rect == nullptr)
        return 0;
    unsigned char bytes[kPackedRectBytes];
    Pack(*rect, bytes);
    return WriteProfileBinary(id, bytes, kPackedRectBytes);
}

CString CProfile::GetProfileString(unsigned int id)
{
    const Entry entry = Parse(id);
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return entry.parts[2];
    return app->GetProfileString(entry.parts[0].GetString(), entry.parts[1].GetString(), entry.parts[2].GetString());
}

int CProfile::WriteProfileString(unsigned int id, const char* value)
{
    const Entry entry = Parse(id);
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->WriteProfileString(entry.parts[0].GetString(), entry.parts[1].GetString(), value) != 0
               ? 1
               : 0;
}

int CProfile::GetProfileBinary(unsigned int id, void* buffer, unsigned int size)
{
    CWinApp* app = AfxGetApp();
    if (buffer == nullptr || app == nullptr)
        return 0;
    const Entry entry = Parse(id);
    unsigned char* data = nullptr;
    unsigned int length = 0;
    if (!app->GetProfileBinary(entry.parts[0].GetString(), entry.parts[1].GetString(), &data, &length)) {
        delete[] data;
        return 0;
    }
    if (data != nullptr)
        std::memcpy(buffer, data, std::min(length, size));
    delete[] data;
    return 1;
}

int CProfile::WriteProfileBinary(unsigned int id, const void* data, unsigned int size)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || (data == nullptr && size != 0))
        return 0;
    const Entry entry = Parse(id);
    return app->WriteProfileBinary(entry.parts[0].GetString(), entry.parts[1].GetString(),
                                   static_cast<const unsigned char*>(data), size) != 0
               ? 1
               : 0;
}

int CProfile::WriteProfileWindowRect(unsigned int id, CWnd* window)
{
    if (window == nullptr || window->IsZoomed() || window->IsIconic())
        return 0;
    CRect rect(0, 0, 0, 0);
    window->GetWindowRect(&rect);
    return WriteProfileRect(id, &rect);
}

int CProfile::GetProfileWindowRect(unsigned int id, CWnd* window)
{
    if (window == nullptr)
        return 0;
    CRect desktop(0, 0, 0, 0);
    GetDesktopRect(desktop);
    CRect stored(0, 0, 0, 0);
    if (!GetProfileRect(id, &stored))
        return 0;
    if (CWnd* parent = window->GetParent())
        parent->ScreenToClient(&stored);
    CRect place(0, 0, 0, 0);
    if (!place.IntersectRect(&stored, &desktop))
        place.SetRectEmpty();
    window->MoveWindow(&place, 0);
    return 1;
}

namespace {

CString WholeText(unsigned int id)
{
    CString text;
    text.LoadStringA(id);
    return text;
}

// A bar the frame does not have is not stored as hidden: a later start
// whose frame has it shows it.
bool BarHidden(CFrameWnd* frame, unsigned int barId)
{
    CControlBar* bar = frame->GetControlBar(barId);
    return bar != nullptr && bar->IsVisible() == 0;
}

void ShowBar(CFrameWnd* frame, unsigned int barId, bool show)
{
    if (CControlBar* bar = frame->GetControlBar(barId))
        frame->ShowControlBar(bar, show ? 1 : 0, 0);
}

} // namespace

void CProfile::LoadBarState(unsigned int id, CFrameWnd* frame)
{
    if (frame != nullptr)
        frame->LoadBarState(WholeText(id).GetString());
}

void CProfile::SaveBarState(unsigned int id, CFrameWnd* frame)
{
    if (frame != nullptr)
        frame->SaveBarState(WholeText(id).GetString());
}

void CProfile::LoadStandardBarState(unsigned int id, CFrameWnd* frame)
{
    if (frame == nullptr)
        return;
    const int state = GetProfileInt(id);
    ShowBar(frame, kToolBarId, (state & 1) == 0);
    ShowBar(frame, kStatusBarId, (state & 2) == 0);
}

int CProfile::SaveStandardBarState(unsigned int id, CFrameWnd* frame)
{
    if (frame == nullptr)
        return 0;
    const int state = (BarHidden(frame, kToolBarId) ? 1 : 0) | (BarHidden(frame, kStatusBarId) ? 2 : 0);
    return WriteProfileInt(id, state);
}

CString CProfile::GetHKLMString(unsigned int keyPathId, unsigned int entryId)
{
    const CString keyPath = WholeText(keyPathId);
    const Entry entry = Parse(entryId);
    if (keyPath.IsEmpty() || entry.parts[1].IsEmpty())
        return entry.parts[2];
    CMacPreferences* key = nullptr;
    if (RegOpenKeyExA(kLocalMachine, keyPath.GetString(), 0, kQueryAccess, &key) != ERROR_SUCCESS)
        return entry.parts[2];
    std::vector<char> buffer(1024, '\0');
    unsigned int size = static_cast<unsigned int>(buffer.size()) - 1;
    unsigned int type = 0;
    const long query = RegQueryValueExA(key, entry.parts[1].GetString(), nullptr, &type,
                                        reinterpret_cast<unsigned char*>(buffer.data()), &size);
    if (RegCloseKey(key) != ERROR_SUCCESS || query != ERROR_SUCCESS)
        return entry.parts[2];
    return CString(buffer.data());
}

int CProfile::QueryRegValue(CMacPreferences* root, const char* subKey, const char* valueName, void* data,
                            unsigned int* size, unsigned int* type)
{
    if (root == nullptr || subKey == nullptr || valueName == nullptr || data == nullptr || size == nullptr ||
        type == nullptr)
        return 0;
    CMacPreferences* key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, kQueryAccess, &key) != ERROR_SUCCESS)
        return 0;
    const long query = RegQueryValueExA(key, valueName, nullptr, type, static_cast<unsigned char*>(data), size);
    const long close = RegCloseKey(key);
    return query == ERROR_SUCCESS && close == ERROR_SUCCESS ? 1 : 0;
}

int CProfile::SetHKLMString(unsigned int, unsigned int, const CString&)
{
    return 0;
}

int CProfile::SetRegValue(CMacPreferences* root, const char* subKey, const char* valueName, const void* data,
                          unsigned int size, unsigned int type)
{
    if (root == nullptr || subKey == nullptr || valueName == nullptr || data == nullptr || size == 0 || type == 0)
        return 0;
    CMacPreferences* key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, kQueryAccess, &key) != ERROR_SUCCESS)
        return 0;
    const long set = RegSetValueExA(key, valueName, 0, type, static_cast<const unsigned char*>(data), size);
    const long close = RegCloseKey(key);
    return set == ERROR_SUCCESS && close == ERROR_SUCCESS ? 1 : 0;
}

long CProfile::RegDeleteKeyAndSubKeys(CMacPreferences* parent, const char* name)
{
    if (name == nullptr || *name == '\0')
        return kBadKey;
    CMacPreferences* key = nullptr;
    const long opened = RegOpenKeyExA(parent, name, 0, kDeleteTreeAccess, &key);
    if (opened != ERROR_SUCCESS)
        return opened;
    long result = ERROR_SUCCESS;
    for (;;) {
        char subKey[256] = {};
        unsigned int size = sizeof subKey;
        const long listed = RegEnumKeyExA(key, 0, subKey, &size, nullptr, nullptr, nullptr, nullptr);
        if (listed == ERROR_SUCCESS) {
            result = RegDeleteKeyAndSubKeys(key, subKey);
            if (result != ERROR_SUCCESS)
                break;
            continue;
        }
        result = listed == kNoMoreItems ? RegDeleteKeyA(parent, name) : listed;
        break;
    }
    RegCloseKey(key);
    return result;
}

int CProfile::DelRegKey(CMacPreferences* root, unsigned int keyPathId, unsigned int subKeyId)
{
    const CString keyPath = WholeText(keyPathId);
    const CString subKey = WholeText(subKeyId);
    CMacPreferences* key = nullptr;
    if (RegOpenKeyExA(root, keyPath.GetString(), 0, kQueryAccess, &key) != ERROR_SUCCESS)
        return 0;
    RegDeleteKeyAndSubKeys(key, subKey.GetString());
    return RegCloseKey(key) == ERROR_SUCCESS ? 1 : 0;
}

int CProfile::SetRegKey(const char*, const char*, const char*)
{
    return 0;
}

void CProfile::RegisterShellFileType(unsigned int, int, const char*) {}

} // namespace qn
