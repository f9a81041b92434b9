// The `note` elements of the MusicXML export: one per note head of a stem,
// per tablature note and per rest, with pitch, duration, voice, type,
// accidental, beams, notations and lyrics.
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "MIDI/Model/MidiNote.h"

#include "IO/XML/XMLCreator.h"
#include "MIDI/Model/MidiModel.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/GlissChunkData.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

using Marks = CStemArticulation;

// Dynamic kinds of a stem's sforzato mark.
constexpr int kDynamicSf = 11;
constexpr int kDynamicSfz = 12;
// A stem's bowing byte for an up bow; any other non-zero byte is a down bow.
constexpr int kBowingUp = -2;
// The highest beam level a note writes.
constexpr int kMaxBeamLevel = 6;
// The most strokes a `tremolo` tells (readers refuse more).
constexpr int kMaxTremoloMarks = 8;
// The octaves MusicXML names; a note placed beyond them (a damaged or
// misplaced one) is written at the nearest.
constexpr int kLowestOctave = 0;
constexpr int kHighestOctave = 9;

int WrittenOctave(int octave)
{
    return std::clamp(octave, kLowestOctave, kHighestOctave);
}

int Mark(const CStemChunk& stem, Marks::Field field)
{
    return stem.GetArticulation().GetPlacement(field);
}

bool HasOrnament(const CStemChunk& stem)
{
    return stem.GetTrillCount() > 0 || Mark(stem, Marks::kTurn) != 0 || Mark(stem, Marks::kMordent) != 0 ||
           Mark(stem, Marks::kInvertedMordent) != 0 || stem.GetArticulation().GetByte(Marks::kTremoloStrokes) != 0 ||
           stem.GetLongTremolo() != nullptr;
}

bool HasArticulation(const CStemChunk& stem)
{
    return Mark(stem, Marks::kAccent) != 0 || Mark(stem, Marks::kSoftAccent) != 0 ||
           Mark(stem, Marks::kStaccato) != 0 || Mark(stem, Marks::kTenuto) != 0;
}

// An empty element with one attribute.
void EmptyWith(CXMLCreator& xml, const char* name, const char* attribute, const CString& value)
{
    xml.StartElement(name, true, true);
    xml.AddAttribute(attribute, value);
    xml.FinishAttributeSection();
}

// The empty element of one end of a numbered span: its type, its number
// and, when given, its orientation; nothing for number 0 (a span the
// number manager had no number for).
void SpanEnd(CXMLCreator& xml, const char* name, const char* type, int number, const char* orientation = nullptr)
{
    if (number == 0)
        return;
    xml.StartElement(name, true, true);
    xml.AddAttribute("type", type);
    xml.AddAttribute("number", number);
    if (orientation != nullptr)
        xml.AddAttribute("orientation", orientation);
    xml.FinishAttributeSection();
}

// A note under a clef that gives no pitches (a drum or tablature clef set
// in the middle of a pitched staff) shows its place, as on a drum staff:
// its letter under such a clef would name no pitch at all.
bool UnderClefWithoutPitches(const CNoteChunk& note, const CStemChunk& stem)
{
    const CVerticalEventChunk* event = stem.GetVe();
    const CClefChunk* clef = event != nullptr ? event->GetClef(note.GetPitch() & kPitchBandMask) : nullptr;
    return clef != nullptr && (clef->GetClefType() == kClefPercussion || clef->GetClefType() == kClefTablature);
}

// The plain value (1 breve to 9 128th) and dots (up to three) that last the
// duration at the divisions; false when none does.
bool PlainValueOf(int duration, int divisions, int& value, int& dots)
{
    for (int v = kBreve; v <= k128th; ++v) {
        const long long shift = kQuarter - v;
        const long long plain = shift >= 0 ? static_cast<long long>(divisions) << shift
                                           : static_cast<long long>(divisions) >> -shift;
        if (plain <= 0 || (shift < 0 && (static_cast<long long>(divisions) & ((1LL << -shift) - 1)) != 0))
            continue;
        long long length = plain;
        for (int d = 0; d <= 3; ++d) {
            if (d > 0) {
                if ((plain & ((1LL << d) - 1)) != 0)
                    break;
                length += plain >> d;
            }
            if (length == duration) {
                value = v;
                dots = d;
                return true;
            }
        }
    }
    return false;
}

