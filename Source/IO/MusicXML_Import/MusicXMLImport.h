// The MusicXML importer: a partwise MusicXML file into the contents of a
// score.  The whole file becomes one score part; each MusicXML part becomes
// one or more consecutive staves of it (one per MusicXML staff number) and
// the n-th measure of every part lands in system n.
//
// The importer trusts no number of the file: staff numbers are capped per
// part, the staves and systems of one import are bounded, time positions
// are 64-bit and every logical position is kept inside its measure.
//
// The code is split by family: MusicXMLImport.cpp (entry, part list, parts
// onto staves, measures onto systems, post-processing),
// MusicXMLImportAttributes.cpp (attributes, backup, forward),
// MusicXMLImportNotes.cpp (notes) and MusicXMLImportDirections.cpp
// (directions, barlines, print).
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <cstdint>
#include <map>
#include <memory_resource>
#include <set>
#include <vector>

namespace qn {

class CBeamChunkData;
class CClefChunk;
class CDurationChunk;
class CDynaSymbolChunk;
class CInstrumentList;
class CMeasure;
class CMeasureChunk;
class CMidiInstrument;
class CNoteChunk;
class CPart;
class CQuillatone4Doc;
class CProgressInterface;
class CQNXmlElement;
class CQNXmlStream;
enum ClefType : int;
class CRestChunk;
class CScore;
class CScoreOperator;
class CSlurChunkData;
class CStaff;
class CStemChunk;
class CSystem;
class CTupletChunkData;
class CVerticalEventChunk;

// One score instrument of a MusicXML part.
class CXmlInstrument
{
public:
    CXmlInstrument() = default;
    explicit CXmlInstrument(const CString& name) : m_strName(name) {}

    CString m_strName;
    int m_nChannel = 0;   // 0-based, 0 to 15
    int m_nProgram = 0;   // 0-based, 0 to 127
    int m_nVolume = 100;  // 0 to 127
    int m_nPan = 64;      // 0 to 127
};

class CMusicXMLImport
{
public:
    // A MusicXML file larger than this is not read.
    static constexpr long long kMaxFileSize = 64LL * 1024 * 1024;
    // Staves one MusicXML part may have; higher staff numbers are capped.
    static constexpr int kMaxStavesPerPart = 64;
    // Staves and systems one import may create in all.
    static constexpr int kMaxStaves = 1024;
    static constexpr int kMaxSystems = 20000;
    // Measures (staves x systems) one import may create.
    static constexpr long long kMaxMeasureCells = 400000;
    // Time positions are kept inside +-kMaxTime divisions.
    static constexpr long long kMaxTime = 1LL << 40;
    // Staff lines a staff may have.
    static constexpr int kMinStaffLines = 1;
    static constexpr int kMaxStaffLines = 6;
    // Transposition in semitones read from a file.
    static constexpr int kMaxTransposition = 48;
    // Slur and wedge numbers 1 to 6.
    static constexpr int kSlotCount = 6;
    // The logical width of a measure.
    static constexpr int kMeasureWidth = 0x8000;
    // The tempo of a file that gives none: a quarter at 120.
    static constexpr int kFileDefaultTempo = 120;
    // Notes (and rests, grace notes aside) one measure of one part may
    // hold; a file with more is refused with a message.
    static constexpr int kMaxNotesPerMeasure = 20000;
    // Notes one stem may hold: a further note that would join a full stem
    // (its event's four voices in use) is dropped, as such a rest is.
    static constexpr int kMaxChordNotes = 128;

    // The import's own records that grow with the file (the maps of its
    // measures, slurs, tuplets, voices and places) take their nodes from
    // pools of their own: none of them lies among the score's objects,
    // leaving a hole there, once the import has gone.
    std::pmr::unsynchronized_pool_resource m_records;
    // Notes read between two looks at the cancel flag (also looked at
    // between measures).
    static constexpr int kNotesPerCancelCheck = 1024;

    // One staff of a MusicXML part.
    struct SStaffEntry
    {
        CStaff* m_pStaff = nullptr;  // owned by the score
        // Per voice 0 to 3: set when a note's instrument replaced the voice's
        // instrument.
        unsigned char m_nInstrumentReplaced[4] = {0, 0, 0, 0};
    };

    // One MusicXML part.
    struct SXmlPart
    {
        ~SXmlPart();

        CString m_strId;
        CString m_strName;
        // Instrument id -> MIDI unpitched number (1-based, as in the file).
        std::map<CString, int> m_unpitched;
        std::map<CString, CXmlInstrument> m_instruments;
        // The instrument ids in the order the file declares them.
        std::vector<CString> m_instrumentOrder;
        // Indexed by MusicXML staff number - 1; slots may be empty.
        std::vector<SStaffEntry*> m_staves;
    };

