// A page of two staves drawn offscreen through the real page drawing: the
// score is built, saved, loaded back, paginated, registered with the
// drawing context and painted into an image.  The same page is drawn again
// after a re-pagination (AddressSanitizer builds catch any laid-out object
// used past its pagination).
//
// QN_PAGE_PNG=<file> also writes the picture (docs/two-staff-page.png is
// made so).
#include "../Chunks/ChunkTestSupport.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/OrlaneFontRegistration.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr double kZoom = 1.6;  // about 1240 x 1600 pixels for the page

// Notes, chords, beams, rests, dots, ledger lines and marks on two staves
// (treble above, bass below) joined by a bracket and a grand-staff brace,
// three systems on one line, with the staves' names, a title and composer,
// lyrics, a slur, a hairpin, a chord symbol and a text.
class TwoStaffScore : public ChunkScore
{
public:
    TwoStaffScore() : ChunkScore(3)
    {
        AddStaff();
        for (int system = 0; system < 3; ++system) {
            manager().GetSystemRef(static_cast<unsigned long>(system))->SetFavouriteWidth(18000);
            measureOf(1, system)->SetVisibleDirect(true);
        }
        AddClef(measureOf(0, 0), 0, kClefTreble);
        AddClef(measureOf(1, 0), 0, kClefBass);
        // Two sharps and common four-four from the first bar on.
        for (int staff = 0; staff < 2; ++staff) {
            CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, NewID(), measureOf(staff, 0));
            key->Set(2, CKeySignatureChunk::kSharps, false);
            manager().GetStaffRef(staff)->CheckKeySignatures();
        }
        CTimeSignatureChunk::InsertTimeSignature(nullptr, system(0), NewID())->Set(4, 4, false);
        CPageInfoManager templates;
        templates.m_nMode = 1;
        templates.SetPageAtPosition(kPageLooseLeaf, CPageInfo());
        part().SetPageTemplatesDirect(templates);

        // Treble, first system: breve, whole, dotted half, a chord down to a
        // ledger line, an eighth with staccato.
        Note(0, 0, 3000, kBreve, {0x8002});
        Note(0, 0, 6000, kWhole, {0x8004});
        Note(0, 0, 9000, kHalf, {0x8003}, 1);
        Note(0, 0, 12000, kQuarter, {0x7FFE, 0x8000, 0x8002});
        Note(0, 0, 15000, kEighth, {0x8005}, 0, kArticulationStaccato);
        Note(0, 0, 17500, k16th, {0x8006});
        // Second system: beamed eighths and sixteenths, flagged 32nd and
        // 64th above the staff on ledger lines, an accent.
        Beam({Note(0, 1, 3000, kEighth, {0x8002}), Note(0, 1, 4800, kEighth, {0x8004}),
              Note(0, 1, 6600, kEighth, {0x8006}), Note(0, 1, 8400, kEighth, {0x8003})});
        Beam({Note(0, 1, 10500, k16th, {0x8007}), Note(0, 1, 12000, k16th, {0x8005}),
              Note(0, 1, 13500, k16th, {0x8003}), Note(0, 1, 15000, k16th, {0x8001})});
        Note(0, 1, 16800, k32nd, {0x800C}, 0, kArticulationAccent);
        Note(0, 1, 18500, k64th, {0x800E});
        // Third system: a rest of every value, one dotted.
        const ENF_DURATION values[] = {kWhole, kHalf, kQuarter, kEighth, k16th, k32nd, k64th};
        int x = 3000;
        for (ENF_DURATION value : values) {
            CRestChunk* rest = AddRestTo(AddEvent(measureOf(0, 2), x), 0, value);
            if (value == kQuarter)
                rest->SetNumDotsDirect(1);
            x += 2200;
        }
        // Bass: half notes with tenuto, a chord on low ledger lines, a
        // dotted-eighth and sixteenth beamed, rests.
        Note(1, 0, 4000, kHalf, {0x8002}, 0, kArticulationTenuto);
        Note(1, 0, 10000, kHalf, {0x7FFA, 0x7FFC, 0x8000});
        Beam({Note(1, 0, 15000, kEighth, {0x8004}, 1), Note(1, 0, 17500, k16th, {0x8006})});
        AddRestTo(AddEvent(measureOf(1, 1), 4000), 0, kQuarter);
        Note(1, 1, 8000, kQuarter, {0x8001, 0x8003, 0x8005}, 0, kArticulationAccent);
        AddRestTo(AddEvent(measureOf(1, 1), 12000), 0, kHalf);
        Note(1, 2, 4000, kWhole, {0x7FF8, 0x8000});
        AddRestTo(AddEvent(measureOf(1, 2), 12000), 0, kWhole);

