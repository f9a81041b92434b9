// The editing context's score commands that open dialogs: the header, the
// automatic drum track, empty pages, the formatting, the page settings and
// the unification.  The dialogs are
// answered by the test's host; each change is one step under its caption,
// undone and redone to the same saved bytes.
#include "../Structure/StructureTestSupport.h"
#include "TwoStaffScore.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/Operation.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Settings/DrumPatternList.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Structure/System.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qn::test {
namespace {

// Answers the dialogs with what the test gave and keeps what they opened
// with.
class CommandHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return nullptr; }
    void ReleaseDrawingContext(CDC*) override {}
    int EditScoreHeader(ScoreHeaderValues& values) override
    {
        headerShown = values;
        if (header)
            header(values);
        return answer;
    }
    int EditAddEmptyPages(AddEmptyPagesValues& values) override
    {
        pagesShown = values;
        values = pagesGiven;
        return answer;
    }
    int EditFormatScore(FormatScoreValues& values, bool automatic) override
    {
        formatShown = values;
        formatAutomatic = automatic;
        if (format)
            format(values);
        return answer;
    }
    int EditAutomaticDrumTrack(CScore*, CDrumPatternList& patterns, CPart*& part) override
    {
        patterns.Add("Rock", 1, 2);
        part = drumPart;
        return answer;
    }
    int EditPageSettings(PageSettingsValues& values, bool automatic) override
    {
        pageSettingsShown = values;
        pageSettingsAutomatic = automatic;
        ++pageSettingsRuns;
        if (pageSettings)
            pageSettings(values);
        return answer;
    }
    int EditUnifyScore(UnifyScoreValues& values) override
    {
        unifyShown = values;
        if (unify)
            unify(values);
        return answer;
    }
    void RunFitToPage() override { ++fitToPage; }
    void RecalculateContextTexts() override { ++recalculated; }

    int answer = 2;
    std::function<void(ScoreHeaderValues&)> header;
    std::function<void(FormatScoreValues&)> format;
    ScoreHeaderValues headerShown;
    AddEmptyPagesValues pagesShown;
    AddEmptyPagesValues pagesGiven;
    FormatScoreValues formatShown;
    bool formatAutomatic = false;
    std::function<void(PageSettingsValues&)> pageSettings;
    PageSettingsValues pageSettingsShown;
    bool pageSettingsAutomatic = false;
    int pageSettingsRuns = 0;
    std::function<void(UnifyScoreValues&)> unify;
    UnifyScoreValues unifyShown;
    CPart* drumPart = nullptr;
    int fitToPage = 0;
    int recalculated = 0;
};

class ContextScoreCommandsTest : public ::testing::Test
{
protected:
    ContextScoreCommandsTest() : context(&s.score(), &s.op(), nullptr)
    {
        CEMFPalettes::GetInstance()->Reset();
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        context.SetZoom(100.0);
        context.SetHost(&host);
        Settle();
    }
    ~ContextScoreCommandsTest() override { CProgressInterface::sWorkSyncAndDontShowProgress = false; }
    void Settle()
    {
        s.score().RearrangePages(nullptr);
        context.Validate_Correct();
    }
    // The command is one step under the caption; undo gives the bytes of
    // before, redo those of after.
    void ExpectOneStep(unsigned caption, const std::function<void()>& command)
    {
        ExpectUndoAndRedo(s.score(), s.undo(), [&] {
            command();
            ASSERT_NE(s.undo().GetLastOperation(), nullptr);
            EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), caption);
        });
        Settle();
    }
    void ExpectNoStep(const std::function<void()>& command)
    {
        const std::vector<char> before = SaveBytes(s.score());
        const unsigned recorded = s.undo().GetUndoStackLength();
        command();
        EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
        EXPECT_TRUE(SaveBytes(s.score()) == before);
    }
    // A style table of `count` styles, style i of height 10 + i.
    void SetStyles(int count)
    {
        CETextStyleMgr styles;
        styles.KeepFirst(0);
        for (int i = 0; i < count; ++i) {
            tagETextStyle style{};
            std::snprintf(style.name, sizeof style.name, "Style %d", i);
            std::strcpy(style.font.lfFaceName, "Serif");
            style.font.lfHeight = 10 + i;
            style.colour = static_cast<uint32_t>(i);
            styles.Add(style);
        }
        s.score().SetTextStylesDirect(styles);
    }

    TwoStaffScore s;
    CommandHost host;
    CScoreContext context;
};

// --- Header ---------------------------------------------------------------------

