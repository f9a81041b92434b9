// The MusicXML importer's note reader: one "note" element becomes a rest, a
// stem with its first note or a further note of a chord, with its value,
// pitch, accidental, stem direction, beam, articulations, ties, slurs,
// tuplets and the dynamics written inside it.
//
// Nothing of the file is trusted: dots, octaves, tuplet counts, strings,
// frets and MIDI notes are clamped to what the model holds, every logical
// position stays inside its measure, and a run of grace notes before one
// note is bounded and always lies before that note.
#include "IO/MusicXML_Import/MusicXMLImport.h"

#include "IO/MusicXML_Import/MusicXMLImportTables.h"
#include "IO/XML/QNXmlDocument.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DrumSet.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <QtCore/QString>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <utility>

namespace qn {

namespace {

// Cross-staff selectors of a note's staff pitch.
constexpr int kSelectorOwn = 0x80000;
constexpr int kSelectorAbove = 0x200000;
constexpr int kSelectorBelow = 0x10000;

bool IsName(const CQNXmlElement* element, const char* name)
{
    return element->m_strName == name;
}

// Step and octave of a "pitch" or "unpitched" element.
void ReadStepOctave(const CQNXmlElement* element, const char* stepName, const char* octaveName, int& step,
                    int& octave)
{
    step = 0;
    octave = 4;
    for (const CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (IsName(child, stepName))
            step = XmlLookUp(kXmlSteps, child->m_strText, 0);
        else if (IsName(child, octaveName))
            octave = std::clamp(CMusicXMLImport::ElementValue(child), 0, CMusicXMLImport::kMaxOctave);
    }
}

// The semitones of an "alter" element (0 without one); not known for a
// fraction (a microtone) or beyond a double sharp or flat.
void ReadAlter(const CQNXmlElement* element, int& alter, bool& known)
{
    alter = 0;
    known = true;
    if (element == nullptr)
        return;
    bool number = false;
    const double value = QString::fromUtf8(element->m_strText.GetString()).trimmed().toDouble(&number);
    known = number && value >= -2 && value <= 2 && value == static_cast<int>(value);
    alter = known ? static_cast<int>(value) : 0;
}

// The accidental that alters a step by that many semitones.
unsigned char AccidentalFor(int alter)
{
    switch (alter) {
    case -2: return kAccidentalDoubleFlat;
    case -1: return kAccidentalFlat;
    case 1: return kAccidentalSharp;
    case 2: return kAccidentalDoubleSharp;
    default: return kAccidentalNatural;
    }
}

// An articulation mark: 1 above or without placement, 2 below.
int ArticulationMark(const CQNXmlElement* element)
{
    CString placement;
    return element->Attribute("placement", placement) && placement == "below" ? 2 : 1;
}

// Records that the mark of the field has no placement of the file's.
void NoteUnplacedMark(const CQNXmlElement* element, unsigned& unplaced, CStemArticulation::Field field)
{
    CString placement;
    if (!element->Attribute("placement", placement) || (placement != "above" && placement != "below"))
        unplaced |= 1u << field;
}

// A "fermata": the inverted one below the staff, any other above it.
signed char FermataOf(const CQNXmlElement* element)
{
    CString type;
    return element->Attribute("type", type) && type == "inverted" ? 1 : static_cast<signed char>(-128);
}

void ApplyMark(CStemArticulation& set, CStemArticulation::Field field, int mark)
{
    if (mark == 1)
        set.SetByte(field, 0xFF);
    else if (mark == 2)
        set.SetByte(field, 1);
}

// The staff order of a measure inside its system, -1 without a system.
int StaffOrder(const CMeasure* measure)
{
    return measure != nullptr && measure->GetSystem() != nullptr ? measure->GetSystem()->FindMeasure(measure) : -1;
}

// A tuplet begun at a note on the measure's first place (one logical unit
// per division puts the first note at 0) has its begin marker at the
// note's own place, filed after the note's event: it is filed before it
// instead, so that the note belongs to the tuplet.
void FileBeginBefore(CTupletChunkData& tuplet, CVerticalEventChunk& event)
{
    CLongChunkEnd* begin = tuplet.GetBeginChunk();
    CMeasure* measure = event.GetMeasure();
    if (begin == nullptr || measure == nullptr || begin->GetMeasure() != measure ||
        begin->GetLogicalPos() != event.GetLogicalPos())
        return;
    const int rank = measure->GetRank(&event);
    if (rank == CMeasure::kLastRank || measure->GetRank(begin) < rank)
        return;
    measure->RemoveChunk(begin, false, nullptr);
    measure->PlaceAtRank(begin, rank);
    tuplet.ReassociateStems();
}

} // namespace

bool CMusicXMLImport::HasChildren(const CQNXmlElement* element)
{
    return element != nullptr && element->m_pFirstChild != nullptr;
}

CVerticalEventChunk* CMusicXMLImport::FindEventAt(const CMeasure* measure, int place)
{
    // The chunks lie in position order.
    const auto& chunks = measure->GetChunks();
    if (chunks.empty() || chunks.back()->GetLogicalPos() < place)
        return nullptr;
    return measure->FindVEforLogical(place, true, false);
}

int CMusicXMLImport::ClampPlace(long long position)
{
    return static_cast<int>(std::clamp<long long>(position, 0, kMeasureWidth));
}

bool CMusicXMLImport::IsPlaceAfter(const CMeasure* measure, int position, const CMeasure* otherMeasure,
                                   int otherPosition)
{
    const CSystem* system = measure->GetSystem();
    const CSystem* otherSystem = otherMeasure->GetSystem();
    if (system == nullptr || otherSystem == nullptr)
        return false;
    if (system != otherSystem)
        return system->GetPosition() > otherSystem->GetPosition();
    return position > otherPosition;
}

int CMusicXMLImport::NoteValueForType(const CString& text)
{
    return XmlLookUp(kXmlNoteTypes, text, 0);
}

void CMusicXMLImport::CalculateDuration(double quarters, int& noteValue, int& dots)
{
    struct Row
    {
        double from;
        int value;
        int dots;
    };
    static constexpr Row kRows[] = {{8, 1, 0},     {6, 2, 1},      {4, 2, 0},   {3.5, 3, 2}, {3, 3, 1},
                                    {2, 3, 0},     {1.5, 4, 1},    {1, 4, 0},   {0.5, 5, 0}, {0.25, 6, 0},
                                    {0.125, 7, 0}, {0.0625, 8, 0}};
    for (const Row& row : kRows) {
        if (quarters >= row.from) {
            noteValue = row.value;
            dots = row.dots;
            return;
        }
    }
    noteValue = 9;
    dots = 0;
}

int CMusicXMLImport::GetPitchForPercussionLetterOctave(int lineCount, int step, int octave)
{
    int base = 32740;
    switch (lineCount) {
    case 5: base = 32738; break;
    case 4: base = 32739; break;
    case 2: base = 32744; break;
    case 1:
    case 3: base = 32742; break;
    default: break;
    }
    return step + 7 * octave + base;
}

void CMusicXMLImport::Import_measure_note_pitch(CQNXmlElement* element, int& step, int& octave)
{
    ReadStepOctave(element, "step", "octave", step, octave);
}

void CMusicXMLImport::Import_measure_note_unpitched(CQNXmlElement* element, int& step, int& octave)
{
    ReadStepOctave(element, "display-step", "display-octave", step, octave);
}

void CMusicXMLImport::Import_measure_note_accidental(CQNXmlElement* element, int& accidental)
{
    accidental = XmlLookUp(kXmlAccidentals, element->m_strText, 0);
}

void CMusicXMLImport::Import_measure_note_beam(CQNXmlElement* element, int beamKey, CStaff* staff,
                                               CBeamChunkData*& beam, int& hook)
{
    // Levels above 1 only give the hooks; a missing number is level 1.
    CString number;
    if (element->Attribute("number", number) && TextValue(number) != 1) {
        if (element->m_strText == "forward hook")
            hook = 1;
        else if (element->m_strText == "backward hook")
            hook = -1;
        return;
    }
    const auto open = m_openBeams.find(beamKey);
    const CString& text = element->m_strText;
    if (text == "continue") {
        beam = open != m_openBeams.end() ? open->second : nullptr;
    } else if (text == "begin") {
        if (open != m_openBeams.end()) {
            beam = open->second;
        } else {
            beam = CBeamChunkData::CreateBeam(m_pOperator, staff);
            if (beam != nullptr)
                m_openBeams[beamKey] = beam;
        }
    } else if (text == "end") {
        beam = open != m_openBeams.end() ? open->second : nullptr;
        if (open != m_openBeams.end())
            m_openBeams.erase(open);
    }
}

void CMusicXMLImport::Import_measure_note_timemodification(CQNXmlElement* element, SXmlNoteData& data)
{
    for (const CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (IsName(child, "actual-notes"))
            data.m_nActualNotes = std::clamp(ElementValue(child), 1, kMaxTupletCount);
        else if (IsName(child, "normal-notes"))
            data.m_nNormalNotes = std::clamp(ElementValue(child), 1, kMaxTupletCount);
    }
}

void CMusicXMLImport::Import_measure_note_notations(CQNXmlElement* element, SXmlNoteData& data)
{
    for (CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (IsName(child, "tuplet"))
            Import_measure_note_notations_tuplet(child, data);
        else if (IsName(child, "slur"))
            Import_measure_note_notations_slur(child, data);
        else if (IsName(child, "dynamics"))
            data.m_dynamics.push_back(child);
        else if (IsName(child, "technical"))
            Import_measure_note_notations_technical(child, data);
        else if (IsName(child, "articulations"))
            Import_measure_note_notations_articulations(child, data);
        else if (IsName(child, "fermata"))
            data.m_nFermata = FermataOf(child);
        else if (IsName(child, "tied")) {
            CString type;
            if (child->Attribute("type", type)) {
                data.m_bTiedStart = data.m_bTiedStart || type == "start";
                data.m_bTiedStop = data.m_bTiedStop || type == "stop";
            }
        }
    }
}

void CMusicXMLImport::Import_measure_note_notations_tuplet(CQNXmlElement* element, SXmlNoteData& data)
{
    data.m_bTuplet = 1;
    SXmlNoteData::STupletMark mark;
    CString value;
    if (element->Attribute("number", value))
        mark.m_nNumber = TextValue(value);
    if (element->Attribute("type", value) && value == "stop")
        mark.m_bStop = true;
    if (element->Attribute("show-number", value)) {
        if (value == "both")
            mark.m_shown = SXmlNoteData::ShownNumber::Both;
        else if (value == "none")
            mark.m_shown = SXmlNoteData::ShownNumber::None;
    }
    if (element->Attribute("placement", value)) {
        if (value == "above")
            mark.m_nPlacement = 1;
        else if (value == "below")
            mark.m_nPlacement = 2;
    }
    if (element->Attribute("bracket", value) && value == "no")
        mark.m_bNoBracket = true;
    // The counts a tuplet shows of itself ("tuplet-actual" and
    // "tuplet-normal", each with a "tuplet-number").
    const auto count = [element](const char* name) {
        const CQNXmlElement* part = FindChild(element, name);
        const CQNXmlElement* number = part != nullptr ? FindChild(part, "tuplet-number") : nullptr;
        return number != nullptr ? std::clamp(ElementValue(number), 0, kMaxTupletCount) : 0;
    };
    mark.m_nActual = count("tuplet-actual");
    mark.m_nNormal = count("tuplet-normal");
    if (mark.m_nActual == 0 || mark.m_nNormal == 0)
        mark.m_nActual = mark.m_nNormal = 0;
    data.m_tuplets.push_back(mark);
}

void CMusicXMLImport::Import_measure_note_notations_slur(CQNXmlElement* element, SXmlNoteData& data)
{
    CString value;
    int mark = 0;
    if (element->Attribute("number", value)) {
        const int number = TextValue(value);
        if (number < 1 || number > kSlotCount)
            return;  // no slot for it: the whole slur is dropped
        mark = number - 1;
    }
    SXmlNoteData::SSlurMark& slur = data.m_slurs[mark];
    if (element->Attribute("type", value)) {
        if (value == "start")
            slur.m_nType = 1;
        else if (value == "stop")
            slur.m_nType = 2;
        else if (value == "continue")
            slur.m_nType = 3;
    }
    if (element->Attribute("placement", value)) {
        if (value == "above")
            slur.m_nPlacement = 1;
        else if (value == "below")
            slur.m_nPlacement = 2;
    }
}

void CMusicXMLImport::Import_measure_note_notations_technical(CQNXmlElement* element, SXmlNoteData& data)
{
    for (const CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (IsName(child, "string"))
            data.m_nString = ElementValue(child);
        else if (IsName(child, "fret"))
            data.m_nFret = std::clamp(ElementValue(child), 0, CTabulatureNoteChunk::kMaxFret);
    }
}

void CMusicXMLImport::Import_measure_note_notations_articulations(CQNXmlElement* element, SXmlNoteData& data)
{
    for (CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (IsName(child, "accent"))
            Import_measure_note_notations_articulations_accent(child, data);
        else if (IsName(child, "strong-accent"))
            Import_measure_note_notations_articulations_strongaccent(child, data);
        else if (IsName(child, "staccato"))
            Import_measure_note_notations_articulations_staccato(child, data);
        else if (IsName(child, "tenuto"))
            Import_measure_note_notations_articulations_tenuto(child, data);
    }
}

void CMusicXMLImport::Import_measure_note_notations_articulations_accent(CQNXmlElement* element,
                                                                        SXmlNoteData& data)
{
    data.m_nAccent = ArticulationMark(element);
    NoteUnplacedMark(element, data.m_nUnplacedMarks, CStemArticulation::kAccent);
}

void CMusicXMLImport::Import_measure_note_notations_articulations_strongaccent(CQNXmlElement* element,
                                                                              SXmlNoteData& data)
{
    data.m_nStrongAccent = ArticulationMark(element);
    NoteUnplacedMark(element, data.m_nUnplacedMarks, CStemArticulation::kSoftAccent);
}

void CMusicXMLImport::Import_measure_note_notations_articulations_staccato(CQNXmlElement* element,
                                                                          SXmlNoteData& data)
{
    data.m_nStaccato = ArticulationMark(element);
    NoteUnplacedMark(element, data.m_nUnplacedMarks, CStemArticulation::kStaccato);
}

void CMusicXMLImport::Import_measure_note_notations_articulations_tenuto(CQNXmlElement* element,
                                                                        SXmlNoteData& data)
{
    data.m_nTenuto = ArticulationMark(element);
    NoteUnplacedMark(element, data.m_nUnplacedMarks, CStemArticulation::kTenuto);
}

namespace {

// The counts (actual, normal) reduced, or (0, 0) when either leaves the
// counts a tuplet may show.
std::pair<long long, long long> TupletCounts(long long actual, long long normal)
{
    if (actual <= 0 || normal <= 0)
        return {0, 0};
    const long long divisor = std::gcd(actual, normal);
    actual /= divisor;
    normal /= divisor;
    if (actual > CMusicXMLImport::kMaxTupletCount || normal > CMusicXMLImport::kMaxTupletCount)
        return {0, 0};
    return {actual, normal};
}

// The usual counts of a tuplet of n equal parts: those the model gives the
// digit n, else n in the time of the largest power of two below n.
std::pair<long long, long long> UsualCounts(long long parts)
{
    if (parts < 2)
        return {0, 0};
    for (const TupletDigitRow& row : kTupletDigits)
        if (row.digit == parts)
            return {row.actual, row.normal};
    long long normal = 1;
    while (normal * 2 < parts)
        normal *= 2;
    return {parts, normal};
}

} // namespace

void CMusicXMLImport::SetTupletCounts(CTupletChunkData* tuplet, long long actual, long long normal)
{
    const auto found = m_tupletsShown.find(tuplet->GetID());
    if (found == m_tupletsShown.end()) {
        tuplet->SetData(static_cast<int>(actual), static_cast<int>(normal),
                        CTupletChunkData::GetStringFor(static_cast<int>(normal), static_cast<int>(actual)));
        return;
    }
    const STupletShown& shown = found->second;
    long long a = actual;
    long long n = normal;
    if (shown.m_nActual > 0 && shown.m_nNormal > 0) {
        a = shown.m_nActual;
        n = shown.m_nNormal;
    } else if (TupletCounts(shown.m_nNoteActual, shown.m_nNoteNormal) == std::make_pair(actual, normal)) {
        a = shown.m_nNoteActual;
        n = shown.m_nNoteNormal;
    }
    CString text;
    if (shown.m_shown == SXmlNoteData::ShownNumber::Both)
        text.Format("%lld:%lld", a, n);
    else if (shown.m_shown == SXmlNoteData::ShownNumber::Actual)
        text.Format("%lld", a);
    // The tuplet keeps the counts the file gives it (six in the time of
    // four stays 6:4) when they make the same ratio.
    const bool own = TupletCounts(a, n) == std::make_pair(actual, normal);
    tuplet->SetData(static_cast<int>(own ? a : actual), static_cast<int>(own ? n : normal), text);
}

void CMusicXMLImport::PlaceTupletBrackets()
{
    for (const auto& [id, shown] : m_tupletsShown) {
        auto* tuplet =
            shown.m_pStaff != nullptr ? dynamic_cast<CTupletChunkData*>(shown.m_pStaff->FindLongChunkByID(id)) : nullptr;
        if (tuplet == nullptr)
            continue;
        const bool below = shown.m_nPlacement != 0 ? shown.m_nPlacement == 2 : tuplet->StemsPointDown();
        tuplet->PlaceBracketAtStems(m_pOperator, below);
        if (shown.m_bNoBracket && shown.m_shown == SXmlNoteData::ShownNumber::None)
            tuplet->SetHidden(m_pOperator, true);
    }
    m_tupletsShown.clear();
}

std::pair<long long, long long> CMusicXMLImport::OpenTupletsProduct(const CMeasure* measure) const
{
    long long actual = 1;
    long long normal = 1;
    for (const auto& [number, open] : m_openTuplets) {
        if (open->GetVoice() != m_nTupletVoice)
            continue;
        const CLongChunkEnd* begin = open->GetBeginChunk();
        const auto nested = m_nestedTuplets.find(open);
        if (begin == nullptr || begin->GetMeasure() != measure || open->GetActual() <= 0 || open->GetNormal() <= 0 ||
            (nested != m_nestedTuplets.end() && nested->second.m_bPending))
            continue;
        actual *= open->GetActual();
        normal *= open->GetNormal();
        const long long divisor = std::gcd(actual, normal);
        actual /= divisor;
        normal /= divisor;
    }
    return {actual, normal};
}

CTupletChunkData* CMusicXMLImport::PendingOuterTuplet() const
{
    for (const auto& [number, open] : m_openTuplets) {
        if (open->GetVoice() != m_nTupletVoice)
            continue;
        const auto nested = m_nestedTuplets.find(open);
        if (nested != m_nestedTuplets.end() && nested->second.m_bPending && nested->second.m_pOuter == nullptr)
            return open;
    }
    return nullptr;
}

void CMusicXMLImport::ResolveNestedTuplets(CTupletChunkData* outer, long long actual, long long normal)
{
    const auto counts = TupletCounts(actual, normal);
    auto& own = m_nestedTuplets[outer];
    own.m_bPending = false;
    if (counts.first == 0 || counts.first == counts.second)
        return;
    SetTupletCounts(outer, counts.first, counts.second);
    for (auto& [tuplet, nested] : m_nestedTuplets) {
        if (nested.m_pOuter != outer || !nested.m_bPending)
            continue;
        nested.m_bPending = false;
        const auto inner = TupletCounts(nested.m_nActual * counts.second, nested.m_nNormal * counts.first);
        if (inner.first != 0 && inner.first != inner.second)
            SetTupletCounts(tuplet, inner.first, inner.second);
    }
}

void CMusicXMLImport::FinishNestedTuplet(CTupletChunkData* outer)
{
    const auto nested = m_nestedTuplets.find(outer);
    if (nested == m_nestedTuplets.end() || !nested->second.m_bPending || nested->second.m_pOuter != nullptr)
        return;
    // Nothing inside it lay outside its inner tuplets: its parts are taken
    // as equal ones.
    const auto usual = UsualCounts(nested->second.m_nChildren);
    ResolveNestedTuplets(outer, usual.first, usual.second);
}

void CMusicXMLImport::FinishNestedTuplets()
{
    std::vector<CTupletChunkData*> outers;
    for (const auto& [tuplet, nested] : m_nestedTuplets)
        if (nested.m_bPending && nested.m_pOuter == nullptr)
            outers.push_back(tuplet);
    for (CTupletChunkData* outer : outers)
        FinishNestedTuplet(outer);
    m_nestedTuplets.clear();
}

void CMusicXMLImport::MarkUnbracketedTuplet(const SXmlNoteValues& note, SXmlNoteData& data, const CMeasure* measure)
{
    // Notes whose time the file modifies without marking a tuplet (a time
    // modification alone) are grouped as a marked tuplet would group them:
    // from the first such note of the voice until they fill the time of
    // `normal` notes of its value.
    if (note.m_bChord || note.m_bGrace || !data.m_tuplets.empty() || note.m_nValue < kBreve ||
        note.m_nValue > k128th || note.m_nDuration <= 0)
        return;
    const bool modified = data.m_nActualNotes != data.m_nNormalNotes;
    const auto key = std::make_pair(measure, m_nTupletVoice);
    const auto group = m_unbracketedTuplets.find(key);
    SXmlNoteData::STupletMark mark;
    mark.m_nNumber = kUnbracketedTupletNumber;
    mark.m_shown = SXmlNoteData::ShownNumber::None;
    mark.m_bNoBracket = true;
    if (group != m_unbracketedTuplets.end()) {
        if (!modified || group->second.m_nActual != data.m_nActualNotes ||
            group->second.m_nNormal != data.m_nNormalNotes)
            return;
        // Durations counted in 32nds of a division.
        group->second.m_nLeft -= static_cast<long long>(note.m_nDuration) * 32;
        if (group->second.m_nLeft > 0)
            return;
        mark.m_bStop = true;
        m_unbracketedTuplets.erase(group);
        data.m_tuplets.push_back(mark);
        data.m_bTuplet = 1;
        return;
    }
    const bool voiceInTuplet = std::any_of(m_openTuplets.begin(), m_openTuplets.end(), [&](const auto& open) {
        const CLongChunkEnd* begin = open.second->GetBeginChunk();
        return open.second->GetVoice() == m_nTupletVoice && begin != nullptr && begin->GetMeasure() == measure;
    });
    if (!modified || voiceInTuplet)
        return;
    // `normal` plain notes of the value, in 32nds of a division.
    const long long whole = static_cast<long long>(data.m_nNormalNotes) * m_nDivisions * (1LL << (k128th - note.m_nValue));
    const long long left = whole - static_cast<long long>(note.m_nDuration) * 32;
    if (left <= 0)
        mark.m_bStop = true;
    else
        m_unbracketedTuplets[key] = {data.m_nActualNotes, data.m_nNormalNotes, left};
    data.m_tuplets.push_back(mark);
    data.m_bTuplet = 1;
}

int CMusicXMLImport::TupletKey(int number) const
{
    constexpr int kNumbers = 1 << 20;
    return m_nTupletVoice * kNumbers + std::clamp(number, 0, kNumbers - 1);
}

void CMusicXMLImport::FollowNestedTuplets(const SXmlNoteData& data, const CMeasure* measure)
{
    CTupletChunkData* outer = PendingOuterTuplet();
    if (outer == nullptr)
        return;
    // A note inside the pending tuplet but in none of its inner tuplets
    // shows its own counts.
    for (const auto& [number, open] : m_openTuplets) {
        if (open->GetVoice() != m_nTupletVoice)
            continue;
        const auto nested = m_nestedTuplets.find(open);
        if (nested != m_nestedTuplets.end() && nested->second.m_pOuter == outer)
            return;
    }
    ++m_nestedTuplets[outer].m_nChildren;
    const auto known = OpenTupletsProduct(measure);
    ResolveNestedTuplets(outer, data.m_nActualNotes * known.second, data.m_nNormalNotes * known.first);
}

void CMusicXMLImport::ImportTuplets(const SXmlNoteData& data, CMeasure* measure, CVerticalEventChunk* event)
{
    const int eventPosition = event->GetLogicalPos();
    const int after = ClampPlace(static_cast<long long>(eventPosition) + 1);
    // The tuplets this note begins, in the file's order (outer ones first).
    std::vector<const SXmlNoteData::STupletMark*> begun;
    for (const SXmlNoteData::STupletMark& mark : data.m_tuplets)
        if (m_openTuplets.count(TupletKey(mark.m_nNumber)) == 0 &&
            std::none_of(begun.begin(), begun.end(),
                         [&mark](const SXmlNoteData::STupletMark* other) { return other->m_nNumber == mark.m_nNumber; }))
            begun.push_back(&mark);
    const bool shown = std::all_of(begun.begin(), begun.end(), [](const SXmlNoteData::STupletMark* mark) {
        return mark->m_nActual != 0 && mark->m_nNormal != 0;
    });
    if (begun.empty())
        FollowNestedTuplets(data, measure);
    // The note's time modification is the product of every tuplet around
    // it: a tuplet inside others has the part of it theirs leave.
    const auto known = OpenTupletsProduct(measure);
    const auto combined = TupletCounts(static_cast<long long>(data.m_nActualNotes) * known.second,
                                       static_cast<long long>(data.m_nNormalNotes) * known.first);
    CTupletChunkData* pendingOuter = PendingOuterTuplet();
    CTupletChunkData* groupOuter = nullptr;
    for (const SXmlNoteData::STupletMark* mark : begun) {
        const int n = mark->m_nNumber;
        // Several tuplets begun on one note show their own counts when the
        // file gives them; otherwise the outer one learns its counts later
        // and the inner ones take the rest of the product.
        const bool several = begun.size() > 1;
        std::pair<long long, long long> counts = combined;
        SNestedTuplet nested;
        if (several && shown) {
            counts = TupletCounts(mark->m_nActual, mark->m_nNormal);
        } else if (several && mark == begun.front()) {
            nested.m_bPending = true;
        } else if (several || pendingOuter != nullptr) {
            nested.m_bPending = true;
            nested.m_pOuter = several ? groupOuter : pendingOuter;
        }
        if (!nested.m_bPending && (counts.first == 0 || counts.first == counts.second))
            continue;
        if (nested.m_bPending && (combined.first == 0 || combined.first == combined.second))
            continue;
        // A tuplet between the first and the last of several begun together
        // has no counts of its own to learn: it is left out.
        if (several && !shown && mark != begun.front() && mark != begun.back())
            continue;
        CTupletChunkData* tuplet = CTupletChunkData::Create(
            m_pOperator, measure, ClampPlace(static_cast<long long>(eventPosition) - 1), measure, after);
        if (tuplet == nullptr)
            continue;
        FileBeginBefore(*tuplet, *event);
        // Its members are the notes of its own voice: another voice beside
        // it keeps its plain values.
        tuplet->SetVoiceDirect(m_nTupletVoice);
        if (CDurationChunk* member = m_nTupletVoice >= 0 ? event->GetVoiceChunk(m_nTupletVoice) : nullptr)
            m_measureTuplets.emplace_back(tuplet, member);
        STupletShown& shown = m_tupletsShown[tuplet->GetID()];
        shown.m_shown = mark->m_shown;
        shown.m_nActual = mark->m_nActual;
        shown.m_nNormal = mark->m_nNormal;
        shown.m_nNoteActual = data.m_nActualNotes;
        shown.m_nNoteNormal = data.m_nNormalNotes;
        shown.m_nPlacement = mark->m_nPlacement;
        shown.m_bNoBracket = mark->m_bNoBracket;
        shown.m_pStaff = tuplet->GetStaff();
        if (nested.m_bPending) {
            nested.m_nActual = combined.first;
            nested.m_nNormal = combined.second;
            // Until its counts are known it shows the whole product.
            SetTupletCounts(tuplet, combined.first, combined.second);
            if (nested.m_pOuter != nullptr)
                ++m_nestedTuplets[nested.m_pOuter].m_nChildren;
            m_nestedTuplets[tuplet] = nested;
            if (groupOuter == nullptr)
                groupOuter = tuplet;
        } else {
            SetTupletCounts(tuplet, counts.first, counts.second);
        }
        m_openTuplets[TupletKey(n)] = tuplet;
    }
    for (const SXmlNoteData::STupletMark& mark : data.m_tuplets) {
        const auto open = m_openTuplets.find(TupletKey(mark.m_nNumber));
        if (open == m_openTuplets.end())
            continue;
        const bool justBegun = std::any_of(begun.begin(), begun.end(), [&mark](const SXmlNoteData::STupletMark* other) {
            return other->m_nNumber == mark.m_nNumber;
        });
        if (!justBegun) {
            CLongChunkEnd* begin = open->second->GetBeginChunk();
            CLongChunkEnd* end = open->second->GetEndChunk();
            if (end != nullptr && (begin == nullptr || after > begin->GetLogicalPos()))
                end->MoveTo(m_pOperator, after);
        }
        if (mark.m_bStop) {
            FinishNestedTuplet(open->second);
            m_openTuplets.erase(open);
        }
    }
}

bool CMusicXMLImport::CreateTie(CNoteChunk* note)
{
    if (note == nullptr)
        return false;
    const auto start = std::find_if(m_tieStarts.begin(), m_tieStarts.end(), [note](const CNoteChunk* candidate) {
        return candidate != note && candidate->GetPitch() == note->GetPitch() &&
               candidate->GetStaff() == note->GetStaff();
    });
    if (start == m_tieStarts.end())
        return false;
    CNoteChunk* first = *start;
    m_tieStarts.erase(std::remove(m_tieStarts.begin(), m_tieStarts.end(), first), m_tieStarts.end());
    first->TieWith(m_pOperator, note, false);
    return true;
}

bool CMusicXMLImport::CreateSlurs(SXmlNoteData& data, CStemChunk* stem)
{
    if (stem == nullptr || stem->GetVe() == nullptr || stem->GetVe()->GetMeasure() == nullptr)
        return false;
    CMeasure* stemMeasure = stem->GetVe()->GetMeasure();
    const int position = stem->GetLogicalPos();
    bool made = false;
    for (int i = 0; i < kSlotCount; ++i) {
        SSlurSlot& slot = m_slurSlots[i];
        switch (data.m_slurs[i].m_nType) {
        case 1:
            slot.m_nVoice = stem->GetVoice();
            slot.m_pMeasure = stemMeasure;
            slot.m_nPosition = ClampPlace(static_cast<long long>(position) - 1);
            slot.m_nPlacement = data.m_slurs[i].m_nPlacement;
            slot.m_pStem = stem;
            break;
        case 2: {
            if (slot.m_pMeasure == nullptr)
                break;
            // The slur stays in the staff it started in: walk the stem's
            // system to the measure of that staff.
            const int target = StaffOrder(slot.m_pMeasure);
            CMeasure* end = stemMeasure;
            for (int steps = 0; end != nullptr && end->GetStaff() != slot.m_pMeasure->GetStaff(); ++steps) {
                if (steps > kMaxStaves) {
                    end = nullptr;
                    break;
                }
                end = StaffOrder(end) >= target ? end->GetUpMeasure(false) : end->GetDownMeasure(false);
            }
            const int endPosition = ClampPlace(static_cast<long long>(position) + 1);
            if (end != nullptr && IsPlaceAfter(end, endPosition, slot.m_pMeasure, slot.m_nPosition)) {
                CSlurChunkData* slur =
                    CSlurChunkData::Create(m_pOperator, slot.m_pMeasure, slot.m_nPosition, end, endPosition);
                if (slur != nullptr) {
                    slur->SetVoiceDirect(slot.m_nVoice);
                    slur->GetPositionFromStems(m_pOperator, slot.m_nPlacement == 2);
                    m_slurs.push_back(slur);
                    if (slot.m_nPlacement == 0)
                        m_unplacedSlurs.insert(slur);
                    m_slurStems[slur] = {slot.m_pStem, stem};
                    made = true;
                }
            }
            slot = SSlurSlot();
            break;
        }
        case 3:
            if (slot.m_pMeasure != nullptr && stem->GetVoice() != slot.m_nVoice)
                slot.m_nVoice = -1;
            break;
        default:
            break;
        }
    }
    return made;
}

bool CMusicXMLImport::Import_measure_note(CQNXmlElement* element, int partIndex, int measureIndex, long long& time,
                                          CDurationChunk*& lastStem)
{
    SXmlPart* part = GetXmlPart(partIndex);
    if (part == nullptr)
        return false;
    SStaffEntry* firstEntry = GetStaff(part, 0);
    if (firstEntry == nullptr || firstEntry->m_pStaff == nullptr || !HasChildren(element))
        return false;
    CStaff* currentStaff = firstEntry->m_pStaff;

    SXmlNoteData data;
    SXmlNoteValues note;
    bool tieGiven = false;  // the note has a "tie" element of its own
    for (CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        const CString& name = child->m_strName;
        if (name == "chord") {
            note.m_bChord = true;
        } else if (name == "rest") {
            note.m_bRest = true;
            CString whole;
            note.m_bMeasureRest = child->Attribute("measure", whole) && whole == "yes";
            if (FindChild(child, "display-step") != nullptr) {
                ReadStepOctave(child, "display-step", "display-octave", note.m_nStep, note.m_nOctave);
                note.m_bRestPlaced = true;
            }
        } else if (name == "duration") {
            note.m_nDuration = ElementValue(child);
        } else if (name == "voice") {
            note.m_nVoice = std::clamp(ElementValue(child), -kMaxVoiceNumber, kMaxVoiceNumber);
        } else if (name == "staff") {
            note.m_nStaffNumber = std::max(1, ElementValue(child));
            SStaffEntry* entry = GetStaff(part, note.m_nStaffNumber - 1);
            if (entry == nullptr || entry->m_pStaff == nullptr)
                return false;
            currentStaff = entry->m_pStaff;
        } else if (name == "type") {
            note.m_nValue = NoteValueForType(child->m_strText);
            // A value beyond the model's is its nearest one times this factor.
            note.m_nValueFactor = XmlLookUp(kXmlNoteTypesBeyondModel, child->m_strText, 1);
            if (note.m_nValueFactor != 1)
                AddNotice(note.m_nValueFactor > 1 ? kNoticeLongerThanBreve : kNoticeShorterThan128th);
        } else if (name == "dot") {
            note.m_nDots = std::min(note.m_nDots + 1, CDurationChunk::kMaxDots);
        } else if (name == "pitch") {
            Import_measure_note_pitch(child, note.m_nStep, note.m_nOctave);
            ReadAlter(FindChild(child, "alter"), note.m_nAlter, note.m_bAlterKnown);
        } else if (name == "unpitched") {
            Import_measure_note_unpitched(child, note.m_nStep, note.m_nOctave);
        } else if (name == "grace") {
            note.m_bGrace = true;
            CString slash;
            note.m_nGraceKind =
                child->Attribute("slash", slash) && slash == "yes" ? kGraceAcciaccatura : kGraceAppoggiatura;
        } else if (name == "stem") {
            if (child->m_strText == "up")
                note.m_nStemDirection = -1;
            else if (child->m_strText == "down")
                note.m_nStemDirection = 1;
        } else if (name == "accidental") {
            Import_measure_note_accidental(child, note.m_nAccidental);
            note.m_bAccidentalGiven = true;
        } else if (name == "beam") {
            Import_measure_note_beam(child, note.m_bGrace ? note.m_nVoice + kGraceBeamKey : note.m_nVoice,
                                     currentStaff, note.m_pBeam, note.m_nHook);
        } else if (name == "notations") {
            Import_measure_note_notations(child, data);
        } else if (name == "time-modification") {
            Import_measure_note_timemodification(child, data);
        } else if (name == "tie") {
            CString type;
            tieGiven = true;
            if (child->Attribute("type", type)) {
                if (type == "start")
                    note.m_bTieStart = true;
                else if (type == "stop")
                    note.m_bTieStop = true;
            }
        } else if (name == "instrument") {
            child->Attribute("id", note.m_strInstrument);
        }
    }
    // A note that shows a tie ("tied") but gives no "tie" of its own
    // sounds as the tie it shows.
    if (!tieGiven) {
        note.m_bTieStart = data.m_bTiedStart;
        note.m_bTieStop = data.m_bTiedStop;
    }
    if (note.m_nValue == 0)
        CalculateDuration(static_cast<double>(note.m_nDuration) / std::max(1, m_nDivisions), note.m_nValue,
                          note.m_nDots);
    if (note.m_bRest && note.m_bMeasureRest && !note.m_bChord) {
        note.m_nValue = kWhole;
        note.m_nDots = 0;
    }
    const bool advances = !note.m_bChord && !note.m_bGrace;

    // A chord note takes the beam of the stem it joins; a beam in another
    // staff carries the note there with a cross-staff selector.
    if (note.m_bChord && lastStem != nullptr)
        note.m_pBeam = lastStem->GetBeam();
    int selector = kSelectorOwn;
    CStaff* beamStaff = note.m_pBeam != nullptr ? note.m_pBeam->GetStaff() : nullptr;
    if (beamStaff != nullptr && beamStaff != currentStaff) {
        selector = currentStaff->GetIndex() < beamStaff->GetIndex() ? kSelectorAbove : kSelectorBelow;
        currentStaff = beamStaff;
    }
    CMeasure* measure = currentStaff->GetMeasure(measureIndex);

    // The vertical event.
    const int place = NotePlace(time);
    CVerticalEventChunk* event = nullptr;
    if (measure == nullptr) {
        event = nullptr;
    } else if (note.m_bChord && lastStem != nullptr && lastStem->GetVe() != nullptr &&
               lastStem->GetVe()->GetMeasure() != nullptr) {
        // A further note of a chord stands in the event of its stem.
        event = lastStem->GetVe();
        if (!note.m_bGrace)
            m_nGraceCount = 0;
    } else if (note.m_bGrace) {
        // Grace events count up from the start of the note's time, each
        // one before the note's own event; a grace note past that room (or
        // past the bound of one run) is dropped.
        const int g = m_nGraceCount;
        // (From the note's place, kept inside the measure, back by the
        // units of one division.)
        const long long gracePlace = place - (PlaceOf(time + 1) - PlaceOf(time)) + g + 2;
        if (g < kMaxGraceNotes && gracePlace >= 0 && gracePlace < place) {
            ++m_nGraceCount;
            event = CVerticalEventChunk::Create(m_pOperator, measure, static_cast<int>(gracePlace));
            if (event != nullptr)
                event->SetGraceTypeDirect(note.m_nGraceKind);
        }
    } else {
        m_nGraceCount = 0;
        event = FindEventAt(measure, place);
        if (event == nullptr)
            event = CVerticalEventChunk::Create(m_pOperator, measure, place);
    }
    if (event == nullptr) {
        if (advances)
            time = MoveTime(time, note.m_nDuration);
        return true;
    }

    const int wanted = measure != nullptr ? VoiceSlot(measure, note.m_nVoice) : note.m_nVoice - 1;
    const int slot = event->CanAddVoice(wanted) ? wanted : event->FindFreeVoice();
    if (advances && slot != -1 && measure != nullptr)
        KeepVoiceOnset(measure, slot, time, note.m_nDuration);
    if (note.m_bRest) {
        if (slot != -1) {
            CRestChunk* made =
                CRestChunk::Create(m_pOperator, event, slot, static_cast<ENF_DURATION>(note.m_nValue));
            if (made != nullptr) {
                made->SetNumDotsDirect(note.m_nDots);
                if (data.m_nFermata != 0)
                    made->SetFermata(m_pOperator, data.m_nFermata);
                if (note.m_bRestPlaced)
                    PlaceRestAsWritten(made, note, measure, measureIndex, place);
                else
                    m_importedRests.push_back(made);
            }
        }
    } else {
        ImportNoteOnStem(part, note, currentStaff, measure, event, slot, selector, data, lastStem);
        // A fermata written on any note of a chord is the chord's.
        if (data.m_nFermata != 0 && lastStem != nullptr && lastStem->GetFermata() == 0)
            lastStem->SetFermata(m_pOperator, data.m_nFermata);
    }

    // Tuplets (open per measure) and the dynamics written in the note.
    const int eventPosition = event->GetLogicalPos();
    // The voice of the note's stem (a chord note's is that of the stem it
    // joins), else of the rest.
    m_nTupletVoice = !note.m_bRest && lastStem != nullptr ? lastStem->GetVoice() : slot;
    MarkUnbracketedTuplet(note, data, measure);
    // A plain value beyond the model's keeps its time as its nearest value
    // in a tuplet of its own that shows nothing (a 256th: a 128th two in the
    // time of one; a long: a breve one in the time of two).
    if (note.m_nValueFactor != 1 && !note.m_bChord && !note.m_bGrace && data.m_tuplets.empty() &&
        data.m_nActualNotes == 1 && data.m_nNormalNotes == 1) {
        data.m_nActualNotes = note.m_nValueFactor < 0 ? -note.m_nValueFactor : 1;
        data.m_nNormalNotes = note.m_nValueFactor > 0 ? note.m_nValueFactor : 1;
        SXmlNoteData::STupletMark mark;
        mark.m_nNumber = kValueTupletNumber;
        mark.m_bStop = true;
        mark.m_shown = SXmlNoteData::ShownNumber::None;
        mark.m_bNoBracket = true;
        data.m_tuplets.push_back(mark);
        data.m_bTuplet = 1;
    }
    if ((data.m_nActualNotes != 1 || data.m_nNormalNotes != 1) && data.m_bTuplet != 0)
        ImportTuplets(data, measure, event);
    else if (advances)
        FollowNestedTuplets(data, measure);
    for (CQNXmlElement* dynamics : data.m_dynamics)
        Import__dynamic(dynamics, event->GetMeasure(), ClampPlace(static_cast<long long>(eventPosition) - 1));

    if (advances)
        time = MoveTime(time, note.m_nDuration);
    return true;
}

void CMusicXMLImport::ImportNoteOnStem(SXmlPart* part, const SXmlNoteValues& values, CStaff* currentStaff,
                                       CMeasure* measure, CVerticalEventChunk* event, int slot, int selector,
                                       SXmlNoteData& data, CDurationChunk*& lastStem)
{
    CDurationChunk* stem = lastStem;
    if (!(values.m_bChord && lastStem != nullptr) && slot != -1) {
        const bool tablature = measure->IsTabulatureMeasure();
        const auto value = static_cast<ENF_DURATION>(values.m_nValue);
        CDurationChunk* made = tablature ? CTabulatureStemChunk::Create(m_pOperator, event, slot, value)
                                         : CStemChunk::Create(m_pOperator, event, slot, value);
        const uint32_t wanted = tablature ? CTabulatureStemChunk::kType : CStemChunk::kType;
        if (made != nullptr && made->GetType() == wanted) {
            if (!tablature)
                SetupNewStem(static_cast<CStemChunk*>(made), values, data);
            made->SetNumDotsDirect(values.m_nDots);
            if (values.m_nHook == 1)
                made->SetParamDirect(kStemParamPartialBeam, 1);
            else if (values.m_nHook == -1)
                made->SetParamDirect(kStemParamPartialBeam, 0);
            if (values.m_pBeam != nullptr) {
                values.m_pBeam->Associate(m_pOperator, made);
                values.m_pBeam->GetPitchesFromStems(m_pOperator);
            }
            lastStem = made;
            stem = made;
        }
    }
    if (stem == nullptr || stem->GetVe() == nullptr || stem->GetVe()->GetMeasure() == nullptr)
        return;

    if (stem->GetType() == CTabulatureStemChunk::kType) {
        if (static_cast<CTabulatureStemChunk*>(stem)->GetNotesCount() >= kMaxChordNotes)
            return;
        const int lines = std::max(1, measure->GetRealNumStaffLines());
        const int string = std::clamp(data.m_nString, 1, lines);
        CTabulatureNoteChunk* note =
            CTabulatureNoteChunk::CreateOnLine(m_pOperator, static_cast<CTabulatureStemChunk*>(stem), lines - string);
        if (note != nullptr)
            note->SetParam(m_pOperator, kNoteParamFret, data.m_nFret);
        return;
    }
    if (stem->GetType() != CStemChunk::kType)
        return;
    auto* ordinary = static_cast<CStemChunk*>(stem);
    if (ordinary->GetNotesCount() >= kMaxChordNotes)
        return;

    CMeasure* noteMeasure = ChooseNoteMeasure(stem->GetVe()->GetMeasure(), currentStaff, measure, selector);
    bool percussion = false;
    const int noteMeasureIndex = noteMeasure->GetSystem() != nullptr ? noteMeasure->GetSystem()->GetPosition() : -1;
    const int pitch = ImportNotePitch(part, values, noteMeasure, measure, noteMeasureIndex,
                                      stem->GetVe()->GetLogicalPos(), selector, percussion);
    if (!percussion && !values.m_strInstrument.IsEmpty()) {
        // The note's instrument plays its voice slot, once per staff entry.
        const auto instrument = part->m_instruments.find(values.m_strInstrument);
        const int voiceSlot = stem->GetVoice();
        SStaffEntry* entry = GetStaff(part, values.m_nStaffNumber - 1);
        if (instrument != part->m_instruments.end() && entry != nullptr && voiceSlot >= 0 &&
            voiceSlot < CVerticalEventChunk::kVoices && entry->m_nInstrumentReplaced[voiceSlot] == 0) {
            ReplaceMidiInstrument(currentStaff, voiceSlot, instrument->second);
            entry->m_nInstrumentReplaced[voiceSlot] = 1;
        }
    }

    CNoteChunk* note = CNoteChunk::Create(m_pOperator, ordinary, pitch);
    if (note == nullptr)
        return;
    note->SetAccidentalDirect(static_cast<unsigned char>(values.m_nAccidental));
    if (!percussion) {
        SPlacedNote placed;
        placed.m_pNote = note;
        placed.m_pNoteMeasure = noteMeasure;
        placed.m_nMeasureIndex = noteMeasureIndex;
        placed.m_nSelector = pitch & kPitchBandMask;
        placed.m_nStep = values.m_nStep;
        placed.m_nOctave = values.m_nOctave;
        placed.m_nAlter = values.m_nAlter;
        placed.m_bAlterKnown = values.m_bAlterKnown;
        placed.m_bAccidentalGiven = values.m_bAccidentalGiven;
        m_placedNotes.push_back(placed);
    }
    if (values.m_bTieStop)
        CreateTie(note);
    if (values.m_bTieStart)
        m_tieStarts.push_back(note);
    CreateSlurs(data, ordinary);
    if (ordinary->GetBeam() != nullptr)
        ordinary->GetBeam()->GetPitchesFromStems(m_pOperator);
}

void CMusicXMLImport::SetupNewStem(CStemChunk* stem, const SXmlNoteValues& values, const SXmlNoteData& data)
{
    if (values.m_nStemDirection != 0) {
        int height = std::abs(stem->GetHeight());
        if (values.m_bGrace)
            height /= 2;
        stem->SetHeight(m_pOperator, values.m_nStemDirection > 0 ? -height : height);
    } else if (!values.m_bGrace) {
        m_autoStems.push_back(stem);
    }
    stem->ManageNoteSides();
    if (data.m_nStaccato != 0 || data.m_nAccent != 0 || data.m_nStrongAccent != 0 || data.m_nTenuto != 0) {
        CStemArticulation set = stem->GetArticulation();
        ApplyMark(set, CStemArticulation::kStaccato, data.m_nStaccato);
        ApplyMark(set, CStemArticulation::kAccent, data.m_nAccent);
        ApplyMark(set, CStemArticulation::kSoftAccent, data.m_nStrongAccent);
        ApplyMark(set, CStemArticulation::kTenuto, data.m_nTenuto);
        stem->SetArticulation(m_pOperator, set);
        if (data.m_nUnplacedMarks != 0)
            m_unplacedMarks.emplace_back(stem, data.m_nUnplacedMarks);
    }
}

void CMusicXMLImport::PlaceUnplacedMarks()
{
    for (const auto& [stem, fields] : m_unplacedMarks) {
        CStemArticulation set = stem->GetArticulation();
        // A mark goes to the note head, away from the stem; where two
        // voices share the staff it goes to the stem's end instead, out of
        // the other voice's way.
        const CMeasure* measure = stem->GetParentMeasure();
        const bool shared = measure != nullptr && measure->GetVoicesCount() > 1;
        const unsigned char side = stem->IsStemDown() != shared ? 0xFF : 1;
        for (int field = 0; field < 8; ++field)
            if ((fields & (1u << field)) != 0 && set.GetByte(static_cast<CStemArticulation::Field>(field)) != 0)
                set.SetByte(static_cast<CStemArticulation::Field>(field), side);
        stem->SetArticulation(m_pOperator, set);
    }
}

namespace {

// Half the height of a rest's glyph in staff steps, by value (breve to
// 128th); at least the hit box the rest keeps.
int RestHalfHeight(const CRestChunk& rest)
{
    static constexpr int kSteps[] = {2, 1, 1, 1, 3, 2, 3, 4, 5, 6};
    const int value = rest.GetUsableDuration();
    const int steps = value >= kBreve && value <= k128th ? kSteps[value] : 2;
    const RestSize& size = CRestChunk::SizeOf(value);
    return std::max({steps, (size.up + 255) / 256, (size.down + 255) / 256});
}

} // namespace

void CMusicXMLImport::PlaceRestAsWritten(CRestChunk* rest, const SXmlNoteValues& values, CMeasure* measure,
                                          int measureIndex, int position)
{
    // A file names the line a rest would stand on as a note: the middle
    // line for most rests, the line above it for a whole rest or a breve,
    // which hang from that line (B4 and D5 on a treble staff).
    CClefChunk* clef = ClefInForce(measure, measureIndex, position);
    if (clef != nullptr && clef->GetClefType() == kClefPercussion)
        return;
    const int written = clef != nullptr
                            ? clef->GetStaffPitchForLetterPitch(values.m_nStep, values.m_nOctave + 1)
                            : CClefChunk::GetStaffPitchForLetterPitch(kClefTreble, values.m_nStep, values.m_nOctave + 1);
    const int hanging = rest->GetUsableDuration() <= kWhole ? 2 : 0;
    constexpr int kMiddle = CRestChunk::kDefaultBasePitch & 0xFFFF;
    const int offset = std::clamp((written & 0xFFFF) - kMiddle - hanging, -16, 16);
    rest->SetBasePitch(m_pOperator, CRestChunk::kDefaultBasePitch + offset);
}

void CMusicXMLImport::PlaceVoiceRests()
{
    // The furthest a rest is moved from the middle line, in steps.
    constexpr int kFurthest = 12;
    constexpr int kMiddle = CRestChunk::kDefaultBasePitch & 0xFFFF;
    for (CRestChunk* rest : m_importedRests) {
        const CMeasure* measure = rest->GetParentMeasure();
        if (measure == nullptr || measure->GetVoicesCount() < 2 ||
            rest->GetBasePitch() != CRestChunk::kDefaultBasePitch)
            continue;
        // Where voices share a staff, the rests of the upper voices (the
        // first and third) stand above the middle line and those of the
        // lower voices below it, clear of the notes the other voices sound
        // meanwhile; they move by whole spaces, as a rest keeps its place
        // among the lines.
        const bool up = rest->GetVoice() % 2 == 0;
        const int begin = rest->GetTimePos();
        const int end = begin + std::max(1, rest->GetLogTimeDur(false));
        int limit = kMiddle;  // the nearest edge the rest may have
        for (const CVerticalEventChunk* event : measure->GetVerticalEvents()) {
            for (const CDurationChunk* other : event->GetVoices()) {
                if (other == nullptr || other == rest || other->GetVoice() == rest->GetVoice() ||
                    dynamic_cast<const CRestChunk*>(other) != nullptr)
                    continue;
                const int from = other->GetTimePos();
                const int to = from + std::max(1, other->GetLogTimeDur(false));
                if (from >= end || to <= begin)
                    continue;
                const int high = other->GetHiPitch();
                const int low = other->GetLoPitch();
                if ((high & kPitchBandMask) != kPitchOwnStaff || (low & kPitchBandMask) != kPitchOwnStaff)
                    continue;
                // A head reaches a step above and below its pitch; one more
                // step keeps the rest off it.
                limit = up ? std::max(limit, (high & 0xFFFF) + 2) : std::min(limit, (low & 0xFFFF) - 2);
            }
        }
        const int half = RestHalfHeight(*rest);
        int offset = 2;
        while (offset < kFurthest && (up ? kMiddle + offset - half < limit : kMiddle - offset + half > limit))
            offset += 2;
        rest->SetBasePitch(m_pOperator, (CRestChunk::kDefaultBasePitch & ~0xFFFF) | (kMiddle + (up ? offset : -offset)));
    }
    m_importedRests.clear();
}

CMeasure* CMusicXMLImport::ChooseNoteMeasure(CMeasure* stemMeasure, CStaff* currentStaff, CMeasure* measure,
                                             int& selector)
{
    // The note's own measure: the current one, or its neighbour that a
    // cross-staff beam names (the current one when there is none).
    CMeasure* own = selector == kSelectorAbove   ? measure->GetUpMeasure(false)
                    : selector == kSelectorBelow ? measure->GetDownMeasure(false)
                                                 : measure;
    if (own == nullptr) {
        own = measure;
        selector = kSelectorOwn;
    }
    if (stemMeasure->GetStaff() == currentStaff)
        return own;
    // A chord note in another staff than the stem it joins: the selector
    // tells where its own staff lies from the stem's.  A staff that is not
    // next to the stem's cannot be reached from it: the note is then
    // spelled in the stem's own staff.
    if (own == stemMeasure->GetUpMeasure(false)) {
        selector = kSelectorAbove;
        return own;
    }
    if (own == stemMeasure->GetDownMeasure(false)) {
        selector = kSelectorBelow;
        return own;
    }
    selector = kSelectorOwn;
    return stemMeasure;
}

int CMusicXMLImport::ImportNotePitch(SXmlPart* part, const SXmlNoteValues& values, CMeasure* noteMeasure,
                                     CMeasure* measure, int measureIndex, int position, int selector,
                                     bool& percussion)
{
    CClefChunk* clef = ClefInForce(noteMeasure, measureIndex, position);
    percussion = clef != nullptr && clef->GetClefType() == kClefPercussion;
    // A staff without a clef reads as treble, as the model reads it when it
    // sounds and draws the note; putting every note on the bottom line
    // would lose the file's pitches.
    if (clef == nullptr)
        return CClefChunk::GetStaffPitchForLetterPitch(kClefTreble, values.m_nStep, values.m_nOctave + 1) | selector;
    if (!percussion)
        return clef->GetStaffPitchForLetterPitch(values.m_nStep, values.m_nOctave + 1) | selector;

    const int lines = measure->GetRealNumStaffLines();
    const int pitch = GetPitchForPercussionLetterOctave(lines, values.m_nStep, values.m_nOctave) | kSelectorOwn;
    if (!values.m_strInstrument.IsEmpty()) {
        // An instrument without an unpitched number is remembered as none
        // and teaches the drum set nothing.
        const auto unpitched = part->m_unpitched.emplace(values.m_strInstrument, 0).first;
        const int midi = std::min(unpitched->second, 128) - 1;
        CStaff* drumStaff = noteMeasure->GetStaff();
        if (midi >= 0 && drumStaff != nullptr && drumStaff->GetDrumSet().GetMidiPitch(lines, pitch) != midi) {
            CDrumSet drums = drumStaff->GetDrumSet();
            drums.SetMidiPitchForStaffPitch(lines, pitch, midi);
            drumStaff->SetDrumSet(m_pOperator, drums);
        }
    }
    return pitch;
}

CClefChunk* CMusicXMLImport::ClefInForce(CMeasure* measure, int measureIndex, int position)
{
    // The last clef at or before the place: a clef read earlier for a later
    // time (another voice's, before a backup) does not spell the notes
    // before it, even where nothing stands between them yet.
    CClefChunk* clef = nullptr;
    for (CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk->GetLogicalPos() > position)
            break;
        if (chunk->GetType() == CClefChunk::kType)
            clef = static_cast<CClefChunk*>(chunk);
    }
    if (clef == nullptr)
        clef = measure->GetBeginingClef();
    return clef != nullptr ? clef : ClefCarriedInto(measure, measureIndex);
}

