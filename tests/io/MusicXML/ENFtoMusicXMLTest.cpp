// The MusicXML export's document, header, part list and file names.
#include "../../score/Pagging/PaggingTestSupport.h"
#include "FileFaults.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "MusicXmlExportTestSupport.h"

#include "IO/MusicXML_Export/MusicXmlNumberManager.h"
#include "MIDI/Model/MidiInstrument.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace qn::test {
namespace {

std::string FileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

CString Local(const QString& path)
{
    return CString(QFile::encodeName(path).constData());
}

// ---------------------------------------------------------------------------
// File names

struct FileNameCase
{
    const char* path;
    int index;
    const char* expected;
};

TEST(MusicXmlExportFileNames, PartNumberGoesBeforeTheExtension)
{
    const FileNameCase cases[] = {
        {"song.xml", 0, "song_part1.xml"},
        {"song.xml", 2, "song_part3.xml"},
        {"song.xml", 9, "song_part10.xml"},
        {"/scores/song.musicxml", 1, "/scores/song_part2.musicxml"},
        {"/a/v1.2/song", 2, "/a/v1.2/song_part3"},
        {"/a/v1.2/song.xml", 2, "/a/v1.2/song_part3.xml"},
        {"song", 0, "song_part1"},
        {"/a/.hidden", 0, "/a/.hidden_part1"},
        {"a.b.xml", 3, "a.b_part4.xml"},
        {"", 0, "_part1"},
    };
    for (const FileNameCase& c : cases)
        EXPECT_EQ(std::string(CENFtoMusicXML::ConstructMuliPartFilePath(c.path, c.index)), c.expected)
            << c.path << " " << c.index;
}

TEST(MusicXmlExportFileNames, OneScorePartIsSavedUnderTheChosenPath)
{
    QTemporaryDir dir;
    ChunkScore s;
    CENFtoMusicXML exporter(&s.score(), Local(dir.path() + "/name.xml"));
    ASSERT_TRUE(exporter.Export(nullptr, 0));
    EXPECT_EQ(FileText(dir.path() + "/name.xml").rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
                                                       "<!DOCTYPE score-partwise PUBLIC",
                                                       0),
              0u);
    EXPECT_FALSE(QFile::exists(dir.path() + "/name_part1.xml"));
}

TEST(MusicXmlExportFileNames, EachScorePartGetsItsOwnFile)
{
    QTemporaryDir dir;
    ChunkScore s;
    s.score().InsertPart(nullptr, 1);
    s.score().InsertPart(nullptr, 2);
    ASSERT_EQ(s.score().GetPartCount(), 3);
    for (int i = 0; i < 3; ++i) {
        CENFtoMusicXML exporter(&s.score(), Local(dir.path() + "/name.xml"));
        EXPECT_TRUE(exporter.Export(nullptr, i)) << i;
    }
    for (const char* name : {"name_part1.xml", "name_part2.xml", "name_part3.xml"})
        EXPECT_NE(FileText(dir.path() + "/" + name).find("</score-partwise>"), std::string::npos) << name;
    EXPECT_FALSE(QFile::exists(dir.path() + "/name.xml"));
}

TEST(MusicXmlExportFileNames, AFailedWriteReportsFalseAndAnIndexOutsideThePartsWritesNothing)
{
    QTemporaryDir dir;
    ChunkScore s;
    {
        QFile blocker(dir.path() + "/file");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("kept");
    }
    CENFtoMusicXML underAFile(&s.score(), Local(dir.path() + "/file/name.xml"));
    EXPECT_FALSE(underAFile.Export(nullptr, 0));
    EXPECT_EQ(FileText(dir.path() + "/file"), "kept");

    CENFtoMusicXML outside(&s.score(), Local(dir.path() + "/name.xml"));
    EXPECT_FALSE(outside.Export(nullptr, 1));
    EXPECT_FALSE(outside.Export(nullptr, -1));
    EXPECT_FALSE(QFile::exists(dir.path() + "/name.xml"));
    CENFtoMusicXML noScore(nullptr, Local(dir.path() + "/name.xml"));
    EXPECT_FALSE(noScore.Export(nullptr, 0));
}

