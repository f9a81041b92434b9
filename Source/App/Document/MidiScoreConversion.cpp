#include "App/Document/MidiScoreConversion.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/Application/Quillatone4App.h"
#include "Mac/MacMFC/Core/String.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "Dialogs/MidiEvents/Midi2ScoreDialog.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiTempo.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <algorithm>
#include <iterator>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace qn {

CMidiScoreConversion* CMidiScoreConversion::m_pThis = nullptr;

namespace {

// A new measure's width and barline type.
constexpr int kNewSystemWidth = 10;
constexpr int kSingleBarline = 1;
// The barline connection that starts a new page.
constexpr int kPageBreak = 1;
// "Percussion".
constexpr unsigned kPercussionName = 63037;

// The played notes of the track: each tie chain once.
template <class Visit>
void ForEachNote(const CMidiTrack* track, Visit visit)
{
    for (const CMidiMeasure* measure : track->GetMeasures())
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && note->GetPrevTiedNote() == nullptr)
                visit(note);
}

int ChannelOf(const CMidiNote* note)
{
    const CMidiInstrument* instrument = note->GetInstrument();
    return instrument != nullptr ? instrument->GetChannel() & 0x0F : 0;
}

// The program the note is played with (0 without an instrument).
int ProgramOf(const CMidiNote* note)
{
    const CMidiInstrument* instrument = note->GetInstrument();
    return instrument != nullptr ? std::clamp(instrument->GetBasicInstrument(), 0, 127) : 0;
}

// General MIDI programs written on a grand staff: the pianos, harpsichord
// and clavinet, celesta, the organs, the accordion and the harp.
bool IsKeyboardProgram(int program)
{
    constexpr int kLastPiano = 8;       // celesta
    constexpr int kFirstOrgan = 16;
    constexpr int kAccordion = 21;
    constexpr int kHarp = 46;
    return (program >= 0 && program <= kLastPiano) || (program >= kFirstOrgan && program <= kAccordion) ||
           program == kHarp;
}

// Treble for a staff whose notes lie on average at middle C or above,
// bass below.
ClefType ClefFor(const CMidiScoreConversion::StaffNotes& staff)
{
    long long sum = 0;
    for (const CMidiScoreConversion::Note& note : staff.notes)
        sum += note.pitch;
    constexpr int kMiddleC = 60;
    const auto count = static_cast<long long>(staff.notes.size());
    return count > 0 && sum < kMiddleC * count ? kClefBass : kClefTreble;
}

bool HoldsNotes(const CMidiTrack* track)
{
    for (const CMidiMeasure* measure : track->GetMeasures())
        for (const CMidiTrackEvent* event : measure->GetEvents())
            if (dynamic_cast<const CMidiNote*>(event) != nullptr)
                return true;
    return false;
}

using Note = CMidiScoreConversion::Note;

bool WrittenBefore(const Note& a, const Note& b)
{
    return a.start != b.start ? a.start < b.start : a.pitch > b.pitch;
}

