// Static message maps: the per-class tables that route window messages,
// commands, notifications and command-state updates to member functions.
//
// A class declares its map with DECLARE_MESSAGE_MAP() and defines it with
// BEGIN_MESSAGE_MAP(theClass, baseClass) ... END_MESSAGE_MAP() around entry
// macros (ON_COMMAND, ON_WM_PAINT, ...).  Every entry carries a handler
// signature code (1 to 65) that fixes how the message's parameters are
// unpacked and how the handler's result is formed.
//
// The handler of an entry is a thunk made for exactly one member function and
// one signature: it unpacks the parameters, calls the member function with its
// own declared types and forms the result.  Member-function pointers are never
// converted from one type to another; a handler whose declaration does not fit
// the signature of its entry does not compile.
#pragma once

#include "Mac/MacMFC/Core/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

class QPainter;
class QWidget;

namespace qn {

class CCmdTarget;
class CCmdUI;
class CWnd;

// The handler of an entry.  For window messages wParam and lParam are the
// message's; for command entries wParam is the command identifier and lParam
// the extra pointer.  Returns the handler's result in the signature's form.
using AFX_PMSG = LRESULT (*)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY
{
    unsigned int nMessage;   // window message number
    unsigned int nCode;      // notification code; CN_UPDATE_COMMAND_UI for update entries
    unsigned int nID;        // first control or command identifier
    unsigned int nLastID;    // last identifier (equal to nID for one command)
    unsigned int nSig;       // handler signature code; 0 ends the table
    AFX_PMSG pfn;
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* pBaseMap;          // null for the command target's map
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled by command dispatch instead of calling the handler.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// The extra argument of notification dispatch.
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// The lParam of the control-colour messages (signatures 8 and 9).
struct AFX_CTLCOLOR
{
    QWidget* hWnd;
    QPainter* hDC;
    unsigned int nCtlType;
};

// Notification codes of command entries.
enum : unsigned int
{
    CN_COMMAND = 0,
    CN_UPDATE_COMMAND_UI = 0xFFFFFFFF
};

// Handler signature codes.  The name spells result, then parameters: b BOOL,
// i int, u unsigned, l 64-bit result, v nothing, D drawing context, W window,
// M menu, p point, s/cs a pointer from lParam, h a handle, w/l the raw wParam
// and lParam.
enum AfxSig : unsigned int
{
    AfxSig_end = 0,
    AfxSig_b_D_v = 1,             // BOOL (CDC*)
    AfxSig_b_b_v = 2,             // BOOL (BOOL)
    AfxSig_b_u_v = 3,             // BOOL (UINT)
    AfxSig_b_h_v = 4,             // BOOL (HANDLE)
    AfxSig_b_W_uu = 5,            // BOOL (CWnd*, UINT, UINT)
    AfxSig_b_W_COPYDATASTRUCT = 6,// BOOL (CWnd*, pointer)
    AfxSig_b_v_HELPINFO = 7,      // BOOL (pointer)
    AfxSig_CTLCOLOR = 8,          // brush (CDC*, CWnd*, UINT)
    AfxSig_CTLCOLOR_REFLECT = 9,  // brush (CDC*, UINT)
    AfxSig_i_u_W_u = 10,          // int (UINT, CWnd*, UINT)
    AfxSig_i_uu_v = 11,           // int (UINT, UINT)
    AfxSig_i_W_uu = 12,           // int (CWnd*, UINT, UINT)
    AfxSig_i_v_s = 13,            // int (pointer)
    AfxSig_l_w_l = 14,            // LRESULT (WPARAM, LPARAM)
    AfxSig_l_uu_M = 15,           // LRESULT (UINT, UINT, CMenu*)
    AfxSig_v_v_v = 16,            // void ()
    AfxSig_v_u_v = 17,            // void (UINT)
    AfxSig_v_u_u = 18,            // void (UINT, UINT)
    AfxSig_v_uu_v = 19,           // void (UINT, UINT)
    AfxSig_v_v_ii = 20,           // void (int, int)
    AfxSig_v_u_uu = 21,           // void (UINT, UINT, UINT)
    AfxSig_v_u_ii = 22,           // void (UINT, int, int)
    AfxSig_v_u_W = 23,            // void (UINT, CWnd*)
    AfxSig_i_u_v = 24,            // int (UINT)
    AfxSig_u_u_v = 25,            // UINT (UINT)
    AfxSig_b_v_v = 26,            // BOOL ()
    AfxSig_v_w_l = 27,            // void (WPARAM, LPARAM)
    AfxSig_MDIACTIVATE = 28,      // void (BOOL, CWnd*, CWnd*)
    AfxSig_v_D_v = 29,            // void (CDC*)
    AfxSig_v_M_v = 30,            // void (CMenu*)
    AfxSig_v_M_ub = 31,           // void (CMenu*, UINT, BOOL)
    AfxSig_v_W_v = 32,            // void (CWnd*)
    AfxSig_v_v_W = 33,            // void (CWnd*)
    AfxSig_v_W_uu = 34,           // void (CWnd*, UINT, UINT)
    AfxSig_v_W_p = 35,            // void (CWnd*, CPoint)
    AfxSig_v_W_h = 36,            // void (CWnd*, HANDLE)
    AfxSig_C_v_v = 37,            // cursor ()
    AfxSig_ACTIVATE = 38,         // void (UINT, CWnd*, BOOL)
    AfxSig_SCROLL = 39,           // void (UINT, UINT, CScrollBar*)
    AfxSig_SCROLL_REFLECT = 40,   // void (UINT, UINT, CScrollBar*) with a null bar
    AfxSig_v_v_s = 41,            // void (pointer)
    AfxSig_v_u_cs = 42,           // void (UINT, pointer)
    AfxSig_OWNERDRAW = 43,        // void (int, pointer); result 1
    AfxSig_i_i_s = 44,            // int (int, pointer)
    AfxSig_u_v_p = 45,            // UINT (CPoint)
    AfxSig_u_v_v = 46,            // UINT ()
    AfxSig_v_b_NCCALCSIZEPARAMS = 47, // void (BOOL, pointer)
    AfxSig_v_v_WINDOWPOS = 48,    // void (pointer)
    AfxSig_v_uu_M = 49,           // void (UINT, UINT, HMENU)
    AfxSig_v_u_p = 50,            // void (UINT, CPoint)
    AfxSig_SIZING = 51,           // void (UINT, pointer); result 1
    AfxSig_MOUSEWHEEL = 52,       // BOOL (UINT, short, CPoint); 0 leaves it unhandled
    AfxSigCmd_v = 53,             // void ()
    AfxSigCmd_b = 54,             // BOOL ()
    AfxSigCmd_RANGE = 55,         // void (UINT id)
    AfxSigCmd_EX = 56,            // BOOL (UINT id)
    AfxSigNotify_v = 57,          // void (NMHDR*, LRESULT*)
    AfxSigNotify_b = 58,          // BOOL (NMHDR*, LRESULT*)
    AfxSigNotify_RANGE = 59,      // void (UINT id, NMHDR*, LRESULT*)
    AfxSigNotify_EX = 60,         // BOOL (UINT id, NMHDR*, LRESULT*)
    AfxSigCmdUI = 61,             // void (CCmdUI*)
    AfxSigCmdUI_RANGE = 62,       // void (CCmdUI*, UINT id)
    AfxSigCmd_v_pv = 63,          // void (void* extra)
    AfxSigCmd_b_pv = 64,          // BOOL (void* extra)
    AfxSig_l = 65                 // LRESULT (); non-zero leaves it unhandled
};

// ---------------------------------------------------------------------------
// Lookup

// The first entry, before the terminator, with this message and code whose id
// range holds nID; null when none (also for a null table).
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, unsigned int nMsg,
                                            unsigned int nCode, unsigned int nID);

// The same search through a map and its base maps, most derived first.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntryInMaps(const AFX_MSGMAP* pMap, unsigned int nMsg,
                                                  unsigned int nCode, unsigned int nID);