CClefChunk* CMusicXMLImport::ClefBefore(CMeasure* measure, int measureIndex, const CVerticalEventChunk* event)
{
    // As the model files them: a clef counts for the events after it in the
    // measure's list, one at the event's own place too when it is filed
    // before the event.
    CClefChunk* clef = nullptr;
    const int position = event->GetLogicalPos();
    for (CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk == event || chunk->GetLogicalPos() > position)
            break;
        if (chunk->GetType() == CClefChunk::kType)
            clef = static_cast<CClefChunk*>(chunk);
    }
    if (clef == nullptr)
        clef = measure->GetBeginingClef();
    return clef != nullptr ? clef : ClefCarriedInto(measure, measureIndex);
}

CClefChunk* CMusicXMLImport::ClefCarriedInto(CMeasure* measure, int measureIndex)
{
    // Measures made during the import learn the clef carried into them only
    // when the layout is set up afterwards: until then the clef comes from
    // the nearest earlier measure of the staff that holds one.  Each staff
    // remembers how far back it was searched, so every measure is searched
    // once.
    CStaff* staff = measure->GetStaff();
    if (staff == nullptr || measureIndex <= 0)
        return nullptr;
    auto search = m_clefSearch.try_emplace(staff, -1, -1).first;
    int& searched = search->second.first;
    int& found = search->second.second;
    if (measureIndex - 1 < searched) {
        // An earlier measure than the ones searched: a walk of its own.
        for (int i = measureIndex - 1; i >= 0; --i) {
            CMeasure* earlier = staff->GetMeasure(i);
            CClefChunk* clef = earlier != nullptr ? earlier->GetClefForPos(std::numeric_limits<int>::max()) : nullptr;
            if (clef != nullptr)
                return clef;
        }
        return nullptr;
    }
    for (int i = measureIndex - 1; i > searched; --i) {
        CMeasure* earlier = staff->GetMeasure(i);
        if (earlier != nullptr && earlier->GetClefForPos(std::numeric_limits<int>::max()) != nullptr) {
            found = i;
            break;
        }
    }
    searched = measureIndex - 1;
    CMeasure* holder = found >= 0 ? staff->GetMeasure(found) : nullptr;
    return holder != nullptr ? holder->GetClefForPos(std::numeric_limits<int>::max()) : nullptr;
}