TEST_F(ContextScoreCommandsTest, TheHeaderDialogTakesTheTitleAndComposerStylesByTheTablesSize)
{
    const struct
    {
        int styles;
        int title;
        int composer;
    } cases[] = {{1, 0, 0}, {2, 0, 0}, {3, 2, 0}, {4, 2, 3}, {6, 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.styles);
        SetStyles(c.styles);
        context.EditScoreHeader();
        EXPECT_EQ(host.headerShown.titleFont.lfHeight, 10 + c.title);
        EXPECT_EQ(host.headerShown.titleColour, static_cast<uint32_t>(c.title));
        EXPECT_EQ(host.headerShown.composerFont.lfHeight, 10 + c.composer);
    }
    EXPECT_STREQ(host.headerShown.title.GetString(), "Two-Staff Study");
    EXPECT_STREQ(host.headerShown.composer.GetString(), "Quillatone");
    EXPECT_TRUE(host.headerShown.headerFlag0);
}

TEST_F(ContextScoreCommandsTest, TheHeaderIsOneStepChangeHeader)
{
    SetStyles(6);
    host.answer = 1;
    host.header = [](ScoreHeaderValues& v) {
        v.title = CString("Study in C");
        v.composer = CString("Anon.");
        v.partName = CString("Piano");
        v.headerFlag1 = false;
        v.titleFont.lfHeight = 40;
        v.composerColour = 0xFF;
    };
    ExpectOneStep(CScoreContext::kCaptionChangeHeader, [this] { context.EditScoreHeader(); });
    EXPECT_STREQ(s.score().GetTitle().GetString(), "Study in C");
    EXPECT_STREQ(s.part().GetName().GetString(), "Piano");
    EXPECT_EQ(s.part().GetParam(CPart::kHeaderFlag1), 0);
    EXPECT_EQ(s.score().GetTextStyles().GetAt(2).font.lfHeight, 40);
    EXPECT_EQ(s.score().GetTextStyles().GetAt(3).colour, 0xFFu);
    EXPECT_EQ(s.score().GetTextStyles().GetAt(0).font.lfHeight, 10) << "other styles stay";
    EXPECT_GE(host.recalculated, 1);
}

TEST_F(ContextScoreCommandsTest, ACancelledHeaderChangesNothingButLaysThePartOut)
{
    const unsigned generation = s.score().GetLayoutGeneration();
    ExpectNoStep([this] { context.EditScoreHeader(); });
    EXPECT_NE(s.score().GetLayoutGeneration(), generation);
}

// --- Drum track -------------------------------------------------------------------

TEST_F(ContextScoreCommandsTest, TheDrumTrackDialogsOkIsOneStep)
{
    host.answer = 1;
    host.drumPart = &s.part();
    ExpectOneStep(CScoreContext::kCaptionDrumTrack, [this] { context.EditAutomaticDrumTrack(); });
    EXPECT_EQ(s.score().GetDrumPatternList().GetNumOfNonSilentTracks(), 1u);
    EXPECT_EQ(s.score().GetDrumPart(), &s.part());
    // Its other ends change nothing here.
    for (int answer : {2, 2125, 2126}) {
        host.answer = answer;
        ExpectNoStep([this] { context.EditAutomaticDrumTrack(); });
    }
}

// --- Empty pages ------------------------------------------------------------------

TEST_F(ContextScoreCommandsTest, EmptyPagesStartFromTheCurrentPageAndLine)
{
    host.answer = 1;
    host.pagesGiven = {2, 3};
    const int pages = s.part().GetNumberOfPages();
    ExpectOneStep(CScoreContext::kCaptionAddEmptyPages, [this] { context.AddEmptyPages(); });
    EXPECT_EQ(host.pagesShown.lines, 1);
    EXPECT_EQ(host.pagesShown.systemsPerLine, 3);
    Settle();
    EXPECT_GE(s.part().GetNumberOfPages(), pages);
    host.answer = 2;
    ExpectNoStep([this] { context.AddEmptyPages(); });
}

// --- Format -------------------------------------------------------------------------

TEST_F(ContextScoreCommandsTest, TheFormatDialogOpensWithTheLayoutInInches)
{
    context.FormatScore(false);
    const FormatScoreValues& shown = host.formatShown;
    EXPECT_FALSE(host.formatAutomatic);
    EXPECT_STREQ(shown.unitName.GetString(), "inches");
    EXPECT_EQ(shown.measuresPerLine, 3);
    EXPECT_DOUBLE_EQ(shown.indent, 0.875) << "8000 / 9144 inches to three decimals";
    int widest = 0;
    int highest = 0;
    for (int i = 0; i < s.part().GetNumberOfPages(); ++i) {
        widest = std::max(widest, s.part().GetPage(i)->GetInsideWidth());
        highest = std::max(highest, s.part().GetPage(i)->GetInsideHeight());
    }
    EXPECT_EQ(shown.proposedScale, std::min(6840000 / widest, 9144000 / highest));
}

