// The editing context's score-level commands and the score view's rulers:
// the markers the rulers show and what dragging one of them changes, the
// bracketing shortcuts, the score header, the automatic drum track, empty
// pages, the formatting, and the end of the link to the scanned layout.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/LayoutProperties.h"
#include "Score/Pagging/MinimalizeReformating.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Settings/DrumPatternList.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace qn {

namespace {

// The staff markers' colours (fill, dark edge, light edge as 0x00BBGGRR):
// red at a staff's top and under it, blue at its bottom line.
constexpr uint32_t kRedFill = 0x0000FF;
constexpr uint32_t kRedDark = 0x000033;
constexpr uint32_t kRedLight = 0xCCCCFF;
constexpr uint32_t kBlueFill = 0xFF0000;
constexpr uint32_t kBlueDark = 0x330000;
constexpr uint32_t kBlueLight = 0xFFCCCC;
// A staff marker's low byte names the staff.
constexpr int kMaxRulerStaves = 256;
// The part's page templates fit each scanned page on a standard paper.
constexpr int kFitToPageMode = 5;
// The bracketing bits of a staff: brace and grand-staff groups.
constexpr uint32_t kBraceBits = 0x70;
constexpr uint32_t kGrandStaffBits = 0x700;
// Pitches as the layout compares them.
constexpr int kPitchBase = 0x80000;
// Line distance of a staff whose bottom line was dragged onto its top.
constexpr int kLeastLineDistance = 2;

// The hand or the zoom tool is active: the rulers show no editing markers.
bool BrowsingTool()
{
    return (CEMFPalettes::GetInstance()->GetModeWord() & (CEMFPalettes::kModeHand | CEMFPalettes::kModeZoom)) != 0;
}

// The part-names setting shows names on the line.
bool ShowsStaffNames(int setting, bool firstInPart)
{
    switch (setting) {
    case 0:
    case 2:
    case 4: return true;
    case 1:
    case 3: return firstInPart;
    default: return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Rulers

void CScoreContext::UpdateRulers(CRulerMarkers& vertical, CRulerMarkers& horizontal)
{
    ValidateIfNeeded();
    if (m_pHost != nullptr && m_pHost->IsImageDisplay())
        return;
    vertical.clear();
    horizontal.clear();
    CENFPage* page = m_pCurrentPage;
    CPart* part = GetCurrentPart();
    if (page == nullptr || part == nullptr || m_bRenderingCopy)
        return;
    const CPageInfo& info = page->GetPageInfo();
    const bool preview = IsInPrintPreview();

    CENFSystem* line = m_pCurrentSystem;
    if (!preview && !BrowsingTool() && line != nullptr) {
        AddRulerMarker(horizontal, info.m_nLeft + line->GetLeftIndent(), kRulerLeftIndent, true, false);
        AddRulerMarker(horizontal, info.m_nWidth - line->GetRightIndent() - info.m_nRight, kRulerRightIndent, true,
                       false);
        const int names = LayoutProperty(part->GetDocProperties(), kPartNamesProperty, kPartNamesDefault);
        if (ShowsStaffNames(names, line->IsFirstInPart()))
            AddRulerMarker(horizontal, info.m_nLeft + line->GetStaffNamePos(), kRulerStaffNames, false, false);
        const int title = page->GetTitleHeight();
        const int composer = page->GetComposerHeight();
        if (title != 0)
            AddRulerMarker(vertical, info.m_nTop + title + part->GetParam(CPart::kTitlePosition), kRulerTitle, false,
                           true);
        if (composer != 0)
            AddRulerMarker(vertical, info.m_nTop + title + composer + part->GetParam(CPart::kComposerPosition),
                           kRulerComposer, false, true);
        AddRulerMarker(vertical, line->GetTopPosOnPage() + line->GetTopOffset(), kRulerTopOffset, true, true);
        const int staves = std::min(line->GetNumOfStaffs(), kMaxRulerStaves);
        for (int i = 0; i < staves; ++i) {
            const CENFStaff* staff = line->GetStaff(i);
            const int top = line->GetTopPosOnPageForStaff(staff);
            AddRulerMarker(vertical, top, kRulerStaffTop + i, true, false, kRedFill, kRedDark, kRedLight);
            AddRulerMarker(vertical, top + staff->GetHeight(), kRulerStaffBottomLine + i, false, false, kBlueFill,
                           kBlueDark, kBlueLight);
            if (i == staves - 1)
                AddRulerMarker(vertical, top + staff->GetHeight() + staff->m_nBottomDistance,
                               kRulerStaffBottomSpace + i, true, false, kRedFill, kRedDark, kRedLight);
        }
    }
    if (preview && part->GetPageTemplates().m_nMode == kFitToPageMode) {
        AddRulerMarker(vertical, info.m_nTop, kRulerTopMargin, true, false);
        AddRulerMarker(vertical, info.m_nHeight - info.m_nBottom, kRulerBottomMargin, true, false);
        AddRulerMarker(horizontal, info.m_nLeft, kRulerLeftMargin, true, false);
        AddRulerMarker(horizontal, info.m_nWidth - info.m_nRight, kRulerRightMargin, true, false);
    }
}

void CScoreContext::OnRulerChange(int identifier, int position)
{
    if (m_pScore == nullptr || m_pOperator == nullptr)
        return;
    ValidateIfNeeded();
    const unsigned kind = ((static_cast<unsigned>(identifier) & 0xFF00u) - 256u) / 256u;
    const int staff = identifier & 0xFF;
    // An identifier of no marker changes nothing, not even the link to the
    // scanned layout.
    if (kind > 12u || m_pCurrentPage == nullptr || GetCurrentPart() == nullptr)
        return;
    // A staff marker made for a line that has fewer staves by now is
    // ignored as a whole.
    if (kind >= 4u && kind <= 6u && RulerStaff(staff) == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionChangePosition);
    switch (kind) {
    case 0: ChangeLeftIdent(position); break;
    case 1: ChangeRightIdent(position); break;
    case 2: ChangeStaffLinePos(position); break;
    case 3: ChangeSystemTopOffset(position); break;
    case 4: ChangeStaffTopPos(staff, position); break;
    case 5: ChangeStaffSize(staff, position); break;
    case 6: ChangeStaffBottomSpace(staff, position); break;
    case 7: ChangeFitToPage_TopMargin(position); break;
    case 8: ChangeFitToPage_BottomMargin(position); break;
    case 9: ChangeTitlePos(position); break;
    case 10: ChangeComposerPos(position); break;
    case 11: ChangeFitToPage_LeftMargin(position); break;
    case 12: ChangeFitToPage_RightMargin(position); break;
    default: break;
    }
    BreakTiffSynchro();
    Repaginate();
    if (CPart* part = GetCurrentPart())
        part->StorePositionsFromNext(m_pOperator);
}

void CScoreContext::RunLongScoreChange(const std::function<void(CProgressInterface*)>& work)
{
    const bool wasBusy = m_pHost != nullptr && m_pHost->IsContextBusy();
    if (m_pHost != nullptr && !wasBusy)
        m_pHost->SetContextBusy(true);
    QNQtActionManager& actions = QNQtActionManager::Get();
    const bool updates = actions.m_bUpdateEnabled;
    actions.m_bUpdateEnabled = false;
    CProgressInterface progress(
        [&work](CProgressInterface* worker) {
            work(worker);
            return true;
        },
        1);
    progress.Run();
    actions.m_bUpdateEnabled = updates;
    if (m_pHost != nullptr && !wasBusy)
        m_pHost->SetContextBusy(false);
}

void CScoreContext::ChangeLeftIdent(int position)
{
    ValidateIfNeeded();
    RunLongScoreChange([this, position](CProgressInterface* progress) { ChangeLeftIdentProc(progress, position); });
}

void CScoreContext::ChangeRightIdent(int position)
{
    ValidateIfNeeded();
    RunLongScoreChange([this, position](CProgressInterface* progress) { ChangeRightIdentProc(progress, position); });
}

namespace {

// The indent change of one side: with "Minimize reformating" the part's
// line breaks are recorded first and the systems rescaled to the new line
// widths afterwards.
template <typename Change>
void ChangeIndent(CScoreContext& context, CProgressInterface* progress, const Change& change)
{
    CPart* part = context.GetCurrentPart();
    if (part == nullptr)
        return;
    if (progress != nullptr)
        progress->BeginSubproces(2);
    CMinimalizeReformating reformating(progress, part);
    const bool keep =
        LayoutFlag(part->GetDocProperties(), kMinimizeReformatingProperty, kMinimizeReformatingDefault);
    if (keep) {
        reformating.Prepare(true);
        context.ValidateIfNeeded();
    }
    CENFPage* page = context.GetCurrentPage();
    CENFSystem* line = context.GetCurrentSystem();
    if (page != nullptr && line != nullptr)
        change(*line, page->GetPageInfo());
    if (progress != nullptr)
        progress->Step();
    if (keep)
        reformating.Reformat(context.GetScoreOperator());
    if (progress != nullptr) {
        progress->Step();
        progress->EndSubproces();
    }
    if (!keep)
        context.BreakTiffSynchro();
}

} // namespace

void CScoreContext::ChangeLeftIdentProc(CProgressInterface* progress, int position)
{
    ChangeIndent(*this, progress, [this, position](CENFSystem& line, const CPageInfo& info) {
        line.ChangeLeftIdent(m_pOperator, position - info.m_nLeft);
    });
}

void CScoreContext::ChangeRightIdentProc(CProgressInterface* progress, int position)
{
    ChangeIndent(*this, progress, [this, position](CENFSystem& line, const CPageInfo& info) {
        line.ChangeRightIdent(m_pOperator, info.m_nWidth - position - info.m_nRight);
    });
}

void CScoreContext::ChangeStaffLinePos(int position)
{
    ValidateIfNeeded();
    if (m_pCurrentPage != nullptr && m_pCurrentSystem != nullptr)
        m_pCurrentSystem->ChangeStaffNamePos(m_pOperator, position - m_pCurrentPage->GetPageInfo().m_nLeft);
}

void CScoreContext::ChangeSystemTopOffset(int position)
{
    ValidateIfNeeded();
    if (m_pCurrentSystem == nullptr)
        return;
    m_pCurrentSystem->ChangeTopOffset(m_pOperator, position - m_pCurrentSystem->GetTopPosOnPage());
    BreakTiffSynchro();
}

CENFStaff* CScoreContext::RulerStaff(int index)
{
    ValidateIfNeeded();
    // The markers were made for the line as it was; an index it no longer
    // has is ignored.
    if (m_pCurrentSystem == nullptr || index < 0 || index >= m_pCurrentSystem->GetNumOfStaffs())
        return nullptr;
    return m_pCurrentSystem->GetStaff(index);
}

void CScoreContext::ChangeStaffTopPos(int staff, int position)
{
    CENFStaff* s = RulerStaff(staff);
    if (s == nullptr)
        return;
    CENFStaff* p = staff >= 1 ? m_pCurrentSystem->GetStaff(staff - 1) : nullptr;
    long long d = static_cast<long long>(position) - m_pCurrentSystem->GetTopPosOnPageForStaff(s) + s->m_nTopDistance;
    if (p != nullptr) {
        // The gap between the two staves is shared equally.
        d += p->m_nBottomDistance;
        const int half = static_cast<int>(std::min<long long>(std::max(d, 0LL) / 2, 2147483647LL));
        s->SetTopDistance(m_pOperator, half);
        p->SetBottomDistance(m_pOperator, half);
    } else {
        s->SetTopDistance(m_pOperator, static_cast<int>(std::min<long long>(std::max(d, 0LL), 2147483647LL)));
    }
    BreakTiffSynchro();
}

void CScoreContext::ChangeStaffSize(int staff, int position)
{
    CENFStaff* s = RulerStaff(staff);
    if (s == nullptr)
        return;
    const long long steps =
        static_cast<long long>(s->m_nTopPitch | kPitchBase) - static_cast<long long>(s->m_nBottomPitch | kPitchBase);
    // A staff of one line has no distance between lines to set.
    if (steps <= 0)
        return;
    const long long n = 2LL * (static_cast<long long>(position) - m_pCurrentSystem->GetTopPosOnPageForStaff(s)) / steps;
    s->SetLineDistance(m_pOperator, n > 1 ? static_cast<int>(std::min(n, 2147483647LL)) : kLeastLineDistance);
    BreakTiffSynchro();
}

void CScoreContext::ChangeStaffBottomSpace(int staff, int position)
{
    CENFStaff* s = RulerStaff(staff);
    if (s == nullptr)
        return;
    const long long bottom =
        static_cast<long long>(position) - m_pCurrentSystem->GetTopPosOnPageForStaff(s) - s->GetHeight();
    s->SetBottomDistance(m_pOperator, static_cast<int>(std::clamp(bottom, 0LL, 2147483647LL)));
    BreakTiffSynchro();
}

namespace {

// One side of the current page's fit-to-page margins moved by the drag: the
// part takes a copy of its templates with the margin changed.
void ChangeFitToPageMargin(CScoreContext& context, void (CPageInfoManager::*change)(int, int),
                           int (*delta)(const CPageInfo&, int), int position, bool sideMargin)
{
    context.ValidateIfNeeded();
    CENFPage* page = context.GetCurrentPage();
    CPart* part = context.GetCurrentPart();
    if (page == nullptr || part == nullptr)
        return;
    CPageInfoManager templates = part->GetPageTemplates();
    (templates.*change)(page->GetPageIndex(), delta(page->GetPageInfo(), position));
    const bool keep = sideMargin && LayoutFlag(part->GetDocProperties(), kMinimizeReformatingProperty,
                                               kMinimizeReformatingDefault);
    part->SetPageTemplates(context.GetScoreOperator(), templates, keep, nullptr);
    context.BreakTiffSynchro();
}

} // namespace

void CScoreContext::ChangeFitToPage_TopMargin(int position)
{
    ChangeFitToPageMargin(
        *this, &CPageInfoManager::Set_FitToPageTopMarginPos_delta,
        [](const CPageInfo& info, int at) { return at - info.m_nTop; }, position, false);
}

void CScoreContext::ChangeFitToPage_BottomMargin(int position)
{
    ChangeFitToPageMargin(
        *this, &CPageInfoManager::Set_FitToPageBottomMarginPos_delta,
        [](const CPageInfo& info, int at) { return info.m_nHeight - at - info.m_nBottom; }, position, false);
}

void CScoreContext::ChangeFitToPage_LeftMargin(int position)
{
    ChangeFitToPageMargin(
        *this, &CPageInfoManager::Set_FitToPageLeftMarginPos_delta,
        [](const CPageInfo& info, int at) { return at - info.m_nLeft; }, position, true);
}

void CScoreContext::ChangeFitToPage_RightMargin(int position)
{
    ChangeFitToPageMargin(
        *this, &CPageInfoManager::Set_FitToPageRightMarginPos_delta,
        [](const CPageInfo& info, int at) { return info.m_nWidth - at - info.m_nRight; }, position, true);
}

void CScoreContext::ChangeTitlePos(int position)
{
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    if (part == nullptr || m_pCurrentPage == nullptr)
        return;
    part->SetParam(m_pOperator, CPart::kTitlePosition,
                   position - m_pCurrentPage->GetTitleHeight() - m_pCurrentPage->GetPageInfo().m_nTop);
}

void CScoreContext::ChangeComposerPos(int position)
{
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    if (part == nullptr || m_pCurrentPage == nullptr)
        return;
    part->SetParam(m_pOperator, CPart::kComposerPosition,
                   position - m_pCurrentPage->GetTitleHeight() - m_pCurrentPage->GetComposerHeight() -
                       m_pCurrentPage->GetPageInfo().m_nTop);
}

void CScoreContext::BreakTiffSynchro()
{
    if (m_pScore != nullptr && m_pScore->GetScoreParam(kScoreParamScanSynchronised) != 0)
        m_pScore->SetScoreParam(m_pOperator, kScoreParamScanSynchronised, 0);
}

// ---------------------------------------------------------------------------
// Bracketing

void CScoreContext::EditBracketing_PS(unsigned int id)
{
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    if (part == nullptr)
        return;
    CBracketingInfo info(part);
    switch (id) {
    case kBracketNoneCommand: info.ModifyBrackets(CBracketingInfo::kBracketClear); break;
    case kBracketBraceCommand:
        info.ModifyBrackets(CBracketingInfo::kBracketClear);
        info.ModifyBrackets(CBracketingInfo::kBracketBrace);
        break;
    case kBracketGrandStaffCommand:
        info.ModifyBrackets(CBracketingInfo::kBracketClear);
        info.ModifyBrackets(CBracketingInfo::kBracketGrandStaff);
        break;
    default: break;
    }
    info.SetBracketing(m_pOperator);
    Repaginate();
}

bool CScoreContext::HasBracket_PS(unsigned int id)
{
    ValidateIfNeeded();
    if (m_pCurrentStaff == nullptr || m_pCurrentStaff->GetStaff() == nullptr)
        return false;
    const uint32_t flags = m_pCurrentStaff->GetStaff()->GetBracketing();
    switch (id) {
    case kBracketNoneCommand: return (flags & (kBraceBits | kGrandStaffBits)) == 0;
    case kBracketBraceCommand: return (flags & kBraceBits) != 0;
    case kBracketGrandStaffCommand: return (flags & kGrandStaffBits) != 0;
    default: return false;
    }
}

// ---------------------------------------------------------------------------
// Header, drum track, empty pages

namespace {

// The title and composer styles of a table of `count` styles: with fewer
// than 3 both are style 0; with 3 the title is style 2 and the composer 0;
// otherwise styles 2 and 3.
std::pair<int, int> HeaderStyles(int count)
{
    if (count < 3)
        return {0, 0};
    if (count == 3)
        return {2, 0};
    return {2, 3};
}

// Display units: setting 48 is 0 for inches, otherwise centimetres.
constexpr unsigned kDisplayUnitsSetting = 48;
constexpr double kLayoutPerInch = 9144.0;
constexpr double kLayoutPerCentimetre = 3600.0;
constexpr unsigned kInchesString = 52000;
constexpr unsigned kCentimetresString = 52001;

double LayoutPerDisplayUnit()
{
    return CGProperties::GetInt(kDisplayUnitsSetting, 0) == 0 ? kLayoutPerInch : kLayoutPerCentimetre;
}

// A layout length in display units, kept to three decimals.
double ToDisplayUnits(int value, double perUnit)
{
    return std::trunc(value / perUnit * 1000.0 + 0.5) / 1000.0;
}

// A length from the dialog back in layout units, held within the int range.
int ToLayoutUnits(double value, double perUnit)
{
    const double layout = std::trunc(value * perUnit);
    if (!(layout == layout))
        return 0;
    return static_cast<int>(std::clamp(layout, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// The content that a scale of 100 percent fits: 68400 by 91440 layout
// units (7.48 by 10 inches).
constexpr long long kFitWidth = 68400;
constexpr long long kFitHeight = 91440;
constexpr int kLeastScale = 10;

} // namespace

void CScoreContext::EditScoreHeader()
{
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    if (m_pScore == nullptr || part == nullptr)
        return;
    ScoreHeaderValues values;
    values.title = m_pScore->GetTitle();
    values.composer = m_pScore->GetComposer();
    values.partName = part->GetName();
    values.headerFlag1 = part->GetParam(CPart::kHeaderFlag1) != 0;
    values.headerFlag0 = part->GetParam(CPart::kHeaderFlag0) != 0;
    const CETextStyleMgr& styles = m_pScore->GetTextStyles();
    const auto [title, composer] = HeaderStyles(styles.GetSize());
    if (styles.GetSize() > 0) {
        values.titleFont = styles.GetAt(title).font;
        values.titleColour = styles.GetAt(title).colour;
        values.composerFont = styles.GetAt(composer).font;
        values.composerColour = styles.GetAt(composer).colour;
    }
    const int result = m_pHost != nullptr ? m_pHost->EditScoreHeader(values) : 2;
    if (result == 1 && m_pOperator != nullptr) {
        CScopedScoreAction action(m_pOperator, kCaptionChangeHeader);
        m_pScore->SetTitleAndComposer(m_pOperator, values.title, values.composer);
        part->SetName(m_pOperator, values.partName);
        part->SetParam(m_pOperator, CPart::kHeaderFlag1, values.headerFlag1 ? 1 : 0);
        part->SetParam(m_pOperator, CPart::kHeaderFlag0, values.headerFlag0 ? 1 : 0);
        CETextStyleMgr table = styles;
        if (table.GetSize() > 0) {
            table.GetAt(title).font = values.titleFont;
            table.GetAt(title).colour = values.titleColour;
            table.GetAt(composer).font = values.composerFont;
            table.GetAt(composer).colour = values.composerColour;
        }
        m_pScore->SetTextStyles(m_pOperator, table);
        if (m_pHost != nullptr)
            m_pHost->RecalculateContextTexts();
    }
    Repaginate();
}

void CScoreContext::EditAutomaticDrumTrack()
{
    if (m_pScore == nullptr)
        return;
    CDrumPatternList patterns = m_pScore->GetDrumPatternList();
    CPart* part = m_pScore->GetDrumPart();
    const int result = m_pHost != nullptr ? m_pHost->EditAutomaticDrumTrack(m_pScore, patterns, part) : 2;
    if (result != 1 || m_pOperator == nullptr)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionDrumTrack);
    m_pScore->SetDrumTrack(m_pOperator, patterns, part);
}

void CScoreContext::AddEmptyPages()
{
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    if (part == nullptr || m_pOperator == nullptr)
        return;
    AddEmptyPagesValues values;
    values.lines = std::clamp(m_pCurrentPage != nullptr ? m_pCurrentPage->GetNumOfSystems() : 1, 1, 100);
    values.systemsPerLine = std::clamp(m_pCurrentSystem != nullptr ? m_pCurrentSystem->GetNumOfSystems() : 1, 1, 10);
    const int result = m_pHost != nullptr ? m_pHost->EditAddEmptyPages(values) : 2;
    if (result == 2)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionAddEmptyPages);
    part->AddEmptyPages(m_pOperator, std::clamp(values.lines, 1, 100), std::clamp(values.systemsPerLine, 1, 10));
}

// ---------------------------------------------------------------------------
// Formatting

FormatScoreValues CScoreContext::FormatScoreStart()
{
    ValidateIfNeeded();
    FormatScoreValues values;
    const double perUnit = LayoutPerDisplayUnit();
    values.unitName = CString::LoadString_(perUnit == kLayoutPerInch ? kInchesString : kCentimetresString);
    values.measuresPerLine = m_pCurrentSystem != nullptr ? m_pCurrentSystem->GetNumOfSystems() : 1;
    CPart* part = GetCurrentPart();
    const CENFPage* first = part != nullptr ? part->GetPage(0) : nullptr;
    const CENFSystem* firstLine = first != nullptr ? first->GetENFSystem(0) : nullptr;
    if (firstLine != nullptr)
        values.indent = ToDisplayUnits(firstLine->GetLeftIndent(), perUnit);
    if (m_pCurrentSystem != nullptr)
        values.systemDistance = ToDisplayUnits(m_pCurrentSystem->GetSystemDistance(), perUnit);
    if (m_pCurrentStaff != nullptr) {
        values.bottomDistance = ToDisplayUnits(m_pCurrentStaff->m_nBottomDistance, perUnit);
        values.topDistance = ToDisplayUnits(m_pCurrentStaff->m_nTopDistance, perUnit);
    }
    // The scale that fits the widest and the highest page's content.
    long long width = 0;
    long long height = 0;
    for (int i = 0; i < GetNumberOfPagesInScore(); ++i)
        if (const CENFPage* page = GetPageInScore(i)) {
            width = std::max<long long>(width, page->GetInsideWidth());
            height = std::max<long long>(height, page->GetInsideHeight());
        }
    // Without a page (or one without room) the score keeps its size.
    if (width > 0 && height > 0)
        values.proposedScale =
            static_cast<int>(std::min(kFitWidth * 100 / width, kFitHeight * 100 / height));
    values.scale = values.proposedScale;
    return values;
}

bool CScoreContext::ProcessFormatScore(FormatScoreValues& values, bool automatic)
{
    const int result = m_pHost != nullptr ? m_pHost->EditFormatScore(values, automatic) : 2;
    if (automatic)
        return result == 1;
    if (result == 2)
        return false;
    if (result == 10) {
        if (m_pHost != nullptr)
            m_pHost->RunFitToPage();
        return false;
    }
    return true;
}

void CScoreContext::FormatScore(bool automatic)
{
    FormatScoreValues values = FormatScoreStart();
    if (!ProcessFormatScore(values, automatic))
        return;
    RunLongScoreChange([this, &values](CProgressInterface* progress) { FormatScoreProc(progress, values); });
    Repaginate();
}

void CScoreContext::FormatScoreProc(CProgressInterface* progress, const FormatScoreValues& values)
{
    CPart* part = GetCurrentPart();
    if (m_pScore == nullptr || part == nullptr || m_pOperator == nullptr)
        return;
    const double perUnit = LayoutPerDisplayUnit();
    CScopedScoreAction action(m_pOperator, kCaptionFormatScore);
    if (progress != nullptr) {
        progress->BeginSubproces(5);
        progress->SetMessage(kCaptionFormatScore);
    }
    const auto step = [progress]() {
        if (progress != nullptr)
            progress->Step();
    };
    if (values.applyIndent)
        part->SetupIdents(m_pOperator, ToLayoutUnits(values.indent, perUnit));
    step();
    if (values.applyMeasures)
        part->SetNumMeasuresPerSystem(m_pOperator, 0, std::numeric_limits<int>::max(), values.measuresPerLine);
    step();
    if (values.applySpacing)
        part->SetupSpacing(m_pOperator, ToLayoutUnits(values.systemDistance, perUnit),
                           ToLayoutUnits(values.topDistance, perUnit), ToLayoutUnits(values.bottomDistance, perUnit));
    step();
    if (values.applyScale)
        m_pScore->Scale(m_pOperator, std::max(values.scale, kLeastScale));
    step();
    if (values.applyRespacing)
        part->Repunctuate(m_pOperator);
    step();
    BreakTiffSynchro();
    if (progress != nullptr)
        progress->EndSubproces();
}

// ---------------------------------------------------------------------------
// Page settings and unification

bool CScoreContext::PageSettings(bool automatic)
{
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    if (m_pScore == nullptr || part == nullptr)
        return true;
    PageSettingsValues values;
    values.templates = part->GetPageTemplates();
    values.parts = m_pScore->GetPartCount();
    // Fitting to the page sets up only a recognized part still laid out
    // like its scans.
    if (automatic && (values.templates.m_recognizedPages.empty() || values.templates.m_nMode != 0))
        return true;
    const int result = m_pHost != nullptr ? m_pHost->EditPageSettings(values, automatic) : 2;
    if (result == 10) {
        if (m_pHost != nullptr)
            m_pHost->RunFitToPage();
        return true;
    }
    if ((result != 1 && result != kPageSettingsApply) || m_pOperator == nullptr)
        return true;
    {
        CScopedScoreAction action(m_pOperator, kCaptionPageSettings);
        RunLongScoreChange([this, &values](CProgressInterface* progress) { PageSettingsProc(progress, values); });
        BreakTiffSynchro();
    }
    m_pScore->RearrangePages(nullptr);
    Revalidate(false);
    return result != kPageSettingsApply;
}

void CScoreContext::PageSettingsProc(CProgressInterface* progress, const PageSettingsValues& values)
{
    CPart* part = GetCurrentPart();
    if (m_pScore == nullptr || part == nullptr || m_pOperator == nullptr)
        return;
    if (progress != nullptr)
        progress->BeginSubproces(1);
    if (values.allParts)
        m_pScore->ChangePageTemplatesInAllParts(m_pOperator, values.templates, true, progress);
    else
        part->SetPageTemplates(m_pOperator, values.templates, true, progress);
    if (progress != nullptr)
        progress->EndSubproces();
}

bool CScoreContext::UnifyScore()
{
    int mostStaves = 0;
    if (m_pScore != nullptr)
        for (int i = 0; i < m_pScore->GetPartCount(); ++i)
            if (const CPart* part = m_pScore->GetPart(i))
                if (const CSystemManager* manager = part->GetSystemManager())
                    mostStaves = std::max(mostStaves, manager->GetNumOfStaffs());
    bool changed = m_pScore != nullptr && m_nLayoutGeneration != m_pScore->GetLayoutGeneration();
    ValidateIfNeeded();
    UnifyScoreValues values;
    values.doNotLaunch = !CGProperties::GetBool(kUnifyAfterRecognitionSetting, true);
    // The dialog opens with the key signatures chosen; a large score (an
    // orchestra's) takes each staff's keys from its first measure.
    values.options.unifyKeys = 1;
    values.options.keyBasis = mostStaves > 5 ? 1 : 0;
    const int result = m_pHost != nullptr ? m_pHost->EditUnifyScore(values) : 2;
    if (result == 1 && GetCurrentPart() != nullptr && m_pOperator != nullptr) {
        RunLongScoreChange([this, &values](CProgressInterface* progress) { UnifyScoreProc(progress, values); });
        Revalidate(false);
        changed = true;
    }
    if (IPropertiesOwner* properties = CGProperties::getInstance())
        properties->SetPropertyValue_bool(kUnifyAfterRecognitionSetting, !values.doNotLaunch);
    return changed;
}

void CScoreContext::UnifyScoreProc(CProgressInterface* progress, const UnifyScoreValues& values)
{
    CPart* part = GetCurrentPart();
    if (part == nullptr || m_pOperator == nullptr)
        return;
    CSystem* model = nullptr;
    if (values.options.unifySpacing != 0) {
        if (values.options.spacingBasis == 1)
            model = part->GetSystemManager() != nullptr ? part->GetSystemManager()->GetFirstSystem() : nullptr;
        else
            model = m_pCurrentSystem != nullptr ? m_pCurrentSystem->GetFirstSystem() : nullptr;
    }
    part->UnifyScore(m_pOperator, progress, model, values.options);
}

} // namespace qn
