// The importer's "attributes", "backup" and "forward" readers.
#include "IO/MusicXML_Import/MusicXMLImport.h"

#include "IO/XML/QNXmlDocument.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qn {

namespace {

constexpr unsigned char kKeySharps = 0x80;
constexpr unsigned char kKeyFlats = 0x20;
constexpr int kMaxKeyAccidentals = 7;
// Time signatures a file may give the model.
constexpr int kMaxTimeValue = 128;

struct ClefRow
{
    const char* sign;
    int line;  // 0: any line
    ClefType type;
};

constexpr ClefRow kClefRows[] = {
    {"G", 2, kClefTreble},         {"F", 4, kClefBass},        {"C", 2, kClefMezzoSoprano},
    {"C", 3, kClefAlto},           {"C", 4, kClefTenor},       {"C", 1, kClefSoprano},
    {"C", 5, kClefBaritoneC},      {"F", 3, kClefBaritoneF},   {"TAB", 0, kClefTablature},
    {"percussion", 0, kClefPercussion},
};

bool NameIs(const CQNXmlElement* element, const char* name)
{
    return element->m_strName == name;
}

} // namespace

bool CMusicXMLImport::Import_measure_attributes(CQNXmlElement* element, int partIndex, int measureIndex,
                                                long long time)
{
    if (element->m_pFirstChild == nullptr)
        return false;
    for (CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (NameIs(child, "divisions")) {
            const int divisions = ElementValue(child);
            if (divisions < 1)
                return false;
            m_nDivisions = divisions;
            RecomputeTicks();
        } else if (NameIs(child, "key")) {
            Import_measure_attributes_key(child, partIndex, measureIndex);
        } else if (NameIs(child, "time")) {
            Import_measure_attributes_time(child, partIndex, measureIndex, time);
        } else if (NameIs(child, "staves")) {
            Import_measure_attributes_staves(child, partIndex, measureIndex);
        } else if (NameIs(child, "clef")) {
            Import_measure_attributes_clef(child, partIndex, measureIndex, time);
        } else if (NameIs(child, "staff-details")) {
            Import_measure_attributes_staffdetails(child);
        } else if (NameIs(child, "transpose")) {
            Import_measure_attributes_transpose(child, partIndex);
        }
    }
    return true;
}

bool CMusicXMLImport::ReadTimeLength(const CQNXmlElement* element, long long& num, long long& den)
{
    std::vector<long long> beats;
    std::vector<long long> types;
    for (const CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (NameIs(child, "beats")) {
            // "3+2+3": the sum of the parts.
            long long sum = 0;
            const QList<QByteArray> parts = QByteArray(child->m_strText.GetString()).split('+');
            for (const QByteArray& part : parts)
                sum += TextValue(CString(part.constData()));
            beats.push_back(sum);
        } else if (NameIs(child, "beat-type")) {
            types.push_back(ElementValue(child));
        }
    }
    if (beats.empty())
        beats.push_back(4);
    types.resize(std::max(types.size(), beats.size()), 4);
    // What a time of no length leaves: its first pair as written.
    num = beats.front();
    den = types.front();
    // Each part is below 2^31 and there are at most a few: the sum fits
    // 128 bits long before a file could hold enough pairs.
    __int128 total = 0;
    __int128 common = 1;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const long long type = types[i];
        if (type <= 0)
            return false;
        __int128 a = common;
        __int128 b = type;
        while (b != 0) {
            const __int128 r = a % b;
            a = b;
            b = r;
        }
        const __int128 next = common / a * type;
        if (next > kMaxTime)
            return false;
        total = total * (next / common) + static_cast<__int128>(beats[i]) * (next / type);
        common = next;
        if (total > kMaxTime || total < -kMaxTime)
            return false;
    }
    if (total <= 0)
        return false;
    num = static_cast<long long>(total);
    den = static_cast<long long>(common);
    return true;
}

