#include "SaneScanDialog.h"

#include "ScannerDeviceManager.h"
#include "ScannerSignals.h"
#include "DialogSeam.h"
#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "Mac/MacMFC/Core/Unit.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "UIResources/StringTable.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace qn {

namespace {

constexpr int kFinish = 1;
constexpr int kCancel = 2;

QString Tr(const char* text)
{
    return QCoreApplication::translate("CSaneScanDialog", text);
}

// The scan area's options (SANE's standard names).
const char* const kAreaLeft = "tl-x";
const char* const kAreaTop = "tl-y";
const char* const kAreaRight = "br-x";
const char* const kAreaBottom = "br-y";

const CScannerOption* FindOption(const std::vector<CScannerOption>& options, const char* name)
{
    for (const CScannerOption& option : options)
        if (option.name == QLatin1String(name))
            return &option;
    return nullptr;
}

// A length in inches in the option's unit; 0 for an option of another unit.
double InUnitOf(const CScannerOption& option, double inches, double resolution)
{
    switch (option.unit) {
    case CScannerOption::kMillimetre: return inches * 25.4;
    case CScannerOption::kPixel: return inches * resolution;
    default: return 0;
    }
}

} // namespace

CSaneScanDialog::CSaneScanDialog(CScannerDeviceManager& manager, QWidget* parent)
    : m_manager(manager), m_parent(parent)
{
}

CSaneScanDialog::~CSaneScanDialog()
{
    for (IMGSTRUCT** page : m_pages) {
        FreeImg(*page);
        delete page;
    }
}

std::vector<IMGSTRUCT**> CSaneScanDialog::TakeImagePages()
{
    std::vector<IMGSTRUCT**> pages;
    pages.swap(m_pages);
    return pages;
}