// Spreads the staff's notes over its voices.  Notes that start and end
// together form a chord and share a voice; the chords that start at one
// time take voices from the highest down.  A chord goes into a voice that
// is free by then: the lowest one, or with `smooth` the one whose last
// note lies nearest in pitch (a voice not used yet only when no used one
// is free); when none is free, into the voice that is free soonest.
void AssignVoices(std::vector<Note>& notes, int maxVoices, bool smooth)
{
    std::sort(notes.begin(), notes.end(), WrittenBefore);
    const int voices = std::clamp(maxVoices, 1, 4);
    std::array<long, 4> busyUntil{};
    std::array<int, 4> lastPitch{-1, -1, -1, -1};
    busyUntil.fill(LONG_MIN);
    for (std::size_t first = 0; first < notes.size();) {
        std::size_t end = first;
        while (end < notes.size() && notes[end].start == notes[first].start)
            ++end;
        // The chords of this start, each led by its highest note (the notes
        // are in falling pitch).
        std::vector<std::size_t> leads;
        for (std::size_t i = first; i < end; ++i)
            if (std::none_of(leads.begin(), leads.end(), [&](std::size_t l) { return notes[l].end == notes[i].end; }))
                leads.push_back(i);
        const long now = notes[first].start;
        for (const std::size_t lead : leads) {
            int chosen = -1;
            for (int v = 0; v < voices; ++v) {
                if (busyUntil[static_cast<std::size_t>(v)] > now)
                    continue;
                if (chosen < 0)
                    chosen = v;
                else if (smooth) {
                    const int was = lastPitch[static_cast<std::size_t>(chosen)];
                    const int is = lastPitch[static_cast<std::size_t>(v)];
                    if (is >= 0 && (was < 0 || std::abs(is - notes[lead].pitch) < std::abs(was - notes[lead].pitch)))
                        chosen = v;
                }
            }
            if (chosen < 0)
                chosen = static_cast<int>(std::min_element(busyUntil.begin(), busyUntil.begin() + voices) -
                                          busyUntil.begin());
            for (std::size_t i = first; i < end; ++i)
                if (notes[i].end == notes[lead].end)
                    notes[i].voice = chosen;
            auto& busy = busyUntil[static_cast<std::size_t>(chosen)];
            busy = std::max(busy, notes[lead].end);
            lastPitch[static_cast<std::size_t>(chosen)] = notes[lead].pitch;
        }
        first = end;
    }
}

// A voice holds one line of chords: a note played on into the next note of
// its voice ends where that note starts, held on past it too, since one
// voice cannot hold a note over others (the voices were full when it was
// given one).  With `smooth` the notes that start together in a voice also
// end together, with the longest of them.
void EndNotesInTheirVoices(std::vector<Note>& notes, bool smooth)
{
    for (int voice = 0; voice < 4; ++voice) {
        std::vector<Note*> line;
        for (Note& note : notes)
            if (note.voice == voice)
                line.push_back(&note);
        for (std::size_t first = 0; first < line.size();) {
            std::size_t end = first;
            long longest = line[first]->end;
            while (end < line.size() && line[end]->start == line[first]->start)
                longest = std::max(longest, line[end++]->end);
            for (std::size_t i = first; i < end; ++i) {
                Note& note = *line[i];
                if (smooth)
                    note.end = longest;
                if (end < line.size() && note.end > line[end]->start)
                    note.end = line[end]->start;
            }
            first = end;
        }
    }
}

// The key a source measure is in: its track's key signature in force at
// the system, else the tempo track's; 0 without one.
int KeyOf(const CMidiSystem* system, const CMidiTrack* track)
{
    const CMidiTrackEvent* event = system->GetKeySignature(track->GetIndex());
    if (event == nullptr)
        event = system->GetKeySignature(0);
    const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(event);
    return key != nullptr ? CMidiMetaKeySignature::WritableKey(key->GetKey()) : 0;
}

// Quarter notes a minute of the file's first tempo (the earliest event of a
// tempo track, the first part's first); 0 without one.
int FileTempoOf(const CMidi* midi)
{
    for (int p = 0; p < midi->GetNumParts(); ++p) {
        const CMidiPart* part = midi->GetPart(p);
        const CMidiTrack* track = part != nullptr ? part->GetTempoTrack() : nullptr;
        const CMidiTempo* first = nullptr;
        for (const CMidiMeasure* measure : track != nullptr ? track->GetMeasures() : std::vector<CMidiMeasure*>{})
            for (const CMidiTrackEvent* event : measure->GetEvents())
                if (const auto* tempo = dynamic_cast<const CMidiTempo*>(event);
                    tempo != nullptr && tempo->GetTempo() > 0 && (first == nullptr || tempo->GetAbsTime() < first->GetAbsTime()))
                    first = tempo;
        if (first != nullptr)
            return static_cast<int>((60000000LL + first->GetTempo() / 2) / first->GetTempo());
    }
    return 0;
}

// Copies the text into a voice-table field, cut at a whole UTF-8
// character.
template <std::size_t N>
void SetVoiceField(char (&field)[N], const QByteArray& text)
{
    int length = std::min(static_cast<int>(N) - 1, static_cast<int>(text.size()));
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::fill(std::begin(field), std::end(field), '\0');
    std::copy(text.constData(), text.constData() + length, field);
}

