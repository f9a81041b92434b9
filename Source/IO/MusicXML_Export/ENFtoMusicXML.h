// The MusicXML exporter: one score part (the full score or one extracted
// part) of a score into a MusicXML 2.0 partwise document of its own.  The
// caller makes a new exporter for every score part; a score of several
// score parts gives one file per score part ("_partN" in its name).
//
// The document is written through CXMLCreator in memory and saved
// atomically at the end.  Lengths on the page (1/360 mm) become tenths
// under a scaling of 40 tenths to 6 mm: one tenth is 54 score units.
//
// The code is split by family: the document, header and part list
// (ENFtoMusicXML.cpp), the measures and their attributes
// (ENFtoMusicXMLMeasures.cpp), the notes and notations
// (ENFtoMusicXMLNotes.cpp), the directions (ENFtoMusicXMLDirections.cpp),
// the barlines and jumps (ENFtoMusicXMLBarlines.cpp) and the print layout
// (ENFtoMusicXMLLayout.cpp).
//
// The document's command that saves as MusicXML rebuilds the hit rectangles on
// the GUI thread, then runs a worker that makes one CENFtoMusicXML per score
// part and calls Export with its index: the overall result is true only when
// every file was written. Export writes the header (ENFtoMusicXML.cpp:
// declaration, document type, movement-title, identification with the encoding
// date from CENFtoMusicXML::Now, which tests set through SetClock, defaults
// with the size and margins of the page the part's first line stands on (the
// page-template mode's template without a laid-out page; facing pages add
// their odd and even margins), as readers take the defaults for every page,
// and part-list with its instruments), groups the
// staves into MusicXML parts (a grand staff's further members join the part of
// its first staff, and so does the second of two staves joined by a brace
// alone that play one instrument, as a recognized piano's hands are; ossia
// staves are left out) and saves atomically through CXMLCreator::SaveToFile:
// under the chosen path for a score of one score part, else with _partN before
// the file name's extension (at its end when the name has none). The measure
// loop (ENFtoMusicXMLMeasures.cpp) writes one measure per system, as many as a
// multi-measure rest counts, and writes the attributes (keys with their
// cancels, times, clefs, staff details with tablature tunings, transposition,
// measure styles). Each staff's measure is written in list order with every
// note, chord and rest at the time its measure gives it
// (CMeasure::PlanTimePositions, the times the MIDI twin plays), each voice
// moved there by backup and forward from the measure's start (never before
// it); directions and clef changes stand where the next plain event does,
// grace events (no duration) before the note they lead to. A measure is as
// long as its time signature's bar; a voice that reaches past it is cut at the
// bar line: a pitched note goes on tied at the next measure's start when its
// voice is free there (CMusicXmlNoteSpan, m_carries), else it is shortened; a
// note that begins at the bar line or after it goes on, whole, at its time in
// the next measure when its voice is free there so long (m_carriedWhole), else
// it is left out, so an overfull measure never moves the next one. The last
// measure of a part is written as long as the notes that begin past its bar
// line need (LengthWithOverflow); what is left out or shortened with nothing
// tied on is listed by measure, staff and voice (CENFtoMusicXML::GetLeftOut)
// and logged as a warning. A whole rest alone in its voice, and a staff with
// nothing in a measure, write rest measure="yes" of the measure's length. The
// first measure of a part is a pickup (implicit="yes", its own length) when
// CSystem::GetPickupTime finds one: the length most of its staves hold (of two
// as common the shorter; none when a staff fills the bar). A later measure
// that completes the bar begun before it (the part of a bar a barline inside
// it splits off, or the rest of a bar an edition carries over to the next
// line) is written in the same MusicXML measure after a <barline
// location="middle"> that shows the barline (its style and repeat on either
// side; CompletesBar, AddMiddleBarline) when no ending begins or ends there
// and, where the part begins a line, the barline is a plain one. MusicXML
// has no line break inside a measure: the measure stands in the line of the
// part before it and the line break (its <print new-system>) goes to the
// measure after it, unless that measure begins a line of its own. The bar
// it completes is the one the part before it began, under that part's time:
// a part that begins a new time signature (the pickup of a new metre after
// an introduction's last, short bar) writes its <time> after the middle
// barline, and the import sets a time met in a measure's middle from the
// next measure on (CMusicXMLImport::ApplyPendingTime), so the bar keeps the
// length it began with; else (at an ending's barline, at a repeat or double
// barline that begins a line, where readers put the repeat at a measure's
// end, or a part written as bars of rest) it is written implicit="yes",
// named apart ("X1", "X2" in the part: a number twice in a part would join
// two measures for a reader going from parts to times). Either way the bars
// after it keep their numbers; a staff holding less is written so that it
// ends at the pickup's end. Divisions are ten times the least common
// multiple the notes need and what makes every bar length whole, computed in
// 64 bits and capped at 655360; a measure's duration never divides by zero.
// The tables (clef signs, tunings, diatonic steps of a transposition) are
// data at the top of the file.
//
// Between and around the notes of a measure the exporter writes its directions
// (ENFtoMusicXMLDirections.cpp: dynamics, pedals, tempo words, metronome and
// rubato marks, accelerandi, expressions, texts, rehearsal marks, wedges and
// octave shifts), the barlines of a system's two sides with their repeats,
// alternative endings and jump symbols (ENFtoMusicXMLBarlines.cpp) and the
// print element of a measure that begins a laid-out line or page
// (ENFtoMusicXMLLayout.cpp). The element names, bar styles, jump texts and
// beat lengths are data in MusicXmlDirectionTables.h: dynamics take the names
// the marks show (kDynaTypes). A pedal mark of a part of several staves is
// written below its lowest staff. No direction moves the measure cursor.
// Wedges and octave shifts take their number from their own number managers; a
// begin that finds six open spans is dropped with its end. Sound values stay
// in the integer range; a dynamic kind without a mark writes an empty dynamics
// and a sound without loudness; a metronome unit of 0 beats as a quarter (as
// it plays); a jump kind without content writes no direction, every other one writes,
// after what it shows, the sound that plays it (segno, coda, tocoda, dalsegno,
// dacapo, fine), as readers play a jump only through its sound; a line on no
// page writes the print of a measure that begins no line.
//
// The measure loop hands each voice slot of a vertical event to the note
// writers (ENFtoMusicXMLNotes.cpp): a stem writes one note per note head from
// the lowest (a grace event's notes carry grace before chord), a tablature
// stem one per tablature note with its sounding pitch, fret and string, a rest
// one note with an empty rest. Voices are numbered four per staff: all chunks
// of one beam keep the numbering of the staff where the beam was first met. A
// note drawn on the neighbouring staff is written with that staff's staff but
// numbered among its own staff's voices, so that it never joins a voice of the
// other staff at a time that voice already fills (LilyPond would play it after
// that voice's notes). Ties, slurs, tuplets, glissandi and wavy lines take
// their number from their own number managers, and a start that finds six open
// spans of its kind is dropped with its stop; a trill over one stem starts and
// stops its wavy line there, so its number is free again. The words (note
// types, accidentals) and step letters are data in the class (kNoteTypeWords,
// kAccidentalWords, kStepLetters); a value outside a table writes no word,
// letters and octaves of a step count come from a non-negative modulo and a
// rounded-down division, and dots are written as the chunk's usable dots (at
// most six). What readers refuse is left out or held in range: an accidental
// code without a word writes no accidental (nor accidental-mark), a tremolo
// tells at most 8 strokes. A part declares one score-instrument per instrument
// its staves' voices play (the same object, or the same program:
// CMusicXMLPart::CalculateInstruments, the id that of the first staff and
// voice playing it, DeclaredInstrumentId), and a note names its instrument
// only in a part that declares several, so readers see no change of instrument
// between voices of one instrument. A tie is written only where it joins two
// notes of one written letter and octave of which the second goes on where the
// first ends (as the performance joins them: over a bar line the first
// reaches the end of its bar as the export writes it, a pickup's or a bar's
// that plays as long as it holds, WrittenBarTime); a tie that ends nowhere is
// written as it stands. A note under a drum or tablature clef set in a pitched
// staff is written unpitched with its place (such a clef gives no letters),
// and octaves are held within the 0 to 9 MusicXML names. With these, the
// exports of all the MusicXML suite's files after their import are valid for
// MuseScore's schema check. A note lies within its event's arpeggio
// (qn::CNoteChunk::IsInArpeggio) when its height, staff band included, is
// inside the arpeggio's drawn range.
//
// qn::CENFtoMusicXML (ENFtoMusicXML.h): the document, header, part list,
// measures, attributes, notes, directions, barlines and print are written. The
// document rebuilds the hit rectangles on the GUI thread before the export
// worker starts (the exporter's constructor does not). A midi-program and a
// transposition left to the staff template are written as the template gives
// them. Divisions are capped at 655360 (10 x 65536): a score whose notes need
// more gets durations rounded down. The recognition unlocks the first system
// of a recognized pickup (CPart::PostRecogRecalculation), so that its MIDI
// twin plays the pickup's content, not a whole bar; the MusicXML import leaves
// an imported pickup's system locked (the export still writes it as a pickup).
//
// Tempo and carried notes: the export writes the score's tempo as a sound at
// the start where it is not a quarter at 120, a tempo change at the time it
// plays (inside a held note where it stands over one), a tempo word with the
// tempo it plays, and a note that starts past its bar line in a free voice of
// the next measure when its own voice plays on there (left out and logged only
// when no voice is free).
#pragma once

