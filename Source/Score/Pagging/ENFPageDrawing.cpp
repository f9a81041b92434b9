// The laid-out page in the calculation pass and on screen: registering,
// drawing the frame, margins, page number, title, composer line and lines.
#include "Score/Pagging/ENFPage.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/LayoutProperties.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <algorithm>

namespace qn {

namespace {

// Application setting "Show margins".
constexpr unsigned kShowMarginsSetting = 66;
// The template mode that centres the page on the paper.
constexpr int kCenterOnPageMode = 5;
constexpr int kLeftPage = 2;

} // namespace

void CENFPage::CalculateSelf(CScoreDC* dc)
{
    if (dc == nullptr)
        return;
    const CPageInfo& t = m_pageTemplate;
    dc->CalculatePage(this, t.m_nWidth, t.m_nHeight, t.m_nLeft, t.m_nTop, t.m_nRight, t.m_nBottom, m_nTitleHeight,
                      m_nComposerHeight, t.m_nPagePosition == 1 || t.m_nPagePosition == 3);
    for (const auto& line : m_lines)
        line->CalculateSelf(dc);
}

void CENFPage::CalculateStaffs(CScoreDC* dc)
{
    for (const auto& line : m_lines)
        line->CalculateStaffs(dc);
}

void CENFPage::CreateRectangles()
{
    for (const auto& line : m_lines)
        line->CreateRectangles(false);
}

bool CENFPage::EnsureRectangles()
{
    bool made = false;
    for (const auto& line : m_lines)
        for (int i = 0; i < line->GetNumOfStaffs(); ++i)
            if (CENFStaff* staff = line->GetStaff(i); staff != nullptr && staff->EnsureRectangles())
                made = true;
    return made;
}

void CENFPage::LeaveRectanglesToFirstUse()
{
    // The chunks of the page keep no room for rectangles until then.
    for (const auto& line : m_lines)
        line->RecreateRectangles(true);
    DropRectangles();
}

bool CENFPage::HasRectanglesFor(double zoom, const CRect& place) const
{
    return m_bRectanglesMade && m_fRectanglesZoom == zoom && m_rectanglesPlace == place;
}

void CENFPage::SetRectanglesFor(double zoom, const CRect& place, unsigned int generation, const void* maker)
{
    m_bRectanglesMade = true;
    m_fRectanglesZoom = zoom;
    m_rectanglesPlace = place;
    m_nRectanglesGeneration = generation;
    m_pRectanglesMaker = maker;
}

void CENFPage::RemoveAllRectsForChunk(CChunk* chunk)
{
    DropRectangles();
    for (const auto& line : m_lines)
        line->RemoveAllRectsForChunk(chunk);
}

int CENFPage::GetPageNumberAlignment(int setting) const
{
    switch (setting) {
    case 0:
        return -1;
    case 1:
        return 1;
    case 3:
        return m_pageTemplate.m_nPagePosition == kLeftPage ? 1 : -1;
    case 4:
        return m_pageTemplate.m_nPagePosition == kLeftPage ? -1 : 1;
    default:
        return 0;
    }
}

CString CENFPage::GetTitleText() const
{
    const CScore* score = m_pPart != nullptr ? m_pPart->GetScore() : nullptr;
    if (score == nullptr)
        return CString();
    CString text = score->GetTitle();
    if (score->GetPartCount() >= 2 && !m_pPart->GetName().IsEmpty())
        text += " - " + m_pPart->GetName();
    return text;
}

int CENFPage::GetShownPageNumber() const
{
    const IPropertiesOwner* properties = m_pPart != nullptr ? m_pPart->GetDocProperties() : nullptr;
    const int which = LayoutProperty(properties, kPageNumbersProperty, kPageNumbersDefault);
    if (which != 0 && (which != 1 || m_nPageIndex == 0))
        return 0;
    return std::clamp(LayoutProperty(properties, kFirstPageNumberProperty, kFirstPageNumberDefault), 1, 10000) +
           m_nPageIndex;
}

void CENFPage::Draw(CScoreDC* dc, CScoreContext* context, CRect* clip)
{
    if (dc == nullptr)
        return;
    const CPageInfo& t = m_pageTemplate;
    // A copied picture keeps a transparent background: no paper, no margins.
    if (context != nullptr && !context->IsRenderingCopy()) {
        dc->PageRectangle(this, false);
        const bool printing = context->IsPrinting();
        const bool preview = context->IsInPrintPreview();
        const bool centred = m_pPart != nullptr && m_pPart->GetPageTemplates().m_nMode == kCenterOnPageMode;
        if ((CGProperties::GetBool(kShowMarginsSetting, false) && !printing && !preview) ||
            (!printing && preview && centred))
            dc->DrawMargins(this, t.m_nTop, t.m_nBottom, t.m_nLeft, t.m_nRight);
    }

    const IPropertiesOwner* properties = m_pPart != nullptr ? m_pPart->GetDocProperties() : nullptr;
    if (const int number = GetShownPageNumber(); number != 0) {
        const bool atTop = LayoutProperty(properties, kPageNumberPlaceProperty, kPageNumberPlaceDefault) == 0;
        const int alignment =
            GetPageNumberAlignment(LayoutProperty(properties, kPageNumberAlignProperty, kPageNumberAlignDefault));
        dc->DrawPageNumber(this, atTop, atTop ? t.m_nTop : t.m_nBottom, t.m_nLeft, t.m_nRight, alignment, number);
    }

    if (m_nTitleHeight != 0 && m_pPart != nullptr)
        dc->DrawTitle(m_pPart->GetParam(CPart::kTitlePosition) + m_nTitleHeight, GetTitleText());
    if (m_nComposerHeight != 0 && m_pPart != nullptr && m_pPart->GetScore() != nullptr)
        dc->DrawComposer(m_nComposerHeight + m_nTitleHeight + m_pPart->GetParam(CPart::kComposerPosition),
                         m_pPart->GetScore()->GetComposer());

    dc->SetCurrentX(t.m_nLeft);

    if (context != nullptr) {
        const CScore* score = m_pPart != nullptr ? m_pPart->GetScore() : nullptr;
        if (score != nullptr && context->GetLayoutGeneration() != score->GetLayoutGeneration())
            context->Validate_Correct();
        CENFSystem* current = context->GetCurrentSystem();
        if (context->GetCurrentPage() == this && current != nullptr && GetNumOfSystem(current) >= 0) {
            if (context->ShowsSystemHighlight())
                current->DrawSystemHighlight(dc);
            if (context->ShowsSpacing())
                current->DrawSpacing(dc);
        }
    }

    // Every staff of the page has its rectangles before any is drawn: a
    // symbol may read those of another staff of its line.
    if (context != nullptr)
        context->EnsureRectanglesOfPage(this);
    else
        EnsureRectangles();
    for (const auto& line : m_lines)
        line->Draw(dc, context, clip);
}

void CENFPage::DrawImage(CScoreDC* dc, CBitmap* image, CRect* clip, CString& text)
{
    if (dc == nullptr)
        return;
    dc->PageRectangle(this, true);
    if (image != nullptr)
        dc->DrawPageImage(this, image, clip);
    else
        dc->DrawPageImageAltText(this, text, clip);
}

} // namespace qn
