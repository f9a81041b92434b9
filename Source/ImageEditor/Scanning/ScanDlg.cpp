// The scan dialog's form, settings, controls and life; its acquisition
// flows are in ScanDlgFlows.cpp.
#include "ImageEditor/Scanning/ScanDlg.h"

#include "ImageEditor/PreviewWnd.h"
#include "ImageEditor/Scanning/ScanSelectSourceDlg.h"
#include "ImageEditor/Scanning/ScannerDeviceManager.h"
#include "ImageEditor/Scanning/ScannerSignals.h"
#include "ImageEditor/Scanning/IncreaseNumberOfDots.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "ImageEditor/Scanning/DialogSeam.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

constexpr unsigned int kOptionsSetting = 208;
constexpr unsigned int kResolutionSetting = 209;
constexpr unsigned int kBrightnessSetting = 210;
constexpr unsigned int kPixelDepthSetting = 216;
constexpr std::uint32_t kDefaultOptions = 0x196;
constexpr int kDefaultResolution = 300;
constexpr int kDefaultBrightness = -25;

IPropertiesOwner* Settings()
{
    return CGProperties::getInstance();
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("CScanDlg", text);
}

} // namespace

CScanDlg::CScanDlg(QWidget* parent) : CScanDlg(CScannerDeviceManager::Get(), parent) {}

CScanDlg::CScanDlg(CScannerDeviceManager& manager, QWidget* parent)
    : m_manager(manager), m_parent(parent), m_self(std::make_shared<CScanDlg*>(this))
{
}

CScanDlg::~CScanDlg()
{
    m_self.reset();
    if (QObject* signals_ = m_manager.GetSignals())
        QObject::disconnect(signals_, nullptr, m_form.get(), nullptr);
    m_manager.CloseSelectedDevice();
    if (!m_handedOver)
        DestroyImages(0);
}

bool CScanDlg::IsScannerPresent()
{
    return CScannerDeviceManager::Get().IsAvailable();
}

int CScanDlg::GetPixelDepth()
{
    IPropertiesOwner* settings = Settings();
    return settings != nullptr ? settings->GetHiddenPropertyValue_int(kPixelDepthSetting) : 8;
}

bool CScanDlg::SelectSource()
{
    return SelectSourceOf(CScannerDeviceManager::Get(), nullptr);
}

bool CScanDlg::SelectSourceOf(CScannerDeviceManager& manager, QWidget* parent)
{
    if (IPropertiesOwner* settings = Settings())
        settings->SetHiddenPropertyValue_int(kPixelDepthSetting, 8);
    CScanSelectSourceDlg dialog(manager, parent);
    return dialog.DoModal() == IDOK;
}

QCheckBox* CScanDlg::GetCheck(int id) const
{
    return m_form != nullptr ? m_form->findChild<QCheckBox*>(QString::number(id)) : nullptr;
}

QPushButton* CScanDlg::GetButton(int id) const
{
    return m_form != nullptr ? m_form->findChild<QPushButton*>(QString::number(id)) : nullptr;
}

void CScanDlg::GetProfile()
{
    IPropertiesOwner* settings = Settings();
    const std::uint32_t options = settings != nullptr ? settings->GetHiddenPropertyValue_dword(kOptionsSetting)
                                                      : kDefaultOptions;
    const int resolution =
        settings != nullptr ? settings->GetHiddenPropertyValue_int(kResolutionSetting) : kDefaultResolution;
    const int brightness =
        settings != nullptr ? settings->GetHiddenPropertyValue_int(kBrightnessSetting) : kDefaultBrightness;
    const CScanProfile profile = CScanProfile::FromSettings(options, resolution, brightness);
    m_resolution = m_savedResolution = profile.resolution;
    m_brightness = profile.brightness;
    m_deskew = profile.deskew;
    m_autoResolution = profile.autoResolution;
    m_multiPage = profile.multiPage;
    // A clear bit leaves the box as it is.
    if (profile.preview)
        GetCheck(kIdAutoPreview)->setChecked(true);
    if (profile.cropping)
        GetCheck(kIdCropping)->setChecked(true);
    if (profile.invert)
        GetCheck(kIdInvert)->setChecked(true);
}