    // A started slur (per slur number).
    struct SSlurSlot
    {
        int m_nVoice = 0;
        CMeasure* m_pMeasure = nullptr;  // null: free
        int m_nPosition = 0;
        int m_nPlacement = 0;
        CStemChunk* m_pStem = nullptr;  // the stem of the start
    };

    // A started wedge (per wedge number).
    struct SWedgeSlot
    {
        int m_nKind = 0;  // 1 crescendo, 2 diminuendo
        CMeasure* m_pMeasure = nullptr;  // null: free
        int m_nPosition = 0;
        bool m_bBelow = true;  // the hairpin goes below the staff
    };

    // What the notations of one note carry.
    struct SXmlNoteData
    {
        struct SSlurMark
        {
            int m_nPlacement = 0;  // 0 none, 1 above, 2 below
            int m_nType = 0;       // 0 none, 1 start, 2 stop, 3 continue
        };

        // How a tuplet shows its counts ("show-number").
        enum class ShownNumber
        {
            Actual,
            Both,
            None,
        };
        // One "tuplet" notation: its number, whether it stops, the counts
        // it shows when it gives them (0 when not), how it shows them, its
        // side and whether it asks for no bracket.
        struct STupletMark
        {
            int m_nNumber = 0;
            bool m_bStop = false;
            int m_nActual = 0;
            int m_nNormal = 0;
            ShownNumber m_shown = ShownNumber::Actual;
            int m_nPlacement = 0;  // 1 above, 2 below, 0 not given
            bool m_bNoBracket = false;
        };

        unsigned char m_bTuplet = 0;
        int m_nActualNotes = 1;
        int m_nNormalNotes = 1;
        std::vector<STupletMark> m_tuplets;
        int m_nString = 0;
        int m_nFret = 0;
        int m_nAccent = 0;
        int m_nStrongAccent = 0;
        int m_nStaccato = 0;
        int m_nTenuto = 0;
        // Bits (1 << articulation field) of the marks given without a
        // placement: they go on the note head side once the stem is turned.
        unsigned m_nUnplacedMarks = 0;
        SSlurMark m_slurs[kSlotCount];
        std::vector<CQNXmlElement*> m_dynamics;
        // The fermata as the model keeps it: negative above (upright),
        // positive below (inverted), 0 none.
        signed char m_nFermata = 0;
        // The ties the note shows ("tied" start and stop).
        bool m_bTiedStart = false;
        bool m_bTiedStop = false;
    };

    CMusicXMLImport(CScore* score, CProgressInterface* progress);
    ~CMusicXMLImport();
    CMusicXMLImport(const CMusicXMLImport&) = delete;
    CMusicXMLImport& operator=(const CMusicXMLImport&) = delete;

    // The whole import; true when the file was a partwise MusicXML score.
    // Called once per importer.  False too when the progress interface was
    // cancelled (the score is then left half read, for the caller to drop)
    // or the file is beyond the import's bounds (GetFailureMessage).
    bool Import(CScoreOperator* op, const CString& path);
    // Whether the import stopped because the user cancelled it.
    bool WasCancelled() const { return m_bCancelled; }
    // Why the import refused the file, for the user; empty when it did not.
    const CString& GetFailureMessage() const { return m_strFailure; }
    // What of the file the score could not hold as written, one line each
    // in the order first met; empty when it holds everything it read.
    const std::vector<CString>& GetNotices() const { return m_notices; }
    static constexpr const char* kNoticeLongerThanBreve =
        "Notes longer than a breve (long, maxima) are shown as breves; they keep their length.";
    static constexpr const char* kNoticeShorterThan128th =
        "Notes shorter than a 128th (256th and shorter) are shown as 128ths; they keep their length.";
    static constexpr const char* kNoticeDynamicsLeftOut =
        "Dynamics the score has no mark for (n, other-dynamics) were left out.";

    // Tightens or widens the bounds on the staves, systems and measures the
    // following import may create (defaults kMaxStaves, kMaxSystems,
    // kMaxMeasureCells).
    void SetLimits(int maxStaves, int maxSystems, long long maxMeasureCells);

