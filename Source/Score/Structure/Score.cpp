#include "Score/Structure/Score.h"
#include "Mac/MacMFC/IO/FileNames.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Records/IDRecalculator.h"
#include "Score/Records/OlderFormatImport.h"
#include "Score/Records/PendingRows.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/TempoChange.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Editor/PalSavedState.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Pagging/ControllerRect.h"
#include "Score/Pagging/StaffPropRect.h"
#include "Score/Pagging/StaffRect.h"
#include "Undo/EditExtent.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/RefitScope.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>

namespace qn {

namespace {

constexpr unsigned short kFirstUnreadableVersion = 587;
constexpr unsigned short kFirstCurrentFormatVersion = 512;
constexpr unsigned short kFirstVersionWithDrumPart = 513;
constexpr unsigned short kLastVersionWithDrumTable = 575;
constexpr unsigned short kFirstVersionWithScanFlag = 516;
constexpr unsigned short kFirstVersionWithDrumMix = 525;
constexpr unsigned short kFirstVersionWithVolumes = 528;
constexpr int kLoadSteps = 8;
// The view mode of a new score: application setting 8372, whose declared
// default (vertical) applies while the application holds no properties.
constexpr ViewModeType kDefaultViewMode = kViewVertical;
// What the drum track's pan and volume are saved as without a MIDI twin.
constexpr uint32_t kDefaultDrumPan = CScore::kDefaultDrumPan;
constexpr uint32_t kDefaultDrumVolume = CScore::kDefaultDrumVolume;
constexpr int kPanController = 10;
constexpr int kVolumeController = 7;

constexpr unsigned int kStringLoadingFile = 262;
constexpr unsigned int kCaptionSetDefaultTempo = 44098;
constexpr unsigned int kCaptionInsertPart = 44121;
constexpr unsigned int kCaptionDeletePart = 44124;

// A properties owner with both sets empty: it writes and reads the two
// property blocks of a score file without keeping anything.
class CDetachedProperties : public IPropertiesOwner
{
public:
    CDetachedProperties()
    {
        InitializeProperties(false);
        InitializeHiddenProperties(false);
    }
};

// The document's settings as they were before a load: a load that fails
// puts them back, so that a damaged file changes nothing of the document.
class CDocPropertiesRollback
{
public:
    explicit CDocPropertiesRollback(IPropertiesOwner* owner) : m_owner(owner), m_before(CString())
    {
        if (m_owner != nullptr)
            m_owner->SaveProperties(m_before);
    }
    ~CDocPropertiesRollback()
    {
        if (m_owner == nullptr)
            return;
        CENFLoader loader(&m_before, nullptr);
        m_owner->LoadProperties(loader);
    }
    CDocPropertiesRollback(const CDocPropertiesRollback&) = delete;
    CDocPropertiesRollback& operator=(const CDocPropertiesRollback&) = delete;