// Window messages are looked up through a cache of 512 slots.  A slot holds,
// for one message of one map, the entry the search found, or null when none
// exists.  A slot is replaced whenever another pair hashes to it.
struct AFX_MSG_CACHE
{
    unsigned int nMsg;
    const AFX_MSGMAP_ENTRY* lpEntry;
    const AFX_MSGMAP* pMessageMap;
};
constexpr unsigned int kAfxMsgCacheSize = 512;
extern AFX_MSG_CACHE _afxMsgCache[kAfxMsgCacheSize];

// The slot of a (message, map) pair.
unsigned int AfxMsgCacheSlot(unsigned int nMsg, const AFX_MSGMAP* pMap);
// Empties every slot.
void AfxResetMsgCache();
// The entry for a window message (code 0, id 0) in a map or its bases,
// through the cache; null when no map has one.  Registered messages (0xC000
// and above) have no entries.
const AFX_MSGMAP_ENTRY* AfxFindWndMsgEntry(const AFX_MSGMAP* pMap, unsigned int nMsg);

// ---------------------------------------------------------------------------
// Dispatch

// Calls the handler of a window-message entry by its signature.  Returns
// whether the message counts as handled; the result goes to pResult (when
// given) only then.  Command signatures (53 to 64) and unknown ones count as
// handled with result 0 and call nothing.
int AfxDispatchMsgBySignature(CCmdTarget* pTarget, const AFX_MSGMAP_ENTRY& entry, WPARAM wParam,
                              LPARAM lParam, LRESULT* pResult);

// Calls one command-type handler.  With pHandlerInfo, only fills it in and
// answers TRUE.
int _AfxDispatchCmdMsg(CCmdTarget* pTarget, unsigned int nID, int nCode, AFX_PMSG pfn, void* pExtra,
                       unsigned int nSig, AFX_CMDHANDLERINFO* pHandlerInfo);

// ---------------------------------------------------------------------------
// Handler thunks