    // Document, parts and measures.
    void CreatePart();
    // A file found damaged after its first pieces were read: the part made
    // of it goes, and the instruments made after the list held
    // `instrumentsBefore`.
    void DropWhatWasMade(CInstrumentList* instruments, int instrumentsBefore);
    // The root's children, read from the stream after the root's start: a
    // part's measures come one at a time, each let go of once it is read.
    // False when the root has no child element.
    bool Import_score_partwise(CQNXmlStream& stream);
    bool Import_part_list(CQNXmlElement* element);
    bool Import_score_part(CQNXmlElement* element);
    bool Import_scoreInstrument(CQNXmlElement* element, SXmlPart* part);
    bool Import_midiInstrument(CQNXmlElement* element, SXmlPart* part);
    // A "part" as the stream gives it: its start (the element without its
    // children), each child, its end.
    void BeginPart(const CQNXmlElement* element);
    void ReadPartChild(CQNXmlElement* child);
    void EndPart();
    // The part being read: its index (-1 when the file declares none of its
    // id, so that its children are passed by), whether a child element of it
    // was met, and the measures read of it.
    struct SPartReading
    {
        int m_nIndex = -1;
        bool m_bBegun = false;
        int m_nMeasures = 0;
    };
    SPartReading m_partReading;
    int FindXMLPart(const CString& id) const;
    // The number of staff entries after the entry was made; -1 when it
    // existed already or could not be made.
    int CreateNewStaff(SXmlPart* part, int index);
    // Null when the entry cannot be made.
    SStaffEntry* GetStaff(SXmlPart* part, int index);
    CSystem* CreateNewSystem(int measureIndex);
    bool Import_measure(CQNXmlElement* element, int measureIndex, int partIndex);
    void SetupMeasureStaffLines(int measureIndex, int partIndex);

    // Attributes, backup and forward.
    bool Import_measure_attributes(CQNXmlElement* element, int partIndex, int measureIndex, long long time);
    bool Import_measure_attributes_clef(CQNXmlElement* element, int partIndex, int measureIndex, long long time);
    bool Import_measure_attributes_time(CQNXmlElement* element, int partIndex, int measureIndex, long long time);
    // The time of a measure from its start on: its signature on the
    // system and the ticks of its length.
    void SetTime(int partIndex, int measureIndex, bool valid, long long beats, long long beatType, bool symbol);
    // True when the "time" element asks for the common or cut time sign
    // and its metre is the one that sign stands for.
    static bool ShownAsSymbol(const CQNXmlElement* element, long long beats, long long beatType);
    // The clef type with the octave a "clef-octave-change" (may be null)
    // adds to a treble or bass clef.
    static ClefType WithOctaveChange(ClefType type, const CQNXmlElement* change);
    // A time read in the middle of the measure before, set at this one's
    // start unless the measure states its own there.
    void ApplyPendingTime(const CQNXmlElement* measure, int partIndex, int measureIndex);
    bool Import_measure_attributes_key(CQNXmlElement* element, int partIndex, int measureIndex);
    bool Import_measure_attributes_staves(CQNXmlElement* element, int partIndex, int measureIndex);
    bool Import_measure_attributes_staffdetails(CQNXmlElement* element);
    bool Import_measure_attributes_transpose(CQNXmlElement* element, int partIndex);
    bool Import_measure_attributes_transpose_chromatic(CQNXmlElement* element, int partIndex);
    bool Import_measure_backup(CQNXmlElement* element, long long& time);
    bool Import_measure_forward(CQNXmlElement* element, int partIndex, int measureIndex, long long& time);

    // MIDI instruments.
    void ReplaceMidiInstrument(CStaff* staff, int voice, const CXmlInstrument& instrument);
    // The document's percussion instrument for the voice of the staff.
    void UsePercussionInstrument(CStaff* staff, int voice);
    // The instrument for the voice of the staff; the one it replaces goes
    // when the document's list holds it (the percussion instrument stays),
    // its stored transposition passed on when asked.
    void InstallInstrument(CStaff* staff, int voice, CMidiInstrument* instrument, bool keepTransposition);
    CQuillatone4Doc* ImportDocument() const;
    // The part's first declared instrument still in its map, null when none.
    static const CXmlInstrument* FirstInstrument(const SXmlPart& part);
    // A part of drums: an instrument of it names a drum ("midi-unpitched"),
    // one plays on MIDI channel 10, or a staff of it has a percussion clef.
    static bool IsPercussionPart(const SXmlPart& part);
    // MIDI channel 10, 0-based.
    static constexpr int kDrumChannel = 9;

    // Layout after the import.
    void Postprocess();
    // Per measure index: how far its voices reach in quarters (the most of
    // every part) and the bar of its time (0 when no time is known).
    struct SMeasureLength
    {
        long double m_reached = 0;
        long double m_bar = 0;
        bool m_bImplicit = false;  // a measure the file does not count
    };
    std::pmr::map<int, SMeasureLength> m_measureLengths{&m_records};
    // The systems whose measures reach another length than their time's
    // bar play as long as they reach.
    void PlayMeasuresAsLongAsTheFileGivesThem();