    void Commit() { m_owner = nullptr; }

private:
    IPropertiesOwner* m_owner;
    CENFSaver m_before;
};

// The message of a string row followed by the name of the file it is about.
void ShowError(unsigned int stringId, const CString& path)
{
    CString text;
    text.LoadStringA(stringId);
    const QString name = QFileInfo(FileNameToQString(path.GetString())).fileName();
    if (!name.isEmpty())
        text += CString(("\n" + name).toUtf8().constData());
    AfxMessageBox(text.GetString(), MB_ICONERROR);
}

} // namespace

CScore::CScore() : CScoreObject(kType, 0), m_nViewMode(kDefaultViewMode)
{
    m_leftVolumes.fill(kVolumeNotSet);
    m_rightVolumes.fill(kVolumeNotSet);
}

CScore::~CScore()
{
    // The twin lets go first: the departures of the score's objects below
    // then convert and recalculate nothing (each released signature would
    // recalculate the systems still there).
    ScoreTwin().UnlinkScoreTwins(this);
    m_pDrumPart = nullptr;
    m_parts.clear();
    m_detached.clear();
}

void CScore::AddDetachedObject(CScoreObject* object)
{
    if (object == nullptr)
        return;
    for (const auto& held : m_detached)
        if (held.get() == object)
            return;
    m_detached.emplace_back(object);
}

void CScore::Reset()
{
    m_pDrumPart = nullptr;
    m_nDrumPartID = 0;
    m_parts.clear();
    m_pages.clear();
    m_voices = CVoices();
    m_textStyles = CETextStyleMgr();
    m_leftVolumes.fill(kVolumeNotSet);
    m_rightVolumes.fill(kVolumeNotSet);
    m_drumPatterns = CDrumPatternList();
    m_nDrumPan = kDefaultDrumPan;
    m_nDrumVolume = kDefaultDrumVolume;
    m_nTempoNoteValue = kQuarter;
    m_nTempoDots = 0;
    m_nTempoValue = 100;
    m_strTitle.Empty();
    m_strComposer.Empty();
    m_bScanSynchronised = false;
}

void CScore::CreateScoreEmpty(CQuillatone4Doc* document)
{
    m_pDocument = document;
}

bool CScore::CreateScore(CQuillatone4Doc* document, CENFLoader& loader)
{
    m_pDocument = document;
    try {
        loader.LoadHeader();
    } catch (CENFException* e) {
        // Shorter than a header: not a score file.
        e->Delete();
        return false;
    }
    if (loader.m_magic != kENFMagic && loader.m_magic != kENFMagicOld)
        return false;
    // Files of the 1.x versions (below 512) go through their importer;
    // saving writes the current format.
    if (loader.m_version >= kFirstUnreadableVersion) {
        ShowError(kStringIncorrectFileVersion, loader.m_path);
        return false;
    }

    // Nothing of the music changes from here on: the beams, walked by the
    // load and by each page layout, keep what they found the last time.
    const CRefitScope refit(this);
    CProgressInterface progress([this, &loader](CProgressInterface* p) { return CreateScoreProc(p, loader); }, 0);
    CString message;
    message.Format(kStringLoadingFile,
                   QFileInfo(static_cast<QString>(loader.m_path)).fileName().toUtf8().constData());
    progress.SetMessage(message);
    if (progress.Run() == 0) {
        ShowError(kStringFileCorrupted, loader.m_path);
        return false;
    }
    // Texts are measured on the document's view (nothing without one), then
    // the pages are laid out twice.
    RearrangeTexts();
    RearrangePages(nullptr);
    RearrangePages(nullptr);
    return true;
}

bool CScore::CreateScoreProc(CProgressInterface* progress, CENFLoader& loader)
{
    if (progress != nullptr)
        progress->BeginSubproces(kLoadSteps);
    auto step = [progress] {
        if (progress != nullptr)
            progress->Step();
    };
    auto finish = [progress](bool result) {
        if (progress != nullptr)
            progress->EndSubproces();
        return result;
    };

    // The loaded objects' identifier rows, let go of once the objects are
    // connected, lie in blocks of their own instead of between the objects.
    m_loadFootprint = SLoadFootprint();
    const std::size_t rowBlocksBefore = CPendingRowsArena::BlocksHeld();
    std::optional<CPendingRowsArena> rowsArena(std::in_place);
    CScoreObjectList list;
    std::vector<unsigned> partIds;
    CDocPropertiesRollback rollback(GetDocProperties());
    const bool imported = loader.m_version < kFirstCurrentFormatVersion;
    // The importer draws identifiers from the generator: the score's own
    // numbering starts from where the generator stood before it.
    const uint32_t counterBeforeLoad = GetIDGenerator().m_nLastID;
    if (imported) {
        // An ENF 1.x body: the importer makes the objects a current file's
        // records would give; the rest of the load is the same.
        m_nDrumPartID = 0;
        const OlderFormatImport* older = GetOlderFormatImport();
        if (older == nullptr || older->import == nullptr || !older->import(loader, *this, list, partIds)) {
            list.DeleteObjects();
            Reset();
            return finish(false);
        }
        loader.ReleaseData();
    } else {
        try {
            // The score's own record: its length is not relied on.
            GetENFNumber<uint32_t>(loader);
            GetENFNumber<uint16_t>(loader);
            GetENFNumber<uint32_t>(loader);
            loader.LoadIDList(partIds);
            LoadContents(loader);
        } catch (CENFException* e) {
            e->Delete();
            Reset();
            return finish(false);
        }
        if (!list.Load(loader)) {
            Reset();
            return finish(false);
        }
        // Every record is read: nothing reads the file's bytes again.
        loader.ReleaseData();
    }
    // One identifier per object and one slot per part: anything else is a
    // damaged file.
    unsigned duplicate = 0;
    const std::set<unsigned> distinctParts(partIds.begin(), partIds.end());
    if (list.FindDuplicateID(duplicate) || distinctParts.size() != partIds.size()) {
        list.DeleteObjects();
        Reset();
        return finish(false);
    }
    step();

    m_pDrumPart = nullptr;
    std::vector<CPart*> placed(partIds.size(), nullptr);
    for (CScoreObject* object : list) {
        // Only a part's record makes a part (the type is read first: a cast
        // of every loaded object costs more than all the rest of this loop).
        auto* part = object->GetType() == CPart::kType ? dynamic_cast<CPart*>(object) : nullptr;
        if (part == nullptr)
            continue;
        part->AssignScoreCreateManager(this);
        for (std::size_t i = 0; i < partIds.size(); ++i)
            if (partIds[i] == part->GetID())
                placed[i] = part;
    }
    // A part identifier that no record carries leaves no empty slot; when
    // the score lists parts and none of them is there, nothing of the music
    // is left: a damaged file.
    placed.erase(std::remove(placed.begin(), placed.end(), nullptr), placed.end());
    if (placed.empty() && !partIds.empty()) {
        list.DeleteObjects();
        Reset();
        return finish(false);
    }
    m_parts.clear();
    for (CPart* part : placed) {
        m_parts.emplace_back(part);
        if (m_nDrumPartID != 0 && part->GetID() == m_nDrumPartID)
            m_pDrumPart = part;
    }
    step();

    {
        CScoreObject::IDMap map;
        list.CreateMap(map);
        m_loadFootprint.fileBytesWhileConnecting = loader.GetData().capacity();
        m_loadFootprint.identifierTableBytes = map.Bytes();
        for (CScoreObject* object : list)
            object->ConnectSelf(map);
    }
    // Only the connection reads the rows (each object its own and those of
    // the objects offered to it): they go, with their arena, before the
    // rest of the load builds on the objects.
    for (CScoreObject* object : list)
        object->ReleasePendingIDs();
    rowsArena.reset();
    const std::size_t rowBlocksAfter = CPendingRowsArena::BlocksHeld();
    m_loadFootprint.rowBlocksOnceConnected = rowBlocksAfter > rowBlocksBefore ? rowBlocksAfter - rowBlocksBefore : 0;
    // One measure per staff in every system, shared barlines: anything else
    // is a damaged file, and no loaded object may be destroyed twice.
    std::set<const CScoreObject*> cells;
    bool sound = true;
    for (const auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            sound = sound && manager->CheckLoadedGrid(cells);
    if (!sound) {
        for (auto& part : m_parts) {
            if (CSystemManager* manager = part->GetSystemManager())
                manager->ReleaseGrid();
            part.release();  // the loaded list holds it
        }
        m_parts.clear();
        m_pDrumPart = nullptr;
        list.DeleteObjects();
        Reset();
        return finish(false);
    }
    // Records that nothing in the score claimed belong to nobody.
    CScoreObjectList owned;
    AddToList(owned);
    list.DeleteObjectsNotIn(owned);
    if (imported)
        if (const OlderFormatImport* older = GetOlderFormatImport(); older != nullptr && older->finish != nullptr)
            older->finish(list);
    step();

    CScoreIdGenerator& generator = GetIDGenerator();
    const uint32_t counter = imported ? counterBeforeLoad : generator.m_nLastID;
    const CIDRecalculator renumber(&generator);
    renumber(list);
    for (CScoreObject* object : list)
        object->OnFinishLoading();
    // What a removal takes with it (an event's voices, notes and arpeggio)
    // is gone before its own turn comes.
    CScoreObjectList gone;
    const bool dropped = list.DropInvalid(gone);
    const uint32_t numbered = generator.m_nLastID;
    for (const auto& part : m_parts)
        part->UpdateStaffNameChunks();
    // Objects the load dropped or made leave the identifiers out of record
    // order; numbered again in the order their records are written, the
    // save of this score loads back to the same bytes.
    bool renumberAgain = dropped || generator.m_nLastID != numbered;
    // An imported score repeats a clef wherever its scan showed one.
    if (imported) {
        RemoveUselessClefs(nullptr, nullptr);
        renumberAgain = true;
    }
    step();
    step();
    step();

    SetupClefsAndSignatures();
    step();
    SetupTimePositions();
    step();
    if (renumberAgain)
        RenumberInFileOrder(counter);
    RenumberParts();
    // The loaded list may name objects a removal took along (an imported
    // score's repeated clefs): walk what the score holds now.
    CScoreObjectList held;
    AddToList(held);
    for (CScoreObject* object : held)
        object->ReleasePendingIDs();
    rollback.Commit();
    return finish(true);
}

CScore* CScore::Clone(CQuillatone4Doc* document, CPart* part) const
{
    auto clone = std::make_unique<CScore>();
    clone->CreateScoreEmpty(document);
    for (const auto& source : m_parts) {
        if (part != nullptr && source.get() != part)
            continue;
        CPart* copy = source->Clone(clone.get());
        if (copy == nullptr)
            return nullptr;
        clone->AddPart(copy);
        if (source.get() == m_pDrumPart)
            clone->m_pDrumPart = copy;
    }
    clone->m_textStyles = m_textStyles;
    clone->m_voices = m_voices;
    clone->m_drumPatterns = m_drumPatterns;
    clone->m_nDrumPan = m_nDrumPan;
    clone->m_nDrumVolume = m_nDrumVolume;
    clone->m_nTempoNoteValue = m_nTempoNoteValue;
    clone->m_nTempoDots = m_nTempoDots;
    clone->m_nTempoValue = m_nTempoValue;
    clone->m_strTitle = m_strTitle;
    clone->m_strComposer = m_strComposer;
    clone->m_bScanSynchronised = m_bScanSynchronised;
    clone->RearrangePages(nullptr);
    return clone.release();
}

void CScore::Save(CENFSaver& saver, bool copyMode) const
{
    saver.StartScore();
    // The score's record is written by hand: its contents may pass the 16
    // bits of a record length, which its reader does not rely on, so the
    // length keeps its low 16 bits without failing the save.
    const int start = saver.GetLength();
    PutENFNumber<uint32_t>(saver, kType);
    PutENFNumber<uint16_t>(saver, 0);
    PutENFNumber<uint32_t>(saver, GetID());
    std::vector<const CPart*> counted;
    for (const auto& part : m_parts)
        if (!copyMode || part->IsToCopy())
            counted.push_back(part.get());
    saver.AddIDListCount(counted.size());
    for (const CPart* part : counted)
        PutENFNumber<uint32_t>(saver, part->GetID());
    SaveContents(saver);
    uint16_t length = static_cast<uint16_t>((saver.GetLength() - start) & 0xFFFF);
    saver.AddNumberAtPos(reinterpret_cast<char*>(&length), start + 4, 2);
    for (const CPart* part : counted)
        part->Save(saver, false);
}

void CScore::SaveContents(CENFSaver& saver) const
{
    saver.AddStringMFC(m_strTitle, CEncodingConversion::UTF_8);
    saver.AddStringMFC(m_strComposer, CEncodingConversion::UTF_8);
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_nTempoNoteValue));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nTempoDots));
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_nTempoValue));
    m_voices.Save(saver);
    m_textStyles.Save(saver);
    SaveDocProperties(saver);
    m_drumPatterns.Save(saver);
    PutENFNumber<uint32_t>(saver, m_pDrumPart != nullptr ? m_pDrumPart->GetID() : 0);
    // The MIDI twin holds the volumes the console set; without a twin the
    // score's own table is written, so that the values read are not lost.
    const IScoreTwinLink& twins = ScoreTwin();
    bool twin = false;
    for (int i = 0; i < kVolumeSlots; ++i) {
        int left = m_leftVolumes[static_cast<std::size_t>(i)];
        int right = m_rightVolumes[static_cast<std::size_t>(i)];
        twin = twins.TwinVolumes(this, i, left, right);
        PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(left));
        PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(right));
    }
    uint32_t drumPan = m_nDrumPan;
    uint32_t drumVolume = m_nDrumVolume;
    if (twin) {
        // The drum track's mix, the defaults where it has none.
        drumPan = kDefaultDrumPan;
        drumVolume = kDefaultDrumVolume;
        twins.TwinDrumMix(m_pDrumPart, drumPan, drumVolume);
    }
    PutENFNumber<uint32_t>(saver, drumPan);
    PutENFNumber<uint32_t>(saver, drumVolume);
    PutENFNumber<uint8_t>(saver, m_bScanSynchronised ? 1 : 0);
}

