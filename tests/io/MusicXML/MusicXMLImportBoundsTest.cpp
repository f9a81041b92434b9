// The MusicXML import ends when the user cancels it, before or while it
// reads, leaving no score and no file behind; it refuses a measure of more
// notes than its bound with a message; and a stem of an overfull measure
// takes no more notes than a chord may hold.
#include "IO/MusicXML_Import/MusicXMLImport.h"
#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include "../../support/GeneratedMusicXML.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace qn {
namespace {

class MusicXMLImportBoundsTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& xml)
    {
        const QString path = m_dir.filePath(QStringLiteral("score.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml.data(), static_cast<qint64>(xml.size()));
        return path.toStdString();
    }

    // Imports the text with an importer of the test's own, reporting to
    // the given progress interface.
    bool Import(const std::string& xml, CProgressInterface* progress)
    {
        const std::string path = Write(xml);
        auto* score = new CScore;
        m_doc.SetScore(score);
        m_op = std::make_unique<CScoreOperator>(&m_doc, nullptr, &score->GetIDGenerator());
        m_op->m_pOverrideScore = score;
        m_importer = std::make_unique<CMusicXMLImport>(score, progress);
        return m_importer->Import(m_op.get(), CString(path.c_str()));
    }

    // The files of the test's folder: the score it wrote and nothing else.
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    CSystemManager* Manager() { return m_doc.GetScore()->GetPart(0)->GetSystemManager(); }

    QTemporaryDir m_dir;
    CQuillatone4Doc m_doc;
    std::unique_ptr<CScoreOperator> m_op;
    std::unique_ptr<CMusicXMLImport> m_importer;
};

TEST_F(MusicXMLImportBoundsTest, AnImportCancelledBeforeItReadsMakesNothing)
{
    CProgressInterface progress([](CProgressInterface*) { return true; }, 0);
    progress.Cancel();
    EXPECT_FALSE(Import(test::PianoPiece(4), &progress));
    EXPECT_TRUE(m_importer->WasCancelled());
    EXPECT_TRUE(m_importer->GetFailureMessage().IsEmpty());
    EXPECT_EQ(m_doc.GetScore()->GetPartCount(), 0);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("score.xml")});
}

TEST_F(MusicXMLImportBoundsTest, CancellingFromAnotherThreadStopsTheImportWhereItIs)
{
    // The user cancels once a fifth of the measures are read (the part
    // list is the first quarter of the progress, the measures the second);
    // the import stops at its next look (between measures), long before
    // the end.
    constexpr int kMeasures = 400;
    CProgressInterface progress([](CProgressInterface*) { return true; }, 0);
    std::atomic<bool> done{false};
    std::thread user([&progress, &done]() {
        while (!done.load() && progress.GetPos() < 0.3)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        progress.Cancel();
    });
    const bool imported = Import(test::PianoPiece(kMeasures), &progress);
    done = true;
    user.join();
    EXPECT_FALSE(imported);
    EXPECT_TRUE(m_importer->WasCancelled());
    ASSERT_EQ(m_doc.GetScore()->GetPartCount(), 1);
    EXPECT_LT(Manager()->GetNumOfSystems(), static_cast<unsigned long>(kMeasures));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("score.xml")});
}

TEST_F(MusicXMLImportBoundsTest, AMeasureOfMoreNotesThanTheBoundIsRefusedWithAMessage)
{
    const std::string path = Write(test::LongMeasure(CMusicXMLImport::kMaxNotesPerMeasure + 1, true));
    CSyncProgressScope sync;
    auto* score = new CScore;
    m_doc.SetScore(score);
    CScore::SImportFailure failure;
    EXPECT_FALSE(CreateScoreFromMusicXML(score, &m_doc, CString(path.c_str()), &failure));
    EXPECT_FALSE(failure.m_bCancelled);
    const std::string message = failure.m_strMessage.GetString();
    EXPECT_NE(message.find("Measure 1"), std::string::npos) << message;
    EXPECT_NE(message.find("Flute"), std::string::npos) << message;
    EXPECT_NE(message.find(std::to_string(CMusicXMLImport::kMaxNotesPerMeasure + 1)), std::string::npos) << message;

    // At the bound the measure is read.
    EXPECT_TRUE(Import(test::LongMeasure(2000, true), nullptr));
    EXPECT_TRUE(m_importer->GetFailureMessage().IsEmpty());
}

TEST_F(MusicXMLImportBoundsTest, AStemOfAnOverfullMeasureHoldsAtMostAChordsNotes)
{
    // Sixteen sixteenths fill the 4/4 measure; the notes after them pile up
    // at its end, up to four stems there, then the last stem's chord, which
    // stops growing at the bound.
    ASSERT_TRUE(Import(test::LongMeasure(400, false), nullptr));
    const CMeasure* measure = Manager()->GetStaffRef(0)->GetMeasure(0);
    int largest = 0;
    int notes = 0;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice)
            if (const auto* stem = dynamic_cast<const CStemChunk*>(event->GetVoiceChunk(voice))) {
                largest = std::max(largest, stem->GetNotesCount());
                notes += stem->GetNotesCount();
            }
    }
    EXPECT_EQ(largest, CMusicXMLImport::kMaxChordNotes);
    EXPECT_LT(notes, 16 + 4 + CMusicXMLImport::kMaxChordNotes);
}

} // namespace
} // namespace qn