TEST(MusicXmlExportFileNames, AWriteThatFailsHalfwayKeepsTheOldFileWhole)
{
    QTemporaryDir dir;
    ChunkScore s;
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 0), 0), 0x8000);
    const QString path = dir.path() + "/name.xml";
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the export before");
    }
    {
        // The disk fills up after a few hundred bytes of the document.
        ScopedFileSizeLimit limit(300);
        ASSERT_TRUE(limit.IsActive());
        CENFtoMusicXML exporter(&s.score(), Local(path));
        EXPECT_FALSE(exporter.Export(nullptr, 0));
    }
    EXPECT_EQ(FileText(path), "the export before");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"name.xml"});

    CENFtoMusicXML exporter(&s.score(), Local(path));
    ASSERT_TRUE(exporter.Export(nullptr, 0));
    EXPECT_NE(FileText(path).find("</score-partwise>"), std::string::npos);
}

TEST(MusicXmlExportFileNames, TheExportLeavesTheHitRectanglesToTheGuiThread)
{
    // A view may paint the rectangles while the export runs on its worker:
    // the export neither rebuilds nor drops them (the document rebuilds them
    // before the worker starts).
    QTemporaryDir dir;
    ChunkScore s(2);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 0), 0), 0x8000);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 0), 0), 0x8004);
    s.Settle();
    s.LayOutAtFavouriteWidth();
    CPart& part = s.part();
    ASSERT_GT(part.GetNumberOfPages(), 0);
    RemoveAllHitRectangles(part);
    const int removed = HitRectangleCount(s.score());
    CENFtoMusicXML first(&s.score(), Local(dir.path() + "/a.xml"));
    ASSERT_TRUE(first.Export(nullptr, 0));
    EXPECT_EQ(HitRectangleCount(s.score()), removed);

    s.score().CreateAllChunkRectangles();
    const int built = HitRectangleCount(s.score());
    ASSERT_GT(built, removed);  // the count shows rectangles at all
    CENFtoMusicXML second(&s.score(), Local(dir.path() + "/b.xml"));
    ASSERT_TRUE(second.Export(nullptr, 0));
    EXPECT_EQ(HitRectangleCount(s.score()), built);
}

// ---------------------------------------------------------------------------
// MusicXML parts from staves

TEST(MusicXmlExportParts, GrandStaffAndViolinGiveTwoPartsAndAnOssiaNothing)
{
    ChunkScore s;
    CStaff* pianoRight = s.staff(0);
    CStaff* pianoLeft = s.AddStaff();
    CStaff* ossia = s.AddStaff(kStaffOssiaBelow);
    CStaff* violin = s.AddStaff();
    pianoRight->SetBracketingDirect(0x100 | 0x200);
    pianoLeft->SetBracketingDirect(0x100 | 0x400);
    ossia->SetBracketingDirect(0);
    violin->SetBracketingDirect(0);

    CENFtoMusicXML exporter(&s.score(), "unused.xml");
    exporter.CreateXmlParts(&s.part());
    const auto& parts = exporter.GetXmlParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(std::string(parts[0].m_strId), "P1");
    EXPECT_EQ(parts[0].m_staves, (std::vector<CStaff*>{pianoRight, pianoLeft}));
    EXPECT_EQ(std::string(parts[1].m_strId), "P2");
    EXPECT_EQ(parts[1].m_staves, (std::vector<CStaff*>{violin}));
}

TEST(MusicXmlExportParts, GroupingFlagsDecideWhereAPartStarts)
{
    struct Case
    {
        uint32_t second;   // flags of the second staff
        size_t parts;      // MusicXML parts of the two staves
    };
    const Case cases[] = {
        {0x100, 1u},          // a member that is not first joins the part above
        {0x100 | 0x400, 1u},  // also when it is the last
        {0x100 | 0x200, 2u},  // a first member starts a part
        {0x200, 2u},
        {0, 2u},
        {0x7, 2u},  // a barline group is no grand staff
    };
    for (const Case& c : cases) {
        ChunkScore s;
        s.staff(0)->SetBracketingDirect(0x100 | 0x200);
        s.AddStaff()->SetBracketingDirect(c.second);
        CENFtoMusicXML exporter(&s.score(), "unused.xml");
        exporter.CreateXmlParts(&s.part());
        EXPECT_EQ(exporter.GetXmlParts().size(), c.parts) << std::hex << c.second;
    }
}

