#include "ScanSelectSourceDlg.h"

#include "IncreaseNumberOfDots.h"
#include "ScannerDeviceManager.h"
#include "ScannerSignals.h"
#include "DialogSeam.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpacerItem>

namespace qn {

namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;

QString Tr(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

} // namespace

CScanSelectSourceDlg::CScanSelectSourceDlg(CScannerDeviceManager& manager, QWidget* parent)
    : m_manager(manager), m_parent(parent)
{
}

CScanSelectSourceDlg::~CScanSelectSourceDlg()
{
    if (m_timer != nullptr)
        m_timer->stop();
}

void CScanSelectSourceDlg::OnInitDialog()
{
    m_form = std::make_unique<QDialog>(m_parent != nullptr ? m_parent : QApplication::activeWindow());
    QDialog* form = m_form.get();
    form->setObjectName(QStringLiteral("CScanSelectSourceDlg"));
    form->setWindowTitle(Tr("CScanSelectSourceDlg", "Select Source"));
    form->resize(406, 258);
    auto* grid = new QGridLayout(form);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_list = new QListWidget(form);
    m_list->setObjectName(QStringLiteral("listWidget"));
    grid->addWidget(m_list, 0, 0, 1, 2);
    m_status = new QLabel(form);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    grid->addWidget(m_status, 1, 0, 1, 2);
    m_refresh = new QPushButton(Tr("CScanSelectSourceDlg", "Refresh"), form);
    m_refresh->setObjectName(QStringLiteral("btnRefresh"));
    grid->addWidget(m_refresh, 2, 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, form);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttons, 2, 1);
    QObject::connect(buttons, &QDialogButtonBox::accepted, form, [this] {
        OnOK();
        m_form->done(kOk);
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, form, [this] { m_form->done(kCancel); });

    m_timer = new QTimer(form);
    m_timer->setInterval(500);
    QObject::connect(m_timer, &QTimer::timeout, form, [this] { OnTimer(kDotsTimer); });
    m_timer->start();
    if (auto* reporter = qobject_cast<CScannerSignals*>(m_manager.GetSignals())) {
        QObject::connect(reporter, &CScannerSignals::deviceListRefreshed, form, [this] {
            UpdateDeviceList();
            m_status->setText(m_list->count() > 0 ? QStringLiteral("Device list refreshed") : NoScannerText());
            m_refresh->setEnabled(true);
        });
    }
    QObject::connect(m_refresh, &QPushButton::clicked, form, [this] { RefreshDeviceList(); });
    if (m_manager.ShouldRefreshDeviceList())
        RefreshDeviceList();
    UpdateDeviceList();
}

QString CScanSelectSourceDlg::NoScannerText()
{
    return Tr("CScanSelectSourceDlg",
              "No scanner was found. SANE finds a scanner that is switched on and connected by USB when its "
              "back end is installed (the sane-backends package, or the maker's driver), and a network scanner "
              "named in /etc/sane.d/net.conf; \"scanimage -L\" lists what SANE sees. Then press Refresh.");
}

void CScanSelectSourceDlg::RefreshDeviceList()
{
    m_status->setText(Tr("qn::CDialog", "Refreshing device list."));
    m_refresh->setEnabled(false);
    m_manager.RefreshDeviceList();
}

void CScanSelectSourceDlg::UpdateDeviceList()
{
    m_list->clear();
    const CString selected = m_manager.GetSelectedDevice();
    QListWidgetItem* current = nullptr;
    for (const CScannerDeviceProperties& device : m_manager.GetDevices()) {
        auto* item = new QListWidgetItem(QString::fromUtf8(device.m_name.GetString()), m_list);
        item->setData(Qt::UserRole, QString::fromUtf8(device.m_id.GetString()));
        item->setToolTip(QString::fromUtf8(device.m_location.GetString()));
        if (!selected.IsEmpty() && device.m_id.Compare(selected) == 0)
            current = item;
    }
    if (current != nullptr)
        current->setSelected(true);
}

void CScanSelectSourceDlg::OnTimer(int id)
{
    // The dots grow while the list is refreshed only.
    if (id == kDotsTimer && !m_refresh->isEnabled())
        m_status->setText(QString::fromUtf8(IncreaseNumberOfDots(CString(m_status->text()), 6).GetString()));
}

void CScanSelectSourceDlg::OnOK()
{
    QListWidgetItem* chosen = nullptr;
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (!selected.isEmpty())
        chosen = selected.first();
    else if (m_list->count() > 0)
        chosen = m_list->item(0);
    if (chosen == nullptr)
        return;
    CScannerDeviceProperties device;
    device.m_id = CString(chosen->data(Qt::UserRole).toString());
    device.m_name = CString(chosen->text());
    device.m_location = CString(chosen->toolTip());
    CScannerDeviceManager::SetDefaultDevice(device);
}

int CScanSelectSourceDlg::DoModal()
{
    QVariant answer;
    if (AskDialogSeam(QStringLiteral("CScanSelectSourceDlg"), &answer)) {
        // The answer may pick a row of the list as it stands.
        const int code = AnsweredCode(answer);
        const QVariantList parts = answer.toList();
        if (code == kOk && answer.type() == QVariant::List && parts.size() >= 2) {
            OnInitDialog();
            const int row = parts.at(1).toInt();
            if (row >= 0 && row < m_list->count())
                m_list->item(row)->setSelected(true);
            OnOK();
        }
        return code;
    }
    OnInitDialog();
    const int result = m_form->exec();
    m_timer->stop();
    return result == kOk ? kOk : kCancel;
}

void CSelectScannerDlg::BuildForm(QDialog& dialog)
{
    const char* context = "CSelectScannerDlg";
    dialog.setObjectName(QString::fromLatin1(context));
    dialog.setWindowTitle(Tr(context, "Select Scanner"));
    dialog.resize(418, 138);
    auto* grid = new QGridLayout(&dialog);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* label = new QLabel(Tr(context, "You may scan with the scanning program of your desktop (such as Simple "
                                         "Scan or XSane), which reaches your scanner through SANE. Scan at 300 to "
                                         "400 dpi and in grayscale, and save the pages as TIFF or PDF."),
                             &dialog);
    label->setObjectName(QStringLiteral("label"));
    label->setMinimumSize(400, 45);
    label->setWordWrap(true);
    grid->addWidget(label, 0, 0, 1, 3);
    auto* desktop = new QRadioButton(Tr(context, "Always use the desktop's scanning program"), &dialog);
    desktop->setObjectName(QStringLiteral("radioButtonUseImgCapture"));
    grid->addWidget(desktop, 1, 0, 1, 3);
    auto* own = new QRadioButton(Tr(context, "Always use your scanner's software"), &dialog);
    own->setObjectName(QStringLiteral("radioButtonUseScannerSoftware"));
    grid->addWidget(own, 2, 0, 1, 3);
    auto* never = new QCheckBox(Tr(context, "Save these choices and don't open again."), &dialog);
    never->setObjectName(QStringLiteral("checkBoxNeverShowAgain"));
    grid->addWidget(never, 3, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 1);
    auto* box = new QDialogButtonBox(&dialog);
    box->setObjectName(QStringLiteral("buttonBox"));
    auto* select = new QPushButton(Tr(context, "Select Scanner"), &dialog);
    select->setObjectName(QStringLiteral("btnSelectScanner"));
    box->addButton(select, QDialogButtonBox::AcceptRole);
    grid->addWidget(box, 3, 3);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, [&dialog] { dialog.done(kOk); });
}

int CSelectScannerDlg::DoModal()
{
    QVariant answer;
    if (AskDialogSeam(QStringLiteral("CSelectScannerDlg"), &answer)) {
        const QVariantList parts = answer.toList();
        if (answer.type() == QVariant::List && parts.size() >= 2)
            m_neverShowAgain = parts.at(1).toBool() ? 1 : 0;
        return AnsweredCode(answer);
    }
    QDialog dialog(m_parent != nullptr ? m_parent : QApplication::activeWindow());
    BuildForm(dialog);
    const int result = dialog.exec() == kOk ? kOk : kCancel;
    if (auto* never = dialog.findChild<QCheckBox*>(QStringLiteral("checkBoxNeverShowAgain")))
        m_neverShowAgain = never->isChecked() ? 1 : 0;
    return result;
}

} // namespace qn
