// Part-wide layout and staff operations: indents, spacing, line distances,
// scaling, empty pages, measures per line, a new staff, the optimal
// duration division and the playback order.
#include "Score/Structure/Part.h"

#include "Score/Structure/ImgList.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PlaybackOrderGenerator.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <memory>

namespace qn {

namespace {

// A width that no line holds beside another system: a system given it
// starts a line of its own.
constexpr int kLineOfItsOwnWidth = 429496729;

// Every system of the manager, in order.
template <typename Action>
void ForEachSystem(const CSystemManager* manager, Action action)
{
    if (manager == nullptr)
        return;
    for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i)
        if (CSystem* system = manager->GetSystemRef(i))
            action(i, system);
}

// Every measure of every system.
template <typename Action>
void ForEachMeasure(const CSystemManager* manager, Action action)
{
    ForEachSystem(manager, [&action](unsigned long, CSystem* system) {
        for (int j = 0; j < system->GetNumOfMeasures(); ++j)
            if (CMeasure* measure = system->GetMeasureRef(j))
                action(measure);
    });
}

} // namespace

void CPart::SetupIdents(CScoreOperator* op, int indent)
{
    ForEachSystem(GetSystemManager(), [op, indent](unsigned long i, CSystem* system) {
        system->SetFavouriteSystemParam(op, CSystem::kLeftIndent, i == 0 ? indent : 0);
        system->SetFavouriteSystemParam(op, CSystem::kRightIndent, 0);
    });
}

void CPart::StorePositionsFromNext(CScoreOperator* op)
{
    for (int i = 0; i < GetNumberOfPages(); ++i)
        if (CENFPage* page = GetPage(i))
            page->StorePositionsFromNext(op);
}

void CPart::SetupSpacing(CScoreOperator* op, int systemDistance, int top, int bottom)
{
    ForEachSystem(GetSystemManager(), [op, systemDistance, top, bottom](unsigned long, CSystem* system) {
        system->SetFavouriteSystemParam(op, CSystem::kSystemDistance, systemDistance);
        for (int j = 0; j < system->GetNumOfMeasures(); ++j)
            if (CMeasure* measure = system->GetMeasureRef(j))
                measure->SetFavouriteDistances(op, top, bottom, measure->GetLineDistance());
    });
}

void CPart::SetupLineDistances(CScoreOperator* op, int lineDistance)
{
    ForEachMeasure(GetSystemManager(), [op, lineDistance](CMeasure* measure) {
        measure->SetFavouriteDistances(op, measure->GetFavouriteMeasureParam(CMeasure::kTopDistance),
                                       measure->GetFavouriteMeasureParam(CMeasure::kBottomDistance), lineDistance);
    });
}

void CPart::Scale(CScoreOperator* op, int percent)
{
    ForEachSystem(GetSystemManager(), [op, percent](unsigned long, CSystem* system) { system->Scale(op, percent); });
    CPageInfoManager scaled = m_pageTemplates;
    scaled.Scale(percent);
    SetPageTemplates(op, scaled, false, nullptr);
}

void CPart::AddEmptyPages(CScoreOperator* op, int count, int measuresPerLine)
{
    CSystemManager* manager = GetSystemManager();
    CSystem* model = manager != nullptr ? manager->GetLastSystem() : nullptr;
    if (model == nullptr)
        return;
    const int perLine = std::max(1, measuresPerLine);
    // Appends a system with the model's properties.
    auto append = [this, op, manager, model](int width) {
        CSystem* system = manager->InsertNewSystem(op, manager->GetNumOfSystems(), false);
        if (system == nullptr)
            return system;
        system->Resize(op, width);
        if (width == kLineOfItsOwnWidth)
            system->ShowAllMeasures(op);
        model->CopyPropertiesTo(system, op, true, false);
        return system;
    };
    for (int page = 0; page < count; ++page) {
        CSystem* first = append(kLineOfItsOwnWidth);
        if (first == nullptr)
            break;
        RearrangePages();
        const int width = first->GetCurrentWidth() / perLine;
        first->Resize(op, width);
        for (int k = 1; k < perLine; ++k)
            append(width);
    }
    RearrangePages();
}

void CPart::SetNumMeasuresPerSystem(CScoreOperator* op, int first, int last, int count)
{
    CSystemManager* manager = GetSystemManager();
    if (manager == nullptr || manager->GetNumOfSystems() == 0)
        return;
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(manager->GetNumOfSystems()) - 1);
    const int perLine = std::max(1, count);
    for (int index = first; index <= last; index += perLine) {
        const CENFSystem* line = nullptr;
        for (int p = 0; p < GetNumberOfPages() && line == nullptr; ++p)
            line = GetPage(p)->FindMeasureByIndex(index);
        if (line == nullptr || line->GetFirstSystem() == nullptr)
            return;
        const int width = line->GetWidth() / perLine;
        const unsigned long start = manager->FindSystemPosition(line->GetFirstSystem());
        for (unsigned long k = 0; k < static_cast<unsigned long>(perLine); ++k)
            if (CSystem* system = manager->GetSystemRef(start + k))
                system->Resize(op, width);
        RearrangePages();
    }
}

