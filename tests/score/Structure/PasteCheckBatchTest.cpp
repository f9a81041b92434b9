// A paste of many measures (and recognition's clean-up) holds the target staves' staff-wide checks back
// to its end: the pasted score saves the same bytes as a paste without the
// batch, undo of the paste gives back the score of before, and a symbol of
// the target is checked once per paste, not once per pasted change.
#include "../Spanning/ArcTestSupport.h"
#include "../../support/GeneratedMusicXML.h"
#include "../../support/TestSpanKind.h"

#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Structure/StaffCheckBatch.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A document holding the generated piano piece of `measures` measures,
// imported as opening the file does.
std::unique_ptr<CQuillatone4Doc> ImportedPiece(int measures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("piece.xml"));
    QFile file(path);
    const std::string xml = PianoPiece(measures);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.data(), static_cast<qint64>(xml.size())) < 0)
        return nullptr;
    file.close();
    const CSyncProgressScope sync;
    auto doc = std::make_unique<CQuillatone4Doc>();
    auto* score = new CScore;
    doc->SetScore(score);
    if (!CreateScoreFromMusicXML(score, doc.get(), CString(path.toUtf8().constData())))
        return nullptr;
    return doc;
}

CSystemManager* ManagerOf(CQuillatone4Doc& doc)
{
    return doc.GetScore()->GetPart(0)->GetSystemManager();
}

// Turns batches off for its lifetime.
class WithoutBatches
{
public:
    WithoutBatches() { CStaffCheckBatch::SetEnabled(false); }
    ~WithoutBatches() { CStaffCheckBatch::SetEnabled(true); }
    WithoutBatches(const WithoutBatches&) = delete;
    WithoutBatches& operator=(const WithoutBatches&) = delete;
};

struct PasteCase
{
    const char* name;
    // The paste into the target document, from the clipboard's document.
    std::function<void(CQuillatone4Doc& clip, CQuillatone4Doc& target)> paste;
};

std::vector<PasteCase> PasteCases()
{
    const auto systems = [](bool insert) {
        return [insert](CQuillatone4Doc& clip, CQuillatone4Doc& target) {
            ClipboardData options;
            options.m_bWithSignatures = true;
            options.m_bInsert = insert;
            CPasteAssociationsMap map;
            ManagerOf(clip)->PasteCopyOfSelf(ManagerOf(target), 2, &target.GetScoreOperator(), &map, &options);
        };
    };
    return {
        {"systems inserted", systems(true)},
        {"systems over the target's", systems(false)},
        {"one staff's measures and symbols",
         [](CQuillatone4Doc& clip, CQuillatone4Doc& target) {
             CScopedScoreAction action(&target.GetScoreOperator());
             CPasteAssociationsMap map;
             ManagerOf(clip)->GetStaffRef(0)->PasteCopyOfSelfToStaff(ManagerOf(target)->GetStaffRef(0),
                                                                     &target.GetScoreOperator(), &map, nullptr,
                                                                     nullptr, 1, 0, false);
         }},
    };
}

TEST(PasteCheckBatch, APasteOfSlursTiesAndDynamicsSavesAsWithoutTheBatchAndUndoesExactly)
{
    std::unique_ptr<CQuillatone4Doc> clip = ImportedPiece(24);
    ASSERT_NE(clip, nullptr);
    for (const PasteCase& c : PasteCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CQuillatone4Doc> plain = ImportedPiece(6);
        std::unique_ptr<CQuillatone4Doc> batched = ImportedPiece(6);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(batched, nullptr);
        ASSERT_TRUE(SaveBytes(*plain->GetScore()) == SaveBytes(*batched->GetScore()));
        {
            const WithoutBatches off;
            c.paste(*clip, *plain);
        }
        ExpectUndoAndRedo(*batched->GetScore(), batched->GetUndoManager(), [&] { c.paste(*clip, *batched); });
        const std::vector<char> plainBytes = SaveBytes(*plain->GetScore());
        const std::vector<char> batchedBytes = SaveBytes(*batched->GetScore());
        EXPECT_TRUE(batchedBytes == plainBytes) << FirstDifference(batchedBytes, plainBytes);
        ExpectSoundGrid(*batched->GetScore());
    }
}

