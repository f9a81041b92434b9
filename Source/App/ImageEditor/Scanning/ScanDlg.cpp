// The scan dialog's form, settings, controls and life; its acquisition
// flows are in ScanDlgFlows.cpp.
#include "ScanDlg.h"

#include "Mac/MacOthers/Imaging/PreviewWnd.h"
#include "ScanSelectSourceDlg.h"
#include "ScannerDeviceManager.h"
#include "ScannerSignals.h"
#include "IncreaseNumberOfDots.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "DialogSeam.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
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

// A scroll bar's action as the Win32 code of the scroll rules.
int ScrollCode(int action)
{
    static constexpr int kCodes[] = {-1, 1, 0, 3, 2, 7, 6, 5, 4};
    return action >= 0 && action < 9 ? kCodes[action] : -1;
}

// The mouse over the preview control, handed to the dialog's drag steps.
class PreviewMouse : public QObject
{
public:
    PreviewMouse(CScanDlg& dialog, QObject* parent) : QObject(parent), m_dialog(dialog) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            m_dialog.OnLButtonDown(mouse->pos());
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            m_dialog.OnMouseMove(mouse->pos(), (mouse->buttons() & Qt::LeftButton) != 0);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            m_dialog.OnLButtonUp(mouse->pos());
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CScanDlg& m_dialog;
};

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
    m_previewLabel->setMouseTracking(true);
    m_previewLabel->installEventFilter(new PreviewMouse(*this, m_previewLabel));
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
    // The brightness row stays hidden: the brightness reaches the scanner
    // from its setting and Reset to Default.
    auto* brightnessText = new QLabel(Tr("Brightness"), scanner);
    brightnessText->setObjectName(QStringLiteral("staticBrightness"));
    scannerGrid->addWidget(brightnessText, 1, 0);
    m_brightnessBar = new QScrollBar(Qt::Horizontal, scanner);
    m_brightnessBar->setObjectName(QStringLiteral("1170"));
    m_brightnessBar->setMinimumWidth(90);
    m_brightnessBar->setRange(-100, 100);
    scannerGrid->addWidget(m_brightnessBar, 1, 2);
    auto* brightnessIcon = new QLabel(scanner);
    brightnessIcon->setObjectName(QStringLiteral("labelBrightness"));
    scannerGrid->addWidget(brightnessIcon, 1, 3);
    m_brightnessLabel = new QLabel(scanner);
    m_brightnessLabel->setObjectName(QStringLiteral("1097"));
    scannerGrid->addWidget(m_brightnessLabel, 1, 4);
    for (QWidget* row : {static_cast<QWidget*>(brightnessText), static_cast<QWidget*>(m_brightnessBar),
                         static_cast<QWidget*>(brightnessIcon), static_cast<QWidget*>(m_brightnessLabel)})
        row->setVisible(false);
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
    QObject::connect(GetCheck(kIdInvert), &QCheckBox::toggled, form, [this] { OnInvertImage(); });
    QObject::connect(GetCheck(kIdAutoResolution), &QCheckBox::toggled, form, [this] { OnAutoResolution(); });
    QObject::connect(GetCheck(kIdCropping), &QCheckBox::toggled, form, [this] { OnAutoCrop(); });
    QObject::connect(m_brightnessBar, &QScrollBar::actionTriggered, form,
                     [this](int action) { OnBrightnessScroll(action); });
    QObject::connect(m_resolutionBar, &QScrollBar::actionTriggered, form, [this](int action) {
        m_shownResolution =
            ResolutionScroll(m_shownResolution, ScrollCode(action), m_resolutionBar->sliderPosition());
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
    ShowBrightness();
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

void CScanDlg::ShowBrightness()
{
    if (m_brightnessBar == nullptr)
        return;
    const QSignalBlocker blocker(m_brightnessBar);
    m_brightnessBar->setValue(m_brightness);
    m_brightnessLabel->setText(QString::fromUtf8(PercentageText(m_brightness)));
}

void CScanDlg::OnBrightnessScroll(int action)
{
    m_brightness = BrightnessScroll(m_brightness, ScrollCode(action), m_brightnessBar->sliderPosition());
    ShowBrightness();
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
    ShowBrightness();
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
    OnAutoCrop();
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

void CScanDlg::OnInvertImage()
{
    if (m_previewPresent != 0)
        ShowPreview();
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
    m_previewWnd->SetInverted(GetCheck(kIdInvert) != nullptr && GetCheck(kIdInvert)->isChecked());
    // The frame as the user sees it: corners in order while a drag draws
    // it up or to the left.
    m_previewWnd->m_selection = m_selection;
    m_previewWnd->m_selection.NormalizeRect();
    QPixmap picture(m_previewLabel->size());
    {
        QPainter painter(&picture);
        m_previewWnd->Paint(painter, QRect(QPoint(0, 0), m_previewLabel->size()));
    }
    m_previewLabel->setPixmap(picture);
}

CRect CScanDlg::PreviewClient() const
{
    if (m_previewLabel == nullptr || m_previewWnd == nullptr)
        return CRect();
    const QImage& display = m_previewWnd->GetDisplayBitmap();
    const int x = (m_previewLabel->width() - display.width()) / 2;
    const int y = (m_previewLabel->height() - display.height()) / 2;
    return CRect(-x, -y, m_previewLabel->width() - x, m_previewLabel->height() - y);
}

CPoint CScanDlg::DlgToPreview(const QPoint& point) const
{
    const CRect client = PreviewClient();
    if (m_previewLabel == nullptr)
        return CPoint(point.x(), point.y());
    const int x = std::clamp(point.x(), 0, m_previewLabel->width());
    const int y = std::clamp(point.y(), 0, m_previewLabel->height());
    return CPoint(x + client.left, y + client.top);
}

Qt::CursorShape CScanDlg::GetSizeCursor(unsigned char edges)
{
    switch (edges) {
    case 1:
    case 4:
        return Qt::SizeHorCursor;
    case 2:
    case 8:
        return Qt::SizeVerCursor;
    case 3:
    case 12:
        return Qt::SizeFDiagCursor;
    case 6:
    case 9:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::CrossCursor;
    }
}

void CScanDlg::OnLButtonDown(const QPoint& point)
{
    if (m_previewLabel == nullptr || m_previewPresent == 0 || m_dragging || !m_previewLabel->rect().contains(point))
        return;
    const CPoint q = DlgToPreview(point);
    m_dragEdges = GetDragEdge(m_selection, q, PreviewClient());
    if (m_dragEdges == 0)
        m_selection = CRect(q.x, q.y, q.x, q.y);
    m_dragging = true;
}

void CScanDlg::OnMouseMove(const QPoint& point, bool leftButton)
{
    if (m_previewLabel == nullptr || m_previewPresent == 0)
        return;
    const CPoint q = DlgToPreview(point);
    const bool inside = m_previewLabel->rect().contains(point);
    if (m_dragging && leftButton) {
        if (inside)
            m_sizeCursor = GetSizeCursor(m_dragEdges);
        if (m_dragEdges == 0) {
            m_selection.right = q.x;
            m_selection.bottom = q.y;
        } else {
            if (m_dragEdges & 1)
                m_selection.left = q.x;
            if (m_dragEdges & 2)
                m_selection.top = q.y;
            if (m_dragEdges & 4)
                m_selection.right = q.x;
            if (m_dragEdges & 8)
                m_selection.bottom = q.y;
        }
        ShowPreview();
    } else if (inside) {
        m_sizeCursor = GetSizeCursor(GetDragEdge(m_selection, q, PreviewClient()));
    }
    m_previewLabel->setCursor(m_sizeCursor);
}

void CScanDlg::OnLButtonUp(const QPoint& point)
{
    if (m_dragging && m_previewPresent != 0) {
        OnMouseMove(point, true);
        m_selection.NormalizeRect();
        ShowPreview();
    }
    m_dragging = false;
}

void CScanDlg::OnAutoCrop()
{
    m_selection = CRect(0, 0, 0, 0);
    if (m_previewPresent != 0 && GetCheck(kIdCropping) != nullptr && GetCheck(kIdCropping)->isChecked() &&
        m_previewWnd != nullptr) {
        // The content area of the picture made for the control as it is now.
        ShowPreview();
        CRect area;
        if (m_previewWnd->GetImageRect(area))
            m_selection = area;
    }
    ShowPreview();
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
    if (AskDialogSeam(QStringLiteral("CScanDlg"), &answer, QVariant::fromValue(static_cast<void*>(this)))) {
        // The answerer may have run the dialog's steps (or filled its pages)
        // before it answered: the dialog ends as a shown one would.
        const int code = AnsweredCode(answer);
        if (m_form != nullptr) {
            End(code);
        } else {
            m_endCode = code;
            m_handedOver = code == IDOK;
            if (code != IDOK)
                DestroyImages(0);
        }
        return code;
    }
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
