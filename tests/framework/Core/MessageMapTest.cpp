#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/CmdTarget.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/MessageMap.h"
#include "Mac/MacMFC/Threads/WinThread.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include "../TestApp.h"

#include <gtest/gtest.h>

#include <QtWidgets/QAction>
#include <QtWidgets/QWidget>

#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qn {
namespace {

// ---------------------------------------------------------------------------
// Stand-ins for the drawing context and the menu: the signature thunks reach
// them only through FromHandle, Attach and Detach.

std::string Hex(const void* p)
{
    std::ostringstream out;
    out << "0x" << std::hex << reinterpret_cast<std::uintptr_t>(p);
    return out.str();
}

class FakeDC
{
public:
    static FakeDC* FromHandle(void* handle)
    {
        static FakeDC shared;
        shared.m_handle = handle;
        return &shared;
    }
    int Attach(void* handle)
    {
        m_handle = handle;
        ++attached;
        return handle != nullptr ? 1 : 0;
    }
    void* Detach()
    {
        --attached;
        void* handle = m_handle;
        m_handle = nullptr;
        return handle;
    }
    void* m_handle = nullptr;
    static int attached;   // contexts attached and not yet detached
};
int FakeDC::attached = 0;

class FakeMenu
{
public:
    static FakeMenu* FromHandle(void* handle)
    {
        static FakeMenu shared;
        shared.m_handle = handle;
        return &shared;
    }
    void* m_handle = nullptr;
};

// A window class of its own, for handlers that take a derived window type.
class NamedWnd : public CWnd
{
public:
    explicit NamedWnd(QWidget* widget) : CWnd(widget) {}
};

// Names of the test's window objects and widgets, for readable call logs.
std::map<const CWnd*, std::string> g_wndNames;
std::map<const QWidget*, std::string> g_widgetNames;

std::string Fmt(long long v) { return std::to_string(v); }
std::string Fmt(unsigned long long v) { return std::to_string(v); }
std::string Fmt(int v) { return std::to_string(v); }
std::string Fmt(unsigned int v) { return std::to_string(v); }
std::string Fmt(short v) { return std::to_string(v); }
std::string Fmt(const void* p) { return "ptr:" + Hex(p); }
std::string Fmt(const FakeDC* dc) { return "dc:" + Hex(dc->m_handle); }
std::string Fmt(const FakeMenu* menu) { return "menu:" + Hex(menu->m_handle); }
std::string Fmt(const CPoint& pt) { return "(" + std::to_string(pt.x) + "," + std::to_string(pt.y) + ")"; }
std::string Fmt(const NMHDR* hdr) { return "hdr:" + std::to_string(hdr->idFrom); }
std::string Fmt(const CCmdUI* ui) { return "ui:" + std::to_string(ui->m_nID); }
std::string Fmt(const CWnd* wnd)
{
    if (wnd == nullptr)
        return "null";
    const auto named = g_wndNames.find(wnd);
    if (named != g_wndNames.end())
        return named->second;
    // A temporary window object: says which widget it stands for and whether
    // the widget names it meanwhile.
    QWidget* widget = wnd->GetSafeHwnd();
    const bool bound = CWnd::FromHandle(widget) == wnd;
    return "tmp@" + g_widgetNames[widget] + (bound ? "" : "(unbound)");
}
std::string Fmt(const NamedWnd* wnd) { return Fmt(static_cast<const CWnd*>(wnd)); }

template <class... A>
std::string Join(const A&... args)
{
    std::string out;
    ((out += (out.empty() ? "" : ",") + Fmt(args)), ...);
    return out;
}

// ---------------------------------------------------------------------------
// A window with one handler for every signature.  Window signatures n are
// mapped at message WM_USER + n; command signatures also at WM_COMMAND with
// identifiers of their own.

constexpr unsigned int kCmdBase = 1000;
constexpr int kNotifyClick = -2;   // a notification code below zero, as the common controls use

class SignatureWnd : public CWnd
{
public:
    explicit SignatureWnd(QWidget* widget) : CWnd(widget) {}

    std::optional<std::string> log;   // the last call's arguments; empty: no call
    LRESULT ret = 0;                  // what the next handler returns
    int setCursorCalls = 0;
    LRESULT defWindowProcResult = 0;

    int OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message) override
    {
        ++setCursorCalls;
        EXPECT_EQ(pWnd, this);
        EXPECT_EQ(nHitTest, 1u);
        EXPECT_EQ(message, 0u);
        return 0;
    }
    LRESULT DefWindowProc(unsigned int, WPARAM, LPARAM) override { return defWindowProcResult; }

    template <class... A>
    void Log(const A&... args) { log = Join(args...); }

    int Sig1(FakeDC* dc) { Log(dc); return static_cast<int>(ret); }
    int Sig2(int b) { Log(b); return static_cast<int>(ret); }
    int Sig3(unsigned int u) { Log(u); return static_cast<int>(ret); }
    int Sig4(void* h) { Log(h); return static_cast<int>(ret); }
    int Sig5(CWnd* w, unsigned int a, unsigned int b) { Log(w, a, b); return static_cast<int>(ret); }
    int Sig6(CWnd* w, void* p) { Log(w, p); return static_cast<int>(ret); }
    int Sig7(void* p) { Log(p); return static_cast<int>(ret); }
    void* Sig8(FakeDC* dc, CWnd* w, unsigned int type) { Log(dc, w, type); return reinterpret_cast<void*>(ret); }
    LRESULT Sig9(FakeDC* dc, unsigned int type) { Log(dc, type); return ret; }
    int Sig10(unsigned int a, CWnd* w, unsigned int b) { Log(a, w, b); return static_cast<int>(ret); }
    int Sig11(unsigned int a, unsigned int b) { Log(a, b); return static_cast<int>(ret); }
    int Sig12(CWnd* w, unsigned int a, unsigned int b) { Log(w, a, b); return static_cast<int>(ret); }
    int Sig13(void* p) { Log(p); return static_cast<int>(ret); }
    LRESULT Sig14(WPARAM w, LPARAM l) { Log(w, l); return ret; }
    LRESULT Sig15(unsigned int a, unsigned int b, FakeMenu* m) { Log(a, b, m); return ret; }
    void Sig16() { Log(); }
    void Sig17(unsigned int u) { Log(u); }
    void Sig18(unsigned int a, LPARAM b) { Log(a, b); }
    void Sig19(unsigned int a, unsigned int b) { Log(a, b); }
    void Sig20(int x, int y) { Log(x, y); }
    void Sig21(unsigned int a, unsigned int b, unsigned int c) { Log(a, b, c); }
    void Sig22(unsigned int a, int b, int c) { Log(a, b, c); }
    void Sig23(unsigned int a, CWnd* w) { Log(a, w); }
    int Sig24(unsigned int u) { Log(u); return static_cast<int>(ret); }
    unsigned int Sig25(unsigned int u) { Log(u); return static_cast<unsigned int>(ret); }
    int Sig26() { Log(); return static_cast<int>(ret); }
    void Sig27(WPARAM w, LPARAM l) { Log(w, l); }
    void Sig28(int own, CWnd* a, CWnd* b) { Log(own, a, b); }
    void Sig29(FakeDC* dc) { Log(dc); }
    void Sig30(FakeMenu* m) { Log(m); }
    void Sig31(FakeMenu* m, unsigned int a, int b) { Log(m, a, b); }
    void Sig32(CWnd* w) { Log(w); }
    void Sig33(NamedWnd* w) { Log(w); }
    void Sig34(CWnd* w, unsigned int a, unsigned int b) { Log(w, a, b); }
    void Sig35(CWnd* w, CPoint pt) { Log(w, pt); }
    void Sig36(CWnd* w, void* h) { Log(w, h); }
    void* Sig37() { Log(); return reinterpret_cast<void*>(ret); }
    void Sig38(unsigned int a, CWnd* w, int b) { Log(a, w, b); }
    void Sig39(int code, int pos, CWnd* bar) { Log(code, pos, bar); }
    void Sig40(int code, int pos, CWnd* bar) { Log(code, pos, bar); }
    void Sig41(void* p) { Log(p); }
    void Sig42(unsigned int a, const char* p) { Log(a, static_cast<const void*>(p)); }
    void Sig43(int a, void* p) { Log(a, p); }
    int Sig44(int a, void* p) { Log(a, p); return static_cast<int>(ret); }
    unsigned int Sig45(CPoint pt) { Log(pt); return static_cast<unsigned int>(ret); }
    unsigned int Sig46() { Log(); return static_cast<unsigned int>(ret); }
    void Sig47(int a, void* p) { Log(a, p); }
    void Sig48(void* p) { Log(p); }
    void Sig49(unsigned int a, unsigned int b, void* h) { Log(a, b, h); }
    void Sig50(unsigned int flags, CPoint pt) { Log(flags, pt); }
    void Sig51(unsigned int a, void* p) { Log(a, p); }
    int Sig52(unsigned int flags, short delta, CPoint pt) { Log(flags, delta, pt); return static_cast<int>(ret); }
    void Sig53() { Log(); }
    int Sig54() { Log(); return static_cast<int>(ret); }
    void Sig55(unsigned int id) { Log(id); }
    int Sig56(unsigned int id) { Log(id); return static_cast<int>(ret); }
    void Sig57(NMHDR* hdr, LRESULT* res) { Log(hdr); *res = 42; *log += ",res"; }
    int Sig58(NMHDR* hdr, LRESULT* res) { Log(hdr); *res = 42; *log += ",res"; return static_cast<int>(ret); }
    void Sig59(unsigned int id, NMHDR* hdr, LRESULT* res) { Log(id, hdr); *res = 42; *log += ",res"; }
    int Sig60(unsigned int id, NMHDR* hdr, LRESULT* res) { Log(id, hdr); *res = 42; *log += ",res"; return static_cast<int>(ret); }
    void Sig61(CCmdUI* ui) { Log(ui); ui->m_bContinueRouting = ret != 0; }
    void Sig62(CCmdUI* ui, unsigned int id) { Log(ui, id); ui->m_bContinueRouting = ret != 0; }
    void Sig63(void* extra) { Log(extra); }
    int Sig64(void* extra) { Log(extra); return static_cast<int>(ret); }
    LRESULT Sig65() { Log(); return ret; }

