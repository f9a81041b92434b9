#include "Score/Structure/Part.h"

#include "Score/Pagging/MinimalizeReformating.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Records/IDRecalculator.h"
#include "Score/Records/ScoreObjectList.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Pagging/MinimalizeReformating.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Chunks/BarlineChunk.h"

#include <algorithm>
#include <memory>
#include <set>

namespace qn {

namespace {

constexpr unsigned short kFirstVersionWithHeaderPositions = 523;
constexpr int kStaffRow = 0;
constexpr int kSystemRow = 1;

// The index of the identifier in the row, or -1.
int IndexInRow(const CIDRow& row, unsigned id)
{
    const auto found = std::find(row.begin(), row.end(), id);
    return found == row.end() ? -1 : static_cast<int>(found - row.begin());
}

} // namespace

CPart::CPart(uint32_t id) : CScoreObject(kType, id) {}

CPart::~CPart()
{
    // The pages refer to the systems.
    m_pages.TotalClear();
    m_pSystemManager.reset();
}

CScoreIdGenerator& CPart::Generator(CScore* score)
{
    if (score != nullptr)
        return score->GetIDGenerator();
    if (!m_pOwnGenerator)
        m_pOwnGenerator = std::make_unique<CScoreIdGenerator>();
    return *m_pOwnGenerator;
}

void CPart::CreatePart(CScore* score)
{
    m_pScore = score;
    m_pSystemManager = std::make_unique<CSystemManager>(Generator(score));
    m_pSystemManager->CreateSystemManager(this);
}

void CPart::CreatePart(CScore* score, uint32_t staffId, uint32_t systemId, uint32_t measureId,
                       uint32_t beginBarlineId, uint32_t endBarlineId)
{
    m_pScore = score;
    m_pSystemManager = std::make_unique<CSystemManager>(Generator(score));
    m_pSystemManager->CreateSystemManager(this, staffId, systemId, measureId, beginBarlineId, endBarlineId);
}

void CPart::CreatePartEmpty(CScore* score)
{
    m_pScore = score;
    m_pSystemManager = std::make_unique<CSystemManager>(Generator(score));
    m_pSystemManager->CreateEmptySystemManager(this, 0, 0);
}

void CPart::AssignScoreCreateManager(CScore* score)
{
    m_pScore = score;
    if (m_pSystemManager)
        return;
    PrepareLoadRows(2);
    m_pSystemManager = std::make_unique<CSystemManager>(Generator(score));
    m_pSystemManager->CreateEmptySystemManager(this, static_cast<int>(PendingIDs()[kStaffRow].size()),
                                               static_cast<int>(PendingIDs()[kSystemRow].size()));
}

void CPart::AssignScoreCreateManager(CScoreIdGenerator& generator)
{
    m_pScore = nullptr;
    PrepareLoadRows(2);
    m_pSystemManager = std::make_unique<CSystemManager>(generator);
    m_pSystemManager->CreateEmptySystemManager(this, static_cast<int>(PendingIDs()[kStaffRow].size()),
                                               static_cast<int>(PendingIDs()[kSystemRow].size()));
}

IPropertiesOwner* CPart::GetDocProperties() const
{
    return m_pScore != nullptr ? m_pScore->GetDocProperties() : nullptr;
}

void CPart::SetName(CScoreOperator* op, const CString& name)
{
    if (!OperatorRecords(op)) {
        COpPartName::DoIt(this, name);
        return;
    }
    op->ExecuteAtom(new COpPartName(this, name));
}

int CPart::GetParam(part_param param) const
{
    switch (param) {
    case kHeaderFlag0:
        return m_bHeaderFlag0 ? 1 : 0;
    case kHeaderFlag1:
        return m_bHeaderFlag1 ? 1 : 0;
    case kTitlePosition:
        return m_nTitlePosition;
    case kComposerPosition:
        return m_nComposerPosition;
    default:
        return 0;
    }
}

void CPart::SetParamDirect(part_param param, int value)
{
    switch (param) {
    case kHeaderFlag0:
        m_bHeaderFlag0 = value != 0;
        break;
    case kHeaderFlag1:
        m_bHeaderFlag1 = value != 0;
        break;
    case kTitlePosition:
        m_nTitlePosition = value;
        break;
    case kComposerPosition:
        m_nComposerPosition = value;
        break;
    default:
        break;
    }
}

void CPart::SetParam(CScoreOperator* op, part_param param, int value)
{
    if (!OperatorRecords(op)) {
        COpPartParam::DoIt(this, param, value);
        return;
    }
    op->ExecuteAtom(new COpPartParam(this, param, value));
}

void CPart::SetPageTemplates(CScoreOperator* op, const CPageInfoManager& templates, bool keepLayout,
                             CProgressInterface* progress)
{
    CMinimalizeReformating reformating(progress, this);
    if (progress != nullptr)
        progress->BeginSubproces(3);
    if (keepLayout)
        reformating.Prepare(true);
    if (progress != nullptr)
        progress->Step();
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpPartPageTemplates(this, templates));
    else
        COpPartPageTemplates::DoIt(this, templates);
    if (progress != nullptr)
        progress->Step();
    if (keepLayout)
        reformating.Reformat(op);
    if (progress != nullptr) {
        progress->Step();
        progress->EndSubproces();
    }
}