// The entry of the score's instrument templates that drum staves play: the
// first that plays drums, else one added ("Percussion"; an empty table
// first gets the plain voice the other staves play).  -1 on a full table.
int DrumTemplateOf(CScore* score)
{
    CVoices voices = score->GetVoices();
    for (int i = 0; i < voices.m_nCount && i < CVoices::kMaxVoices; ++i)
        if (voices.m_aVoices[static_cast<std::size_t>(i)].bPercussion != 0)
            return i;
    if (voices.m_nCount == 0)
        voices.AddVoice();
    const int added = voices.AddVoice();
    if (added < 0)
        return -1;
    tagVoice& drums = voices.m_aVoices[static_cast<std::size_t>(added)];
    const QByteArray name = CString::LoadString_(kPercussionName).GetString();
    SetVoiceField(drums.szName, name);
    SetVoiceField(drums.szShortName, name);
    drums.bPercussion = 1;
    score->SetVoices(&voices);
    return added;
}

// The staff plays the program: it takes the first template of the score's
// voices that plays it at the pitch written (named after the instrument),
// else its voices play the program over their template.  The notes are
// written as they sound: a transposing template would move them.
void PlayProgram(CScore* score, CStaff* staff, CScoreOperator* op, int program)
{
    const CVoices& voices = score->GetVoices();
    const auto plays = [&](int i) {
        const tagVoice& voice = voices.m_aVoices[static_cast<std::size_t>(i)];
        return voice.bPercussion == 0 && voice.nProgram == program && voice.nTranspose == 0;
    };
    const int count = std::min<int>(voices.m_nCount, CVoices::kMaxVoices);
    const int current = staff->GetTemplateIndex();
    if (current >= 0 && current < count && plays(current))
        return;
    for (int i = 0; i < count; ++i)
        if (plays(i)) {
            staff->SetTemplateIndex(op, i);
            return;
        }
    for (int voice = 0; voice < CStaff::kVoices; ++voice)
        staff->SetInstrumentNumber(op, voice, program);
}

// The two staves become one grand staff (a brace and the grand-staff
// marks), the treble staff panned to the right and the bass to the left as
// a piano sounds.
void JoinAsGrandStaff(CSystemManager* manager, CStaff* treble, CStaff* bass, CScoreOperator* op)
{
    treble->SetBracketing(op, (treble->GetBracketing() & ~CSystemManager::kPianoGroupBits) |
                                  CSystemManager::kGrandStaffFirst);
    bass->SetBracketing(op, (bass->GetBracketing() & ~CSystemManager::kPianoGroupBits) |
                                CSystemManager::kGrandStaffLast);
    manager->SetPianoPan(op, treble, bass);
}

// At most `perPage` lines a page: a page that holds more breaks before the
// first line past them, page by page, as the layout then moves the rest.
void LimitSystemsPerPage(CScore* score, CPart* part, CScoreOperator* op, int perPage)
{
    score->RearrangePages(part);
    for (int p = 0; p < part->GetNumberOfPages(); ++p) {
        const CENFPage* page = part->GetPage(p);
        if (page == nullptr || page->GetNumOfSystems() <= perPage)
            continue;
        const CENFSystem* line = page->GetENFSystem(perPage);
        CSystem* first = line != nullptr ? line->GetFirstSystem() : nullptr;
        if (first == nullptr || first->GetBegBarline() == nullptr)
            return;
        first->GetBegBarline()->SetProperty(op, kBarlineParamBreak, kPageBreak);
        score->RearrangePages(part);
    }
}

} // namespace

CMidiScoreConversion::CMidiScoreConversion(const CMidi* source, const Options& options)
    : m_pSource(source), m_options(options)
{
    m_pThis = this;
}

CMidiScoreConversion::~CMidiScoreConversion()
{
    if (m_pThis == this)
        m_pThis = nullptr;
}