bool CMusicXMLImport::Import_measure_attributes_time(CQNXmlElement* element, int partIndex, int measureIndex,
                                                     long long time)
{
    if (element->m_pFirstChild == nullptr)
        return false;
    long long beats = 4;
    long long beatType = 4;
    const bool valid = ReadTimeLength(element, beats, beatType);
    const bool symbol = valid && ShownAsSymbol(element, beats, beatType);
    // A time in a measure's middle (after a barline that splits the bar,
    // where a new metre's pickup completes it) governs from the next bar:
    // the model holds one time a bar, and this bar keeps the length it
    // began with.
    if (time > 0) {
        m_pendingTime = PendingTime{true, valid, beats, beatType, symbol};
        return true;
    }
    SetTime(partIndex, measureIndex, valid, beats, beatType, symbol);
    return true;
}

void CMusicXMLImport::ApplyPendingTime(const CQNXmlElement* measure, int partIndex, int measureIndex)
{
    if (!m_pendingTime.waiting)
        return;
    const PendingTime pending = m_pendingTime;
    m_pendingTime = PendingTime{};
    // A time the measure states before its first note is its own.
    for (const CQNXmlElement* child = measure->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (NameIs(child, "note") || NameIs(child, "backup") || NameIs(child, "forward"))
            break;
        if (NameIs(child, "attributes") && FindChild(child, "time") != nullptr)
            return;
    }
    SetTime(partIndex, measureIndex, pending.valid, pending.beats, pending.beatType, pending.symbol);
}

bool CMusicXMLImport::ShownAsSymbol(const CQNXmlElement* element, long long beats, long long beatType)
{
    CString symbol;
    if (!element->Attribute("symbol", symbol))
        return false;
    // The C stands for 4/4 only; the struck C for 2/2, which a file may
    // also name "common" (alla breve is the common-time sign struck).
    if (symbol == "common")
        return (beats == 4 && beatType == 4) || (beats == 2 && beatType == 2);
    if (symbol == "cut")
        return beats == 2 && beatType == 2;
    return false;
}

void CMusicXMLImport::SetTime(int partIndex, int measureIndex, bool valid, long long beats, long long beatType,
                              bool symbol)
{
    CMeasure* measure = GetEntryMeasure(partIndex, 0, measureIndex);
    CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    if (system != nullptr) {
        CTimeSignatureChunk* signature = system->GetTimeSignature();
        if (signature == nullptr || !signature->IsFirst(system)) {
            signature = CTimeSignatureChunk::InsertTimeSignature(m_pOperator, system, m_pOperator->GetNewID());
            // The model gets a time it can lay out; T below follows the file.
            // A denominator of 0 keeps the C or struck-C sign of 4/4 and 2/2.
            if (signature != nullptr)
                signature->Set(static_cast<int>(std::clamp<long long>(beats, 1, kMaxTimeValue)),
                               symbol ? 0 : static_cast<int>(std::clamp<long long>(beatType, 1, kMaxTimeValue)),
                               true);
        }
    }
    m_nBeats = valid ? beats : 0;
    m_nBeatType = valid ? beatType : 0;
    RecomputeTicks();
}

bool CMusicXMLImport::Import_measure_attributes_key(CQNXmlElement* element, int partIndex, int measureIndex)
{
    if (element->m_pFirstChild == nullptr)
        return false;
    const CQNXmlElement* fifthsElement = FindChild(element, "fifths");
    const int fifths = fifthsElement != nullptr ? ElementValue(fifthsElement) : 0;
    const int count = std::abs(std::clamp(fifths, -kMaxKeyAccidentals, kMaxKeyAccidentals));
    const unsigned char kind = fifths > 0 ? kKeySharps : kKeyFlats;
    SXmlPart* part = GetXmlPart(partIndex);
    if (part == nullptr)
        return false;
    // A key with a staff number is that staff's alone; without one it is
    // every staff's.
    CString number;
    if (element->Attribute("number", number)) {
        const int entry = TextValue(number) - 1;
        if (entry < 0 || entry >= kMaxStavesPerPart)
            return false;
        return InsertKey(GetEntryMeasure(partIndex, entry, measureIndex), count, kind);
    }
    InsertKeys(partIndex, measureIndex, 0, count, kind, false);
    return true;
}