void CScanDlg::SetProfile()
{
    IPropertiesOwner* settings = Settings();
    if (settings == nullptr)
        return;
    settings->SetHiddenPropertyValue_int(kResolutionSetting, m_savedResolution);
    settings->SetHiddenPropertyValue_int(kBrightnessSetting, m_brightness);
    CScanProfile profile;
    profile.deskew = m_deskew != 0;
    profile.preview = GetCheck(kIdAutoPreview)->isChecked();
    profile.cropping = GetCheck(kIdCropping)->isChecked();
    profile.invert = GetCheck(kIdInvert)->isChecked();
    profile.autoResolution = m_autoResolution != 0;
    settings->SetHiddenPropertyValue_dword(kOptionsSetting,
                                           profile.OptionsToStore(settings->GetHiddenPropertyValue_dword(kOptionsSetting)));
}

void CScanDlg::BuildForm()
{
    m_form = std::make_unique<QDialog>(m_parent != nullptr ? m_parent : QApplication::activeWindow());
    QDialog* form = m_form.get();
    form->setObjectName(QStringLiteral("CScanDlg"));
    form->setWindowTitle(Tr("Scan"));
    form->resize(661, 445);
    auto* grid = new QGridLayout(form);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    m_previewLabel = new QLabel(form);
    m_previewLabel->setObjectName(QStringLiteral("previewFrame"));
    m_previewLabel->setFrameShape(QFrame::Panel);
    m_previewLabel->setFrameShadow(QFrame::Sunken);
    m_previewLabel->setMinimumSize(300, 370);
    m_previewLabel->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_previewLabel, 0, 0, 11, 1);

    auto* scanner = new QGroupBox(Tr("Scanner"), form);
    auto* scannerGrid = new QGridLayout(scanner);
    scannerGrid->setHorizontalSpacing(12);
    scannerGrid->addWidget(new QLabel(Tr("Resolution"), scanner), 0, 0);
    m_resolutionBar = new QScrollBar(Qt::Horizontal, scanner);
    m_resolutionBar->setObjectName(QStringLiteral("1169"));
    m_resolutionBar->setMinimumWidth(90);
    m_resolutionBar->setRange(kMinResolution, kMaxResolution);
    scannerGrid->addWidget(m_resolutionBar, 0, 2);
    m_resolutionLabel = new QLabel(scanner);
    m_resolutionLabel->setObjectName(QStringLiteral("1089"));
    scannerGrid->addWidget(m_resolutionLabel, 0, 4);
    grid->addWidget(scanner, 0, 1, 1, 2);

    auto makeCheck = [form](QWidget* box, QVBoxLayout* layout, int id, const char* text) {
        auto* check = new QCheckBox(Tr(text), box);
        check->setObjectName(QString::number(id));
        layout->addWidget(check);
        return check;
    };
    auto* automatic = new QGroupBox(Tr("Automatic"), form);
    auto* automaticLayout = new QVBoxLayout(automatic);
    makeCheck(automatic, automaticLayout, kIdAutoResolution, "Resolution");
    makeCheck(automatic, automaticLayout, kIdCropping, "Cropping");
    makeCheck(automatic, automaticLayout, kIdAutoPreview, "Preview");
    grid->addWidget(automatic, 1, 1, 5, 1);
    auto* processing = new QGroupBox(Tr("Image processing"), form);
    auto* processingLayout = new QVBoxLayout(processing);
    makeCheck(processing, processingLayout, kIdDeskew, "Deskew");
    makeCheck(processing, processingLayout, kIdInvert, "Invert");
    grid->addWidget(processing, 6, 1, 5, 1);

    auto* device = new QGroupBox(Tr("Device"), form);
    auto* deviceLayout = new QVBoxLayout(device);
    m_deviceLabel = new QLabel(device);
    m_deviceLabel->setObjectName(QStringLiteral("labelDevice"));
    m_deviceLabel->setMinimumSize(160, 20);
    deviceLayout->addWidget(m_deviceLabel);
    grid->addWidget(device, 1, 2);
    auto makeButton = [form, grid](int id, const char* text, int row) {
        auto* button = new QPushButton(Tr(text), form);
        button->setObjectName(QString::number(id));
        grid->addWidget(button, row, 2);
        return button;
    };
    QPushButton* select = makeButton(kIdSelectScanner, "Select Scanner", 3);
    QPushButton* defaults = makeButton(kIdDefault, "Reset to Default", 4);
    QPushButton* preview = makeButton(kIdPreview, "Preview", 7);
    QPushButton* finalScan = makeButton(kIdFinalScan, "Final Scan", 8);
    QPushButton* cancel = makeButton(IDCANCEL, "Cancel", 9);
    m_statusLabel = new QLabel(form);
    m_statusLabel->setObjectName(QStringLiteral("labelStatus"));
    grid->addWidget(m_statusLabel, 15, 0, 1, 3);

    QObject::connect(finalScan, &QPushButton::clicked, form, [this] { OnScanScan(); });
    QObject::connect(preview, &QPushButton::clicked, form, [this] { OnScanPreview(); });
    QObject::connect(defaults, &QPushButton::clicked, form, [this] { OnDefault(); });
    QObject::connect(cancel, &QPushButton::clicked, form, [this] { OnCancel(); });
    QObject::connect(select, &QPushButton::clicked, form, [this] {
        if (SelectSourceOf(m_manager, m_form.get()))
            OpenDefaultDevice();
    });
    QObject::connect(GetCheck(kIdDeskew), &QCheckBox::toggled, form, [this] { OnAutoDeskewCheck(); });
    QObject::connect(GetCheck(kIdAutoResolution), &QCheckBox::toggled, form, [this] { OnAutoResolution(); });
    QObject::connect(GetCheck(kIdCropping), &QCheckBox::toggled, form, [this] { ShowPreview(); });
    QObject::connect(m_resolutionBar, &QScrollBar::actionTriggered, form, [this](int action) {
        // Qt's actions as the Win32 codes of the scroll rule.
        static constexpr int kCodes[] = {-1, 1, 0, 3, 2, 7, 6, 5, 4};
        const int code = action >= 0 && action < 9 ? kCodes[action] : -1;
        m_shownResolution = ResolutionScroll(m_shownResolution, code, m_resolutionBar->sliderPosition());
        m_resolution = m_shownResolution;
        if (!m_autoResolution)
            m_savedResolution = m_resolution;
        ShowResolution();
    });
    QObject::connect(form, &QDialog::rejected, form, [this] {
        if (m_endCode == 0)
            OnCancel();
    });

    m_dotsTimer = new QTimer(form);
    m_dotsTimer->setInterval(500);
    QObject::connect(m_dotsTimer, &QTimer::timeout, form, [this] { OnTimer(kDotsTimer); });
    m_readyTimer = new QTimer(form);
    m_readyTimer->setInterval(250);
    QObject::connect(m_readyTimer, &QTimer::timeout, form, [this] { OnTimer(kReadyTimer); });
}