CMidiScoreConversion::Options CMidiScoreConversion::OptionsOf(const CMidi2ScoreDialog& dialog)
{
    Options options;
    if (dialog.m_bNoQuantization == 0) {
        options.startGrid = dialog.GetResNoteOn();
        options.endGrid = dialog.GetResNoteOffDur();
        // Both grids are triplet grids once the dialog's lists agree.
        options.tuplets = dialog.m_bInterpretTuplets != 0 && CMidi2ScoreDialog::IsTripletGrid(dialog.m_nNoteOnGrid) &&
                          CMidi2ScoreDialog::IsTripletGrid(dialog.m_nNoteOffGrid);
    }
    options.durations = dialog.m_nEndMode == 1;
    // "Shorten" is offered for durations only: note ends it leaves on
    // the nearest point.
    const int rounding = std::clamp(dialog.m_nDurationHandling, 0, 2);
    options.rounding = !options.durations && rounding == kShorten ? kJustify : static_cast<Rounding>(rounding);
    options.maxVoices = std::clamp(dialog.m_nMaxVoices, 0, 3) + 1;
    options.byChannel = dialog.m_bVoicesByChannel != 0;
    options.smoothVoices = dialog.m_bSmoothVoices != 0;
    options.divideByBeats = dialog.m_bDivideByBeats != 0;
    options.measuresPerSystem = std::max(0, dialog.m_nMeasuresPerSystem);
    options.systemsPerPage = std::max(0, dialog.m_nSystemsPerPage);
    return options;
}

CMidiScoreConversion::Span CMidiScoreConversion::Place(long played, long length) const
{
    const long start = Round(played, m_options.startGrid, kJustify, m_options.tuplets);
    long end = m_options.durations
                   ? start + Round(length, m_options.endGrid, m_options.rounding, m_options.tuplets)
                   : Round(played + length, m_options.endGrid, m_options.rounding, m_options.tuplets);
    // A note rounded to nothing keeps one step of its grid.
    if (end <= start)
        end = start + std::max(1L, m_options.endGrid);
    return {start, end};
}

std::vector<CMidiScoreConversion::StaffNotes> CMidiScoreConversion::StavesOf(int part) const
{
    // Each track's staves: its pitched notes, then (channel 10) its drums.
    std::vector<std::vector<StaffNotes>> byTrack;
    for (const CMidiTrack* track : TracksWithNotes(m_pSource, part)) {
        std::vector<StaffNotes> pitched;
        StaffNotes drums{track, kDrumChannel, true, {}, 0, kOneStaff};
        ForEachNote(track, [&](const CMidiNote* played) {
            const int channel = ChannelOf(played);
            const Span span = Place(played->GetAbsTime(), played->GetTotalDuration(kMidiPlayTime));
            const Note note{span.start, span.end, played->GetPitch(), played->GetVelocity(), 0};
            if (channel == kDrumChannel) {
                drums.notes.push_back(note);
                return;
            }
            const int key = m_options.byChannel ? channel : -1;
            auto staff = std::find_if(pitched.begin(), pitched.end(), [&](const StaffNotes& s) { return s.channel == key; });
            if (staff == pitched.end())
                staff = pitched.insert(pitched.end(), StaffNotes{track, key, false, {}, ProgramOf(played), kOneStaff});
            staff->notes.push_back(note);
        });
        std::sort(pitched.begin(), pitched.end(),
                  [](const StaffNotes& a, const StaffNotes& b) { return a.channel < b.channel; });
        if (!drums.notes.empty())
            pitched.push_back(std::move(drums));
        byTrack.push_back(std::move(pitched));
    }
    // A keyboard that already has a staff for each hand (a track or channel
    // per staff) is left so: only the part's one keyboard staff is split.
    int keyboards = 0;
    for (const std::vector<StaffNotes>& track : byTrack)
        for (const StaffNotes& staff : track)
            if (!staff.drums && IsKeyboardProgram(staff.program))
                ++keyboards;
    std::vector<StaffNotes> staves;
    for (std::vector<StaffNotes>& track : byTrack) {
        // A keyboard's two hands: the treble staff, then the bass staff.
        for (std::size_t i = 0; keyboards == 1 && i < track.size(); ++i) {
            if (track[i].drums || !WantsGrandStaff(track[i].program, track[i].notes))
                continue;
            StaffNotes left{track[i].track, track[i].channel, false, {}, track[i].program, kLeftHand};
            std::vector<Note> right;
            SplitBetweenHands(std::move(track[i].notes), right, left.notes);
            track[i].notes = std::move(right);
            track[i].hand = kRightHand;
            track.insert(track.begin() + static_cast<std::ptrdiff_t>(++i), std::move(left));
        }
        for (StaffNotes& staff : track) {
            AssignVoices(staff.notes, m_options.maxVoices, m_options.smoothVoices);
            EndNotesInTheirVoices(staff.notes, m_options.smoothVoices);
            staves.push_back(std::move(staff));
        }
    }
    return staves;
}

