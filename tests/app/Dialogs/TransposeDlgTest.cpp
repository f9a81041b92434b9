// The transposition dialog run for real through the modal seam: key names
// at both ends of the scroll bar, the key and clef kept per type, the
// direction check box, the picture of the pitch type, and the first page's
// choices kept in hidden properties (brought into range when read).
#include "../AppTestSupport.h"
#include "../ProgramDefaults.h"

#include "Dialogs/Transposition/ThumbKey.h"
#include "Dialogs/Transposition/TransposeDlg.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>

#include <functional>
#include <string>

namespace qn {
namespace {

using test::Click;

template <typename W>
W* TransposeChild(CDialog* dialog, const char* name)
{
    W* widget = dialog->GetSafeHwnd()->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

int RunTranspose(CDialog& dialog, const std::function<void(CDialog*)>& script)
{
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::MessageBox)
            return QVariant(1);
        return QVariant::fromValue(DialogModalAction(script));
    });
    return dialog.DoModal();
}

std::string KeyNames(CDialog* d)
{
    return TransposeChild<QLabel>(d, "labelMajor")->text().toStdString() + " / " +
           TransposeChild<QLabel>(d, "labelMinor")->text().toStdString();
}

TEST(TransposeDlg, TheKeyNamesFollowTheScrollBarToBothEnds)
{
    CTransposeDlg dialog(nullptr, nullptr, 0);
    std::vector<std::string> seen;
    EXPECT_EQ(RunTranspose(dialog,
                        [&](CDialog* d) {
                            auto* bar = TransposeChild<QScrollBar>(d, "scrollBar");
                            EXPECT_EQ(bar->minimum(), -7);
                            EXPECT_EQ(bar->maximum(), 7);
                            seen.push_back(KeyNames(d));
                            for (int i = 0; i < 9; ++i)
                                bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
                            seen.push_back(KeyNames(d));
                            EXPECT_EQ(dialog.GetKey(), 7);
                            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                            EXPECT_EQ(dialog.GetKey(), 0);
                            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                            seen.push_back(KeyNames(d));
                            Click(d, QDialogButtonBox::Ok);
                        }),
              IDOK);
    EXPECT_EQ(seen, (std::vector<std::string>{"C Major / A Minor", "C# Major / A# Minor", "Cb Major / Ab Minor"}));
}

TEST(TransposeDlg, KeyAndClefAreKeptPerTypeAndPitchGreysThePicture)
{
    CTransposeDlg dialog(nullptr, nullptr, 0);
    EXPECT_EQ(RunTranspose(dialog,
                        [&](CDialog* d) {
                            auto* bar = TransposeChild<QScrollBar>(d, "scrollBar");
                            dialog.SetKey(3);
                            EXPECT_EQ(bar->value(), -3);
                            TransposeChild<QRadioButton>(d, "radioButtonChangeClef")->click();
                            EXPECT_EQ(dialog.GetTransposeType(), kTransposeClef);
                            EXPECT_EQ(bar->minimum(), 1);
                            EXPECT_EQ(bar->maximum(), 9);
                            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                            EXPECT_EQ(dialog.GetClef(), 2);
                            EXPECT_TRUE(TransposeChild<QWidget>(d, "spinBoxNOctaves")->isEnabled());
                            EXPECT_FALSE(TransposeChild<QWidget>(d, "checkBoxMoveNotes")->isEnabled());
                            TransposeChild<QRadioButton>(d, "radioButtonChangeKey")->click();
                            EXPECT_EQ(dialog.GetKey(), 3);
                            TransposeChild<QRadioButton>(d, "radioButtonChangeClef")->click();
                            EXPECT_EQ(dialog.GetClef(), 2);
                            TransposeChild<QRadioButton>(d, "radioButtonChangePitch")->click();
                            EXPECT_FALSE(bar->isEnabled());
                            EXPECT_FALSE(TransposeChild<QLabel>(d, "labelMajor")->isEnabled());
                            EXPECT_TRUE(TransposeChild<QWidget>(d, "spinBoxNSteps")->isEnabled());
                            // The picture is the button face alone.
                            auto* frame = TransposeChild<QNQtPaintFrame>(d, "framePreview");
                            frame->resize(190, 120);
                            const QImage picture = frame->grab().toImage();
                            EXPECT_EQ(picture.pixelColor(10, 10), picture.pixelColor(100, 60));
                            EXPECT_NE(picture.pixelColor(100, 60), QColor(Qt::white));
                            Click(d, QDialogButtonBox::Ok);
                        }),
              IDOK);
    EXPECT_EQ(dialog.GetTransposeType(), kTransposePitch);
}

TEST(TransposeDlg, UncheckingMoveNotesMakesTheDirectionNoneAndGreysItsButtons)
{
    CTransposeDlg dialog(nullptr, nullptr, 0);
    EXPECT_EQ(RunTranspose(dialog,
                        [&](CDialog* d) {
                            EXPECT_EQ(dialog.GetTransposeDirection(), kDirectionUp);
                            TransposeChild<QRadioButton>(d, "radioButtonMoveDown")->click();
                            EXPECT_EQ(dialog.GetTransposeDirection(), kDirectionDown);
                            TransposeChild<QCheckBox>(d, "checkBoxMoveNotes")->click();
                            EXPECT_EQ(dialog.GetTransposeDirection(), kDirectionNone);
                            for (const char* name : {"radioButtonMoveClosest", "radioButtonMoveUp", "radioButtonMoveDown"})
                                EXPECT_FALSE(TransposeChild<QWidget>(d, name)->isEnabled()) << name;
                            EXPECT_TRUE(TransposeChild<QCheckBox>(d, "checkBoxTransposeSymbols")->isHidden());
                            EXPECT_FALSE(TransposeChild<QWidget>(d, "radioButtonSelected")->isEnabled());
                            Click(d, QDialogButtonBox::Ok);
                        }),
              IDOK);
    EXPECT_EQ(dialog.m_nDirection, kDirectionNone);
}