void CScanDlg::ConnectSignals()
{
    auto* reporter = qobject_cast<CScannerSignals*>(m_manager.GetSignals());
    if (reporter == nullptr)
        return;
    QDialog* form = m_form.get();
    // Queued for emissions of other threads: the dialog is the context.
    QObject::connect(reporter, &CScannerSignals::status, form, [this](const CString& text) { SetStatus(text); });
    QObject::connect(reporter, &CScannerSignals::ready, form, [this] {
        EnableButtons(true);
        if (GetCheck(kIdAutoPreview)->isChecked())
            PostTask(&CScanDlg::OnScanPreview);
    });
    QObject::connect(reporter, &CScannerSignals::unready, form, [this] { EnableButtons(false); });
    QObject::connect(reporter, &CScannerSignals::deviceChanged, form, [this](const CString& id) {
        QString name;
        for (const CScannerDeviceProperties& device : m_manager.GetDevices())
            if (device.m_id.Compare(id) == 0)
                name = QString::fromUtf8(device.m_name.GetString());
        if (name.isEmpty())
            name = QString::fromUtf8(CScannerDeviceManager::GetDefaultDevice().m_name.GetString());
        m_deviceLabel->setText(m_deviceLabel->fontMetrics().elidedText(name, Qt::ElideRight,
                                                                       std::max(m_deviceLabel->width(), 160)));
    });
    QObject::connect(reporter, &CScannerSignals::deviceRequested, form,
                     [this] { GetButton(kIdSelectScanner)->setEnabled(false); });
    QObject::connect(reporter, &CScannerSignals::deviceAnswered, form,
                     [this] { GetButton(kIdSelectScanner)->setEnabled(true); });
}

