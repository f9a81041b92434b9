// The editing context's Copy and Cut: the selection goes to the score
// clipboard and, with its picture, to the system clipboard as one package;
// Cut deletes as one step and is refused over two parts.  The package read
// back as another program's.
#include "../Drawing/ScoreDCTestSupport.h"
#include "../Structure/StructureTestSupport.h"
#include "PaggingTestSupport.h"
#include "TwoStaffScore.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/System/MacPasteboard.h"
#include "Score/Editor/Clipboard.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn::test {
namespace {

class ClipboardHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return &dc; }
    void ReleaseDrawingContext(CDC*) override {}
    CRect GetContextClientRect() override { return CRect(0, 0, 100000, 100000); }
    void InvalidateContext() override { ++invalidated; }
    CClipboard* GetScoreClipboard() override { return &clipboard; }

    RecordingCDC dc;
    CClipboard clipboard;
    int invalidated = 0;
};

// Message boxes answered and their texts kept.
class Boxes
{
public:
    Boxes()
        : m_answerer([this](const ModalRequest& request) {
              shown.push_back(request.text.toStdString());
              return QVariant(1);
          })
    {
    }
    std::vector<std::string> shown;

private:
    ScopedModalAnswerer m_answerer;
};

std::string Text(unsigned id)
{
    CString text;
    text.LoadStringA(id);
    return text.GetString();
}

class ContextClipboardTest : public ::testing::Test
{
protected:
    ContextClipboardTest() : context(&s.score(), &s.op(), nullptr)
    {
        CEMFPalettes::GetInstance()->Reset();
        context.SetZoom(100.0);
        context.SetHost(&host);
        Paint();
        QGuiApplication::clipboard()->clear();
    }
    ~ContextClipboardTest() override { CEMFPalettes::GetInstance()->Reset(); }
    void Paint()
    {
        context.Validate_Correct();
        RecordingCDC paint;
        context.DrawScore(&paint, nullptr);
    }
    // Every measure of the part selected, as Select All does.
    void SelectAll() { ASSERT_NE(context.SelectAllMeasuresInCurrPart(-1, -1, -1), nullptr); }
    CUndoManager& Undo() { return s.undo(); }

    TwoStaffScore s;
    ClipboardHost host;
    CScoreContext context;
};

const QMimeData* SystemData()
{
    return QGuiApplication::clipboard()->mimeData();
}

TEST_F(ContextClipboardTest, CopyFillsBothClipboardsInOnePackageAndChangesNothing)
{
    SelectAll();
    // A band over the page's top left corner (page margin: nothing drawn).
    context.GetSelection()->SetBitmapRect(CRect(10, 10, 410, 310));
    const CRect band = context.GetSelection()->GetBitmapRect();
    Boxes boxes;
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = Undo().GetUndoStackLength();
    context.CopySelection();
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    EXPECT_EQ(Undo().GetUndoStackLength(), recorded);
    ASSERT_FALSE(host.clipboard.IsEmpty());
    EXPECT_EQ(host.clipboard.GetPart()->GetSystemManager()->GetNumOfStaffs(), 2);
    EXPECT_EQ(host.clipboard.GetPart()->GetSystemManager()->GetNumOfSystems(), 3u);
    EXPECT_GT(host.invalidated, 0);
    // One package: the picture and the score's bytes.
    const QMimeData* data = SystemData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasImage());
    const QByteArray bytes = data->data(kClipboardScoreMimeType);
    const std::vector<char> expected = host.clipboard.SaveToBytes();
    EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.end()), expected);
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(picture.size(), QSize(band.Width(), band.Height()));
    EXPECT_TRUE(picture.hasAlphaChannel());
    // Transparent where nothing is drawn: the page's top left corner.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ContextClipboardTest, OurOwnPackageIsNotReadBackButAnotherProgramsIs)
{
    SelectAll();
    context.CopySelection();
    ASSERT_FALSE(host.clipboard.IsEmpty());
    CScore* held = host.clipboard.GetScore();
    EXPECT_TRUE(host.clipboard.LoadFromSystemClipboard());
    EXPECT_EQ(host.clipboard.GetScore(), held) << "our own package was read back";

    // The same bytes under another program's mark.
    const QByteArray bytes = SystemData()->data(kClipboardScoreMimeType);
    auto* outside = new QMimeData;
    outside->setData(kClipboardScoreMimeType, bytes);
    outside->setData(CMacPasteboard::kPackageMarkType, "{other} 7");
    QGuiApplication::clipboard()->setMimeData(outside);
    CClipboard fresh;
    ASSERT_TRUE(fresh.LoadFromSystemClipboard());
    ASSERT_FALSE(fresh.IsEmpty());
    EXPECT_EQ(fresh.GetPart()->GetSystemManager()->GetNumOfSystems(), 3u);
    // Taken once: a second paste keeps what was taken.
    CScore* taken = fresh.GetScore();
    EXPECT_TRUE(fresh.LoadFromSystemClipboard());
    EXPECT_EQ(fresh.GetScore(), taken);
}