    DECLARE_MESSAGE_MAP()
};

#define WND_SIG(n) ON_SIGNATURE(n, WM_USER + (n), 0, 0, 0, Sig##n)

BEGIN_MESSAGE_MAP(SignatureWnd, CWnd)
    WND_SIG(1) WND_SIG(2) WND_SIG(3) WND_SIG(4) WND_SIG(5) WND_SIG(6) WND_SIG(7) WND_SIG(8)
    WND_SIG(9) WND_SIG(10) WND_SIG(11) WND_SIG(12) WND_SIG(13) WND_SIG(14) WND_SIG(15) WND_SIG(16)
    WND_SIG(17) WND_SIG(18) WND_SIG(19) WND_SIG(20) WND_SIG(21) WND_SIG(22) WND_SIG(23) WND_SIG(24)
    WND_SIG(25) WND_SIG(26) WND_SIG(27) WND_SIG(28) WND_SIG(29) WND_SIG(30) WND_SIG(31) WND_SIG(32)
    WND_SIG(33) WND_SIG(34) WND_SIG(35) WND_SIG(36) WND_SIG(37) WND_SIG(38) WND_SIG(39) WND_SIG(40)
    WND_SIG(41) WND_SIG(42) WND_SIG(43) WND_SIG(44) WND_SIG(45) WND_SIG(46) WND_SIG(47) WND_SIG(48)
    WND_SIG(49) WND_SIG(50) WND_SIG(51) WND_SIG(52) WND_SIG(53) WND_SIG(54) WND_SIG(55) WND_SIG(56)
    WND_SIG(57) WND_SIG(58) WND_SIG(59) WND_SIG(60) WND_SIG(61) WND_SIG(62) WND_SIG(63) WND_SIG(64)
    WND_SIG(65)
    // Command entries.
    ON_SIGNATURE(AfxSig_v_v_v, WM_COMMAND, 0, kCmdBase + 16, kCmdBase + 16, Sig16)
    ON_COMMAND(kCmdBase + 53, Sig53)
    ON_CONTROL_REFLECT_EX(7, Sig54)
    ON_SIGNATURE(AfxSigCmd_b, WM_COMMAND, 0, kCmdBase + 54, kCmdBase + 54, Sig54)
    ON_COMMAND_RANGE(1550, 1559, Sig55)
    ON_COMMAND_EX(kCmdBase + 56, Sig56)
    ON_NOTIFY(kNotifyClick, kCmdBase + 57, Sig57)
    ON_SIGNATURE(AfxSigNotify_b, WM_NOTIFY, QN_NOTIFY_CODE(kNotifyClick), kCmdBase + 58, kCmdBase + 58, Sig58)
    ON_NOTIFY_RANGE(kNotifyClick, 1590, 1599, Sig59)
    ON_NOTIFY_EX(kNotifyClick, kCmdBase + 60, Sig60)
    ON_UPDATE_COMMAND_UI(kCmdBase + 61, Sig61)
    ON_UPDATE_COMMAND_UI_RANGE(1620, 1629, Sig62)
    ON_SIGNATURE(AfxSigCmd_v_pv, WM_COMMAND, 0, kCmdBase + 63, kCmdBase + 63, Sig63)
    ON_SIGNATURE(AfxSigCmd_b_pv, WM_COMMAND, 0, kCmdBase + 64, kCmdBase + 64, Sig64)
    // Commands after which the pointer is not refreshed, and one after which it is.
    ON_COMMAND(57600, Sig53)
    ON_COMMAND(57602, Sig53)
    ON_COMMAND(20991, Sig53)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// Fixture: three widgets with window objects, and the signature window.

class MessageMapSignatures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AfxResetMsgCache();
        m_widget1 = std::make_unique<QWidget>();
        m_widget2 = std::make_unique<QWidget>();
        m_selfWidget = std::make_unique<QWidget>();
        m_wnd1 = std::make_unique<NamedWnd>(m_widget1.get());
        m_wnd2 = std::make_unique<CWnd>(m_widget2.get());
        m_wnd = std::make_unique<SignatureWnd>(m_selfWidget.get());
        g_wndNames = {{m_wnd1.get(), "W1"}, {m_wnd2.get(), "W2"}, {m_wnd.get(), "Self"}};
        g_widgetNames = {{m_widget1.get(), "W1"}, {m_widget2.get(), "W2"}, {m_selfWidget.get(), "Self"}};
    }

    void TearDown() override
    {
        CWnd::ReleaseCapture();
        g_wndNames.clear();
        g_widgetNames.clear();
    }

    static long long Value(const void* p) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(p)); }

    std::unique_ptr<QWidget> m_widget1, m_widget2, m_selfWidget;
    std::unique_ptr<NamedWnd> m_wnd1;
    std::unique_ptr<CWnd> m_wnd2;
    std::unique_ptr<SignatureWnd> m_wnd;
};

// A parameter of a table row: a number, or one of the fixture's widgets or
// the control-colour record.
struct Param
{
    enum Kind { Number, Widget1, Widget2, Self, CtlColor } kind = Number;
    long long value = 0;
};
Param N(long long v) { return {Param::Number, v}; }
const Param W1{Param::Widget1, 0};
const Param W2{Param::Widget2, 0};
const Param SelfWidget{Param::Self, 0};
const Param CtlColorRecord{Param::CtlColor, 0};

constexpr const char* kNotCalled = nullptr;