namespace msgmap_detail {

// What the signature table says about one parameter: where it comes from and
// how it is unpacked.
enum class Arg
{
    WParam, LParam,                      // raw: an integer or a pointer
    LowW, HighW, SLowW, SHighW,          // 16-bit halves of wParam, unsigned or signed
    LowL, HighL, SLowL, SHighL,          // the same of lParam
    WndW, WndL,                          // window object of the widget in wParam / lParam
    DcW,                                 // drawing context of the painter in wParam
    MenuW, MenuL,                        // menu of the handle in wParam / lParam
    PointL,                              // point of signed x and y from lParam
    IsOwnWidgetL,                        // whether lParam is the window's own widget
    NullPtr,                             // a null pointer
    Id,                                  // command identifier
    Extra,                               // the extra pointer
    NotifyHeader, NotifyResult,          // the parts of the notification extra
    CmdUI,                               // the command-state object
    CtlColorDc, CtlColorWnd, CtlColorType // from the control-colour record
};

// How the handler's result becomes the message result.
enum class Res
{
    None,       // the handler returns nothing; result 0
    One,        // the handler returns nothing; result 1
    Int,        // 32-bit result widened with sign
    Unsigned,   // 32-bit result widened without sign
    Wide        // 64-bit result (an integer or a handle) taken whole
};

template <Arg... A>
struct ArgList
{
};

template <Arg... A>
constexpr std::size_t CountOf(ArgList<A...>)
{
    return sizeof...(A);
}

template <Res R, Arg... A>
struct Shape
{
    static constexpr Res result = R;
    using Args = ArgList<A...>;
};

// The shape of each signature; undefined for codes that have none.
template <unsigned int Sig>
struct SigShape;

template <> struct SigShape<1> : Shape<Res::Int, Arg::DcW> {};
template <> struct SigShape<2> : Shape<Res::Int, Arg::WParam> {};
template <> struct SigShape<3> : Shape<Res::Int, Arg::WParam> {};
template <> struct SigShape<4> : Shape<Res::Int, Arg::WParam> {};
template <> struct SigShape<5> : Shape<Res::Int, Arg::WndW, Arg::LowL, Arg::HighL> {};
template <> struct SigShape<6> : Shape<Res::Int, Arg::WndW, Arg::LParam> {};
template <> struct SigShape<7> : Shape<Res::Int, Arg::LParam> {};
// Signatures 8 and 9 read a control-colour record; InvokeCtlColor unpacks it.
template <> struct SigShape<8> : Shape<Res::Wide, Arg::CtlColorDc, Arg::CtlColorWnd, Arg::CtlColorType> {};
template <> struct SigShape<9> : Shape<Res::Wide, Arg::CtlColorDc, Arg::CtlColorType> {};
template <> struct SigShape<10> : Shape<Res::Int, Arg::LowW, Arg::WndL, Arg::HighW> {};
template <> struct SigShape<11> : Shape<Res::Int, Arg::LowW, Arg::HighW> {};
template <> struct SigShape<12> : Shape<Res::Int, Arg::WndW, Arg::LowL, Arg::HighL> {};
template <> struct SigShape<13> : Shape<Res::Int, Arg::LParam> {};
template <> struct SigShape<14> : Shape<Res::Wide, Arg::WParam, Arg::LParam> {};
template <> struct SigShape<15> : Shape<Res::Wide, Arg::LowW, Arg::HighW, Arg::MenuL> {};
template <> struct SigShape<16> : Shape<Res::None> {};
template <> struct SigShape<17> : Shape<Res::None, Arg::WParam> {};
template <> struct SigShape<18> : Shape<Res::None, Arg::WParam, Arg::LParam> {};
template <> struct SigShape<19> : Shape<Res::None, Arg::LowW, Arg::HighW> {};
template <> struct SigShape<20> : Shape<Res::None, Arg::SLowL, Arg::SHighL> {};
template <> struct SigShape<21> : Shape<Res::None, Arg::WParam, Arg::LowL, Arg::HighL> {};
template <> struct SigShape<22> : Shape<Res::None, Arg::WParam, Arg::LowL, Arg::HighL> {};
template <> struct SigShape<23> : Shape<Res::None, Arg::WParam, Arg::WndL> {};
template <> struct SigShape<24> : Shape<Res::Int, Arg::WParam> {};
template <> struct SigShape<25> : Shape<Res::Unsigned, Arg::WParam> {};
template <> struct SigShape<26> : Shape<Res::Int> {};
template <> struct SigShape<27> : Shape<Res::None, Arg::WParam, Arg::LParam> {};
template <> struct SigShape<28> : Shape<Res::None, Arg::IsOwnWidgetL, Arg::WndL, Arg::WndW> {};
template <> struct SigShape<29> : Shape<Res::None, Arg::DcW> {};
template <> struct SigShape<30> : Shape<Res::None, Arg::MenuW> {};
template <> struct SigShape<31> : Shape<Res::None, Arg::MenuW, Arg::LowL, Arg::HighL> {};
template <> struct SigShape<32> : Shape<Res::None, Arg::WndW> {};
template <> struct SigShape<33> : Shape<Res::None, Arg::WndL> {};
template <> struct SigShape<34> : Shape<Res::None, Arg::WndW, Arg::LowL, Arg::HighL> {};
template <> struct SigShape<35> : Shape<Res::None, Arg::WndW, Arg::PointL> {};
template <> struct SigShape<36> : Shape<Res::None, Arg::WndW, Arg::LParam> {};
template <> struct SigShape<37> : Shape<Res::Wide> {};
template <> struct SigShape<38> : Shape<Res::None, Arg::LowW, Arg::WndL, Arg::HighW> {};
template <> struct SigShape<39> : Shape<Res::None, Arg::SLowW, Arg::SHighW, Arg::WndL> {};
template <> struct SigShape<40> : Shape<Res::None, Arg::SLowW, Arg::SHighW, Arg::NullPtr> {};
template <> struct SigShape<41> : Shape<Res::None, Arg::LParam> {};
template <> struct SigShape<42> : Shape<Res::None, Arg::WParam, Arg::LParam> {};
template <> struct SigShape<43> : Shape<Res::One, Arg::WParam, Arg::LParam> {};
template <> struct SigShape<44> : Shape<Res::Int, Arg::WParam, Arg::LParam> {};
template <> struct SigShape<45> : Shape<Res::Unsigned, Arg::PointL> {};
template <> struct SigShape<46> : Shape<Res::Unsigned> {};
template <> struct SigShape<47> : Shape<Res::None, Arg::WParam, Arg::LParam> {};
template <> struct SigShape<48> : Shape<Res::None, Arg::LParam> {};
template <> struct SigShape<49> : Shape<Res::None, Arg::LowW, Arg::HighW, Arg::LParam> {};
template <> struct SigShape<50> : Shape<Res::None, Arg::WParam, Arg::PointL> {};
template <> struct SigShape<51> : Shape<Res::One, Arg::WParam, Arg::LParam> {};
template <> struct SigShape<52> : Shape<Res::Int, Arg::LowW, Arg::SHighW, Arg::PointL> {};
template <> struct SigShape<53> : Shape<Res::None> {};
template <> struct SigShape<54> : Shape<Res::Int> {};
template <> struct SigShape<55> : Shape<Res::None, Arg::Id> {};
template <> struct SigShape<56> : Shape<Res::Int, Arg::Id> {};
template <> struct SigShape<57> : Shape<Res::None, Arg::NotifyHeader, Arg::NotifyResult> {};
template <> struct SigShape<58> : Shape<Res::Int, Arg::NotifyHeader, Arg::NotifyResult> {};
template <> struct SigShape<59> : Shape<Res::None, Arg::Id, Arg::NotifyHeader, Arg::NotifyResult> {};
template <> struct SigShape<60> : Shape<Res::Int, Arg::Id, Arg::NotifyHeader, Arg::NotifyResult> {};
template <> struct SigShape<61> : Shape<Res::None, Arg::CmdUI> {};
template <> struct SigShape<62> : Shape<Res::None, Arg::CmdUI, Arg::Id> {};
template <> struct SigShape<63> : Shape<Res::None, Arg::Extra> {};
template <> struct SigShape<64> : Shape<Res::Int, Arg::Extra> {};
template <> struct SigShape<65> : Shape<Res::Wide> {};

// The class, result and parameter types of a member-function pointer.
template <class Pmf>
struct MemberFn;

template <class C, class R, class... P>
struct MemberFn<R (C::*)(P...)>
{
    using Class = C;
    using Result = R;
    using Params = std::tuple<P...>;
    static constexpr std::size_t arity = sizeof...(P);
};
template <class C, class R, class... P>
struct MemberFn<R (C::*)(P...) noexcept> : MemberFn<R (C::*)(P...)>
{
};
template <class C, class R, class... P>
struct MemberFn<R (C::*)(P...) const> : MemberFn<R (C::*)(P...)>
{
};
template <class C, class R, class... P>
struct MemberFn<R (C::*)(P...) const noexcept> : MemberFn<R (C::*)(P...)>
{
};

template <class>
inline constexpr bool kAlwaysFalse = false;

// The window object a widget carries, or null.
CWnd* WndFromWidget(QWidget* widget);
// The widget of a window object, or null.
QWidget* WidgetOfWnd(CWnd* wnd);

inline unsigned int Low(unsigned long long v) { return static_cast<unsigned int>(v & 0xFFFFu); }
inline unsigned int High(unsigned long long v) { return static_cast<unsigned int>((v >> 16) & 0xFFFFu); }
inline int SLow(unsigned long long v) { return static_cast<std::int16_t>(Low(v)); }
inline int SHigh(unsigned long long v) { return static_cast<std::int16_t>(High(v)); }

inline void* AsPointer(unsigned long long v)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(v));
}

