// Symbols changed through their property dialogs (the real dialogs,
// answered through the modal seam as a user fills them) on the two-staff
// study, exported as MusicXML and read by MuseScore 3: its own export of
// what it read keeps the cut time, the ending of passes "1, 2", the 5:4
// tuplet and the three flats.
#include "../score/Drawing/ScoreDCTestSupport.h"
#include "../score/Pagging/TwoStaffScore.h"

#include "Dialogs/SymbolProperties/AltEndRepDlg.h"
#include "Dialogs/SymbolProperties/KeySignaturePropertiesDlg.h"
#include "Dialogs/SymbolProperties/TimeSignaturePropertiesDlg.h"
#include "Dialogs/SymbolProperties/TupletPropertiesDlg.h"
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "../io/MusicXML/OtherPrograms.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace qn {
namespace dialogs_by_musescore_test {

// A view stand-in that runs the real dialogs over the context's values.
class DialogHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return &dc; }
    void ReleaseDrawingContext(CDC*) override {}
    test::RecordingCDC dc;
    template <class Dialog, class Values>
    static int Run(Values& values)
    {
        Dialog dialog(nullptr);
        static_cast<Values&>(dialog) = values;
        const int end = dialog.DoModal();
        if (end != IDCANCEL)
            values = static_cast<const Values&>(dialog);
        return end;
    }
    int EditTimeSignatureProperties(TimeSignaturePropValues& v) override
    {
        return Run<CTimeSignaturePropertiesDlg>(v);
    }
    int EditKeySignatureProperties(KeySignaturePropValues& v) override { return Run<CKeySignaturePropertiesDlg>(v); }
    int EditTupletProperties(TupletPropValues& v) override { return Run<CTupletPropertiesDlg>(v); }
    int EditAlternativeEnding(uint32_t& mask) override
    {
        CAltEndRepDlg dialog(nullptr);
        dialog.m_nMask = mask;
        const int end = dialog.DoModal();
        if (end == IDOK)
            mask = dialog.m_nMask;
        return end;
    }
};

template <typename W>
W* Field(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<W*>(QString::fromLatin1(name));
}

void Ok(CDialog* dialog)
{
    dialog->GetSafeHwnd()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
}

TEST(SymbolDialogsByMuseScore, MuseScoreKeepsCutTimeTheEndingTheTupletAndTheFlats)
{
    const QString mscore = test::FindMuseScore();
    if (mscore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    test::TwoStaffScore s;
    CTupletChunkData* tuplet = nullptr;
    s.op().BeginOperation(44000);
    tuplet = CTupletChunkData::Create(&s.op(), s.measureOf(0, 1), 2500, s.measureOf(0, 1), 9000);
    s.op().FinishOperation();
    s.Settle();
    ASSERT_NE(tuplet, nullptr);

    DialogHost host;
    CScoreContext context(&s.score(), &s.op(), nullptr);
    context.SetZoom(100.0);
    context.SetHost(&host);
    context.Validate_Correct();
    const auto hit = [&](CChunk* chunk) {
        s.Settle();
        context.Validate_Correct();
        CStaffRect* rect = chunk != nullptr ? chunk->GetSingleStaffRect() : nullptr;
        ASSERT_NE(rect, nullptr);
        context.m_pCurrentStaff = rect->m_pStaff;
        context.m_pCurrentSystem = rect->m_pStaff->GetENFSystem();
        context.m_pCurRect = rect;
    };
    ScopedModalAnswerer answerer([](const ModalRequest& request) -> QVariant {
        const QString name = request.text;
        return QVariant::fromValue(DialogModalAction([name](CDialog* d) {
            if (name == "CTimeSignaturePropertiesDlg") {
                Field<QComboBox>(d, "combo1")->setCurrentText(QStringLiteral("C|"));
            } else if (name == "CKeySignaturePropertiesDlg") {
                Field<QComboBox>(d, "combo1")->setCurrentText(QStringLiteral("3b"));
            } else if (name == "CTupletPropertiesDlg") {
                Field<QNQtSpinBox>(d, "spin1")->setValue(5);
                Field<QNQtSpinBox>(d, "spin2")->setValue(4);
                Field<QCheckBox>(d, "check1")->setChecked(false);
            } else if (name == "CAltEndRepDlg") {
                Field<QCheckBox>(d, "checkBox1")->setChecked(true);
                Field<QCheckBox>(d, "checkBox2")->setChecked(true);
            }
            Ok(d);
        }));
    });

    ASSERT_NO_FATAL_FAILURE(hit(s.system(0)->GetTimeSignature()));
    context.TimeSignatureProperties();
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_NO_FATAL_FAILURE(hit(s.measureOf(staff, 0)->GetKeySignature()));
        context.KeySignatureProperties();
    }
    ASSERT_NO_FATAL_FAILURE(hit(tuplet->GetPieces().empty() ? nullptr : tuplet->GetPieces().front()));
    context.TupletProperties();
    CBarlineChunk* opening = s.system(1)->GetBegBarline();
    context.InsertBarlineAltRepeat(opening);
    s.op().BeginOperation(44000);
    s.system(1)->GetEndBarline()->SetAltRepeatEnd(&s.op(), true);
    s.op().FinishOperation();
    ASSERT_EQ(s.system(0)->GetTimeSignature()->GetDenominator(), 0);
    ASSERT_EQ(opening->GetAltRepeatNum(), 3u);
    ASSERT_STREQ(tuplet->GetText().GetString(), "5:4");
    ASSERT_EQ(s.measureOf(0, 0)->GetKeySignature()->GetAccidentalCount(), 3);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString xml = folder.filePath("dialogs.xml");
    CENFtoMusicXML exporter(&s.score(), CString(QFile::encodeName(xml).constData()));
    ASSERT_TRUE(exporter.Export(nullptr, 0));
    const QStringList written = QDir(folder.path()).entryList({"*.xml"});
    ASSERT_FALSE(written.isEmpty());
    const QString again = folder.filePath("read-by-musescore.musicxml");
    const test::ProgramRun run =
        test::RunMuseScoreJob(mscore, {{folder.filePath(written.front()), again}}, folder.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure;
    QFile read(again);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(read.readAll());
    EXPECT_TRUE(text.contains("symbol=\"cut\"")) << "no cut time";
    EXPECT_TRUE(text.contains("<ending number=\"1, 2\"")) << "no ending of passes 1 and 2";
    EXPECT_TRUE(text.contains("<actual-notes>5</actual-notes>") && text.contains("<normal-notes>4</normal-notes>"))
        << "no 5:4 tuplet";
    EXPECT_TRUE(text.contains("<fifths>-3</fifths>")) << "no three flats";
}

} // namespace dialogs_by_musescore_test
} // namespace qn
