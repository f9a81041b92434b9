// The two-voice piano page of pages/notes (voices.ly: two voices on the upper
// stave with shared heads, seconds and a unison, beamed groups of 1 to 3
// levels, a broken beam and a whole note over halves; flipped beams and a
// beam reaching into the upper stave on the lower one; clean at 300 dpi,
// noisy and blurred) through the program's recognition run: the notes of
// each measure of the score a user gets against the source, by pitch and
// written value.  The figures are those of docs/recognition-accuracy.md; the
// test fails when one drops by more than a point.

#include "../VoicesPageTruth.h"
#include "../WholePageRun.h"

#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace qn {
namespace {

using test::VoicesNote;

// A note as the comparison sees it: its diatonic step, written value and dots.
using Note = std::tuple<int, int, int>;

// The diatonic step of a recognized level (the bottom line is 128) on the
// treble (upper) or bass (lower) stave of the page.
int StepOf(int level, int stave)
{
    const int bottomLine = stave == 0 ? 9 /* e' */ : -3 /* g, */;
    return bottomLine + level - 128;
}

// The stave a note is drawn on: its stem's, or the one above or below that
// a note of a beam between the staves visits.
int StaveOf(int pitch, int stave)
{
    switch (pitch & kPitchBandMask) {
    case kPitchStaffAbove:
        return stave - 1;
    case kPitchStaffBelow:
        return stave + 1;
    default:
        return stave;
    }
}

struct VoicesFigures
{
    int columns = 0;        // measure columns of the score
    int notes = 0;          // notes of the source
    int scoreNotes = 0;     // notes of the score
    int byPitch = 0;        // notes found in their measure at their pitch
    int byValue = 0;        // of them, also of their written value
    int measuresRight = 0;  // columns whose notes are the source's exactly
    int stems = 0;          // notes whose stem the source sets
    int stemsRight = 0;     // of them, found by pitch and value on a stem pointing that way
    std::map<unsigned, std::pair<int, int>> kinds;   // per kind: right by pitch and value, of
};

// Of `want`, the notes `got` holds (each of `got` matched once); `key`
// picks what is compared.
template <class Key>
std::vector<bool> Matched(const std::vector<VoicesNote>& want, const std::vector<Note>& got, Key key)
{
    std::vector<bool> used(got.size(), false), matched(want.size(), false);
    for (size_t i = 0; i < want.size(); ++i)
        for (size_t j = 0; j < got.size(); ++j)
            if (!used[j] && key(Note{want[i].step, want[i].value, want[i].dots}) == key(got[j])) {
                used[j] = true;
                matched[i] = true;
                break;
            }
    return matched;
}

VoicesFigures RunVoicesPage(const std::string& file)
{
    VoicesFigures f;
    const std::vector<std::vector<VoicesNote>> source = test::VoicesPageColumns();
    for (const auto& column : source)
        f.notes += static_cast<int>(column.size());
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/notes/" + file);
    if (!run.recognized)
        return f;
    std::vector<std::vector<Note>> score;
    std::vector<std::vector<int>> directions;
    for (const CENFSystem* line : run.Lines())
        for (int m = 0; m < line->GetNumOfSystems(); ++m) {
            const CSystem* column = line->GetSystem(m);
            if (column == nullptr)
                continue;
            std::vector<Note> notes;
            std::vector<int> pointing;   // per note of the column: 1 its stem points up, -1 down
            for (int stave = 0; stave < 2; ++stave) {
                const CMeasure* measure = column->GetMeasureRef(stave);
                if (measure == nullptr)
                    continue;
                for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d))
                    if (auto* stem = dynamic_cast<CStemChunk*>(d))
                        for (const CNoteChunk* n : stem->GetNotes().GetList()) {
                            notes.emplace_back(StepOf((n->GetPitch() & 0xFFFF) - 32640, StaveOf(n->GetPitch(), stave)),
                                               static_cast<int>(stem->GetDuration()), stem->GetNumDots());
                            pointing.push_back(stem->IsStemDown() ? -1 : 1);
                        }
            }
            f.scoreNotes += static_cast<int>(notes.size());
            score.push_back(notes);
            directions.push_back(pointing);
        }
    f.columns = static_cast<int>(score.size());
    const auto pitch = [](const Note& n) { return std::get<0>(n); };
    const auto both = [](const Note& n) { return n; };
    for (size_t c = 0; c < source.size(); ++c) {
        const std::vector<Note> got = c < score.size() ? score[c] : std::vector<Note>{};
        const std::vector<bool> byPitch = Matched(source[c], got, pitch);
        const std::vector<bool> byValue = Matched(source[c], got, both);
        int right = 0;
        for (size_t i = 0; i < source[c].size(); ++i) {
            f.byPitch += byPitch[i] ? 1 : 0;
            right += byValue[i] ? 1 : 0;
            for (unsigned kind = 1; kind <= test::kWholeNote; kind <<= 1)
                if ((source[c][i].kind & kind) != 0) {
                    f.kinds[kind].first += byValue[i] ? 1 : 0;
                    ++f.kinds[kind].second;
                }
        }
        f.byValue += right;
        // A stem the source sets: a note of the same pitch and value in the
        // column on a stem pointing the same way.
        for (const VoicesNote& want : source[c]) {
            if (want.stem == 0)
                continue;
            ++f.stems;
            for (size_t j = 0; j < got.size(); ++j)
                if (got[j] == Note{want.step, want.value, want.dots} && directions[c][j] == want.stem) {
                    ++f.stemsRight;
                    break;
                }
        }
        if (right == static_cast<int>(source[c].size()) && got.size() == source[c].size())
            ++f.measuresRight;
        if (std::getenv("QN_NOTE_PAGES_DEBUG")) {
            std::printf("  column %zu: %d of %zu right, score", c, right, source[c].size());
            for (const Note& n : got)
                std::printf(" %d/%d.%d", std::get<0>(n), std::get<1>(n), std::get<2>(n));
            std::printf("\n");
        }
    }
    return f;
}

