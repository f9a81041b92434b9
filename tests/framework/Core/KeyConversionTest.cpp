#include "Mac/MacMFC/Core/Converter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QKeyEvent>

#include <map>

namespace qn {
namespace {

using WinKeys = std::map<int, unsigned char>;
using MacKeys = std::map<unsigned char, int>;

// The expected contents of the two maps, written out independently of the
// converter's own table.
WinKeys ExpectedWinKeys()
{
    WinKeys keys;
    for (int c = '0'; c <= '9'; ++c)
        keys[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        keys[c] = static_cast<unsigned char>(c);
    for (int i = 0; i < 15; ++i)
        keys[Qt::Key_F1 + i] = static_cast<unsigned char>(112 + i);
    const WinKeys singles = {
        {0x20, 32},         {0x01000001, 9},   {0x01000003, 8},   {0x01000004, 13},  {0x01000005, 13},
        {0x01000000, 27},   {0x01000020, 16},  {0x01000021, 17},  {0x01000024, 20},  {0x01000025, 144},
        {0x01000006, 45},   {0x01000007, 46},  {0x01000010, 36},  {0x01000011, 35},  {0x01000016, 33},
        {0x01000017, 34},   {0x01000012, 37},  {0x01000013, 38},  {0x01000014, 39},  {0x01000015, 40},
        {'{', 219},         {'}', 221},        {'\\', 220},       {';', 186},        {'`', 222},
        {',', 188},         {'.', 190},        {'/', 191},        {'=', 146},        {'*', 106},
        {'-', 109},         {'+', 107},
    };
    keys.insert(singles.begin(), singles.end());
    return keys;
}

MacKeys ExpectedMacKeys()
{
    MacKeys keys;
    for (int c = '0'; c <= '9'; ++c)
        keys[static_cast<unsigned char>(c)] = c;
    for (int c = 'A'; c <= 'Z'; ++c)
        keys[static_cast<unsigned char>(c)] = c;
    for (int i = 0; i < 15; ++i)
        keys[static_cast<unsigned char>(112 + i)] = Qt::Key_F1 + i;
    for (int i = 0; i < 10; ++i)
        keys[static_cast<unsigned char>(96 + i)] = '0' + i; // numeric keypad
    const MacKeys singles = {
        {32, Qt::Key_Space},     {9, Qt::Key_Tab},       {8, Qt::Key_Backspace}, {13, Qt::Key_Enter},
        {27, Qt::Key_Escape},    {16, Qt::Key_Shift},    {17, Qt::Key_Control},  {20, Qt::Key_CapsLock},
        {144, Qt::Key_NumLock},  {45, Qt::Key_Insert},   {46, Qt::Key_Delete},   {36, Qt::Key_Home},
        {35, Qt::Key_End},       {33, Qt::Key_PageUp},   {34, Qt::Key_PageDown}, {37, Qt::Key_Left},
        {38, Qt::Key_Up},        {39, Qt::Key_Right},    {40, Qt::Key_Down},     {219, '['},
        {221, ']'},              {220, '\\'},            {186, ';'},             {222, '`'},
        {188, ','},              {190, '.'},             {191, '/'},             {109, '-'},
        {107, '+'},
    };
    keys.insert(singles.begin(), singles.end());
    return keys;
}

TEST(KeyConversion, MapsHoldExactlyTheirEntries)
{
    EXPECT_TRUE(CConverter::InitWinKeys());
    EXPECT_TRUE(CConverter::InitMacKeys());
    EXPECT_EQ(CConverter::sm_winKeys.size(), 83u);
    EXPECT_EQ(CConverter::sm_macKeys.size(), 90u);
    EXPECT_EQ(CConverter::sm_winKeys, ExpectedWinKeys());
    EXPECT_EQ(CConverter::sm_macKeys, ExpectedMacKeys());

    // Filling again overwrites with the same values.
    EXPECT_TRUE(CConverter::InitWinKeys());
    EXPECT_TRUE(CConverter::InitMacKeys());
    EXPECT_EQ(CConverter::sm_winKeys, ExpectedWinKeys());
    EXPECT_EQ(CConverter::sm_macKeys, ExpectedMacKeys());

    CConverter::CleanUp(); // nothing to release
    EXPECT_EQ(CConverter::sm_winKeys.size(), 83u);
}

TEST(KeyConversion, MapsAreFilledOnFirstLookup)
{
    CConverter::sm_winKeys.clear();
    CConverter::sm_macKeys.clear();
    EXPECT_EQ(CConverter::QtKeyToVirtualKey('A'), 65);
    EXPECT_EQ(CConverter::sm_winKeys.size(), 83u);
    EXPECT_TRUE(CConverter::sm_macKeys.empty());
    EXPECT_EQ(CConverter::VirtualKeyToQtKey(68), 68);
    EXPECT_EQ(CConverter::sm_macKeys.size(), 90u);
}

// The modifier states a key can arrive with.
const Qt::KeyboardModifiers kModifierStates[] = {
    Qt::NoModifier,
    Qt::ShiftModifier,
    Qt::ControlModifier,
    Qt::MetaModifier,
    Qt::ShiftModifier | Qt::ControlModifier,
    Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier,
};

// Converts the key of a key press as the event bridge sees it: the modifiers
// travel beside the key code, not in it (Qt even adjusts them for a press of a
// modifier key itself), so only key() is converted.
unsigned char ConvertKeyPress(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
    return CConverter::QtKeyToVirtualKey(press.key());
}

TEST(KeyConversion, WholeTableRoundTripsWithShiftControlAndMeta)
{
    int rowsBothWays = 0;
    for (const KeyCodeRange& row : CConverter::sm_keyTable) {
        ASSERT_GT(row.count, 0);
        for (int i = 0; i < row.count; ++i) {
            const int qt = row.qtKey + i;
            const int vk = row.virtualKey + i;
            SCOPED_TRACE(::testing::Message() << "Qt key 0x" << std::hex << qt << std::dec << ", virtual key " << vk);

            if (row.directions & KeyCodeRange::QtToWin) {
                for (const Qt::KeyboardModifiers modifiers : kModifierStates) {
                    EXPECT_EQ(ConvertKeyPress(qt, modifiers), vk) << "modifiers 0x" << std::hex << modifiers;
                    // A code that carries modifier flags is not a key code.
                    if (modifiers != Qt::NoModifier) {
                        EXPECT_EQ(CConverter::QtKeyToVirtualKey(qt | static_cast<int>(modifiers)), 0);
                    }
                }
            }
            if (row.directions & KeyCodeRange::WinToQt) {
                EXPECT_EQ(CConverter::VirtualKeyToQtKey(vk), qt);
            }
            if (row.directions == KeyCodeRange::BothWays) {
                ++rowsBothWays;
                for (const Qt::KeyboardModifiers modifiers : kModifierStates)
                    EXPECT_EQ(CConverter::VirtualKeyToQtKey(ConvertKeyPress(qt, modifiers)), qt);
                EXPECT_EQ(CConverter::QtKeyToVirtualKey(CConverter::VirtualKeyToQtKey(vk)), vk);
            }
        }
    }
    EXPECT_EQ(rowsBothWays, 78);
}

TEST(KeyConversion, OneWayEntries)
{
    // Return and Enter both give 13, which goes back to Enter only.
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_Return), 13);
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_Enter), 13);
    EXPECT_EQ(CConverter::VirtualKeyToQtKey(13), Qt::Key_Enter);

    // The bracket keys come from the brace codes and go back to the brackets;
    // an unshifted bracket press has no virtual key.
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_BraceLeft), 219);
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_BraceRight), 221);
    EXPECT_EQ(CConverter::VirtualKeyToQtKey(219), Qt::Key_BracketLeft);
    EXPECT_EQ(CConverter::VirtualKeyToQtKey(221), Qt::Key_BracketRight);
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_BracketLeft), 0);
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_BracketRight), 0);

    // '=' and '*' have no way back.
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_Equal), 146);
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_Asterisk), 106);
    EXPECT_EQ(CConverter::VirtualKeyToQtKey(146), 0);
    EXPECT_EQ(CConverter::VirtualKeyToQtKey(106), 0);

    // The keypad digits have no way there: the digit codes give the main digits.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(CConverter::VirtualKeyToQtKey(96 + i), '0' + i);
        EXPECT_EQ(CConverter::QtKeyToVirtualKey(CConverter::VirtualKeyToQtKey(96 + i)), '0' + i);
    }
}

