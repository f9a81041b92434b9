#include "Mac/MacMFC/WinApi/WinApiSystem.h"

#include "../GdiTestSupport.h"

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/GDI/Rgn.h"
#include "Mac/MacOthers/System/MacPreferences.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

// Runs the call with the not-implemented warning switched on and answers
// what it printed on standard error.
std::string StderrOf(const std::function<void()>& call)
{
    const char* set = std::getenv("QN_NOT_IMPLEMENTED");
    const std::string keep = set != nullptr ? set : "";
    unsetenv("QN_NOT_IMPLEMENTED");
    testing::internal::CaptureStderr();
    call();
    std::string printed = testing::internal::GetCapturedStderr();
    if (set != nullptr)
        setenv("QN_NOT_IMPLEMENTED", keep.c_str(), 1);
    return printed;
}

// --- Registry ----------------------------------------------------------------

// A key value no call may hand out or write over.
HKEY const kUntouchedKey = reinterpret_cast<HKEY>(0x5A5A);

struct RegistryCase
{
    const char* name;
    std::function<long(HKEY*, unsigned char*, unsigned int*, unsigned int*)> call;
    long result;
};

TEST(WinApiSystemRegistry, StubsAnswerFixedResultsAndWriteNothing)
{
    const std::vector<RegistryCase> cases = {
        {"RegCreateKeyExA",
         [](HKEY* key, unsigned char*, unsigned int*, unsigned int* disposition) {
             return RegCreateKeyExA(nullptr, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key, disposition);
         },
         ERROR_OPEN_FAILED},
        {"RegSetValueExA",
         [](HKEY*, unsigned char* data, unsigned int* size, unsigned int*) {
             return RegSetValueExA(nullptr, "Value", 0, REG_BINARY, data, *size);
         },
         ERROR_OPEN_FAILED},
        {"RegEnumKeyExA",
         [](HKEY*, unsigned char* data, unsigned int* size, unsigned int* type) {
             return RegEnumKeyExA(nullptr, 0, reinterpret_cast<char*>(data), size, nullptr, nullptr, type, nullptr);
         },
         ERROR_OPEN_FAILED},
        {"RegDeleteKeyA", [](HKEY*, unsigned char*, unsigned int*, unsigned int*) { return RegDeleteKeyA(nullptr, "Key"); },
         ERROR_OPEN_FAILED},
        {"RegQueryValueExA",
         [](HKEY*, unsigned char* data, unsigned int* size, unsigned int* type) {
             return RegQueryValueExA(nullptr, "Value", nullptr, type, data, size);
         },
         ERROR_SUCCESS},
        {"RegQueryValueExA_GetRegTypeForNumber",
         [](HKEY*, unsigned char* data, unsigned int* size, unsigned int* type) {
             return RegQueryValueExA_GetRegTypeForNumber(nullptr, "Value", nullptr, type, data, size);
         },
         ERROR_SUCCESS},
    };
    for (const RegistryCase& c : cases) {
        SCOPED_TRACE(c.name);
        HKEY key = kUntouchedKey;
        unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        unsigned int size = sizeof data;
        unsigned int type = 0xABCD;
        std::string printed = StderrOf([&] { EXPECT_EQ(c.call(&key, data, &size, &type), c.result); });
        EXPECT_EQ(printed, "");
        EXPECT_EQ(key, kUntouchedKey);
        EXPECT_EQ(size, sizeof data);
        EXPECT_EQ(type, 0xABCDu);
        const unsigned char expected[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(std::memcmp(data, expected, sizeof data), 0);
    }
}

TEST(WinApiSystemRegistry, OpenKeyFailsWithAWarningAndGivesNoKey)
{
    for (HKEY parent : {static_cast<HKEY>(nullptr), kUntouchedKey}) {
        HKEY key = kUntouchedKey;
        std::string printed =
            StderrOf([&] { EXPECT_EQ(RegOpenKeyExA(parent, "Software\\Quillatone", 0, KEY_READ, &key), 110); });
        EXPECT_NE(printed.find("NOT_IMPLEMENTED_WARN: TODO: implement"), std::string::npos) << printed;
        EXPECT_EQ(key, kUntouchedKey);
    }
}

TEST(WinApiSystemRegistry, CloseKeyDeletesTheSettingsObject)
{
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
    // Under the address sanitizer a key closed twice or never deleted shows.
    EXPECT_EQ(RegCloseKey(new CMacPreferences("QuillatoneTests", "WinApiSystemTest")), ERROR_SUCCESS);
}

// --- Drawing entry points --------------------------------------------------

TEST(WinApiSystemGdi, SelectObjectAnswersThePreviousObjectOfItsKind)
{
    QImage image = test::WhiteImage(4, 4);
    CDC dc(nullptr, new QPainter(&image), nullptr);
    void* hdc = dc.GetSafeHdc();
    CPen red, blue;
    red.CreatePen(0, 1, test::kRed);
    blue.CreatePen(0, 1, test::kBlue);
    CBrush green;
    green.CreateSolidBrush(test::kGreen);
    CFont font;
    font.CreatePointFont(120, "Geneva", nullptr);
    CGdiObject* const startPen = dc.GetCurrentPen();
    CGdiObject* const startBrush = dc.GetCurrentBrush();
    CGdiObject* const startFont = dc.GetCurrentFont();

    struct Step
    {
        const char* what;
        CGdiObject* object;
        CGdiObject* previous;
    };
    const std::vector<Step> steps = {
        {"first pen", &red, startPen},
        {"second pen", &blue, &red},
        {"brush", &green, startBrush},
        {"font", &font, startFont},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(SelectObject(hdc, step.object), step.previous);
    }
    EXPECT_EQ(dc.GetCurrentBrush(), &green);
    EXPECT_EQ(dc.GetCurrentFont(), &font);
}

TEST(WinApiSystemGdi, SelectObjectSelectsNothingItCannot)
{
    QImage image = test::WhiteImage(4, 4);
    CDC dc(nullptr, new QPainter(&image), nullptr);
    CPen pen;
    pen.CreatePen(0, 1, test::kRed);
    CRgn region;
    region.CreateRectRgn(0, 0, 2, 2);
    CBitmap bitmap;
    QImage other = test::WhiteImage(4, 4);
    QPainter loose(&other);
    SelectObject(dc.GetSafeHdc(), &pen);
    ASSERT_EQ(dc.GetCurrentPen(), &pen);

    struct Case
    {
        const char* what;
        void* hdc;
        CGdiObject* object;
    };
    const std::vector<Case> cases = {
        {"null object", dc.GetSafeHdc(), nullptr},
        {"region", dc.GetSafeHdc(), &region},
        {"bitmap", dc.GetSafeHdc(), &bitmap},
        {"null painter", nullptr, &pen},
        {"painter of no context", &loose, &pen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SelectObject(c.hdc, c.object), nullptr);
        EXPECT_EQ(dc.GetCurrentPen(), &pen);
    }
}

TEST(WinApiSystemGdi, DeleteDCDestroysALoosePainter)
{
    EXPECT_EQ(DeleteDC(nullptr), 1);
    QImage image = test::WhiteImage(4, 4);
    // Under the address sanitizer a painter left behind shows as a leak.
    EXPECT_EQ(DeleteDC(new QPainter(&image)), 1);
}

TEST(WinApiSystemGdi, DeleteDCOfAContextsPainterGoesThroughTheContext)
{
    QImage image = test::WhiteImage(4, 4);
    {
        CDC dc(nullptr, new QPainter(&image), nullptr);
        EXPECT_EQ(DeleteDC(dc.GetSafeHdc()), 1);
        // The context forgets the painter, so it neither draws with it
        // nor deletes it again when it goes.
        EXPECT_EQ(dc.GetSafeHdc(), nullptr);
        dc.FillSolidRect(0, 0, 4, 4, test::kBlack);
    }
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(WinApiSystemGdi, EveryColourIsItsOwnNearest)
{
    for (COLORREF colour : {0x00000000u, 0x00FFFFFFu, 0x000000FFu, 0x00123456u, 0x7F102030u, 0xFF000000u})
        EXPECT_EQ(GetNearestColor(nullptr, colour), colour) << std::hex << colour;
}

TEST(WinApiSystemGdi, EntryPointsWithoutACounterpartAnswerNothing)
{
    CPen pen;
    pen.CreatePen(0, 1, test::kRed);
    int token = 0;
    struct Case
    {
        const char* name;
        std::function<long long()> call;
    };
    const std::vector<Case> cases = {
        {"GetStockObject", [] { return reinterpret_cast<long long>(GetStockObject(0)); }},
        {"DeleteObject", [&] { return static_cast<long long>(DeleteObject(&pen)); }},
        {"LoadBitmapA", [&] { return reinterpret_cast<long long>(LoadBitmapA(&token, "IDB_TOOLS")); }},
        {"LoadBitmapW", [&] { return reinterpret_cast<long long>(LoadBitmapW(&token, L"IDB_TOOLS")); }},
        {"DestroyIcon", [&] { return static_cast<long long>(DestroyIcon(&token)); }},
        {"EnumFontFamiliesExA",
         [&] { return static_cast<long long>(EnumFontFamiliesExA(&token, nullptr, nullptr, 0, 0)); }},
        {"EnumFontFamiliesExW",
         [&] { return static_cast<long long>(EnumFontFamiliesExW(&token, nullptr, nullptr, 0, 0)); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), 0) << c.name;
    // DeleteObject leaves the object as it was.
    EXPECT_EQ(pen.GetSafeHandle(), &pen);
}

} // namespace
} // namespace qn
