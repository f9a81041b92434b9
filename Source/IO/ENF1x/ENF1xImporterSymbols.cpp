// The conversion of the chunks of one staff data block into score symbols.
#include "IO/ENF1x/ENF1xImporter.h"

#include "IO/ENFLoader.h"
#include "IO/ScoreObjectList.h"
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
        case ENF1xCode("clef"):
            ImportClef(staff, chunk);
            break;
        case ENF1xCode("kysg"):
            ImportKeySignature(staff, chunk);
            break;
        case ENF1xCode("tmsg"):
            ImportTimeSignature(staff, chunk);
            break;
        case ENF1xCode("vrte"):
        case ENF1xCode("grcn"):
            ImportVert(staff, chunk);
            break;
        case ENF1xCode("stem"):
            ImportStem(staff, chunk, lineDistance);
            break;
        case ENF1xCode("not~"):
            ImportNote(staff, chunk);
            break;
        case ENF1xCode("dyns"):
        case ENF1xCode("temp"):
        case ENF1xCode("brth"):
        case ENF1xCode("fing"):
        case ENF1xCode("pedl"):
            ImportSimpleSymbol(staff, chunk, lineDistance);
            break;
        case ENF1xCode("guch"):
            ImportGuitar(staff, chunk, lineDistance);
            break;
        case ENF1xCode("temk"):
            ImportTempoMark(staff, chunk, lineDistance);
            break;
        case ENF1xCode("text"):
            ImportText(staff, chunk, lineDistance);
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
    if (chunk->textOffset != 0) {
        std::vector<CString> syllables;
        std::vector<char> separators;
        m_textBlocks.GetLyric(chunk->textOffset, syllables, separators);
        for (std::size_t line = 0; line < syllables.size(); ++line)
            event->SetLyricLineDirect(CLyricSyllabe(syllables[line], separators[line], static_cast<int>(line)),
                                      static_cast<int>(line));
    }
    if (chunk->type == ENF1xCode("grcn"))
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
    case ENF1xCode("dyns"):
        symbol = Make<CDynaSymbolChunk>(chunk->GetDynsType());
        break;
    case ENF1xCode("temp"):
        symbol = Make<CTempoSymbolChunk>(chunk->GetTempoSymbolType());
        break;
    case ENF1xCode("brth"):
        symbol = Make<CBreathChunk>();
        break;
    case ENF1xCode("fing"):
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

} // namespace qn