        // Bracket and grand-staff brace over both staves (first 0x220, last
        // 0x440, members 0x110, each staff its own barline group 0x7).
        manager().GetStaffRef(0)->SetBracketingDirect(0x117 | 0x220);
        manager().GetStaffRef(1)->SetBracketingDirect(0x117 | 0x440);
        manager().GetStaffRef(0)->SetNameDirect(CString("Right hand"), CString("R.h."));
        manager().GetStaffRef(1)->SetNameDirect(CString("Left hand"), CString("L.h."));
        // Full staff names in a left indent of the first line.
        if (IPropertiesOwner* properties = score().GetDocProperties())
            properties->SetPropertyValue_int(8240, 0);
        system(0)->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, 8000);
        score().SetTitleDirect(CString("Two-Staff Study"));
        score().SetComposerDirect(CString("Quillatone"));
        part().SetParamDirect(CPart::kHeaderFlag0, 1);
        part().SetParamDirect(CPart::kHeaderFlag1, 1);
        // Lyrics under the first system's treble notes: "Sing a-long___".
        const char* const words[] = {"Sing", "a", "long", "_", "", ""};
        const char separators[] = {' ', '-', '_', ' ', ' ', ' '};
        int i = 0;
        for (CMeasureChunk* chunk : measureOf(0, 0)->GetChunks())
            if (chunk->GetType() == CVerticalEventChunk::kType && i < 4) {
                static_cast<CVerticalEventChunk*>(chunk)->SetLyricLineDirect(
                    CLyricSyllabe(CString(words[i]), separators[i], 0), 0);
                ++i;
            }
        op().BeginOperation(44000);
        CSlurChunkData::Create(&op(), measureOf(0, 1), 3000, measureOf(0, 1), 8400);
        CHairpinChunkData::Create(&op(), measureOf(1, 1), 3000, measureOf(1, 1), 15000, 1);
        if (CGuitarChordChunk* chord = CGuitarChordChunk::Create(&op(), measureOf(0, 2), 3000))
            chord->GetChord().SetChordData(0x45, 0x82, "m", "7", "");
        if (CTextChunk* text = CTextChunk::Create(&op(), measureOf(1, 2), 3000)) {
            CTextData data(CString("dolce"), 0);
            text->SetDataDirect(data);
        }
        op().FinishOperation();
        for (int staff = 0; staff < 2; ++staff)
            manager().GetStaffRef(staff)->CheckLongSymbols();
        Settle();
        score().RearrangePages(&part());
    }

    CStemChunk* Note(int staff, int system, int x, ENF_DURATION value, const std::vector<int>& pitches, int dots = 0,
                     ArticulationType mark = kArticulationNone)
    {
        CStemChunk* stem = AddStem(AddEvent(measureOf(staff, system), x), 0, value, dots);
        for (int pitch : pitches)
            AddNote(stem, pitch);
        if (mark != kArticulationNone)
            stem->InsertArticulation(nullptr, mark, true);
        return stem;
    }
    void Beam(const std::vector<CStemChunk*>& stems)
    {
        CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, stems.front()->GetParentMeasure()->GetStaff());
        for (CStemChunk* stem : stems)
            beam->AssociateDirect(stem);
    }
};