void CMusicXMLImport::RespellMeasureNotes(CMeasure* measure)
{
    for (std::size_t i = m_nMeasureNotesBegin; i < m_placedNotes.size(); ++i) {
        const SPlacedNote& placed = m_placedNotes[i];
        CStemChunk* stem = placed.m_pNote->GetStem();
        if (placed.m_pNoteMeasure != measure || stem == nullptr || stem->GetVe() == nullptr)
            continue;
        CClefChunk* clef = ClefBefore(measure, placed.m_nMeasureIndex, stem->GetVe());
        if (clef == nullptr || clef->GetClefType() == kClefPercussion || clef->GetClefType() == kClefTablature)
            continue;
        const int pitch = clef->GetStaffPitchForLetterPitch(placed.m_nStep, placed.m_nOctave + 1) | placed.m_nSelector;
        if (pitch != placed.m_pNote->GetPitch())
            placed.m_pNote->SetPitch(m_pOperator, pitch, true);
    }
}

void CMusicXMLImport::AddMissingAccidentals()
{
    // In the order of the music, so that an accidental given here is in
    // force for the notes after it.
    std::vector<std::tuple<int, int, int, std::size_t>> order;
    for (std::size_t i = 0; i < m_placedNotes.size(); ++i) {
        const CNoteChunk* note = m_placedNotes[i].m_pNote;
        const CMeasure* measure = note->GetParentMeasure();
        const CStemChunk* stem = note->GetStem();
        if (!m_placedNotes[i].m_bAlterKnown || m_placedNotes[i].m_bAccidentalGiven || measure == nullptr || measure->GetSystem() == nullptr ||
            stem == nullptr || stem->GetVe() == nullptr)
            continue;
        order.emplace_back(measure->GetSystem()->GetPosition(), StaffOrder(measure), stem->GetVe()->GetLogicalPos(), i);
    }
    std::sort(order.begin(), order.end());
    for (const auto& item : order) {
        const SPlacedNote& placed = m_placedNotes[std::get<3>(item)];
        CNoteChunk* note = placed.m_pNote;
        // The step's own sound; a staff that gives none (tablature,
        // percussion) is left alone.
        const int natural = note->GetMidiPitch(note->GetPitch(), kAccidentalNatural);
        if (natural == 0 || natural == note->GetMidiPitch(note->GetPitch(), kAccidentalSharp))
            continue;
        const int wanted = natural + placed.m_nAlter;
        // A note at the end of a tie sounds as the tie's first note.
        if (note->GetMidiPitch(false) == wanted || note->GetPrevTiedNote() != nullptr)
            continue;
        note->ChangeAccidental(m_pOperator, AccidentalFor(placed.m_nAlter));
        if (CVerticalEventChunk* event = note->GetStem()->GetVe())
            event->OnChangeAccidentalPitch();
    }
}

