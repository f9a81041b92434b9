#include "Mac/MacMFC/Window/QNQtFileDialog.h"

#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using FD = QNQtFileDialog;

TEST(FileDialogFilters, OfferedInTableOrder)
{
    struct Case { int bits; const char* text; };
    const Case cases[] = {
        {0x1F, "Quillatone Files (*.enf);;MIDI Files (*.rmi *.mid);;Image Files (*.tif *.tiff *.pdf *.bmp);;"
               "All Files (*.*, *)"},
        {0, ""},
        {0x10 | 0x8000, ""},  // bits without a row
        {FD::FilterMusicXml, "MusicXML (*.musicxml *.xml)"},
        {FD::FilterAllFiles | FD::FilterSoundFont, "Soundfont (*.sf2);;All Files (*.*, *)"},
        {FD::FilterMidiFormat1, "MIDI Format 1 (*.mid)"},
        {FD::FilterAiff | FD::FilterMp3 | FD::FilterPdf,
         "Audio Interchange File Format (*.aiff);;MPEG Audio Layer 3 (*.mp3);;Portable Document Format (*.pdf)"},
        {FD::FilterWav | FD::FilterAiff, "Audio Interchange File Format (*.aiff);;Waveform Audio File Format (*.wav)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FD::FilterString(c.bits), QString(c.text)) << std::hex << c.bits;

    // Every row is found back from its own text.
    for (int bit = 1; bit <= FD::FilterWav; bit <<= 1) {
        const QString text = FD::FilterString(bit);
        if (!text.isEmpty()) {
            EXPECT_EQ(FD::FilterFromText(text), bit) << text.toStdString();
        }
    }
    EXPECT_EQ(FD::FilterFromText("Whatever (*.x)"), FD::FilterAllFiles);
    EXPECT_EQ(FD::FilterFromText(""), FD::FilterAllFiles);
}

TEST(FileDialogSeam, RequestsCarryCaptionProposalKindAndFilters)
{
    std::vector<ModalRequest> seen;
    ScopedModalAnswerer answerer([&seen](const ModalRequest& r) {
        seen.push_back(r);
        return QVariant(QString("/chosen/file"));
    });
    EXPECT_EQ(FD::SaveAs(FD::FilterEnf | FD::FilterAllFiles, FD::FilterEnf, "/doc/Untitled.enf"), "/chosen/file.enf");  // the kind's extension added
    EXPECT_EQ(FD::Open(FD::FilterMidi, FD::FilterMidi, "/start"), "/chosen/file");
    EXPECT_EQ(FD::OpenMany(FD::FilterImages, FD::FilterNone, "/start"), QStringList{"/chosen/file"});
    EXPECT_EQ(FD::OpenDir("Choose a folder", "/home"), "/chosen/file");

    ASSERT_EQ(seen.size(), 4u);
    struct Expect { const char* caption; const char* text; unsigned type; const char* filters; };
    const Expect expected[] = {
        {"Save as", "/doc/Untitled.enf", 1, "Quillatone Files (*.enf);;All Files (*.*, *)"},
        {"Open", "/start", 0, "MIDI Files (*.rmi *.mid)"},
        {"Select one or more files to open", "/start", 0, "Image Files (*.tif *.tiff *.pdf *.bmp)"},
        {"Choose a folder", "/home", 0, ""},
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].kind, ModalRequest::Kind::FileDialog);
        EXPECT_EQ(seen[i].caption, expected[i].caption);
        EXPECT_EQ(seen[i].text, expected[i].text);
        EXPECT_EQ(seen[i].type, expected[i].type);
        EXPECT_EQ(seen[i].detail.toString(), expected[i].filters);
    }
}

TEST(FileDialogSeam, ChosenFilterOfSaveAs)
{
    struct Case { const char* name; QVariant answer; FD::Filter preselected; QString path; int chosen; };
    const Case cases[] = {
        {"filter picked by the user", QStringList{"/x.mid", "MIDI Format 1 (*.mid)"}, FD::FilterMidiFormat0, "/x.mid",
         FD::FilterMidiFormat1},
        {"unknown filter text", QStringList{"/x.mid", "Other (*.o)"}, FD::FilterMidiFormat0, "/x.mid", FD::FilterAllFiles},
        {"path only keeps the preselected filter", QString("/x.mid"), FD::FilterMidiFormat0, "/x.mid",
         FD::FilterMidiFormat0},
        {"no preselected filter", QString("/x.mid"), FD::FilterNone, "/x.mid", FD::FilterAllFiles},
        {"cancelled with an empty path", QString(), FD::FilterMidiFormat1, "", FD::FilterMidiFormat1},
        {"cancelled with an invalid answer", QVariant(), FD::FilterMidiFormat0, "", FD::FilterMidiFormat0},
        {"cancelled ignores a filter", QStringList{"", "MIDI Format 1 (*.mid)"}, FD::FilterMidiFormat0, "",
         FD::FilterMidiFormat0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedModalAnswerer answerer([&c](const ModalRequest&) { return c.answer; });
        FD::Filter chosen = FD::FilterNone;
        const int offered = FD::FilterMidiFormat0 | FD::FilterMidiFormat1 | FD::FilterAllFiles;
        EXPECT_EQ(FD::SaveAs(offered, c.preselected, "/x", &chosen), c.path);
        EXPECT_EQ(chosen, c.chosen);
    }
}

TEST(FileDialogSeam, CancelGivesEmptyResults)
{
    for (const QVariant& answer : {QVariant(), QVariant(QString()), QVariant(QStringList()), QVariant(42)}) {
        ScopedModalAnswerer answerer([&answer](const ModalRequest&) { return answer; });
        EXPECT_TRUE(FD::Open(FD::FilterEnf, FD::FilterEnf, "/").isEmpty());
        EXPECT_TRUE(FD::OpenMany(FD::FilterEnf, FD::FilterEnf, "/").isEmpty());
        EXPECT_TRUE(FD::OpenDir("Folder", "/").isEmpty());
    }
    ScopedModalAnswerer many([](const ModalRequest&) { return QVariant(QStringList{"/b", "/a"}); });
    EXPECT_EQ(FD::OpenMany(FD::FilterEnf, FD::FilterEnf, "/"), (QStringList{"/b", "/a"}));
}

} // namespace
} // namespace qn