#include "IO/MusicXML_Export/MusicXmlNumberManager.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Chunks/NoteValues.h"

#include <array>
#include <map>
#include <vector>

namespace qn {

class CAll8ChunkData;
class CBarlineChunk;
class CBeamChunkData;
class CChunk;
class CClefChunk;
class CDurationChunk;
class CDynaSymbolChunk;
class CDynamicCommonChunkData;
class CENFSystem;
class CExpressionChunk;
class CGlissChunkData;
class CKeySignatureChunk;
class CLongChunkEnd;
class CMeasure;
class CMeasureChunk;
class CMeasureSimplePosChunk;
class CNoteChunk;
class CPageInfo;
class CPart;
class CPedalChunk;
class CProgressInterface;
class CRehearsalChunk;
class CRestChunk;
class CScore;
class CSlurChunkData;
class CSystem;
class CStaff;
class CStemChunk;
class CTabulatureNoteChunk;
class CTabulatureStemChunk;
class CTempoMarkChunk;
class CTempoRubatoChunk;
class CTempoSymbolChunk;
class CTextChunk;
class CTextData;
class CTieChunkData;
class CTime;
class CTimeSignatureChunk;
class CTrillChunkData;
class CTupletChunkData;
class CVerticalEventChunk;
class CXMLCreator;

// How the export writes a note or rest: the duration written (negative:
// its own), a tie out of the part before a bar line that cuts it, and the
// tie into what is left of it, written at the next measure's start.
struct CMusicXmlNoteSpan
{
    int duration = -1;
    bool tieOut = false;
    bool tieIn = false;
    // The voice slot it is written in: negative, its own.
    int voice = -1;
};

// What a measure's bar line kept the export from writing whole, for one
// voice of one staff's measure: notes and rests that start at or past the
// bar line (left out), and those it cut short with nothing tied on (their
// time lost, in divisions).
struct CMusicXmlLeftOut
{
    int measure = 0;  // the part's measure, from 0
    int staff = 0;    // within the part, from 0
    int voice = 0;    // from 0
    int notes = 0;
    int rests = 0;
    int shortened = 0;
    int lostDivisions = 0;
};

class CENFtoMusicXML
{
public:
    // One MusicXML part: a staff, or a grand staff with its further
    // members as the part's further staves.
    class CMusicXMLPart
    {
    public:
        std::vector<CStaff*> m_staves;  // not owned, top to bottom
        CString m_strId;                // "P1", "P2", ...
        // The declared instrument of each staff's voices (empty: none), and
        // how many the part declares; filled by CalculateInstruments.
        std::vector<std::array<CString, 4>> m_instrumentIds;
        int m_nInstruments = 0;