// The note's tie in (`incoming`) or out, unless it joins two notes that
// the performance does not join (another pitch, or a note that does not
// go on where the first ends): readers would tie the note to the next one
// of its pitch instead.
CTieChunkData* JoiningTie(const CNoteChunk& note, bool incoming)
{
    CTieChunkData* tie = note.GetTie(incoming ? 0 : 1);
    if (tie == nullptr)
        return nullptr;
    CNoteChunk* first = tie->GetFirstNote();
    CNoteChunk* last = tie->GetLastNote();
    // A tie that ends nowhere is written as it stands.
    if (first == nullptr || last == nullptr || first == last)
        return tie;
    // The written letters and octaves (a tied note keeps its accidental
    // over the bar line without showing it).
    first->CalculateMusicPitch();
    last->CalculateMusicPitch();
    if (first->GetMusicPitch() != last->GetMusicPitch())
        return nullptr;
    // ... and the second note goes on where the first ends.
    const CStemChunk* stem = first->GetStem();
    const CMeasure* from = first->GetParentMeasure();
    const CMeasure* to = last->GetParentMeasure();
    if (stem == nullptr || from == nullptr || to == nullptr)
        return nullptr;
    constexpr long long kSlack = 5;  // tuplets' rounded times
    const long long end = static_cast<long long>(first->GetTimePos()) + stem->GetLogTimeDur(true);
    if (from == to)
        return std::llabs(end - last->GetTimePos()) <= kSlack ? tie : nullptr;
    if (from->GetNextMeasure() != to)
        return nullptr;
    // The first note reaches the end of its bar as the export writes it
    // (a pickup, or a bar that plays as long as it holds, is that long).
    const long long barEnd = CENFtoMusicXML::WrittenBarTime(from->GetSystem(), from->GetTimeLength());
    return last->GetTimePos() <= kSlack && end + kSlack >= barEnd ? tie : nullptr;
}

// "above" for a negative mark, "below" otherwise.
const char* AboveWhenNegative(int mark)
{
    return mark < 0 ? "above" : "below";
}

} // namespace

const char* CENFtoMusicXML::NoteTypeWord(int value)
{
    if (value < 1 || value > static_cast<int>(kNoteTypeWords.size()))
        return nullptr;
    return kNoteTypeWords[static_cast<std::size_t>(value - 1)];
}

const char* CENFtoMusicXML::AccidentalWord(int code)
{
    const int plain = code & ~static_cast<int>(kAccidentalParenthesis);
    for (const AccidentalWordRow& row : kAccidentalWords)
        if (row.code == plain)
            return row.word;
    return nullptr;
}

char CENFtoMusicXML::StepLetter(int diatonic)
{
    return kStepLetters[((diatonic % 7) + 7) % 7];
}

int CENFtoMusicXML::StepOctave(int diatonic)
{
    // Rounded down, so that letter and octave name the same pitch below 0.
    return diatonic / 7 - (diatonic % 7 < 0 ? 1 : 0);
}

int CENFtoMusicXML::PercussionDisplayStep(int pitch, int visibleLines)
{
    int k = 0;
    switch (visibleLines) {
    case 5: k = 4; break;
    case 4: k = 3; break;
    case 2: k = -2; break;
    default: break;
    }
    return (pitch & 0xFFFF) - 0x8000 + k + 26;
}