struct WndSigCase
{
    unsigned int sig;
    Param wParam;
    Param lParam;
    LRESULT handlerReturns;
    const char* args;   // the handler's arguments, kNotCalled when it must not run
    bool handled;
    LRESULT result;
};

const WndSigCase kWndSigCases[] = {
    {1, N(0x1000), N(0), -5, "dc:0x1000", true, -5},
    {2, N(7), N(0), 1, "7", true, 1},
    {3, N(0x100000002), N(0), 0, "2", true, 0},
    {4, N(0x1000), N(0), 1, "ptr:0x1000", true, 1},
    {5, W1, N(0x00020001), -1, "W1,1,2", true, -1},
    {6, W2, N(0x2000), 1, "W2,ptr:0x2000", true, 1},
    {7, N(0), N(0x3000), 1, "ptr:0x3000", true, 1},
    {8, N(0), CtlColorRecord, 0x5000, "dc:0x4000,tmp@W1,3", true, 0x5000},
    {8, N(0), N(0), 0x5000, kNotCalled, false, 0},
    {9, N(0), CtlColorRecord, -7, "dc:0x4000,3", true, -7},
    {9, N(0), N(0), -7, kNotCalled, false, 0},
    {10, N(0x00050004), W2, -2, "4,W2,5", true, -2},
    {11, N(0xFFFF0001), N(0), 3, "1,65535", true, 3},
    {12, W1, N(0x00090008), 2, "W1,8,9", true, 2},
    {13, N(0), N(0x6000), -1, "ptr:0x6000", true, -1},
    {14, N(-1), N(-2), 0x123456789A, "18446744073709551615,-2", true, 0x123456789A},
    {15, N(0x00020001), N(0x7000), -3, "1,2,menu:0x7000", true, -3},
    {16, N(5), N(6), 9, "", true, 0},
    {17, N(9), N(0), 9, "9", true, 0},
    {18, N(1), N(2), 9, "1,2", true, 0},
    {19, N(0x00040003), N(0), 9, "3,4", true, 0},
    {20, N(0), N(0xFFFEFFFF), 9, "-1,-2", true, 0},
    {21, N(0x41), N(0x00010002), 9, "65,2,1", true, 0},
    {22, N(2), N(0xFFFF0010), 9, "2,16,65535", true, 0},
    {23, N(2), W1, 9, "2,W1", true, 0},
    {24, N(5), N(0), -4, "5", true, -4},
    {25, N(5), N(0), 0xFFFFFFFF, "5", true, 0xFFFFFFFF},
    {26, N(0), N(0), 1, "", true, 1},
    {27, N(3), N(-4), 9, "3,-4", true, 0},
    {28, W2, SelfWidget, 9, "1,Self,W2", true, 0},
    {28, W2, W1, 9, "0,W1,W2", true, 0},
    {29, N(0x1000), N(0), 9, "dc:0x1000", true, 0},
    {30, N(0x7000), N(0), 9, "menu:0x7000", true, 0},
    {31, N(0x7000), N(0x00010003), 9, "menu:0x7000,3,1", true, 0},
    {32, W1, N(0), 9, "W1", true, 0},
    {32, N(0), N(0), 9, "null", true, 0},
    {33, N(0), W1, 9, "W1", true, 0},
    {33, N(0), W2, 9, "null", true, 0},   // W2 is no NamedWnd
    {34, W1, N(0x00200010), 9, "W1,16,32", true, 0},
    {35, W1, N(0xFFFFFFFE), 9, "W1,(-2,-1)", true, 0},
    {36, W2, N(0x8000), 9, "W2,ptr:0x8000", true, 0},
    {37, N(0), N(0), 0x100000000, "", true, 0x100000000},
    {38, N(0x00010002), W1, 9, "2,W1,1", true, 0},
    {39, N(0xFFFF0005), W2, 9, "5,-1,W2", true, 0},
    {40, N(0x0003FFFF), W2, 9, "-1,3,null", true, 0},
    {41, N(0), N(0x9000), 9, "ptr:0x9000", true, 0},
    {42, N(1), N(0xA000), 9, "1,ptr:0xa000", true, 0},
    {43, N(4), N(0xB000), 9, "4,ptr:0xb000", true, 1},
    {44, N(4), N(0xB000), -1, "4,ptr:0xb000", true, -1},
    {45, N(0), N(0x00050006), 0xFFFFFFFE, "(6,5)", true, 0xFFFFFFFE},
    {46, N(0), N(0), 7, "", true, 7},
    {47, N(1), N(0xC000), 9, "1,ptr:0xc000", true, 0},
    {48, N(0), N(0xC000), 9, "ptr:0xc000", true, 0},
    {49, N(0x00020001), N(0xD000), 9, "1,2,ptr:0xd000", true, 0},
    {50, N(1), N(0xFFF0000A), 9, "1,(10,-16)", true, 0},
    {51, N(2), N(0xE000), 9, "2,ptr:0xe000", true, 1},
    {52, N(0xFF880008), N(0xFFFB0064), 1, "8,-120,(100,-5)", true, 1},
    {52, N(0xFF880008), N(0xFFFB0064), 0, "8,-120,(100,-5)", false, 0},
    {53, N(1), N(2), 9, kNotCalled, true, 0},
    {54, N(1), N(2), 9, kNotCalled, true, 0},
    {55, N(1), N(2), 9, kNotCalled, true, 0},
    {56, N(1), N(2), 9, kNotCalled, true, 0},
    {57, N(1), N(2), 9, kNotCalled, true, 0},
    {58, N(1), N(2), 9, kNotCalled, true, 0},
    {59, N(1), N(2), 9, kNotCalled, true, 0},
    {60, N(1), N(2), 9, kNotCalled, true, 0},
    {61, N(1), N(2), 9, kNotCalled, true, 0},
    {62, N(1), N(2), 9, kNotCalled, true, 0},
    {63, N(1), N(2), 9, kNotCalled, true, 0},
    {64, N(1), N(2), 9, kNotCalled, true, 0},
    {65, N(0), N(0), 0, "", true, 0},
    {65, N(0), N(0), 5, "", false, 0},
};

TEST_F(MessageMapSignatures, EveryWindowSignatureUnpacksItsParametersAndFormsItsResult)
{
    AFX_CTLCOLOR record = {m_widget1.get(), reinterpret_cast<QPainter*>(0x4000), 3};
    auto resolve = [&](const Param& p) -> long long {
        switch (p.kind) {
        case Param::Widget1: return Value(m_widget1.get());
        case Param::Widget2: return Value(m_widget2.get());
        case Param::Self: return Value(m_selfWidget.get());
        case Param::CtlColor: return Value(&record);
        default: return p.value;
        }
    };

    for (const WndSigCase& c : kWndSigCases) {
        SCOPED_TRACE("signature " + std::to_string(c.sig));
        m_wnd->log.reset();
        m_wnd->ret = c.handlerReturns;
        LRESULT result = -12345;
        const int handled = m_wnd->OnWndMsg(WM_USER + c.sig, static_cast<WPARAM>(resolve(c.wParam)),
                                            resolve(c.lParam), &result);

        EXPECT_EQ(handled != 0, c.handled);
        EXPECT_EQ(result, c.handled ? c.result : -12345) << "the result slot is written only when handled";
        if (c.args == kNotCalled) {
            EXPECT_FALSE(m_wnd->log.has_value()) << *m_wnd->log;
        } else {
            EXPECT_EQ(m_wnd->log.value_or("<not called>"), c.args);
        }
    }
    EXPECT_EQ(FakeDC::attached, 0) << "temporary drawing contexts are detached";
}