bool CPart::Delete(CScoreOperator* op)
{
    if (op == nullptr)
        return false;
    if (m_pScore == nullptr || !m_pSystemManager || !m_pSystemManager->RemoveAllButOne(op)) {
        op->FinishOperation();
        return false;
    }
    if (OperatorRecords(op)) {
        // Undo re-creates the part with its defaults; these put back what
        // it held.  The header positions are recorded too, or undo would
        // lose them.
        op->ExecuteAtom(new COpPartPageTemplates(this, m_pageTemplates));
        SetName(op, CString());
        SetParam(op, kHeaderFlag1, 0);
        SetParam(op, kHeaderFlag0, 0);
        SetParam(op, kComposerPosition, 0);
        SetParam(op, kTitlePosition, 0);
        // Deleting the part clears the score's drum part; recorded, undo
        // gives the drum track its part back.
        if (m_pScore->GetDrumPart() == this)
            m_pScore->SetDrumTrack(op, m_pScore->GetDrumPatternList(), nullptr);
        // Undo re-creates the last staff and system empty: what they hold
        // goes as edits, and their values are recorded.
        if (CStaff* last = m_pSystemManager->GetStaffRef(0)) {
            last->RemoveAllLongSymbols(op);
            last->RecordValuesForRecreation(op);
        }
        if (CSystem* last = m_pSystemManager->GetFirstSystem())
            last->EmptyForRemoval(op);
    }
    const CStaff* staff = m_pSystemManager->GetStaffRef(0);
    const CSystem* system = m_pSystemManager->GetFirstSystem();
    const CMeasure* measure = system != nullptr ? system->GetMeasure(0) : nullptr;
    const CBarlineChunk* begin = system != nullptr ? system->GetBegBarline() : nullptr;
    const CBarlineChunk* end = system != nullptr ? system->GetEndBarline() : nullptr;
    // The part is destroyed by the atom: nothing of it is touched after.
    op->ExecuteAtom(new COpPartDel(m_pScore->GetPartNum(this), GetID(), staff != nullptr ? staff->GetID() : 0,
                                   system != nullptr ? system->GetID() : 0, measure != nullptr ? measure->GetID() : 0,
                                   begin != nullptr ? begin->GetID() : 0, end != nullptr ? end->GetID() : 0));
    op->FinishOperation();
    return true;
}

CPendingPartClone::CPendingPartClone() = default;

CPendingPartClone::~CPendingPartClone()
{
    if (m_objects)
        m_objects->DeleteObjects();
}

CPart* CPart::Clone(CScore* target)
{
    const std::unique_ptr<CPendingPartClone> pending = PrepareClone(target);
    return pending ? FinishClone(target, *pending, false) : nullptr;
}