    // Notes.
    bool Import_measure_note(CQNXmlElement* element, int partIndex, int measureIndex, long long& time,
                             CDurationChunk*& lastStem);
    void Import_measure_note_pitch(CQNXmlElement* element, int& step, int& octave);
    void Import_measure_note_unpitched(CQNXmlElement* element, int& step, int& octave);
    void Import_measure_note_accidental(CQNXmlElement* element, int& accidental);
    void Import_measure_note_beam(CQNXmlElement* element, int beamKey, CStaff* staff, CBeamChunkData*& beam,
                                  int& hook);
    void Import_measure_note_timemodification(CQNXmlElement* element, SXmlNoteData& data);
    void Import_measure_note_notations(CQNXmlElement* element, SXmlNoteData& data);
    void Import_measure_note_notations_tuplet(CQNXmlElement* element, SXmlNoteData& data);
    void Import_measure_note_notations_slur(CQNXmlElement* element, SXmlNoteData& data);
    void Import_measure_note_notations_technical(CQNXmlElement* element, SXmlNoteData& data);
    void Import_measure_note_notations_articulations(CQNXmlElement* element, SXmlNoteData& data);
    void Import_measure_note_notations_articulations_accent(CQNXmlElement* element, SXmlNoteData& data);
    void Import_measure_note_notations_articulations_strongaccent(CQNXmlElement* element, SXmlNoteData& data);
    void Import_measure_note_notations_articulations_staccato(CQNXmlElement* element, SXmlNoteData& data);
    void Import_measure_note_notations_articulations_tenuto(CQNXmlElement* element, SXmlNoteData& data);
    // The tuplets a note's "tuplet" notations begin or end, in the measure
    // of its vertical event.
    void ImportTuplets(const SXmlNoteData& data, CMeasure* measure, CVerticalEventChunk* event);
    // Tuplets begun together on one note whose own counts the file does not
    // show (a note's time modification is the product of every tuplet
    // around it): the outer one learns its counts from a note inside it
    // that lies in none of its inner tuplets, or, when it stops without
    // one, takes its parts as equal ones; the inner ones then show what the
    // product leaves.
    struct SNestedTuplet
    {
        long long m_nActual = 1;  // the product it was begun with
        long long m_nNormal = 1;
        CTupletChunkData* m_pOuter = nullptr;  // the pending tuplet around it
        bool m_bPending = false;               // its own counts are not known yet
        int m_nChildren = 0;                   // notes and tuplets directly inside it
    };
    std::pmr::map<CTupletChunkData*, SNestedTuplet> m_nestedTuplets{&m_records};
    // What the file asks a tuplet to show and where, by the tuplet's id.
    struct STupletShown
    {
        SXmlNoteData::ShownNumber m_shown = SXmlNoteData::ShownNumber::Actual;
        int m_nActual = 0;  // the counts it shows of itself, 0 when not given
        int m_nNormal = 0;
        long long m_nNoteActual = 0;  // the time modification of its first note
        long long m_nNoteNormal = 0;
        int m_nPlacement = 0;
        bool m_bNoBracket = false;
        CStaff* m_pStaff = nullptr;
    };
    std::pmr::map<uint32_t, STupletShown> m_tupletsShown{&m_records};
    // The counts, and the text the file asks for (the counts of the note's
    // time modification when they are the same ratio unreduced).
    void SetTupletCounts(CTupletChunkData* tuplet, long long actual, long long normal);
    // Every tuplet's bracket at its members, on the side the file gives or
    // else on the side of their stems; one that shows neither a bracket
    // nor a number is hidden.
    void PlaceTupletBrackets();
    // The product of the counts of the open tuplets of the measure whose
    // counts are known, reduced.
    std::pair<long long, long long> OpenTupletsProduct(const CMeasure* measure) const;
    // The open outer tuplet whose counts are pending, or null.
    CTupletChunkData* PendingOuterTuplet() const;
    void ResolveNestedTuplets(CTupletChunkData* outer, long long actual, long long normal);
    void FinishNestedTuplet(CTupletChunkData* outer);
    // Every pending outer tuplet takes its parts as equal; the record ends.
    void FinishNestedTuplets();
    // The voice slot (0 to 3) of the note whose tuplets are read: tuplets
    // are per voice, each voice's numbers its own.
    int m_nTupletVoice = 0;
    // The key of a tuplet number of that voice in m_openTuplets.
    int TupletKey(int number) const;
    // A group of notes whose time the file modifies without a tuplet
    // notation, per measure (staff) and voice slot: its counts and the time it still lacks (in
    // 32nds of a division).
    struct SUnbracketedTuplet
    {
        int m_nActual = 1;
        int m_nNormal = 1;
        long long m_nLeft = 0;
    };
    std::pmr::map<std::pair<const CMeasure*, int>, SUnbracketedTuplet> m_unbracketedTuplets{&m_records};
    // The tuplets begun in the measure being read, each with its first
    // member: once the measure's voices are ordered, a tuplet takes the
    // voice its member went to.
    std::vector<std::pair<CTupletChunkData*, CDurationChunk*>> m_measureTuplets;
    // A note that begins no tuplet, inside the open ones.
    void FollowNestedTuplets(const SXmlNoteData& data, const CMeasure* measure);
    bool CreateTie(CNoteChunk* note);
    bool CreateSlurs(SXmlNoteData& data, CStemChunk* stem);
    // Note value and dots for a length in quarter notes.
    static void CalculateDuration(double quarters, int& noteValue, int& dots);
    static int GetPitchForPercussionLetterOctave(int lineCount, int step, int octave);

