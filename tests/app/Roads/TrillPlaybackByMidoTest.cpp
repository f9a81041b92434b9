// A quarter note trilled at level 8 through the trill dialog (the real
// dialog, its slider moved as a user moves it), saved as a MIDI file and
// read by python3-mido: the quarter plays as 8 sub-notes, alternating with
// the step above.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Drawing/ScoreDCTestSupport.h"
#include "../io/MusicXML/OtherPrograms.h"

#include "App/Document/Quillatone4Doc.h"
#include "Dialogs/SymbolProperties/TrillPropDlg.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/TrillChunkData.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <gtest/gtest.h>

namespace qn {
namespace trill_by_mido_test {

class TrillHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return &dc; }
    void ReleaseDrawingContext(CDC*) override {}
    int EditTrillProperties(TrillPropValues& v) override
    {
        CTrillPropDlg dialog(nullptr);
        static_cast<TrillPropValues&>(dialog) = v;
        const int end = dialog.DoModal();
        if (end != IDCANCEL)
            v = static_cast<const TrillPropValues&>(dialog);
        return end;
    }
    test::RecordingCDC dc;
};

// Counts the note starts of every track.
constexpr const char* kCountNotes =
    "import sys, mido\n"
    "f = mido.MidiFile(sys.argv[1])\n"
    "starts = [m.note for t in f.tracks for m in t if m.type == 'note_on' and m.velocity > 0]\n"
    "print(len(starts), len(set(starts)))\n";

TEST(TrillPlaybackByMido, AQuarterTrilledAtEightPlaysEightSubNotes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString python = test::FindPythonWithMido(folder.path());
    if (python.isEmpty())
        GTEST_SKIP() << "python3-mido is not installed";
    test::ChunkScore s(1);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 3000), 0, kQuarter), 0x8004);
    s.op().BeginOperation(44000);
    CTrillChunkData* trill = CTrillChunkData::Create(&s.op(), s.measure(0), 2000, s.measure(0), 9000);
    s.op().FinishOperation();
    ASSERT_NE(trill, nullptr);
    s.Settle();
    s.LayOutAtFavouriteWidth();

    TrillHost host;
    CScoreContext context(&s.score(), &s.op(), nullptr);
    context.SetZoom(100.0);
    context.SetHost(&host);
    context.Validate_Correct();
    ASSERT_FALSE(trill->GetPieces().empty());
    CStaffRect* rect = trill->GetPieces().front()->GetSingleStaffRect();
    ASSERT_NE(rect, nullptr);
    context.m_pCurrentStaff = rect->m_pStaff;
    context.m_pCurrentSystem = rect->m_pStaff->GetENFSystem();
    context.m_pCurRect = rect;
    {
        ScopedModalAnswerer answerer([](const ModalRequest&) -> QVariant {
            return QVariant::fromValue(DialogModalAction([](CDialog* d) {
                d->GetSafeHwnd()->findChild<QSlider*>(QStringLiteral("slider1"))->setValue(8);
                d->GetSafeHwnd()
                    ->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                    ->button(QDialogButtonBox::Ok)
                    ->click();
            }));
        });
        context.TrillProperties();
    }
    ASSERT_EQ(trill->GetValue() & 0x3F, 8);

    auto* midi = new CMidi;
    midi->CreateMidi(&s.doc);
    midi->SetNewCorrespondingScore(s.doc.GetScore());
    s.doc.SetMidi(midi);
    const QString file = folder.filePath("trill.mid");
    {
        CSyncProgressScope sync;
        ScopedModalAnswerer ok([](const ModalRequest&) { return QVariant(IDOK); });
        ASSERT_TRUE(s.doc.SaveDocument(QFile::encodeName(file).constData(), kSaveDocMidiFormat1, false));
    }
    const QString script = folder.filePath("count.py");
    QFile out(script);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(kCountNotes);
    out.close();
    const test::ProgramRun run = test::RunProgram(python, {script, file}, folder.path(), 60);
    ASSERT_TRUE(run.ok) << run.failure << run.output;
    EXPECT_EQ(QString::fromStdString(run.output).trimmed().toStdString(), "8 2");
}

} // namespace trill_by_mido_test
} // namespace qn
