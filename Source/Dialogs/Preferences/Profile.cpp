#include "Dialogs/Preferences/Profile.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qn {

namespace {

constexpr unsigned int kPackedRectBytes = 8;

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
    CWinApp* app = AfxGetApp();
    if (rect == nullptr || app == nullptr)
        return 0;
    const Entry entry = Parse(id);
    unsigned char* data = nullptr;
    unsigned int length = 0;
    if (!app->GetProfileBinary(entry.parts[0].GetString(), entry.parts[1].GetString(), &data, &length))
        return 0;
    // A shorter value fills its own bytes; the rest reads as zero.
    unsigned char bytes[kPackedRectBytes] = {};
    if (data != nullptr)
        std::memcpy(bytes, data, std::min(length, kPackedRectBytes));
    delete[] data;
    *rect = Unpack(bytes);
    return 1;
}

int CProfile::WriteProfileRect(unsigned int id, const tagRECT* rect)
{
    CWinApp* app = AfxGetApp();
    if (rect == nullptr || app == nullptr)
        return 0;
    const Entry entry = Parse(id);
    unsigned char bytes[kPackedRectBytes];
    Pack(*rect, bytes);
    return app->WriteProfileBinary(entry.parts[0].GetString(), entry.parts[1].GetString(), bytes, kPackedRectBytes) != 0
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

} // namespace qn