TEST(TypePageStore, TheFirstPagesChoicesRoundTripThroughTheProfileInRange)
{
    const test::ProgramDefaults settings;
    IPropertiesOwner* owner = CGProperties::getInstance();
    CTypePageStore store;
    store.m_nType = kTransposePitch;
    store.m_nDirection = kDirectionDown;
    store.m_nHalfSteps = -5;
    store.m_nOctaves = 2;
    store.m_bEnharmonic = 1;
    store.m_bAdjustStems = 0;
    store.m_bTransposeSymbols = 1;
    store.m_bAskForNewChord = 0;
    store.m_bMoveRests = 1;
    store.m_nStrategy = 0;
    store.RestoreToProfile();
    EXPECT_EQ(owner->GetHiddenPropertyValue_int(784), 1 | 4 | 16);
    CTypePageStore read;
    read.StoreFromProfile();
    EXPECT_EQ(read.m_nType, kTransposePitch);
    EXPECT_EQ(read.m_nDirection, kDirectionDown);
    EXPECT_EQ(read.m_nHalfSteps, -5);
    EXPECT_EQ(read.m_nOctaves, 2);
    EXPECT_EQ(read.m_bEnharmonic, 1);
    EXPECT_EQ(read.m_bAdjustStems, 0);
    EXPECT_EQ(read.m_bTransposeSymbols, 1);
    EXPECT_EQ(read.m_bMoveRests, 1);
    EXPECT_EQ(read.m_nStrategy, 0);

    // Values a settings file gives outside the controls' ranges.
    owner->SetHiddenPropertyValue_int(785, 9);
    owner->SetHiddenPropertyValue_int(786, -40);
    owner->SetHiddenPropertyValue_int(787, 99);
    owner->SetHiddenPropertyValue_int(788, -7);
    owner->SetHiddenPropertyValue_int(789, 5);
    read.StoreFromProfile();
    EXPECT_EQ(read.m_nType, 2);
    EXPECT_EQ(read.m_nDirection, kDirectionUp);
    EXPECT_EQ(read.m_nHalfSteps, 12);
    EXPECT_EQ(read.m_nOctaves, -2);
    EXPECT_EQ(read.m_nStrategy, 1);
}

// A drawing context that keeps its text calls with the colour in force.
class GlyphRecorder : public CDC
{
public:
    struct Glyph
    {
        int x;
        int y;
        std::string text;
        COLORREF color;
        bool operator==(const Glyph& o) const { return x == o.x && y == o.y && text == o.text && color == o.color; }
    };
    int TextOut(int x, int y, const char* text, int count) override
    {
        glyphs.push_back({x, y, std::string(text, static_cast<std::size_t>(count)), GetTextColor()});
        return 1;
    }
    std::vector<Glyph> glyphs;
};

TEST(TransposeDlg, ClefsAndKeysAreDrawnWhereTheirTablesPlaceThem)
{
    using G = GlyphRecorder::Glyph;
    constexpr COLORREF kGrey = 0xC0C0C0;
    struct Case
    {
        const char* name;
        std::function<void(CDC&)> draw;
        std::vector<G> glyphs;
    };
    const tagPOINT at{100, 200};
    const Case cases[] = {
        {"three sharps, treble, black", [&](CDC& dc) { DrawKey(dc, at, 1, 3, 1); },
         {{132, 137, "r", 0}, {144, 152, "r", 0}, {156, 132, "r", 0}}},
        {"two flats, treble, grey", [&](CDC& dc) { DrawKey(dc, at, 1, -2, 0); },
         {{132, 157, "t", kGrey}, {142, 142, "t", kGrey}}},
        {"no key", [&](CDC& dc) { DrawKey(dc, at, 2, 0, 1); }, {}},
        {"bass clef", [&](CDC& dc) { DrawClef(dc, at, 2, 1); }, {{102, 149, "p", 0}}},
        {"treble an octave down, with its dot", [&](CDC& dc) { DrawClef(dc, at, 7, 0); },
         {{102, 169, "o", kGrey}, {122, 197, ".", kGrey}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlyphRecorder dc;
        c.draw(dc);
        EXPECT_TRUE(dc.glyphs == c.glyphs);
    }
}

TEST(TransposeDlg, TheStaffDrawingLeavesTheRectangleOnItsLines)
{
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    CDC dc;
    dc.Attach(&painter);
    CRect rect(0, 0, 200, 120);
    DrawStaff(dc, rect);
    dc.Detach();
    painter.end();
    EXPECT_EQ(rect.top, 40);
    EXPECT_EQ(rect.bottom, 90);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.right, 198);
    EXPECT_EQ(image.pixelColor(100, 45), QColor(Qt::white));
}

} // namespace
} // namespace qn