TEST_F(MessageMapSignatures, ControlColourBindsATemporaryWindowAndRestoresTheWidgetsOwn)
{
    AFX_CTLCOLOR record = {m_widget1.get(), reinterpret_cast<QPainter*>(0x4000), 3};
    m_wnd->OnWndMsg(WM_USER + AfxSig_CTLCOLOR, 0, Value(&record), nullptr);

    EXPECT_EQ(m_wnd->log.value_or(""), "dc:0x4000,tmp@W1,3");
    EXPECT_EQ(CWnd::FromHandle(m_widget1.get()), m_wnd1.get());

    QWidget bare;
    record.hWnd = &bare;
    g_widgetNames[&bare] = "bare";
    m_wnd->OnWndMsg(WM_USER + AfxSig_CTLCOLOR, 0, Value(&record), nullptr);
    EXPECT_EQ(m_wnd->log.value_or(""), "dc:0x4000,tmp@bare,3");
    EXPECT_EQ(CWnd::FromHandle(&bare), nullptr);
    EXPECT_FALSE(bare.property(CWnd::kControlPropertyCWndPtr).isValid());

    record.hWnd = nullptr;
    m_wnd->OnWndMsg(WM_USER + AfxSig_CTLCOLOR, 0, Value(&record), nullptr);
    EXPECT_EQ(m_wnd->log.value_or(""), "dc:0x4000,null,3");
}

TEST_F(MessageMapSignatures, UnknownSignatureCountsAsHandledWithoutCallingTheHandler)
{
    const AFX_MSGMAP_ENTRY* entry = AfxFindWndMsgEntry(m_wnd->GetMessageMap(), WM_USER + 16);
    ASSERT_NE(entry, nullptr);
    AFX_MSGMAP_ENTRY unknown = *entry;
    for (unsigned int sig : {0u, 66u, 1000u}) {
        unknown.nSig = sig;
        m_wnd->log.reset();
        LRESULT result = 7;
        EXPECT_TRUE(AfxDispatchMsgBySignature(m_wnd.get(), unknown, 0, 0, &result));
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(m_wnd->log.has_value());
    }
}

TEST_F(MessageMapSignatures, WindowProcFallsBackToDefWindowProcWhenNotHandled)
{
    m_wnd->defWindowProcResult = 99;
    m_wnd->ret = 0;
    EXPECT_EQ(m_wnd->WindowProc(WM_USER + AfxSig_MOUSEWHEEL, 0, 0), 99) << "a wheel handler answering 0";
    EXPECT_EQ(m_wnd->WindowProc(WM_USER + 200, 0, 0), 99) << "no entry";
    m_wnd->ret = 0x77;
    EXPECT_EQ(m_wnd->WindowProc(WM_USER + AfxSig_l_w_l, 0, 0), 0x77);
}

// ---------------------------------------------------------------------------
// Command signatures through OnCmdMsg.

enum class Extra { None, Notify, NotifyWithoutSlot, CmdUI, Pointer };

struct CmdSigCase
{
    const char* name;
    unsigned int id;
    int code;
    Extra extra;
    LRESULT handlerReturns;
    int result;
    const char* args;     // kNotCalled when the handler must not run
    bool cursorRefresh;
};

constexpr int kNotifyCode = static_cast<int>((WM_NOTIFY << 16) | 0xFFFEu);
constexpr int kUpdate = -1;
constexpr int kReflectedCommand = static_cast<int>(((WM_REFLECT_BASE + WM_COMMAND) << 16) | 7u);

const CmdSigCase kCmdSigCases[] = {
    {"16 plain", kCmdBase + 16, 0, Extra::None, 0, 1, "", false},
    {"53 command", kCmdBase + 53, 0, Extra::None, 0, 1, "", true},
    {"54 answers FALSE", kCmdBase + 54, 0, Extra::None, 0, 0, "", true},
    {"54 answers TRUE", kCmdBase + 54, 0, Extra::None, 1, 1, "", true},
    {"54 reflected control notification", 0, kReflectedCommand, Extra::None, 1, 1, "", true},
    {"55 range", 1555, 0, Extra::None, 0, 1, "1555", true},
    {"56 answers FALSE", kCmdBase + 56, 0, Extra::None, 0, 0, "1056", true},
    {"56 answers TRUE", kCmdBase + 56, 0, Extra::None, 1, 1, "1056", true},
    {"57 notification", kCmdBase + 57, kNotifyCode, Extra::Notify, 0, 1, "hdr:1057,res", false},
    {"57 without result slot", kCmdBase + 57, kNotifyCode, Extra::NotifyWithoutSlot, 0, 1, "hdr:1057,res", false},
    {"57 without record", kCmdBase + 57, kNotifyCode, Extra::None, 0, 0, kNotCalled, false},
    {"58 answers FALSE", kCmdBase + 58, kNotifyCode, Extra::Notify, 0, 0, "hdr:1058,res", false},
    {"58 answers TRUE", kCmdBase + 58, kNotifyCode, Extra::Notify, 1, 1, "hdr:1058,res", false},
    {"59 range", 1595, kNotifyCode, Extra::Notify, 0, 1, "1595,hdr:1595,res", false},
    {"60 answers TRUE", kCmdBase + 60, kNotifyCode, Extra::Notify, 1, 1, "1060,hdr:1060,res", false},
    {"60 answers FALSE", kCmdBase + 60, kNotifyCode, Extra::Notify, 0, 0, "1060,hdr:1060,res", false},
    {"61 update", kCmdBase + 61, kUpdate, Extra::CmdUI, 0, 1, "ui:1061", false},
    {"61 asks for further routing", kCmdBase + 61, kUpdate, Extra::CmdUI, 1, 0, "ui:1061", false},
    {"61 without command-state object", kCmdBase + 61, kUpdate, Extra::None, 0, 1, kNotCalled, false},
    {"62 range", 1625, kUpdate, Extra::CmdUI, 0, 1, "ui:1625,1625", false},
    {"62 range asks for further routing", 1625, kUpdate, Extra::CmdUI, 1, 0, "ui:1625,1625", false},
    {"62 without command-state object", 1625, kUpdate, Extra::None, 0, 1, kNotCalled, false},
    {"63 extra pointer", kCmdBase + 63, 0, Extra::Pointer, 0, 1, "ptr:0xabc0", true},
    {"64 answers FALSE", kCmdBase + 64, 0, Extra::Pointer, 0, 0, "ptr:0xabc0", true},
    {"64 answers TRUE", kCmdBase + 64, 0, Extra::Pointer, 1, 1, "ptr:0xabc0", true},
    {"no entry", 4242, 0, Extra::None, 1, 0, kNotCalled, false},
    {"update entry only answers updates", kCmdBase + 61, 0, Extra::None, 1, 0, kNotCalled, false},
    {"command entry only answers commands", kCmdBase + 53, kUpdate, Extra::CmdUI, 1, 0, kNotCalled, false},
    {"notification code must match", kCmdBase + 57, static_cast<int>(WM_NOTIFY << 16), Extra::Notify, 0, 0,
     kNotCalled, false},
};

TEST_F(MessageMapSignatures, EveryCommandSignatureCallsItsHandlerAndFormsItsAnswer)
{
    for (const CmdSigCase& c : kCmdSigCases) {
        SCOPED_TRACE(c.name);
        NMHDR header;
        header.idFrom = c.id;
        LRESULT slot = 0;
        AFX_NOTIFY notify = {c.extra == Extra::NotifyWithoutSlot ? nullptr : &slot, &header};
        CCmdUI cmdUI;
        cmdUI.m_nID = c.id;
        void* extra = nullptr;
        switch (c.extra) {
        case Extra::Notify:
        case Extra::NotifyWithoutSlot: extra = &notify; break;
        case Extra::CmdUI: extra = &cmdUI; break;
        case Extra::Pointer: extra = reinterpret_cast<void*>(0xABC0); break;
        case Extra::None: break;
        }
        m_wnd->log.reset();
        m_wnd->ret = c.handlerReturns;
        m_wnd->setCursorCalls = 0;

        EXPECT_EQ(m_wnd->OnCmdMsg(c.id, c.code, extra, nullptr), c.result);

        if (c.args == kNotCalled) {
            EXPECT_FALSE(m_wnd->log.has_value()) << *m_wnd->log;
        } else {
            EXPECT_EQ(m_wnd->log.value_or("<not called>"), c.args);
        }
        EXPECT_EQ(m_wnd->setCursorCalls, c.cursorRefresh ? 1 : 0);
        if (c.extra == Extra::Notify && c.args != kNotCalled) {
            EXPECT_EQ(slot, 42) << "the handler writes the caller's result slot";
        }
        EXPECT_EQ(cmdUI.m_bContinueRouting, 0) << "the routing request is cleared";
    }
}