bool CMusicXMLImport::InsertKey(CMeasure* measure, int count, unsigned char kind)
{
    if (measure == nullptr)
        return false;
    CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(m_pOperator, m_pOperator->GetNewID(), measure);
    if (key != nullptr)
        key->Set(count, kind, true);
    return key != nullptr;
}

void CMusicXMLImport::InsertKeys(int partIndex, int measureIndex, int fromEntry, int count, unsigned char kind,
                                 bool keepOwn)
{
    SXmlPart* part = GetXmlPart(partIndex);
    if (part == nullptr)
        return;
    for (int i = fromEntry; i < static_cast<int>(part->m_staves.size()); ++i) {
        CMeasure* measure = GetEntryMeasure(partIndex, i, measureIndex);
        const CKeySignatureChunk* own = measure != nullptr ? measure->GetKeySignature() : nullptr;
        if (keepOwn && own != nullptr && own->IsFirst(measure))
            continue;
        InsertKey(measure, count, kind);
    }
}

bool CMusicXMLImport::Import_measure_attributes_staves(CQNXmlElement* element, int partIndex, int measureIndex)
{
    SXmlPart* part = GetXmlPart(partIndex);
    if (part == nullptr)
        return false;
    const int count = std::clamp(ElementValue(element), 1, kMaxStavesPerPart);
    for (int i = 0; i < count; ++i)
        if (CMeasure* measure = GetEntryMeasure(partIndex, i, measureIndex))
            measure->SetVisibleDirect(true);
    CMeasure* first = GetEntryMeasure(partIndex, 0, measureIndex);
    CKeySignatureChunk* key = first != nullptr ? first->GetKeySignature() : nullptr;
    if (key == nullptr || !key->IsFirst(first))
        return true;
    // The first staff's new key goes to the staves that got none of their
    // own in this measure.
    InsertKeys(partIndex, measureIndex, 1, key->GetAccidentalCount(), key->GetAccidentalKind(), true);
    return true;
}

ClefType CMusicXMLImport::WithOctaveChange(ClefType type, const CQNXmlElement* change)
{
    // The treble and bass clefs with an 8 above or below them: the staff
    // reads an octave higher or lower (a tenor's treble clef).
    const int octaves = change != nullptr ? ElementValue(change) : 0;
    if (octaves == 0)
        return type;
    if (type == kClefTreble)
        return octaves > 0 ? kClefTrebleOttavaAlta : kClefTrebleOttavaBassa;
    if (type == kClefBass)
        return octaves > 0 ? kClefBassOttavaAlta : kClefBassOttavaBassa;
    return type;
}

bool CMusicXMLImport::Import_measure_attributes_clef(CQNXmlElement* element, int partIndex, int measureIndex,
                                                     long long time)
{
    if (element->m_pFirstChild == nullptr)
        return false;
    CString number;
    int entry = 0;
    if (element->Attribute("number", number))
        entry = std::max(TextValue(number) - 1, 0);
    const CQNXmlElement* signElement = FindChild(element, "sign");
    const CQNXmlElement* lineElement = FindChild(element, "line");
    const CString sign = signElement != nullptr ? signElement->m_strText : CString("G");
    const int line = lineElement != nullptr ? ElementValue(lineElement) : 2;
    const ClefRow* row = std::find_if(std::begin(kClefRows), std::end(kClefRows), [&](const ClefRow& r) {
        return sign == r.sign && (r.line == 0 || r.line == line);
    });
    if (row == std::end(kClefRows))
        return false;
    CMeasure* measure = GetEntryMeasure(partIndex, entry, measureIndex);
    if (measure == nullptr)
        return false;
    CClefChunk* clef = CClefChunk::InsertClef(m_pOperator, measure, ClefPlace(time), m_pOperator->GetNewID());
    if (clef == nullptr)
        return false;
    clef->SetClefTypeDirect(WithOctaveChange(row->type, FindChild(element, "clef-octave-change")));
    if (time > 0)
        KeepClefAtItsTime(clef, time);
    // Notes read before the clef (another voice, before a backup) that lie
    // after it keep the pitches the file gives them.
    RespellMeasureNotes(measure);
    return true;
}

