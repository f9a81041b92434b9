// Not a check but a tool for the scripts that compare our files with other
// programs' readings (scripts/musicxml-exchange-table): with QN_CONVERT_IN
// naming a MusicXML file and QN_CONVERT_OUT a path without extension, the
// file is imported as the program opens it and written as OUT.musicxml
// (MusicXML export) and OUT.mid (Standard MIDI File, format 1).  Skipped
// without them.
#include "MusicXmlExportTestSupport.h"

#include "App/Document/Quillatone4Doc.h"
#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiModel.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <gtest/gtest.h>

namespace qn {
namespace {

TEST(MusicXMLConvertTool, WritesTheExportAndTheMidiFileOfAnImport)
{
    const QString in = QString::fromLocal8Bit(qgetenv("QN_CONVERT_IN"));
    const QString out = QString::fromLocal8Bit(qgetenv("QN_CONVERT_OUT"));
    if (in.isEmpty() || out.isEmpty())
        GTEST_SKIP() << "QN_CONVERT_IN and QN_CONVERT_OUT name no files";
    CSyncProgressScope sync;
    test::ScopedExportClock clock;
    CQuillatone4Doc doc;
    auto* score = new CScore;
    doc.SetScore(score);
    ASSERT_TRUE(CreateScoreFromMusicXML(score, &doc, CString(QFile::encodeName(in).constData())));
    EXPECT_TRUE(doc.SaveAsMusicXML(QFile::encodeName(out + ".musicxml").constData()));
    // The MIDI model as opening the score makes it, written as File > Save
    // As... writes a format 1 file.
    for (unsigned long i = 0; i < score->GetPart(0)->GetSystemManager()->GetNumOfSystems(); ++i)
        score->GetPart(0)->GetSystemManager()->GetSystemRef(static_cast<int>(i))->SetupTimePositions();
    auto* midi = new CMidi;
    midi->CreateMidi(&doc);
    midi->SetNewCorrespondingScore(score);
    doc.SetMidi(midi);
    midi->m_bFormat1 = true;
    EXPECT_TRUE(CMidiFileWriter(midi).WriteToMIDIFile(0, QFile::encodeName(out + ".mid").constData()));
}

} // namespace
} // namespace qn
