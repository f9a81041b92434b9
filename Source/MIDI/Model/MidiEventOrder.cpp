#include "MIDI/Model/MidiEventOrder.h"
#include "MIDI/Model/MidiNote.h"

#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiModel.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

namespace {

int SystemNumber(const CMidiTrackEvent* event)
{
    const CMidiMeasure* measure = event->GetMeasure();
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    return system != nullptr ? system->GetNumber() : -1;
}

int PartIndex(const CPart* part)
{
    const CScore* score = part != nullptr ? part->GetScore() : nullptr;
    if (score == nullptr)
        return -1;
    for (int i = 0; i < score->GetPartCount(); ++i)
        if (score->GetPart(i) == part)
            return i;
    return -1;
}

long StaffIndex(const CStaff* staff)
{
    const CPart* part = staff->GetPart();
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    return manager != nullptr ? static_cast<long>(manager->FindStaffPosition(staff)) : -1;
}

} // namespace

bool MidiTrackEventComparerSamePart(const CMidiTrackEvent* a, const CMidiTrackEvent* b)
{
    if (a == nullptr)
        return false;
    if (b == nullptr)
        return true;
    const int sa = SystemNumber(a);
    const int sb = SystemNumber(b);
    if (sa != sb)
        return sa < sb;
    return MidiTrackEventComparerSameSystem(a, b);
}

bool MidiNoteByPitchSorter(const CMidiNote* a, const CMidiNote* b)
{
    if (a->GetPitch() != b->GetPitch())
        return a->GetPitch() < b->GetPitch();
    const int sa = SystemNumber(a);
    const int sb = SystemNumber(b);
    if (sa != sb)
        return sa < sb;
    return MidiTrackEventComparerSameSystem(a, b);
}

bool MidiInstrumentComparer(const CMidiInstrument* a, const CMidiInstrument* b)
{
    int voiceA = -1;
    int voiceB = -1;
    const CStaff* staffA = a->GetCorrespondingScoreStaff(&voiceA);
    const CStaff* staffB = b->GetCorrespondingScoreStaff(&voiceB);
    if (staffA != nullptr && staffB != nullptr) {
        if (staffA == staffB)
            return voiceA < voiceB;
        if (staffA->GetPart() == staffB->GetPart())
            return StaffIndex(staffA) < StaffIndex(staffB);
        return PartIndex(staffA->GetPart()) < PartIndex(staffB->GetPart());
    }
    if (staffA != nullptr || staffB != nullptr)
        return staffA != nullptr;
    if (a->GetDevice() != b->GetDevice())
        return a->GetDevice() < b->GetDevice();
    return static_cast<unsigned char>(a->GetChannel()) < static_cast<unsigned char>(b->GetChannel());
}

bool MidiMeasureComparer(const CMidiMeasure* a, const CMidiMeasure* b)
{
    const int sa = a->GetSystem() != nullptr ? a->GetSystem()->GetNumber() : -1;
    const int sb = b->GetSystem() != nullptr ? b->GetSystem()->GetNumber() : -1;
    if (sa != sb)
        return sa < sb;
    const int ta = a->GetTrack() != nullptr ? a->GetTrack()->GetAbsTrackNo() : -1;
    const int tb = b->GetTrack() != nullptr ? b->GetTrack()->GetAbsTrackNo() : -1;
    return ta > tb;
}

} // namespace qn