bool CMidiScoreConversion::WantsGrandStaff(int program, const std::vector<Note>& notes)
{
    // The treble staff holds down to G under its second ledger line, the
    // bass staff up to F over its second.
    constexpr int kTrebleLowest = 55;
    constexpr int kBassHighest = 65;
    if (!IsKeyboardProgram(program) || notes.empty())
        return false;
    const auto [low, high] = std::minmax_element(notes.begin(), notes.end(),
                                                 [](const Note& a, const Note& b) { return a.pitch < b.pitch; });
    if (low->pitch >= kTrebleLowest || high->pitch <= kBassHighest)
        return false;
    // A track whose notes sounding at a note's start lie further apart than
    // a hand reaches, at a quarter of its starts or more, is played by both
    // hands.  A track of one hand (a part written a track per staff) keeps
    // its one staff however wide it ranges.
    std::vector<const Note*> byStart;
    for (const Note& note : notes)
        byStart.push_back(&note);
    std::sort(byStart.begin(), byStart.end(), [](const Note* a, const Note* b) { return a->start < b->start; });
    std::vector<const Note*> sounding;
    int starts = 0;
    int wide = 0;
    for (std::size_t i = 0; i < byStart.size();) {
        const long now = byStart[i]->start;
        sounding.erase(std::remove_if(sounding.begin(), sounding.end(), [now](const Note* n) { return n->end <= now; }),
                       sounding.end());
        for (; i < byStart.size() && byStart[i]->start == now; ++i)
            sounding.push_back(byStart[i]);
        const auto [lowest, highest] = std::minmax_element(
            sounding.begin(), sounding.end(), [](const Note* a, const Note* b) { return a->pitch < b->pitch; });
        ++starts;
        if ((*highest)->pitch - (*lowest)->pitch > kHandSpan)
            ++wide;
    }
    return 4 * wide >= starts;
}

void CMidiScoreConversion::SplitBetweenHands(std::vector<Note> notes, std::vector<Note>& right, std::vector<Note>& left)
{
    // Where each hand plays when the music starts: around the F under the
    // bass staff's middle line and the G over the treble staff's lowest
    // lines, as far from middle C each.
    constexpr double kLeftAtFirst = kSplitPitch - 7;
    constexpr double kRightAtFirst = kSplitPitch + 7;
    // What a semitone on the other side of middle C weighs against a
    // semitone away from where the hand is.
    constexpr double kOtherSide = 0.5;
    std::sort(notes.begin(), notes.end(),
              [](const Note& a, const Note& b) { return a.start != b.start ? a.start < b.start : a.pitch < b.pitch; });
    double leftAt = kLeftAtFirst;
    double rightAt = kRightAtFirst;
    for (std::size_t first = 0; first < notes.size();) {
        std::size_t end = first;
        while (end < notes.size() && notes[end].start == notes[first].start)
            ++end;
        // The notes before `split` go to the left hand, the others to the
        // right: of the divisions that leave each hand within its reach,
        // the one that keeps the notes nearest where their hands are, on
        // their own side of middle C, and divides them at a wide interval
        // (a chord keeps its tones together under the other hand's notes).
        std::size_t split = first;
        while (split < end && notes[split].pitch < kSplitPitch)
            ++split;
        bool found = false;
        double cheapest = 0;
        for (std::size_t k = first; k <= end; ++k) {
            if ((k > first && notes[k - 1].pitch - notes[first].pitch > kHandSpan) ||
                (k < end && notes[end - 1].pitch - notes[k].pitch > kHandSpan))
                continue;
            double cost = 0;
            for (std::size_t i = first; i < end; ++i) {
                const int pitch = notes[i].pitch;
                cost += i < k ? std::abs(pitch - leftAt) + kOtherSide * std::max(0, pitch - (kSplitPitch - 1))
                              : std::abs(pitch - rightAt) + kOtherSide * std::max(0, kSplitPitch - pitch);
            }
            if (k > first && k < end)
                cost -= notes[k].pitch - notes[k - 1].pitch;
            if (!found || cost < cheapest) {
                found = true;
                cheapest = cost;
                split = k;
            }
        }
        // Each hand moves halfway to the notes it took.
        const auto follow = [&](double& at, std::size_t from, std::size_t to) {
            if (from == to)
                return;
            double sum = 0;
            for (std::size_t i = from; i < to; ++i)
                sum += notes[i].pitch;
            at = (at + sum / static_cast<double>(to - from)) / 2;
        };
        follow(leftAt, first, split);
        follow(rightAt, split, end);
        left.insert(left.end(), notes.begin() + static_cast<std::ptrdiff_t>(first),
                    notes.begin() + static_cast<std::ptrdiff_t>(split));
        right.insert(right.end(), notes.begin() + static_cast<std::ptrdiff_t>(split),
                     notes.begin() + static_cast<std::ptrdiff_t>(end));
        first = end;
    }
}