double Percent(int a, int b)
{
    return b > 0 ? 100.0 * a / b : 0.0;
}

// The figures of docs/recognition-accuracy.md, percent: notes right by pitch,
// by pitch and value, the two-voice, beamed, flipped, cross-staff and whole
// notes right by pitch and value, the flipped beams' notes right also by
// the way their stems point, measures right, and the note error rate
// (notes missed by pitch and value and notes beyond the matched, per
// hundred notes of the source; at most).
struct RecordedVoices
{
    const char* file;
    double byPitch, byValue, twoVoices, beamed, flipped, flippedStems, crossStaff, whole, measures, errors;
};
const RecordedVoices kRecordedVoices[] = {
    {"voices-300.tif", 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 0.0},
    {"voices-noise.tif", 99.7, 99.7, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 95.8, 0.3},
    {"voices-blur.tif", 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 0.0},
};

TEST(VoicesPages, TwoVoicesAndBeamsReachTheScoreByPitchAndValue)
{
    for (const RecordedVoices& r : kRecordedVoices) {
        const VoicesFigures f = RunVoicesPage(r.file);
        const auto kind = [&](unsigned k) {
            const auto found = f.kinds.find(k);
            return found == f.kinds.end() ? 0.0 : Percent(found->second.first, found->second.second);
        };
        const double errors = Percent(f.notes - f.byValue + (f.scoreNotes - f.byValue), f.notes);
        std::printf("%-18s columns %d/%d | notes %d, in the score %d | by pitch %d (%.1f %%), also by value %d "
                    "(%.1f %%)\n",
                    r.file, f.columns, test::kVoicesColumns, f.notes, f.scoreNotes, f.byPitch,
                    Percent(f.byPitch, f.notes), f.byValue, Percent(f.byValue, f.notes));
        std::printf("  %%: two voices %.1f beamed %.1f flipped %.1f (with their stems' way %d of %d) cross-staff %.1f "
                    "whole %.1f | measures right %d (%.1f) | error rate %.1f\n",
                    kind(test::kTwoVoices), kind(test::kBeamed), kind(test::kFlipped), f.stemsRight, f.stems,
                    kind(test::kCrossStaff), kind(test::kWholeNote), f.measuresRight,
                    Percent(f.measuresRight, test::kVoicesColumns), errors);
        EXPECT_GE(Percent(f.byPitch, f.notes), r.byPitch - 1.0) << r.file;
        EXPECT_GE(Percent(f.byValue, f.notes), r.byValue - 1.0) << r.file;
        EXPECT_GE(kind(test::kTwoVoices), r.twoVoices - 1.0) << r.file;
        EXPECT_GE(kind(test::kBeamed), r.beamed - 1.0) << r.file;
        EXPECT_GE(kind(test::kFlipped), r.flipped - 1.0) << r.file;
        EXPECT_GE(Percent(f.stemsRight, f.stems), r.flippedStems - 1.0) << r.file;
        EXPECT_GE(kind(test::kCrossStaff), r.crossStaff - 1.0) << r.file;
        EXPECT_GE(kind(test::kWholeNote), r.whole - 1.0) << r.file;
        EXPECT_GE(Percent(f.measuresRight, test::kVoicesColumns), r.measures - 1.0)
            << r.file;
        EXPECT_LE(errors, r.errors + 1.0) << r.file;
    }
}

} // namespace
} // namespace qn