void CENFtoMusicXML::AddStem(CXMLCreator& xml, CStemChunk* stem, int staffIndex, int staffCount, bool first,
                             const CMusicXMLPart& part, const NoteSpan& span)
{
    if (stem == nullptr)
        return;
    const int sforzato = Mark(*stem, Marks::kSforzato);
    if (sforzato != 0 && !span.tieIn) {
        const int kind = sforzato == 1 ? kDynamicSf : kDynamicSfz;
        AddDynamicsSymbol(xml, 1, kind, GetDefaultDynaVal(static_cast<unsigned char>(kind)), staffIndex);
    }
    const int grace = stem->GetGraceType();
    const CMeasure* measure = stem->GetParentMeasure();
    const bool percussion = measure != nullptr && measure->IsPercussionMeasure();
    CNoteChunk* firstNote = stem->GetFirstNote();
    for (CNoteChunk* note = firstNote; note != nullptr; note = stem->GetNextNote(note)) {
        xml.StartElement("note", false, false);
        if (grace != kGraceNone && !span.tieIn)
            EmptyWith(xml, "grace", "slash", stem->HasBeam() || grace == kGraceAppoggiatura ? "no" : "yes");
        if (note != firstNote)
            xml.StartElement("chord", true, false);
        if (percussion || UnderClefWithoutPitches(*note, *stem)) {
            const int lines = measure != nullptr ? measure->GetRealNumStaffLines() : 5;
            const int x = PercussionDisplayStep(note->GetPitch(), lines);
            xml.StartElement("unpitched", false, false);
            xml.AddSimpleElement("display-step", CString(StepLetter(x)));
            xml.AddSimpleElement("display-octave", WrittenOctave(StepOctave(x)));
            xml.FinishElement();
        } else {
            note->CalculateMusicPitch();
            note->CalculateMusicAccidental();
            const int q = note->GetMusicPitch();
            xml.StartElement("pitch", false, false);
            xml.AddSimpleElement("step", CString(StepLetter(q)));
            if (note->GetMusicAccidental() != 0)
                xml.AddSimpleElement("alter", note->GetMusicAccidental());
            xml.AddSimpleElement("octave", WrittenOctave(StepOctave(q) + stem->GetOctavaModifier() - 1));
            xml.FinishElement();
        }

        int shift = 0;
        const int band = CStemChunk::BandIndex(note->GetPitch());
        if (band == 0 && staffIndex > 0)
            shift = -1;
        else if (band == 2 && staffIndex >= 0 && staffIndex < staffCount - 1)
            shift = 1;

        CString instrument;
        if (percussion)
            instrument.Format("%s-M%i", static_cast<const char*>(part.m_strId), note->GetMidiPitch(false));
        else
            instrument = part.NoteInstrumentId(std::max(staffIndex, 0), stem->GetVoice());

        // A note cut at a bar line ties into what is left of it; that rest
        // carries the note's own tie out.
        const bool tieStop = span.tieIn || JoiningTie(*note, true) != nullptr;
        const bool tieStart = span.tieOut || JoiningTie(*note, false) != nullptr;
        PutDurationProperties(xml, stem, tieStop, tieStart,
                              span.tieIn ? kAccidentalNone : static_cast<ENF_ACCIDENTAL>(note->GetAccidental()),
                              std::max(staffIndex + 1, 1), grace != kGraceNone && !span.tieIn, instrument,
                              span.duration, span.voice);
        // The voice above is numbered among the own staff's voices, also for
        // a note drawn on the neighbouring staff (written there with its
        // `staff` below): so it never joins a voice of that staff at a time
        // that voice already fills.
        if (stem->GetUsableDuration() <= kWhole)
            xml.AddSimpleElement("stem", "none");
        else
            xml.AddSimpleElement("stem", stem->IsStemDown() ? "down" : "up");
        if (staffIndex >= 0)
            xml.AddSimpleElement("staff", staffIndex + 1 + shift);
        if (!span.tieIn)
            PutBeam(xml, stem);
        PutNotations(xml, note, note == firstNote, span);
        if (note == firstNote && first && !span.tieIn)
            PutLyric(xml, stem->GetVe());
        xml.FinishElement();
    }
}

void CENFtoMusicXML::AddTabulatureStem(CXMLCreator& xml, CTabulatureStemChunk* stem, int staffIndex, int, bool first,
                                       const NoteSpan& span)
{
    if (stem == nullptr)
        return;
    CNoteBaseChunk* firstNote = stem->GetFirstNote();
    for (CNoteBaseChunk* note = firstNote; note != nullptr; note = stem->GetNextNote(note)) {
        xml.StartElement("note", false, false);
        if (note != firstNote)
            xml.StartElement("chord", true, false);
        int octave = 0;
        int step = 0;
        bool black = false;
        CMidiNote::GetMusicPitch(note->GetMidiPitch(false), octave, step, black);
        xml.StartElement("pitch", false, false);
        xml.AddSimpleElement("step", CString(StepLetter(step)));
        if (black)
            xml.AddSimpleElement("alter", 1);
        xml.AddSimpleElement("octave", WrittenOctave(octave - 1));
        xml.FinishElement();
        PutDurationProperties(xml, stem, false, false, kAccidentalNone, std::max(staffIndex + 1, 1), false,
                              CString(), span.duration);
        xml.AddSimpleElement("stem", "none");
        if (staffIndex >= 0)
            xml.AddSimpleElement("staff", staffIndex + 1);
        PutBeam(xml, stem);
        PutNotations(xml, note, note == firstNote);
        if (note == firstNote && first)
            PutLyric(xml, stem->GetVe());
        xml.FinishElement();
    }
}