bool CMusicXMLImport::Import_measure_attributes_staffdetails(CQNXmlElement* element)
{
    CString printObject;
    if (element->Attribute("print-object", printObject)) {
        if (printObject == "no")
            m_bPrintObject = false;
        else if (printObject == "yes")
            m_bPrintObject = true;
    }
    if (const CQNXmlElement* lines = FindChild(element, "staff-lines"))
        m_nStaffLines = std::clamp(ElementValue(lines), kMinStaffLines, kMaxStaffLines);
    return true;
}

bool CMusicXMLImport::Import_measure_attributes_transpose(CQNXmlElement* element, int partIndex)
{
    if (CQNXmlElement* chromatic = FindChild(element, "chromatic"))
        return Import_measure_attributes_transpose_chromatic(chromatic, partIndex);
    return false;
}

bool CMusicXMLImport::Import_measure_attributes_transpose_chromatic(CQNXmlElement* element, int partIndex)
{
    if (element->m_strText.IsEmpty())
        return false;
    SStaffEntry* entry = GetStaff(GetXmlPart(partIndex), 0);
    if (entry == nullptr || entry->m_pStaff == nullptr)
        return false;
    const int transposition = std::clamp(ElementValue(element), -kMaxTransposition, kMaxTransposition);
    for (int voice = 0; voice < 4; ++voice)
        if (CMidiInstrument* instrument = StaffInstrument(entry->m_pStaff, voice))
            instrument->SetStoredTransposition(transposition);
    return true;
}

bool CMusicXMLImport::Import_measure_backup(CQNXmlElement* element, long long& time)
{
    if (element->m_pFirstChild == nullptr)
        return false;
    for (CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling)
        if (NameIs(child, "duration"))
            time = MoveTime(time, -static_cast<long long>(ElementValue(child)));
    return true;
}

bool CMusicXMLImport::Import_measure_forward(CQNXmlElement* element, int partIndex, int measureIndex,
                                             long long& time)
{
    if (element->m_pFirstChild == nullptr)
        return false;
    const CQNXmlElement* durationElement = FindChild(element, "duration");
    const CQNXmlElement* voiceElement = FindChild(element, "voice");
    const CQNXmlElement* staffElement = FindChild(element, "staff");
    const long long duration = durationElement != nullptr ? ElementValue(durationElement) : 0;
    const int voice = voiceElement != nullptr ? ElementValue(voiceElement) - 1 : -1;
    const int staffNumber = staffElement != nullptr ? ElementValue(staffElement) : 1;
    // A staff number below 1 names no staff: the element is skipped.
    if (staffNumber < 1)
        return false;
    if (voice != -1) {
        int value = 0;
        int dots = 0;
        CalculateDuration(static_cast<double>(duration) / m_nDivisions, value, dots);
        if (CMeasure* measure = GetEntryMeasure(partIndex, staffNumber - 1, measureIndex)) {
            const int place = NotePlace(time);
            CVerticalEventChunk* event = FindEventAt(measure, place);
            if (event == nullptr)
                event = CVerticalEventChunk::Create(m_pOperator, measure, place);
            if (event != nullptr) {
                int slot = voice % 4;
                if (slot < 0 || !event->CanAddVoice(slot))
                    slot = event->FindFreeVoice();
                if (slot >= 0)
                    KeepVoiceOnset(measure, slot, time, duration);
                if (slot >= 0)
                    if (CRestChunk* rest =
                            CRestChunk::Create(m_pOperator, event, slot, static_cast<ENF_DURATION>(value)))
                        rest->SetNumDotsDirect(dots);
            }
        }
    }
    time = MoveTime(time, duration);
    return true;
}

} // namespace qn