        // Declares the instruments of the staves' voices: one per
        // instrument, however many voices and staves play it.
        void CalculateInstruments();
        // The id a note of the staff's voice names: empty when the part
        // plays one instrument only.
        CString NoteInstrumentId(int staff, int voice) const;

        // The first staff is a percussion staff.
        bool IsPercussion() const;
        // Sets table[p] for every MIDI pitch p the notes of the staves use.
        void GetAllMIDIPitches(char table[256]) const;
    };

    // The date written as the encoding date: the current time, unless a
    // test set a clock of its own (null: the current time again).
    using Clock = CTime (*)();
    static void SetClock(Clock clock);
    static CTime Now();

    // Stores the score and the path; the hit rectangles are the caller's
    // (the document rebuilds them on the GUI thread before the export).
    CENFtoMusicXML(CScore* score, const CString& path);
    CENFtoMusicXML(const CENFtoMusicXML&) = delete;
    CENFtoMusicXML& operator=(const CENFtoMusicXML&) = delete;

    // Document, header and part list.
    // Writes the document of the score part at the index and saves it;
    // true when the file was written completely.
    bool Export(CProgressInterface* progress, int partIndex);
    // "_part" and index + 1 before the path's extension (at the end when
    // the file name has none).
    static CString ConstructMuliPartFilePath(CString path, int partIndex);
    // Each staff that begins a grand staff, and each staff outside one,
    // begins a MusicXML part; so does an ossia's following staff.  Two
    // staves joined by a brace and nothing else, that play one instrument
    // (a recognized piano's hands), are one part too.
    void CreateXmlParts(CPart* part);
    static bool BracedPairOfOneInstrument(CStaff* upper, CStaff* lower);
    void CreateXmlParts_AddStaff(bool startNewPart, CStaff* staff);
    void AddMovementTitle(CXMLCreator& writer);
    void AddIdentification(CXMLCreator& writer);
    void AddComposer(CXMLCreator& writer);
    void AddEncoding(CXMLCreator& writer);
    void AddDefaults(CXMLCreator& writer, CPart* part);
    void AddScaling(CXMLCreator& writer);
    void AddDefaultPage(CXMLCreator& writer, CPart* part);
    void AddPartList(CXMLCreator& writer);
    void AddInstruments(CXMLCreator& writer, CMusicXMLPart& part);
    void AddPercussionInstruments(CXMLCreator& writer, CMusicXMLPart& part);
    void AddPageLayout(CXMLCreator& writer, CPageInfo& page);
    int GetDivisions() const { return m_nDivisions; }
    const std::vector<CMusicXMLPart>& GetXmlParts() const { return m_parts; }
    // What the last export could not write whole, in the order it was met;
    // each entry is also written to the program's log as a warning.
    const std::vector<CMusicXmlLeftOut>& GetLeftOut() const { return m_leftOut; }

