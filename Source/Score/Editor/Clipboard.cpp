#include "Score/Editor/Clipboard.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Records/IDRecalculator.h"
#include "Score/Records/ScoreObjectList.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/IO/ENFByteStream.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiClipboard.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacOthers/System/MacPasteboard.h"
#include "Undo/ScoreOperator.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <QtGui/QPixmap>

#include <string>
#include <utility>

namespace qn {

namespace {

// The listed objects of one type code, in list order.
template <typename T>
std::vector<T*> Collect(const CScoreObjectList& list)
{
    std::vector<T*> found;
    for (CScoreObject* object : list)
        if (object != nullptr && object->GetType() == T::kType)
            found.push_back(static_cast<T*>(object));
    return found;
}

// Whether the manager still holds the staff or system; asked by address,
// so that one taken away by an earlier removal is never read.
bool Holds(const CSystemManager& manager, const CStaff* staff)
{
    return manager.FindStaffPosition(staff) != CSystemManager::kNotFound;
}

bool Holds(const CSystemManager& manager, const CSystem* system)
{
    return manager.FindSystemPosition(system) != CSystemManager::kNotFound;
}

// An operator that changes the private score at once and records nothing.
class CPrivateOperator
{
public:
    explicit CPrivateOperator(CScore& score) : m_op(nullptr, nullptr, &score.GetIDGenerator())
    {
        m_op.m_pOverrideScore = &score;
        m_op.BeginOperation(0);
    }
    ~CPrivateOperator() { m_op.FinishOperation(); }
    CPrivateOperator(const CPrivateOperator&) = delete;
    CPrivateOperator& operator=(const CPrivateOperator&) = delete;

