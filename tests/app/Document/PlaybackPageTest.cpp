// The "Playback" page of the document preferences: its form, the document's
// settings it shows, what OK stores and hands to the playback styles, that
// Cancel changes nothing, and the value displays following their sliders; a
// picture of the page for the documentation.
#include "Dialogs/Preferences/QNQtPropertiesPlaybackPage.h"
#include "../AppTestSupport.h"
#include "App/Document/Quillatone4Doc.h"

#include "../score/Chunks/ChunkTestSupport.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiStyles.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace qn::test {
namespace {

int PlaybackControlId(const QWidget* widget)
{
    const QVariant tag = widget->property("WPID");
    return tag.canConvert<ControlID>() ? tag.value<ControlID>().id : 0;
}

TEST(PlaybackPage, FormAsDesigned)
{
    QNQtPropertiesPlaybackPage page(nullptr);
    EXPECT_EQ(page.objectName(), QStringLiteral("PropertiesPlaybackPage"));
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Form"));
    const struct
    {
        const char* name;
        const char* title;
    } groups[] = {{"groupBox_2", "Time Signature"}, {"groupBox_3", "Swing"}, {"groupBox_4", "Randomizer"},
                  {"groupBox", "Dynamics"}};
    for (const auto& g : groups) {
        auto* group = page.findChild<QGroupBox*>(QString::fromLatin1(g.name));
        ASSERT_NE(group, nullptr) << g.name;
        EXPECT_EQ(group->title().toStdString(), g.title);
    }
    const struct
    {
        const char* name;
        const char* text;
        int id;
    } controls[] = {{"label_2", "Lock to Time Signature:", 0},
                    {"comboBoxTimeSignature", "", 8321},
                    {"checkBoxSwingPairs", "Swing pairs of beamed notes", 8322},
                    {"checkBoxModifyRandomly", "Modify start time and velocity randomly", 8323},
                    {"label_3", "Start time:", 0},
                    {"sliderStartTime", "", 8324},
                    {"labelStartTime", "5%", 8325},
                    {"label_4", "Velocity:", 0},
                    {"sliderVelocity", "", 8326},
                    {"labelVelocity", "15%", 8327},
                    {"checkApplyDynamics", "Apply all dynamics to Active Staffline only", 8388}};
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget* control = page.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(PlaybackControlId(control), c.id);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_EQ(label->text().toStdString(), c.text);
        }
        if (auto* check = qobject_cast<QCheckBox*>(control)) {
            EXPECT_EQ(check->text().toStdString(), c.text);
        }
    }
    EXPECT_EQ(page.findChild<QComboBox*>(QStringLiteral("comboBoxTimeSignature"))->count(), 0)
        << "the dialog fills the choices";
    EXPECT_EQ(page.findChild<QSlider*>(QStringLiteral("sliderStartTime"))->orientation(), Qt::Horizontal);
}

// What the page shows when the dialog opens.
struct PlaybackPageShown
{
    std::vector<std::string> lockChoices;
    int lock = -1;
    bool swing = false;
    bool random = false;
    int startTime = -1;
    int velocity = -1;
    std::string startTimeShown;
    std::string velocityShown;
    bool dynamicsOnActiveLine = false;
    int sliderMinimum = -1;
    int sliderMaximum = -1;
    // The displays after the start-time slider went to 50.
    std::string startTimeAt50;
    std::string velocityWhileStartTimeMoved;
    // The start-time slider asked for 0 and for 99.
    int belowRange = -1;
    int aboveRange = -1;
};

// Answers "Document Preferences" with `act` on its Playback page (every other
// question with OK).
ScopedModalAnswerer OnThePlaybackPage(std::function<void(CDialogPropertiesManager*, QWidget*)> act)
{
    return ScopedModalAnswerer([act](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::Dialog)
            return IDOK;
        return QVariant::fromValue(DialogModalAction([act](CDialog* d) {
            auto* dialog = static_cast<CDialogPropertiesManager*>(d);
            QWidget* page = dialog->GetPageForm(QNQtPropertiesPlaybackPage::kPageTitle);
            ASSERT_NE(page, nullptr);
            act(dialog, page);
        }));
    });
}

// The score settled, its MIDI twin linked; locked to the time signatures,
// no swing, the randomizer on.
CMidi* LinkTwinLockedAndRandomized(ChunkScore& s)
{
    s.Settle();
    auto* midi = new CMidi;
    midi->CreateMidi(&s.doc);
    midi->SetNewCorrespondingScore(&s.score());
    s.doc.SetMidi(midi);
    s.doc.SetPropertyValue_int(8321, 0);
    s.doc.SetPropertyValue_bool(8322, false);
    s.doc.SetPropertyValue_bool(8323, true);
    s.doc.UpdateMidiStyles();
    return midi;
}

