// The import of an ENF 1.x score file (versions below 512) into the objects
// of a current score.  Like the record factory of the current format, the
// importer appends every object it makes to the load's object list and
// gives it its identifier and the identifiers of what it belongs to; the
// score's load sequence then connects, renumbers and checks them as it does
// for any file.
//
// Layout of the body after the six-byte header: text styles (from 267), the
// staff-size table, the voice table, the drum patterns (from 292), the page
// format, the layout block (up to 275), the part count, title, composer,
// tempo and MIDI blocks, then the parts.  A part holds its staves and its
// pages; a page its systems (lines of music); a system one staff data block
// per listed staff: a box, a stream of chunks (ENF1xChunk.h) and a
// text-block area (ENF1xTextBlockMgr.h).  The barlines of each line's first
// staff cut the line into systems.
//
// Damaged files.  Every read is bounded by the reader; a value that points
// outside its table (a staff or staff-size index, a text position), a
// resolution below 1, a staff of height 0 and a line without systems make
// Import return false.  The objects already made stay in the list for the
// caller to destroy; the score may hold partly read tables, which the
// caller's reset clears.
#pragma once

#include "IO/ENF1x/ENF1xChunk.h"
#include "IO/ENF1x/ENF1xTextBlockMgr.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Pagging/StaveSizes.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qn {

class CArpeggioChunk;
class CBarlineChunk;
class CBeamChunkData;
class CLongChunkData;
class CLongChunkEnd;
class CLongPedalChunkData;
class CTieChunkData;
class CENFLoader;
class CMeasure;
class CMeasureChunk;
class CNoteChunk;
class CPart;
class CScore;
class CScoreIdGenerator;
class CScoreObject;
class CScoreObjectList;
class CStaff;
class CStemChunk;
class CSystem;
class CVerticalEventChunk;
struct tagETextStyle;

class CENF1xImporter
{
public:
    CENF1xImporter(CENFLoader* loader, CScore* score, CScoreObjectList* objects, std::vector<unsigned>* partIds);
    ~CENF1xImporter();
    CENF1xImporter(const CENF1xImporter&) = delete;
    CENF1xImporter& operator=(const CENF1xImporter&) = delete;

    // Reads the whole body from the reader's cursor; false for a damaged
    // file (see above).
    bool Import();

    // After the load has connected the objects: every stem of the list
    // sorts its notes and sets their sides.
    static void PostImportRecalculations(CScoreObjectList* objects);
    // Makes the score's load read ENF 1.x bodies with this importer
    // (Score/Records/OlderFormatImport.h); the document calls it when it is
    // built.
    static void Install();

    // Coordinate conversions; a line distance is two staff steps.
    static int YtoPitchEx(int y, int lineDistance);
    static int YtoPitch(int y, int lineDistance);
    static int HeightToPitchEx(int height, int lineDistance);

    // The file's steps, in order (each reads its block at the cursor).
    void ImportTextStyles();
    void ImportTextStyle(tagETextStyle* style);
    void ImportStaffSizes();
    void ImportVoices();
    void ImportAutomaticDrumTrack();
    void SkipPageFormat();
    void SkipEMFSystem();
    void ImportTempo();
    void ImportTempoBuffer();
    void ImportMidiPortChannels();
    void ImportMidiGeneralSettings();
    void ImportPart();
    void ImportSystem(bool unused, int resolution);
    void ImportStaffStructure(int resolution);
    void ImportStaff(int staff, int lineDistance, int resolution);
    void LoadStaffData(int resolution);
    void RemoveChunks();
    // Gives each held chunk the system it falls in; the line's system count.
    int SetupMeasuresInChunkList();
    // The system of the line that x falls in and x's offset from its start;
    // -1 without systems.
    int GetSystemForPos(int x, int* offset) const;
    // The measure of the staff at x and x's logical position in it.
    void CalculateMeasureLogicalPos(int staff, int x, CMeasure*& measure, int& position) const;
    CScoreObject* FindObjectByID(unsigned id) const;

    const CStaveSizes& GetStaffSizes() const { return m_staffSizes; }

private:

    uint32_t NewID();
    // A new object with a new identifier, appended to the list.
    template <typename T, typename... Args>
    T* Make(Args&&... args)
    {
        auto* object = new T(NewID(), std::forward<Args>(args)...);
        m_objects->Add(object);
        return object;
    }
    // Reads a fixed-capacity string of the file as UTF-8 text.
    CString ReadString(int capacity);
    void Skip(int bytes);
    [[noreturn]] void Damaged() const;
    int Scale(int value, int resolution) const;