TEST_F(ContextScoreCommandsTest, TheFormattingIsOneStepFormatScore)
{
    struct Case
    {
        const char* name;
        std::function<void(FormatScoreValues&)> choose;
    } cases[] = {
        {"indent", [](FormatScoreValues& v) { v.applyIndent = true; v.indent = 1.5; }},
        {"measures", [](FormatScoreValues& v) { v.applyMeasures = true; v.measuresPerLine = 1; }},
        {"spacing",
         [](FormatScoreValues& v) {
             v.applySpacing = true;
             v.systemDistance = 0.5;
             v.topDistance = 0.25;
             v.bottomDistance = 0.25;
         }},
        {"scale", [](FormatScoreValues& v) { v.applyScale = true; v.scale = 80; }},
        {"respacing with a scale below 10", [](FormatScoreValues& v) {
             v.applyRespacing = true;
             v.applyScale = true;
             v.scale = 3;
         }},
    };
    host.answer = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.format = c.choose;
        ExpectOneStep(CScoreContext::kCaptionFormatScore, [this] { context.FormatScore(false); });
        ASSERT_TRUE(s.undo().Undo());
        Settle();
    }
}

TEST_F(ContextScoreCommandsTest, TheFormattingsIndentIsTakenInTheDisplayUnits)
{
    host.answer = 1;
    host.format = [](FormatScoreValues& v) {
        v.applyIndent = true;
        v.indent = 2.0;
    };
    context.FormatScore(false);
    EXPECT_EQ(s.part().GetSystemManager()->GetSystemRef(0)->GetFavouriteSystemParam(CSystem::kLeftIndent), 18288);
}

TEST_F(ContextScoreCommandsTest, CancelAndFitToPageStopTheFormatting)
{
    host.format = [](FormatScoreValues& v) { v.applyScale = true; v.scale = 50; };
    host.answer = 2;
    ExpectNoStep([this] { context.FormatScore(false); });
    host.answer = 10;
    ExpectNoStep([this] { context.FormatScore(false); });
    EXPECT_EQ(host.fitToPage, 1);
    // Made without showing: it runs only when the dialog could be made.
    host.answer = 2;
    ExpectNoStep([this] { context.FormatScore(true); });
    EXPECT_TRUE(host.formatAutomatic);
    EXPECT_EQ(host.fitToPage, 1);
    host.answer = 1;
    ExpectOneStep(CScoreContext::kCaptionFormatScore, [this] { context.FormatScore(true); });
}

// --- Page settings --------------------------------------------------------------