void CScore::LoadContents(CENFLoader& loader)
{
    const unsigned short version = loader.m_version;
    m_strTitle = loader.GetStringMFC(CEncodingConversion::UTF_8);
    m_strComposer = loader.GetStringMFC(CEncodingConversion::UTF_8);
    m_nTempoNoteValue = static_cast<ENF_DURATION>(GetENFNumber<uint16_t>(loader));
    m_nTempoDots = GetENFNumber<uint8_t>(loader);
    m_nTempoValue = GetENFNumber<uint16_t>(loader);
    m_voices.Load(loader);
    m_textStyles.Load(loader);
    LoadDocProperties(loader);
    m_drumPatterns.Load(loader);
    m_nDrumPartID = version >= kFirstVersionWithDrumPart ? GetENFNumber<uint32_t>(loader) : 0;
    // The one drum table of older files, which their staves copy.
    if (version >= kFirstCurrentFormatVersion && version <= kLastVersionWithDrumTable)
        loader.m_drumSet.Load(loader);
    if (version >= kFirstVersionWithVolumes) {
        for (int i = 0; i < kVolumeSlots; ++i) {
            m_leftVolumes[static_cast<std::size_t>(i)] = GetENFNumber<uint16_t>(loader);
            m_rightVolumes[static_cast<std::size_t>(i)] = GetENFNumber<uint16_t>(loader);
        }
    }
    // The drum track's pan and volume, kept for the percussion instrument
    // of the twin made from the score (7-bit values: a file's are cut).
    if (version >= kFirstVersionWithDrumMix) {
        m_nDrumPan = std::min<uint32_t>(GetENFNumber<uint32_t>(loader), 127);
        m_nDrumVolume = std::min<uint32_t>(GetENFNumber<uint32_t>(loader), 127);
    }
    if (version >= kFirstVersionWithScanFlag)
        m_bScanSynchronised = GetENFNumber<uint8_t>(loader) != 0;
}