TEST_F(MessageMapSignatures, CursorRefreshSkipsClosingCommandsAndCapturedMouse)
{
    struct Case
    {
        unsigned int id;
        bool captured;
        int refreshes;
    };
    const Case cases[] = {{57600, false, 1}, {57602, false, 0}, {20991, false, 0}, {57600, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.captured ? " captured" : ""));
        if (c.captured)
            m_wnd2->SetCapture();
        else
            CWnd::ReleaseCapture();
        m_wnd->log.reset();
        m_wnd->setCursorCalls = 0;
        EXPECT_TRUE(m_wnd->OnCmdMsg(c.id, 0, nullptr, nullptr));
        EXPECT_TRUE(m_wnd->log.has_value());
        EXPECT_EQ(m_wnd->setCursorCalls, c.refreshes);
    }
}

TEST_F(MessageMapSignatures, HandlerInformationIsFilledWithoutCallingAnything)
{
    for (unsigned int id : {kCmdBase + 53, kCmdBase + 56, 1555u}) {
        AFX_CMDHANDLERINFO info = {nullptr, nullptr};
        m_wnd->log.reset();
        EXPECT_TRUE(m_wnd->OnCmdMsg(id, 0, nullptr, &info));
        EXPECT_EQ(info.pTarget, m_wnd.get());
        EXPECT_EQ(info.pmf, AfxFindMessageEntryInMaps(m_wnd->GetMessageMap(), WM_COMMAND, 0, id)->pfn);
        EXPECT_FALSE(m_wnd->log.has_value());
        EXPECT_EQ(m_wnd->setCursorCalls, 0);
    }

    // Even a signature dispatch does not know.
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntryInMaps(m_wnd->GetMessageMap(), WM_COMMAND, 0, kCmdBase + 53);
    AFX_CMDHANDLERINFO info = {nullptr, nullptr};
    EXPECT_TRUE(_AfxDispatchCmdMsg(m_wnd.get(), 1, 0, entry->pfn, nullptr, 99, &info));
    EXPECT_EQ(info.pmf, entry->pfn);
    EXPECT_FALSE(_AfxDispatchCmdMsg(m_wnd.get(), 1, 0, entry->pfn, nullptr, 99, nullptr));
    EXPECT_FALSE(m_wnd->log.has_value());
}

// ---------------------------------------------------------------------------
// Lookup in entry tables.

TEST(MessageMapLookup, FindsTheFirstMatchingEntryBeforeTheTerminator)
{
    auto pfn = reinterpret_cast<AFX_PMSG>(+[](CCmdTarget*, WPARAM, LPARAM) -> LRESULT { return 0; });
    const AFX_MSGMAP_ENTRY table[] = {
        {WM_COMMAND, 0, 100, 100, AfxSigCmd_v, pfn},
        {WM_COMMAND, 0, 100, 110, AfxSigCmd_RANGE, pfn},
        {WM_COMMAND, 5, 100, 100, AfxSigCmd_v, pfn},
        {0, 0, 0, 0, AfxSig_end, nullptr},
        {WM_COMMAND, 0, 200, 200, AfxSigCmd_v, pfn},
    };
    const AFX_MSGMAP_ENTRY onlyTerminator[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};

    EXPECT_EQ(AfxFindMessageEntry(table, WM_COMMAND, 0, 100), &table[0]);
    EXPECT_EQ(AfxFindMessageEntry(table, WM_COMMAND, 0, 110), &table[1]);
    EXPECT_EQ(AfxFindMessageEntry(table, WM_COMMAND, 0, 111), nullptr);
    EXPECT_EQ(AfxFindMessageEntry(table, WM_COMMAND, 5, 100), &table[2]);
    EXPECT_EQ(AfxFindMessageEntry(table, WM_NOTIFY, 0, 100), nullptr);
    EXPECT_EQ(AfxFindMessageEntry(table, WM_COMMAND, 0, 200), nullptr) << "entries after the terminator";
    EXPECT_EQ(AfxFindMessageEntry(onlyTerminator, WM_COMMAND, 0, 0), nullptr);
    EXPECT_EQ(AfxFindMessageEntry(nullptr, WM_COMMAND, 0, 0), nullptr);
}

// ---------------------------------------------------------------------------
// Routing through the maps of a class chain.

std::vector<std::string> g_calls;

class RoutingBase : public CCmdTarget
{
public:
    void OnNew() { g_calls.push_back("base new"); }
    void OnOpen() { g_calls.push_back("base open"); }
    void OnWindowItem(unsigned int id) { g_calls.push_back("base window " + std::to_string(id)); }
    void OnUpdateNew(CCmdUI* ui) { g_calls.push_back("base update new"); ui->Enable(0); }
    void OnUpdateOpen(CCmdUI*) { g_calls.push_back("base update open"); }
    void OnClicked() { g_calls.push_back("base clicked"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RoutingBase, CCmdTarget)
    ON_COMMAND(57600, OnNew)
    ON_COMMAND(57601, OnOpen)
    ON_UPDATE_COMMAND_UI(57600, OnUpdateNew)
    ON_UPDATE_COMMAND_UI(57601, OnUpdateOpen)
    ON_COMMAND_RANGE(57616, 57631, OnWindowItem)
    ON_BN_DOUBLECLICKED(300, OnClicked)
END_MESSAGE_MAP()

class RoutingDerived : public RoutingBase
{
public:
    void OnNewDerived() { g_calls.push_back("derived new"); }
    void OnUpdateNewDerived(CCmdUI* ui) { g_calls.push_back("derived update new"); ui->m_bContinueRouting = 1; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RoutingDerived, RoutingBase)
    ON_COMMAND(57600, OnNewDerived)
    ON_UPDATE_COMMAND_UI(57600, OnUpdateNewDerived)
    ON_COMMAND(57602, OnNew)   // a base class's handler in the derived map
END_MESSAGE_MAP()

// Declares no map: answers with its base's.
class RoutingUndeclared : public RoutingDerived
{
};

class MessageMapRouting : public ::testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }
};

TEST_F(MessageMapRouting, MapsChainFromTheClassToTheCommandTarget)
{
    RoutingDerived derived;
    RoutingUndeclared undeclared;
    const AFX_MSGMAP* map = derived.GetMessageMap();
    EXPECT_EQ(map, RoutingDerived::GetThisMessageMap());
    EXPECT_EQ(map->pBaseMap, RoutingBase::GetThisMessageMap());
    EXPECT_EQ(map->pBaseMap->pBaseMap, CCmdTarget::GetThisMessageMap());
    EXPECT_EQ(CCmdTarget::GetThisMessageMap()->pBaseMap, nullptr);
    EXPECT_EQ(CCmdTarget::GetThisMessageMap()->lpEntries[0].nSig, 0u) << "only the terminator";
    EXPECT_EQ(undeclared.GetMessageMap(), map);
}

TEST_F(MessageMapRouting, MostDerivedMapAnswersFirst)
{
    struct Case
    {
        unsigned int id;
        int code;
        int result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {57600, 0, 1, {"derived new"}},
        {57601, 0, 1, {"base open"}},
        {57602, 0, 1, {"base new"}},
        {57616, 0, 1, {"base window 57616"}},
        {57620, 0, 1, {"base window 57620"}},
        {57631, 0, 1, {"base window 57631"}},
        {57615, 0, 0, {}},
        {57632, 0, 0, {}},
        {300, 5, 1, {"base clicked"}},
        {300, 0, 0, {}},
        {57603, 0, 0, {}},
    };
    RoutingDerived target;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        g_calls.clear();
        EXPECT_EQ(target.OnCmdMsg(c.id, c.code, nullptr, nullptr), c.result);
        EXPECT_EQ(g_calls, c.calls);
    }
}