void CENFtoMusicXML::AddRest(CXMLCreator& xml, CRestChunk* rest, int staffIndex, bool first, const NoteSpan& span,
                             bool wholeMeasure)
{
    if (rest == nullptr)
        return;
    xml.StartElement("note", false, false);
    if (wholeMeasure) {
        xml.StartElement("rest", true, true);
        xml.AddAttribute("measure", CString("yes"));
        xml.FinishAttributeSection();
    } else {
        xml.StartElement("rest", true, false);
    }
    PutDurationProperties(xml, rest, false, false, kAccidentalNone, std::max(staffIndex + 1, 1), false, CString(),
                          span.duration);
    if (staffIndex >= 0)
        xml.AddSimpleElement("staff", staffIndex + 1);
    PutNotations(xml, rest, true);
    if (first)
        PutLyric(xml, rest->GetVe());
    xml.FinishElement();
}

void CENFtoMusicXML::PutDurationProperties(CXMLCreator& xml, CDurationChunk* chunk, bool tieStop, bool tieStart,
                                           ENF_ACCIDENTAL accidental, int staffNumber, bool grace,
                                           const CString& instrumentId, int writtenDuration, int writtenVoice)
{
    const int own = chunk->CalculateMusicXMLDuration(m_nDivisions);
    const bool changed = writtenDuration >= 0 && writtenDuration != own;
    if (!grace)
        xml.AddSimpleElement("duration", changed ? writtenDuration : own);
    if (tieStop)
        EmptyWith(xml, "tie", "type", "stop");
    if (tieStart)
        EmptyWith(xml, "tie", "type", "start");
    if (!instrumentId.IsEmpty())
        EmptyWith(xml, "instrument", "id", instrumentId);

    int n = staffNumber;
    if (CBeamChunkData* beam = chunk->GetBeam())
        n = m_beamVoices.emplace(beam, staffNumber).first->second;
    xml.AddSimpleElement("voice", (writtenVoice >= 0 ? writtenVoice : chunk->GetVoice()) + 4 * n - 3);

    if (changed) {
        // The part of a note a bar line leaves: its value is what it lasts,
        // when a plain value (with dots) lasts that long; else none is named.
        int value = 0;
        int dots = 0;
        if (PlainValueOf(writtenDuration, m_nDivisions, value, dots)) {
            PutDurationWord(xml, "type", static_cast<ENF_DURATION>(value));
            for (int i = 0; i < dots; ++i)
                xml.StartElement("dot", true, false);
        }
        if (accidental != kAccidentalNone)
            PutAccidental(xml, accidental);
        return;
    }
    PutDurationWord(xml, "type", chunk->GetDuration());
    for (int i = 0; i < chunk->GetUsableDots(); ++i)
        xml.StartElement("dot", true, false);
    if (accidental != kAccidentalNone)
        PutAccidental(xml, accidental);
    int actual = 1;
    int normal = 1;
    ENF_DURATION type = kWhole;
    if (!grace && chunk->GetTimeModification(actual, normal, type)) {
        xml.StartElement("time-modification", false, false);
        xml.AddSimpleElement("actual-notes", actual);
        xml.AddSimpleElement("normal-notes", normal);
        xml.FinishElement();
    }
}

void CENFtoMusicXML::PutDurationWord(CXMLCreator& xml, const CString& elementName, ENF_DURATION value)
{
    if (const char* word = NoteTypeWord(value))
        xml.AddSimpleElement(elementName, word);
}

void CENFtoMusicXML::PutAccidental(CXMLCreator& xml, ENF_ACCIDENTAL accidental)
{
    // A code without a word writes nothing: an empty `accidental` is no
    // accidental MusicXML knows, and readers refuse the file for it.
    const char* word = AccidentalWord(accidental);
    if (word == nullptr)
        return;
    xml.StartElement("accidental", false, true);
    xml.AddAttribute("parentheses", (accidental & kAccidentalParenthesis) != 0 ? "yes" : "no");
    xml.FinishAttributeSection();
    xml.AddText(word);
    xml.FinishElement();
}