void CScanDlg::OnInitDialog()
{
    BuildForm();
    GetProfile();
    m_pageCount = 0;
    m_pagesToScan = 1;
    m_shownResolution = m_resolution;
    m_previewOriginal.reset();
    m_previewDeskewed.reset();
    m_previewShown.reset();
    m_skewAngle = 0.0;
    m_pages.fill(nullptr);
    m_previewWnd = std::make_unique<CPreviewWnd>();
    m_previewPresent = 0;
    m_selection = CRect(0, 0, 0, 0);
    m_dotsTimer->start();
    {
        const QSignalBlocker blocker(GetCheck(kIdDeskew));
        GetCheck(kIdDeskew)->setChecked(m_deskew != 0);
    }
    {
        const QSignalBlocker blocker(GetCheck(kIdAutoResolution));
        GetCheck(kIdAutoResolution)->setChecked(m_autoResolution != 0);
    }
    OnAutoDeskewCheck();
    GetCheck(kIdCropping)->setEnabled(false);
    m_batchActive = 0;
    OnAutoResolution();
    ConnectSignals();
    if (!OpenDefaultDevice() && SelectSourceOf(m_manager, m_form.get()))
        OpenDefaultDevice();
    // Enabled again by the ready signal, unless it came already.
    EnableButtons(m_manager.IsTransferReady());
}

bool CScanDlg::OpenDefaultDevice()
{
    if (auto* reporter = qobject_cast<CScannerSignals*>(m_manager.GetSignals()))
        emit reporter->status(CString(Tr("Selecting device...")));
    const CScannerDeviceProperties device = CScannerDeviceManager::GetDefaultDevice();
    if (!device.m_id.IsEmpty() && m_manager.SelectDevice(device.m_id)) {
        if (m_deviceLabel->text().isEmpty())
            m_deviceLabel->setText(QString::fromUtf8(device.m_name.GetString()));
        return true;
    }
    m_deviceLabel->clear();
    return false;
}

void CScanDlg::EnableButtons(bool enable)
{
    for (int id : {kIdPreview, kIdFinalScan, kIdDefault, static_cast<int>(IDCANCEL)})
        if (QPushButton* button = GetButton(id))
            button->setEnabled(enable);
}

void CScanDlg::SetStatus(const CString& text)
{
    if (m_statusLabel != nullptr)
        m_statusLabel->setText(QString::fromUtf8(text.GetString()));
}

void CScanDlg::ShowResolution()
{
    const QSignalBlocker blocker(m_resolutionBar);
    m_resolutionBar->setValue(m_shownResolution);
    m_resolutionLabel->setText(QString::fromUtf8(ResolutionText(static_cast<unsigned>(m_shownResolution))));
}