// A raw 64-bit parameter as the handler's parameter type: an integer or an
// object pointer.
template <class P>
P FromRaw(unsigned long long v)
{
    if constexpr (std::is_pointer_v<P>)
        return static_cast<P>(AsPointer(v));
    else if constexpr (std::is_integral_v<P> || std::is_enum_v<P>)
        return static_cast<P>(v);
    else
        static_assert(kAlwaysFalse<P>, "a message parameter is an integer or a pointer");
}

// A 16- or 32-bit number as the handler's parameter type.
template <class P, class V>
P FromNumber(V v)
{
    static_assert(std::is_integral_v<P> || std::is_enum_v<P>, "this parameter is a number");
    return static_cast<P>(v);
}

// A window object as the handler's parameter type: the window class itself,
// or a class derived from it when the object is one (else null).
template <class P>
P FromWnd(CWnd* wnd)
{
    if constexpr (std::is_same_v<P, CWnd*>) {
        return wnd;
    } else {
        static_assert(std::is_pointer_v<P> && std::is_base_of_v<CWnd, std::remove_pointer_t<P>>,
                      "this parameter is a window object");
        return dynamic_cast<P>(wnd);
    }
}

// A drawing-context or menu handle as its framework object (the class's own
// FromHandle decides).
template <class P>
P FromHandleObject(void* handle)
{
    static_assert(std::is_pointer_v<P> && std::is_class_v<std::remove_pointer_t<P>>,
                  "this parameter is a drawing context or a menu");
    return std::remove_pointer_t<P>::FromHandle(handle);
}

template <class P>
P FromPoint(int x, int y)
{
    static_assert(std::is_constructible_v<P, int, int>, "this parameter is a point");
    return P(x, y);
}

template <class P>
P FromVoidPointer(void* p)
{
    static_assert(std::is_pointer_v<P>, "this parameter is a pointer");
    return static_cast<P>(p);
}

inline const AFX_NOTIFY* NotifyOf(LPARAM l)
{
    return static_cast<const AFX_NOTIFY*>(AsPointer(static_cast<unsigned long long>(l)));
}