TEST_F(ContextClipboardTest, ADamagedPackageFromAnotherProgramChangesNothing)
{
    SelectAll();
    context.CopySelection();
    const std::vector<char> held = host.clipboard.SaveToBytes();
    QByteArray bytes = SystemData()->data(kClipboardScoreMimeType);
    bytes.truncate(bytes.size() / 2);
    auto* outside = new QMimeData;
    outside->setData(kClipboardScoreMimeType, bytes);
    outside->setData(CMacPasteboard::kPackageMarkType, "{other} 8");
    QGuiApplication::clipboard()->setMimeData(outside);
    Boxes boxes;
    EXPECT_FALSE(host.clipboard.LoadFromSystemClipboard());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], Text(162));
    EXPECT_TRUE(host.clipboard.SaveToBytes() == held);
}

TEST_F(ContextClipboardTest, CutCopiesThenDeletesAsOneStep)
{
    SelectAll();
    ExpectUndoAndRedo(s.score(), Undo(), [&] { context.Cut(); });
    EXPECT_EQ(Undo().GetLastOperation()->GetCaptionID(), CScoreContext::kCaptionDeleteSelection);
    ASSERT_FALSE(host.clipboard.IsEmpty());
    EXPECT_EQ(host.clipboard.GetPart()->GetSystemManager()->GetNumOfSystems(), 3u);
    const QByteArray bytes = SystemData()->data(kClipboardScoreMimeType);
    EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.end()), host.clipboard.SaveToBytes());
    // The context holds no rectangle of the old layout.
    EXPECT_EQ(context.GetCurrentRect(), nullptr);
}

TEST_F(ContextClipboardTest, CutOverTwoPartsIsRefusedAndKeepsEverything)
{
    // A second part with its measure selected, beside the first part's
    // selection.
    CPart* second = s.score().InsertPart(nullptr, 1);
    ASSERT_NE(second, nullptr);
    s.score().RearrangePages(nullptr);
    Paint();
    SelectAll();
    second->GetSystemManager()->GetFirstSystem()->GetMeasure(0)->SelectMeasure();
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = Undo().GetUndoStackLength();
    Boxes boxes;
    context.Cut();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], Text(CScoreContext::kStringCutOverParts));
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    EXPECT_EQ(Undo().GetUndoStackLength(), recorded);
    EXPECT_TRUE(host.clipboard.IsEmpty());
}

TEST_F(ContextClipboardTest, CopyOverTwoPartsPutsOnlyThePicture)
{
    CPart* second = s.score().InsertPart(nullptr, 1);
    ASSERT_NE(second, nullptr);
    s.score().RearrangePages(nullptr);
    Paint();
    SelectAll();
    second->GetSystemManager()->GetFirstSystem()->GetMeasure(0)->SelectMeasure();
    context.CopySelection();
    EXPECT_TRUE(host.clipboard.IsEmpty());
    ASSERT_NE(SystemData(), nullptr);
    EXPECT_FALSE(SystemData()->hasFormat(kClipboardScoreMimeType));
}

TEST_F(ContextClipboardTest, WithoutASelectionCopyPutsNothing)
{
    context.CopySelection();
    EXPECT_TRUE(host.clipboard.IsEmpty());
    EXPECT_FALSE(SystemData() != nullptr && SystemData()->hasFormat(kClipboardScoreMimeType));
}

} // namespace
} // namespace qn::test
