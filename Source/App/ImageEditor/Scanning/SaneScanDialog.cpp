#include "SaneScanDialog.h"

#include "ScannerDeviceManager.h"
#include "ScannerSignals.h"
#include "DialogSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

constexpr int kFinish = 1;
constexpr int kCancel = 2;

QString Tr(const char* text)
{
    return QCoreApplication::translate("CSaneScanDialog", text);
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
    QObject::connect(m_options, &QTableWidget::cellChanged, form, [this](int row, int column) {
        if (column == 1)
            ApplyOption(row, m_options->item(row, 1)->text());
    });
    QObject::connect(scan, &QPushButton::clicked, form, [this] { OnScan(); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, form, [this] { m_form->done(kFinish); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, form, [this] { m_form->done(kCancel); });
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
