// The "MP3 Export" page of the program preferences: its form, the choices
// the dialog fills in, the stored values it shows and what it stores; a
// picture of the page for the documentation.
#include "Dialogs/Preferences/QNQtPropertiesMP3ExportPage.h"
#include "../AppTestSupport.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "App/Application/Quillatone4App.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>

#include <iostream>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::App;

std::vector<std::string> Items(const QComboBox* box)
{
    std::vector<std::string> items;
    for (int row = 0; row < box->count(); ++row)
        items.push_back(box->itemText(row).toStdString());
    return items;
}

TEST(MP3ExportPage, FormAsDesigned)
{
    QNQtPropertiesMP3ExportPage page;
    EXPECT_EQ(page.objectName(), QStringLiteral("PropertiesMP3ExportPage"));
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Form"));
    auto* group = page.findChild<QGroupBox*>(QStringLiteral("groupBox"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("MP3 Export"));
    const struct
    {
        const char* label;
        const char* text;
        const char* control;
        int id;
    } rows[] = {{"label", "Channeling", "comboBoxChanneling", 8368},
                {"label_2", "Bitrate", "comboBoxBitrate", 8369},
                {"label_3", "Quality", "comboBoxQuality", 8370},
                {"label_4", "Volume", "spinBoxGain", 8371}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.control);
        auto* label = page.findChild<QLabel*>(QString::fromLatin1(r.label));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), r.text);
        QWidget* control = page.findChild<QWidget*>(QString::fromLatin1(r.control));
        ASSERT_NE(control, nullptr);
        const QVariant tag = control->property("WPID");
        ASSERT_TRUE(tag.canConvert<ControlID>());
        EXPECT_EQ(tag.value<ControlID>().id, r.id);
    }
    auto* gain = page.findChild<QDoubleSpinBox*>(QStringLiteral("spinBoxGain"));
    EXPECT_EQ(gain->decimals(), 1);
    EXPECT_DOUBLE_EQ(gain->maximum(), 10.0);
    EXPECT_DOUBLE_EQ(gain->singleStep(), 0.1);
}

// The preferences dialog fills the page's choices, shows the stored values
// and stores the user's changes; the picture of the page is kept.
TEST(MP3ExportPage, TheDialogShowsAndStoresTheSettings)
{
    IPropertiesOwner* saved = CGProperties::getInstance();
    CGProperties::getInstance() = App();
    if (App()->GetPropertiesManager() == nullptr)
        App()->InitializeProperties();
    ASSERT_NE(App()->GetPropertiesManager(), nullptr);
    QNQtPropertiesMP3ExportPage::Register();
    const int modeBefore = App()->GetPropertyValue_int(8368);
    const int rateBefore = App()->GetPropertyValue_int(8369);
    const double volumeBefore = App()->GetPropertyValue_double(8371);
    App()->SetPropertyValue_int(8368, 2);
    App()->SetPropertyValue_int(8369, 1);
    App()->SetPropertyValue_double(8371, 0.4);
    std::vector<std::string> modes, rates, qualities;
    std::string shownMode, shownRate;
    double shownVolume = -1;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::Dialog)
            return 1;
        return QVariant::fromValue(DialogModalAction([&](CDialog* d) {
            auto* dialog = static_cast<CDialogPropertiesManager*>(d);
            QWidget* page = dialog->GetPageForm(QNQtPropertiesMP3ExportPage::kPageTitle);
            ASSERT_NE(page, nullptr);
            auto* mode = page->findChild<QComboBox*>(QStringLiteral("comboBoxChanneling"));
            auto* rate = page->findChild<QComboBox*>(QStringLiteral("comboBoxBitrate"));
            auto* quality = page->findChild<QComboBox*>(QStringLiteral("comboBoxQuality"));
            auto* volume = page->findChild<QDoubleSpinBox*>(QStringLiteral("spinBoxGain"));
            modes = Items(mode);
            rates = Items(rate);
            qualities = Items(quality);
            shownMode = mode->currentText().toStdString();
            shownRate = rate->currentText().toStdString();
            shownVolume = volume->value();
            // A picture of the page as the user sees it.
            const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
            if (QDir().mkpath(folder)) {
                const QString kept = QDir(folder).filePath(QStringLiteral("mp3-export-page.png"));
                if (page->grab().save(kept, "PNG"))
                    std::cout << "screenshot: " << kept.toStdString() << std::endl;
            }
            rate->setCurrentIndex(2);
            mode->setCurrentIndex(0);
            volume->setValue(1.5);
            dialog->OnOK();
        }));
    });
    App()->GetPropertiesManager()->DialogDoModal(nullptr, false, static_cast<int>(QNQtPropertiesMP3ExportPage::kPageTitle));
    EXPECT_EQ(modes, (std::vector<std::string>{"Mono", "Stereo", "Joint Stereo"}));
    EXPECT_EQ(rates, (std::vector<std::string>{"192 kbit/s (Common, high quality)", "224 kbit/s (High quality)",
                                               "256 kbit/s (Highest)"}));
    EXPECT_EQ(qualities.size(), 3u);
    EXPECT_EQ(shownMode, "Joint Stereo");
    EXPECT_EQ(shownRate, "224 kbit/s (High quality)");
    EXPECT_DOUBLE_EQ(shownVolume, 0.4);
    EXPECT_EQ(App()->GetPropertyValue_int(8369), 2);
    EXPECT_EQ(App()->GetPropertyValue_int(8368), 0);
    EXPECT_DOUBLE_EQ(App()->GetPropertyValue_double(8371), 1.5);
    App()->SetPropertyValue_int(8368, modeBefore);
    App()->SetPropertyValue_int(8369, rateBefore);
    App()->SetPropertyValue_double(8371, volumeBefore);
    CGProperties::getInstance() = saved;
}

} // namespace
} // namespace qn