void CENFtoMusicXML::PutAccidental_Mark(CXMLCreator& xml, ENF_ACCIDENTAL accidental, int placement)
{
    const char* word = AccidentalWord(accidental);
    if (accidental == kAccidentalNone || word == nullptr)
        return;
    xml.StartElement("accidental-mark", false, placement != 0);
    if (placement != 0) {
        xml.AddAttribute("placement", placement < 0 ? "above" : "below");
        xml.FinishAttributeSection();
    }
    xml.AddText(word);
    xml.FinishElement();
}

void CENFtoMusicXML::PutBeam(CXMLCreator& xml, CDurationChunk* chunk)
{
    int left = 0;
    int right = 0;
    int leftHook = 0;
    int rightHook = 0;
    chunk->GetLeftRightBeams(left, right, true);
    chunk->GetLeftRightBeams(leftHook, rightHook, false);
    for (int n = 1; n <= kMaxBeamLevel; ++n) {
        if (left < n && right < n && leftHook < n && rightHook < n)
            continue;
        const char* value = nullptr;
        if (left >= n)
            value = right >= n ? "continue" : "end";
        else if (right >= n)
            value = "begin";
        else
            value = leftHook >= n ? "backward hook" : "forward hook";
        xml.StartElement("beam", false, true);
        xml.AddAttribute("number", n);
        xml.FinishAttributeSection();
        xml.AddText(value);
        xml.FinishElement();
    }
}

void CENFtoMusicXML::PutNotations(CXMLCreator& xml, CChunk* chunk, bool first, const NoteSpan& span)
{
    if (chunk == nullptr)
        return;
    switch (chunk->GetType()) {
    case CNoteChunk::kType: {
        auto* note = static_cast<CNoteChunk*>(chunk);
        CStemChunk* stem = note->GetStem();
        if (stem == nullptr)
            return;
        // The tie a bar line's cut makes has an id of its own.
        const uint32_t cutTie = note->GetID() ^ 0x80000000u;
        if (span.tieIn) {
            // What is left of a cut note: its ties only.
            xml.StartElement("notations", false, false);
            SpanEnd(xml, "tied", "stop", m_tieNumbers.Remove(cutTie));
            if (CTieChunkData* tie = JoiningTie(*note, false))
                AddTie(xml, tie, true);
            xml.FinishElement();
            return;
        }
        const bool ornaments = HasOrnament(*stem);
        const bool bowing = Mark(*stem, Marks::kBowing) != 0;
        const bool articulations = HasArticulation(*stem);
        const bool arpeggio = note->IsInArpeggio();
        CTieChunkData* tieIn = JoiningTie(*note, true);
        CTieChunkData* tieOut = JoiningTie(*note, false);
        if (tieIn == nullptr && tieOut == nullptr && !span.tieOut &&
            note->GetGlissando(true) == nullptr && note->GetGlissando(false) == nullptr && stem->GetFermata() == 0 &&
            stem->GetTupletCount() == 0 && stem->GetSlurCount() == 0 && !arpeggio && !ornaments && !bowing &&
            !articulations)
            return;
        xml.StartElement("notations", false, false);
        if (tieIn != nullptr)
            AddTie(xml, tieIn, false);
        if (span.tieOut)
            SpanEnd(xml, "tied", "start", m_tieNumbers.Assign(cutTie));
        else if (tieOut != nullptr)
            AddTie(xml, tieOut, true);
        if (first) {
            for (int i = 0; i < stem->GetSlurCount(); ++i) {
                CSlurChunkData* slur = stem->GetSlur(i);
                if (slur != nullptr && slur->GetNumVerticalEvents() >= 2)
                    AddSlur(xml, slur, stem);
            }
            for (int i = 0; i < stem->GetTupletCount(); ++i)
                AddTuplet(xml, stem->GetTuplet(i), stem);
        }
        if (CGlissChunkData* gliss = note->GetGlissando(true))
            AddGlissando(xml, gliss, false);
        if (CGlissChunkData* gliss = note->GetGlissando(false))
            AddGlissando(xml, gliss, true);
        if (ornaments)
            PutOrnaments(xml, stem);
        if (bowing)
            PutTechnical(xml, stem, nullptr);
        if (articulations)
            PutArticulations(xml, stem);
        if (stem->GetFermata() != 0)
            PutFermata(xml, stem);
        if (arpeggio)
            PutArpeggio(xml, stem);
        xml.FinishElement();
        return;
    }
    case CRestChunk::kType: {
        auto* rest = static_cast<CRestChunk*>(chunk);
        if (rest->GetTupletCount() == 0 && rest->GetFermata() == 0)
            return;
        xml.StartElement("notations", false, false);
        for (int i = 0; i < rest->GetTupletCount(); ++i)
            AddTuplet(xml, rest->GetTuplet(i), rest);
        if (rest->GetFermata() != 0)
            PutFermata(xml, rest);
        xml.FinishElement();
        return;
    }
    case CTabulatureNoteChunk::kType: {
        auto* note = static_cast<CTabulatureNoteChunk*>(chunk);
        CDurationChunk* stem = note->GetParent();
        xml.StartElement("notations", false, false);
        if (stem != nullptr && first)
            for (int i = 0; i < stem->GetTupletCount(); ++i)
                AddTuplet(xml, stem->GetTuplet(i), stem);
        PutTechnical(xml, nullptr, note);
        if (stem != nullptr && stem->GetFermata() != 0)
            PutFermata(xml, stem);
        xml.FinishElement();
        return;
    }
    default:
        return;
    }
}