// "Document Preferences" on its Playback page: the stored values are
// shown; the user picks "Play all measures as written", swing on, the
// randomizer off, start time 50 and velocity 40, the dynamics switch off,
// then OK or Cancel.  OK stores the values, and the MIDI twin's styles and
// its systems' locks follow; Cancel leaves all as it was.
TEST(PlaybackPage, TheDocumentDialogShowsAndStoresThePlaybackSettings)
{
    App();
    QNQtPropertiesPlaybackPage::Register();
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ChunkScore s;
        CMidi* midi = LinkTwinLockedAndRandomized(s);
        s.doc.SetPropertyValue_int(8324, 12);
        s.doc.SetPropertyValue_int(8326, 30);
        s.doc.SetPropertyValue_bool(8388, true);
        s.doc.UpdateMidiStyles();
        const CMidiStylesGroup& styles = midi->GetStyles();
        ASSERT_EQ(styles.GetStyle(kMidiGroupSwing), nullptr);
        ASSERT_NE(styles.GetStyle(kMidiGroupRandomStyle), nullptr);
        ASSERT_TRUE(midi->GetPart(0)->GetSystem(0)->IsLockedToTimeSignature());

        PlaybackPageShown shown;
        bool reached = false;
        ScopedModalAnswerer answerer = OnThePlaybackPage([&](CDialogPropertiesManager* dialog, QWidget* page) {
            reached = true;
            auto* lock = page->findChild<QComboBox*>(QStringLiteral("comboBoxTimeSignature"));
            auto* swing = page->findChild<QCheckBox*>(QStringLiteral("checkBoxSwingPairs"));
            auto* random = page->findChild<QCheckBox*>(QStringLiteral("checkBoxModifyRandomly"));
            auto* startTime = page->findChild<QSlider*>(QStringLiteral("sliderStartTime"));
            auto* velocity = page->findChild<QSlider*>(QStringLiteral("sliderVelocity"));
            auto* startTimeLabel = page->findChild<QLabel*>(QStringLiteral("labelStartTime"));
            auto* velocityLabel = page->findChild<QLabel*>(QStringLiteral("labelVelocity"));
            auto* dynamics = page->findChild<QCheckBox*>(QStringLiteral("checkApplyDynamics"));
            for (int row = 0; row < lock->count(); ++row)
                shown.lockChoices.push_back(lock->itemText(row).toStdString());
            shown.lock = lock->currentIndex();
            shown.swing = swing->isChecked();
            shown.random = random->isChecked();
            shown.startTime = startTime->value();
            shown.velocity = velocity->value();
            shown.startTimeShown = startTimeLabel->text().toStdString();
            shown.velocityShown = velocityLabel->text().toStdString();
            shown.dynamicsOnActiveLine = dynamics->isChecked();
            shown.sliderMinimum = startTime->minimum();
            shown.sliderMaximum = startTime->maximum();
            if (ok) {
                const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
                if (QDir().mkpath(folder)) {
                    const QString kept = QDir(folder).filePath(QStringLiteral("playback-page.png"));
                    if (page->grab().save(kept, "PNG"))
                        std::cout << "screenshot: " << kept.toStdString() << std::endl;
                }
            }
            startTime->setValue(0);
            shown.belowRange = startTime->value();
            startTime->setValue(99);
            shown.aboveRange = startTime->value();
            startTime->setValue(50);
            shown.startTimeAt50 = startTimeLabel->text().toStdString();
            shown.velocityWhileStartTimeMoved = velocityLabel->text().toStdString();
            lock->setCurrentIndex(1);
            swing->setChecked(true);
            random->setChecked(false);
            velocity->setValue(40);
            dynamics->setChecked(false);
            if (ok)
                dialog->OnOK();
            else
                dialog->OnCancel();
        });
        EXPECT_EQ(s.doc.EditSettings(nullptr), ok ? IDOK : IDCANCEL);
        ASSERT_TRUE(reached);
        EXPECT_EQ(shown.lockChoices, (std::vector<std::string>{"Lock to Time Signature", "Play all measures as written"}));
        EXPECT_EQ(shown.lock, 0);
        EXPECT_FALSE(shown.swing);
        EXPECT_TRUE(shown.random);
        EXPECT_EQ(shown.startTime, 12);
        EXPECT_EQ(shown.velocity, 30);
        EXPECT_EQ(shown.startTimeShown, "12%");
        EXPECT_EQ(shown.velocityShown, "30%");
        EXPECT_TRUE(shown.dynamicsOnActiveLine);
        EXPECT_EQ(shown.sliderMinimum, 1);
        EXPECT_EQ(shown.sliderMaximum, 50);
        EXPECT_EQ(shown.belowRange, 1);
        EXPECT_EQ(shown.aboveRange, 50);
        EXPECT_EQ(shown.startTimeAt50, "50%");
        EXPECT_EQ(shown.velocityWhileStartTimeMoved, "30%") << "each display follows its own slider";

        EXPECT_EQ(s.doc.GetPropertyValue_int(8321), ok ? 1 : 0);
        EXPECT_EQ(s.doc.GetPropertyValue_bool(8322), ok);
        EXPECT_EQ(s.doc.GetPropertyValue_bool(8323), !ok);
        EXPECT_EQ(s.doc.GetPropertyValue_int(8324), ok ? 50 : 12);
        EXPECT_EQ(s.doc.GetPropertyValue_int(8326), ok ? 40 : 30);
        EXPECT_EQ(s.doc.GetPropertyValue_bool(8388), !ok);
        // "Play all measures as written" reaches the twin's systems at once.
        EXPECT_EQ(midi->GetPart(0)->GetSystem(0)->IsLockedToTimeSignature(), !ok);
        EXPECT_EQ(s.manager().GetFirstSystem()->LockToTimeSignature(), !ok);
        EXPECT_EQ(styles.GetStyle(kMidiGroupSwing) != nullptr, ok);
        const auto* randomStyle = dynamic_cast<const CMidiRandomStyle*>(styles.GetStyle(kMidiGroupRandomStyle));
        EXPECT_EQ(randomStyle != nullptr, !ok);
        if (randomStyle != nullptr) {
            EXPECT_EQ(randomStyle->GetTimeRange(), 12u);
            EXPECT_EQ(randomStyle->GetVelocityRange(), 30u);
        }
    }
}