    // Measures and attributes.
    void AddParts(CXMLCreator& writer);
    void AddPart(CXMLCreator& writer, CMusicXMLPart& part);
    // completions: how many earlier measures of the part completed a bar
    // begun before them (they keep its number, and the bars after them
    // keep theirs); counted on.  `joined`: the next system completes the
    // bar this one begins and is written in the same measure, after a
    // barline in its middle.  `restateTime`: the measure written before
    // began a time signature in its middle; the measure restates it,
    // hidden, for readers that take a time at a measure's start only.
    void AddMeasure(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex, int& completions,
                    bool joined = false, bool restateTime = false);
    // The system at the index begins a time signature of its own.
    bool BeginsTimeSignature(const CMusicXMLPart& part, int measureIndex) const;
    // The system at the index completes the bar that the system before it
    // begins (a barline inside the bar or a line's end splits it): the two
    // are one MusicXML measure (a time signature the second begins written
    // after the barline in its middle).
    bool CompletesBar(const CMusicXMLPart& part, int measureIndex) const;
    void MoveBy(CXMLCreator& writer, int delta);
    using NoteSpan = CMusicXmlNoteSpan;
    // The length in divisions of the MusicXML measure of a system: its time
    // signature's, or for the first system of its part a shorter content
    // (a pickup, `pickup` set).
    int MeasureLength(const CSystem* system, bool* pickup) const;
    // The length (time units) MeasureLength writes a system's bar with,
    // given its time signature's bar: a pickup's, or what a bar that plays
    // as written holds.
    static long long WrittenBarTime(const CSystem* system, long long signatureTime);
    // One staff's measure: its directions and clef changes, then each voice
    // from the measure's start, every note and rest at the time the measure
    // gives it; what reaches past `length` is cut there (a note continues
    // tied into the next measure when its voice is free there), and what
    // that leaves out or cuts short unsaid is listed (GetLeftOut).  `cursor`
    // is the time the writer stands at, before and after.
    void AddStaffMeasure(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex, int staffIndex, int length,
                         int& cursor);
    // The length the last measure of a part is written with: `length`, or,
    // when a staff's measure holds notes or rests that begin at its bar
    // line or past it (an overfull measure), as long as it takes for them
    // to end there, so that none is left out.  (An earlier measure keeps
    // its length: what begins past its bar line goes on in the next one.)
    int LengthWithOverflow(const CMusicXMLPart& part, int measureIndex, int length) const;
    // A model time (172032 a whole note) in divisions, rounded.
    int TimeToDivisions(long long time) const;
    void SaveInitialMeasureAttributes(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex);
    // The score's own tempo as a sound at the start, where it is not the
    // quarter at 120 that a file without a tempo plays at.
    void PutScoreTempo(CXMLCreator& writer);
    static constexpr int kFileDefaultTempo = 120;
    void SaveMeasureAttributeChanges(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex,
                                     bool restateTime = false);
    void SaveMeasureAttributeEnd(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex);
    void SaveKeySignatures(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex);
    // `shown` false: written with print-object="no" (a restatement).
    void SaveTimeSignatures(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex, bool shown = true);
    void AddKeySignature(CXMLCreator& writer, CKeySignatureChunk* key, int number);
    void AddTimeSignature(CXMLCreator& writer, CTimeSignatureChunk* time, int number, bool shown = true);
    void AddClef(CXMLCreator& writer, CClefChunk* clef, int number);
    void AddStaffDetails(CXMLCreator& writer, CMeasure* measure, int number);
    void AddMeasureStyle(CXMLCreator& writer, CMeasure* measure, int number, bool start);
    void AddTranspose(CXMLCreator& writer, CStaff& staff);
    void AddClefChange(CXMLCreator& writer, CClefChunk* clef, int staffIndex, int staffCount);
    void AddEmptyRest(CXMLCreator& writer);
    // The measure duration in divisions of a system's time signature (4/4
    // without one); never divides by zero and stays in the int range.
    static int MeasureDuration(const CTimeSignatureChunk* time, int divisions);
    // 10 x the least common multiple the part's notes need, capped so that
    // every duration written stays in the int range.
    static int DivisionsFor(const CPart* part);