void CScanDlg::OnAutoResolution()
{
    m_autoResolution = GetCheck(kIdAutoResolution)->isChecked() ? 1 : 0;
    m_resolution = m_autoResolution != 0 && m_bestResolution > 0 ? m_bestResolution : m_savedResolution;
    m_shownResolution = m_resolution;
    ShowResolution();
    m_resolutionBar->setEnabled(m_autoResolution == 0);
    m_resolutionLabel->setEnabled(m_autoResolution == 0);
}

void CScanDlg::OnDefault()
{
    m_resolution = m_shownResolution = kDefaultResolution;
    ShowResolution();
    m_brightness = kDefaultBrightness;
    m_deskew = 1;
    {
        const QSignalBlocker blocker(GetCheck(kIdDeskew));
        GetCheck(kIdDeskew)->setChecked(true);
    }
    OnAutoDeskewCheck();
    {
        const QSignalBlocker blocker(GetCheck(kIdCropping));
        GetCheck(kIdCropping)->setChecked(true);
    }
    m_multiPage = 1;
    OnAutoResolution();
}

void CScanDlg::OnAutoDeskewCheck()
{
    m_deskew = GetCheck(kIdDeskew)->isChecked() ? 1 : 0;
    if (m_previewPresent != 0) {
        m_previewShown = m_deskew != 0 ? m_previewDeskewed : m_previewOriginal;
        ShowPreview();
    }
}

void CScanDlg::ShowPreview()
{
    if (m_previewLabel == nullptr || m_previewWnd == nullptr)
        return;
    if (m_previewShown == nullptr || *m_previewShown == nullptr) {
        m_previewWnd->Clear();
        m_previewLabel->clear();
        return;
    }
    m_previewWnd->SetClientSize(m_previewLabel->width(), m_previewLabel->height());
    m_previewWnd->SetPreviewImage(*m_previewShown);
    m_previewWnd->m_selection = m_selection;
    m_previewLabel->setPixmap(QPixmap::fromImage(m_previewWnd->GetDisplayBitmap()));
}

void CScanDlg::OnTimer(int id)
{
    if (id == kDotsTimer && m_statusLabel != nullptr) {
        SetStatus(IncreaseNumberOfDots(CString(m_statusLabel->text()), 6));
    } else if (id == kReadyTimer && m_manager.IsTransferReady()) {
        m_readyTimer->stop();
        OnScanPreview();
    }
}

void CScanDlg::DestroyImages(int n)
{
    while (m_pageCount > n) {
        --m_pageCount;
        IMGSTRUCT**& page = m_pages[static_cast<std::size_t>(m_pageCount)];
        if (page != nullptr)
            CGear::ImageDelete(page);
        page = nullptr;
    }
}

void CScanDlg::End(int code)
{
    m_endCode = code;
    // The caller owns the pages of an IDOK end.
    m_handedOver = code == IDOK;
    m_dotsTimer->stop();
    m_readyTimer->stop();
    if (code != IDOK)
        DestroyImages(0);
    m_previewOriginal.reset();
    m_previewDeskewed.reset();
    m_previewShown.reset();
    if (m_form != nullptr && m_form->isVisible())
        m_form->done(code);
}

void CScanDlg::OnCancel()
{
    End(IDCANCEL);
}

void CScanDlg::PostTask(void (CScanDlg::*step)())
{
    std::weak_ptr<CScanDlg*> self = m_self;
    qn::PostTask([self, step] {
        if (std::shared_ptr<CScanDlg*> dialog = self.lock())
            if ((*dialog)->m_endCode == 0)
                ((*dialog)->*step)();
    });
}

int CScanDlg::DoModal()
{
    QVariant answer;
    if (AskDialogSeam(QStringLiteral("CScanDlg"), &answer))
        return AnsweredCode(answer);
    OnInitDialog();
    if (GetCheck(kIdAutoPreview)->isChecked() && m_manager.IsTransferReady())
        PostTask(&CScanDlg::OnScanPreview);
    if (m_endCode == 0)
        m_form->exec();
    if (m_endCode == 0)
        End(IDCANCEL);
    return m_endCode;
}

} // namespace qn