// The dialog's OK is one undo step, and the model's playback follows its
// undo and redo as it followed the OK: the systems' locks ("Play all
// measures as written") and the twin's styles come back with the values, so
// the played file is the one before, then the one after.
TEST(PlaybackPage, UndoAndRedoOfThePlaybackSettingsGiveBackThePlayedFile)
{
    App();
    QNQtPropertiesPlaybackPage::Register();
    ChunkScore s;
    CMidi* midi = LinkTwinLockedAndRandomized(s);
    struct Played
    {
        std::vector<unsigned char> file;
        std::vector<char> save;
        bool locked = false;
        bool swing = false;
        bool random = false;
        bool operator==(const Played& o) const
        {
            return file == o.file && save == o.save && locked == o.locked && swing == o.swing && random == o.random;
        }
    };
    const auto played = [&] {
        const CMidiStylesGroup& styles = midi->GetStyles();
        return Played{CMidiFileWriter(midi).WriteToMemory(0), SaveBytes(s.score()),
                      midi->GetPart(0)->GetSystem(0)->IsLockedToTimeSignature(),
                      styles.GetStyle(kMidiGroupSwing) != nullptr,
                      styles.GetStyle(kMidiGroupRandomStyle) != nullptr};
    };
    const Played before = played();
    ScopedModalAnswerer answerer = OnThePlaybackPage([](CDialogPropertiesManager* dialog, QWidget* page) {
        page->findChild<QComboBox*>(QStringLiteral("comboBoxTimeSignature"))->setCurrentIndex(1);
        page->findChild<QCheckBox*>(QStringLiteral("checkBoxSwingPairs"))->setChecked(true);
        page->findChild<QCheckBox*>(QStringLiteral("checkBoxModifyRandomly"))->setChecked(false);
        dialog->OnOK();
    });
    ASSERT_EQ(s.doc.EditSettings(nullptr), IDOK);
    const Played after = played();
    EXPECT_FALSE(after.locked);
    EXPECT_TRUE(after.swing);
    EXPECT_FALSE(after.random);
    EXPECT_NE(after.file, before.file) << "an empty measure played as written ends the track earlier";
    ASSERT_TRUE(s.doc.GetUndoManager().Undo());
    EXPECT_FALSE(s.doc.GetUndoManager().CanUndo()) << "one step";
    EXPECT_TRUE(played() == before);
    EXPECT_TRUE(played().locked);
    EXPECT_TRUE(played().random);
    ASSERT_TRUE(s.doc.GetUndoManager().Redo());
    EXPECT_TRUE(played() == after);
}

} // namespace
} // namespace qn::test