void CScore::SaveDocProperties(CENFSaver& saver) const
{
    // Written whether or not there is a document: the reader always reads
    // both fields, so a score saved without one still reads back.
    if (const IPropertiesOwner* properties = GetDocProperties())
        properties->SaveProperties(saver);
    else
        CDetachedProperties().SaveProperties(saver);
    CPalSavedState::Save(saver);
}

void CScore::LoadDocProperties(CENFLoader& loader)
{
    if (IPropertiesOwner* properties = GetDocProperties()) {
        properties->LoadProperties(loader);
    } else {
        CDetachedProperties detached;
        detached.LoadProperties(loader);
    }
    if (loader.m_version >= CPalSavedState::kFirstVersion)
        CPalSavedState::Load(loader);
}

CPart* CScore::GetPart(int index) const
{
    return index >= 0 && index < GetPartCount() ? m_parts[static_cast<std::size_t>(index)].get() : nullptr;
}

CPart* CScore::FindPartByID(uint32_t id) const
{
    for (const auto& part : m_parts)
        if (part->GetID() == id)
            return part.get();
    return nullptr;
}

int CScore::GetPartNum(const CPart* part) const
{
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i].get() == part)
            return static_cast<int>(i);
    return -1;
}

void CScore::AddPart(CPart* part)
{
    if (part == nullptr || GetPartNum(part) >= 0)
        return;
    m_parts.emplace_back(part);
    part->SetScore(this);
    RenumberParts();
}