    // Directions, barlines and layout.
    void StartDirection(CXMLCreator& writer, int placement);
    void AddStaffElement(CXMLCreator& writer, int staffIndex);
    // `kind` is a dynamic mark's kind (kDynaTypes).
    void AddDynamicsSymbol(CXMLCreator& writer, int placement, int kind, int value, int staffIndex);
    void AddDynamicsSymbol(CXMLCreator& writer, CDynaSymbolChunk* dynamics, int staffIndex);
    // In a part of several staves (`staffCount`) the mark is written below
    // the lowest one.
    void AddPedalSymbol(CXMLCreator& writer, CPedalChunk* pedal, int staffIndex, int staffCount = 1);
    void AddTempoSymbol(CXMLCreator& writer, CTempoSymbolChunk* tempo, int staffIndex);
    void AddAccelerando(CXMLCreator& writer, CLongChunkEnd* begin, int staffIndex);
    void AddExpression(CXMLCreator& writer, CExpressionChunk* expression, int staffIndex);
    void AddTempoMark(CXMLCreator& writer, CTempoMarkChunk* mark, int staffIndex);
    void AddTempoRubato(CXMLCreator& writer, CTempoRubatoChunk* rubato, int staffIndex);
    void AddHairpinStart(CXMLCreator& writer, CDynamicCommonChunkData* hairpin, int staffIndex);
    void AddHairpinEnd(CXMLCreator& writer, CDynamicCommonChunkData* hairpin, int staffIndex);
    void AddAll8Start(CXMLCreator& writer, CAll8ChunkData* octave, int staffIndex);
    void AddAll8End(CXMLCreator& writer, CAll8ChunkData* octave, int staffIndex);
    void AddRehearsalMark(CXMLCreator& writer, CRehearsalChunk* mark, int staffIndex, int cursor, int duration);
    void AddText(CXMLCreator& writer, CTextChunk* text, int staffIndex, int cursor, int duration);
    void AddTextData(CXMLCreator& writer, CTextData& text, CMeasureSimplePosChunk* chunk, int cursor,
                     int duration);
    void PutTempoAttribute(CXMLCreator& writer, ENF_DURATION beatUnit, int dots, int perMinute);
    void AddBarlineInfo(CXMLCreator& writer, CBarlineChunk* barline, bool left);
    // A barline inside a measure: what it shows on either side, at the
    // writer's time.
    void AddMiddleBarline(CXMLCreator& writer, CBarlineChunk* barline);
    void AddJumpSymbol(CXMLCreator& writer, RepeatType kind);
    void AddBeginingJumpSymbols(CXMLCreator& writer, CBarlineChunk* barline);
    void AddEndingJumpSymbols(CXMLCreator& writer, CBarlineChunk* barline);
    static CString GenerateEndingsText(unsigned mask);
    void AddPrintNewSystem(CXMLCreator& writer, CENFSystem* line, CMusicXMLPart& part);
    void AddPrintNoNewSystem(CXMLCreator& writer);
    // default-y of a chunk (tenths from the top staff line, upward).
    double CalculateDefaultYPosition(CMeasureChunk* chunk);
    // relative-x of a chunk (tenths) against the measure cursor.
    double CalculateRelativeXPosition(CMeasureChunk* chunk, int cursor, int duration);
    static int CalculateHarmonyOffset(int position, bool allowNegative, int width, int reference);