    // Directions, barlines and print.
    bool Import_measure_direction(CQNXmlElement* element, int partIndex, int measureIndex, long long time);
    bool Import_measure_direction_directiontype(CQNXmlElement* element, int partIndex, int measureIndex,
                                                long long time, int staffEntry, int voice);
    bool Import_measure_direction_directiontype_wedge(CQNXmlElement* element, int partIndex, int measureIndex,
                                                      long long time, int staffEntry, int voice);
    bool Import_measure_direction_directiontype_dynamic(CQNXmlElement* element, int partIndex, int measureIndex,
                                                        long long time, int staffEntry);
    bool Import_measure_direction_directiontype_pedal(CQNXmlElement* element, int partIndex, int measureIndex,
                                                      long long time, int staffEntry);
    bool Import_measure_direction_directiontype_metronome(CQNXmlElement* element, int partIndex, int measureIndex,
                                                          long long time, int staffEntry);
    bool Import_measure_direction_directiontype_words(CQNXmlElement* element, int partIndex, int measureIndex,
                                                      long long time, int staffEntry);
    bool Import__dynamic(CQNXmlElement* element, CMeasure* measure, int position);
    // The tempo of a "sound" element in quarters per minute (its "tempo"
    // attribute, rounded and kept inside kMinSoundTempo to kMaxSoundTempo);
    // 0 when it gives none.
    static int SoundTempo(const CQNXmlElement* sound);
    static constexpr int kMinSoundTempo = 10;
    static constexpr int kMaxSoundTempo = 500;
    // A "sound" element that stands in a measure, not in a direction: its
    // tempo plays from t on, as a metronome mark that is not shown.
    bool Import_measure_sound(CQNXmlElement* element, int partIndex, int measureIndex, long long time);
    // A tempo at t in the staff entry's measure: a tempo word showing
    // `words` when they are given, else a metronome mark that is not shown.
    bool InsertSoundTempo(int partIndex, int measureIndex, long long time, int staffEntry, int tempo,
                          const CString& words);
    // The sound tempo of the direction being read (0 none), whether a tempo
    // mark of it took that tempo, and the words of it that named no tempo.
    int m_nDirectionTempo = 0;
    bool m_bDirectionTempoTaken = false;
    CString m_strDirectionWords;

    // The "placement" attribute of an element.
    enum class DirectionPlacement
    {
        Unplaced,
        Above,
        Below
    };
    static DirectionPlacement PlacementOf(const CQNXmlElement* element);
    // Whether the dynamics (or the wedge) of the element go below the
    // staff: its own placement, else the direction's, else below.
    bool DynamicsBelow(const CQNXmlElement* element) const;
    // The dynamics placed below their staves, lowered once every note is
    // read where the notes reach lower.
    std::vector<CDynaSymbolChunk*> m_dynamicsBelow;
    void LowerDynamicsUnderNotes();
    // Tempo marks and words with the place their time had before the
    // spacing, as a fraction of the measure's width: their time is read
    // from their place between their staff's events, so once the spacing
    // has moved the events they go back to where that time is.
    std::pmr::map<const CMeasureChunk*, long double> m_tempoPlaces{&m_records};
    void KeepTempoAtItsTime(const CMeasureChunk* chunk, long long time);
    // Clefs inside a measure likewise: each goes back between the events
    // before its time and those at or after it, whose pitches it spells.
    std::pmr::map<const CMeasureChunk*, long double> m_clefPlaces{&m_records};
    void KeepClefAtItsTime(const CMeasureChunk* chunk, long long time);
    void PlaceTimedMarksAtTheirTimes();
    // The placement of the direction being read; Unplaced outside one.
    DirectionPlacement m_directionPlacement = DirectionPlacement::Unplaced;
    bool Import_measure_barline(CQNXmlElement* element, int measureIndex);
    bool Import_measure_print(CQNXmlElement* element, CSystem* system);

