// The tempo dialog run for real through the modal seam: the beat unit and
// tempo it opens with, the slider and the value text in step, the speed
// kept when the beat unit changes and the range; and the preview
// drawing the mark with the music font.
#include "../AppTestSupport.h"

#include "../score/Drawing/ScoreDCTestSupport.h"

#include "Dialogs/SymbolProperties/TempoDlg.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>

#include <functional>
#include <string>
#include <vector>

namespace qn::tempo_dialog_test {

using test::Click;

template <typename Widget>
Widget* Child(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<Widget*>(QString::fromLatin1(name));
}

struct Shown
{
    std::string base;
    int spin = 0;
    int slider = 0;
    int previewTempo = 0;
};

Shown Look(CDialog* dialog)
{
    auto* tempo = static_cast<CTempoDlg*>(dialog);
    return {Child<QComboBox>(dialog, "comboBox")->currentText().toStdString(),
            Child<QNQtSpinBox>(dialog, "spinBox")->value(), Child<QSlider>(dialog, "slider")->value(),
            tempo->m_preview.m_nTempo};
}

// Types into the value text as a program would (the spin box's own text).
void TypeValue(CDialog* dialog, const char* text)
{
    Child<QNQtSpinBox>(dialog, "spinBox")->GetRelatedLineEdit()->setText(QString::fromLatin1(text));
}

int RunTempo(CTempoDlg& dialog, const std::function<void(CDialog*)>& act)
{
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::Dialog && request.text == QStringLiteral("CTempoDlg"))
            return QVariant::fromValue(DialogModalAction(act));
        return QVariant(IDCANCEL);
    });
    return dialog.DoModal();
}

TEST(TempoDlgTest, OpensOnTheMarksBeatUnitAndTempo)
{
    const struct
    {
        const char* name;
        int unit, dots, tempo;
        Shown shown;
        int unitOut, dotsOut;
    } cases[] = {
        {"half = 45", kHalf, 0, 45, {"half", 45, 5, 45}, kHalf, 0},
        {"quarter = 120", kQuarter, 0, 120, {"quarter", 120, 12, 120}, kQuarter, 0},
        {"dotted quarter = 66", kQuarter, 1, 66, {"dotted quarter", 66, 7, 66}, kQuarter, 1},
        // No entry for a dotted half: the list shows quarter and OK takes it.
        {"dotted half = 50", kHalf, 1, 50, {"quarter", 50, 5, 50}, kQuarter, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTempoDlg dialog;
        dialog.m_nUnit = static_cast<ENF_DURATION>(c.unit);
        dialog.m_nDots = c.dots;
        dialog.m_nTempo = c.tempo;
        Shown shown;
        ASSERT_EQ(RunTempo(dialog, [&](CDialog* d) {
                      shown = Look(d);
                      Click(d, QDialogButtonBox::Ok);
                  }),
                  IDOK);
        EXPECT_EQ(shown.base, c.shown.base);
        EXPECT_EQ(shown.spin, c.shown.spin);
        EXPECT_EQ(shown.slider, c.shown.slider);
        EXPECT_EQ(shown.previewTempo, c.shown.previewTempo);
        EXPECT_EQ(dialog.m_nUnit, c.unitOut);
        EXPECT_EQ(dialog.m_nDots, c.dotsOut);
        EXPECT_EQ(dialog.m_nTempo, c.tempo);
    }
}

TEST(TempoDlgTest, AnotherBeatUnitKeepsTheSpeedWithinTheRange)
{
    const struct
    {
        const char* name;
        int tempo;
        const char* base;
        int shown, unit, dots;
    } cases[] = {
        {"quarter 120 to eighth", 120, "eighth", 200, kEighth, 0},
        {"quarter 120 to half", 120, "half", 60, kHalf, 0},
        {"quarter 90 to dotted quarter", 90, "dotted quarter", 60, kQuarter, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTempoDlg dialog;
        dialog.m_nTempo = c.tempo;
        int shown = 0;
        ASSERT_EQ(RunTempo(dialog, [&](CDialog* d) {
                      auto* list = Child<QComboBox>(d, "comboBox");
                      list->setCurrentIndex(list->findText(QString::fromLatin1(c.base)));
                      shown = Child<QNQtSpinBox>(d, "spinBox")->value();
                      Click(d, QDialogButtonBox::Ok);
                  }),
                  IDOK);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(dialog.m_nTempo, c.shown);
        EXPECT_EQ(dialog.m_nUnit, c.unit);
        EXPECT_EQ(dialog.m_nDots, c.dots);
    }
}

TEST(TempoDlgTest, TypedTemposAreHeldToTheRangeAndTheSliderCountsTens)
{
    const struct
    {
        const char* typed;
        int stored;
        int slider;
    } cases[] = {{"203", 200, 20}, {"12", 30, 3}, {"abc", 30, 3}, {"96", 96, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CTempoDlg dialog;
        int preview = 0;
        int slider = 0;
        ASSERT_EQ(RunTempo(dialog, [&](CDialog* d) {
                      TypeValue(d, c.typed);
                      preview = static_cast<CTempoDlg*>(d)->m_preview.m_nTempo;
                      slider = Child<QSlider>(d, "slider")->value();
                      Click(d, QDialogButtonBox::Ok);
                  }),
                  IDOK);
        EXPECT_EQ(preview, c.stored);
        EXPECT_EQ(slider, c.slider);
        EXPECT_EQ(dialog.m_nTempo, c.stored);
    }

    CTempoDlg dialog;
    std::string text;
    ASSERT_EQ(RunTempo(dialog, [&](CDialog* d) {
                  Child<QSlider>(d, "slider")->setValue(17);
                  text = Child<QNQtSpinBox>(d, "spinBox")->GetRelatedLineEdit()->text().toStdString();
                  Click(d, QDialogButtonBox::Ok);
              }),
              IDOK);
    EXPECT_EQ(text, "170");
    EXPECT_EQ(dialog.m_nTempo, 170);
}

TEST(TempoDlgTest, ThePreviewDrawsTheMarkWithTheMusicFont)
{
    CTempoCtrl preview;
    preview.SetChunk(kQuarter, 1, 60);
    test::RecordingCDC dc;
    preview.OnDraw(&dc);
    const std::vector<std::string> glyphs = dc.Only("glyph");
    // The note, its dot and the number, the note at the preview's left.
    ASSERT_EQ(glyphs.size(), 3u) << ::testing::PrintToString(dc.calls);
    EXPECT_EQ(glyphs[0].rfind("glyph " + std::to_string(CTempoCtrl::kMarkLeft) + " ", 0), 0u) << glyphs[0];
    std::string number;
    for (char c : std::string(" = 60  "))
        number += " " + std::to_string(static_cast<int>(c));
    EXPECT_EQ(glyphs[2].substr(glyphs[2].size() - number.size()), number) << glyphs[2];
}

} // namespace qn::tempo_dialog_test
