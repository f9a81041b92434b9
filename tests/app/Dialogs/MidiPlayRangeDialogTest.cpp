// Set Playback Range: one window for the program, its fields from the
// model's range, the range message for a last measure before the first,
// Play starting only when stopped, Close, Cancel's whole piece, and the
// fields held to a score that shrank.
#include "../DialogScript.h"
#include "../PianoRollFixture.h"
#include "MIDI/Model/MidiModel.h"
#include "Dialogs/MidiEvents/MidiPlayRangeDialog.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

namespace qn::test {
namespace {

class MidiPlayRangeDialogTest : public PianoRollTest
{
protected:
    void TearDown() override
    {
        if (CMidiPlayRangeDialog* open = CMidiPlayRangeDialog::m_pInstance)
            open->OnClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CMidiPlayRangeDialog::SetTransportHook({});
        PianoRollTest::TearDown();
    }

    // Opens the window by the command, with the transport recorded.
    CMidiPlayRangeDialog* OpenRange()
    {
        m_doc->OnPlayRange();
        CMidiPlayRangeDialog::SetTransportHook(
            [this](CMidi*, CMidiPlayRangeDialog::Transport what) {
                transport.push_back(what == CMidiPlayRangeDialog::Transport::Rewind ? "rewind" : "play");
            });
        return CMidiPlayRangeDialog::m_pInstance;
    }
    QSpinBox* Spin(const char* name) const
    {
        return CMidiPlayRangeDialog::m_pInstance->GetSafeHwnd()->findChild<QSpinBox*>(QString::fromLatin1(name));
    }
    QPushButton* Button(const char* name) const
    {
        return CMidiPlayRangeDialog::m_pInstance->GetSafeHwnd()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    void Set(int from, int to)
    {
        Spin("scrollBar1")->setValue(from);
        Spin("scrollBar2")->setValue(to);
    }

    std::vector<std::string> transport;
};

TEST_F(MidiPlayRangeDialogTest, TheCommandOpensOneWindowAndPointsItAgain)
{
    Open(5);
    CMidiPlayRangeDialog* range = OpenRange();
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(range->GetSafeHwnd()->isVisible());
    EXPECT_EQ(range->GetSafeHwnd()->windowTitle(), QString("Set Playback Range"));
    EXPECT_EQ(Spin("scrollBar1")->value(), 1);
    EXPECT_EQ(Spin("scrollBar2")->value(), 5);
    EXPECT_FALSE(range->GetSafeHwnd()->findChild<QCheckBox*>("checkBox1")->isChecked());
    m_doc->OnPlayRange();
    EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, range) << "no second window";
    EXPECT_EQ(range->GetMidi(), m_doc->GetMidi());
}

TEST_F(MidiPlayRangeDialogTest, PlayAppliesTheRangeAndStartsOnlyWhenStopped)
{
    Open(5);
    OpenRange();
    CMidi* midi = m_doc->GetMidi();
    Set(2, 4);
    Button("pushButtonPlay")->click();
    EXPECT_EQ(midi->m_nPlayRangeFirst, 1);
    EXPECT_EQ(midi->m_nPlayRangeLast, 3);
    EXPECT_FALSE(midi->m_bWholePiece);
    EXPECT_EQ(transport, (std::vector<std::string>{"rewind", "play"}));
    Set(1, 5);
    Button("pushButtonPlay")->click();
    EXPECT_TRUE(midi->m_bWholePiece) << "1 to the last measure is the whole piece";
    ASSERT_NE(CMidiPlayRangeDialog::m_pInstance, nullptr) << "Play keeps the window";
}

TEST_F(MidiPlayRangeDialogTest, ALastMeasureBeforeTheFirstIsRefusedWithTheRangeMessage)
{
    Open(5);
    OpenRange();
    CMidi* midi = m_doc->GetMidi();
    std::vector<std::string> messages;
    ScopedModalAnswerer answers([&](const ModalRequest& request) {
        messages.push_back(request.text.toStdString());
        return QVariant(IDOK);
    });
    Set(3, 2);
    Button("pushButton3")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Please enter an integer between 3 and 5.");
    EXPECT_TRUE(midi->m_bWholePiece) << "nothing applied";
    EXPECT_TRUE(transport.empty());
    ASSERT_NE(CMidiPlayRangeDialog::m_pInstance, nullptr) << "the window stays open";
    Set(3, 4);
    Button("pushButton3")->click();
    EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, nullptr) << "Close applies and closes";
    EXPECT_EQ(midi->m_nPlayRangeFirst, 2);
    EXPECT_EQ(midi->m_nPlayRangeLast, 3);
}

TEST_F(MidiPlayRangeDialogTest, CancelResetsToTheWholePieceWhateverTheFieldsShow)
{
    Open(5);
    CMidi* midi = m_doc->GetMidi();
    midi->m_bWholePiece = false;
    midi->m_bLoop = true;
    midi->m_nPlayRangeFirst = 1;
    midi->m_nPlayRangeLast = 2;
    OpenRange();
    EXPECT_EQ(Spin("scrollBar1")->value(), 2);
    EXPECT_EQ(Spin("scrollBar2")->value(), 3);
    Set(4, 5);
    Button("pushButton4")->click();
    EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, nullptr);
    EXPECT_TRUE(midi->m_bWholePiece);
    EXPECT_FALSE(midi->m_bLoop);
    EXPECT_EQ(midi->m_nPlayRangeFirst, 0);
    EXPECT_EQ(midi->m_nPlayRangeLast, midi->GetMaxNumSystems() - 1);
}

TEST_F(MidiPlayRangeDialogTest, ARefreshHoldsTheFieldsToAScoreThatShrank)
{
    Open(5);
    CMidi* midi = m_doc->GetMidi();
    midi->m_bWholePiece = false;
    midi->m_nPlayRangeFirst = 2;
    midi->m_nPlayRangeLast = 6;
    CMidiPlayRangeDialog* range = OpenRange();
    EXPECT_EQ(Spin("scrollBar1")->value(), 3);
    EXPECT_EQ(Spin("scrollBar2")->value(), 5) << "held to the 5 measures there are";
    // The window closes with its close box and keeps the model's range.
    range->GetSafeHwnd()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, nullptr);
    EXPECT_EQ(midi->m_nPlayRangeFirst, 2);
    EXPECT_FALSE(midi->m_bWholePiece);
}

} // namespace
} // namespace qn::test