// Unpacks one parameter for the handler's declared type P.
template <Arg A, class P, class T>
P Unpack([[maybe_unused]] T* self, [[maybe_unused]] WPARAM w, [[maybe_unused]] LPARAM l)
{
    [[maybe_unused]] const auto ul = static_cast<unsigned long long>(l);
    if constexpr (A == Arg::WParam) return FromRaw<P>(w);
    else if constexpr (A == Arg::LParam) return FromRaw<P>(ul);
    else if constexpr (A == Arg::LowW) return FromNumber<P>(Low(w));
    else if constexpr (A == Arg::HighW) return FromNumber<P>(High(w));
    else if constexpr (A == Arg::SLowW) return FromNumber<P>(SLow(w));
    else if constexpr (A == Arg::SHighW) return FromNumber<P>(SHigh(w));
    else if constexpr (A == Arg::LowL) return FromNumber<P>(Low(ul));
    else if constexpr (A == Arg::HighL) return FromNumber<P>(High(ul));
    else if constexpr (A == Arg::SLowL) return FromNumber<P>(SLow(ul));
    else if constexpr (A == Arg::SHighL) return FromNumber<P>(SHigh(ul));
    else if constexpr (A == Arg::WndW) return FromWnd<P>(WndFromWidget(static_cast<QWidget*>(AsPointer(w))));
    else if constexpr (A == Arg::WndL) return FromWnd<P>(WndFromWidget(static_cast<QWidget*>(AsPointer(ul))));
    else if constexpr (A == Arg::DcW || A == Arg::MenuW) return FromHandleObject<P>(AsPointer(w));
    else if constexpr (A == Arg::MenuL) return FromHandleObject<P>(AsPointer(ul));
    else if constexpr (A == Arg::PointL) return FromPoint<P>(SLow(ul), SHigh(ul));
    else if constexpr (A == Arg::IsOwnWidgetL)
        return FromNumber<P>(WidgetOfWnd(self) == static_cast<QWidget*>(AsPointer(ul)) ? 1 : 0);
    else if constexpr (A == Arg::NullPtr) return FromVoidPointer<P>(nullptr);
    else if constexpr (A == Arg::Id) return FromNumber<P>(static_cast<unsigned int>(w));
    else if constexpr (A == Arg::Extra) return FromVoidPointer<P>(AsPointer(ul));
    else if constexpr (A == Arg::NotifyHeader) {
        static_assert(std::is_same_v<P, NMHDR*>, "this parameter is the notification header");
        return NotifyOf(l)->pNMHDR;
    } else if constexpr (A == Arg::NotifyResult) {
        static_assert(std::is_same_v<P, LRESULT*>, "this parameter is the result slot");
        return NotifyOf(l)->pResult;
    } else if constexpr (A == Arg::CmdUI) {
        static_assert(std::is_same_v<P, CCmdUI*>, "this parameter is the command-state object");
        return static_cast<CCmdUI*>(AsPointer(ul));
    } else {
        static_assert(kAlwaysFalse<P>, "no such parameter");
    }
}

// The handler's result as the message result.
template <Res R, class V>
LRESULT FormResult(V v)
{
    if constexpr (R == Res::Int) {
        static_assert(std::is_integral_v<V>, "this handler returns a number");
        return static_cast<LRESULT>(static_cast<std::int32_t>(v));
    } else if constexpr (R == Res::Unsigned) {
        static_assert(std::is_integral_v<V>, "this handler returns a number");
        return static_cast<LRESULT>(static_cast<std::uint32_t>(v));
    } else if constexpr (std::is_pointer_v<V>) {
        return static_cast<LRESULT>(reinterpret_cast<std::intptr_t>(v));
    } else {
        static_assert(std::is_integral_v<V>, "this handler returns a number or a handle");
        return static_cast<LRESULT>(v);
    }
}

template <Res R, class T, auto Pmf, class... P>
LRESULT CallAndForm(T* self, P&&... args)
{
    using Result = typename MemberFn<decltype(Pmf)>::Result;
    if constexpr (R == Res::None || R == Res::One) {
        static_assert(std::is_void_v<Result>, "this handler returns nothing");
        (self->*Pmf)(std::forward<P>(args)...);
        return R == Res::One ? 1 : 0;
    } else {
        static_assert(!std::is_void_v<Result>, "this handler returns a result");
        return FormResult<R>((self->*Pmf)(std::forward<P>(args)...));
    }
}

template <Res R, class T, auto Pmf, Arg... A, std::size_t... I>
LRESULT Invoke(T* self, [[maybe_unused]] WPARAM w, [[maybe_unused]] LPARAM l, ArgList<A...>,
               std::index_sequence<I...>)
{
    using Params = typename MemberFn<decltype(Pmf)>::Params;
    return CallAndForm<R, T, Pmf>(self, Unpack<A, std::tuple_element_t<I, Params>>(self, w, l)...);
}

// Binds a temporary window object to a widget for one handler call: the
// widget's window-object property names the temporary object meanwhile and
// gets its former value back afterwards.
class TemporaryWndBinding
{
public:
    explicit TemporaryWndBinding(QWidget* widget);
    ~TemporaryWndBinding();
    TemporaryWndBinding(const TemporaryWndBinding&) = delete;
    TemporaryWndBinding& operator=(const TemporaryWndBinding&) = delete;

    CWnd* Get() const { return m_wnd; }

private:
    QWidget* m_widget = nullptr;
    CWnd* m_wnd = nullptr;
    void* m_previous = nullptr;
};

// A temporary drawing context over a painter it does not own: detached
// before it is destroyed, whatever the handler does.
template <class Dc>
class TemporaryDc
{
public:
    explicit TemporaryDc(QPainter* painter) { m_dc.Attach(painter); }
    ~TemporaryDc() { m_dc.Detach(); }
    TemporaryDc(const TemporaryDc&) = delete;
    TemporaryDc& operator=(const TemporaryDc&) = delete;

    Dc* Get() { return &m_dc; }

private:
    Dc m_dc;
};