    CScoreOperator* get() { return &m_op; }

private:
    CScoreOperator m_op;
};

// The part's system manager has a staff and a system.
bool HasStaffAndSystem(const CPart* part)
{
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    return manager != nullptr && manager->GetNumOfStaffs() > 0 && manager->GetNumOfSystems() > 0;
}

void ShowDamagedData()
{
    CString text;
    text.LoadStringA(kStringFileCorrupted);
    AfxMessageBox(text.GetString(), MB_ICONERROR);
}

} // namespace

CClipboard::CClipboard()
{
    m_Data.m_bBefore = true;
}

CClipboard::~CClipboard()
{
    Kill();
}

void CClipboard::Kill()
{
    // The score owns the part: both go together.
    m_pPart = nullptr;
    m_pScore.reset();
}

CScore& CClipboard::PrivateScore()
{
    if (!m_pScore) {
        m_pScore = std::make_unique<CScore>();
        m_pScore->CreateScoreEmpty(nullptr);
    }
    return *m_pScore;
}

int CClipboard::SelectedToCopy(CScore* score)
{
    return score != nullptr ? score->SelectedPartsToCopy() : 0;
}

bool CClipboard::SelectedToCopy(CPart* part)
{
    return part != nullptr && part->SelectedToCopy();
}

void CClipboard::Copy(CPart* part, bool removeEmptySystems, bool removeEmptyStaves)
{
    CScoreObjectList list;
    CopyEverythingSelected(part, list);
    TrimLongSymbolsOnStaves(list);
    if (removeEmptySystems)
        RemoveEmptySystems(list, true);
    if (removeEmptyStaves)
        RemoveEmptyStaves(list);
    RemoveInvalidChunks(list);
    if (HasStaffAndSystem(m_pPart))
        Renumber(list);
    else
        Kill();
}

void CClipboard::CopyOneStaff(CPart* part, bool removeEmptySystems, int staffIndex)
{
    CopyStaves(part, removeEmptySystems, &staffIndex);
}

void CClipboard::CopyEveryStaff(CPart* part, bool removeEmptySystems)
{
    CopyStaves(part, removeEmptySystems, nullptr);
}

void CClipboard::CopyStaves(CPart* part, bool removeEmptySystems, const int* staffIndex)
{
    CScoreObjectList list;
    CopyEverythingSelected(part, list);
    if (removeEmptySystems)
        RemoveEmptySystems(list, true);
    if (staffIndex != nullptr)
        RemoveAllStavesButOne(list, *staffIndex);
    RemoveInvalidChunks(list);
    Renumber(list);
}

void CClipboard::CopyEverythingSelected(CPart* part, CScoreObjectList& list)
{
    if (part == nullptr)
        return;
    // The part's marked objects pass through the file format in memory.
    CENFSaver saver{CString()};
    part->Save(saver, true);
    CENFLoader reader(&saver, nullptr);
    CScoreObjectList loaded;
    unsigned duplicate = 0;
    if (!loaded.Load(reader) || loaded.FindDuplicateID(duplicate)) {
        loaded.DeleteObjects();
        return;
    }
    loaded.HierarchySort();

    CScore& score = PrivateScore();
    CPart* copied = nullptr;
    for (CScoreObject* object : loaded)
        if (object != nullptr && object->GetType() == CPart::kType && copied == nullptr)
            copied = static_cast<CPart*>(object);
    if (copied == nullptr) {
        loaded.DeleteObjects();
        return;
    }
    // The previous content goes only now that the new one is there.
    while (score.GetPartCount() > 0)
        score.DeletePart(0);
    m_pPart = copied;
    copied->AssignScoreCreateManager(&score);
    score.AddPart(copied);
    score.CopyDataFromScore(part->GetScore());

    // References reach only copied objects; the others stay unresolved.
    CScoreObject::IDMap map;
    loaded.CreateMap(map);
    for (CScoreObject* object : loaded)
        if (object != nullptr)
            object->ConnectSelf(map);
    // Records that nothing of the part claimed (a second part record among
    // them) belong to nobody.
    CScoreObjectList owned;
    copied->AddToList(owned);
    loaded.DeleteObjectsNotIn(owned);

    CSystemManager* manager = copied->GetSystemManager();
    manager->RenumberBarlines();
    manager->SetupClefsAndSignatures();
    for (CScoreObject* object : loaded)
        if (object != nullptr)
            object->OnFinishLoading();
    for (CScoreObject* object : loaded)
        list.Add(object);
    loaded.clear();
}

void CClipboard::TrimLongSymbolsOnStaves(CScoreObjectList& list)
{
    if (!m_pScore || m_pPart == nullptr)
        return;
    const CSystemManager& manager = *m_pPart->GetSystemManager();
    CScoreObjectList removed;
    {
        CPrivateOperator op(*m_pScore);
        for (CStaff* staff : Collect<CStaff>(list))
            if (Holds(manager, staff))
                staff->TrimLongSymbols(op.get(), &removed);
    }
    TakeOut(list, removed);
}

void CClipboard::RemoveEmptySystems(CScoreObjectList& list, bool keepBetween)
{
    if (!m_pScore || m_pPart == nullptr)
        return;
    const CSystemManager& manager = *m_pPart->GetSystemManager();
    CScoreObjectList removed;
    for (CSystem* system : Collect<CSystem>(list)) {
        if (!Holds(manager, system))
            continue;
        system->UpdateNextMeasuresClefsBeforeRemoval(&m_pScore->GetIDGenerator());
        system->RemoveSelfIfEmpty(&removed, keepBetween);
    }
    TakeOut(list, removed);
}

void CClipboard::RemoveEmptyStaves(CScoreObjectList& list)
{
    if (m_pPart == nullptr)
        return;
    const CSystemManager& manager = *m_pPart->GetSystemManager();
    CScoreObjectList removed;
    for (CStaff* staff : Collect<CStaff>(list))
        if (Holds(manager, staff))
            staff->RemoveSelfIfEmpty(&removed);
    TakeOut(list, removed);
}

void CClipboard::RemoveInvalidChunks(CScoreObjectList& list)
{
    if (m_pPart == nullptr)
        return;
    CScoreObjectList removed;
    list.DropInvalid(removed, m_pPart);
    TakeOut(list, removed);
}

void CClipboard::RemoveAllStavesButOne(CScoreObjectList& list, int keep)
{
    if (m_pPart == nullptr)
        return;
    const CSystemManager& manager = *m_pPart->GetSystemManager();
    CScoreObjectList removed;
    long long kept = keep;
    for (CStaff* staff : Collect<CStaff>(list)) {
        // The index is read afresh: a staff removed in front of the kept
        // one moves it up by one place.
        const unsigned long position = manager.FindStaffPosition(staff);
        if (position == CSystemManager::kNotFound)
            continue;
        if (static_cast<long long>(position) != kept) {
            staff->RemoveSelf(&removed);
            --kept;
        }
    }
    TakeOut(list, removed);
}

void CClipboard::TakeOut(CScoreObjectList& list, const CScoreObjectList& removed)
{
    list.RemoveAll(removed);
    // Nothing removed took nothing with it.
    if (removed.empty())
        return;
    // A removal may take more with it than it lists: what the clipboard
    // part no longer holds leaves the list all the same.
    if (m_pPart != nullptr)
        list.KeepHeldBy(*m_pPart);
}

void CClipboard::Renumber(CScoreObjectList& list)
{
    if (!m_pScore)
        return;
    const CIDRecalculator renumber(&m_pScore->GetIDGenerator());
    renumber(list);
}

void CClipboard::ConvertMultiRestsToMeasures()
{
    if (!m_pScore || m_pPart == nullptr)
        return;
    CPrivateOperator op(*m_pScore);
    m_pPart->ConvertMultiRestsToMeasures(op.get());
}

std::vector<char> CClipboard::SaveToBytes() const
{
    if (!m_pScore || m_pPart == nullptr)
        return {};
    CENFSaver saver{CString()};
    m_pScore->Save(saver, false);
    if (saver.HasFailed())
        return {};
    return std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
}

bool CClipboard::LoadFromBytes(const char* bytes, std::size_t size)
{
    // The new content is built aside and taken only when it is whole.
    auto score = std::make_unique<CScore>();
    score->CreateScoreEmpty(nullptr);
    bool sound = bytes != nullptr && size > 0 && size <= kMaxClipboardScoreBytes;
    if (sound) {
        CENFLoader reader(std::vector<char>(bytes, bytes + size), nullptr);
        reader.m_cursor = 0;
        try {
            reader.LoadHeader();
            sound = reader.m_magic == kENFMagic && reader.m_version == kENFVersion;
        } catch (CENFException* e) {
            e->Delete();
            sound = false;
        }
        sound = sound && score->CreateScoreProc(nullptr, reader);
    }
    sound = sound && score->GetPartCount() == 1 && HasStaffAndSystem(score->GetPart(0));
    if (!sound) {
        ShowDamagedData();
        return false;
    }
    m_pScore = std::move(score);
    m_pPart = m_pScore->GetPart(0);
    return true;
}

bool CClipboard::PutOnSystemClipboard(const QPixmap* picture)
{
    // Numbers this program's packages.
    static unsigned serial = 0;
    const std::vector<char> bytes = SaveToBytes();
    if (bytes.empty() || OpenClipboard(nullptr) == 0)
        return false;
    const QPixmap* shown = picture != nullptr && !picture->isNull() ? picture : nullptr;
    const bool put = CMacPasteboard::sClipboard->PutPackage(
        shown, kClipboardScoreMimeType, QByteArray(bytes.data(), static_cast<int>(bytes.size())), ++serial);
    CloseClipboard();
    return put;
}

bool CClipboard::LoadFromSystemClipboard()
{
    if (OpenClipboard(nullptr) == 0)
        return true;
    CMacPasteboard& board = *CMacPasteboard::sClipboard;
    const QByteArray mark = board.PackageMark();
    const QByteArray bytes = board.CopyData(kClipboardScoreMimeType);
    CloseClipboard();
    if (bytes.isEmpty() && mark.isEmpty())
        return true;
    // Ours, or one already taken: the content is that package already.
    if (board.IsOwnPackage(mark) || (!mark.isEmpty() && mark == m_takenPackage))
        return true;
    if (!LoadFromBytes(bytes.constData(), static_cast<std::size_t>(bytes.size())))
        return false;
    m_takenPackage = mark;
    return true;
}

} // namespace qn
