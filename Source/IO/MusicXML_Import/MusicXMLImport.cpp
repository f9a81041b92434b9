#include "IO/MusicXML_Import/MusicXMLImport.h"

#include "IO/XML/QNXmlDocument.h"
#include "IO/XML/QNXmlStream.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/PunctuationArranger.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace qn {

namespace {

constexpr int kGrandStaffFlag = 0x100;
constexpr int kGrandStaffFirst = 0x200;
constexpr int kGrandStaffLast = 0x400;
constexpr int kSystemIndent = 9144;  // one inch
constexpr int kSystemParam3 = -2286;
constexpr int kPostprocessResize = 125;  // percent

// Spaces every system (after re-timing its measures), widening those whose
// content does not fit, whatever the document constrains: the import makes
// the layout.
void SpaceWidening(CSystemManager& manager, CScoreOperator* op)
{
    for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i)
        if (CSystem* system = manager.GetSystemRef(i)) {
            system->SetupTimePositions();
            CPunctuationArranger(system, op, true, 0, INT_MAX).Punctuate();
        }
}

bool NameIs(const CQNXmlElement* element, const char* name)
{
    return element->m_strName == name;
}

} // namespace

CMusicXMLImport::SXmlPart::~SXmlPart()
{
    for (SStaffEntry* entry : m_staves)
        delete entry;
    m_staves.clear();
}

CMusicXMLImport::CMusicXMLImport(CScore* score, CProgressInterface* progress) : m_pScore(score), m_pProgress(progress)
{
}

CMusicXMLImport::~CMusicXMLImport()
{
    for (SXmlPart* part : m_parts)
        delete part;
    m_parts.clear();
    m_slurs.clear();
    m_tieStarts.clear();
    m_openBeams.clear();
    m_openTuplets.clear();
}

// Helpers.

int CMusicXMLImport::TextValue(const CString& text)
{
    const char* p = text.GetString();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > std::numeric_limits<int>::max())
            value = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

int CMusicXMLImport::ElementValue(const CQNXmlElement* element)
{
    return element != nullptr ? TextValue(element->m_strText) : 0;
}

