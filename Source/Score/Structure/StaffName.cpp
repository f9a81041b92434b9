// The staff's name and its name chunk, its instrument template, the MIDI
// instruments of its voices, its MIDI track and its controller shortcuts.
#include "Score/Structure/Staff.h"

#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/StaffValueOperations.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <cstring>

namespace qn {

namespace {

constexpr unsigned kOssiaTopName = 63065;     // "Ossia (top)"
constexpr unsigned kOssiaBottomName = 63066;  // "Ossia (bottom)"

// The text of a fixed field of the voice table (up to its first zero).
CString FieldText(const char* field, std::size_t size)
{
    const void* end = std::memchr(field, 0, size);
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : size;
    return CString(field, static_cast<int>(length));
}

} // namespace

const CVoices* CStaff::GetInstrumentTemplates() const
{
    const CPart* part = GetPart();
    const CScore* score = part != nullptr ? part->GetScore() : nullptr;
    return score != nullptr ? &score->GetVoices() : nullptr;
}

const tagVoice* CStaff::GetTemplateVoice() const
{
    const CVoices* voices = GetInstrumentTemplates();
    if (voices == nullptr || m_nTemplateIndex < 0 || m_nTemplateIndex >= voices->m_nCount ||
        m_nTemplateIndex >= CVoices::kMaxVoices)
        return nullptr;
    return &voices->m_aVoices[static_cast<std::size_t>(m_nTemplateIndex)];
}

CString CStaff::GetName() const
{
    if (m_nKind == kStaffOssiaAbove)
        return CString::LoadString_(kOssiaTopName);
    if (IsOssia())
        return CString::LoadString_(kOssiaBottomName);
    if (!m_strName.IsEmpty())
        return m_strName;
    const tagVoice* voice = GetTemplateVoice();
    return voice != nullptr ? FieldText(voice->szName, sizeof voice->szName) : CString();
}

CString CStaff::GetNameAbbr() const
{
    if (IsOssia())
        return CString();
    if (!m_strAbbreviation.IsEmpty())
        return m_strAbbreviation;
    const tagVoice* voice = GetTemplateVoice();
    return voice != nullptr ? FieldText(voice->szShortName, sizeof voice->szShortName) : CString();
}

void CStaff::SetNameDirect(const CString& name)
{
    m_strName = name;
}

void CStaff::SetNameAndNameAbbr(CScoreOperator* op, const CString& name, const CString& abbreviation)
{
    CString ownName = name;
    CString ownAbbreviation = abbreviation;
    if (const tagVoice* voice = GetTemplateVoice()) {
        if (ownName == FieldText(voice->szName, sizeof voice->szName))
            ownName.Empty();
        if (ownAbbreviation == FieldText(voice->szShortName, sizeof voice->szShortName))
            ownAbbreviation.Empty();
    }
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpStaffNameAbbr(this, ownName, ownAbbreviation));
    else
        COpStaffNameAbbr::DoIt(this, ownName, ownAbbreviation);
    UpdateNameChunk(op);
}

CMetaEvChunk* CStaff::GetNameChunk() const
{
    for (const CMeasure* measure : m_measures) {
        if (measure == nullptr)
            continue;
        if (CMidiChunk* chunk = measure->GetFirstMidiChunk(CMetaEvChunk::kType, kNameMetaType))
            return dynamic_cast<CMetaEvChunk*>(chunk);
    }
    return nullptr;
}

void CStaff::UpdateNameChunk(CScoreOperator* op)
{
    CMetaEvChunk* chunk = GetNameChunk();
    if (IsOssia()) {
        if (chunk == nullptr)
            return;
        if (op != nullptr)
            chunk->Remove(op, nullptr);
        else if (CMeasure* measure = chunk->GetMeasure())
            measure->RemoveChunk(chunk, true, nullptr);
        return;
    }
    const CString name = GetName();
    if (chunk != nullptr) {
        if (chunk->GetTextData() == name)
            return;
        if (op != nullptr)
            chunk->SetTextData(op, name);
        else
            chunk->SetTextDataDirect(name);
        return;
    }
    CMeasure* first = GetMeasure(0);
    if (first == nullptr)
        return;
    if (op != nullptr) {
        CMetaEvChunk::CreateText(op, first, op->GetNewID(), kNameMetaType, 0, name);
        return;
    }
    CScoreIdGenerator* generator = GetIDGen();
    if (generator == nullptr)
        return;
    auto* made = new CMetaEvChunk(generator->GetNewID(), kNameMetaType);
    made->SetTextDataDirect(name);
    if (!first->InsertChunk(made))
        delete made;
}

bool CStaff::HasInstrument(int voice)
{
    return ScoreTwin().MakeVoiceInstrument(this, voice);
}

int CStaff::GetInstrumentNumber(int voice)
{
    const CStaffInstrument record = GetInstrumentRecord(voice);
    if (record.program != CStaffInstrument::kNoProgram)
        return record.program;
    const tagVoice* entry = GetTemplateVoice();
    return entry != nullptr ? entry->nProgram : 0;
}

bool CStaff::IsTemplateInstrument(int voice)
{
    return HasInstrument(voice) && GetInstrumentRecord(voice).program == CStaffInstrument::kNoProgram;
}

CString CStaff::GetInstrumentName(int voice)
{
    const CVoices* voices = GetInstrumentTemplates();
    return ScoreTwin().ProgramName(GetInstrumentNumber(voice), voices != nullptr ? voices->m_nInstrSet : 0);
}

bool CStaff::HasTrackTwin() const
{
    return ScoreTwin().StaffHasTrack(this);
}

void CStaff::SetControllerValue(CScoreOperator* op, int voice, int controller, int value)
{
    CMeasure* first = GetMeasure(0);
    if (first == nullptr)
        return;
    if (op == nullptr) {
        CControlEvChunk::Create(nullptr, first, NewScoreID(nullptr, GetIDGen()), 0, voice, controller, value);
        return;
    }
    op->BeginOperation(kCaptionChangeController);
    CControlEvChunk::Create(op, first, op->GetNewID(), 0, voice, controller, value);
    op->FinishOperation();
}

void CStaff::SetPan(CScoreOperator* op, int pan)
{
    // Without a first measure there is nothing to record.
    if (GetMeasure(0) == nullptr)
        return;
    const int value = (pan & 0x7F) << 7;
    if (op != nullptr)
        op->BeginOperation(kCaptionChangeController);
    for (int voice = 0; voice < kVoices; ++voice)
        SetControllerValue(op, voice, kPanController, value);
    if (op != nullptr)
        op->FinishOperation();
}

} // namespace qn
