// The score template's clone: a new untitled document with its window,
// holding a copy of a score or of one part; nothing left open when the
// source has nothing to copy.
#include "../score/Chunks/ChunkTestSupport.h"

#include "../AppTestSupport.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"
#include "App/Document/Quillatone4Doc.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Document/Document.h"

#include <gtest/gtest.h>

namespace qn::test {
namespace {

class TemplateCloneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->RegisterDocTemplates();
        ASSERT_TRUE(m_frame->LoadFrame());
        App()->m_pMainWnd = m_frame;
    }

    void TearDown() override
    {
        App()->CloseAllDocuments(1);
        DeleteMainWindow();
    }

    CMainFrame* m_frame = new CMainFrame;
};

TEST_F(TemplateCloneTest, OnePartIntoANewUntitledDocumentWithItsWindow)
{
    ChunkScore source;
    source.score().InsertPart(nullptr, 1);
    source.doc.SetPathName("/scores/source.enf", 0);
    CPart* second = source.score().GetPart(1);
    CQuillatoneMultiDocTemplate* scoreTemplate = App()->GetScoreTemplate();
    const unsigned int untitled = scoreTemplate->GetUntitledCount();

    RecordingAnswerer answers(IDOK);
    CQuillatone4Doc* clone = scoreTemplate->Clone(&source.doc, second);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(answers.calls.empty());
    EXPECT_EQ(DocumentCount(scoreTemplate), 1);
    EXPECT_EQ(scoreTemplate->GetUntitledCount(), untitled + 1);
    // One window: its two panes are views of the clone.
    EXPECT_EQ(clone->GetViewCount(), 2);
    EXPECT_TRUE(clone->GetPathName().IsEmpty());
    EXPECT_EQ(CString(clone->GetTitle()), CString(("ENF" + std::to_string(untitled + 1)).c_str()));
    ASSERT_NE(clone->GetScore(), nullptr);
    ASSERT_EQ(clone->GetScore()->GetPartCount(), 1);
    // The copy takes identifiers of the new document.
    EXPECT_EQ(clone->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfStaffs(),
              second->GetSystemManager()->GetNumOfStaffs());
}

TEST_F(TemplateCloneTest, ASourceWithoutAScoreLeavesNothingOpen)
{
    CQuillatone4Doc empty;
    CQuillatoneMultiDocTemplate* scoreTemplate = App()->GetScoreTemplate();
    const unsigned int untitled = scoreTemplate->GetUntitledCount();
    RecordingAnswerer answers(IDOK);
    EXPECT_EQ(scoreTemplate->Clone(&empty, nullptr), nullptr);
    EXPECT_EQ(scoreTemplate->Clone(nullptr, nullptr), nullptr);
    EXPECT_EQ(DocumentCount(scoreTemplate), 0);
    EXPECT_EQ(scoreTemplate->GetUntitledCount(), untitled);
}

} // namespace
} // namespace qn::test
