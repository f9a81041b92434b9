// Score-wide operations: scaling, merging recognized page scores, the
// clipboard's voices and text styles, the parts marked for copying and the
// scans of all parts.
#include "Score/Structure/Score.h"

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Score/Drawing/ScoreDC.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>

namespace qn {

void CScore::Scale(CScoreOperator* op, int percent)
{
    CETextStyleMgr styles = m_textStyles;
    for (int i = CETextStyleMgr::kStandardStyles; i < styles.GetSize(); ++i)
        styles.GetAt(i).font.lfHeight = ScaleByPercent(styles.GetAt(i).font.lfHeight, percent);
    SetTextStyles(op, styles);
    for (const auto& part : m_parts)
        part->Scale(op, percent);
}

CScore::PageData::PageData() = default;
CScore::PageData::~PageData() = default;
CScore::PageData::PageData(PageData&&) noexcept = default;
CScore::PageData& CScore::PageData::operator=(PageData&&) noexcept = default;

void CScore::AddDataFromScore(CScore* page, bool newPart, bool fromBottom)
{
    AddPageData(page, TakePageData(page), newPart, fromBottom);
}

CScore::PageData CScore::TakePageData(CScore* page) const
{
    PageData data;
    if (page == nullptr || page == this || page->m_parts.empty())
        return data;
    data.part = std::move(page->m_parts.front());
    page->m_parts.clear();
    if (page->m_pDrumPart == data.part.get())
        page->m_pDrumPart = nullptr;
    page->m_pages.clear();
    // A page made on another generator carries identifiers this document
    // may already use, and its system manager would go on drawing new ones
    // from that generator: it comes over as a copy, renumbered when it is
    // merged.
    const CSystemManager* manager = data.part ? data.part->GetSystemManager() : nullptr;
    if (manager != nullptr && &manager->GetIDGenerator() != &GetIDGenerator()) {
        data.clone = data.part->PrepareClone(this);
        data.copyFailed = !data.clone;
    }
    return data;
}

void CScore::AddPageData(CScore* page, PageData data, bool newPart, bool fromBottom)
{
    if (page == nullptr || page == this || !data.part)
        return;

    // Recognized texts keep their look under this score's styles.
    std::multimap<int, int> styles;
    for (int i = CETextStyleMgr::kStandardStyles; i < page->m_textStyles.GetSize(); ++i) {
        const tagETextStyle& style = page->m_textStyles.GetAt(i);
        const int size = -style.font.lfHeight;
        int index = m_textStyles.FindRecogStyle(size, style.font.lfItalic != 0);
        if (index < 0)
            index = m_textStyles.AddRecogStyle(size, style.font.lfItalic != 0);
        styles.emplace(i, index);
    }

    // A copy that could not be made leaves nothing more to merge.
    if (data.copyFailed)
        return;
    std::unique_ptr<CPart> taken = std::move(data.part);
    if (data.clone) {
        // The page's part goes away after its copy: its scans move over.
        std::unique_ptr<CPart> copy(taken->FinishClone(this, *data.clone, true));
        if (!copy)
            return;
        taken = std::move(copy);
    }
    if (CSystemManager* manager = taken->GetSystemManager())
        for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i)
            manager->GetSystemRef(i)->RenumberTextStylesInChunks(nullptr, &styles);

    if (!newPart && !m_parts.empty()) {
        m_parts.back()->AddDataFromPart(taken.get(), fromBottom);
        return;
    }
    taken->SetScore(this);
    m_parts.push_back(std::move(taken));
}

void CScore::CopyDataFromScore(const CScore* other)
{
    if (other == nullptr || other == this)
        return;
    m_voices = other->m_voices;
    m_textStyles = other->m_textStyles;
}

void CScore::MergeSelfVoicesInto(CScore* target, CScoreOperator* op, int* map) const
{
    if (target == nullptr)
        return;
    CVoices voices = target->GetVoices();
    voices.AddNonExistVoices(&m_voices, map);
    target->SetVoices(op, voices);
}

void CScore::MergeSelfTextStylesInto(CScore* target, CScoreOperator* op, std::multimap<int, int>* map) const
{
    if (target == nullptr)
        return;
    CETextStyleMgr styles = target->GetTextStyles();
    styles.AddNonExistTextStyles(&m_textStyles, map);
    target->SetTextStyles(op, styles);
}

int CScore::SelectedPartsToCopy()
{
    int count = 0;
    for (const auto& part : m_parts)
        if (part->SelectedToCopy())
            ++count;
    return count;
}

CPart* CScore::GetPartWithSelection() const
{
    for (const auto& part : m_parts)
        if (part->IsToCopy())
            return part.get();
    return nullptr;
}

void CScore::AssociateImage(int partIndex, int pageIndex, const char* path, int pageNumber)
{
    if (CPart* part = GetPart(partIndex))
        part->AssociateImage(pageIndex, path, pageNumber, CString());
}

bool CScore::HasAssociatedImages() const
{
    for (const auto& part : m_parts)
        if (part->HasAssociatedImages())
            return true;
    return false;
}

bool CScore::HasAnyValidAssociation() const
{
    for (const auto& part : m_parts)
        if (part->HasAnyValidAssociation())
            return true;
    return false;
}

bool CScore::ValidateImages() const
{
    for (const auto& part : m_parts)
        if (!part->ValidateImages())
            return false;
    return true;
}

void CScore::EnumerateImageFiles(CImgList* list) const
{
    for (const auto& part : m_parts)
        part->EnumerateImageFiles(list);
}

void CScore::CreateEmptyZoomedImages(std::vector<std::vector<CBitmap*>>& caches) const
{
    // A cache left over from a part that is gone takes its bitmaps along.
    for (std::size_t i = m_parts.size(); i < caches.size(); ++i)
        for (CBitmap* bitmap : caches[i])
            delete bitmap;
    caches.resize(m_parts.size());
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->CreateEmptyZoomedImages(caches[i]);
}

void CScore::CalculateSelf(CScoreDC* dc)
{
    if (dc == nullptr)
        return;
    for (const auto& part : m_parts)
        part->CalculateSelf(dc);
    dc->FinishCalculations();
}

void CScore::DrawPages(CScoreDC* dc, CScoreContext* context, CRect* clip)
{
    for (const auto& part : m_parts)
        part->DrawPages(dc, context, clip);
}

void CScore::DrawImagePages(CScoreDC* dc, CRect* clip, std::vector<std::vector<CBitmap*>>& caches)
{
    const std::size_t count = std::min(m_parts.size(), caches.size());
    for (std::size_t i = 0; i < count; ++i)
        m_parts[i]->DrawImagePages(dc, clip, caches[i]);
}

void CScore::CreateAllChunkRectangles()
{
    for (CENFPage* page : m_pages)
        page->CreateRectangles();
}

} // namespace qn