TEST_F(MessageMapRouting, UpdateRequestsReachUpdateEntriesOnly)
{
    RoutingDerived target;
    CCmdUI ui;
    ui.m_nID = 57600;
    // The derived update handler asks for further routing: this map answers FALSE.
    EXPECT_FALSE(target.OnCmdMsg(57600, -1, &ui, nullptr));
    EXPECT_EQ(g_calls, std::vector<std::string>{"derived update new"});
    EXPECT_EQ(ui.m_bContinueRouting, 0);

    g_calls.clear();
    ui.m_nID = 57601;
    EXPECT_TRUE(target.OnCmdMsg(57601, -1, &ui, nullptr));
    EXPECT_EQ(g_calls, std::vector<std::string>{"base update open"});

    g_calls.clear();
    EXPECT_FALSE(target.OnCmdMsg(57616, -1, &ui, nullptr)) << "a command range answers no update";
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MessageMapRouting, DoUpdateEnablesByHandlerPresence)
{
    struct Case
    {
        unsigned int id;
        bool enabledAfter;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {57601, true, {"base update open"}},       // update handler that enables nothing, command handler exists
        {57616, true, {}},                          // command handler only
        {57700, false, {}},                         // neither
        {0, false, {}},                             // separators: untouched (starts disabled)
        {0xFFFF, false, {}},
        {0x1FFFF, false, {}},
    };
    RoutingBase target;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        g_calls.clear();
        QAction action(nullptr);
        action.setEnabled(c.id != 0 && (c.id & 0xFFFF) != 0xFFFF ? !c.enabledAfter : false);
        CCmdUI ui;
        ui.m_nID = c.id;
        ui.m_pAction = &action;
        ui.DoUpdate(&target, 1);
        EXPECT_EQ(action.isEnabled(), c.enabledAfter);
        EXPECT_EQ(g_calls, c.calls);
    }
}

TEST_F(MessageMapRouting, DoUpdateKeepsWhatAnUpdateHandlerSet)
{
    RoutingBase target;
    QAction action(nullptr);
    CCmdUI ui;
    ui.m_nID = 57600;
    ui.m_pAction = &action;
    EXPECT_TRUE(ui.DoUpdate(&target, 1));
    EXPECT_FALSE(action.isEnabled()) << "the update handler disabled it although a command handler exists";
    EXPECT_TRUE(ui.m_bEnableChanged);
    EXPECT_TRUE(g_calls == std::vector<std::string>{"base update new"});
}

TEST_F(MessageMapRouting, CommandStateSetsTheSharedAction)
{
    QAction action(nullptr);
    CCmdUI ui;
    ui.m_pAction = &action;
    ui.SetCheck(2);
    EXPECT_TRUE(action.isCheckable());
    EXPECT_TRUE(action.isChecked());
    ui.SetRadio(0);
    EXPECT_FALSE(action.isChecked());
    ui.SetText("Zoom");
    EXPECT_EQ(action.text(), "Zoom");

    CCmdUI menuItem;
    menuItem.m_pMenu = reinterpret_cast<CMenu*>(0x10);
    menuItem.m_pSubMenu = reinterpret_cast<CMenu*>(0x20);
    menuItem.Enable(0);
    EXPECT_FALSE(menuItem.m_bEnableChanged) << "items that open a sub-menu are left alone";
}

TEST_F(MessageMapRouting, ProcessCommandDispatchesTheRecordsCommand)
{
    struct Case
    {
        WPARAM wParam;
        int result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {57600, 1, {"derived new"}},
        {57620, 1, {"base window 57620"}},
        {(5u << 16) | 300u, 1, {"base clicked"}},
        {300, 0, {}},
        {57700, 0, {}},
    };
    RoutingDerived target;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wParam);
        g_calls.clear();
        tagMSG msg;
        msg.message = WM_COMMAND;
        msg.wParam = c.wParam;
        EXPECT_EQ(target.ProcessCommand(&msg), c.result);
        EXPECT_EQ(g_calls, c.calls);
    }
    EXPECT_FALSE(target.ProcessCommand(nullptr));
}

// A window that records what reaches its window procedure.
class RecordingWnd : public CWnd
{
public:
    using CWnd::CWnd;
    void OnNew() {}
    LRESULT WindowProc(unsigned int message, WPARAM wParam, LPARAM lParam) override
    {
        calls.push_back({message, wParam, lParam});
        return answer;
    }
    int PreTranslateMessage(tagMSG*) override
    {
        ++preTranslateCalls;
        return translates;
    }
    void SetParentWnd(CWnd* parent) { m_pParentWnd = parent; }