// Signatures 8 and 9: the control-colour record in lParam.
template <unsigned int Sig, class T, auto Pmf>
LRESULT InvokeCtlColor(T* self, LPARAM l)
{
    using Params = typename MemberFn<decltype(Pmf)>::Params;
    using DcPtr = std::tuple_element_t<0, Params>;
    static_assert(std::is_pointer_v<DcPtr>, "the first parameter is the drawing context");
    const auto* record = static_cast<const AFX_CTLCOLOR*>(AsPointer(static_cast<unsigned long long>(l)));
    TemporaryDc<std::remove_pointer_t<DcPtr>> dc(record->hDC);
    if constexpr (Sig == AfxSig_CTLCOLOR) {
        using WndPtr = std::tuple_element_t<1, Params>;
        using TypeParam = std::tuple_element_t<2, Params>;
        TemporaryWndBinding wnd(record->hWnd);
        return CallAndForm<Res::Wide, T, Pmf>(self, dc.Get(), FromWnd<WndPtr>(wnd.Get()),
                                              FromNumber<TypeParam>(record->nCtlType));
    } else {
        using TypeParam = std::tuple_element_t<1, Params>;
        return CallAndForm<Res::Wide, T, Pmf>(self, dc.Get(), FromNumber<TypeParam>(record->nCtlType));
    }
}

// The thunk of one handler for one signature.
template <unsigned int Sig, class T, auto Pmf>
LRESULT Thunk(CCmdTarget* target, WPARAM w, LPARAM l)
{
    using Fn = MemberFn<decltype(Pmf)>;
    using S = SigShape<Sig>;
    static_assert(std::is_base_of_v<CCmdTarget, T>, "message maps belong to command targets");
    static_assert(std::is_base_of_v<typename Fn::Class, T>, "the handler is a member of the class or a base");
    T* self = static_cast<T*>(target);
    if constexpr (Sig == AfxSig_CTLCOLOR || Sig == AfxSig_CTLCOLOR_REFLECT) {
        static_assert(Fn::arity == (Sig == AfxSig_CTLCOLOR ? 3 : 2), "wrong number of handler parameters");
        return InvokeCtlColor<Sig, T, Pmf>(self, l);
    } else {
        static_assert(Fn::arity == CountOf(typename S::Args{}), "wrong number of handler parameters");
        return Invoke<S::result, T, Pmf>(self, w, l, typename S::Args{},
                                         std::make_index_sequence<Fn::arity>{});
    }
}

} // namespace msgmap_detail

// An entry whose handler is the member function Pmf of class T (or of a base)
// called with signature Sig.  The macros below build entries with it.
template <unsigned int Sig, class T, auto Pmf>
constexpr AFX_MSGMAP_ENTRY AfxMsgEntry(unsigned int nMessage, unsigned int nCode, unsigned int nID,
                                       unsigned int nLastID)
{
    return AFX_MSGMAP_ENTRY{nMessage, nCode, nID, nLastID, Sig, &msgmap_detail::Thunk<Sig, T, Pmf>};
}

} // namespace qn

// ---------------------------------------------------------------------------
// Declaring and defining maps

// In the class: the map access.  Leaves the access specifier public.
#define DECLARE_MESSAGE_MAP()                                                  \
public:                                                                        \
    static const ::qn::AFX_MSGMAP* GetThisMessageMap();                        \
    const ::qn::AFX_MSGMAP* GetMessageMap() const override;

// In the source file, around the entries.  The entries form a constant table;
// the map's base is the base class's map.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                 \
    const ::qn::AFX_MSGMAP* theClass::GetMessageMap() const                    \
    {                                                                          \
        return GetThisMessageMap();                                            \
    }                                                                          \
    const ::qn::AFX_MSGMAP* theClass::GetThisMessageMap()                      \
    {                                                                          \
        using ThisClass [[maybe_unused]] = theClass;                           \
        using TheBaseClass = baseClass;                                        \
        static const ::qn::AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                      \
            ::qn::AFX_MSGMAP_ENTRY{0, 0, 0, 0, ::qn::AfxSig_end, nullptr}};    \
        static const ::qn::AFX_MSGMAP messageMap = {                           \
            TheBaseClass::GetThisMessageMap(), &messageEntries[0]};            \
        return &messageMap;                                                    \
    }

// One entry of signature sig for ThisClass::memberFxn.
#define ON_SIGNATURE(sig, message, code, id, lastId, memberFxn)                \
    ::qn::AfxMsgEntry<sig, ThisClass, &ThisClass::memberFxn>(                  \
        static_cast<unsigned int>(message), static_cast<unsigned int>(code),   \
        static_cast<unsigned int>(id), static_cast<unsigned int>(lastId)),

// Notification codes are kept in 16 bits, as the message carries them.
#define QN_NOTIFY_CODE(code) (static_cast<unsigned int>(code) & 0xFFFFu)

// Commands and command-state updates.
#define ON_COMMAND(id, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigCmd_v, ::qn::WM_COMMAND, ::qn::CN_COMMAND, id, id, memberFxn)
#define ON_COMMAND_EX(id, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigCmd_EX, ::qn::WM_COMMAND, ::qn::CN_COMMAND, id, id, memberFxn)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigCmd_RANGE, ::qn::WM_COMMAND, ::qn::CN_COMMAND, id, idLast, memberFxn)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigCmd_EX, ::qn::WM_COMMAND, ::qn::CN_COMMAND, id, idLast, memberFxn)
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigCmdUI, ::qn::WM_COMMAND, ::qn::CN_UPDATE_COMMAND_UI, id, id, memberFxn)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigCmdUI_RANGE, ::qn::WM_COMMAND, ::qn::CN_UPDATE_COMMAND_UI, id, idLast, memberFxn)

