#include "Mac/MacMFC/Controls/ColorDialog.h"
#include "Mac/MacMFC/Controls/CommonDialog.h"
#include "Mac/MacMFC/Controls/FontDialog.h"
#include "Mac/MacMFC/Controls/PropertySheet.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <cstring>
#include <vector>

namespace qn {
namespace {

// Answers requests of the kind Other with a fixed answer and records them.
class OtherAnswerer
{
public:
    explicit OtherAnswerer(QVariant answer)
        : m_scope([this, answer](const ModalRequest& request) -> QVariant {
              requests.push_back(request);
              return answer;
          })
    {
    }
    std::vector<ModalRequest> requests;

private:
    ScopedModalAnswerer m_scope;
};

// ---------------------------------------------------------------------------
// Colour dialog

TEST(ColorDialogTest, OpensOnTheInitialColourAndAnswersInBgrOrder)
{
    struct Case
    {
        QVariant answer;
        int code;
        COLORREF colour;
    };
    const Case cases[] = {
        {QColor(0x12, 0x34, 0x56), 1, 0x00563412u},
        {QVariant(0x00FF8000u), 1, 0x00FF8000u},
        {QVariant(), 2, 0x000000FFu},
        {QStringLiteral("blue"), 2, 0x000000FFu},
    };
    for (const Case& c : cases) {
        OtherAnswerer answerer(c.answer);
        CColorDialog dialog(0x000000FF);
        EXPECT_EQ(dialog.DoModal(), c.code);
        ASSERT_EQ(answerer.requests.size(), 1u);
        EXPECT_EQ(answerer.requests[0].text, QStringLiteral("CColorDialog"));
        EXPECT_EQ(answerer.requests[0].detail.value<QColor>(), QColor(255, 0, 0));
        EXPECT_EQ(dialog.GetColor(), c.colour);
    }
}

TEST(ColorDialogTest, CustomColoursStartWhite)
{
    const _AFX_COLOR_STATE state;
    for (COLORREF colour : state.m_crSavedCustom)
        EXPECT_EQ(colour, 0x00FFFFFFu);
}

// ---------------------------------------------------------------------------
// Font dialog

tagLOGFONTA CallerFont()
{
    tagLOGFONTA font{};
    font.lfHeight = -12;
    font.lfWeight = 400;
    std::strcpy(font.lfFaceName, "Serif");
    return font;
}

TEST(FontDialogTest, AcceptedFontLandsInTheCallersRecord)
{
    tagLOGFONTA font = CallerFont();
    QFont chosen(QStringLiteral("Monospace"));
    chosen.setBold(true);
    OtherAnswerer answerer(chosen);
    CFontDialog dialog(&font, 0x1);
    EXPECT_EQ(dialog.GetRecord().lStructSize, 104u);
    EXPECT_EQ(dialog.GetRecord().Flags, 0x1u | 0x8u | 0x40u);
    EXPECT_EQ(dialog.GetRecord().lpLogFont, &font);
    EXPECT_STREQ(dialog.m_lf.lfFaceName, "Serif");

    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_STREQ(font.lfFaceName, "Monospace");
    EXPECT_GT(font.lfWeight, 400);
    ASSERT_EQ(answerer.requests.size(), 1u);
    EXPECT_EQ(answerer.requests[0].text, QStringLiteral("CFontDialog"));
    EXPECT_EQ(answerer.requests[0].detail.value<QFont>().family(), QStringLiteral("Serif"));
}

TEST(FontDialogTest, CancelLeavesTheCallersRecordAlone)
{
    tagLOGFONTA font = CallerFont();
    OtherAnswerer answerer{QVariant()};
    CFontDialog dialog(&font);
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_STREQ(font.lfFaceName, "Serif");
    EXPECT_EQ(font.lfHeight, -12);
}

TEST(FontDialogTest, WithoutACallersRecordTheDialogsOwnIsFilled)
{
    OtherAnswerer answerer(QFont(QStringLiteral("Monospace")));
    CFontDialog dialog;
    EXPECT_EQ(dialog.GetRecord().lpLogFont, &dialog.m_lf);
    EXPECT_EQ(dialog.GetRecord().Flags & 0x40u, 0u);
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_STREQ(dialog.m_lf.lfFaceName, "Monospace");
}

TEST(FontDialogTest, ReactivatingTheApplicationClosesARunningDialogAsRejected)
{
    tagLOGFONTA font = CallerFont();
    CFontDialog dialog(&font);
    CFontDialog* seenRunning = nullptr;
    QTimer::singleShot(0, &dialog, [&seenRunning] {
        seenRunning = CFontDialog::sm_fontDialog;
        AfxGetApp()->OnAppActivated();
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(seenRunning, &dialog);
    EXPECT_EQ(CFontDialog::sm_fontDialog, nullptr);
    EXPECT_STREQ(font.lfFaceName, "Serif");
    EXPECT_EQ(CFontDialog::ReEnterModalLoop(), 1);   // nothing running: harmless
}

// ---------------------------------------------------------------------------
// Property sheets

// A page with one edit bound to a text; "bad" fails validation.
class TextPage : public CPropertyPage
{
public:
    explicit TextPage(const char* caption, const char* initial) : text(initial) { SetCaption(caption); }

    void DoDataExchange(CDataExchange* pDX) override
    {
        if (!pDX->m_bSaveAndValidate) {
            ++loads;
            edit->setText(text);
            return;
        }
        if (edit->text() == QLatin1String("bad"))
            throw new CUserException;
        text = edit->text();
    }
    int OnInitDialog() override
    {
        ++inits;
        return CPropertyPage::OnInitDialog();
    }
    int OnSetActive() override
    {
        ++activations;
        return CPropertyPage::OnSetActive();
    }
    void OnOK() override { ++applies; }
    void OnCancel() override { ++resets; }

    QString text;
    QLineEdit* edit = nullptr;
    int inits = 0;
    int loads = 0;
    int activations = 0;
    int applies = 0;
    int resets = 0;

protected:
    QWidget* CreatePageForm(QWidget* parent) override
    {
        edit = new QLineEdit(parent);
        return edit;
    }
};

class PropertySheetTest : public ::testing::Test
{
protected:
    PropertySheetTest()
    {
        sheet.AddPage(&first);
        sheet.AddPage(&second);
    }

    // Runs the sheet with the steps called once its loop runs.
    int Run(std::function<void(CPropertySheet&)> steps)
    {
        const ScopedModalAnswerer answerer([this, steps](const ModalRequest& request) -> QVariant {
            if (request.kind != ModalRequest::Kind::Dialog)
                return QVariant();
            return QVariant::fromValue(DialogModalAction([this, steps](CDialog*) { steps(sheet); }));
        });
        return sheet.DoModal();
    }

    static void Click(CPropertySheet& sheet, QDialogButtonBox::StandardButton which)
    {
        auto* box = sheet.GetSafeHwnd()->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        box->button(which)->click();
    }

    TextPage first{"First", "one"};
    TextPage second{"Second", "two"};
    CPropertySheet sheet{"Settings"};
};

TEST_F(PropertySheetTest, ActivatesTheFirstPageAndInitialisesOthersOnFirstVisit)
{
    const int code = Run([this](CPropertySheet& s) {
        EXPECT_EQ(s.GetSafeHwnd()->windowTitle(), QStringLiteral("Settings"));
        ASSERT_EQ(s.GetTabControl()->count(), 2);
        EXPECT_EQ(s.GetTabControl()->tabText(1), QStringLiteral("Second"));
        EXPECT_EQ(first.edit->text(), QStringLiteral("one"));
        EXPECT_EQ(second.inits, 0);
        s.GetTabControl()->setCurrentIndex(1);   // as a click on the tab does
        EXPECT_EQ(s.GetActiveIndex(), 1);
        EXPECT_EQ(second.inits, 1);
        EXPECT_EQ(second.loads, 1);              // the first activation loads once
        s.GetTabControl()->setCurrentIndex(0);
        EXPECT_EQ(first.activations, 2);
        EXPECT_EQ(first.loads, 2);               // later activations load again
        first.edit->setText(QStringLiteral("uno"));
        Click(s, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(code, IDOK);
    EXPECT_EQ(first.text, QStringLiteral("uno"));
    EXPECT_EQ(first.applies, 1);
    EXPECT_EQ(second.applies, 1);
    EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
    EXPECT_EQ(first.GetSafeHwnd(), nullptr);
}

TEST_F(PropertySheetTest, StartsOnTheChosenPage)
{
    sheet.SetActivePage(&second);
    const int code = Run([this](CPropertySheet& s) {
        EXPECT_EQ(s.GetTabControl()->currentIndex(), 1);
        EXPECT_EQ(first.inits, 0);
        EXPECT_EQ(second.inits, 1);
        Click(s, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(code, IDCANCEL);
    EXPECT_EQ(first.resets, 0);   // never initialised, so never reset
    EXPECT_EQ(second.resets, 1);
}

TEST_F(PropertySheetTest, AFailingPageKeepsTheSheetOpenOnIt)
{
    const int code = Run([this](CPropertySheet& s) {
        first.edit->setText(QStringLiteral("bad"));
        s.GetTabControl()->setCurrentIndex(1);
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_EQ(s.GetTabControl()->currentIndex(), 0);
        EXPECT_EQ(second.inits, 0);
        Click(s, QDialogButtonBox::Ok);
        EXPECT_NE(s.GetSafeHwnd(), nullptr);
        EXPECT_TRUE(s.GetSafeHwnd()->isVisible());
        EXPECT_EQ(first.applies, 0);
        Click(s, QDialogButtonBox::Apply);
        EXPECT_EQ(first.applies, 0);
        first.edit->setText(QStringLiteral("fixed"));
        Click(s, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(code, IDOK);
    EXPECT_EQ(first.text, QStringLiteral("fixed"));
    EXPECT_EQ(first.applies, 1);
}

TEST_F(PropertySheetTest, ApplyReachesTheInitialisedPagesWithoutClosing)
{
    const int code = Run([this](CPropertySheet& s) {
        first.edit->setText(QStringLiteral("applied"));
        Click(s, QDialogButtonBox::Apply);
        EXPECT_EQ(first.text, QStringLiteral("applied"));
        EXPECT_EQ(first.applies, 1);
        EXPECT_EQ(second.applies, 0);
        EXPECT_TRUE(s.GetSafeHwnd()->isVisible());
        Click(s, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(code, IDCANCEL);
    EXPECT_EQ(first.resets, 1);
}

TEST(PropertySheetEmptyTest, HasNoPages)
{
    CPropertySheet sheet("Empty");
    TextPage stranger("Other", "");
    EXPECT_EQ(sheet.GetPageCount(), 0);
    EXPECT_EQ(sheet.GetPageIndex(&stranger), -1);
    EXPECT_EQ(sheet.GetPage(0), nullptr);
    EXPECT_EQ(sheet.SetActivePage(0), 0);
}

TEST(PropertyPageTest, HeaderTextsSetTheLongRecord)
{
    const CPropertyPage plain(1, 0);
    EXPECT_EQ(plain.GetRecordSize(), 0u);
    EXPECT_TRUE(plain.GetHeaderTitle().IsEmpty());
    const CPropertyPage headed(1, 0, 1, 0);
    EXPECT_EQ(headed.GetRecordSize(), 72u);
}

// Each common dialog answers with a run-time class record of its own, as
// the modal seam and kind tests see it.
TEST(CommonDialogClasses, EachHasItsOwnRecord)
{
    CColorDialog colour;
    CFontDialog font;
    CPropertySheet sheet("Sheet");
    const CPropertyPage page(1, 0);
    const struct
    {
        const CRuntimeClass* record;
        const char* name;
    } cases[] = {
        {colour.GetRuntimeClass(), "CColorDialog"},
        {font.GetRuntimeClass(), "CFontDialog"},
        {sheet.GetRuntimeClass(), "CPropertySheet"},
        {page.GetRuntimeClass(), "CPropertyPage"},
        {RUNTIME_CLASS(CCommonDialog), "CCommonDialog"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.record->m_lpszClassName, c.name);
    EXPECT_TRUE(colour.GetRuntimeClass()->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(colour.GetRuntimeClass()->IsDerivedFrom(RUNTIME_CLASS(CDialog)));
    EXPECT_TRUE(page.IsKindOf(RUNTIME_CLASS(CDialog)));
}

} // namespace
} // namespace qn
