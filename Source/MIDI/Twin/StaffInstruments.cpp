#include "MIDI/Twin/StaffInstruments.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiInstrument.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"

#include <array>
#include <cstddef>
#include <unordered_map>

namespace qn {

namespace {

// One staff's row: its voices' instruments and whether the staff owns each
// (a free-standing one no list holds).
struct StaffVoices
{
    std::array<CMidiInstrument*, CStaff::kVoices> instruments{};
    std::array<bool, CStaff::kVoices> owned{};
};

// Never destroyed: staves may still go after the program's statics (the
// model and the score leave in either order at exit).  The rows are nodes,
// so a row stays where it is while others come (an instrument linked to a
// voice may make another staff's row on the way).
std::unordered_map<const CStaff*, StaffVoices>& Rows()
{
    static auto* rows = new std::unordered_map<const CStaff*, StaffVoices>;
    return *rows;
}

StaffVoices* FindRow(const CStaff* staff)
{
    auto& rows = Rows();
    const auto it = rows.find(staff);
    return it != rows.end() ? &it->second : nullptr;
}

bool IsVoice(int voice)
{
    return voice >= 0 && voice < CStaff::kVoices;
}

// The document's instrument list; without a document, the list of the
// staff's own document, or null.
CInstrumentList* ListOf(const CStaff* staff, CQuillatone4Doc* document)
{
    if (document == nullptr && staff != nullptr) {
        const CPart* part = staff->GetPart();
        const CScore* score = part != nullptr ? part->GetScore() : nullptr;
        document = score != nullptr ? score->GetDocument() : nullptr;
    }
    return GetDocumentInstrumentList(document);
}

// The instrument forgets the staff when it plays it; a staff that leaves
// the score also takes its solo mark.
void Unlink(CMidiInstrument* instrument, const CStaff* staff, bool staffLeaves)
{
    if (instrument == nullptr || instrument->GetCorrespondingScoreStaff() != staff)
        return;
    if (staffLeaves)
        instrument->LeaveScoreStaff();
    else
        instrument->SetCorrespondingScoreStaffDirect(nullptr, 0);
}

CMidiInstrument* MadeOnFirstUse(CStaff* staff, int voice, CQuillatone4Doc* document)
{
    if (staff == nullptr || !IsVoice(voice))
        return nullptr;
    if (CMidiInstrument* held = HeldStaffInstrument(staff, voice))
        return held;
    SetStaffInstrument(staff, voice, MakeStaffInstrument(staff, document, voice));
    return HeldStaffInstrument(staff, voice);
}

} // namespace

CMidiInstrument* StaffInstrument(CStaff* staff, int voice)
{
    return MadeOnFirstUse(staff, voice, nullptr);
}

CMidiInstrument* StaffInstrument(CStaff* staff, int voice, CQuillatone4Doc* document)
{
    if (staff == nullptr)
        return nullptr;
    if (staff->IsPercussionStaff()) {
        CInstrumentList* list = ListOf(staff, document);
        return list != nullptr ? list->GetPercussionInstrument() : nullptr;
    }
    return MadeOnFirstUse(staff, voice, document);
}

CMidiInstrument* HeldStaffInstrument(const CStaff* staff, int voice)
{
    if (!IsVoice(voice))
        return nullptr;
    const StaffVoices* row = FindRow(staff);
    return row != nullptr ? row->instruments[static_cast<std::size_t>(voice)] : nullptr;
}

CMidiInstrument* MakeStaffInstrument(CStaff* staff, CQuillatone4Doc* document, int voice)
{
    if (staff == nullptr)
        return nullptr;
    CInstrumentList* list = ListOf(staff, document);
    return list != nullptr ? list->MakeInstrumentForStaff(staff->GetID(), voice) : new CMidiInstrument;
}

void SetStaffInstrument(CStaff* staff, int voice, CMidiInstrument* instrument)
{
    if (staff == nullptr || !IsVoice(voice))
        return;
    const auto slot = static_cast<std::size_t>(voice);
    StaffVoices* row = instrument != nullptr ? &Rows()[staff] : FindRow(staff);
    if (row == nullptr || row->instruments[slot] == instrument)
        return;
    CMidiInstrument* previous = row->instruments[slot];
    const bool ownedPrevious = row->owned[slot];
    row->instruments[slot] = instrument;
    row->owned[slot] = false;
    Unlink(previous, staff, false);
    if (instrument != nullptr) {
        row->owned[slot] = instrument->GetOwnerList() == nullptr;
        instrument->SetCorrespondingScoreStaff(staff, voice);
    }
    // The free-standing instrument the slot held goes once the new one is in.
    if (ownedPrevious)
        delete previous;
}

void ForgetStaffInstrument(CStaff* staff, const CMidiInstrument* instrument)
{
    if (instrument == nullptr)
        return;
    for (int voice = 0; voice < CStaff::kVoices; ++voice)
        if (HeldStaffInstrument(staff, voice) == instrument)
            SetStaffInstrument(staff, voice, nullptr);
}

CMidiInstrument* StaffPercussionInstrument(const CStaff* staff)
{
    CInstrumentList* list = ListOf(staff, nullptr);
    return list != nullptr ? list->GetPercussionInstrument() : nullptr;
}

void AddStaffInstrumentsToList(CStaff* staff)
{
    CInstrumentList* list = ListOf(staff, nullptr);
    if (list == nullptr)
        return;
    for (int voice = 0; voice < CStaff::kVoices; ++voice) {
        CMidiInstrument* instrument = StaffInstrument(staff, voice);
        if (StaffVoices* row = FindRow(staff))
            row->owned[static_cast<std::size_t>(voice)] = false;  // the list owns it now
        if (instrument != nullptr)
            list->AddInstrument(instrument);
    }
}

void StaffInstrumentsLeave(const CStaff* staff)
{
    if (const StaffVoices* row = FindRow(staff))
        for (CMidiInstrument* instrument : row->instruments)
            Unlink(instrument, staff, true);
}

void DropStaffInstruments(const CStaff* staff)
{
    auto& rows = Rows();
    const auto it = rows.find(staff);
    if (it == rows.end())
        return;
    const StaffVoices row = it->second;
    rows.erase(it);
    for (std::size_t slot = 0; slot < row.instruments.size(); ++slot) {
        Unlink(row.instruments[slot], staff, false);
        if (row.owned[slot])
            delete row.instruments[slot];
    }
}

} // namespace qn