// Registers every page with the context, then paints the first one.
QImage DrawFirstPage(CPart& part, CScoreDC& dc)
{
    // Texts are measured before anything is drawn; this gives each measure
    // its number of lyric lines too.
    part.GetSystemManager()->RecalculateTextSizes(nullptr);
    dc.SetZoom(kZoom);
    dc.BeginCalculations(kViewVertical);
    for (int p = 0; p < part.GetNumberOfPages(); ++p)
        part.GetPage(p)->CalculateSelf(&dc);
    dc.FinishCalculations();
    for (int p = 0; p < part.GetNumberOfPages(); ++p) {
        part.GetPage(p)->CalculateStaffs(&dc);
        part.GetPage(p)->CreateRectangles();
    }
    CENFPage* page = part.GetPage(0);
    const CRect rect = dc.GetPageWithShadowRect(page->GetPageNumber());
    // The rectangle is in device pixels already.
    QImage image(rect.right - rect.left + 1, rect.bottom - rect.top + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-rect.left, -rect.top);
    CDC device;
    device.Attach(&painter);
    dc.BeginPainting(&device, false, false);
    page->Draw(&dc, nullptr, nullptr);
    dc.EndPainting();
    device.Detach();
    painter.end();
    return image;
}

// Dark pixels in the band of rows [top, bottom).
int DarkPixels(const QImage& image, int top, int bottom)
{
    int dark = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    return dark;
}

TEST(PageImage, ALoadedTwoStaffPageIsPaintedThroughThePageDrawing)
{
    ASSERT_TRUE(RegisterMusicFont());
    TwoStaffScore built;
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, SaveBytes(built.score())).loaded);
    doc.SetPropertyValue_int(8244, 0);  // page numbers on all pages
    CPart& part = *doc.GetScore()->GetPart(0);
    doc.GetScore()->RearrangePages(&part);
    ASSERT_GE(part.GetNumberOfPages(), 1);
    CENFPage* page = part.GetPage(0);
    ASSERT_EQ(page->GetNumOfSystems(), 1);
    ASSERT_EQ(page->GetENFSystem(0)->GetNumOfStaffs(), 2);

    CETextStyleMgr styles = doc.GetScore()->GetTextStyles();
    CScoreDC dc(&styles);
    const QImage image = DrawFirstPage(part, dc);
    if (const char* file = std::getenv("QN_PAGE_PNG"))
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(file), "PNG"));
    // Each staff is drawn where the context placed it: ink on its rows,
    // none far below the line.
    const CDCStaffInfo* upper = dc.GetStaffInfo(0, 0);
    const CDCStaffInfo* lower = dc.GetStaffInfo(0, 1);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    const CRect rect = dc.GetPageWithShadowRect(page->GetPageNumber());
    const int shift = rect.top;
    const auto rows = [&](const CDCStaffInfo* staff) {
        return DarkPixels(image, staff->m_nTop - shift, staff->m_nTop - shift + 4 * staff->m_nLineDistance + 1);
    };
    EXPECT_GT(rows(upper), 0);
    EXPECT_GT(rows(lower), 0);
    const int belowLine = lower->m_nTop - shift + 20 * lower->m_nLineDistance;
    // Nothing else down to the page number near the bottom.
    const int quarter = image.height() * 3 / 4;
    EXPECT_EQ(DarkPixels(image, belowLine, quarter), 0);
    EXPECT_GT(DarkPixels(image, quarter, image.height()), 0) << "the page number";
}

TEST(PageImage, APageIsPaintedAgainAfterARepagination)
{
    ASSERT_TRUE(RegisterMusicFont());
    TwoStaffScore s;
    CScoreDC dc;
    const QImage first = DrawFirstPage(s.part(), dc);
    ASSERT_NE(dc.GetCurrentStaff(), nullptr);
    // A system more and narrower systems: new pages, lines and staves.
    s.manager().InsertNewSystem(3, 9000, 1);
    for (int system = 0; system < 4; ++system)
        s.manager().GetSystemRef(static_cast<unsigned long>(system))->SetFavouriteWidth(9000 + 1000 * system);
    s.score().RearrangePages(&s.part());
    // A new pass keeps no staff of the last pagination as its current one.
    dc.BeginCalculations(kViewVertical);
    EXPECT_EQ(dc.GetCurrentStaff(), nullptr);
    const QImage second = DrawFirstPage(s.part(), dc);
    EXPECT_NE(first, second);
    // The same layout painted twice gives the same picture.
    s.score().RearrangePages(&s.part());
    EXPECT_EQ(DrawFirstPage(s.part(), dc), second);
}

} // namespace
} // namespace qn
