#include "Dialogs/Preferences/QNQtPropertiesMP3ExportPage.h"

#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("PropertiesMP3ExportPage", text);
}

// The rows of the group box: label name and text, control name and the
// setting it edits.
struct Row
{
    const char* labelName;
    const char* labelText;
    const char* controlName;
    int setting;
};
constexpr Row kRows[] = {
    {"label", "Channeling", "comboBoxChanneling", 8368},
    {"label_2", "Bitrate", "comboBoxBitrate", 8369},
    {"label_3", "Quality", "comboBoxQuality", 8370},
    {"label_4", "Volume", "spinBoxGain", 8371},
};

} // namespace

QNQtPropertiesMP3ExportPage::QNQtPropertiesMP3ExportPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesMP3ExportPage"));
    resize(404, 292);
    setWindowTitle(Tr("Form"));
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto* group = new QGroupBox(Tr("MP3 Export"), this);
    group->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(group);
    grid->setObjectName(QStringLiteral("gridLayout"));
    for (int row = 0; row < static_cast<int>(std::size(kRows)); ++row) {
        const Row& r = kRows[row];
        auto* label = new QLabel(Tr(r.labelText), group);
        label->setObjectName(QString::fromLatin1(r.labelName));
        grid->addWidget(label, row, 0);
        QWidget* control = nullptr;
        if (r.setting == 8371) {
            auto* gain = new QDoubleSpinBox(group);
            gain->setDecimals(1);
            gain->setMaximum(10.0);
            gain->setSingleStep(0.1);
            gain->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            control = gain;
        } else {
            control = new QComboBox(group);
        }
        control->setObjectName(QString::fromLatin1(r.controlName));
        CWnd::SetControlID(control, r.setting, 0);
        grid->addWidget(control, row, 2);
    }
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    pageLayout->addWidget(group);
    pageLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void QNQtPropertiesMP3ExportPage::Register()
{
    CDialogPropertiesManager::RegisterPageForm(
        kPageTitle, [](CDialogPropertiesManager*) { return new QNQtPropertiesMP3ExportPage(nullptr); });
}

} // namespace qn