void CENFtoMusicXML::AddTie(CXMLCreator& xml, CTieChunkData* tie, bool start)
{
    const int number = start ? m_tieNumbers.Assign(tie->GetID()) : m_tieNumbers.Remove(tie->GetID());
    SpanEnd(xml, "tied", start ? "start" : "stop", number, tie->IsBelow() ? "under" : "over");
}

void CENFtoMusicXML::AddSlur(CXMLCreator& xml, CSlurChunkData* slur, CStemChunk* stem)
{
    if (stem == slur->GetFirstStem())
        SpanEnd(xml, "slur", "start", m_slurNumbers.Assign(slur->GetID()));
    if (stem == slur->GetLastStem())
        SpanEnd(xml, "slur", "stop", m_slurNumbers.Remove(slur->GetID()));
}

void CENFtoMusicXML::AddTuplet(CXMLCreator& xml, CTupletChunkData* tuplet, CDurationChunk* chunk)
{
    if (tuplet == nullptr)
        return;
    const bool isFirst = tuplet->IsFirst(chunk);
    const bool isLast = tuplet->IsLast(chunk);
    if (!isFirst && !isLast)
        return;
    ENF_DURATION type = kQuarter;
    int dots = 0;
    if (!tuplet->InferTupletType(m_nDivisions, type, dots))
        return;
    dots = std::clamp(dots, 0, CDurationChunk::kMaxDots);
    if (isFirst) {
        const int number = m_tupletNumbers.Assign(tuplet->GetID());
        if (number == 0)
            return;
        xml.StartElement("tuplet", false, true);
        xml.AddAttribute("type", "start");
        xml.AddAttribute("number", number);
        xml.FinishAttributeSection();
        for (const bool actual : {true, false}) {
            xml.StartElement(actual ? "tuplet-actual" : "tuplet-normal", false, false);
            xml.AddSimpleElement("tuplet-number", actual ? tuplet->GetActual() : tuplet->GetNormal());
            PutDurationWord(xml, "tuplet-type", type);
            for (int i = 0; i < dots; ++i)
                xml.StartElement("tuplet-dot", true, false);
            xml.FinishElement();
        }
        xml.FinishElement();
    }
    if (isLast)
        SpanEnd(xml, "tuplet", "stop", m_tupletNumbers.Remove(tuplet->GetID()));
}

void CENFtoMusicXML::AddGlissando(CXMLCreator& xml, CGlissChunkData* gliss, bool start)
{
    const int number = start ? m_glissandoNumbers.Assign(gliss->GetID()) : m_glissandoNumbers.Remove(gliss->GetID());
    SpanEnd(xml, "glissando", start ? "start" : "stop", number);
}