CPart* CScore::InsertPart(CScoreOperator* op, int position)
{
    if (op == nullptr) {
        CScoreIdGenerator& generator = GetIDGenerator();
        const uint32_t partId = generator.GetNewID();
        const uint32_t staffId = generator.GetNewID();
        const uint32_t systemId = generator.GetNewID();
        const uint32_t measureId = generator.GetNewID();
        const uint32_t beginId = generator.GetNewID();
        const uint32_t endId = generator.GetNewID();
        return InsertPart(position, partId, staffId, systemId, measureId, beginId, endId);
    }
    op->BeginOperation(kCaptionInsertPart);
    const uint32_t partId = op->GetNewID();
    const uint32_t staffId = op->GetNewID();
    const uint32_t systemId = op->GetNewID();
    const uint32_t measureId = op->GetNewID();
    const uint32_t beginId = op->GetNewID();
    const uint32_t endId = op->GetNewID();
    op->ExecuteAtom(new COpPartIns(position, partId, staffId, systemId, measureId, beginId, endId));
    CPart* part = FindPartByID(partId);
    op->FinishOperation();
    return part;
}

CPart* CScore::InsertPart(int position, uint32_t partId, uint32_t staffId, uint32_t systemId, uint32_t measureId,
                          uint32_t beginBarlineId, uint32_t endBarlineId)
{
    if (position < 0 || position > GetPartCount() || (partId != 0 && FindPartByID(partId) != nullptr))
        return nullptr;
    auto part = std::make_unique<CPart>(partId);
    part->CreatePart(this, staffId, systemId, measureId, beginBarlineId, endBarlineId);
    CPart* inserted = part.get();
    m_parts.insert(m_parts.begin() + position, std::move(part));
    RenumberParts();
    RearrangePages(nullptr);
    ScoreTwin().ConvertPart(this, inserted);
    return inserted;
}