    struct Call
    {
        unsigned int message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Call> calls;
    LRESULT answer = 0;
    int preTranslateCalls = 0;
    int translates = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
    ON_COMMAND(57600, OnNew)
END_MESSAGE_MAP()

TEST_F(MessageMapRouting, ProcessCommandHandsAWindowTheMessageThroughItsWindowProcedure)
{
    QWidget widget;
    RecordingWnd wnd(&widget);
    tagMSG msg;
    msg.message = WM_COMMAND;
    msg.wParam = 57600;
    msg.lParam = 0x55;
    EXPECT_TRUE(wnd.ProcessCommand(&msg)) << "TRUE whatever the window answered";
    ASSERT_EQ(wnd.calls.size(), 1u);
    EXPECT_EQ(wnd.calls[0].message, WM_COMMAND);
    EXPECT_EQ(wnd.calls[0].wParam, 57600u);
    EXPECT_EQ(wnd.calls[0].lParam, 0x55);

    msg.wParam = 57601;
    EXPECT_FALSE(wnd.ProcessCommand(&msg));
    EXPECT_EQ(wnd.calls.size(), 1u) << "no entry: the window is not called";
}

// ---------------------------------------------------------------------------
// The message cache.

class CacheWnd : public CWnd
{
public:
    void OnPaint() { calls.push_back("paint"); }
    void OnClose() { calls.push_back("close"); }
    std::vector<std::string> calls;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CacheWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_SIGNATURE(AfxSig_v_v_v, WM_USER + 1, 0, 0, 0, OnPaint)
    ON_SIGNATURE(AfxSig_v_v_v, (WM_USER + 1) ^ 0x200, 0, 0, 0, OnClose)
END_MESSAGE_MAP()

class CacheWndDerived : public CacheWnd
{
public:
    void OnDestroyed() { calls.push_back("destroy"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CacheWndDerived, CacheWnd)
    ON_SIGNATURE(AfxSig_v_v_v, WM_DESTROY, 0, 0, 0, OnDestroyed)
END_MESSAGE_MAP()

class MessageMapCache : public ::testing::Test
{
protected:
    void SetUp() override { AfxResetMsgCache(); }
    void TearDown() override { AfxResetMsgCache(); }
    static AFX_MSG_CACHE& SlotOf(unsigned int message, const AFX_MSGMAP* map)
    {
        return _afxMsgCache[AfxMsgCacheSlot(message, map)];
    }
};

TEST_F(MessageMapCache, SlotIsMessageXorMapAddressInNineBits)
{
    const auto* map = reinterpret_cast<const AFX_MSGMAP*>(0x12345678ABCD0F00);
    EXPECT_EQ(AfxMsgCacheSlot(0x000F, map), (0x000Fu ^ 0xABCD0F00u) & 0x1FFu);
    EXPECT_EQ(AfxMsgCacheSlot(0x0111, map), (0x0111u ^ 0xABCD0F00u) & 0x1FFu);
    EXPECT_EQ(AfxMsgCacheSlot(0x0311, map), AfxMsgCacheSlot(0x0111, map));
}

TEST_F(MessageMapCache, BaseEntryIsCachedUnderTheDerivedMapAndHitAfterwards)
{
    CacheWndDerived wnd;
    const AFX_MSGMAP* map = wnd.GetMessageMap();
    EXPECT_TRUE(wnd.OnWndMsg(WM_PAINT, 0, 0, nullptr));
    EXPECT_EQ(wnd.calls, std::vector<std::string>{"paint"});

    AFX_MSG_CACHE& slot = SlotOf(WM_PAINT, map);
    EXPECT_EQ(slot.nMsg, static_cast<unsigned int>(WM_PAINT));
    EXPECT_EQ(slot.pMessageMap, map);
    ASSERT_NE(slot.lpEntry, nullptr);
    EXPECT_EQ(slot.lpEntry, AfxFindMessageEntry(CacheWnd::GetThisMessageMap()->lpEntries, WM_PAINT, 0, 0));

    // A hit uses the slot's entry without searching: point it elsewhere to see.
    slot.lpEntry = AfxFindMessageEntry(CacheWnd::GetThisMessageMap()->lpEntries, WM_CLOSE, 0, 0);
    wnd.calls.clear();
    EXPECT_TRUE(wnd.OnWndMsg(WM_PAINT, 0, 0, nullptr));
    EXPECT_EQ(wnd.calls, std::vector<std::string>{"close"});

    AfxResetMsgCache();
    wnd.calls.clear();
    EXPECT_TRUE(wnd.OnWndMsg(WM_PAINT, 0, 0, nullptr));
    EXPECT_EQ(wnd.calls, std::vector<std::string>{"paint"});
}

TEST_F(MessageMapCache, MissIsCachedAsNullEntry)
{
    CacheWndDerived wnd;
    const AFX_MSGMAP* map = wnd.GetMessageMap();
    EXPECT_FALSE(wnd.OnWndMsg(WM_SIZE, 0, 0, nullptr));
    const AFX_MSG_CACHE& slot = SlotOf(WM_SIZE, map);
    EXPECT_EQ(slot.nMsg, static_cast<unsigned int>(WM_SIZE));
    EXPECT_EQ(slot.pMessageMap, map);
    EXPECT_EQ(slot.lpEntry, nullptr);
    EXPECT_FALSE(wnd.OnWndMsg(WM_SIZE, 0, 0, nullptr));
    EXPECT_TRUE(wnd.calls.empty());
}

TEST_F(MessageMapCache, CollidingPairsReplaceEachOtherAndStillDispatch)
{
    CacheWnd wnd;
    const AFX_MSGMAP* map = wnd.GetMessageMap();
    const unsigned int first = WM_USER + 1;
    const unsigned int second = first ^ 0x200;
    ASSERT_EQ(AfxMsgCacheSlot(first, map), AfxMsgCacheSlot(second, map));

    for (int round = 0; round < 2; ++round) {
        wnd.calls.clear();
        EXPECT_TRUE(wnd.OnWndMsg(first, 0, 0, nullptr));
        EXPECT_EQ(SlotOf(first, map).nMsg, first);
        EXPECT_TRUE(wnd.OnWndMsg(second, 0, 0, nullptr));
        EXPECT_EQ(SlotOf(second, map).nMsg, second);
        EXPECT_EQ(wnd.calls, (std::vector<std::string>{"paint", "close"}));
    }
}

TEST_F(MessageMapCache, SameMessageOfTwoMapsCollidingInOneSlot)
{
    CacheWnd base;
    CacheWndDerived derived;
    const AFX_MSGMAP* baseMap = base.GetMessageMap();
    const AFX_MSGMAP* derivedMap = derived.GetMessageMap();
    // The message whose slot in the derived map is WM_PAINT's slot in the base map.
    const unsigned int mask = static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(baseMap)
                                                        ^ reinterpret_cast<std::uintptr_t>(derivedMap)) & 0x1FFu;
    const unsigned int other = WM_PAINT ^ mask;
    ASSERT_EQ(AfxMsgCacheSlot(WM_PAINT, baseMap), AfxMsgCacheSlot(other, derivedMap));

    EXPECT_TRUE(base.OnWndMsg(WM_PAINT, 0, 0, nullptr));
    derived.OnWndMsg(other, 0, 0, nullptr);
    EXPECT_EQ(SlotOf(WM_PAINT, baseMap).pMessageMap, derivedMap);
    base.calls.clear();
    EXPECT_TRUE(base.OnWndMsg(WM_PAINT, 0, 0, nullptr));
    EXPECT_EQ(base.calls, std::vector<std::string>{"paint"});
    EXPECT_EQ(SlotOf(WM_PAINT, baseMap).pMessageMap, baseMap);
}

TEST_F(MessageMapCache, SameMessageOfAnotherMapInTheSameSlotIsAMiss)
{
    // Two maps 512 bytes apart share every slot for the same message.
    static AFX_MSGMAP maps[kAfxMsgCacheSize / sizeof(AFX_MSGMAP) + 1];
    static const AFX_MSGMAP_ENTRY noEntries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    AFX_MSGMAP& withPaint = maps[0];
    AFX_MSGMAP& without = maps[kAfxMsgCacheSize / sizeof(AFX_MSGMAP)];
    withPaint = {nullptr, CacheWnd::GetThisMessageMap()->lpEntries};
    without = {nullptr, noEntries};
    ASSERT_EQ(AfxMsgCacheSlot(WM_PAINT, &withPaint), AfxMsgCacheSlot(WM_PAINT, &without));

    EXPECT_NE(AfxFindWndMsgEntry(&withPaint, WM_PAINT), nullptr);
    EXPECT_EQ(AfxFindWndMsgEntry(&without, WM_PAINT), nullptr);
    EXPECT_NE(AfxFindWndMsgEntry(&withPaint, WM_PAINT), nullptr);
}

TEST_F(MessageMapCache, RegisteredMessagesAreNotHandled)
{
    CacheWnd wnd;
    EXPECT_FALSE(wnd.OnWndMsg(0xC001, 0, 0, nullptr));
    EXPECT_EQ(AfxFindWndMsgEntry(wnd.GetMessageMap(), 0xC001), nullptr);
}

TEST_F(MessageMapCache, ResetEmptiesEverySlot)
{
    CacheWnd wnd;
    wnd.OnWndMsg(WM_PAINT, 0, 0, nullptr);
    wnd.OnWndMsg(WM_SIZE, 0, 0, nullptr);
    AfxResetMsgCache();
    for (const AFX_MSG_CACHE& slot : _afxMsgCache) {
        EXPECT_EQ(slot.nMsg, 0u);
        EXPECT_EQ(slot.lpEntry, nullptr);
        EXPECT_EQ(slot.pMessageMap, nullptr);
    }
}

// ---------------------------------------------------------------------------
// Window-procedure entry points.

class CallWindow : public CWnd
{
public:
    using CWnd::CWnd;
    LRESULT OnAnswer(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam) + lParam; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CallWindow, CWnd)
    ON_MESSAGE(WM_USER + 5, OnAnswer)
END_MESSAGE_MAP()

TEST(MessageMapWndProc, CallWndProcHandsTheMessageToWindowProc)
{
    QWidget widget;
    CallWindow wnd(&widget);
    EXPECT_EQ(AfxCallWndProc(&wnd, nullptr, WM_USER + 5, 40, 2), 42);
    EXPECT_EQ(AfxCallWndProc(nullptr, &widget, WM_USER + 5, 40, 2), 0);
}

TEST(MessageMapWndProc, WndProcAnswersOnlyForTheWidgetsOwnWindowObject)
{
    QWidget widget;
    QWidget other;
    CallWindow wnd(&widget);
    EXPECT_EQ(AfxWndProc(&widget, WM_USER + 5, 40, 2), 42);
    EXPECT_EQ(AfxWndProc(&widget, WM_QUERYAFXWNDPROC, 40, 2), 1);
    EXPECT_EQ(AfxWndProc(&other, WM_USER + 5, 40, 2), 1) << "no window object";

    // The widget names a window object that stands for another widget.
    other.setProperty(CWnd::kControlPropertyCWndPtr, QVariant::fromValue(static_cast<void*>(&wnd)));
    EXPECT_EQ(AfxWndProc(&other, WM_USER + 5, 40, 2), 1);
}

// ---------------------------------------------------------------------------
// Pre-translation.

class MessageMapPreTranslate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedMain = AfxGetModuleState()->m_pMainWnd;
        m_child = new QWidget(&m_mainWidget);
        m_grandChild = new QWidget(m_child);
        m_main = std::make_unique<RecordingWnd>(&m_mainWidget);
        m_childWnd = std::make_unique<RecordingWnd>(m_child);
        m_grandChildWnd = std::make_unique<RecordingWnd>(m_grandChild);
        m_childWnd->SetParentWnd(m_main.get());
        m_grandChildWnd->SetParentWnd(m_childWnd.get());
        m_loneWnd = std::make_unique<RecordingWnd>(&m_loneWidget);
    }
    void TearDown() override { AfxGetModuleState()->m_pMainWnd = m_savedMain; }