// Two staves joined by a brace alone that play one instrument, as a
// recognized piano's hands are, are one part; a brace over other
// instruments, or over more staves, keeps a part for each.
TEST(MusicXmlExportParts, ABracedPairOfOneInstrumentIsOnePart)
{
    struct Case
    {
        const char* name;
        uint32_t upper, lower;
        int lowerProgram;
        size_t parts;
    };
    const Case cases[] = {
        {"a piano under a brace", 0x30 | 0x3, 0x50 | 0x5, 0, 1u},
        {"two instruments under a brace", 0x30, 0x50, 40, 2u},
        {"the brace goes on below", 0x30, 0x10, 0, 2u},
        {"no brace", 0x3, 0x5, 0, 2u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        s.staff(0)->SetBracketingDirect(c.upper);
        s.AddStaff()->SetBracketingDirect(c.lower);
        StaffInstrument(s.staff(0), 0)->SetBasicInstrument(0);
        StaffInstrument(s.staff(1), 0)->SetBasicInstrument(c.lowerProgram);
        CENFtoMusicXML exporter(&s.score(), "unused.xml");
        exporter.CreateXmlParts(&s.part());
        EXPECT_EQ(exporter.GetXmlParts().size(), c.parts);
    }
}

TEST(MusicXmlExportParts, AScorePartWithoutStavesHasAnEmptyPartList)
{
    ChunkScore s;
    CENFtoMusicXML exporter(&s.score(), "unused.xml");
    exporter.CreateXmlParts(nullptr);
    EXPECT_TRUE(exporter.GetXmlParts().empty());
    EXPECT_EQ(Written([&](CXMLCreator& w) { exporter.AddPartList(w); }), "<part-list></part-list>");
}

// ---------------------------------------------------------------------------
// Header

TEST(MusicXmlExportHeader, TitleComposerAndEncodingDateThroughTheClock)
{
    ScopedExportClock clock;
    ChunkScore s;
    s.score().SetTitleDirect("Etude <1>");
    s.score().SetComposerDirect("A & B");
    CENFtoMusicXML exporter(&s.score(), "unused.xml");
    EXPECT_EQ(Written([&](CXMLCreator& w) {
                  exporter.AddMovementTitle(w);
                  exporter.AddIdentification(w);
              }),
              "<movement-title>Etude &lt;1&gt;</movement-title>"
              "<identification>"
              "<creator type=\"composer\">A &amp; B</creator>"
              "<encoding>"
              "<software>Quillatone Tarvel Edition</software>"
              "<encoding-date>2026-03-07</encoding-date>"
              "<supports attribute=\"new-system\" element=\"print\" type=\"yes\" value=\"yes\"/>"
              "<supports attribute=\"new-page\" element=\"print\" type=\"yes\" value=\"yes\"/>"
              "</encoding>"
              "</identification>");
}

CPageInfo Page(int width, int height, int left, int right, int top, int bottom)
{
    CPageInfo page;
    page.m_nWidth = width;
    page.m_nHeight = height;
    page.m_nLeft = left;
    page.m_nRight = right;
    page.m_nTop = top;
    page.m_nBottom = bottom;
    return page;
}

// The defaults of a part that has no laid-out page (the templates give
// its page).
std::string DefaultsOf(ChunkScore& s, const CPageInfoManager& templates)
{
    CPart unpaged(0x7000);
    unpaged.SetPageTemplatesDirect(templates);
    EXPECT_EQ(unpaged.GetFirstPage(), nullptr);
    CENFtoMusicXML exporter(&s.score(), "unused.xml");
    return Written([&](CXMLCreator& w) { exporter.AddDefaults(w, &unpaged); });
}

TEST(MusicXmlExportHeader, DefaultsFollowThePageTemplateMode)
{
    const std::string scaling = "<scaling><millimeters>6.00</millimeters><tenths>40</tenths></scaling>";
    ChunkScore s;
    CPageInfoManager templates;
    templates.SetPageAtPosition(kPageLooseLeaf, Page(75600, 106920, 5400, 2700, 1080, 540));
    templates.SetPageAtPosition(kPageHeader, Page(54000, 54000, 540, 540, 540, 540));
    templates.SetPageAtPosition(kPageLeft, Page(75600, 106920, 1080, 2160, 3240, 4320));
    templates.SetPageAtPosition(kPageRight, Page(75600, 106920, 5400, 10800, 16200, 21600));

    // A part without laid-out pages: the mode's template.  Mode 0 (the
    // scanned pages' templates, none here) and an unknown mode take a new
    // template.
    const CPageInfo plain;
    char plainLayout[600];
    std::snprintf(plainLayout, sizeof plainLayout,
                  "<page-layout><page-height>%.2f</page-height><page-width>%.2f</page-width>"
                  "<page-margins type=\"both\"><left-margin>%.2f</left-margin><right-margin>%.2f</right-margin>"
                  "<top-margin>%.2f</top-margin><bottom-margin>%.2f</bottom-margin></page-margins></page-layout>",
                  plain.m_nHeight / 54.0, plain.m_nWidth / 54.0, plain.m_nLeft / 54.0, plain.m_nRight / 54.0,
                  plain.m_nTop / 54.0, plain.m_nBottom / 54.0);
    templates.m_nMode = 0;
    EXPECT_EQ(DefaultsOf(s, templates), "<defaults>" + scaling + plainLayout + "</defaults>");

    templates.m_nMode = 1;
    EXPECT_EQ(DefaultsOf(s, templates),
              "<defaults>" + scaling +
                  "<page-layout><page-height>1980.00</page-height><page-width>1400.00</page-width>"
                  "<page-margins type=\"both\"><left-margin>100.00</left-margin><right-margin>50.00</right-margin>"
                  "<top-margin>20.00</top-margin><bottom-margin>10.00</bottom-margin></page-margins>"
                  "</page-layout></defaults>");

    // Facing pages: the odd margins (the template of page index 2) before
    // the even ones (that of page index 1); the size from position 2.
    templates.m_nMode = 3;
    auto margins = [](const CPageInfo& page, const char* type) {
        char text[400];
        std::snprintf(text, sizeof text,
                      "<page-margins type=\"%s\"><left-margin>%.2f</left-margin><right-margin>%.2f</right-margin>"
                      "<top-margin>%.2f</top-margin><bottom-margin>%.2f</bottom-margin></page-margins>",
                      type, page.m_nLeft / 54.0, page.m_nRight / 54.0, page.m_nTop / 54.0, page.m_nBottom / 54.0);
        return std::string(text);
    };
    ASSERT_NE(templates.GetPageTemplate(2).m_nLeft, templates.GetPageTemplate(1).m_nLeft);
    EXPECT_EQ(DefaultsOf(s, templates),
              "<defaults>" + scaling +
                  "<page-layout><page-height>1980.00</page-height><page-width>1400.00</page-width>" +
                  margins(templates.GetPageTemplate(2), "odd") + margins(templates.GetPageTemplate(1), "even") +
                  "</page-layout></defaults>");

    templates.m_nMode = 9;
    EXPECT_EQ(DefaultsOf(s, templates), "<defaults>" + scaling + plainLayout + "</defaults>");
}

TEST(MusicXmlExportHeader, PageLayoutOfAPrintHalvesTheBottomMargin)
{
    ChunkScore s;
    CENFtoMusicXML exporter(&s.score(), "unused.xml");
    CPageInfo page = Page(75600, 106920, 5400, 2700, 1080, 540);
    EXPECT_EQ(Written([&](CXMLCreator& w) { exporter.AddPageLayout(w, page); }),
              "<page-layout><page-height>1980.00</page-height><page-width>1400.00</page-width>"
              "<page-margins><left-margin>100.00</left-margin><right-margin>50.00</right-margin>"
              "<top-margin>20.00</top-margin><bottom-margin>5.00</bottom-margin></page-margins></page-layout>");
}

// ---------------------------------------------------------------------------
// Part list and instruments

TEST(MusicXmlExportPartList, PianoNamesBecomePianoAndPno)
{
    const char* names[][3] = {
        {"PianoR", "Piano", "Pno"},
        {"PianoL", "Piano", "Pno"},
        {"Violin", "Violin", "Vl."},
        {"Pianor", "Pianor", "Vl."},
    };
    for (const auto& row : names) {
        ChunkScore s;
        s.staff(0)->SetNameDirect(row[0], "Vl.");
        CENFtoMusicXML exporter(&s.score(), "unused.xml");
        exporter.CreateXmlParts(&s.part());
        const std::string text = Written([&](CXMLCreator& w) { exporter.AddPartList(w); });
        EXPECT_NE(text.find(std::string("<score-part id=\"P1\"><part-name>") + row[1] +
                            "</part-name><part-abbreviation>" + row[2] + "</part-abbreviation>"),
                  std::string::npos)
            << text;
    }
}

TEST(MusicXmlExportPartList, EachInstrumentIsDeclaredOnceWithItsMidiSettings)
{
    ChunkScore s;
    CStaff* staff = s.staff(0);
    CVerticalEventChunk* event = s.AddEvent(s.measure(0), 0);
    s.AddNote(s.AddStem(event, 0), 0x8000);
    s.AddNote(s.AddStem(event, 1), 0x8002);
    s.AddNote(s.AddStem(event, 2), 0x8004);
    CMidiInstrument* first = StaffInstrument(staff, 0);
    CMidiInstrument* second = StaffInstrument(staff, 1);
    SetStaffInstrument(staff, 2, second);  // voice 2 shares the instrument of voice 1
    ASSERT_NE(first, second);
    first->SetChannel(2);
    first->SetBasicInstrument(40);
    first->SetVolume(100);
    first->SetPan(0);
    second->SetChannel(0);
    second->SetBasicInstrument(0);
    second->SetVolume(127);
    second->SetPan(127);

    CENFtoMusicXML exporter(&s.score(), "unused.xml");
    exporter.CreateXmlParts(&s.part());
    const std::string text = Written([&](CXMLCreator& w) { exporter.AddPartList(w); });
    const std::string expected =
        "<score-instrument id=\"P1-S0V0\"><instrument-name>" + std::string(staff->GetInstrumentName(0)) +
        "</instrument-name></score-instrument>"
        "<score-instrument id=\"P1-S0V1\"><instrument-name>" + std::string(staff->GetInstrumentName(1)) +
        "</instrument-name></score-instrument>"
        "<midi-instrument id=\"P1-S0V0\"><midi-channel>3</midi-channel><midi-program>41</midi-program>"
        "<volume>78</volume><pan>-90</pan></midi-instrument>"
        "<midi-instrument id=\"P1-S0V1\"><midi-channel>1</midi-channel><midi-program>1</midi-program>"
        "<volume>100</volume><pan>90</pan></midi-instrument>"
        "</score-part>";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(Occurrences(text, "<score-instrument"), 2);
    EXPECT_EQ(Occurrences(text, "<midi-instrument"), 2);
}

TEST(MusicXmlExportPartList, MidiSettingsOutsideTheirRangesAreWrittenAtTheNearestValidValue)
{
    // A damaged score's instruments: each value past its range either way
    // (channel and program are stored as bytes, so they can only be too high).
    struct Case
    {
        int channel, program, volume, pan;
        const char* written;
    };
    const Case cases[] = {
        {20, 200, 200, 500,
         "<midi-channel>16</midi-channel><midi-program>128</midi-program><volume>100</volume><pan>90</pan>"},
        {0, 0, -40, -500,
         "<midi-channel>1</midi-channel><midi-program>1</midi-program><volume>0</volume><pan>-90</pan>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        ChunkScore s;
        s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 0), 0), 0x8000);
        CMidiInstrument* instrument = StaffInstrument(s.staff(0), 0);
        instrument->SetChannel(c.channel);
        instrument->SetBasicInstrument(c.program);
        instrument->SetVolume(c.volume);
        instrument->SetPan(c.pan);
        CENFtoMusicXML exporter(&s.score(), "unused.xml");
        exporter.CreateXmlParts(&s.part());
        const std::string text = Written([&](CXMLCreator& w) { exporter.AddPartList(w); });
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
    }
}

