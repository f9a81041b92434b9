// The chain editor of the audio-plug-in device over a fake plug-in service:
// the instrument first, effects after it, moves that keep the instrument
// first, and the chain stored in the records the host reads.
#include "../AppTestSupport.h"
#include "../midi/FakeAudioUnitService.h"
#include "../score/Chunks/ChunkTestSupport.h"

#include "Dialogs/Sound/AudioUnitSelectDialog.h"
#include "MIDI/AudioUnits/AudioUnitsPluginsModel.h"
#include "MIDI/AudioUnits/MacAudioComponent.h"
#include "Dialogs/Sound/AudioUnitsPlaybackSetupDialog.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::App;
using Fake = test::FakeAudioUnitService;

QStringList Rows(const Ui::CAudioUnitsPlaybackSetupDialog& form)
{
    QStringList rows;
    for (int row = 0; row < form.listWidget->count(); ++row)
        rows << form.listWidget->item(row)->text();
    return rows;
}

class AudioUnitsChainDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->InitializeHiddenProperties();
        m_fake->components = {
            {Fake::Description(kAudioUnitType_MusicDevice, FourCC("sine"), FourCC("TEST")), "Test: Sine"},
            {Fake::Description(kAudioUnitType_MusicDevice, FourCC("saw "), FourCC("TEST")), "Test: Saw"},
            {Fake::Description(kAudioUnitType_Effect, FourCC("verb"), FourCC("TEST")), "Test: Reverb"},
            {Fake::Description(kAudioUnitType_Effect, FourCC("dely"), FourCC("TEST")), "Test: Delay"},
        };
        m_chain = App()->GetHiddenPropertyValue_string(CAudioUnitsPluginsModel::kChain);
        App()->SetHiddenPropertyValue_string(CAudioUnitsPluginsModel::kChain, CString(""));
    }
    void TearDown() override { App()->SetHiddenPropertyValue_string(CAudioUnitsPluginsModel::kChain, m_chain); }

    // Runs the dialog: `act` plays the user; `pick` answers each select
    // dialog with the name to choose (empty: Cancel), and sees its types.
    int Run(const std::function<void(CAudioUnitsPlaybackSetupDialog*, Ui::CAudioUnitsPlaybackSetupDialog&)>& act,
            std::vector<QString> picks)
    {
        CAudioUnitsPlaybackSetupDialog dialog(nullptr, nullptr);
        std::size_t next = 0;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind != ModalRequest::Kind::Dialog)
                return QVariant(IDOK);
            return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
                if (auto* sheet = dynamic_cast<CAudioUnitSelectDialog*>(running)) {
                    QStringList types;
                    for (int i = 0; i < sheet->TypeBox()->count(); ++i)
                        types << sheet->TypeBox()->itemText(i);
                    sheetTypes.push_back(types.join(QStringLiteral(",")));
                    const QString name = next < picks.size() ? picks[next++] : QString();
                    // An effect is looked for among the effects.
                    if (sheet->TypeBox()->count() == 3) {
                        sheet->TypeBox()->setCurrentIndex(2);
                        sheet->OnUnitTypeComboSelEndOk();
                    }
                    const int at = sheet->NameBox()->findText(name);
                    auto* box = running->GetSafeHwnd()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                    if (at < 0) {
                        box->button(QDialogButtonBox::Cancel)->click();
                        return;
                    }
                    sheet->NameBox()->setCurrentIndex(at);
                    box->button(QDialogButtonBox::Ok)->click();
                    return;
                }
                auto* setup = static_cast<CAudioUnitsPlaybackSetupDialog*>(running);
                act(setup, *setup->Form());
                if (running->GetSafeHwnd() != nullptr && running->GetSafeHwnd()->isVisible())
                    setup->Form()->buttonBox->button(QDialogButtonBox::Cancel)->click();
            }));
        });
        return dialog.DoModal();
    }

    static std::string Stored()
    {
        return App()->GetHiddenPropertyValue_string(CAudioUnitsPluginsModel::kChain).GetString();
    }

    // The chain setting is read and written through the global owner.
    test::ScopedGlobalOwner m_global{App()};
    test::ScopedFakeAudioUnitService m_fake;
    CString m_chain;
    std::vector<QString> sheetTypes;
};