    // Notes and notations.
    void AddStem(CXMLCreator& writer, CStemChunk* stem, int staffIndex, int staffCount, bool first,
                 const CMusicXMLPart& part, const NoteSpan& span = NoteSpan());
    void AddTabulatureStem(CXMLCreator& writer, CTabulatureStemChunk* stem, int staffIndex, int staffCount,
                           bool first, const NoteSpan& span = NoteSpan());
    // A rest of a whole measure (`measure` set) is written with the measure's
    // length as `span.duration`.
    void AddRest(CXMLCreator& writer, CRestChunk* rest, int staffIndex, bool first, const NoteSpan& span = NoteSpan(),
                 bool wholeMeasure = false);
    // `writtenDuration` (when not negative) replaces the chunk's own
    // duration; its type and dots are then those of that duration, when
    // one plain value gives it.
    void PutDurationProperties(CXMLCreator& writer, CDurationChunk* chunk, bool tieStop, bool tieStart,
                               ENF_ACCIDENTAL accidental, int staffNumber, bool grace,
                               const CString& instrumentId, int writtenDuration = -1, int writtenVoice = -1);
    void PutDurationWord(CXMLCreator& writer, const CString& elementName, ENF_DURATION value);
    void PutAccidental(CXMLCreator& writer, ENF_ACCIDENTAL accidental);
    void PutAccidental_Mark(CXMLCreator& writer, ENF_ACCIDENTAL accidental, int placement);
    void PutBeam(CXMLCreator& writer, CDurationChunk* chunk);
    // With `span.tieIn` only the ties are written (the rest of a note cut
    // at a bar line); with `span.tieOut` the note's tie out is the cut's.
    void PutNotations(CXMLCreator& writer, CChunk* noteOrRest, bool first, const NoteSpan& span = NoteSpan());
    void PutLyric(CXMLCreator& writer, CVerticalEventChunk* event);
    void PutMelisma(CXMLCreator& writer, CVerticalEventChunk& event, unsigned line);
    void AddTie(CXMLCreator& writer, CTieChunkData* tie, bool start);
    void AddSlur(CXMLCreator& writer, CSlurChunkData* slur, CStemChunk* stem);
    void AddTuplet(CXMLCreator& writer, CTupletChunkData* tuplet, CDurationChunk* chunk);
    void AddGlissando(CXMLCreator& writer, CGlissChunkData* glissando, bool start);
    void PutOrnaments(CXMLCreator& writer, CStemChunk* stem);
    void PutTrill(CXMLCreator& writer, CTrillChunkData* trill, CStemChunk* stem);
    void PutTurn(CXMLCreator& writer, CStemChunk* stem);
    void PutMordent(CXMLCreator& writer, CStemChunk* stem);
    void PutInvMordent(CXMLCreator& writer, CStemChunk* stem);
    void PutSinglenoteTremolo(CXMLCreator& writer, CStemChunk* stem);
    void PutLongTremolo(CXMLCreator& writer, CStemChunk* stem);
    void PutTechnical(CXMLCreator& writer, CStemChunk* stem, CTabulatureNoteChunk* tabNote);
    void PutArticulations(CXMLCreator& writer, CStemChunk* stem);
    void PutFermata(CXMLCreator& writer, CChunk* chunk);
    void PutArpeggio(CXMLCreator& writer, CStemChunk* stem);