// The ids the notes name in their `instrument` elements, in order.
std::vector<std::string> NamedInstruments(const std::string& text)
{
    std::vector<std::string> ids;
    const std::string open = "<instrument id=\"";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t begin = at + open.size();
        ids.push_back(text.substr(begin, text.find('"', begin) - begin));
    }
    return ids;
}

TEST(MusicXmlExportPartList, EveryNoteNamesTheIdItsInstrumentIsDeclaredUnder)
{
    // A grand staff of two staves, three voices on the first and one on
    // the second, each voice of its own program; the cases share instrument
    // objects between them.
    struct Case
    {
        const char* sharing;
        int voice2Of;                         // voice 2 plays voice 1's (1) or its own (2)
        bool lowerSharesUpper;                // staff 2's voice 0 plays staff 1's voice 0
        std::vector<std::string> declared;    // score-instrument ids, in order
        std::vector<std::string> named;       // instrument ids of the notes, in order
        bool oneProgram = false;              // every voice plays program 0
    };
    const Case cases[] = {
        {"none shared", 2, false, {"P1-S0V0", "P1-S0V1", "P1-S0V2", "P1-S1V0"},
         {"P1-S0V0", "P1-S0V1", "P1-S0V2", "P1-S1V0"}},
        {"voice 2 plays voice 1's", 1, false, {"P1-S0V0", "P1-S0V1", "P1-S1V0"},
         {"P1-S0V0", "P1-S0V1", "P1-S0V1", "P1-S1V0"}},
        {"the lower staff plays the upper's", 2, true, {"P1-S0V0", "P1-S0V1", "P1-S0V2"},
         {"P1-S0V0", "P1-S0V1", "P1-S0V2", "P1-S0V0"}},
        {"both", 1, true, {"P1-S0V0", "P1-S0V1"}, {"P1-S0V0", "P1-S0V1", "P1-S0V1", "P1-S0V0"}},
        // Instrument objects of their own that play one program are one
        // instrument: declared once, and no note names it.
        {"one program", 2, false, {"P1-S0V0"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sharing);
        ChunkScore s;
        CStaff* upper = s.staff(0);
        CStaff* lower = s.AddStaff();
        upper->SetBracketingDirect(0x100 | 0x200);
        lower->SetBracketingDirect(0x100 | 0x400);
        CVerticalEventChunk* event = s.AddEvent(s.measure(0), 0);
        for (int voice = 0; voice < 3; ++voice)
            s.AddNote(s.AddStem(event, voice), 0x8000 + 2 * voice);
        s.AddNote(s.AddStem(s.AddEvent(lower->GetMeasure(0), 0), 0), 0x8000);
        // Shared instruments belong to the document's list, not to a staff.
        ASSERT_NE(StaffInstrument(upper, 0)->GetOwnerList(), nullptr);
        ASSERT_NE(StaffInstrument(upper, 1)->GetOwnerList(), nullptr);
        for (int voice = 0; voice < 3; ++voice)
            StaffInstrument(upper, voice)->SetBasicInstrument(c.oneProgram ? 0 : 10 + voice);
        StaffInstrument(lower, 0)->SetBasicInstrument(c.oneProgram ? 0 : 20);
        if (c.voice2Of == 1)
            SetStaffInstrument(upper, 2, StaffInstrument(upper, 1));
        if (c.lowerSharesUpper)
            SetStaffInstrument(lower, 0, StaffInstrument(upper, 0));
        s.Settle();

        CENFtoMusicXML exporter(&s.score(), "unused.xml");
        exporter.CreateXmlParts(&s.part());
        ASSERT_EQ(exporter.GetXmlParts().size(), 1u);
        const std::string list = Written([&](CXMLCreator& w) { exporter.AddPartList(w); });
        std::vector<std::string> declared;
        const std::string open = "<score-instrument id=\"";
        for (size_t at = list.find(open); at != std::string::npos; at = list.find(open, at + 1)) {
            const size_t begin = at + open.size();
            declared.push_back(list.substr(begin, list.find('"', begin) - begin));
        }
        EXPECT_EQ(declared, c.declared) << list;
        const std::string parts = Written([&](CXMLCreator& w) { exporter.AddParts(w); });
        EXPECT_EQ(NamedInstruments(parts), c.named) << parts;
    }
}

TEST(MusicXmlExportPartList, VolumeAndPanAreScaledAndTruncated)
{
    struct Case
    {
        int volume, pan;
        const char* written;
    };
    const Case cases[] = {
        {100, 0, "<volume>78</volume><pan>-90</pan>"},
        {127, 127, "<volume>100</volume><pan>90</pan>"},
        {0, 64, "<volume>0</volume><pan>0</pan>"},
        {64, 63, "<volume>50</volume><pan>0</pan>"},
        {1, 1, "<volume>0</volume><pan>-88</pan>"},
    };
    for (const Case& c : cases) {
        ChunkScore s;
        s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 0), 0), 0x8000);
        StaffInstrument(s.staff(0), 0)->SetVolume(c.volume);
        StaffInstrument(s.staff(0), 0)->SetPan(c.pan);
        CENFtoMusicXML exporter(&s.score(), "unused.xml");
        exporter.CreateXmlParts(&s.part());
        const std::string text = Written([&](CXMLCreator& w) { exporter.AddPartList(w); });
        EXPECT_NE(text.find(c.written), std::string::npos) << c.volume << " " << c.pan << " " << text;
    }
}