TEST_F(AudioUnitsChainDialogTest, TheInstrumentComesFirstThenEffectsAndOkStoresTheChain)
{
    const int end = Run(
        [](CAudioUnitsPlaybackSetupDialog* setup, Ui::CAudioUnitsPlaybackSetupDialog& form) {
            EXPECT_EQ(form.listWidget->count(), 0);
            EXPECT_FALSE(form.btnChange->isEnabled());
            form.btnAdd->click();
            form.btnAdd->click();
            form.btnAdd->click();
            EXPECT_EQ(Rows(form), (QStringList{"Test: Saw", "Test: Reverb", "Test: Delay"}));
            EXPECT_TRUE(setup->IsModified());
            // The instrument never moves, and nothing moves above it.
            form.listWidget->setCurrentRow(0);
            EXPECT_FALSE(form.btnMoveUp->isEnabled());
            EXPECT_FALSE(form.btnMoveDown->isEnabled());
            form.listWidget->setCurrentRow(1);
            EXPECT_FALSE(form.btnMoveUp->isEnabled());
            form.btnMoveDown->click();
            EXPECT_EQ(Rows(form), (QStringList{"Test: Saw", "Test: Delay", "Test: Reverb"}));
            EXPECT_EQ(form.listWidget->currentRow(), 2) << "the selection moves with the row";
            form.buttonBox->button(QDialogButtonBox::Ok)->click();
        },
        {"Test: Saw", "Test: Reverb", "Test: Delay"});
    EXPECT_EQ(end, IDOK);
    ASSERT_EQ(sheetTypes.size(), 3u);
    EXPECT_EQ(sheetTypes[0], QStringLiteral("Music Device")) << "the first unit is the instrument";
    EXPECT_EQ(sheetTypes[1], QStringLiteral("Music Effect,Format Converter,Effect"));
    // The host reads the chain: the instrument is its main plug-in.
    CAudioUnitsPluginsModel stored(CAudioUnitsPluginsModel::kChain);
    stored.LoadFromProperties();
    ASSERT_EQ(stored.rowCount(), 3) << Stored();
    EXPECT_TRUE(stored.HasMain());
    const auto* main = static_cast<const CAudioUnitsPluginsModel::AUPlugin*>(stored.At(0));
    EXPECT_EQ(std::string(main->name.GetString()), "Test: Saw");
    EXPECT_EQ(main->subtype, FourCC("saw "));
    EXPECT_EQ(std::string(stored.At(1)->name.GetString()), "Test: Delay");
}

TEST_F(AudioUnitsChainDialogTest, CancelKeepsTheStoredChainAndChangeReplacesTheRowInPlace)
{
    Run(
        [](CAudioUnitsPlaybackSetupDialog*, Ui::CAudioUnitsPlaybackSetupDialog& form) {
            form.btnAdd->click();
            form.btnAdd->click();
            EXPECT_FALSE(form.btnApply->isEnabled()) << "no device to open again";
            form.buttonBox->button(QDialogButtonBox::Ok)->click();
        },
        {"Test: Sine", "Test: Reverb"});
    const std::string applied = Stored();
    ASSERT_FALSE(applied.empty()) << "OK stores the changed chain";
    sheetTypes.clear();
    Run(
        [](CAudioUnitsPlaybackSetupDialog* setup, Ui::CAudioUnitsPlaybackSetupDialog& form) {
            EXPECT_EQ(Rows(form), (QStringList{"Test: Sine", "Test: Reverb"}));
            EXPECT_FALSE(setup->IsModified());
            form.listWidget->setCurrentRow(0);
            form.btnChange->click();
            EXPECT_EQ(Rows(form), (QStringList{"Test: Saw", "Test: Reverb"}));
            EXPECT_EQ(form.listWidget->currentRow(), 0);
            // A select dialog cancelled, and a unit already in the chain,
            // change nothing.
            form.btnAdd->click();
            form.btnAdd->click();
            EXPECT_EQ(Rows(form), (QStringList{"Test: Saw", "Test: Reverb"}));
            form.listWidget->setCurrentRow(1);
            form.btnRemove->click();
            EXPECT_EQ(Rows(form), (QStringList{"Test: Saw"}));
        },
        {"Test: Saw", "", "Test: Reverb"});
    EXPECT_EQ(sheetTypes.front(), QStringLiteral("Music Device")) << "changing the instrument";
    EXPECT_EQ(Stored(), applied) << "Cancel stores nothing";
}

} // namespace
} // namespace qn