    // t moved by a duration, kept inside +-kMaxTime.
    static long long MoveTime(long long time, long long duration);
    // The logical position of time position t before any clamping: t times
    // the ticks per division, rounded down.
    long long PlaceOf(long long time) const;
    // Places on a measure's logical axis for time position t, each kept
    // inside 0 to kMeasureWidth.
    int NotePlace(long long time) const;
    int MarkingPlace(long long time) const;
    int ClefPlace(long long time) const;
    // The measure with that index in the staff of the part's staff entry
    // (the entry made when missing); null for a negative entry or measure
    // index or one past the staff's measures.
    CMeasure* GetEntryMeasure(int partIndex, int staffEntry, int measureIndex);
    // The part record at that index, null when none.
    SXmlPart* GetXmlPart(int partIndex) const;
    // An element's text as a number (leading white space, optional sign,
    // digits; 0 when none), saturated to the int range.
    static int ElementValue(const CQNXmlElement* element);
    static int TextValue(const CString& text);
    // The first child element of that name, null when none.
    static CQNXmlElement* FindChild(const CQNXmlElement* element, const char* name);

    // The measure length a "time" element gives, as beats over beat type:
    // composite beats ("3+2") count as their sum, and several beats /
    // beat-type pairs are added over their least common beat type (3/8 +
    // 2/4 gives 7/8; a single pair stays as written).  A missing beats or
    // beat type counts 4.  False when the length is not above 0.
    static bool ReadTimeLength(const CQNXmlElement* element, long long& num, long long& den);

private:
    // Recomputes the ticks per division from the divisions and the time.
    void RecomputeTicks();
    // A new key signature (count, kind) in the measure of every staff entry
    // of the part from `fromEntry` on; with `keepOwn`, not where a key
    // already starts in that measure.
    void InsertKeys(int partIndex, int measureIndex, int fromEntry, int count, unsigned char kind, bool keepOwn);
    // A new key signature (count, kind) starting in the measure; false for
    // no measure.
    bool InsertKey(CMeasure* measure, int count, unsigned char kind);
    // True when one more staff (system) keeps the import inside its bounds.
    bool CanAddStaff() const;
    bool CanAddSystem() const;
    int CountStaves() const;
    int CountSystems() const;
    void BeginProgress(int steps);
    void StepProgress();
    // The reading's progress: the share of the file read.
    void ShowReadProgress(const CQNXmlStream& stream);
    static constexpr int kReadProgressSteps = 1000;
    void EndProgress();
    // True (from then on) once the user cancelled the import.
    bool CheckCancel();
    // Whether the import goes on: neither cancelled nor refused.
    bool Reading() const { return !m_bCancelled && m_strFailure.IsEmpty(); }
    // A notice for the user, once however often it is met.
    void AddNotice(const char* text);
    std::vector<CString> m_notices;
    // Refuses the file when a measure holds more notes than the bound.
    bool CheckMeasureNotes(const CQNXmlElement* element, int measureIndex, int partIndex);
    // A staff entry's staff (null when the entry is missing).
    CStaff* EntryStaff(SXmlPart* part, int index) const;

public:
    CScore* m_pScore;
    CPart* m_pPart = nullptr;
    CScoreOperator* m_pOperator = nullptr;
    CProgressInterface* m_pProgress;
    std::vector<CSlurChunkData*> m_slurs;
    // The slurs the file places on no side: once the stems are turned they
    // go on the note head side of their notes (below when their first and
    // last stems point up, else above).
    std::pmr::set<const CSlurChunkData*> m_unplacedSlurs{&m_records};
    // The stems each slur starts and stops on: once the layout has moved the
    // events, its ends go back to these notes.
    std::pmr::map<const CSlurChunkData*, std::pair<CStemChunk*, CStemChunk*>> m_slurStems{&m_records};
    void PlaceSlurEnds(CSlurChunkData* slur);
    std::vector<CNoteChunk*> m_tieStarts;
    int m_nGraceCount = 0;
    SSlurSlot m_slurSlots[kSlotCount];
    SWedgeSlot m_wedgeSlots[kSlotCount];
    std::vector<SXmlPart*> m_parts;
    int m_nCurrentPart = -1;
    bool m_bFirstStaff = false;
    int m_nDivisions = 4;
    // Ticks per division as the exact fraction num / den (8 until a time
    // gives the measure a length): a measure of many divisions has less
    // than one logical unit per division, which a whole number cannot hold.
    long long m_nTicksNum = 8;
    long long m_nTicksDen = 1;
    // The measure length of the time in force, in whole notes (beats over
    // beat type; 0 / 0 until a time is read).
    long long m_nBeats = 0;
    long long m_nBeatType = 0;
    // A time met in a measure's middle, waiting for the next measure.
    struct PendingTime
    {
        bool waiting = false;
        bool valid = false;
        long long beats = 0;
        long long beatType = 0;
        bool symbol = false;  // shown as the common or cut time sign
    };
    PendingTime m_pendingTime;
    bool m_bPrintObject = true;
    int m_nStaffLines = 5;
    std::map<int, CBeamChunkData*> m_openBeams;
    std::map<int, CTupletChunkData*> m_openTuplets;
    bool m_bCancelled = false;
    CString m_strFailure;
    // Notes read since the last look at the cancel flag.
    int m_nNotesSinceCancelCheck = 0;
    int m_nMaxStaves = kMaxStaves;
    int m_nMaxSystems = kMaxSystems;
    long long m_nMaxMeasureCells = kMaxMeasureCells;