void CScore::DeletePart(CPart* part, CScoreOperator* op)
{
    const int index = GetPartNum(part);
    if (index < 0)
        return;
    if (op == nullptr) {
        DeletePart(index);
    } else {
        op->BeginOperation(kCaptionDeletePart);
        part->Delete(op);
    }
    RearrangePages(nullptr);
}

bool CScore::DeletePart(int index)
{
    if (index < 0 || index >= GetPartCount())
        return false;
    std::unique_ptr<CPart> part = std::move(m_parts[static_cast<std::size_t>(index)]);
    m_parts.erase(m_parts.begin() + index);
    if (m_pDrumPart == part.get())
        m_pDrumPart = nullptr;
    ScoreTwin().RemovePartTwin(part.get());
    part.reset();
    RenumberParts();
    // Its pages went with it.
    RebuildPageReferences();
    return true;
}

void CScore::RenumberParts()
{
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->SetNumber(static_cast<int>(i));
}

void CScore::RenumberBarlines()
{
    for (const auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->RenumberBarlines();
}

void CScore::SetupClefsAndSignatures()
{
    for (const auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->SetupClefsAndSignatures();
}

void CScore::SetupTimePositions()
{
    for (const auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->SetupTimePositions();
}

void CScore::SetupTimePositionsOfNewLayout()
{
    SetupTimePositions();
    for (const auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            manager->ForgetEditedPositions();
}

void CScore::ForEachStaff(const std::function<void(CStaff*)>& action) const
{
    for (const auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            for (int j = 0; j < manager->GetNumOfStaffs(); ++j)
                if (CStaff* staff = manager->GetStaffRef(j))
                    action(staff);
}

void CScore::ChangeAllHearpins(CScoreOperator* op, int begin, int end, int subType)
{
    if (op != nullptr)
        op->BeginOperation(kCaptionDynamicsProperties);
    ForEachStaff([&](CStaff* staff) { staff->ChangeAllHearpins(op, begin, end, subType); });
    if (op != nullptr)
        op->FinishOperation();
}

void CScore::ChangeAllTrillsProp(CScoreOperator* op, int value)
{
    if (op != nullptr)
        op->BeginOperation(kCaptionTrillProperties);
    ForEachStaff([&](CStaff* staff) { staff->ChangeAllTrillsProp(op, value); });
    if (op != nullptr)
        op->FinishOperation();
}

void CScore::ChangeAllTupletsText(CScoreOperator* op, int actual, int normal, const CString& text)
{
    ForEachStaff([&](CStaff* staff) { staff->ChangeAllTupletsText(op, actual, normal, text); });
}

void CScore::ChangeAllCrescendos(CScoreOperator* op, int begin, int end, int subType)
{
    if (op != nullptr)
        op->BeginOperation(kCaptionDynamicsProperties);
    ForEachStaff([&](CStaff* staff) { staff->ChangeAllCrescendos(op, begin, end, subType); });
    if (op != nullptr)
        op->FinishOperation();
}

void CScore::ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, int subType)
{
    if (op != nullptr)
        op->BeginOperation(kCaptionAccelerandoProperties);
    ForEachStaff([&](CStaff* staff) { staff->ChangeAllAccelDescelValues(op, begin, end, subType); });
    if (op != nullptr)
        op->FinishOperation();
}

void CScore::GetDefaultTempo(ENF_DURATION& noteValue, int& dots, int& value) const
{
    noteValue = m_nTempoNoteValue;
    dots = m_nTempoDots;
    value = m_nTempoValue;
}

int CScore::GetDefaultTempoBPM() const
{
    return TempoBPM(m_nTempoNoteValue, m_nTempoDots, m_nTempoValue);
}

void CScore::SetDefaultTempoDirect(ENF_DURATION noteValue, int dots, int value)
{
    m_nTempoNoteValue = noteValue;
    m_nTempoDots = dots;
    m_nTempoValue = value;
    // The model that plays the score starts at the new tempo at once; what
    // plays relative to it (a fermata's hold) follows at the next
    // recalculation.
    ScoreTwin().DefaultTempoChanged(this);
}

void CScore::SetDefaultTempo(CScoreOperator* op, ENF_DURATION noteValue, int dots, int value)
{
    if (!OperatorRecords(op)) {
        SetDefaultTempoDirect(noteValue, dots, value);
        return;
    }
    op->BeginOperation(kCaptionSetDefaultTempo);
    op->ExecuteAtom(new COpScoreDefaultTempo(this, noteValue, dots, value));
    op->FinishOperation();
}

void CScore::SetTempoAutomaticalyFor_2_2(CScoreOperator* op)
{
    const CPart* part = GetPart(0);
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    const CSystem* first = manager != nullptr ? manager->GetFirstSystem() : nullptr;
    const CTimeSignatureChunk* signature = first != nullptr ? first->GetTimeSignature() : nullptr;
    if (signature == nullptr || signature->GetNumerator() != 2)
        return;
    if (signature->GetDenominator() == 2 || signature->GetDenominator() == 0)
        SetDefaultTempo(op, kHalf, 0, 60);
}

int CScore::GetScoreParam(ScoreParamType param) const
{
    return param == kScoreParamScanSynchronised && m_bScanSynchronised ? 1 : 0;
}

void CScore::SetScoreParamDirect(ScoreParamType param, int value)
{
    if (param == kScoreParamScanSynchronised)
        m_bScanSynchronised = value != 0;
}

void CScore::SetScoreParam(CScoreOperator* op, ScoreParamType param, int value)
{
    if (!OperatorRecords(op)) {
        SetScoreParamDirect(param, value);
        return;
    }
    op->ExecuteAtom(new COpScoreParam(this, param, value));
}

void CScore::SwitchToView(ViewModeType mode)
{
    m_nViewMode = mode;
    RearrangePages(nullptr);
}

void CScore::SetVoices(const CVoices* voices)
{
    if (voices != nullptr)
        m_voices = *voices;
}

void CScore::SetDrumPatternList(const CDrumPatternList* list, CPart* part)
{
    if (list != nullptr)
        m_drumPatterns = *list;
    else
        m_drumPatterns.RemoveAll();
    m_pDrumPart = part;
    ScoreTwin().ConvertDrumTrack(this);
}

int CScore::GetVolume(int index, bool left) const
{
    if (index < 0 || index >= kVolumeSlots)
        return kVolumeNotSet;
    return left ? m_leftVolumes[static_cast<std::size_t>(index)] : m_rightVolumes[static_cast<std::size_t>(index)];
}

void CScore::ChangePageTemplatesInAllParts(CScoreOperator* op, const CPageInfoManager& templates, bool keepLayout,
                                           CProgressInterface* progress)
{
    if (progress != nullptr)
        progress->BeginSubproces(GetPartCount());
    for (const auto& part : m_parts) {
        CPageInfoManager copy = part->GetPageTemplates();
        copy.m_nMode = templates.m_nMode;
        copy.m_nPaper = templates.m_nPaper;
        copy.m_nOrientation = templates.m_nOrientation;
        for (PagePosition position : {kPageLooseLeaf, kPageHeader, kPageLeft, kPageRight})
            copy.SetPageAtPosition(position, templates.GetPageAtPosition(position));
        part->SetPageTemplates(op, copy, keepLayout, progress);
        if (progress != nullptr)
            progress->Step();
    }
    if (progress != nullptr)
        progress->EndSubproces();
}

CScoreIdGenerator* CScore::GetIDGen() const
{
    return GetDocumentIdGenerator(m_pDocument);
}

CScoreIdGenerator& CScore::GetIDGenerator() const
{
    CScoreIdGenerator* generator = GetIDGen();
    return generator != nullptr ? *generator : m_ownGenerator;
}

IPropertiesOwner* CScore::GetDocProperties() const
{
    return GetDocumentProperties(m_pDocument);
}

bool CScore::GetMidiDividesOnBeats() const
{
    const IPropertiesOwner* properties = GetDocProperties();
    return properties != nullptr && properties->GetHiddenPropertyValue_bool(kMidiDividesOnBeatsSetting);
}

void CScore::SetMidiDividesOnBeats(bool divide)
{
    if (IPropertiesOwner* properties = GetDocProperties())
        properties->SetHiddenPropertyValue_bool(kMidiDividesOnBeatsSetting, divide);
}

void CScore::RearrangePages(CPart* part)
{
    for (const auto& each : m_parts)
        if (part == nullptr || each.get() == part)
            each->RearrangePages(m_nViewMode == kViewLong);
    BumpLayoutGeneration();
}

bool CScore::RearrangeEditedPages(CPart* part, int first, int last)
{
    const unsigned int before = m_nLayoutGeneration;
    if (part == nullptr || !part->RearrangePagesAfterEdit(first, last))
        return false;
    BumpLayoutGeneration();
    m_nPagesKeptFrom = before;
    m_nPagesKeptTo = m_nLayoutGeneration;
    return true;
}

void CScore::RearrangePagesAfterEdit(CPart* part, int first, int last)
{
    if (!RearrangeEditedPages(part, first, last))
        RearrangePages(part);
}

void CScore::RearrangePagesAfterHistoryStep(const CEditExtent& extent, CDC* dc)
{
    // One part's notes and rests: the systems they stand in are set up as
    // an edit sets them up, and the pages follow as after a click.  The
    // systems must be those the pages hold (none added or taken away).
    const auto local = [&]() {
        if (extent.IsWhole() || extent.GetSpans().size() != 1)
            return false;
        const CEditExtent::Span& span = extent.GetSpans().front();
        const auto owned = std::find_if(m_parts.begin(), m_parts.end(),
                                        [&](const auto& part) { return part.get() == span.part; });
        CSystemManager* manager = owned != m_parts.end() ? span.part->GetSystemManager() : nullptr;
        if (manager == nullptr || span.first < 0 || span.last < span.first ||
            static_cast<unsigned long>(span.last) >= manager->GetNumOfSystems())
            return false;
        for (int position = span.first; position <= span.last; ++position) {
            CSystem* system = manager->GetSystemRef(static_cast<unsigned long>(position));
            if (system == nullptr || system->GetPosition() != position)
                return false;
            // A system not locked to its time signature lasts as long as
            // what it holds: its twin's length, and the starts of the
            // systems after it, are set up again by the whole road.
            if (!system->LockToTimeSignature())
                return false;
            if (dc != nullptr)
                system->RecalculateTextsSizes(dc);
            system->SetupTimePositions();
        }
        return RearrangeEditedPages(span.part, span.first, span.last);
    };
    if (local())
        return;
    if (dc != nullptr)
        RecalculateTextsSizes(dc);
    RearrangePages(nullptr);
    RearrangePages(nullptr);
    SetupTimePositionsOfNewLayout();
}

void CScore::BumpLayoutGeneration()
{
    m_nPagesKeptFrom = m_nPagesKeptTo = 0;
    if (++m_nLayoutGeneration == 0)
        m_nLayoutGeneration = 1;
}

void CScore::AddToList(CScoreObjectList& list)
{
    for (const auto& part : m_parts)
        part->AddToList(list);
}

} // namespace qn