TEST(MusicXmlExportPartList, AProgramFromTheStaffTemplateIsWrittenAsItSounds)
{
    ChunkScore s;
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 0), 0), 0x8000);
    CStaff* staff = s.staff(0);
    ASSERT_FALSE(StaffInstrument(staff, 0)->HasSpecialInstrument());
    CENFtoMusicXML exporter(&s.score(), "unused.xml");
    exporter.CreateXmlParts(&s.part());
    const std::string text = Written([&](CXMLCreator& w) { exporter.AddPartList(w); });
    EXPECT_NE(text.find("<midi-program>" + std::to_string(staff->GetInstrumentNumber(0) + 1) + "</midi-program>"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("<midi-program>256</midi-program>"), std::string::npos);
}

TEST(MusicXmlExportPartList, PercussionPartDeclaresEveryPitchItUses)
{
    ChunkScore s;
    s.AddClef(s.measure(0), 0, kClefPercussion);
    s.Settle();
    ASSERT_TRUE(s.staff(0)->IsPercussionStaff());
    CVerticalEventChunk* event = s.AddEvent(s.measure(0), 0);
    CStemChunk* stem = s.AddStem(event, 0);
    s.AddNote(stem, 0x8000);
    s.AddNote(stem, 0x8004);
    s.Settle();
    std::array<unsigned char, 128> used{};
    s.staff(0)->GetAllMIDIPitches(used);
    std::vector<int> pitches;
    for (int p = 0; p < 128; ++p)
        if (used[static_cast<size_t>(p)] != 0)
            pitches.push_back(p);
    ASSERT_FALSE(pitches.empty());

    CENFtoMusicXML exporter(&s.score(), "unused.xml");
    exporter.CreateXmlParts(&s.part());
    const std::string text = Written([&](CXMLCreator& w) { exporter.AddPartList(w); });
    std::string declared;
    for (int p : pitches)
        declared += "<score-instrument id=\"P1-M" + std::to_string(p) + "\"><instrument-name>MIDI" +
                    std::to_string(p + 1) + "</instrument-name></score-instrument>";
    for (int p : pitches)
        declared += "<midi-instrument id=\"P1-M" + std::to_string(p) + "\"><midi-channel>10</midi-channel>"
                    "<midi-program>1</midi-program><midi-unpitched>" + std::to_string(p + 1) +
                    "</midi-unpitched></midi-instrument>";
    EXPECT_NE(text.find(declared + "</score-part>"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------
// Number manager

TEST(MusicXmlNumberManager, HandsOutTheLowestFreeNumberOfSix)
{
    CMusicXmlNumberManager numbers;
    for (uint32_t id = 101; id <= 106; ++id)
        EXPECT_EQ(numbers.Assign(id), static_cast<int>(id - 100));
    EXPECT_EQ(numbers.Assign(107), 0);  // a seventh span gets no number
    EXPECT_EQ(numbers.Find(107), 0);
    EXPECT_EQ(numbers.Remove(107), 0);  // ... and its stop writes nothing
    EXPECT_EQ(numbers.Find(104), 4);
    EXPECT_EQ(numbers.Remove(104), 4);
    EXPECT_EQ(numbers.Remove(104), 0);
    EXPECT_EQ(numbers.Find(104), 0);
    EXPECT_EQ(numbers.Remove(102), 2);
    EXPECT_EQ(numbers.Assign(108), 2);  // the lowest free slot
    EXPECT_EQ(numbers.Assign(109), 4);
    EXPECT_EQ(numbers.Find(106), 6);
    numbers.Zero();
    EXPECT_EQ(numbers.Find(106), 0);
    EXPECT_EQ(numbers.Assign(110), 1);
}

TEST(MusicXmlNumberManager, IdentifierZeroIsNeverHeld)
{
    CMusicXmlNumberManager numbers;
    EXPECT_EQ(numbers.Find(0), 0);
    EXPECT_EQ(numbers.Assign(0), 0);
    EXPECT_EQ(numbers.Remove(0), 0);
    EXPECT_EQ(numbers.Assign(5), 1);
}

} // namespace
} // namespace qn::test