int CMidiScoreConversion::MeasuresNeeded(const CMidiPart* part, const std::vector<StaffNotes>& staves)
{
    long last = 0;
    for (const StaffNotes& staff : staves)
        for (const Note& note : staff.notes)
            last = std::max(last, note.end);
    // The measures up to the last note's end; past the part's own end its
    // last measure repeats.
    int count = 0;
    const CMidiSystem* system = nullptr;
    for (int s = 0; s < part->GetNumSystems(); ++s) {
        system = part->GetSystem(s);
        if (system == nullptr || system->GetStartTime() >= last)
            return std::max(count, 1);
        ++count;
    }
    const long length = system != nullptr ? system->GetEndTime() - system->GetStartTime() : 0;
    if (system != nullptr && length > 0 && system->GetEndTime() < last)
        count += static_cast<int>((last - system->GetEndTime() + length - 1) / length);
    return std::max(count, 1);
}

long CMidiScoreConversion::Rescale(long ticks, long from, long to)
{
    if (from <= 0 || to <= 0 || from == to)
        return ticks;
    const long long scaled = static_cast<long long>(ticks) * to;
    const long long rounded = scaled >= 0 ? (scaled + from / 2) / from : -((-scaled + from / 2) / from);
    return static_cast<long>(std::clamp<long long>(rounded, LONG_MIN, LONG_MAX));
}

long CMidiScoreConversion::Snap(long time, long grid)
{
    return Round(time, grid, kJustify, false);
}

long CMidiScoreConversion::Round(long time, long grid, Rounding rounding, bool tuplets)
{
    if (grid < 2)
        return time;
    const auto onGrid = [&](long step) {
        const long below = time >= 0 ? time / step * step : -((-time + step - 1) / step * step);
        if (below == time || rounding == kShorten)
            return below;
        if (rounding == kLengthen || time - below >= step - (time - below))
            return below + step;
        return below;
    };
    const long point = onGrid(grid);
    if (!tuplets || grid % 2 != 0)
        return point;
    const long plain = onGrid(grid * 3 / 2);
    return std::abs(plain - time) <= std::abs(point - time) ? plain : point;
}

std::vector<CMidiTrack*> CMidiScoreConversion::TracksWithNotes(const CMidi* midi, int part)
{
    std::vector<CMidiTrack*> tracks;
    const CMidiPart* source = midi != nullptr ? midi->GetPart(part) : nullptr;
    for (int i = 0; source != nullptr && i < source->GetNumTracks(); ++i)
        if (CMidiTrack* track = source->GetTrack(i); track != nullptr && HoldsNotes(track))
            tracks.push_back(track);
    return tracks;
}

CQuillatone4Doc* CMidiScoreConversion::Run()
{
    m_pTarget = nullptr;
    if (m_newFile)
        m_newFile();
    else if (CQuillatone4App* app = CQuillatone4App::GetInstance())
        app->OnFileNew();
    CQuillatone4Doc* made = m_pTarget;
    m_pTarget = nullptr;
    return made;
}

