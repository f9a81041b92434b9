// A whole exported file of a small score against a fixture, byte for byte.
#include "MusicXmlExportTestSupport.h"

#include "MIDI/MidiInstrument.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Structure/Staff.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace qn::test {
namespace {

std::string Bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Two measures of a flute in G major and 3/4: a dotted quarter, an eighth
// and a quarter, then a half note, a quarter rest and a final barline.
// Each system has a line of its own.  QN_WRITE_FIXTURE names a file that
// receives what was written when it differs.
void BuildSmallScore(ChunkScore& s)
{
    s.score().SetTitleDirect("Little Air");
    s.score().SetComposerDirect("Anonymous");
    CStaff* staff = s.staff(0);
    staff->SetNameDirect("Flute", "Fl.");
    CMidiInstrument* flute = staff->GetInstrument(0);
    flute->SetBasicInstrument(73);
    flute->SetChannel(1);
    flute->SetVolume(100);
    flute->SetPan(64);
    s.AddClef(s.measure(0), 0, kClefTreble);
    s.measure(0)->SetKeySignature(nullptr, 1, CKeySignatureChunk::kSharps, false);
    CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(0), s.NewID());
    time->Set(3, 4, true);

    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 0), 0, kQuarter, 1), 0x8002);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 12288), 0, kEighth), 0x8003);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 16384), 0, kQuarter), 0x8004);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 0), 0, kHalf), 0x8004);
    s.AddRestTo(s.AddEvent(s.measure(1), 21845), 0, kQuarter);
    s.system(1)->GetEndBarline()->SetPropertyDirect(kBarlineParamType, kBarlineFinal);
    s.Settle();
    s.LayOutAtFavouriteWidth();
}

TEST(MusicXmlExportFile, ASmallScoreIsWrittenAsTheFixture)
{
    ScopedExportClock clock;
    QTemporaryDir dir;
    ChunkScore s(2);
    BuildSmallScore(s);
    const QString path = dir.path() + "/air.xml";
    CENFtoMusicXML exporter(&s.score(), CString(QFile::encodeName(path).constData()));
    ASSERT_TRUE(exporter.Export(nullptr, 0));
    const std::string written = Bytes(path);
    const std::string fixture = Bytes(":/io-tests/small-export.xml");
    ASSERT_FALSE(fixture.empty());
    if (written != fixture) {
        QFile out(QString::fromUtf8(qgetenv("QN_WRITE_FIXTURE")));
        if (!out.fileName().isEmpty() && out.open(QIODevice::WriteOnly))
            out.write(written.data(), static_cast<qint64>(written.size()));
    }
    EXPECT_EQ(written, fixture);
}

} // namespace
} // namespace qn::test
