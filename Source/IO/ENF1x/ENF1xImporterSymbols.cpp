// The conversion of the chunks of one staff data block into score symbols.
#include "IO/ENF1x/ENF1xImporter.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include <algorithm>

namespace qn {

namespace {

constexpr int kMultiRestDuration = 10;
constexpr int kLastWideRestValue = 3;  // breve, whole and half rests sit on their bottom
constexpr int kNoteValueWithoutStem = 3;
constexpr int kRestMiddleLow = 631;
constexpr int kRestMiddleHigh = 1399;
constexpr int kRestMiddlePosition = 0x88004;
constexpr int kPitchMark = 0x80000;
constexpr int kOctaveUpKind = 4096;
constexpr LongChunkSubType kOctaveUp = 5;
constexpr LongChunkSubType kOctaveDown = 6;
constexpr LongChunkSubType kAccelerando = 3;
constexpr LongChunkSubType kDecelerando = 4;
constexpr LongChunkSubType kRitardando = 9;
constexpr int kPedalStepKind = 16;
constexpr LongChunkSubType kPedalWithSteps = 8;
constexpr LongChunkSubType kPedalPlain = 7;
constexpr int kHalfMeasure = 0x4000;
constexpr int kArpeggioSlot = 4;

// The base position of a symbol placed on its own staff, marked as the
// score-file reader marks every unmarked one, so that an imported score
// reads back from its own save unchanged.
int OwnStaffPitchEx(int pitchEx)
{
    return (pitchEx & kPitchExBandMask) == 0 ? pitchEx | kPitchExOwnStaff : pitchEx;
}

} // namespace

void CENF1xImporter::Place(int staff, int x, CMeasureChunk* chunk)
{
    CMeasure* measure = nullptr;
    int position = 0;
    CalculateMeasureLogicalPos(staff, x, measure, position);
    chunk->SetParentID(measure->GetID());
    measure->AddChunkID(chunk->GetID());
    chunk->SetLogicalPos(position);
}

void CENF1xImporter::WidenBeginZone(int staff, int right, int system)
{
    if (system < 0 || staff < 0 || staff >= static_cast<int>(m_measureGrid.size()))
        Damaged();
    // The zone is measured from the start of the system that holds the
    // right edge; it widens the measure of the system the symbol starts in.
    int offset = 0;
    GetSystemForPos(right, &offset);
    const CMeasure* measure = m_measureGrid[static_cast<std::size_t>(staff)][static_cast<std::size_t>(system)];
    int& zone = m_beginZones[measure];
    zone = std::max(zone, offset);
}

void CENF1xImporter::ImportStaff(int staff, int lineDistance, int resolution)
{
    LoadStaffData(resolution);
    for (auto& owned : m_chunks) {
        CENF1xChunk* chunk = owned.get();
        switch (chunk->type) {
        case ChunkCode("clef"):
            ImportClef(staff, chunk);
            break;
        case ChunkCode("kysg"):
            ImportKeySignature(staff, chunk);
            break;
        case ChunkCode("tmsg"):
            ImportTimeSignature(staff, chunk);
            break;
        case ChunkCode("vrte"):
        case ChunkCode("grcn"):
            ImportVert(staff, chunk);
            break;
        case ChunkCode("stem"):
            ImportStem(staff, chunk, lineDistance);
            break;
        case ChunkCode("not~"):
            ImportNote(staff, chunk);
            break;
        case ChunkCode("dyns"):
        case ChunkCode("temp"):
        case ChunkCode("brth"):
        case ChunkCode("fing"):
        case ChunkCode("pedl"):
            ImportSimpleSymbol(staff, chunk, lineDistance);
            break;
        case ChunkCode("guch"):
            ImportGuitar(staff, chunk, lineDistance);
            break;
        case ChunkCode("temk"):
            ImportTempoMark(staff, chunk, lineDistance);
            break;
        case ChunkCode("text"):
            ImportText(staff, chunk, lineDistance);
            break;
        case ChunkCode("tieb"):
            ImportTieBegin(staff, chunk);
            break;
        case ChunkCode("tie-"):
            ImportTieEnd(staff, chunk);
            break;
        case ChunkCode("beam"):
            ImportBeamSymbol(staff, chunk, lineDistance);
            break;
        case ChunkCode("bea~"):
            ImportBeamRef(staff, chunk, lineDistance);
            break;
        case ChunkCode("slur"):
            ImportSlur(staff, chunk, lineDistance);
            break;
        case ChunkCode("dyna"):
        case ChunkCode("cres"):
        case ChunkCode("all8"):
        case ChunkCode("acct"):
        case ChunkCode("ritt"):
        case ChunkCode("tril"):
            ImportLine(staff, chunk, lineDistance);
            break;
        case ChunkCode("tupl"):
            ImportTuplet(staff, chunk, lineDistance);
            break;
        case ChunkCode("tup~"):
            ImportTupletRef(staff, chunk);
            break;
        case ChunkCode("pedd"):
            ImportLongPedal(staff, chunk, lineDistance);
            break;
        case ChunkCode("ped^"):
            ImportLongPedalStep(staff, chunk);
            break;
        case ChunkCode("repe"):
            ImportJumpSymbol(staff, chunk, lineDistance);
            break;
        case ChunkCode("arpg"):
            ImportArpeggio(staff, chunk, lineDistance);
            break;
        default:
            break;
        }
    }
}

void CENF1xImporter::ImportClef(int staff, CENF1xChunk* chunk)
{
    auto* clef = Make<CClefChunk>(static_cast<ClefType>(chunk->GetClefType()));
    const int x = chunk->xOffset + chunk->rect.left;
    CMeasure* measure = nullptr;
    int position = 0;
    CalculateMeasureLogicalPos(staff, x, measure, position);
    clef->SetParentID(measure->GetID());
    measure->AddChunkID(clef->GetID());
    if (chunk->IsClefChange()) {
        clef->SetLogicalPos(position);
    } else {
        clef->SetLogicalPos(0);
        WidenBeginZone(staff, chunk->rect.right, GetSystemForPos(x, nullptr));
    }
    clef->SetHiddenDirect((chunk->flags & 2) != 0);
}

void CENF1xImporter::ImportKeySignature(int staff, CENF1xChunk* chunk)
{
    auto* key = Make<CKeySignatureChunk>();
    const int system = GetSystemForPos(chunk->xOffset + chunk->rect.left, nullptr);
    if (system < 0)
        Damaged();
    WidenBeginZone(staff, chunk->rect.right, system);
    m_measureGrid[static_cast<std::size_t>(staff)][static_cast<std::size_t>(system)]->AddKeySignatureID(key->GetID());
    key->Set(chunk->GetNumAccidentals(), static_cast<unsigned char>(chunk->GetAccidental()), true);
    key->SetHiddenDirect((chunk->flags & 2) != 0);
}

void CENF1xImporter::ImportTimeSignature(int staff, CENF1xChunk* chunk)
{
    const int systemIndex = GetSystemForPos(chunk->xOffset + chunk->rect.left, nullptr);
    if (systemIndex < 0)
        Damaged();
    WidenBeginZone(staff, chunk->rect.right, systemIndex);
    CSystem* system = m_lineSystems[static_cast<std::size_t>(systemIndex)];
    if (system->HasTimeSignatureID())
        return;
    auto* time = Make<CTimeSignatureChunk>();
    system->SetTimeSignatureID(time->GetID());
    int numerator = 0;
    int denominator = 0;
    chunk->GetTimeSignatureData(numerator, denominator);
    if (numerator == 0)
        time->Set(denominator, 0, false);
    else
        time->Set(numerator, denominator, false);
    time->SetHiddenDirect((chunk->flags & 2) != 0);
}

void CENF1xImporter::ImportVert(int staff, CENF1xChunk* chunk)
{
    auto* event = Make<CVerticalEventChunk>();
    const int x = chunk->xOffset + chunk->rect.left;
    CMeasure* measure = nullptr;
    int position = 0;
    CalculateMeasureLogicalPos(staff, x, measure, position);
    event->SetParentID(measure->GetID());
    measure->AddChunkID(event->GetID());
    event->SetLogicalPos(position);
    m_currentEvent = event;
    m_currentEventMeasure = measure;
    m_currentEventPosition = position;
    if (chunk->textOffset != 0) {
        std::vector<CString> syllables;
        std::vector<char> separators;
        m_textBlocks.GetLyric(chunk->textOffset, syllables, separators);
        for (std::size_t line = 0; line < syllables.size(); ++line)
            event->SetLyricLineDirect(CLyricSyllabe(syllables[line], separators[line], static_cast<int>(line)),
                                      static_cast<int>(line));
    }
    if (chunk->type == ChunkCode("grcn"))
        event->SetGraceTypeDirect(1);
}

void CENF1xImporter::ImportStem(int staff, CENF1xChunk* chunk, int lineDistance)
{
    (void)staff;
    if (m_currentEvent == nullptr)
        return;
    const int voice = chunk->GetVoice();
    if (chunk->IsRest()) {
        if (chunk->GetDuration() >= kMultiRestDuration) {
            for (std::size_t s = 0; s < m_lineSystems.size(); ++s)
                for (const auto& row : m_measureGrid)
                    if (s < row.size() && row[s] == m_currentEventMeasure)
                        m_lineSystems[s]->SetMultiRest(chunk->GetDuration() & 0x7F);
            return;
        }
        auto* rest = Make<CRestChunk>(static_cast<ENF_DURATION>(chunk->GetDuration()), chunk->GetNumDots());
        m_currentEvent->AddStemID(rest->GetID(), voice);
        rest->SetVoice(voice);
        rest->SetVEID(m_currentEvent->GetID());
        rest->SetFermataDirect(static_cast<signed char>(chunk->GetFermata()));
        const int y = chunk->GetDuration() <= kLastWideRestValue ? chunk->rect.bottom
                                                                 : (chunk->rect.top + chunk->rect.bottom) / 2;
        const long long h = static_cast<long long>(y) * 512 / lineDistance;
        if (h > kRestMiddleLow && h <= kRestMiddleHigh)
            rest->SetBasePitchDirect(kRestMiddlePosition);
        else
            rest->SetBasePitchDirect(static_cast<int>(((0x800877LL - h) >> 8) | kPitchMark));
        rest->SetHiddenDirect((chunk->flags & 2) != 0);
        m_currentStem = nullptr;
        m_currentStemChunk = nullptr;
        return;
    }
    auto* stem = Make<CStemChunk>(static_cast<ENF_DURATION>(chunk->GetDuration()), chunk->GetNumDots());
    m_currentStem = stem;
    m_currentStemChunk = chunk;
    m_currentEvent->AddStemID(stem->GetID(), voice);
    stem->SetVoice(voice);
    stem->SetVEID(m_currentEvent->GetID());
    stem->SetArticulationDirect(chunk->GetStemArticulation());
    if (m_currentEvent->GetGraceType() != 0) {
        stem->SetStemHeightDirect(stem->GetHeight() * 3 / 4);
        stem->ManageNoteSides();
    }
    stem->SetFermataDirect(static_cast<signed char>(chunk->GetFermata()));
    if (!chunk->IsStemUp()) {
        stem->SetStemHeightDirect(chunk->GetDuration() < kNoteValueWithoutStem ? 0 : -stem->GetRawStemHeight());
        stem->ManageNoteSides();
    }
    stem->SetHiddenDirect((chunk->flags & 2) != 0);
}

void CENF1xImporter::ImportNote(int, CENF1xChunk* chunk)
{
    if (m_currentStem == nullptr)
        return;
    auto* note = Make<CNoteChunk>(chunk->GetPitch() | kPitchMark, static_cast<unsigned char>(chunk->GetAccidental()));
    m_currentNote = note;
    note->SetStemID(m_currentStem->GetID());
    m_currentStem->AddNoteID(note->GetID());
}

void CENF1xImporter::ImportSimpleSymbol(int staff, CENF1xChunk* chunk, int lineDistance)
{
    CMeasureSimplePosChunk* symbol = nullptr;
    switch (chunk->type) {
    case ChunkCode("dyns"):
        symbol = Make<CDynaSymbolChunk>(chunk->GetDynsType());
        break;
    case ChunkCode("temp"):
        symbol = Make<CTempoSymbolChunk>(chunk->GetTempoSymbolType());
        break;
    case ChunkCode("brth"):
        symbol = Make<CBreathChunk>();
        break;
    case ChunkCode("fing"):
        symbol = Make<CRehearsalChunk>(chunk->GetRehearsalType());
        break;
    default:
        symbol = Make<CPedalChunk>(chunk->GetPedalSymbolType());
        break;
    }
    Place(staff, chunk->xOffset + chunk->rect.left, symbol);
    symbol->SetBasePitchExDirect(OwnStaffPitchEx(YtoPitchEx(chunk->rect.bottom, lineDistance)));
    symbol->SetHiddenDirect((chunk->flags & 2) != 0);
}

void CENF1xImporter::ImportGuitar(int staff, CENF1xChunk* chunk, int lineDistance)
{
    auto* chord = Make<CGuitarChordChunk>();
    chord->SetChordDirect(chunk->guitarData);
    Place(staff, (chunk->rect.left + chunk->rect.right) / 2, chord);
    chord->SetBasePitchExDirect(OwnStaffPitchEx(YtoPitchEx(chunk->rect.bottom, lineDistance)));
    chord->SetHiddenDirect((chunk->flags & 2) != 0);
}

void CENF1xImporter::ImportTempoMark(int staff, CENF1xChunk* chunk, int lineDistance)
{
    auto* mark = Make<CTempoMarkChunk>();
    mark->SetData(chunk->value1 & 0xFF, chunk->value1 >> 8, chunk->value2, true);
    Place(staff, chunk->rect.left, mark);
    mark->SetBasePitchExDirect(OwnStaffPitchEx(YtoPitchEx(chunk->rect.bottom, lineDistance)));
    mark->SetHiddenDirect((chunk->flags & 2) != 0);
}

void CENF1xImporter::ImportText(int staff, CENF1xChunk* chunk, int lineDistance)
{
    auto* text = Make<CTextChunk>();
    Place(staff, chunk->rect.left, text);
    text->SetBasePitchExDirect(OwnStaffPitchEx(YtoPitchEx(chunk->rect.top, lineDistance)));
    if (chunk->textOffset != 0) {
        CString content;
        int style = 0;
        m_textBlocks.GetText(m_loader->m_version, chunk->textOffset, content, style);
        text->SetDataDirect(CTextData(content, style));
    }
    text->SetHiddenDirect((chunk->flags & 2) != 0);
}

void CENF1xImporter::AttachToStaff(int staff, CLongChunkData* data)
{
    if (staff < 0 || staff >= static_cast<int>(m_staves.size()))
        Damaged();
    CStaff* owner = m_staves[static_cast<std::size_t>(staff)];
    owner->AddLongSymbolID(data->GetID());
    data->SetStaffID(owner->GetID());
}

void CENF1xImporter::CreateLongChunkEnds(int staff, CLongChunkData* data, int xBegin, int xEnd, unsigned beginCode,
                                         unsigned endCode)
{
    auto* begin = Make<CLongChunkEnd>(beginCode);
    begin->SetLongChunkDataID(data->GetID());
    Place(staff, xBegin, begin);
    auto* end = Make<CLongChunkEnd>(endCode);
    end->SetLongChunkDataID(data->GetID());
    Place(staff, xEnd, end);
    data->SetEndsIDs(begin->GetID(), end->GetID());
}

void CENF1xImporter::ImportTieBegin(int staff, CENF1xChunk* chunk)
{
    if (m_currentNote == nullptr)
        return;
    auto* tie = Make<CTieChunkData>();
    AttachToStaff(staff, tie);
    m_tieMap[chunk->GetSymbolID()] = tie;
    tie->SetPropertyDirect(kLongChunkTieDirection, chunk->points[0].y < chunk->points[1].y ? 1 : 0);
    tie->SetHiddenDirect((chunk->flags & 2) != 0);
    tie->SetNoteID(true, m_currentNote->GetID());
    m_currentNote->SetTieID(false, tie->GetID());
}

void CENF1xImporter::ImportTieEnd(int, CENF1xChunk* chunk)
{
    if (m_currentNote == nullptr)
        return;
    CTieChunkData* tie = m_tieMap[chunk->GetSymbolID()];
    if (tie == nullptr)
        return;
    tie->SetNoteID(false, m_currentNote->GetID());
    m_currentNote->SetTieID(true, tie->GetID());
}

void CENF1xImporter::ImportBeamSymbol(int staff, CENF1xChunk* chunk, int lineDistance)
{
    auto* beam = Make<CBeamChunkData>();
    AttachToStaff(staff, beam);
    m_beamMap[chunk->GetSymbolID()] = beam;
    ImportBeamRef(staff, chunk, lineDistance);
}

void CENF1xImporter::ImportBeamRef(int, CENF1xChunk* chunk, int lineDistance)
{
    if (m_currentStem == nullptr || m_currentStemChunk == nullptr)
        return;
    CBeamChunkData* beam = m_beamMap[chunk->GetSymbolID()];
    if (beam == nullptr)
        return;
    beam->AddAssociatedID(m_currentStem->GetID());
    const CRect& stemBox = m_currentStemChunk->rect;
    const int y = m_currentStemChunk->IsStemUp() ? stemBox.top : stemBox.bottom;
    const int end = YtoPitchEx(y, lineDistance) | kPitchExOwnStaff;
    if (beam->GetNumAssociatedIDs() == 1)
        beam->SetLeftPitchExDirect(end);
    else
        beam->SetRightPitchExDirect(end);
    m_currentStem->AddLongChunkID(beam->GetID());
}

void CENF1xImporter::ImportSlur(int staff, CENF1xChunk* chunk, int lineDistance)
{
    auto* slur = Make<CSlurChunkData>();
    AttachToStaff(staff, slur);
    slur->SetVoiceDirect(chunk->GetVoice());
    CreateLongChunkEnds(staff, slur, chunk->rect.left - lineDistance, chunk->rect.right, ChunkCode("slu["),
                        ChunkCode("slu]"));
    const auto& p = chunk->points;
    auto pe = [&](int k) { return YtoPitchEx(p[static_cast<std::size_t>(k)].y, lineDistance) | kPitchExOwnStaff; };
    // Ends keep their x; control points are taken relative to their end.
    slur->SetPointDirect(CArcChunkData::kBegin, CPoint(p[0].x, pe(0)));
    slur->SetPointDirect(CArcChunkData::kFirstControl, CPoint(p[1].x - p[0].x, pe(1) - pe(0)));
    slur->SetPointDirect(CArcChunkData::kSecondControl, CPoint(p[3].x - p[2].x, pe(2) - pe(3)));
    slur->SetPointDirect(CArcChunkData::kEnd, CPoint(p[3].x, pe(3)));
    slur->SetHiddenDirect((chunk->flags & 2) != 0);
}

void CENF1xImporter::ImportLine(int staff, CENF1xChunk* chunk, int lineDistance)
{
    CLongChunkData* data = nullptr;
    unsigned begin = 0;
    unsigned end = 0;
    bool voiced = true;
    int y = chunk->rect.bottom;
    switch (chunk->type) {
    case ChunkCode("dyna"):
        data = Make<CHairpinChunkData>(chunk->IsCrescendo() ? kLongChunkCrescendo : kLongChunkDecrescendo);
        begin = ChunkCode("dyn[");
        end = ChunkCode("dyn]");
        y = (chunk->rect.top + chunk->rect.bottom) / 2;
        break;
    case ChunkCode("cres"):
        data = Make<CCrescendoChunkData>(chunk->IsCrescendo() ? kLongChunkCrescendo : kLongChunkDecrescendo);
        begin = ChunkCode("cre[");
        end = ChunkCode("cre]");
        break;
    case ChunkCode("all8"):
        data = Make<CAll8ChunkData>(chunk->kind == kOctaveUpKind ? kOctaveUp : kOctaveDown);
        begin = ChunkCode("al8[");
        end = ChunkCode("al8]");
        break;
    case ChunkCode("acct"):
        data = Make<CAccelerandoChunkData>(chunk->IsAccelerando() ? kAccelerando : kDecelerando);
        begin = ChunkCode("acc[");
        end = ChunkCode("acc]");
        voiced = false;
        break;
    case ChunkCode("ritt"):
        data = Make<CAccelerandoChunkData>(kRitardando);
        begin = ChunkCode("acc[");
        end = ChunkCode("acc]");
        voiced = false;
        break;
    default: {
        auto* trill = Make<CTrillChunkData>();
        trill->SetAccidentalDirect(chunk->GetAccidental());
        data = trill;
        begin = ChunkCode("tri[");
        end = ChunkCode("tri]");
        break;
    }
    }
    AttachToStaff(staff, data);
    if (voiced)
        data->SetVoiceDirect(chunk->GetVoice());
    data->SetBasePitchExDirect(YtoPitchEx(y, lineDistance) | kPitchExOwnStaff);
    CreateLongChunkEnds(staff, data, chunk->rect.left, chunk->rect.right, begin, end);
    data->SetHiddenDirect((chunk->flags & 2) != 0);
}

void CENF1xImporter::ImportTuplet(int staff, CENF1xChunk* chunk, int lineDistance)
{
    if (m_currentEvent == nullptr || m_currentEventMeasure == nullptr)
        return;
    auto* tuplet = Make<CTupletChunkData>();
    AttachToStaff(staff, tuplet);
    const int height = YtoPitchEx((chunk->rect.top + chunk->rect.bottom) / 2, lineDistance) | kPitchExOwnStaff;
    tuplet->SetParamDirect(CTupletChunkData::kLeftHeight, height);
    tuplet->SetParamDirect(CTupletChunkData::kRightHeight, height);
    int first = 0;
    int second = 0;
    std::string text;
    chunk->GetTupletData(first, second, text);
    tuplet->SetData(first, second, CString(text.c_str()));
    if (m_currentStem != nullptr)
        tuplet->SetVoiceDirect(m_currentStem->GetVoice());
    // Markers one unit before and after the event, in the event's measure.
    CLongChunkEnd* ends[2] = {Make<CLongChunkEnd>(CTupletChunkData::kBeginType),
                              Make<CLongChunkEnd>(ChunkCode("tup]"))};
    for (int i = 0; i < 2; ++i) {
        ends[i]->SetLongChunkDataID(tuplet->GetID());
        ends[i]->SetParentID(m_currentEventMeasure->GetID());
        ends[i]->SetLogicalPos(m_currentEventPosition + (i == 0 ? -1 : 1));
        m_currentEventMeasure->AddChunkID(ends[i]->GetID());
    }
    m_tupletMap[chunk->GetSymbolID()] = ends[1];
    tuplet->SetEndsIDs(ends[0]->GetID(), ends[1]->GetID());
    tuplet->SetHiddenDirect((chunk->flags & 2) != 0);
}

void CENF1xImporter::ImportTupletRef(int, CENF1xChunk* chunk)
{
    if (m_currentEvent == nullptr || m_currentEventMeasure == nullptr)
        return;
    CLongChunkEnd* end = m_tupletMap[chunk->GetSymbolID()];
    if (end == nullptr)
        return;
    // The marker moves after the event; a marker that changes measure is
    // listed by its new measure too, so that it lands there and not
    // nowhere (a measure takes only the chunks that name it).
    if (end->GetParentID_Load() != m_currentEventMeasure->GetID()) {
        end->SetParentID(m_currentEventMeasure->GetID());
        m_currentEventMeasure->AddChunkID(end->GetID());
    }
    end->SetLogicalPos(m_currentEventPosition + 1);
}

void CENF1xImporter::ImportLongPedal(int staff, CENF1xChunk* chunk, int lineDistance)
{
    auto* pedal = Make<CLongPedalChunkData>(chunk->kind == kPedalStepKind ? kPedalWithSteps : kPedalPlain);
    m_pedalMap[chunk->GetSymbolID()] = PedalEntry{pedal, chunk->extra, chunk->rect.left};
    AttachToStaff(staff, pedal);
    for (int x : {chunk->rect.left, chunk->rect.right}) {
        auto* step = Make<CLongPedalStepChunk>();
        step->SetLongChunkDataID(pedal->GetID());
        Place(staff, x, step);
        pedal->AddAssociatedID(step->GetID());
    }
    pedal->SetBasePitchExDirect(YtoPitchEx(chunk->rect.bottom, lineDistance) | kPitchExOwnStaff);
    pedal->SetMainValueDirect(HeightToPitchEx(chunk->rect.bottom, lineDistance) -
                              HeightToPitchEx(chunk->rect.top, lineDistance));
    pedal->SetHiddenDirect((chunk->flags & 2) != 0);
}

void CENF1xImporter::ImportLongPedalStep(int staff, CENF1xChunk* chunk)
{
    const PedalEntry entry = m_pedalMap[chunk->GetSymbolID()];
    if (entry.data == nullptr || chunk->kind != kPedalStepKind || chunk->value2 >= entry.steps - 1)
        return;
    auto* step = Make<CLongPedalStepChunk>();
    step->SetLongChunkDataID(entry.data->GetID());
    Place(staff, static_cast<int>(std::clamp<long long>(static_cast<long long>(entry.left) + chunk->value1, INT32_MIN,
                                                        INT32_MAX)),
          step);
    entry.data->AddAssociatedID(step->GetID());
}

void CENF1xImporter::ImportJumpSymbol(int staff, CENF1xChunk* chunk, int)
{
    const int x = (chunk->rect.left + chunk->rect.right) / 2;
    CMeasure* measure = nullptr;
    int position = 0;
    CalculateMeasureLogicalPos(staff, x, measure, position);
    if (chunk->kind == kRepeatLastMeasure) {
        measure->SetRepeatLastMeasureDirect(true);
        return;
    }
    const int system = GetSystemForPos(x, nullptr);
    CBarlineChunk* barline = position < kHalfMeasure ? m_beginBarlines[static_cast<std::size_t>(system)]
                                                     : m_endBarlines[static_cast<std::size_t>(system)];
    if (barline == nullptr)
        return;
    auto* jump = Make<CJumpChunk>(chunk->kind);
    jump->SetParentID(barline->GetID());
    barline->AddJumpSymbolId(jump->GetID());
    jump->SetHiddenDirect((chunk->flags & 2) != 0);
}

void CENF1xImporter::ImportArpeggio(int, CENF1xChunk* chunk, int lineDistance)
{
    if (m_currentEvent == nullptr)
        return;
    auto* arpeggio = Make<CArpeggioChunk>(chunk->value3 != 0 ? kArpeggioDown : kArpeggioPlain);
    m_currentEvent->AddStemID(arpeggio->GetID(), kArpeggioSlot);
    arpeggio->SetVeID(m_currentEvent->GetID());
    arpeggio->SetPitchesDirect(YtoPitch(chunk->rect.top, lineDistance) | kPitchMark,
                               YtoPitch(chunk->rect.bottom, lineDistance) | kPitchMark);
    // The arpeggio of the staff above with the same identifier points
    // down to this one; the load keeps the link when both lie in one
    // system, the upper one above.
    if (CArpeggioChunk* upper = m_arpeggioMap[chunk->GetSymbolID()]) {
        upper->SetLinkID(true, arpeggio->GetID());
        arpeggio->SetLinkID(false, upper->GetID());
    }
    arpeggio->SetDurationPropertyDirect(chunk->durationProperty);
    m_arpeggioMap[chunk->GetSymbolID()] = arpeggio;
    arpeggio->SetHiddenDirect((chunk->flags & 2) != 0);
}

} // namespace qn