// Control notifications carried by WM_COMMAND.
#define ON_CONTROL(code, id, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigCmd_v, ::qn::WM_COMMAND, QN_NOTIFY_CODE(code), id, id, memberFxn)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigCmd_RANGE, ::qn::WM_COMMAND, QN_NOTIFY_CODE(code), id, idLast, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(5, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(0x0100, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(0x0200, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(0x0300, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(0x0400, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(1, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(2, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(3, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(4, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(5, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(9, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(1, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(2, id, memberFxn)

// Notifications carried by WM_NOTIFY.
#define ON_NOTIFY(code, id, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigNotify_v, ::qn::WM_NOTIFY, QN_NOTIFY_CODE(code), id, id, memberFxn)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigNotify_RANGE, ::qn::WM_NOTIFY, QN_NOTIFY_CODE(code), id, idLast, memberFxn)
#define ON_NOTIFY_EX(code, id, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigNotify_EX, ::qn::WM_NOTIFY, QN_NOTIFY_CODE(code), id, id, memberFxn)
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigNotify_EX, ::qn::WM_NOTIFY, QN_NOTIFY_CODE(code), id, idLast, memberFxn)

// Notifications a control handles about itself.
#define ON_NOTIFY_REFLECT(code, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigNotify_v, ::qn::WM_REFLECT_BASE + ::qn::WM_NOTIFY, QN_NOTIFY_CODE(code), 0, 0, memberFxn)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigNotify_b, ::qn::WM_REFLECT_BASE + ::qn::WM_NOTIFY, QN_NOTIFY_CODE(code), 0, 0, memberFxn)
#define ON_CONTROL_REFLECT(code, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigCmd_v, ::qn::WM_REFLECT_BASE + ::qn::WM_COMMAND, QN_NOTIFY_CODE(code), 0, 0, memberFxn)
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    ON_SIGNATURE(::qn::AfxSigCmd_b, ::qn::WM_REFLECT_BASE + ::qn::WM_COMMAND, QN_NOTIFY_CODE(code), 0, 0, memberFxn)

// Window messages with (WPARAM, LPARAM) handlers.
#define ON_MESSAGE(message, memberFxn) ON_SIGNATURE(::qn::AfxSig_l_w_l, message, 0, 0, 0, memberFxn)
#define ON_THREAD_MESSAGE(message, memberFxn) ON_SIGNATURE(::qn::AfxSig_v_w_l, message, 0, 0, 0, memberFxn)

// Window messages to their standard handlers.
#define QN_ON_WM(sig, message, memberFxn) ON_SIGNATURE(::qn::sig, ::qn::message, 0, 0, 0, memberFxn)
#define ON_WM_CREATE() QN_ON_WM(AfxSig_i_v_s, WM_CREATE, OnCreate)
#define ON_WM_DESTROY() QN_ON_WM(AfxSig_v_v_v, WM_DESTROY, OnDestroy)
#define ON_WM_MOVE() QN_ON_WM(AfxSig_v_v_ii, WM_MOVE, OnMove)
#define ON_WM_SIZE() QN_ON_WM(AfxSig_v_u_ii, WM_SIZE, OnSize)
#define ON_WM_ACTIVATE() QN_ON_WM(AfxSig_ACTIVATE, WM_ACTIVATE, OnActivate)
#define ON_WM_SETFOCUS() QN_ON_WM(AfxSig_v_W_v, WM_SETFOCUS, OnSetFocus)
#define ON_WM_KILLFOCUS() QN_ON_WM(AfxSig_v_W_v, WM_KILLFOCUS, OnKillFocus)
#define ON_WM_ENABLE() QN_ON_WM(AfxSig_v_u_v, WM_ENABLE, OnEnable)
#define ON_WM_PAINT() QN_ON_WM(AfxSig_v_v_v, WM_PAINT, OnPaint)
#define ON_WM_CLOSE() QN_ON_WM(AfxSig_v_v_v, WM_CLOSE, OnClose)
#define ON_WM_ERASEBKGND() QN_ON_WM(AfxSig_b_D_v, WM_ERASEBKGND, OnEraseBkgnd)
#define ON_WM_SHOWWINDOW() QN_ON_WM(AfxSig_v_u_u, WM_SHOWWINDOW, OnShowWindow)
#define ON_WM_CTLCOLOR() QN_ON_WM(AfxSig_CTLCOLOR, WM_CTLCOLOR, OnCtlColor)
#define ON_WM_CTLCOLOR_REFLECT() \
    ON_SIGNATURE(::qn::AfxSig_CTLCOLOR_REFLECT, ::qn::WM_REFLECT_BASE + ::qn::WM_CTLCOLOR, 0, 0, 0, CtlColor)