    // Notes and notations: the words they write, kept once as data, the
    // letter arithmetic, and the divisions for tests that write notes alone.
    // The `type` word of note values 1 (breve) to 9 (128th).
    static constexpr std::array<const char*, 9> kNoteTypeWords = {"breve", "whole",  "half", "quarter", "eighth",
                                                                  "16th",  "32nd", "64th", "128th"};
    struct AccidentalWordRow
    {
        int code;  // without the parentheses bit
        const char* word;
    };
    static constexpr std::array<AccidentalWordRow, 5> kAccidentalWords = {{{kAccidentalNatural, "natural"},
                                                                           {kAccidentalFlat, "flat"},
                                                                           {kAccidentalDoubleFlat, "flat-flat"},
                                                                           {kAccidentalSharp, "sharp"},
                                                                           {kAccidentalDoubleSharp, "double-sharp"}}};
    static constexpr char kStepLetters[] = "CDEFGAB";
    // The word of a note value, null outside 1 to 9.
    static const char* NoteTypeWord(int value);
    // The word of an accidental code (the parentheses bit ignored), null
    // for a code without one.
    static const char* AccidentalWord(int code);
    // Letter and octave of a diatonic step count (7 per octave, 0 = C of
    // octave 0), rounded down for counts below 0.
    static char StepLetter(int diatonic);
    static int StepOctave(int diatonic);
    // The diatonic step count a drum note shows at its staff pitch on a
    // staff of that many visible lines.
    static int PercussionDisplayStep(int pitch, int visibleLines);
    void SetDivisions(int divisions) { m_nDivisions = divisions; }

    // Instrument ids: the id under which the instrument of a staff's voice
    // is declared, that of the first staff and voice of the part playing
    // the same instrument (the same object, or the same program under the
    // same name), so that every note names a declared one.
    static CString DeclaredInstrumentId(const CMusicXMLPart& part, int staff, int voice);

private:
    CScore* m_pScore;  // not owned
    CString m_strPath;
    int m_nDivisions = 10;
    std::vector<CMusicXMLPart> m_parts;
    std::map<int, bool> m_lyricLines;             // line -> last syllable continues
    std::map<CBeamChunkData*, int> m_beamVoices;  // beam -> staff of its first note
    // What is left of a note cut at a bar line, written at the start of the
    // staff's next measure in its voice: (staff index, voice) -> stem and
    // duration.
    struct Carry
    {
        CStemChunk* stem = nullptr;
        int duration = 0;
    };
    std::map<std::pair<int, int>, Carry> m_carries;
    // The notes of an overfull measure that begin at its bar line or past
    // it, written in the staff's next measure in their voice at their time
    // from its start, where that voice is free so long: (staff index,
    // voice) -> in order.
    struct CarriedWhole
    {
        CStemChunk* chunk = nullptr;
        int offset = 0;
        int end = 0;  // offset + its length
    };
    std::map<std::pair<int, int>, std::vector<CarriedWhole>> m_carriedWhole;
    // The line a joined measure's second part began, whose line break the
    // next measure writes; null when none waits.
    CENFSystem* m_pendingLine = nullptr;
    std::vector<CMusicXmlLeftOut> m_leftOut;
    // Whether the staff's voice of the next measure is free from `begin` to
    // `end` (divisions from its bar line) of what this measure carries in.
    bool CarryFits(int staffIndex, int voice, int begin, int end) const;
    // The entry of the staff's voice in the measure, made when missing.
    CMusicXmlLeftOut& LeftOutOf(int measureIndex, int staffIndex, int voice);
    CMusicXmlNumberManager m_tupletNumbers;
    CMusicXmlNumberManager m_slurNumbers;
    CMusicXmlNumberManager m_tieNumbers;
    CMusicXmlNumberManager m_glissandoNumbers;
    CMusicXmlNumberManager m_wavyLineNumbers;
    CMusicXmlNumberManager m_octaveShiftNumbers;
    CMusicXmlNumberManager m_wedgeNumbers;
};

} // namespace qn