int CMusicXMLImport::VoiceSlot(const CMeasure* measure, int voice)
{
    constexpr int kSlots = CVerticalEventChunk::kVoices;
    if (voice >= 1 && voice <= kSlots) {
        m_voiceSlots.try_emplace({measure, voice}, voice - 1);
        return voice - 1;
    }
    if (voice < 1)
        return voice - 1;
    const auto known = m_voiceSlots.find({measure, voice});
    if (known != m_voiceSlots.end())
        return known->second;
    const auto taken = [&](int slot) {
        for (const auto& [key, used] : m_voiceSlots)
            if (key.first == measure && used == slot)
                return true;
        return false;
    };
    int slot = (voice - 1) % kSlots;
    for (int step = 0; step < kSlots && taken(slot); ++step)
        slot = (slot + 1) % kSlots;
    if (taken(slot))
        return voice - 1;
    m_voiceSlots.emplace(std::make_pair(measure, voice), slot);
    return slot;
}

void CMusicXMLImport::KeepVoiceOnset(CMeasure* measure, int slot, long long time, long long duration)
{
    // Rests of falling values (a breve down to a 128th) in units of a
    // 128th's divisions (1/32 of a quarter), at most a few per gap.
    constexpr int kMaxGapRests = 32;
    long long& end = m_voiceEnds.try_emplace({measure, slot}, 0).first->second;
    const __int128 unit = 32;
    __int128 at = static_cast<__int128>(end) * unit;
    const __int128 until = static_cast<__int128>(time) * unit;
    int made = 0;
    for (int value = kBreve; value <= k128th && at < until && made < kMaxGapRests;) {
        const __int128 length = static_cast<__int128>(m_nDivisions) << (9 - value);
        if (at + length > until) {
            ++value;
            continue;
        }
        const int place = NotePlace(static_cast<long long>(at / unit));
        CVerticalEventChunk* event = FindEventAt(measure, place);
        if (event == nullptr)
            event = CVerticalEventChunk::Create(m_pOperator, measure, place);
        if (event != nullptr && event->CanAddVoice(slot))
            if (CRestChunk* rest = CRestChunk::Create(m_pOperator, event, slot, static_cast<ENF_DURATION>(value)))
                rest->SetHidden(m_pOperator, true);
        at += length;
        ++made;
    }
    end = std::max(end, MoveTime(time, duration));
}