TEST_F(ContextScoreCommandsTest, PageSettingsEndCodesAsATable)
{
    host.pageSettings = [](PageSettingsValues& v) {
        v.templates.m_nMode = 5;
        v.templates.m_nPaper = 1;
    };
    const struct
    {
        int answer;
        bool result;
        bool changes;
        int fitToPage;
    } cases[] = {
        {1, true, true, 0},      // OK
        {20900, false, true, 0}, // Apply, which closes the dialog
        {2, true, false, 0},     // Cancel
        {10, true, false, 1},    // the dialog's fit to page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        host.answer = c.answer;
        host.fitToPage = 0;
        bool result = false;
        if (c.changes) {
            ExpectOneStep(CScoreContext::kCaptionPageSettings, [&] { result = context.PageSettings(false); });
            ASSERT_TRUE(s.undo().Undo());
            Settle();
        } else {
            ExpectNoStep([&] { result = context.PageSettings(false); });
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(host.fitToPage, c.fitToPage);
        EXPECT_FALSE(host.pageSettingsAutomatic);
        EXPECT_EQ(host.pageSettingsShown.parts, 1);
        EXPECT_EQ(host.pageSettingsShown.templates.m_nMode, 1);
    }
}

TEST_F(ContextScoreCommandsTest, PageSettingsOkGivesThePartTheChosenTemplates)
{
    host.answer = 1;
    host.pageSettings = [](PageSettingsValues& v) {
        v.templates.m_nMode = 5;
        v.templates.m_nPaper = 2;
    };
    EXPECT_TRUE(context.PageSettings(false));
    EXPECT_EQ(s.part().GetPageTemplates().m_nMode, 5);
    EXPECT_EQ(s.part().GetPageTemplates().m_nPaper, 2);
}

TEST_F(ContextScoreCommandsTest, FittingToThePageSetsUpOnlyARecognizedPartInModeZero)
{
    host.answer = 1;
    // Mode 1 without recognized pages: the dialog is not even made.
    ExpectNoStep([this] { EXPECT_TRUE(context.PageSettings(true)); });
    EXPECT_EQ(host.pageSettingsRuns, 0);

    CPageInfoManager recognized = s.part().GetPageTemplates();
    recognized.m_recognizedPages.push_back(CPageInfo());
    recognized.m_nMode = 1;
    s.part().SetPageTemplatesDirect(recognized);
    ExpectNoStep([this] { EXPECT_TRUE(context.PageSettings(true)); });
    EXPECT_EQ(host.pageSettingsRuns, 0);

    recognized.m_nMode = 0;
    s.part().SetPageTemplatesDirect(recognized);
    host.pageSettings = [](PageSettingsValues& v) { v.templates.m_nPaper = 1; };
    ExpectOneStep(CScoreContext::kCaptionPageSettings, [this] { EXPECT_TRUE(context.PageSettings(true)); });
    EXPECT_EQ(host.pageSettingsRuns, 1);
    EXPECT_TRUE(host.pageSettingsAutomatic);
}

// --- Unification ----------------------------------------------------------------

class ContextUnifyTest : public ContextScoreCommandsTest
{
protected:
    ContextUnifyTest() : m_saved(CGProperties::getInstance())
    {
        m_owner.InitializeProperties(false);
        m_owner.CreateItem_bool(CScoreContext::kUnifyAfterRecognitionSetting, false, true);
        CGProperties::getInstance() = &m_owner;
    }
    ~ContextUnifyTest() override { CGProperties::getInstance() = m_saved; }
    bool LaunchAfterRecognition() { return m_owner.GetPropertyValue_bool(CScoreContext::kUnifyAfterRecognitionSetting); }

    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved;
};

TEST_F(ContextUnifyTest, OkWithEveryOptionClearedStillRemovesDuplicateSignaturesAsOneStep)
{
    // The second measure repeats the treble staff's two sharps.
    CKeySignatureChunk* again = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measureOf(0, 1));
    again->Set(2, CKeySignatureChunk::kSharps, false);
    s.manager().GetStaffRef(0)->CheckKeySignatures();
    Settle();
    host.answer = 1;
    host.unify = [](UnifyScoreValues& v) { v.options = UnifyScoreOptions{}; };
    const std::vector<char> before = SaveBytes(s.score());
    ExpectOneStep(CPart::kCaptionUnifyScore, [this] { context.UnifyScore(); });
    EXPECT_FALSE(SaveBytes(s.score()) == before);
}

TEST_F(ContextUnifyTest, TheDialogOpensOnTheSettingAndTheKeysOfTheTopStaff)
{
    host.answer = 2;
    ExpectNoStep([this] { context.UnifyScore(); });
    EXPECT_FALSE(host.unifyShown.doNotLaunch);
    EXPECT_EQ(host.unifyShown.options.unifyKeys, 1);
    // Two staves: keys follow the topmost staff, not the first measure.
    EXPECT_EQ(host.unifyShown.options.keyBasis, 0);
}

// The view lays the score out and paints it again only when the command
// says the score may have changed: the unification ran, or the layout had
// to be made again before the dialog.
TEST_F(ContextUnifyTest, SaysWhetherTheScoreMayHaveChanged)
{
    const struct
    {
        int answer;
        bool layoutStale;
        bool changed;
    } cases[] = {{2, false, false}, {1, false, true}, {2, true, true}, {1, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer << ", stale " << c.layoutStale);
        Settle();
        if (c.layoutStale)
            s.score().BumpLayoutGeneration();
        host.answer = c.answer;
        host.unify = [](UnifyScoreValues& v) { v.options = UnifyScoreOptions{}; };
        const std::vector<char> before = SaveBytes(s.score());
        EXPECT_EQ(context.UnifyScore(), c.changed);
        // A cancelled dialog leaves the score as it was, whatever it says.
        if (c.answer == 2) {
            EXPECT_TRUE(SaveBytes(s.score()) == before);
        }
        // The layout is current afterwards either way.
        EXPECT_EQ(context.GetLayoutGeneration(), s.score().GetLayoutGeneration());
    }
}

TEST_F(ContextUnifyTest, TheDoNotLaunchBoxCountsAlsoWhenCancelled)
{
    const struct
    {
        int answer;
        bool doNotLaunch;
        bool launch;
    } cases[] = {{2, true, false}, {2, false, true}, {1, true, false}};
    ASSERT_TRUE(LaunchAfterRecognition());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const bool shown = !LaunchAfterRecognition();
        host.answer = c.answer;
        host.unify = [&c](UnifyScoreValues& v) {
            v.doNotLaunch = c.doNotLaunch;
            v.options = UnifyScoreOptions{};
        };
        context.UnifyScore();
        EXPECT_EQ(host.unifyShown.doNotLaunch, shown);
        EXPECT_EQ(LaunchAfterRecognition(), c.launch);
    }
}

} // namespace
} // namespace qn::test