    // Notes, directions and barlines: bounds and helpers.
    // Octaves read from a file; the highest voice number kept; the beam key
    // offset of grace notes; grace notes in one run before a note; tuplet
    // counts; repeat counts (playback keeps passes in 32-bit masks).
    static constexpr int kMaxOctave = 9;
    static constexpr int kMaxVoiceNumber = 1000000;
    static constexpr int kGraceBeamKey = 100;
    static constexpr int kMaxGraceNotes = 32;
    static constexpr int kMaxTupletCount = 255;
    static constexpr int kMaxRepeatCount = 32;
    // The tuplet number of the hidden tuplet of one note whose value is
    // beyond the model's; no file's own numbers come near it.
    static constexpr int kValueTupletNumber = (1 << 20) - 1;
    static constexpr int kUnbracketedTupletNumber = (1 << 20) - 2;

    // What the note reader keeps of one "note" besides its notations.
    struct SXmlNoteValues
    {
        int m_nDuration = 1;
        int m_nVoice = 1;
        int m_nStaffNumber = 1;
        int m_nStep = 0;
        int m_nOctave = 3;
        // The semitones of "alter" (0 when absent); not known for a
        // microtone or an alteration the model has no accidental for.
        int m_nAlter = 0;
        bool m_bAlterKnown = true;
        bool m_bAccidentalGiven = false;
        int m_nValue = 0;  // 0: not given
        // A "type" beyond the model's values: the factor of its length to
        // m_nValue's (kXmlNoteTypesBeyondModel), 1 for the others.
        int m_nValueFactor = 1;
        int m_nDots = 0;
        int m_nAccidental = 0;
        int m_nStemDirection = 0;  // -1 up, 1 down
        bool m_bGrace = false;
        int m_nGraceKind = 0;
        bool m_bChord = false;
        bool m_bRest = false;
        // A rest that fills its measure ("measure" "yes"): the model's
        // whole-measure rest, a whole rest without dots.
        bool m_bMeasureRest = false;
        // A rest the file places itself ("display-step" and
        // "display-octave" in "rest"), at m_nStep and m_nOctave.
        bool m_bRestPlaced = false;
        bool m_bTieStart = false;
        bool m_bTieStop = false;
        CString m_strInstrument;
        CBeamChunkData* m_pBeam = nullptr;
        int m_nHook = 0;
    };

    // Begins or ends a group of notes whose time the file modifies without
    // a tuplet notation (m_unbracketedTuplets) at the note: a tuplet that
    // shows nothing.
    void MarkUnbracketedTuplet(const SXmlNoteValues& note, SXmlNoteData& data, const CMeasure* measure);