std::unique_ptr<CPendingPartClone> CPart::PrepareClone(const CScore* target) const
{
    CENFSaver saver{CString()};
    Save(saver, false);
    CENFLoader loader(&saver, nullptr);
    // The scans are copied from this part rather than read again.
    loader.m_readScans = false;
    auto pending = std::make_unique<CPendingPartClone>();
    pending->m_objects = std::make_unique<CScoreObjectList>();
    CScoreObjectList& list = *pending->m_objects;
    unsigned duplicate = 0;
    if (!list.Load(loader)) {
        pending->m_objects.reset();
        return nullptr;
    }
    if (list.FindDuplicateID(duplicate))
        return nullptr;
    list.HierarchySort();
    // Without a target the clone keeps a generator of its own.
    if (target == nullptr)
        pending->m_ownGenerator = std::make_unique<CScoreIdGenerator>();
    CScoreIdGenerator& generator = target != nullptr ? target->GetIDGenerator() : *pending->m_ownGenerator;
    CPart* clone = nullptr;
    for (CScoreObject* object : list) {
        if (auto* part = dynamic_cast<CPart*>(object)) {
            part->AssignScoreCreateManager(generator);
            if (clone == nullptr)
                clone = part;
        }
    }
    if (clone == nullptr)
        return nullptr;
    CScoreObject::IDMap map;
    list.CreateMap(map);
    for (CScoreObject* object : list)
        object->ConnectSelf(map);
    std::set<const CScoreObject*> cells;
    if (!clone->GetSystemManager()->CheckLoadedGrid(cells)) {
        clone->GetSystemManager()->ReleaseGrid();
        return nullptr;
    }
    CScoreObjectList owned;
    clone->AddToList(owned);
    list.DeleteObjectsNotIn(owned);
    clone->GetSystemManager()->RenumberBarlines();
    pending->m_part = clone;
    return pending;
}

CPart* CPart::FinishClone(CScore* target, CPendingPartClone& pending, bool takeScans)
{
    CPart* clone = pending.m_part;
    if (clone == nullptr || !pending.m_objects)
        return nullptr;
    CScoreObjectList& list = *pending.m_objects;
    CScoreIdGenerator& generator = target != nullptr ? target->GetIDGenerator() : *pending.m_ownGenerator;
    clone->SetScore(target);
    for (CScoreObject* object : list)
        object->OnFinishLoading();
    // Identifiers continue the target's counter, so that they stay unique
    // however many parts are cloned into one score.
    const CIDRecalculator renumber(&generator);
    renumber(list);
    clone->UpdateStaffNameChunks();
    if (takeScans)
        clone->m_images.TakeScansFrom(m_images);
    else
        clone->m_images.CopyScansFrom(m_images);
    clone->SetScore(nullptr);
    if (pending.m_ownGenerator)
        clone->m_pOwnGenerator = std::move(pending.m_ownGenerator);
    // The objects are the clone's now.
    pending.m_objects.reset();
    pending.m_part = nullptr;
    return clone;
}

CSystem* CPart::FindSystemByID(uint32_t id) const
{
    return m_pSystemManager ? m_pSystemManager->FindSystemByID(id) : nullptr;
}

CStaff* CPart::FindStaffByID(uint32_t id) const
{
    return m_pSystemManager ? m_pSystemManager->FindStaffByID(id) : nullptr;
}

CBarlineChunk* CPart::FindBarlineByID(uint32_t id) const
{
    return m_pSystemManager ? m_pSystemManager->FindBarlineByID(id) : nullptr;
}

CStaff* CPart::InsertStaffAtPos(int position, uint32_t id, STAFF_TYPE kind)
{
    if (!m_pSystemManager)
        return nullptr;
    return m_pSystemManager->InsertNewStaff(id, kind, position < 0 ? 0 : static_cast<unsigned long>(position));
}

void CPart::InvalidateContexts()
{
    if (m_pScore != nullptr)
        m_pScore->BumpLayoutGeneration();
}

void CPart::Save(CENFSaver& saver, bool copyMode) const
{
    saver.StartObject(kType, GetID());
    saver.AddStringMFC(m_strName, CEncodingConversion::UTF_8);
    PutENFNumber<uint8_t>(saver, m_bHeaderFlag0 ? 1 : 0);
    PutENFNumber<uint8_t>(saver, m_bHeaderFlag1 ? 1 : 0);
    PutENFNumber<int32_t>(saver, m_nTitlePosition);
    PutENFNumber<int32_t>(saver, m_nComposerPosition);
    m_pageTemplates.Save(saver);
    if (m_pSystemManager) {
        m_pSystemManager->SaveStaffIDs(saver, copyMode);
        m_pSystemManager->SaveSystemIDs(saver, copyMode);
    } else {
        PutENFNumber<uint16_t>(saver, 0);
        PutENFNumber<uint16_t>(saver, 0);
    }
    m_images.Save(saver);
    saver.FinishObject();
    if (m_pSystemManager) {
        m_pSystemManager->SaveStaffs(saver, copyMode);
        m_pSystemManager->SaveSystemsAndMeasures(saver, copyMode);
    }
}