CQNXmlElement* CMusicXMLImport::FindChild(const CQNXmlElement* element, const char* name)
{
    for (CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
        if (NameIs(child, name))
            return child;
    return nullptr;
}

long long CMusicXMLImport::MoveTime(long long time, long long duration)
{
    return std::clamp(time + duration, -kMaxTime, kMaxTime);
}

long long CMusicXMLImport::PlaceOf(long long time) const
{
    // |t| < 2^41 and the numerator < 2^63: the product fits 128 bits.
    const __int128 product = static_cast<__int128>(time) * m_nTicksNum;
    __int128 place = product / m_nTicksDen;
    if (product % m_nTicksDen != 0 && product < 0)
        --place;
    return static_cast<long long>(std::clamp<__int128>(place, -kMaxTime, kMaxTime));
}

int CMusicXMLImport::NotePlace(long long time) const
{
    return ClampPlace(PlaceOf(time + 1) - 1);
}

int CMusicXMLImport::MarkingPlace(long long time) const
{
    return ClampPlace(PlaceOf(time + 1) - 2);
}

int CMusicXMLImport::ClefPlace(long long time) const
{
    // Right after the note place of the division before (T x t - 1) and
    // before the grace and note places of t: half a division earlier the
    // clef would stand before the previous note and change its pitch.
    return ClampPlace(PlaceOf(time));
}

void CMusicXMLImport::RecomputeTicks()
{
    // Ticks per division so that a measure of the time in force spans the
    // measure's logical width: 32768 / (divisions x 4 x beats / beat-type),
    // kept as a fraction.  A time whose length comes out 0 or less keeps 8.
    m_nTicksNum = 8;
    m_nTicksDen = 1;
    if (m_nBeats <= 0 || m_nBeatType <= 0)
        return;
    __int128 num = static_cast<__int128>(kMeasureWidth) * m_nBeatType;
    __int128 den = static_cast<__int128>(m_nDivisions) * 4 * m_nBeats;
    const auto gcd = [](__int128 a, __int128 b) {
        while (b != 0) {
            const __int128 r = a % b;
            a = b;
            b = r;
        }
        return a;
    };
    const __int128 divisor = gcd(num, den);
    num /= divisor;
    den /= divisor;
    // Lengths beyond any real file: the fraction is narrowed, which only
    // rounds the places.
    constexpr __int128 kLimit = static_cast<__int128>(1) << 62;
    while (num > kLimit || den > kLimit) {
        num = (num + 1) / 2;
        den = (den + 1) / 2;
    }
    m_nTicksNum = static_cast<long long>(num);
    m_nTicksDen = static_cast<long long>(std::max<__int128>(den, 1));
}

void CMusicXMLImport::BeginProgress(int steps)
{
    if (m_pProgress != nullptr)
        m_pProgress->BeginSubproces(steps);
}

void CMusicXMLImport::StepProgress()
{
    if (m_pProgress != nullptr)
        m_pProgress->Step();
}

void CMusicXMLImport::EndProgress()
{
    if (m_pProgress != nullptr)
        m_pProgress->EndSubproces();
}

void CMusicXMLImport::ShowReadProgress(const CQNXmlStream& stream)
{
    if (m_pProgress == nullptr || stream.GetSize() <= 0)
        return;
    const long long read = std::min(stream.GetBytesRead(), stream.GetSize());
    m_pProgress->SetSubprogressPos(static_cast<int>(read * kReadProgressSteps / stream.GetSize()));
}

bool CMusicXMLImport::CheckCancel()
{
    m_nNotesSinceCancelCheck = 0;
    if (!m_bCancelled && m_pProgress != nullptr && m_pProgress->WasCancel())
        m_bCancelled = true;
    return m_bCancelled;
}

bool CMusicXMLImport::CheckMeasureNotes(const CQNXmlElement* element, int measureIndex, int partIndex)
{
    // Grace notes do not count: a run of them before a note is bounded on
    // its own (kMaxGraceNotes), the rest of the run dropped.
    int notes = 0;
    for (const CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
        if (NameIs(child, "note") && FindChild(child, "grace") == nullptr)
            ++notes;
    if (notes <= kMaxNotesPerMeasure)
        return true;
    const SXmlPart* part = GetXmlPart(partIndex);
    const CString& name = part == nullptr ? CString() : !part->m_strName.IsEmpty() ? part->m_strName : part->m_strId;
    m_strFailure.Format("Measure %d of the part \"%s\" holds %d notes; a measure may hold at most %d. "
                        "The file was not opened.",
                        measureIndex + 1, name.GetString(), notes, kMaxNotesPerMeasure);
    return false;
}

void CMusicXMLImport::AddNotice(const char* text)
{
    const CString notice(text);
    if (std::find(m_notices.begin(), m_notices.end(), notice) == m_notices.end())
        m_notices.push_back(notice);
}

CMusicXMLImport::SXmlPart* CMusicXMLImport::GetXmlPart(int partIndex) const
{
    if (partIndex < 0 || partIndex >= static_cast<int>(m_parts.size()))
        return nullptr;
    return m_parts[static_cast<std::size_t>(partIndex)];
}

CStaff* CMusicXMLImport::EntryStaff(SXmlPart* part, int index) const
{
    if (part == nullptr || index < 0 || index >= static_cast<int>(part->m_staves.size()))
        return nullptr;
    SStaffEntry* entry = part->m_staves[static_cast<std::size_t>(index)];
    return entry != nullptr ? entry->m_pStaff : nullptr;
}

CMeasure* CMusicXMLImport::GetEntryMeasure(int partIndex, int staffEntry, int measureIndex)
{
    if (staffEntry < 0 || measureIndex < 0)
        return nullptr;
    SStaffEntry* entry = GetStaff(GetXmlPart(partIndex), staffEntry);
    if (entry == nullptr || entry->m_pStaff == nullptr)
        return nullptr;
    return entry->m_pStaff->GetMeasure(measureIndex);
}

int CMusicXMLImport::CountStaves() const
{
    return m_pPart != nullptr && m_pPart->GetSystemManager() != nullptr
               ? m_pPart->GetSystemManager()->GetNumOfStaffs()
               : 0;
}

int CMusicXMLImport::CountSystems() const
{
    return m_pPart != nullptr && m_pPart->GetSystemManager() != nullptr
               ? static_cast<int>(m_pPart->GetSystemManager()->GetNumOfSystems())
               : 0;
}

void CMusicXMLImport::SetLimits(int maxStaves, int maxSystems, long long maxMeasureCells)
{
    m_nMaxStaves = maxStaves;
    m_nMaxSystems = maxSystems;
    m_nMaxMeasureCells = maxMeasureCells;
}

bool CMusicXMLImport::CanAddStaff() const
{
    const long long staves = CountStaves() + 1;
    return staves <= m_nMaxStaves && staves * std::max(CountSystems(), 1) <= m_nMaxMeasureCells;
}

bool CMusicXMLImport::CanAddSystem() const
{
    const long long systems = CountSystems() + 1;
    return systems <= m_nMaxSystems && systems * std::max(CountStaves(), 1) <= m_nMaxMeasureCells;
}

// The import.

bool CMusicXMLImport::Import(CScoreOperator* op, const CString& path)
{
    m_pOperator = op;
    if (m_pOperator != nullptr)
        m_pOperator->BeginOperation(0);
    BeginProgress(2);
    auto finish = [this](bool result) {
        EndProgress();
        if (m_pOperator != nullptr)
            m_pOperator->FinishOperation();
        return result;
    };
    if (m_pScore == nullptr || m_pOperator == nullptr)
        return finish(false);

    const QFileInfo info(QString::fromUtf8(path.GetString()));
    if (info.exists() && info.size() > kMaxFileSize)
        return finish(false);
    // The file is read piece by piece: one measure's tree at a time, never
    // the whole file's.
    CQNXmlStream stream({CString("part")});
    if (!stream.Open(path) || stream.Next() != CQNXmlStream::Step::Start)
        return finish(false);
    const CQNXmlElement* root = stream.GetElement();

    if (CheckCancel())
        return finish(false);
    CInstrumentList* instruments = GetDocumentInstrumentList(ImportDocument());
    const int instrumentsBefore = instruments != nullptr ? instruments->GetCount() : 0;
    CreatePart();
    // A file without a tempo plays a quarter at 120.
    m_pScore->SetDefaultTempoDirect(kQuarter, 0, kFileDefaultTempo);
    bool result = false;
    {
        // The staves check their spanning symbols and dynamics once, after
        // the whole file is read, not after every tie, slur and dynamic.
        const CStaffCheckBatch batch(m_pPart->GetSystemManager());
        result = NameIs(root, "score-partwise") && Import_score_partwise(stream);
    }
    // What the reading left of the file is read through, building nothing:
    // a file that is not well formed or breaks the reader's limits anywhere
    // is refused whole, for the reader's reason (before any refusal of the
    // import's own), and nothing made of it stays.
    if (!m_bCancelled && stream.Skip() == CQNXmlStream::Step::Failed) {
        m_strFailure.Empty();
        m_notices.clear();
        const bool failed = finish(false);
        DropWhatWasMade(instruments, instrumentsBefore);
        return failed;
    }
    // A cancelled or refused import leaves its half-read score to the
    // caller to drop: no layout.
    if (!Reading())
        return finish(false);
    StepProgress();
    Postprocess();
    // A cancel during the layout ends the import as one during the reading.
    if (CheckCancel())
        return finish(false);
    StepProgress();
    return finish(result);
}

void CMusicXMLImport::DropWhatWasMade(CInstrumentList* instruments, int instrumentsBefore)
{
    if (m_pPart != nullptr) {
        m_pScore->DeletePart(m_pScore->GetPartNum(m_pPart));
        m_pPart = nullptr;
    }
    for (SXmlPart* part : m_parts)
        delete part;
    m_parts.clear();
    // The staves that played them went with the part.
    if (instruments != nullptr)
        instruments->DeleteInstrumentsAfter(instrumentsBefore);
}

void CMusicXMLImport::CreatePart()
{
    auto* part = new CPart(m_pOperator->GetNewID());
    const uint32_t staffId = m_pOperator->GetNewID();
    const uint32_t systemId = m_pOperator->GetNewID();
    const uint32_t measureId = m_pOperator->GetNewID();
    const uint32_t beginBarlineId = m_pOperator->GetNewID();
    const uint32_t endBarlineId = m_pOperator->GetNewID();
    part->CreatePart(m_pScore, staffId, systemId, measureId, beginBarlineId, endBarlineId);
    // Page templates: one template for every page (the part's default mode).
    m_pScore->AddPart(part);
    m_pPart = part;
    if (CSystem* system = part->GetSystemManager()->GetFirstSystem()) {
        system->SetFavouriteSystemParamDirect(1, kSystemIndent);
        system->SetFavouriteSystemParamDirect(3, kSystemParam3);
    }
    m_bFirstStaff = true;
}

bool CMusicXMLImport::Import_score_partwise(CQNXmlStream& stream)
{
    BeginProgress(kReadProgressSteps);
    bool children = false;
    m_partReading = SPartReading{};
    while (Reading()) {
        const CQNXmlStream::Step step = stream.Next();
        // The root's end, the end of the file or a failure to read it.
        if (step == CQNXmlStream::Step::Done || step == CQNXmlStream::Step::Failed || stream.GetDepth() == 0)
            break;
        CQNXmlElement* element = stream.GetElement();
        if (stream.GetDepth() == 1) {
            children = true;
            if (step == CQNXmlStream::Step::Start)
                BeginPart(element);
            else if (step == CQNXmlStream::Step::End)
                EndPart();
            else if (NameIs(element, "part-list"))
                Import_part_list(element);
        } else if (step == CQNXmlStream::Step::Whole) {
            ReadPartChild(element);
        }
        ShowReadProgress(stream);
    }
    EndProgress();
    return children;
}

bool CMusicXMLImport::Import_part_list(CQNXmlElement* element)
{
    if (element->m_pFirstChild == nullptr)
        return false;
    m_nCurrentPart = -1;
    for (CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
        if (NameIs(child, "score-part"))
            Import_score_part(child);
    return true;
}

bool CMusicXMLImport::Import_score_part(CQNXmlElement* element)
{
    if (element->m_pFirstChild == nullptr)
        return false;
    auto* part = new SXmlPart;
    element->Attribute("id", part->m_strId);
    m_parts.push_back(part);
    CreateNewStaff(part, 0);
    CStaff* first = EntryStaff(part, 0);
    for (CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (NameIs(child, "part-name")) {
            part->m_strName = child->m_strText;
            if (first != nullptr)
                first->SetNameDirect(child->m_strText);
        } else if (NameIs(child, "part-abbreviation")) {
            if (first != nullptr)
                first->SetNameDirect(first->GetOwnName(), child->m_strText);
        } else if (NameIs(child, "score-instrument")) {
            Import_scoreInstrument(child, part);
        } else if (NameIs(child, "midi-instrument")) {
            Import_midiInstrument(child, part);
        }
    }
    return true;
}

bool CMusicXMLImport::Import_scoreInstrument(CQNXmlElement* element, SXmlPart* part)
{
    CString id;
    if (!element->Attribute("id", id) || part->m_instruments.count(id) != 0)
        return false;
    // An instrument without a name is still the one its MIDI instrument
    // plays: the program holds, named or not.
    const CQNXmlElement* name = FindChild(element, "instrument-name");
    part->m_instruments.emplace(id, CXmlInstrument(name != nullptr ? name->m_strText : CString()));
    part->m_instrumentOrder.push_back(id);
    return true;
}

bool CMusicXMLImport::Import_midiInstrument(CQNXmlElement* element, SXmlPart* part)
{
    CString id;
    if (!element->Attribute("id", id))
        return false;
    // A MIDI instrument the part declared no score instrument for still
    // plays the part.
    auto found = part->m_instruments.find(id);
    if (found == part->m_instruments.end()) {
        found = part->m_instruments.emplace(id, CXmlInstrument()).first;
        part->m_instrumentOrder.push_back(id);
    }
    CXmlInstrument& instrument = found->second;
    for (CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (child->m_strText.IsEmpty())
            continue;
        const long long value = ElementValue(child);
        if (NameIs(child, "midi-channel")) {
            instrument.m_nChannel = static_cast<int>(std::clamp<long long>(value - 1, 0, 15));
        } else if (NameIs(child, "midi-program")) {
            instrument.m_nProgram = static_cast<int>(std::clamp<long long>(value - 1, 0, 127));
        } else if (NameIs(child, "volume")) {
            instrument.m_nVolume = static_cast<int>(std::clamp<long long>((value * 127) / 100, 0, 127));
        } else if (NameIs(child, "pan")) {
            const double pan = static_cast<double>(value) * 63.5 / 90 + 63.5;
            instrument.m_nPan = static_cast<int>(std::clamp(pan, 0.0, 127.0));
        } else if (NameIs(child, "midi-unpitched")) {
            part->m_unpitched[id] = static_cast<int>(value);
            part->m_instruments.erase(found);
            return true;
        }
    }
    return true;
}

int CMusicXMLImport::FindXMLPart(const CString& id) const
{
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i]->m_strId == id)
            return static_cast<int>(i);
    return -1;
}

int CMusicXMLImport::CreateNewStaff(SXmlPart* part, int index)
{
    if (part == nullptr || index < 0 || index >= kMaxStavesPerPart || m_pPart == nullptr)
        return -1;
    if (index < static_cast<int>(part->m_staves.size()) && part->m_staves[static_cast<std::size_t>(index)] != nullptr)
        return -1;
    CSystemManager* manager = m_pPart->GetSystemManager();
    // Entries are filled from the lowest missing one upward.
    for (int i = 0; i <= index; ++i) {
        if (i < static_cast<int>(part->m_staves.size()) && part->m_staves[static_cast<std::size_t>(i)] != nullptr)
            continue;
        CStaff* staff = nullptr;
        if (m_bFirstStaff) {
            staff = manager->GetStaffRef(0);
            m_bFirstStaff = false;
        } else {
            if (!CanAddStaff())
                return -1;
            const int position =
                i >= 1 ? static_cast<int>(manager->FindStaffPosition(EntryStaff(part, i - 1))) + 1
                       : std::numeric_limits<int>::max();
            staff = m_pPart->InsertStaffAtPos(position, m_pOperator->GetNewID(), kStaffNormal);
        }
        if (staff == nullptr)
            return -1;
        manager->InsertNewMeasuresToStaff(manager->FindStaffPosition(staff), m_pOperator,
                                          m_pOperator->m_pIdGenerator);
        if (static_cast<int>(part->m_staves.size()) < i + 1)
            part->m_staves.resize(static_cast<std::size_t>(i) + 1, nullptr);
        auto* entry = new SStaffEntry;
        entry->m_pStaff = staff;
        part->m_staves[static_cast<std::size_t>(i)] = entry;
    }
    return static_cast<int>(part->m_staves.size());
}

CMusicXMLImport::SStaffEntry* CMusicXMLImport::GetStaff(SXmlPart* part, int index)
{
    if (part == nullptr || index < 0)
        return nullptr;
    index = std::min(index, kMaxStavesPerPart - 1);
    if (index >= static_cast<int>(part->m_staves.size()) || part->m_staves[static_cast<std::size_t>(index)] == nullptr)
        CreateNewStaff(part, index);
    if (index >= static_cast<int>(part->m_staves.size()))
        return nullptr;
    return part->m_staves[static_cast<std::size_t>(index)];
}

CSystem* CMusicXMLImport::CreateNewSystem(int measureIndex)
{
    if (m_pPart == nullptr || measureIndex < 0)
        return nullptr;
    CSystemManager* manager = m_pPart->GetSystemManager();
    if (static_cast<unsigned long>(measureIndex) < manager->GetNumOfSystems())
        return manager->GetSystemRef(static_cast<unsigned long>(measureIndex));
    // Measures of one part are read in order: the next system is the last.
    if (static_cast<unsigned long>(measureIndex) != manager->GetNumOfSystems() || !CanAddSystem())
        return nullptr;
    const uint32_t id = m_pOperator->GetNewID();
    const uint32_t barlineId = m_pOperator->GetNewID();
    CSystem* system = manager->InsertNewSystem(id, barlineId, static_cast<unsigned long>(measureIndex), false);
    if (system != nullptr)
        system->CreateAllMeasures();
    return system;
}

void CMusicXMLImport::BeginPart(const CQNXmlElement* element)
{
    m_partReading = SPartReading{};
    CString id;
    if (!element->Attribute("id", id))
        return;
    const int index = FindXMLPart(id);
    if (index < 0)
        return;
    m_nCurrentPart = index;
    m_partReading.m_nIndex = index;
}

void CMusicXMLImport::ReadPartChild(CQNXmlElement* child)
{
    const int index = m_partReading.m_nIndex;
    if (index < 0)
        return;
    // A part without child elements changes nothing more.
    if (!m_partReading.m_bBegun) {
        m_partReading.m_bBegun = true;
        m_bPrintObject = true;
        m_nStaffLines = 5;
        m_openBeams.clear();
        m_tieStarts.clear();
        m_pendingTime = PendingTime{};
    }
    if (!NameIs(child, "measure"))
        return;
    if (CheckCancel() || !CheckMeasureNotes(child, m_partReading.m_nMeasures, index))
        return;
    Import_measure(child, m_partReading.m_nMeasures++, index);
}

void CMusicXMLImport::EndPart()
{
    const SPartReading reading = m_partReading;
    m_partReading = SPartReading{};
    if (reading.m_nIndex < 0 || !reading.m_bBegun || !Reading())
        return;
    SXmlPart* part = m_parts[static_cast<std::size_t>(reading.m_nIndex)];
    if (IsPercussionPart(*part)) {
        // Every voice of a drum part plays on the drum channel, each note
        // the drum its staff position or its own key names.
        for (SStaffEntry* entry : part->m_staves)
            if (entry != nullptr && entry->m_pStaff != nullptr)
                for (int voice = 0; voice < 4; ++voice)
                    UsePercussionInstrument(entry->m_pStaff, voice);
    } else if (const CXmlInstrument* instrument = FirstInstrument(*part)) {
        for (SStaffEntry* entry : part->m_staves) {
            if (entry == nullptr || entry->m_pStaff == nullptr)
                continue;
            for (int voice = 0; voice < 4; ++voice)
                if (entry->m_nInstrumentReplaced[voice] == 0 || StaffInstrument(entry->m_pStaff, voice) == nullptr)
                    ReplaceMidiInstrument(entry->m_pStaff, voice, *instrument);
        }
    }
}

const CXmlInstrument* CMusicXMLImport::FirstInstrument(const SXmlPart& part)
{
    for (const CString& id : part.m_instrumentOrder) {
        const auto found = part.m_instruments.find(id);
        if (found != part.m_instruments.end())
            return &found->second;
    }
    return part.m_instruments.empty() ? nullptr : &part.m_instruments.begin()->second;
}

bool CMusicXMLImport::IsPercussionPart(const SXmlPart& part)
{
    if (!part.m_unpitched.empty())
        return true;
    for (const auto& instrument : part.m_instruments)
        if (instrument.second.m_nChannel == kDrumChannel)
            return true;
    for (const SStaffEntry* entry : part.m_staves)
        if (entry != nullptr && entry->m_pStaff != nullptr && entry->m_pStaff->IsPercussionStaff())
            return true;
    return false;
}

bool CMusicXMLImport::Import_measure(CQNXmlElement* element, int measureIndex, int partIndex)
{
    CSystem* system = CreateNewSystem(measureIndex);
    if (system == nullptr)
        return false;
    long long time = 0;
    CDurationChunk* lastStem = nullptr;
    FinishNestedTuplets();
    m_openTuplets.clear();
    m_unbracketedTuplets.clear();
    m_measureTuplets.clear();
    m_nMeasureNotesBegin = m_placedNotes.size();
    m_voiceEnds.clear();
    m_voiceSlots.clear();
    ApplyPendingTime(element, partIndex, measureIndex);
    if (element->m_pFirstChild == nullptr)
        return false;
    // How far the measure reaches, in quarters, over all its voices.
    long double reached = 0;
    SetupMeasureStaffLines(measureIndex, partIndex);
    for (CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (NameIs(child, "attributes")) {
            Import_measure_attributes(child, partIndex, measureIndex, time);
            SetupMeasureStaffLines(measureIndex, partIndex);
        } else if (NameIs(child, "note")) {
            if (++m_nNotesSinceCancelCheck >= kNotesPerCancelCheck && CheckCancel())
                return false;
            Import_measure_note(child, partIndex, measureIndex, time, lastStem);
        } else if (NameIs(child, "backup")) {
            Import_measure_backup(child, time);
        } else if (NameIs(child, "forward")) {
            Import_measure_forward(child, partIndex, measureIndex, time);
        } else if (NameIs(child, "direction")) {
            Import_measure_direction(child, partIndex, measureIndex, time);
        } else if (NameIs(child, "barline")) {
            Import_measure_barline(child, measureIndex);
        } else if (NameIs(child, "print")) {
            Import_measure_print(child, system);
        } else if (NameIs(child, "sound")) {
            Import_measure_sound(child, partIndex, measureIndex, time);
        }
        reached = std::max(reached, static_cast<long double>(time) / std::max(1, m_nDivisions));
    }
    SMeasureLength& length = m_measureLengths[measureIndex];
    length.m_reached = std::max(length.m_reached, reached);
    CString implicit;
    if (element->Attribute("implicit", implicit) && implicit == "yes")
        length.m_bImplicit = true;
    if (length.m_bar <= 0 && m_nBeats > 0 && m_nBeatType > 0)
        length.m_bar = 4.0L * static_cast<long double>(m_nBeats) / static_cast<long double>(m_nBeatType);
    // The events are timed and their accidentals run once per measure
    // (the batch of the import holds that back from every note).
    system->RunBatchedSetups();
    if (SXmlPart* part = GetXmlPart(partIndex)) {
        for (SStaffEntry* entry : part->m_staves) {
            if (entry == nullptr || entry->m_pStaff == nullptr)
                continue;
            if (CMeasure* measure = entry->m_pStaff->GetMeasure(measureIndex)) {
                measure->SetVisibleDirect(m_bPrintObject);
                measure->AutoVoices(m_pOperator, [this] { return CheckCancel(); });
                if (m_bCancelled)
                    return false;
            }
        }
    }
    // The voices were ordered again: each tuplet follows its notes.
    for (const auto& [tuplet, member] : m_measureTuplets)
        if (member->GetVoice() != tuplet->GetVoice()) {
            tuplet->SetVoiceDirect(member->GetVoice());
            tuplet->DeassociateAllStems();
            tuplet->ReassociateStems();
        }
    m_measureTuplets.clear();
    return true;
}

void CMusicXMLImport::SetupMeasureStaffLines(int measureIndex, int partIndex)
{
    SXmlPart* part = GetXmlPart(partIndex);
    if (part == nullptr || measureIndex < 0)
        return;
    for (SStaffEntry* entry : part->m_staves)
        if (entry != nullptr && entry->m_pStaff != nullptr)
            if (CMeasure* measure = entry->m_pStaff->GetMeasure(measureIndex))
                measure->AutoSetupNumLines(m_nStaffLines);
}

void CMusicXMLImport::ReplaceMidiInstrument(CStaff* staff, int voice, const CXmlInstrument& instrument)
{
    if (staff == nullptr || voice < 0 || voice > 3)
        return;
    CInstrumentList* list = GetDocumentInstrumentList(ImportDocument());
    CMidiInstrument* created = list != nullptr ? list->MakeInstrument() : new CMidiInstrument;
    if (!instrument.m_strName.IsEmpty())
        created->SetName(instrument.m_strName);
    created->SetChannel(static_cast<unsigned char>(std::clamp(instrument.m_nChannel, 0, 15)));
    created->SetBasicInstrument(static_cast<unsigned char>(std::clamp(instrument.m_nProgram, 0, 127)));
    created->SetVolume(std::clamp(instrument.m_nVolume, 0, 127));
    created->SetPan(std::clamp(instrument.m_nPan, 0, 127));
    InstallInstrument(staff, voice, created, true);
}

void CMusicXMLImport::UsePercussionInstrument(CStaff* staff, int voice)
{
    CInstrumentList* list = GetDocumentInstrumentList(ImportDocument());
    if (staff == nullptr || voice < 0 || voice > 3 || list == nullptr)
        return;
    CMidiInstrument* percussion = list->GetPercussionInstrument();
    if (percussion != nullptr && StaffInstrument(staff, voice) != percussion)
        InstallInstrument(staff, voice, percussion, false);
}

CQuillatone4Doc* CMusicXMLImport::ImportDocument() const
{
    return m_pOperator != nullptr && m_pOperator->m_pDocument != nullptr ? m_pOperator->m_pDocument
                                                                        : m_pScore->GetDocument();
}

void CMusicXMLImport::InstallInstrument(CStaff* staff, int voice, CMidiInstrument* instrument, bool keepTransposition)
{
    CQuillatone4Doc* document = ImportDocument();
    CInstrumentList* list = GetDocumentInstrumentList(document);
    // The old instrument's values are read before the voice lets it go: one
    // the staff owns itself goes with it.  The document's percussion
    // instrument is shared by every percussion staff and stays.
    CMidiInstrument* old = StaffInstrument(staff, voice, document);
    const int transposition = old != nullptr ? old->GetStoredTransposition() : CMidiInstrument::kNoTransposition;
    const bool listOwnsOld = old != nullptr && old != instrument && list != nullptr && old->GetOwnerList() == list &&
                             old != list->GetPercussionInstrumentIfAny();
    SetStaffInstrument(staff, voice, instrument);
    if (keepTransposition && transposition != CMidiInstrument::kNoTransposition)
        instrument->SetStoredTransposition(transposition);
    if (listOwnsOld)
        list->DeleteInstrument(old);
}

void CMusicXMLImport::PlayMeasuresAsLongAsTheFileGivesThem()
{
    // A file's measure is as long as its furthest voice reaches in any
    // part: a pickup, the halves of a bar split by a barline or a repeat,
    // a bar shorter or longer than its time.  Such a measure plays its own
    // length, not its time's bar (a measure without notes keeps the bar).
    CSystemManager* manager = m_pPart != nullptr ? m_pPart->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return;
    constexpr long double kSame = 1e-9L;
    for (const auto& [index, length] : m_measureLengths) {
        // The first half of a bar whose second half the file does not
        // count keeps its bar: the export writes the two halves as that bar.
        const auto next = m_measureLengths.find(index + 1);
        if (!length.m_bImplicit && next != m_measureLengths.end() && next->second.m_bImplicit)
            continue;
        CSystem* system = index >= 0 && static_cast<unsigned long>(index) < manager->GetNumOfSystems()
                              ? manager->GetSystemRef(static_cast<unsigned long>(index))
                              : nullptr;
        if (system != nullptr && length.m_reached > 0 && length.m_bar > 0 &&
            std::fabs(length.m_reached - length.m_bar) > kSame)
            system->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    }
    m_measureLengths.clear();
}

void CMusicXMLImport::PlaceSlurEnds(CSlurChunkData* slur)
{
    const auto stems = m_slurStems.find(slur);
    if (stems == m_slurStems.end())
        return;
    // An end moves only inside its own measure, to just before the start
    // note or just after the stop note.
    const auto place = [this](CLongChunkEnd* end, const CStemChunk* stem, int offset) {
        const CVerticalEventChunk* event = stem != nullptr ? stem->GetVe() : nullptr;
        if (end == nullptr || event == nullptr || event->GetMeasure() != end->GetMeasure())
            return;
        const int position = ClampPlace(static_cast<long long>(event->GetLogicalPos()) + offset);
        if (end->GetLogicalPos() != position)
            end->MoveTo(m_pOperator, position);
    };
    place(slur->GetBeginChunk(), stems->second.first, -1);
    place(slur->GetEndChunk(), stems->second.second, 1);
    slur->ValidateEnsPositions(m_pOperator);
}

void CMusicXMLImport::Postprocess()
{
    if (m_pPart == nullptr)
        return;
    FinishNestedTuplets();
    BeginProgress(3);
    for (SXmlPart* part : m_parts) {
        std::vector<CStaff*> staves;
        for (SStaffEntry* entry : part->m_staves)
            if (entry != nullptr && entry->m_pStaff != nullptr)
                staves.push_back(entry->m_pStaff);
        if (staves.size() >= 2) {
            for (std::size_t i = 0; i < staves.size(); ++i) {
                uint32_t flags = staves[i]->GetBracketing() | kGrandStaffFlag;
                if (i == 0)
                    flags |= kGrandStaffFirst;
                if (i + 1 == staves.size())
                    flags |= kGrandStaffLast;
                staves[i]->SetBracketing(m_pOperator, flags);
            }
        }
        for (std::size_t i = 1; i < staves.size(); ++i)
            staves[i]->SetNameDirect(staves[0]->GetName(), staves[0]->GetNameAbbr());
    }
    PlayMeasuresAsLongAsTheFileGivesThem();
    // The measures made during the import learn the clefs and keys carried
    // into them (a loaded score does the same after reading).
    m_pScore->SetupClefsAndSignatures();
    AddMissingAccidentals();
    SetAutomaticStemDirections();
    PlaceUnplacedMarks();
    PlaceVoiceRests();
    LowerDynamicsUnderNotes();
    m_pScore->RearrangePages(nullptr);
    m_pScore->CreateAllChunkRectangles();
    StepProgress();
    // Each stage of the layout takes a while on a long or dense score: a
    // cancel is answered between them (the import then fails as cancelled).
    if (CheckCancel())
        return;

    CSystemManager* manager = m_pPart->GetSystemManager();
    SpaceWidening(*manager, m_pOperator);
    if (CheckCancel())
        return;
    manager->ResizeAllSystemsInPercent(kPostprocessResize);
    SpaceWidening(*manager, m_pOperator);
    PlaceTimedMarksAtTheirTimes();
    StepProgress();
    if (CheckCancel())
        return;

    // The slurs' staves check their symbols against the new layout once;
    // each slur then fits itself to its stems.
    std::vector<CStaff*> slurStaves;
    for (CSlurChunkData* slur : m_slurs)
        if (slur != nullptr && slur->GetStaff() != nullptr &&
            std::find(slurStaves.begin(), slurStaves.end(), slur->GetStaff()) == slurStaves.end())
            slurStaves.push_back(slur->GetStaff());
    for (CStaff* staff : slurStaves)
        staff->CheckLongSymbols();
    BeginProgress(static_cast<int>(m_slurs.size()));
    {
        const CStaffCheckBatch batch(manager);
        for (CSlurChunkData* slur : m_slurs) {
            if (slur != nullptr) {
                PlaceSlurEnds(slur);
                bool below = slur->IsSmile();
                if (m_unplacedSlurs.count(slur) != 0) {
                    const CStemChunk* first = slur->GetFirstStem();
                    const CStemChunk* last = slur->GetLastStem();
                    below = first != nullptr && last != nullptr && !first->IsStemDown() && !last->IsStemDown();
                }
                slur->GetPositionFromStems(m_pOperator, below);
            }
            StepProgress();
        }
    }
    EndProgress();
    PlaceTupletBrackets();

    m_pScore->RearrangePages(nullptr);
    // The layout is made: the hit rectangles every page made for it go, and
    // each page makes them again on its first drawing or search (a view
    // makes only those of the pages it shows and of the pages near them).
    m_pScore->LeaveAllChunkRectanglesToFirstUse();
    StepProgress();
    EndProgress();
}

} // namespace qn