void CMusicXMLImport::SetAutomaticStemDirections()
{
    const std::set<const CStemChunk*> automatic(m_autoStems.begin(), m_autoStems.end());
    std::map<const CMeasure*, bool> severalVoices;
    const auto hasSeveralVoices = [&severalVoices](const CMeasure* measure) {
        const auto known = severalVoices.find(measure);
        if (known != severalVoices.end())
            return known->second;
        unsigned used = 0;
        for (const CVerticalEventChunk* event : measure->GetVerticalEvents())
            for (int slot = 0; slot < CVerticalEventChunk::kVoices; ++slot)
                if (event->GetVoiceChunk(slot) != nullptr)
                    used |= 1u << slot;
        const bool several = (used & (used - 1)) != 0;
        severalVoices.emplace(measure, several);
        return several;
    };
    // Middle line of a five-line staff: a note on or above it is "above".
    constexpr int kMiddleLine = 0x8004;
    std::set<const CBeamChunkData*> done;
    for (CStemChunk* stem : m_autoStems) {
        CVerticalEventChunk* event = stem->GetVe();
        const CMeasure* measure = event != nullptr ? event->GetMeasure() : nullptr;
        if (measure == nullptr)
            continue;
        std::vector<CStemChunk*> group{stem};
        CBeamChunkData* beam = stem->GetBeam();
        if (beam != nullptr) {
            if (!done.insert(beam).second)
                continue;
            group.clear();
            for (CDurationChunk* chunk : beam->GetStems()) {
                auto* member = dynamic_cast<CStemChunk*>(chunk);
                if (member == nullptr || automatic.count(member) == 0) {
                    group.clear();
                    break;
                }
                group.push_back(member);
            }
            if (group.empty())
                continue;
        }
        bool down = false;
        if (hasSeveralVoices(measure)) {
            const int slot = stem->GetVoice();
            down = slot == 1 || slot == 3;
        } else {
            int above = -1;
            int below = -1;
            for (const CStemChunk* member : group)
                for (const CNoteChunk* note : member->GetNotes().GetList()) {
                    const int pitch = note->GetPitch();
                    const int band = pitch & kPitchBandMask;
                    if (band == kPitchStaffAbove || band == kPitchStaffBelow)
                        continue;
                    above = std::max(above, (pitch & 0xFFFF) - kMiddleLine);
                    below = std::max(below, kMiddleLine - (pitch & 0xFFFF));
                }
            down = above >= 0 && above >= below;
        }
        for (CStemChunk* member : group) {
            const int height = member->GetHeight();
            if ((height < 0) != down)
                member->SetHeight(m_pOperator, -height);
            member->ManageNoteSides();
        }
        if (beam != nullptr)
            beam->GetPitchesFromStems(m_pOperator);
    }
}

} // namespace qn