void CENFtoMusicXML::PutOrnaments(CXMLCreator& xml, CStemChunk* stem)
{
    xml.StartElement("ornaments", false, false);
    for (int i = 0; i < stem->GetTrillCount(); ++i)
        if (CTrillChunkData* trill = stem->GetTrill(i))
            PutTrill(xml, trill, stem);
    if (Mark(*stem, Marks::kTurn) != 0)
        PutTurn(xml, stem);
    if (Mark(*stem, Marks::kMordent) != 0)
        PutMordent(xml, stem);
    if (Mark(*stem, Marks::kInvertedMordent) != 0)
        PutInvMordent(xml, stem);
    if (stem->GetArticulation().GetByte(Marks::kTremoloStrokes) != 0)
        PutSinglenoteTremolo(xml, stem);
    if (stem->GetLongTremolo() != nullptr)
        PutLongTremolo(xml, stem);
    xml.FinishElement();
}

void CENFtoMusicXML::PutTrill(CXMLCreator& xml, CTrillChunkData* trill, CStemChunk* stem)
{
    const bool isFirst = trill->IsFirst(stem);
    const bool isLast = trill->IsLast(stem);
    if (isFirst) {
        xml.StartElement("trill-mark", true, false);
        PutAccidental_Mark(xml, static_cast<ENF_ACCIDENTAL>(trill->GetAccidental() & 0xFF), -1);
    }
    if (trill->GetValue() < 2)
        return;
    // A trill over one stem starts and stops its line there, so that its
    // number is free again for the next one.
    if (isFirst)
        SpanEnd(xml, "wavy-line", "start", m_wavyLineNumbers.Assign(trill->GetID()));
    if (isLast)
        SpanEnd(xml, "wavy-line", "stop", m_wavyLineNumbers.Remove(trill->GetID()));
    if (!isFirst && !isLast)
        SpanEnd(xml, "wavy-line", "continue", m_wavyLineNumbers.Find(trill->GetID()));
}

void CENFtoMusicXML::PutTurn(CXMLCreator& xml, CStemChunk* stem)
{
    EmptyWith(xml, "turn", "placement", AboveWhenNegative(Mark(*stem, Marks::kTurn)));
    PutAccidental_Mark(xml, static_cast<ENF_ACCIDENTAL>(stem->GetArticulation().GetByte(Marks::kUpperAccidental)),
                       -1);
    PutAccidental_Mark(xml, static_cast<ENF_ACCIDENTAL>(stem->GetArticulation().GetByte(Marks::kLowerAccidental)),
                       1);
}

void CENFtoMusicXML::PutMordent(CXMLCreator& xml, CStemChunk* stem)
{
    // The stem's mordent is the one MusicXML calls inverted, and the other
    // way round.
    EmptyWith(xml, "inverted-mordent", "placement", AboveWhenNegative(Mark(*stem, Marks::kMordent)));
    PutAccidental_Mark(xml, static_cast<ENF_ACCIDENTAL>(stem->GetArticulation().GetByte(Marks::kUpperAccidental)),
                       0);
}

void CENFtoMusicXML::PutInvMordent(CXMLCreator& xml, CStemChunk* stem)
{
    EmptyWith(xml, "mordent", "placement", AboveWhenNegative(Mark(*stem, Marks::kInvertedMordent)));
    PutAccidental_Mark(xml, static_cast<ENF_ACCIDENTAL>(stem->GetArticulation().GetByte(Marks::kLowerAccidental)),
                       0);
}

void CENFtoMusicXML::PutSinglenoteTremolo(CXMLCreator& xml, CStemChunk* stem)
{
    xml.AddSimpleElement("tremolo", std::clamp(stem->GetArticulation().GetByte(Marks::kTremoloStrokes), 0,
                                               kMaxTremoloMarks));
}

void CENFtoMusicXML::PutLongTremolo(CXMLCreator& xml, CStemChunk* stem)
{
    const CLongTremoloChunkData* tremolo = stem->GetLongTremolo();
    if (tremolo == nullptr)
        return;
    const char* type = nullptr;
    if (tremolo->GetFirstStem() == stem)
        type = "start";
    else if (tremolo->GetLastStem() == stem)
        type = "stop";
    else
        return;
    xml.StartElement("tremolo", false, true);
    xml.AddAttribute("type", type);
    xml.FinishAttributeSection();
    xml.AddText(std::clamp(tremolo->GetNum(), 0, kMaxTremoloMarks));
    xml.FinishElement();
}