    // Symbol conversions (ENF1xImporterSymbols.cpp).
    void Place(int staff, int x, CMeasureChunk* chunk);
    void WidenBeginZone(int staff, int right, int system);
    void ImportClef(int staff, CENF1xChunk* chunk);
    void ImportKeySignature(int staff, CENF1xChunk* chunk);
    void ImportTimeSignature(int staff, CENF1xChunk* chunk);
    void ImportVert(int staff, CENF1xChunk* chunk);
    void ImportStem(int staff, CENF1xChunk* chunk, int lineDistance);
    void ImportNote(int staff, CENF1xChunk* chunk);
    void ImportSimpleSymbol(int staff, CENF1xChunk* chunk, int lineDistance);
    void ImportGuitar(int staff, CENF1xChunk* chunk, int lineDistance);
    void ImportTempoMark(int staff, CENF1xChunk* chunk, int lineDistance);
    void ImportText(int staff, CENF1xChunk* chunk, int lineDistance);
    void ImportTieBegin(int staff, CENF1xChunk* chunk);
    void ImportTieEnd(int staff, CENF1xChunk* chunk);
    void ImportBeamSymbol(int staff, CENF1xChunk* chunk, int lineDistance);
    void ImportBeamRef(int staff, CENF1xChunk* chunk, int lineDistance);
    void ImportSlur(int staff, CENF1xChunk* chunk, int lineDistance);
    // Hairpins, crescendo, octave, accelerando, ritardando and trill lines.
    void ImportLine(int staff, CENF1xChunk* chunk, int lineDistance);
    // The staff lists the data and the data names the staff.
    void AttachToStaff(int staff, CLongChunkData* data);
    void CreateLongChunkEnds(int staff, CLongChunkData* data, int xBegin, int xEnd, unsigned beginCode,
                             unsigned endCode);
    void ImportTuplet(int staff, CENF1xChunk* chunk, int lineDistance);
    void ImportTupletRef(int staff, CENF1xChunk* chunk);
    void ImportLongPedal(int staff, CENF1xChunk* chunk, int lineDistance);
    void ImportLongPedalStep(int staff, CENF1xChunk* chunk);
    void ImportJumpSymbol(int staff, CENF1xChunk* chunk, int lineDistance);
    void ImportArpeggio(int staff, CENF1xChunk* chunk, int lineDistance);
    int BeginZoneOf(const CMeasure* measure) const;

    CENFLoader* m_loader;
    CScore* m_score;
    CScoreObjectList* m_objects;
    std::vector<unsigned>* m_partIds;
    CScoreIdGenerator* m_idCounter;
    CENF1xTextBlockMgr m_textBlocks;
    std::vector<std::unique_ptr<CENF1xChunk>> m_chunks;
    CRect m_staffRect;
    int m_lineEnd = 0;
    CStaveSizes m_staffSizes;
    CPart* m_part = nullptr;
    CBarlineChunk* m_lastBarline = nullptr;
    CVerticalEventChunk* m_currentEvent = nullptr;
    CMeasure* m_currentEventMeasure = nullptr;
    CStemChunk* m_currentStem = nullptr;
    CENF1xChunk* m_currentStemChunk = nullptr;
    CNoteChunk* m_currentNote = nullptr;
    std::vector<CStaff*> m_staves;
    std::vector<CSystem*> m_lineSystems;
    std::vector<std::vector<CMeasure*>> m_measureGrid;
    std::map<const CMeasure*, int> m_beginZones;
    // 1.x symbol identifiers of beams and ties, kept across parts.
    std::map<int, CBeamChunkData*> m_beamMap;
    std::map<int, CTieChunkData*> m_tieMap;
    std::map<int, CLongChunkEnd*> m_tupletMap;
    std::map<int, CArpeggioChunk*> m_arpeggioMap;
    struct PedalEntry
    {
        CLongPedalChunkData* data = nullptr;
        int steps = 0;
        int left = 0;
    };
    std::map<int, PedalEntry> m_pedalMap;
    // The barlines at the start and the end of each system of the line.
    std::vector<CBarlineChunk*> m_beginBarlines;
    std::vector<CBarlineChunk*> m_endBarlines;
    int m_currentEventPosition = 0;
    int m_partCount = 0;
};

} // namespace qn