TEST(KeyConversion, KeysWithoutConversionGiveZero)
{
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_A), 65);
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_F15), 126);
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_F16), 0);
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_Alt), 0);
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_Meta), 0);
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_VolumeUp), 0);
    EXPECT_EQ(CConverter::QtKeyToVirtualKey('a'), 0); // letters arrive upper-case
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(0), 0);
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(-1), 0);
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(Qt::Key_unknown), 0); // 0x1FFFFFF, the highest looked up
    EXPECT_EQ(CConverter::QtKeyToVirtualKey(0x02000000), 0);

    EXPECT_EQ(CConverter::VirtualKeyToQtKey(68), 68);
    EXPECT_EQ(CConverter::VirtualKeyToQtKey(0), 0);
    EXPECT_EQ(CConverter::VirtualKeyToQtKey(18), 0); // Alt
    EXPECT_EQ(CConverter::VirtualKeyToQtKey(127), 0);
    EXPECT_EQ(CConverter::VirtualKeyToQtKey(255), 0);
    EXPECT_EQ(CConverter::VirtualKeyToQtKey(256 + 65), 0); // not a virtual key
    EXPECT_EQ(CConverter::VirtualKeyToQtKey(-1), 0);
}

TEST(KeyConversion, FileReferenceOfAPath)
{
    FSRef ref;
    EXPECT_FALSE(CConverter::CString2FSRef(nullptr, ref));
    EXPECT_FALSE(CConverter::CString2FSRef("", ref));
    const QString dir = QDir(test::SandboxDir()).filePath("fsref");
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_FALSE(CConverter::CString2FSRef(QDir(dir).filePath("missing.wav").toUtf8().constData(), ref));
    EXPECT_TRUE(ref.path.empty());

    QFile file(QDir(dir).filePath("out.wav"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString canonical = QFileInfo(file.fileName()).canonicalFilePath();

    // A path with a detour resolves to the same reference.
    const QByteArray detour = (dir + "/../fsref/./out.wav").toUtf8();
    ASSERT_TRUE(CConverter::CString2FSRef(detour.constData(), ref));
    EXPECT_EQ(QString::fromStdString(ref.path), canonical);

    FSRef folder;
    ASSERT_TRUE(CConverter::CString2FSRef(dir.toUtf8().constData(), folder));
    EXPECT_EQ(QString::fromStdString(folder.path), QFileInfo(dir).canonicalFilePath());
}

} // namespace
} // namespace qn