#define ON_WM_SETTINGCHANGE() QN_ON_WM(AfxSig_v_u_cs, WM_SETTINGCHANGE, OnSettingChange)
#define ON_WM_CANCELMODE() QN_ON_WM(AfxSig_v_v_v, WM_CANCELMODE, OnCancelMode)
#define ON_WM_SETCURSOR() QN_ON_WM(AfxSig_b_W_uu, WM_SETCURSOR, OnSetCursor)
#define ON_WM_MOUSEACTIVATE() QN_ON_WM(AfxSig_i_W_uu, WM_MOUSEACTIVATE, OnMouseActivate)
#define ON_WM_DRAWITEM() QN_ON_WM(AfxSig_OWNERDRAW, WM_DRAWITEM, OnDrawItem)
#define ON_WM_MEASUREITEM() QN_ON_WM(AfxSig_OWNERDRAW, WM_MEASUREITEM, OnMeasureItem)
#define ON_WM_DELETEITEM() QN_ON_WM(AfxSig_OWNERDRAW, WM_DELETEITEM, OnDeleteItem)
#define ON_WM_VKEYTOITEM() QN_ON_WM(AfxSig_i_u_W_u, WM_VKEYTOITEM, OnVKeyToItem)
#define ON_WM_CHARTOITEM() QN_ON_WM(AfxSig_i_u_W_u, WM_CHARTOITEM, OnCharToItem)
#define ON_WM_COMPAREITEM() QN_ON_WM(AfxSig_i_i_s, WM_COMPAREITEM, OnCompareItem)
#define ON_WM_WINDOWPOSCHANGING() QN_ON_WM(AfxSig_v_v_WINDOWPOS, WM_WINDOWPOSCHANGING, OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() QN_ON_WM(AfxSig_v_v_WINDOWPOS, WM_WINDOWPOSCHANGED, OnWindowPosChanged)
#define ON_WM_HELPINFO() QN_ON_WM(AfxSig_b_v_HELPINFO, WM_HELP, OnHelpInfo)
#define ON_WM_CONTEXTMENU() QN_ON_WM(AfxSig_v_W_p, WM_CONTEXTMENU, OnContextMenu)
#define ON_WM_NCCREATE() QN_ON_WM(AfxSig_i_v_s, WM_NCCREATE, OnNcCreate)
#define ON_WM_NCDESTROY() QN_ON_WM(AfxSig_v_v_v, WM_NCDESTROY, OnNcDestroy)
#define ON_WM_NCCALCSIZE() QN_ON_WM(AfxSig_v_b_NCCALCSIZEPARAMS, WM_NCCALCSIZE, OnNcCalcSize)
#define ON_WM_NCHITTEST() QN_ON_WM(AfxSig_u_v_p, WM_NCHITTEST, OnNcHitTest)
#define ON_WM_NCPAINT() QN_ON_WM(AfxSig_v_v_v, WM_NCPAINT, OnNcPaint)
#define ON_WM_NCACTIVATE() QN_ON_WM(AfxSig_b_b_v, WM_NCACTIVATE, OnNcActivate)
#define ON_WM_KEYDOWN() QN_ON_WM(AfxSig_v_u_uu, WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() QN_ON_WM(AfxSig_v_u_uu, WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() QN_ON_WM(AfxSig_v_u_uu, WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() QN_ON_WM(AfxSig_v_u_uu, WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() QN_ON_WM(AfxSig_v_u_uu, WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() QN_ON_WM(AfxSig_v_u_uu, WM_SYSCHAR, OnSysChar)
#define ON_WM_SYSCOMMAND() QN_ON_WM(AfxSig_v_w_l, WM_SYSCOMMAND, OnSysCommand)
#define ON_WM_TIMER() QN_ON_WM(AfxSig_v_u_v, WM_TIMER, OnTimer)
#define ON_WM_HSCROLL() QN_ON_WM(AfxSig_SCROLL, WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() QN_ON_WM(AfxSig_SCROLL, WM_VSCROLL, OnVScroll)
#define ON_WM_HSCROLL_REFLECT() \
    ON_SIGNATURE(::qn::AfxSig_SCROLL_REFLECT, ::qn::WM_REFLECT_BASE + ::qn::WM_HSCROLL, 0, 0, 0, HScroll)
#define ON_WM_VSCROLL_REFLECT() \
    ON_SIGNATURE(::qn::AfxSig_SCROLL_REFLECT, ::qn::WM_REFLECT_BASE + ::qn::WM_VSCROLL, 0, 0, 0, VScroll)
#define ON_WM_INITMENU() QN_ON_WM(AfxSig_v_M_v, WM_INITMENU, OnInitMenu)
#define ON_WM_INITMENUPOPUP() QN_ON_WM(AfxSig_v_M_ub, WM_INITMENUPOPUP, OnInitMenuPopup)
#define ON_WM_MENUSELECT() QN_ON_WM(AfxSig_v_uu_M, WM_MENUSELECT, OnMenuSelect)
#define ON_WM_ENTERIDLE() QN_ON_WM(AfxSig_v_u_W, WM_ENTERIDLE, OnEnterIdle)
#define ON_WM_MOUSEMOVE() QN_ON_WM(AfxSig_v_u_p, WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() QN_ON_WM(AfxSig_v_u_p, WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() QN_ON_WM(AfxSig_v_u_p, WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() QN_ON_WM(AfxSig_v_u_p, WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QN_ON_WM(AfxSig_v_u_p, WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() QN_ON_WM(AfxSig_v_u_p, WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() QN_ON_WM(AfxSig_v_u_p, WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() QN_ON_WM(AfxSig_v_u_p, WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() QN_ON_WM(AfxSig_v_u_p, WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() QN_ON_WM(AfxSig_v_u_p, WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_MOUSEWHEEL() QN_ON_WM(AfxSig_MOUSEWHEEL, WM_MOUSEWHEEL, OnMouseWheel)
#define ON_WM_MOUSELEAVE() QN_ON_WM(AfxSig_v_v_v, WM_MOUSELEAVE, OnMouseLeave)
#define ON_WM_PARENTNOTIFY() QN_ON_WM(AfxSig_v_w_l, WM_PARENTNOTIFY, OnParentNotify)
#define ON_WM_SIZING() QN_ON_WM(AfxSig_SIZING, WM_SIZING, OnSizing)
#define ON_WM_MOVING() QN_ON_WM(AfxSig_SIZING, WM_MOVING, OnMoving)
#define ON_WM_CAPTURECHANGED() QN_ON_WM(AfxSig_v_v_W, WM_CAPTURECHANGED, OnCaptureChanged)
#define ON_WM_MDIACTIVATE() QN_ON_WM(AfxSig_MDIACTIVATE, WM_MDIACTIVATE, OnMDIActivate)