CStaff* CPart::CreateNewStaff(CScoreOperator* op, int position, STAFF_TYPE kind, CStaff* model)
{
    CSystemManager* manager = GetSystemManager();
    if (manager == nullptr)
        return nullptr;
    position = std::clamp(position, 0, manager->GetNumOfStaffs());
    CScopedScoreAction action(op, kCaptionCreateStaff);
    CBracketingInfo bracketing(this);
    const uint32_t id = manager->GetIDGenerator().GetNewID();
    manager->RecordUntoldPitchesAroundNewStaff(op, static_cast<unsigned long>(position));
    if (op != nullptr)
        op->ExecuteAtom(new COpStaffIns(this, position, id, kind));
    else
        COpStaffIns::DoIt(this, position, id, kind);
    CStaff* staff = manager->CreateMeasuresForNewStaff(op, id, model);
    if (staff == nullptr)
        return nullptr;
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
        if (CMeasure* measure = staff->GetMeasure(i))
            measure->Show(op, false);
    bracketing.InsertStaffAtPos(position, staff);
    bracketing.SetBracketing(op);
    return staff;
}

int CPart::CalculateOptimalDurationDivision() const
{
    int division = 1;
    if (const CSystemManager* manager = GetSystemManager())
        for (int j = 0; j < manager->GetNumOfStaffs(); ++j)
            if (const CStaff* staff = manager->GetStaffRef(j))
                division = LCM(division, staff->CalculateOptimalDurationDivision());
    return division;
}

void CPart::SetupPlaybackOrder(CPlaybackOrder& order)
{
    CPlaybackOrderGenerator(this).Generate(order);
}

void CPart::AddDataFromPart(CPart* other, bool fromBottom)
{
    if (other == nullptr || other == this || !m_pSystemManager || other->GetSystemManager() == nullptr)
        return;
    other->GetSystemManager()->SetupRecogPosInMeasures(m_images.GetCount());
    m_images.AddDataFrom(&other->m_images);
    m_pageTemplates.AddDataFrom(&other->m_pageTemplates);
    m_pSystemManager->AddDataFromSystemManager(other->GetSystemManager(), fromBottom);
}

void CPart::AssociateImage(int pageIndex, const char* path, int pageNumber, const CString& folder)
{
    if (pageIndex < 0)
        return;
    m_images.SetAssociation(pageIndex, path != nullptr ? std::string(path) : std::string(), pageNumber - 1, folder,
                            CString());
}

void CPart::AssociateImage(int pageIndex, const char* path, int pageNumber, const CScanAsRead& scan)
{
    if (pageIndex < 0)
        return;
    m_images.SetAssociation(pageIndex, path != nullptr ? std::string(path) : std::string(), pageNumber - 1, scan);
}

void CPart::EnumerateImageFiles(CImgList* list) const
{
    if (list == nullptr)
        return;
    m_images.EnumerateImageFiles(list, m_nNumber);
    for (int page = m_images.GetCount(); page < GetNumberOfPages(); ++page)
        list->AddItem("", 0, 0, m_nNumber, page);
}

namespace {

// The page's place on the drawing surface meets the clip (any place for a
// null clip).
bool PageMeetsClip(const CScoreDC* dc, const CENFPage* page, const CRect* clip)
{
    if (clip == nullptr)
        return true;
    CRect place = dc->GetPageWithShadowRect(page->GetPageNumber());
    CRect common;
    return common.IntersectRect(&place, clip);
}

} // namespace

void CPart::CalculateSelf(CScoreDC* dc)
{
    for (CENFPage* page : m_pages)
        page->CalculateSelf(dc);
}

void CPart::DrawPages(CScoreDC* dc, CScoreContext* context, CRect* clip)
{
    if (dc == nullptr)
        return;
    for (CENFPage* page : m_pages)
        if (PageMeetsClip(dc, page, clip))
            page->Draw(dc, context, clip);
}

void CPart::DrawImagePages(CScoreDC* dc, CRect* clip, std::vector<CBitmap*>& cache)
{
    if (dc == nullptr)
        return;
    for (CENFPage* page : m_pages) {
        if (!PageMeetsClip(dc, page, clip))
            continue;
        const int index = page->GetPageIndex();
        int width = 0;
        int height = 0;
        page->GetDimensions(width, height);
        CString message;
        if (index >= 0 && index < static_cast<int>(cache.size())) {
            CBitmap*& slot = cache[static_cast<std::size_t>(index)];
            if (slot == nullptr)
                slot = m_images.CreateZoomed(index, dc->GetZoom(), width, height, message);
            page->DrawImage(dc, slot, clip, message);
        } else {
            std::unique_ptr<CBitmap> image(m_images.CreateZoomed(index, dc->GetZoom(), width, height, message));
            page->DrawImage(dc, image.get(), clip, message);
        }
    }
}

} // namespace qn