void CPart::PrepareLoadData()
{
    PrepareLoadRows(2);
    PendingIDs()[kStaffRow].clear();
    PendingIDs()[kSystemRow].clear();
    m_loadSystemSlots.clear();
}

void CPart::Load(CENFLoader& loader)
{
    PrepareLoadData();
    m_strName = loader.GetStringMFC(CEncodingConversion::UTF_8);
    m_bHeaderFlag0 = GetENFNumber<uint8_t>(loader) != 0;
    m_bHeaderFlag1 = GetENFNumber<uint8_t>(loader) != 0;
    if (loader.m_version >= kFirstVersionWithHeaderPositions) {
        m_nTitlePosition = GetENFNumber<int32_t>(loader);
        m_nComposerPosition = GetENFNumber<int32_t>(loader);
    }
    m_pageTemplates.Load(loader);
    loader.LoadIDList(PendingIDs()[kStaffRow]);
    loader.LoadIDList(PendingIDs()[kSystemRow]);
    m_images.Load(loader);
}

void CPart::AddStaffID(uint32_t id)
{
    PrepareLoadRows(2);
    PendingIDs()[kStaffRow].push_back(id);
}

void CPart::AddSystemID(uint32_t id)
{
    PrepareLoadRows(2);
    PendingIDs()[kSystemRow].push_back(id);
    m_loadSystemSlots.clear();
}

void CPart::ConnectSelfTo(CScoreObject* object)
{
    if (!m_pSystemManager || object == nullptr || PendingIDs().size() < 2)
        return;
    if (auto* staff = dynamic_cast<CStaff*>(object)) {
        const int index = IndexInRow(PendingIDs()[kStaffRow], staff->GetID());
        if (index >= 0)
            m_pSystemManager->SetStaff(index, staff);
    } else if (auto* system = dynamic_cast<CSystem*>(object)) {
        // A system takes the first slot that names it.
        const auto& ids = PendingIDs()[kSystemRow];
        if (m_loadSystemSlots.empty()) {
            m_loadSystemSlots.reserve(ids.size());
            for (std::size_t slot = 0; slot < ids.size(); ++slot)
                m_loadSystemSlots.emplace(ids[slot], static_cast<int>(slot));
        }
        const auto found = m_loadSystemSlots.find(system->GetID());
        if (found != m_loadSystemSlots.end())
            m_pSystemManager->SetSystem(found->second, system);
    }
}

void CPart::OnFinishLoading()
{
    std::unordered_map<uint32_t, int>().swap(m_loadSystemSlots);
    if (!m_pSystemManager)
        return;
    m_pSystemManager->RemoveEmptySlots();
    m_pSystemManager->RenumberBarlines();
    m_pSystemManager->CheckTimeSignatures();
}

void CPart::UpdateStaffNameChunks()
{
    if (!m_pSystemManager)
        return;
    for (int i = 0; i < m_pSystemManager->GetNumOfStaffs(); ++i)
        if (CStaff* staff = m_pSystemManager->GetStaffRef(i))
            staff->UpdateNameChunk(nullptr);
}

void CPart::AddToList(CScoreObjectList& list)
{
    if (m_pSystemManager)
        m_pSystemManager->AddToList(list);
    list.Add(this);
}

void CPart::ToCopy(bool toCopy)
{
    CScoreObject::ToCopy(toCopy);
    if (m_pSystemManager)
        m_pSystemManager->ToCopy(toCopy);
}

bool CPart::SelectedToCopy()
{
    const bool marked = m_pSystemManager && m_pSystemManager->SelectedToCopy();
    CScoreObject::ToCopy(marked);
    return marked;
}

} // namespace qn