    CWnd* m_savedMain = nullptr;
    QWidget m_mainWidget;
    QWidget m_loneWidget;
    QWidget* m_child = nullptr;
    QWidget* m_grandChild = nullptr;
    std::unique_ptr<RecordingWnd> m_main, m_childWnd, m_grandChildWnd, m_loneWnd;
};

TEST_F(MessageMapPreTranslate, WalkOffersTheRecordUpToTheStopWidget)
{
    tagMSG msg;
    msg.hwnd = m_grandChild;
    m_main->translates = 1;
    EXPECT_FALSE(CWnd::WalkPreTranslateTree(m_child, &msg)) << "stops after the child";
    EXPECT_EQ(m_grandChildWnd->preTranslateCalls, 1);
    EXPECT_EQ(m_childWnd->preTranslateCalls, 1);
    EXPECT_EQ(m_main->preTranslateCalls, 0);

    EXPECT_TRUE(CWnd::WalkPreTranslateTree(&m_mainWidget, &msg));
    EXPECT_EQ(m_main->preTranslateCalls, 1);

    m_childWnd->translates = 1;
    m_main->preTranslateCalls = 0;
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(&m_mainWidget, &msg));
    EXPECT_EQ(m_main->preTranslateCalls, 0) << "stops at the first window that translates";
}

TEST_F(MessageMapPreTranslate, InternalChainOffersForeignWindowsMessagesToTheMainWindow)
{
    AfxGetModuleState()->m_pMainWnd = m_main.get();
    tagMSG msg;

    msg.hwnd = m_grandChild;
    EXPECT_FALSE(AfxInternalPreTranslateMessage(&msg)) << "top-level parent is the main window";
    EXPECT_EQ(m_main->preTranslateCalls, 1);

    m_main->translates = 1;
    EXPECT_TRUE(AfxInternalPreTranslateMessage(&msg));
    EXPECT_TRUE(test::App()->PreTranslateMessage(&msg)) << "the thread's pre-translation is this chain";

    m_main->preTranslateCalls = 0;
    msg.hwnd = &m_loneWidget;
    EXPECT_TRUE(AfxInternalPreTranslateMessage(&msg)) << "a window outside the main window";
    EXPECT_EQ(m_loneWnd->preTranslateCalls, 1);
    EXPECT_EQ(m_main->preTranslateCalls, 1);

    EXPECT_FALSE(AfxInternalPreTranslateMessage(nullptr));
}

TEST_F(MessageMapPreTranslate, WithoutMainWindowTheWalkDecides)
{
    AfxGetModuleState()->m_pMainWnd = nullptr;
    tagMSG msg;
    msg.hwnd = &m_loneWidget;
    EXPECT_FALSE(AfxInternalPreTranslateMessage(&msg));
    m_loneWnd->translates = 1;
    EXPECT_TRUE(AfxInternalPreTranslateMessage(&msg));
    msg.hwnd = nullptr;
    EXPECT_FALSE(AfxInternalPreTranslateMessage(&msg)) << "no window and no thread entry";
}

// ---------------------------------------------------------------------------
// Thread messages.

class MessageThread : public CWinThread
{
public:
    void OnThreadMessage(WPARAM wParam, LPARAM lParam) { calls.push_back(Join(wParam, lParam)); }
    std::vector<std::string> calls;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MessageThread, CWinThread)
    ON_THREAD_MESSAGE(WM_USER + 9, OnThreadMessage)
END_MESSAGE_MAP()

TEST(MessageMapThread, DispatchCallsTheThreadsEntryWithBothParameters)
{
    MessageThread thread;
    tagMSG msg;
    msg.message = WM_USER + 9;
    msg.wParam = 3;
    msg.lParam = -4;
    EXPECT_TRUE(thread.DispatchThreadMessageEx(&msg));
    EXPECT_TRUE(thread.DispatchThreadMessage(&msg));
    EXPECT_EQ(thread.calls, (std::vector<std::string>{"3,-4", "3,-4"}));

    msg.message = WM_USER + 10;
    EXPECT_FALSE(thread.DispatchThreadMessageEx(&msg));
    msg.message = 0xC009;
    EXPECT_FALSE(thread.DispatchThreadMessageEx(&msg));
    EXPECT_FALSE(thread.DispatchThreadMessageEx(nullptr));
    EXPECT_EQ(thread.calls.size(), 2u);
}

// ---------------------------------------------------------------------------
// Keys and the mouse lock.

TEST(MessageMapStatics, ExtendedKeysAreExactlyTheNavigationKeypadAndFunctionKeys)
{
    auto extended = [](unsigned int vk) {
        return (vk >= 33 && vk <= 40) || vk == 45 || vk == 46 || (vk >= 96 && vk <= 109)
               || (vk >= 111 && vk <= 119) || vk == 124 || vk == 144;
    };
    for (unsigned int vk = 0; vk < 512; ++vk)
        EXPECT_EQ(CCmdTarget::IsExtendedKey(vk) != 0, extended(vk)) << vk;
    EXPECT_FALSE(CCmdTarget::IsExtendedKey(110));
    EXPECT_FALSE(CCmdTarget::IsExtendedKey(120));
    EXPECT_TRUE(CCmdTarget::IsExtendedKey(111));
    EXPECT_TRUE(CCmdTarget::IsExtendedKey(144));
}

TEST(MessageMapStatics, MouseLockAllowsTheLockerAndItsDescendantsOnly)
{
    RecordingWnd locker, child, grandChild, stranger;
    child.SetParentWnd(&locker);
    grandChild.SetParentWnd(&child);

    CWnd* saved = CCmdTarget::m_pMac_MouseLocker;
    CCmdTarget::m_pMac_MouseLocker = nullptr;
    EXPECT_TRUE(CMacMouseLocker::IsAllowed(&stranger));
    EXPECT_TRUE(CMacMouseLocker::IsAllowed(nullptr));

    CCmdTarget::m_pMac_MouseLocker = &child;
    EXPECT_TRUE(CMacMouseLocker::IsAllowed(&child));
    EXPECT_TRUE(CMacMouseLocker::IsAllowed(&grandChild));
    EXPECT_FALSE(CMacMouseLocker::IsAllowed(&locker)) << "an ancestor of the locker";
    EXPECT_FALSE(CMacMouseLocker::IsAllowed(&stranger));
    EXPECT_FALSE(CMacMouseLocker::IsAllowed(nullptr));
    CCmdTarget::m_pMac_MouseLocker = saved;
}

} // namespace
} // namespace qn