    // Whether the element has child elements.
    static bool HasChildren(const CQNXmlElement* element);
    // The first event at the place that is not a grace event, null when
    // none (FindVEforLogical, without the walk when every chunk lies before
    // the place, as the notes of a measure read in time order do).
    static CVerticalEventChunk* FindEventAt(const CMeasure* measure, int place);
    // A logical position kept inside 0 to kMeasureWidth.
    static int ClampPlace(long long position);
    // Whether a place (measure, logical position) lies after another: a
    // later system, or the same system and a greater position.
    static bool IsPlaceAfter(const CMeasure* measure, int position, const CMeasure* otherMeasure,
                             int otherPosition);
    // The note value of a "type" text, 0 when it is not one.
    static int NoteValueForType(const CString& text);
    // A barline's type after a bar style (0 to 8) and repeat direction (0
    // none, 1 backward, 2 forward).
    static int BarlineTypeForStyle(int type, int style, int repeatDirection);
    // The stem (new or joined) and the note of a pitched "note".
    void ImportNoteOnStem(SXmlPart* part, const SXmlNoteValues& values, CStaff* currentStaff, CMeasure* measure,
                          CVerticalEventChunk* event, int slot, int selector, SXmlNoteData& data,
                          CDurationChunk*& lastStem);
    void SetupNewStem(CStemChunk* stem, const SXmlNoteValues& values, const SXmlNoteData& data);
    // The measure whose clef spells a note on a stem in `stemMeasure`, with
    // the note's cross-staff selector.
    static CMeasure* ChooseNoteMeasure(CMeasure* stemMeasure, CStaff* currentStaff, CMeasure* measure,
                                       int& selector);
    // The staff pitch of a note (a percussion position teaches the staff's
    // drum set the note's instrument).
    int ImportNotePitch(SXmlPart* part, const SXmlNoteValues& values, CMeasure* noteMeasure, CMeasure* measure,
                        int measureIndex, int position, int selector, bool& percussion);
    // The clef in force at a position of a measure (index in its staff),
    // also in measures made since the clefs were last set up.
    CClefChunk* ClefInForce(CMeasure* measure, int measureIndex, int position);
    // The clef that spells the notes of a vertical event: the last clef
    // filed before it in the measure, else the one carried into the measure.
    CClefChunk* ClefBefore(CMeasure* measure, int measureIndex, const CVerticalEventChunk* event);
    // The clef carried into a measure from the earlier measures of its
    // staff (null when none holds one).
    CClefChunk* ClefCarriedInto(CMeasure* measure, int measureIndex);
    // A pitched note as the file spells it, kept so that the note can be
    // spelled again when a clef arrives later in the file at an earlier
    // time, and given the accidental its alteration needs once the keys and
    // clefs of the whole score are known.
    struct SPlacedNote
    {
        CNoteChunk* m_pNote = nullptr;
        CMeasure* m_pNoteMeasure = nullptr;  // the measure whose clef spells it
        int m_nMeasureIndex = 0;
        int m_nSelector = 0;
        int m_nStep = 0;
        int m_nOctave = 0;
        int m_nAlter = 0;
        bool m_bAlterKnown = false;
        bool m_bAccidentalGiven = false;  // the file shows an accidental: kept as it is
    };
    std::vector<SPlacedNote> m_placedNotes;
    // The first of m_placedNotes read in the measure being read.
    std::size_t m_nMeasureNotesBegin = 0;
    // Spells the notes of the measure being read that lie in `measure`
    // again under the clefs now in it.
    void RespellMeasureNotes(CMeasure* measure);
    // Gives every note without an accidental of the file's whose sounding
    // pitch the keys and earlier accidentals do not make the pitch the file
    // gives the accidental that does.
    void AddMissingAccidentals();
    // Stems the file gives no direction; they get the automatic one once
    // the import is read (SetAutomaticStemDirections).
    std::vector<CStemChunk*> m_autoStems;
    // Stems without a direction of their own point as the model turns them
    // in a measure of several voices (the second and fourth voice slots
    // down, the others up); in a measure of one voice they point down when
    // the note farthest from the middle line lies above it (or on it), for
    // a beam over all of its notes.  Grace stems stay up.
    void SetAutomaticStemDirections();
    // Stems with marks the file places on no side, with the bits of those
    // marks (SXmlNoteData::m_nUnplacedMarks).
    std::vector<std::pair<CStemChunk*, unsigned>> m_unplacedMarks;
    // Those marks go on the note head side of their stems (below an up
    // stem, above a down stem), after the stems are turned.
    void PlaceUnplacedMarks();
    // The rests made by the import, and their places once every voice is
    // read: apart from the other voices where a staff holds several.
    std::vector<CRestChunk*> m_importedRests;
    void PlaceVoiceRests();
    // A rest at the place its file gives it.
    void PlaceRestAsWritten(CRestChunk* rest, const SXmlNoteValues& values, CMeasure* measure, int measureIndex,
                            int position);
    // Per measure and voice slot, the time position where the voice's last
    // rest or note read in this measure ends.
    std::pmr::map<std::pair<const CMeasure*, int>, long long> m_voiceEnds{&m_records};
    // Hidden rests fill the voice slot of the measure from where it ends to
    // `time` (the model counts a voice's onsets from its durations, so a
    // voice that starts later, after a "forward" or a "backup", keeps the
    // onset the file gives); then the voice ends at time + duration.
    void KeepVoiceOnset(CMeasure* measure, int slot, long long time, long long duration);
    // Per measure: the voice slot each voice number of the file took in it.
    // Numbers 1 to 4 are the slots 0 to 3; a higher number (another staff's
    // voices, 5 to 8 for the second staff) keeps one slot through the
    // measure, by its place among four when no other voice has that slot.
    std::pmr::map<std::pair<const CMeasure*, int>, int> m_voiceSlots{&m_records};
    int VoiceSlot(const CMeasure* measure, int voice);
    // Per staff: the measures down to this index were searched for a clef,
    // and the index of the nearest one holding a clef (-1 none).
    std::pmr::map<const CStaff*, std::pair<int, int>> m_clefSearch{&m_records};
};

} // namespace qn