void CENFtoMusicXML::PutTechnical(CXMLCreator& xml, CStemChunk* stem, CTabulatureNoteChunk* tabNote)
{
    if (stem != nullptr) {
        const int bowing = Mark(*stem, Marks::kBowing);
        if (bowing == 0)
            return;
        xml.StartElement("technical", false, false);
        EmptyWith(xml, bowing == kBowingUp ? "up-bow" : "down-bow", "placement", "above");
        xml.FinishElement();
        return;
    }
    if (tabNote == nullptr)
        return;
    xml.StartElement("technical", false, false);
    xml.AddSimpleElement("fret", tabNote->GetFret());
    xml.AddSimpleElement("string", tabNote->GetLineCount() - tabNote->GetLine());
    xml.FinishElement();
}

void CENFtoMusicXML::PutArticulations(CXMLCreator& xml, CStemChunk* stem)
{
    xml.StartElement("articulations", false, false);
    const int accent = Mark(*stem, Marks::kAccent);
    const int strong = Mark(*stem, Marks::kSoftAccent);
    const int staccato = Mark(*stem, Marks::kStaccato);
    const int tenuto = Mark(*stem, Marks::kTenuto);
    if (accent != 0)
        EmptyWith(xml, "accent", "placement", AboveWhenNegative(accent));
    if (strong != 0)
        EmptyWith(xml, "strong-accent", "placement", AboveWhenNegative(strong));
    // Staccato and tenuto stand above only for the mark written above (-1).
    if (staccato != 0)
        EmptyWith(xml, "staccato", "placement", staccato == -1 ? "above" : "below");
    if (tenuto != 0)
        EmptyWith(xml, "tenuto", "placement", tenuto == -1 ? "above" : "below");
    xml.FinishElement();
}

void CENFtoMusicXML::PutFermata(CXMLCreator& xml, CChunk* chunk)
{
    const auto* holder = dynamic_cast<const CDurationChunk*>(chunk);
    if (holder == nullptr)
        return;
    EmptyWith(xml, "fermata", "type", holder->GetFermata() < 0 ? "upright" : "inverted");
}

void CENFtoMusicXML::PutArpeggio(CXMLCreator& xml, CStemChunk* stem)
{
    const CVerticalEventChunk* event = stem->GetVe();
    const CChunk* arpeggio = event != nullptr ? event->GetArpeggio() : nullptr;
    const bool down = arpeggio != nullptr && arpeggio->GetType() == CArpeggioChunk::kType &&
                      static_cast<const CArpeggioChunk*>(arpeggio)->GetArpeggioType() == kArpeggioDown;
    if (down)
        EmptyWith(xml, "arpeggiate", "direction", "down");
    else
        xml.StartElement("arpeggiate", true, false);
}

void CENFtoMusicXML::PutLyric(CXMLCreator& xml, CVerticalEventChunk* event)
{
    if (event == nullptr)
        return;
    for (int i = 0; i < event->GetNumLyricLines(); ++i) {
        const CLyricSyllabe syllable = event->GetLyric(i);
        if (syllable.IsEmpty() || syllable.GetText() == "_")
            continue;
        // A line not seen before in this part does not continue a word.
        bool& continuing = m_lyricLines[i];
        const bool endsWord = syllable.GetSeparator() == ' ';
        const char* syllabic = continuing ? (endsWord ? "end" : "middle") : (endsWord ? "single" : "begin");
        continuing = !endsWord;

        xml.StartElement("lyric", false, true);
        xml.AddAttribute("number", i + 1);
        xml.FinishAttributeSection();
        xml.AddSimpleElement("syllabic", syllabic);
        xml.AddSimpleElement("text", syllable.GetText());
        PutMelisma(xml, *event, static_cast<unsigned>(i));
        xml.FinishElement();
    }
}

void CENFtoMusicXML::PutMelisma(CXMLCreator& xml, CVerticalEventChunk& event, unsigned line)
{
    const CVerticalEventChunk* next = event.GetNextVE(false, false);
    if (next == nullptr || line >= static_cast<unsigned>(next->GetNumLyricLines()))
        return;
    if (next->GetLyric(static_cast<int>(line)).GetText() == "_")
        xml.StartElement("extend", true, false);
}

} // namespace qn