bool CMidiScoreConversion::BuildStructure(CQuillatone4Doc* doc)
{
    CScore* score = doc != nullptr ? doc->GetScore() : nullptr;
    if (score == nullptr || m_pSource == nullptr)
        return false;
    score->SetMidiDividesOnBeats(m_options.divideByBeats);
    bool any = false;
    for (int p = 0; p < m_pSource->GetNumParts(); ++p) {
        const CMidiPart* source = m_pSource->GetPart(p);
        const std::vector<StaffNotes> staves = StavesOf(p);
        if (staves.empty() || source->GetNumSystems() < 1)
            continue;
        auto made = std::make_unique<CPart>(doc->GetIdGenerator().GetNewID());
        made->CreatePartEmpty(score);
        made->SetNameDirect(source->GetName());
        CPart* part = made.release();
        score->AddPart(part);
        CSystemManager* manager = part->GetSystemManager();
        CScoreOperator op(doc, nullptr, &doc->GetIdGenerator());
        op.BeginOperation(0);
        for (std::size_t t = 0; t < staves.size(); ++t)
            if (CStaff* staff = manager->InsertNewStaff(&op, kStaffNormal, static_cast<unsigned long>(t)))
                staff->ShowAll(&op);
        const int measures = MeasuresNeeded(source, staves);
        while (static_cast<int>(manager->GetNumOfSystems()) < measures)
            manager->InsertNewSystem(manager->GetNumOfSystems(), kNewSystemWidth, kSingleBarline);
        const CMidiSystem* previous = nullptr;
        for (int s = 0; s < std::min(measures, source->GetNumSystems()); ++s) {
            const CMidiSystem* system = source->GetSystem(s);
            if (system != nullptr && (previous == nullptr || system->GetSignature() != previous->GetSignature()))
                if (CSystem* target = manager->GetSystemRef(static_cast<unsigned long>(s)))
                    target->SetTimeSignature(&op, system->GetNumerator(), system->GetDenominator());
            previous = system;
        }
        for (std::size_t t = 0; t < staves.size(); ++t) {
            CStaff* staff = manager->GetNoOssiaStaffRef(static_cast<int>(t));
            CMeasure* first = staff != nullptr ? staff->GetMeasure(0) : nullptr;
            if (first == nullptr)
                continue;
            if (staves[t].drums) {
                staff->MakePercussionStaff(&op, nullptr);
                // The staff plays drums.
                if (const int drums = DrumTemplateOf(score); drums >= 0)
                    staff->SetTemplateIndex(&op, drums);
                continue;
            }
            const Hand hand = staves[t].hand;
            first->SetBeginingClef(&op, hand == kRightHand  ? kClefTreble
                                        : hand == kLeftHand ? kClefBass
                                                            : ClefFor(staves[t]));
            PlayProgram(score, staff, &op, staves[t].program);
            if (hand == kLeftHand && t > 0)
                if (CStaff* treble = manager->GetNoOssiaStaffRef(static_cast<int>(t) - 1))
                    JoinAsGrandStaff(manager, treble, staff, &op);
            // The key signatures of the file, where they change; past the
            // source's last measure the last key goes on.
            int key = 0;
            for (int s = 0; s < std::min(measures, source->GetNumSystems()); ++s) {
                const CMidiSystem* system = source->GetSystem(s);
                const int now = system != nullptr ? KeyOf(system, staves[t].track) : key;
                if (now != key || (s == 0 && now != 0))
                    if (CMeasure* measure = staff->GetMeasure(s))
                        measure->SetKeySignature(&op, std::abs(now),
                                                 now > 0 ? CKeySignatureChunk::kSharps : CKeySignatureChunk::kFlats,
                                                 false);
                key = now;
            }
        }
        manager->SetupClefsKeysInFirstHiddenMeasures(&op);
        // The score plays at the file's tempo; a file without one plays a
        // quarter at 120, as every Standard MIDI File does.
        constexpr int kFileDefaultTempo = 120;
        if (const int bpm = FileTempoOf(m_pSource); !any)
            score->SetDefaultTempo(&op, kQuarter, 0, bpm > 0 ? bpm : kFileDefaultTempo);
        op.FinishOperation();
        any = true;
    }
    if (any)
        m_pTarget = doc;
    return any;
}

