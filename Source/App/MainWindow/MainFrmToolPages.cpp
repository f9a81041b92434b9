// The main window's tool pages: what each page of the tab bar holds, the
// tool layouts that choose the current page and the pages that may be
// chosen for the kind of view that is active, the voice buttons and the
// undo and redo history drop-down.
#include "MainFrm.h"

#include "QNMiniConsole.h"
#include "App/Document/Quillatone4Doc.h"

#include "Dialogs/Base/DialogUndoRedo.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/MiniConsoleWidget.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Undo/UndoManager.h"

#include <algorithm>

namespace qn {

namespace {

using Item = CMainFrame::PageItem;

constexpr unsigned int kUndo = 57643;
constexpr unsigned int kUndoList = 34110;
constexpr unsigned int kRedo = 57644;
constexpr unsigned int kRedoList = 34111;
// The undo and redo groups: the command's button and its list button.
const CSize kGroupButtonSize(33, 45);
const CSize kGroupListSize(15, 45);

constexpr unsigned int kPages[] = {CBlueTabBar::kInputOutput, CBlueTabBar::kNoteEditor, CBlueTabBar::kTools,
                                   CBlueTabBar::kPlayback,    CBlueTabBar::kImageEditor, CBlueTabBar::kPrintPreview};
// Every page: disabled before a layout enables its own.
constexpr unsigned int kEveryPage = 0xFFFF;

constexpr Item B(unsigned int id)
{
    return {Item::kButton, id};
}
constexpr Item kSeparator{Item::kSeparator, 0};
constexpr Item kConsole{Item::kMiniConsole, 0};
constexpr Item kSpacer{Item::kSpacer, 0};
constexpr Item kUndoGroup{Item::kUndoGroup, kUndo};
constexpr Item kRedoGroup{Item::kRedoGroup, kRedo};

// The voice colour button's icons for voices 1 to 4.
constexpr unsigned int kVoiceColorIcons[] = {32839, 647906, 647907, 647908};

// A button's rectangle in screen coordinates.
CRect ScreenRect(const QWidget& button)
{
    const QPoint topLeft = button.mapToGlobal(QPoint(0, 0));
    return CRect(topLeft.x(), topLeft.y(), topLeft.x() + button.width(), topLeft.y() + button.height());
}

} // namespace

const std::vector<CMainFrame::PageItem>& CMainFrame::PageContents(unsigned int page)
{
    // Open, Save, Scan, Recognition | New, pages | MusicXML, MP3 | console |
    static const std::vector<Item> inputOutput = {
        B(57601), B(57603), B(32867), B(32863), kSeparator, B(57600), B(32807), B(32808), kSeparator,
        B(32925), B(64719), kSeparator, kConsole, kSeparator, kSpacer};
    static const std::vector<Item> noteEditor = {
        B(57601), B(57603), kSeparator, B(33186), B(32855), B(32872), B(32935), B(32834), B(32836), B(33189),
        B(32839), kSeparator, kUndoGroup, kRedoGroup, B(375), B(33207), B(32807), B(32808), kSeparator, kConsole,
        kSeparator, kSpacer};
    static const std::vector<Item> tools = {
        B(57601), B(57603), kSeparator, B(33186), B(32855), B(32872), B(32935), B(33189), B(32839), B(32853),
        B(63505), B(63506), kUndoGroup, kRedoGroup, B(375), B(32807), B(32808), kSeparator, kConsole, kSeparator,
        kSpacer};
    static const std::vector<Item> playback = {
        B(57601), B(57603), kSeparator, B(33186), B(32855), B(32872), B(32935), B(22464), B(33174), kSeparator,
        B(33131), B(33133), B(33132), B(375), kUndoGroup, kRedoGroup, B(32807), B(32808), B(32810), kSeparator,
        kConsole, kSeparator, kSpacer};
    static const std::vector<Item> imageEditor = {
        B(57601), B(57603), B(32867), B(32863), kSeparator, B(375), B(32807), B(32808), B(142), B(143), kSeparator,
        B(371), B(32805), B(374), B(32771), B(365), B(373), B(372), B(33194), B(33173), B(34107), kUndoGroup,
        kRedoGroup, kSeparator, kSpacer};
    static const std::vector<Item> printPreview = {B(375), kSpacer};
    static const std::vector<Item> none;
    switch (page) {
    case CBlueTabBar::kInputOutput: return inputOutput;
    case CBlueTabBar::kNoteEditor: return noteEditor;
    case CBlueTabBar::kTools: return tools;
    case CBlueTabBar::kPlayback: return playback;
    case CBlueTabBar::kImageEditor: return imageEditor;
    case CBlueTabBar::kPrintPreview: return printPreview;
    default: return none;
    }
}

const std::vector<CMainFrame::ToolLayout>& CMainFrame::ToolLayouts()
{
    // Bits above 32 name no page.
    static const std::vector<ToolLayout> layouts = {
        {kLayoutNoDocument, CBlueTabBar::kInputOutput, 0xFFE1},
        {kLayoutScore, CBlueTabBar::kNoteEditor, 0xFFEF},
        {kLayoutMidi, CBlueTabBar::kPlayback, 0xFFE9},
        {kLayoutImage, CBlueTabBar::kImageEditor, 0xFFF1},
        {kLayoutPrintPreview, CBlueTabBar::kPrintPreview, 0xFFE1},
        {kLayoutScoreOverlay, CBlueTabBar::kNoteEditor, 0xFFEF},
    };
    return layouts;
}

void CMainFrame::FillPage(unsigned int page)
{
    if (m_pTabBar == nullptr)
        return;
    for (const Item& item : PageContents(page)) {
        switch (item.kind) {
        case Item::kButton: {
            CQNToolBtn* button = m_pTabBar->AddButton(page, item.id, CQNToolBtn::kDefaultMediumSize);
            if (item.id == kIdLineWidth && page == CBlueTabBar::kImageEditor)
                m_pLineWidthButton = button;
            break;
        }
        case Item::kUndoGroup:
            m_pTabBar->AddButtonsInLayout(page, {{kUndo, kGroupButtonSize}, {kUndoList, kGroupListSize}});
            break;
        case Item::kRedoGroup:
            m_pTabBar->AddButtonsInLayout(page, {{kRedo, kGroupButtonSize}, {kRedoList, kGroupListSize}});
            break;
        case Item::kSeparator:
            m_pTabBar->AddSeparator(page);
            break;
        case Item::kMiniConsole:
            if (m_pMiniConsole != nullptr)
                m_pTabBar->AddWidget(page, m_pMiniConsole->CreateWidget(m_pTabBar), -1);
            break;
        case Item::kSpacer:
            m_pTabBar->AddSpacer(page);
            break;
        }
    }
}

void CMainFrame::InitTabInputOutput()
{
    FillPage(CBlueTabBar::kInputOutput);
}

void CMainFrame::InitTabNoteEditor()
{
    FillPage(CBlueTabBar::kNoteEditor);
}

void CMainFrame::InitTabTools()
{
    FillPage(CBlueTabBar::kTools);
}

void CMainFrame::InitTabPlayback()
{
    FillPage(CBlueTabBar::kPlayback);
}

void CMainFrame::InitTabImageEditor()
{
    FillPage(CBlueTabBar::kImageEditor);
}

void CMainFrame::InitTabPrintPreview()
{
    FillPage(CBlueTabBar::kPrintPreview);
}

void CMainFrame::MakeToolbarsLayout(int type, int force)
{
    if (m_pTabBar == nullptr)
        return;
    // Print preview stays until something other than a score view asks.
    if (force == 0 && (type == kLayoutScore || type == kLayoutScoreOverlay) &&
        m_nToolLayoutType == kLayoutPrintPreview)
        return;
    m_pTabBar->SetTabsEnabled(kEveryPage, false);
    const auto& layouts = ToolLayouts();
    const auto layout = std::find_if(layouts.begin(), layouts.end(),
                                     [type](const ToolLayout& candidate) { return candidate.type == type; });
    unsigned int enabled = kEveryPage;
    m_pTabBar->SetTabVisible(CBlueTabBar::kPrintPreview, type == kLayoutPrintPreview);
    if (layout != layouts.end()) {
        m_pTabBar->SetCurrentTab(layout->currentPage);
        enabled = layout->enabledPages;
    }
    m_pTabBar->SetTabsEnabled(enabled, true);
    if (layout != layouts.end())
        m_nToolLayoutType = type;
}

void CMainFrame::ViewActivated(int kind, bool flag)
{
    int layout = -1;
    switch (kind) {
    case kViewKindScore:
        layout = flag ? kLayoutScoreOverlay : kLayoutScore;
        break;
    case kViewKindMidi:
        layout = kLayoutMidi;
        break;
    case kViewKindImage:
        layout = kLayoutImage;
        break;
    default:
        break;
    }
    if (layout >= 0)
        MakeToolbarsLayout(layout, 0);
    // The console plays for score and MIDI views only.
    if (m_pMiniConsole != nullptr)
        m_pMiniConsole->EnableControls(layout == kLayoutScore || layout == kLayoutMidi ||
                                       layout == kLayoutScoreOverlay);
}

void CMainFrame::MDIDestroyed()
{
    MakeToolbarsLayout(kLayoutNoDocument, 1);
}

void CMainFrame::SetVoiceMode(int voice, bool show)
{
    if (m_pTabBar == nullptr)
        return;
    const bool knownVoice = voice >= 1 && voice <= 4;
    for (unsigned int page : kPages) {
        if (CQNToolBtn* visibility = m_pTabBar->GetButton(page, kIdVoiceVisibility))
            visibility->ChangeBitmaps(show ? kIdVoiceVisibility : kIdVoiceVisibilityOff, false);
        CQNToolBtn* colour = m_pTabBar->GetButton(page, kIdVoiceColor);
        if (colour != nullptr && knownVoice)
            colour->ChangeBitmaps(kVoiceColorIcons[voice - 1], false);
    }
}

CRect CMainFrame::GetVoiceColorButtonRect() const
{
    CQNToolBtn* button = m_pTabBar != nullptr ? m_pTabBar->GetButton(m_pTabBar->GetCurrentTab(), kIdVoiceColor)
                                              : nullptr;
    return button != nullptr ? ScreenRect(*button) : CRect(0, 0, 0, 0);
}

void CMainFrame::OnToolbarDropDown(int command, CView* view)
{
    auto* document = view != nullptr ? dynamic_cast<CQuillatone4Doc*>(view->GetDocument()) : nullptr;
    if (document == nullptr || m_pUndoRedo == nullptr || m_pTabBar == nullptr)
        return;
    const CUndoManager& history = document->GetUndoManager();
    unsigned int length = 0;
    if (command == static_cast<int>(kUndo))
        length = history.GetUndoStackLength();
    else if (command == static_cast<int>(kRedo))
        length = history.GetRedoStackLength();
    else
        return;
    history.UpdateContentsList(m_pUndoRedo->GetListBox(), static_cast<unsigned short>(command));
    m_pUndoRedo->m_nID = static_cast<unsigned int>(command);
    CQNToolBtn* button = m_pTabBar->GetButton(m_pTabBar->GetCurrentTab(), static_cast<unsigned int>(command));
    if (button == nullptr)
        return;
    CRect rect = ScreenRect(*button);
    m_pUndoRedo->SizeOnListLength(&rect, static_cast<int>(length));
    m_pUndoRedo->ShowWindow(SW_SHOW);
}

} // namespace qn