void CSaneScanDialog::OnInitDialog()
{
    m_form = std::make_unique<QDialog>(m_parent != nullptr ? m_parent : QApplication::activeWindow());
    QDialog* form = m_form.get();
    form->setObjectName(QStringLiteral("CSaneScanDialog"));
    form->setWindowTitle(Tr("Scan"));
    form->resize(520, 480);
    auto* layout = new QVBoxLayout(form);
    m_devices = new QComboBox(form);
    m_devices->setObjectName(QStringLiteral("devices"));
    layout->addWidget(m_devices);
    auto* area = new QFormLayout;
    m_pageSizes = new QComboBox(form);
    m_pageSizes->setObjectName(QStringLiteral("pageSizes"));
    for (const PageSize& size : LoadPageSizes())
        m_pageSizes->addItem(size.name.trimmed());
    area->addRow(Tr("Page size:"), m_pageSizes);
    layout->addLayout(area);
    m_options = new QTableWidget(0, 2, form);
    m_options->setObjectName(QStringLiteral("options"));
    m_options->setHorizontalHeaderLabels({Tr("Setting"), Tr("Value")});
    m_options->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_options, 1);
    m_status = new QLabel(form);
    m_status->setObjectName(QStringLiteral("status"));
    layout->addWidget(m_status);
    auto* buttons = new QDialogButtonBox(form);
    QPushButton* scan = buttons->addButton(Tr("Scan"), QDialogButtonBox::ActionRole);
    scan->setObjectName(QStringLiteral("btnScan"));
    QPushButton* finish = buttons->addButton(Tr("Finish"), QDialogButtonBox::AcceptRole);
    finish->setObjectName(QStringLiteral("btnFinish"));
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    for (const CScannerDeviceProperties& device : m_manager.GetDevices())
        m_devices->addItem(QString::fromUtf8(device.m_name.GetString()), QString::fromUtf8(device.m_id.GetString()));
    const QString selected = QString::fromUtf8(m_manager.GetSelectedDevice().GetString());
    if (!selected.isEmpty())
        m_devices->setCurrentIndex(std::max(0, m_devices->findData(selected)));
    ShowOptions();

    if (auto* reporter = qobject_cast<CScannerSignals*>(m_manager.GetSignals()))
        QObject::connect(reporter, &CScannerSignals::status, form,
                         [this](const CString& text) { m_status->setText(QString::fromUtf8(text.GetString())); });
    QObject::connect(m_devices, qOverload<int>(&QComboBox::activated), form, [this](int row) { SelectDevice(row); });
    QObject::connect(m_pageSizes, qOverload<int>(&QComboBox::activated), form,
                     [this](int row) { SelectPageSize(row); });
    QObject::connect(m_options, &QTableWidget::cellChanged, form, [this](int row, int column) {
        if (column == 1)
            ApplyOption(row, m_options->item(row, 1)->text());
    });
    QObject::connect(scan, &QPushButton::clicked, form, [this] { OnScan(); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, form, [this] { m_form->done(kFinish); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, form, [this] { m_form->done(kCancel); });
    ShowAdvice();
}

std::vector<CSaneScanDialog::PageSize> CSaneScanDialog::LoadPageSizes()
{
    // Letter, A4 and Legal, as the page forms number them.
    static constexpr unsigned int kNames[] = {24701, 24700, 24702};
    std::vector<PageSize> sizes;
    for (int form = CUnit::Letter; form <= CUnit::Legal; ++form)
        sizes.push_back({GetMFCString(kNames[form]), CUnit::PageFormWidth(form), CUnit::PageFormHeight(form)});
    return sizes;
}

void CSaneScanDialog::ShowAdvice()
{
    IPropertiesOwner* settings = CGProperties::getInstance();
    if (settings == nullptr || !settings->GetHiddenPropertyValue_bool(kAdviceSetting))
        return;
    const QByteArray title = Tr("Scanner Settings").toUtf8();
    const QByteArray text = Tr("To properly scan your music, follow these steps.\n\n"
                               "Choose these settings:\n\n"
                               "Scan source: Flatbed\n"
                               "Scan mode: Lineart (Black & White)\n"
                               "Resolution: 300 dpi\n"
                               "Page size: the size of your music\n"
                               "Image correction: None")
                                .toUtf8();
    const QByteArray check = Tr("Do not show this window again.").toUtf8();
    CCheckedMessageBox box;
    box.DoMessageBox(title.constData(), text.constData(), check.constData(), MB_OKCANCEL | MB_ICONINFORMATION, 0);
    if (box.GetCheck() != 0)
        settings->SetHiddenPropertyValue_bool(kAdviceSetting, false);
}

bool CSaneScanDialog::SelectPageSize(int row)
{
    const std::vector<PageSize> sizes = LoadPageSizes();
    if (row < 0 || row >= static_cast<int>(sizes.size()))
        return false;
    const std::vector<CScannerOption> options = m_manager.GetOptions();
    const CScannerOption* right = FindOption(options, kAreaRight);
    const CScannerOption* bottom = FindOption(options, kAreaBottom);
    const CScannerOption* resolution = FindOption(options, "resolution");
    const double dpi = resolution != nullptr ? resolution->value.toDouble() : 0;
    const PageSize& size = sizes[static_cast<size_t>(row)];
    const double width = right != nullptr ? InUnitOf(*right, size.width, dpi) : 0;
    const double height = bottom != nullptr ? InUnitOf(*bottom, size.height, dpi) : 0;
    bool set = width > 0 && height > 0;
    if (set) {
        // The corner first, so that the far corner is never left of it.
        set = m_manager.SetOption(QLatin1String(kAreaLeft), QStringLiteral("0")) &&
              m_manager.SetOption(QLatin1String(kAreaTop), QStringLiteral("0")) &&
              m_manager.SetOption(QLatin1String(kAreaRight), QString::number(width, 'f', 2)) &&
              m_manager.SetOption(QLatin1String(kAreaBottom), QString::number(height, 'f', 2));
    }
    ShowOptions();
    if (!set)
        m_status->setText(Tr("The scanner does not take this page size."));
    return set;
}

void CSaneScanDialog::ShowPageSize()
{
    if (m_pageSizes == nullptr)
        return;
    const std::vector<CScannerOption> options = m_manager.GetOptions();
    const CScannerOption* left = FindOption(options, kAreaLeft);
    const CScannerOption* top = FindOption(options, kAreaTop);
    const CScannerOption* right = FindOption(options, kAreaRight);
    const CScannerOption* bottom = FindOption(options, kAreaBottom);
    const CScannerOption* resolution = FindOption(options, "resolution");
    const double dpi = resolution != nullptr ? resolution->value.toDouble() : 0;
    int shown = -1;
    if (left != nullptr && top != nullptr && right != nullptr && bottom != nullptr && left->value.toDouble() == 0 &&
        top->value.toDouble() == 0) {
        const std::vector<PageSize> sizes = LoadPageSizes();
        for (size_t i = 0; i < sizes.size(); ++i) {
            const double width = InUnitOf(*right, sizes[i].width, dpi);
            const double height = InUnitOf(*bottom, sizes[i].height, dpi);
            const double tolerance = right->unit == CScannerOption::kPixel ? 1.0 : 0.5;
            if (width > 0 && std::abs(right->value.toDouble() - width) < tolerance &&
                std::abs(bottom->value.toDouble() - height) < tolerance)
                shown = static_cast<int>(i);
        }
    }
    const QSignalBlocker blocker(m_pageSizes);
    m_pageSizes->setCurrentIndex(shown);
}

void CSaneScanDialog::SelectDevice(int row)
{
    if (row < 0 || row >= m_devices->count())
        return;
    m_manager.SelectDevice(CString(m_devices->itemData(row).toString()));
    ShowOptions();
}

void CSaneScanDialog::ShowOptions()
{
    const QSignalBlocker blocker(m_options);
    m_options->setRowCount(0);
    for (const CScannerOption& option : m_manager.GetOptions()) {
        const int row = m_options->rowCount();
        m_options->insertRow(row);
        auto* title = new QTableWidgetItem(option.title);
        title->setData(Qt::UserRole, option.name);
        title->setFlags(Qt::ItemIsEnabled);
        if (!option.offered.isEmpty())
            title->setToolTip(option.offered.join(QStringLiteral(", ")));
        m_options->setItem(row, 0, title);
        auto* value = new QTableWidgetItem(option.value);
        if (!option.settable)
            value->setFlags(Qt::ItemIsEnabled);
        m_options->setItem(row, 1, value);
    }
    ShowPageSize();
}

bool CSaneScanDialog::ApplyOption(int row, const QString& value)
{
    if (row < 0 || row >= m_options->rowCount())
        return false;
    const QString name = m_options->item(row, 0)->data(Qt::UserRole).toString();
    const bool set = m_manager.SetOption(name, value);
    // A change may change others (the mode makes the depth active, ...).
    ShowOptions();
    return set;
}

bool CSaneScanDialog::OnScan()
{
    if (static_cast<int>(m_pages.size()) >= kMaxPages) {
        m_status->setText(Tr("The scan holds 128 pages, the most one image document takes."));
        return false;
    }
    IMGSTRUCT** page = m_manager.AcquireImage(0);
    if (page == nullptr)
        return false;
    m_pages.push_back(page);
    m_status->setText(Tr("Pages scanned: %1").arg(m_pages.size()));
    return true;
}

int CSaneScanDialog::DoModal()
{
    QVariant answer;
    if (AskDialogSeam(QStringLiteral("CSaneScanDialog"), &answer))
        return AnsweredCode(answer);
    OnInitDialog();
    const int result = m_form->exec() == kFinish ? kFinish : kCancel;
    if (result != kFinish) {
        for (IMGSTRUCT** page : TakeImagePages()) {
            FreeImg(*page);
            delete page;
        }
    }
    return result;
}

} // namespace qn