QString CMidiScoreConversion::LeftOutMessage(const std::vector<LeftOut>& leftOut)
{
    if (leftOut.empty())
        return {};
    QStringList places;
    for (const LeftOut& place : leftOut)
        places << QObject::tr("part %1, staff %2, measure %3").arg(place.part).arg(place.staff).arg(place.measure);
    return QObject::tr("Some notes did not fit the notation and were left out of the new score (%1).")
        .arg(places.join(QStringLiteral("; ")));
}

bool CMidiScoreConversion::WriteNotes(CQuillatone4Doc* doc)
{
    // A document that failed goes away: Run does not hand it out.
    const bool written = WriteStaves(doc);
    if (!written)
        m_pTarget = nullptr;
    return written;
}

bool CMidiScoreConversion::WriteStaves(CQuillatone4Doc* doc)
{
    CMidi* twin = doc != nullptr ? doc->GetMidi() : nullptr;
    CScore* score = doc->GetScore();
    if (twin == nullptr || score == nullptr)
        return false;
    CScoreOperator op(doc, nullptr, &doc->GetIdGenerator());
    int target = 0;
    for (int p = 0; p < m_pSource->GetNumParts(); ++p) {
        const std::vector<StaffNotes> staves = StavesOf(p);
        if (staves.empty() || m_pSource->GetPart(p)->GetNumSystems() < 1)
            continue;
        CMidiPart* part = twin->GetPart(target++);
        if (part == nullptr)
            return false;
        for (std::size_t t = 0; t < staves.size(); ++t) {
            // Track 0 of the twin is its tempo track; the staves follow.
            CMidiTrack* into = part->GetTrack(static_cast<int>(t) + 1);
            if (into == nullptr)
                return false;
            op.BeginOperation(0);
            for (const Note& note : staves[t].notes) {
                // The source counts in its file's ticks, the twin in its own.
                const long start = Rescale(note.start, m_pSource->GetDivision(), twin->GetDivision());
                const long end = std::max(start + 1, Rescale(note.end, m_pSource->GetDivision(), twin->GetDivision()));
                CMidiMeasure* at = into->GetMeasureForTime(start, false);
                CMidiInstrument* instrument = into->GetInstrumentForTrack(start);
                if (at == nullptr || instrument == nullptr)
                    continue;
                if (CMidiNote* made = CMidiNote::OpInsert(&op, at, instrument, start - at->GetSystem()->GetStartTime(),
                                                          end - start, note.pitch, note.velocity))
                    made->SetVoice(note.voice);
            }
            SCMP written;
            written.divideOnBeats = m_options.divideByBeats;
            written.autoBeams = true;
            // A note the notation refuses is left out, the rest of the
            // staff written; the user is told where.
            written.keepWhatFits = true;
            CMidi2Score::TakeLeftOutMeasures();
            const bool done = CMidi2Score::ReconvertTrack(into, &op, written);
            op.FinishOperation();
            for (const int measure : CMidi2Score::TakeLeftOutMeasures())
                m_leftOut.push_back({target, static_cast<int>(t) + 1, measure + 1});
            if (!done)
                return false;
        }
        if (m_options.measuresPerSystem > 0)
            if (CPart* scorePart = score->GetPart(target - 1)) {
                score->RearrangePages(scorePart);
                op.BeginOperation(0);
                scorePart->SetNumMeasuresPerSystem(&op, 0, static_cast<int>(scorePart->GetSystemManager()->GetNumOfSystems()) - 1,
                                                   m_options.measuresPerSystem);
                op.FinishOperation();
            }
        if (m_options.systemsPerPage > 0)
            if (CPart* scorePart = score->GetPart(target - 1)) {
                op.BeginOperation(0);
                LimitSystemsPerPage(score, scorePart, &op, m_options.systemsPerPage);
                op.FinishOperation();
            }
    }
    score->RearrangePages(nullptr);
    return true;
}

} // namespace qn