// Recognition's clean-up of a whole part (here a part read from MusicXML,
// standing in for a recognized one) walks the staves once per batch of
// passes, to the same bytes as without the batches, in one undoable action.
TEST(RecognitionCheckBatch, TheCleanUpOfAPartSavesAsWithoutTheBatchesAndUndoesExactly)
{
    std::unique_ptr<CQuillatone4Doc> plain = ImportedPiece(16);
    std::unique_ptr<CQuillatone4Doc> batched = ImportedPiece(16);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(batched, nullptr);
    {
        const WithoutBatches off;
        CScopedScoreAction action(&plain->GetScoreOperator());
        ManagerOf(*plain)->PostRecogRecalculation(&plain->GetScoreOperator(), nullptr, nullptr);
    }
    ExpectUndoAndRedo(*batched->GetScore(), batched->GetUndoManager(), [&] {
        CScopedScoreAction action(&batched->GetScoreOperator());
        ManagerOf(*batched)->PostRecogRecalculation(&batched->GetScoreOperator(), nullptr, nullptr);
    });
    const std::vector<char> plainBytes = SaveBytes(*plain->GetScore());
    const std::vector<char> batchedBytes = SaveBytes(*batched->GetScore());
    EXPECT_TRUE(batchedBytes == plainBytes) << FirstDifference(batchedBytes, plainBytes);
}

TEST(PasteCheckBatch, ASymbolOfTheTargetIsWalkedOncePerPaste)
{
    const ScopedSpanKind kind{kTestSpanType, &CCountingSpan::Make};
    // A clipboard staff of ties and slurs over four systems.
    ArcScore clip(4);
    std::vector<CNoteChunk*> notes;
    for (int system = 0; system < 4; ++system)
        for (int position : {4096, 12288, 20480, 28672})
            notes.push_back(clip.Note(system, position));
    clip.Settle();
    clip.op().BeginOperation(0);
    for (std::size_t i = 0; i + 1 < notes.size(); i += 2)
        ASSERT_NE(notes[i]->TieWith(&clip.op(), notes[i + 1], false, true), nullptr);
    for (std::size_t i = 1; i + 2 < notes.size(); i += 4)
        ASSERT_NE(clip.Slur(notes[i]->GetStem()->GetParentMeasure(), 0, notes[i + 2]->GetStem()->GetParentMeasure(),
                            32000),
                  nullptr);
    clip.op().FinishOperation();

    // The staff's recalculations of its symbols during one paste of the
    // clipboard's systems (as seen by a symbol of the target staff), with
    // batches on or off; the paste is one undoable action either way.
    const auto walks = [&clip](bool batches) {
        ArcScore s(2);
        s.op().BeginOperation(0);
        auto* witness = static_cast<CCountingSpan*>(CLongChunkData::CreateWithMarkers(
            &s.op(), kTestSpanType, kLongChunkNoSubType, s.measure(0), 1000, s.measure(1), 30000));
        s.op().FinishOperation();
        EXPECT_NE(witness, nullptr);
        if (witness == nullptr)
            return -1;
        const int before = witness->m_nRecalculations;
        int during = 0;
        s.ExpectUndoAndRedo([&] {
            if (!batches)
                CStaffCheckBatch::SetEnabled(false);
            ClipboardData options;
            options.m_bWithSignatures = true;
            options.m_bInsert = true;
            CPasteAssociationsMap map;
            clip.manager().PasteCopyOfSelf(&s.manager(), 1, &s.op(), &map, &options);
            CStaffCheckBatch::SetEnabled(true);
            during = witness->m_nRecalculations - before;
        });
        EXPECT_EQ(s.All<CTieChunkData>().size(), clip.All<CTieChunkData>().size());
        EXPECT_EQ(s.All<CSlurChunkData>().size(), clip.All<CSlurChunkData>().size());
        return during;
    };
    // Without the batch the staff is walked once per pasted system and
    // symbol; with it once.
    EXPECT_GT(walks(false), 1);
    EXPECT_EQ(walks(true), 1);
}

} // namespace
} // namespace qn
