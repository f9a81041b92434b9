#include "Dialogs/PageSetup/PageTemplateSettings.h"

#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"
#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Mac/MacMFC/Window/QNQtStepSpinFilter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace qn {

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CPageTemplateSettings>;

Ui::CPageTemplateSettings* FormOf(const CDialog& dialog)
{
    return DialogForm<Ui::CPageTemplateSettings>(dialog);
}

// Setting 48: 0 inches, otherwise centimetres.
constexpr unsigned kDisplayUnitsSetting = 48;
constexpr double kPerInch = 9144.0;
constexpr double kPerCentimetre = 3600.0;
constexpr unsigned kInchesString = 52000;
constexpr unsigned kCentimetresString = 52001;

constexpr int kLengths = 6;
// The six lengths in the order of their edit identifiers.
constexpr const char* kEditNames[kLengths] = {"lineEditPageWidth",  "lineEditPageHeight", "lineEditLeftMargin",
                                              "lineEditRightMargin", "lineEditTopMargin",  "lineEditBottomMargin"};
constexpr const char* kSpinNames[kLengths] = {"spinBoxPageWidth",  "spinBoxPageHeight", "spinBoxLeftMargin",
                                              "spinBoxRightMargin", "spinBoxTopMargin",  "spinBoxBottomMargin"};
constexpr const char* kUnitNames[kLengths] = {"labelUnitPageWidth",  "labelUnitPageHeight", "labelUnitLeftMargin",
                                              "labelUnitRightMargin", "labelUnitTopMargin",  "labelUnitBottomMargin"};
constexpr int kUnitIds[kLengths] = {1094, 1090, 1093, 1089, 1088, 1092};
constexpr int kRightMargin = 3;

int IndexOf(int editId)
{
    return std::clamp(editId - CPageTemplateSettings::kWidthEdit, 0, kLengths - 1);
}

bool Metric()
{
    return CGProperties::GetInt(kDisplayUnitsSetting, 0) != 0;
}

// The spin range of a length, in tenths of the shown unit.
std::pair<int, int> SpinRange(int index)
{
    const int most = Metric() ? 400 : 160;
    if (index < 2)
        return {Metric() ? 100 : 40, most};
    return {0, most};
}

// Width and height ordered: landscape wider than high, otherwise higher.
void OrderByOrientation(CPageInfo& page)
{
    const int shorter = std::min(page.m_nWidth, page.m_nHeight);
    const int longer = std::max(page.m_nWidth, page.m_nHeight);
    page.m_nWidth = page.m_nOrientation == 1 ? longer : shorter;
    page.m_nHeight = page.m_nOrientation == 1 ? shorter : longer;
}

// Paper 0 to 2 takes its standard size (anything below 3 but A4 and Legal
// counts as Letter); custom paper keeps its size.
void TakeStandardSize(CPageInfo& page)
{
    if (page.m_nPaper >= 3)
        return;
    const int paper = page.m_nPaper == 1 || page.m_nPaper == 2 ? page.m_nPaper : 0;
    page.m_nWidth = StandardPaperShortSide(paper);
    page.m_nHeight = StandardPaperLongSide(paper);
}

} // namespace

IMPLEMENT_DYNAMIC(CPageTemplateSettings, CDialog)

CPageTemplateSettings::CPageTemplateSettings(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        Ui::CPageTemplateSettings& form = ui->GetForm();
        for (int i = 0; i < kLengths; ++i) {
            const int id = kWidthEdit + i;
            QLineEdit* edit = form.edits[static_cast<std::size_t>(i)];
            QSpinBox* spin = form.spins[static_cast<std::size_t>(i)];
            SetControlID(edit, id, kControlKindEdit);
            SetControlID(spin, id + kSpinOffset, kControlKindSpin);
            SetControlID(form.units[static_cast<std::size_t>(i)], kUnitIds[i], kControlKindStatic);
            edit->installEventFilter(new QNQtStepSpinFilter(spin, edit));
            QObject::connect(edit, &QLineEdit::textChanged, this, [this, id] { OnRangeChangeEdit(id); });
            QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                             [this, id] { OnRangeDeltaPos(id + kSpinOffset); });
        }
        SetControlID(form.comboBoxType, kTypeCombo, 0);
        SetControlID(form.comboBoxOrientation, kOrientationCombo, 0);
        SetControlID(form.lineEditName, kNameEdit, 0);
        SetControlID(form.framePagePreview, kPreview, kControlKindStatic);
        QObject::connect(form.comboBoxType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                         [this] { OnSelChangeType(); });
        QObject::connect(form.comboBoxOrientation, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                         [this] { OnSelChangeOrientation(); });
        return dialog;
    });
}

void CPageTemplateSettings::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPreview, m_preview);
    DDX_Text(pDX, kNameEdit, m_strName);
}

void CPageTemplateSettings::InstallHandlers()
{
    if (Ui::CPageTemplateSettings* form = FormOf(*this))
        form->framePagePreview->SetTarget(&m_preview);
    CDialog::InstallHandlers();
}

double CPageTemplateSettings::UnitFactor()
{
    return Metric() ? kPerCentimetre : kPerInch;
}

QLineEdit* CPageTemplateSettings::Edit(int id) const
{
    Ui::CPageTemplateSettings* form = FormOf(*this);
    return form != nullptr ? form->edits[static_cast<std::size_t>(IndexOf(id))] : nullptr;
}

QSpinBox* CPageTemplateSettings::Spin(int id) const
{
    Ui::CPageTemplateSettings* form = FormOf(*this);
    return form != nullptr ? form->spins[static_cast<std::size_t>(IndexOf(id - kSpinOffset))] : nullptr;
}

int& CPageTemplateSettings::FieldOf(int editId)
{
    CPageInfo& p = m_PageInfo;
    int* const fields[kLengths] = {&p.m_nWidth, &p.m_nHeight, &p.m_nLeft, &p.m_nRight, &p.m_nTop, &p.m_nBottom};
    return *fields[IndexOf(editId)];
}

void CPageTemplateSettings::SetEdit(int id, int value)
{
    QLineEdit* edit = Edit(id);
    if (edit == nullptr)
        return;
    m_nFlags |= kWritingEdit;
    edit->setText(QString::asprintf("%.1f", value / m_factor));
    m_nFlags &= ~kWritingEdit;
}

int CPageTemplateSettings::GetEdit(int id) const
{
    QLineEdit* edit = Edit(id);
    if (edit == nullptr)
        return 0;
    const double length = std::trunc(edit->text().toDouble() * m_factor);
    return static_cast<int>(std::clamp(length, -2147483647.0, 2147483647.0));
}

void CPageTemplateSettings::SetSpin(int id, int value)
{
    QSpinBox* spin = Spin(id);
    if (spin == nullptr)
        return;
    const QNQtSignalBlock block{spin};
    spin->setValue(static_cast<int>(value / m_factor * 10 + 0.5));
}

void CPageTemplateSettings::SetEditAndSpin(int id, int value)
{
    SetEdit(id, value);
    SetSpin(id + kSpinOffset, value);
}

void CPageTemplateSettings::SetCombo(int id, int index)
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id) != nullptr ? GetDlgItem(id)->GetSafeHwnd() : nullptr);
    if (combo == nullptr || index < 0 || index >= combo->count())
        return;
    m_nFlags |= kSelectingCombo;
    combo->setCurrentIndex(index);
    m_nFlags &= ~kSelectingCombo;
}

void CPageTemplateSettings::SetPreview(int shadow)
{
    const tagSIZE size{m_PageInfo.m_nWidth, m_PageInfo.m_nHeight};
    const tagRECT margins{m_PageInfo.m_nLeft, m_PageInfo.m_nTop, m_PageInfo.m_nRight, m_PageInfo.m_nBottom};
    m_preview.SetMeasure(&size, &margins, shadow);
}

void CPageTemplateSettings::GrayOut()
{
    const bool custom = m_PageInfo.m_nPaper == 3;
    for (int id : {kWidthEdit, kHeightEdit}) {
        if (QLineEdit* edit = Edit(id))
            edit->setEnabled(custom);
        if (QSpinBox* spin = Spin(id + kSpinOffset))
            spin->setEnabled(custom);
    }
}

void CPageTemplateSettings::FillControls()
{
    for (int i = 0; i < kLengths; ++i) {
        if (QSpinBox* spin = Spin(kWidthEdit + i + kSpinOffset)) {
            const QNQtSignalBlock block{spin};
            const auto [lowest, highest] = SpinRange(i);
            spin->setRange(lowest, highest);
        }
        SetEditAndSpin(kWidthEdit + i, FieldOf(kWidthEdit + i));
    }
    SetCombo(kTypeCombo, m_PageInfo.m_nPaper);
    SetCombo(kOrientationCombo, m_PageInfo.m_nOrientation);
    m_strName = CString(QString::fromStdString(m_PageInfo.m_name).trimmed().toUtf8().constData());
    UpdateData(0);
    GrayOut();
}

int CPageTemplateSettings::OnInitDialog()
{
    m_factor = UnitFactor();
    CDialog::OnInitDialog();
    if (Ui::CPageTemplateSettings* form = FormOf(*this)) {
        QWidget* dialog = GetSafeHwnd();
        RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove, 1001}, dialog);
        for (QWidget* tracked : {dialog, static_cast<QWidget*>(form->groupBoxMargins),
                                 static_cast<QWidget*>(form->framePagePreview)})
            tracked->setMouseTracking(true);
        const int units = CGProperties::GetInt(kDisplayUnitsSetting, 0);
        const CString unit = units == 0   ? CString::LoadString_(kInchesString)
                             : units == 1 ? CString::LoadString_(kCentimetresString)
                                          : CString();
        for (QLabel* label : form->units)
            label->setText(QString::fromUtf8(unit.GetString()));
    }
    SetPreview(1);
    FillControls();
    return 1;
}

void CPageTemplateSettings::SetAutoHeightWidth()
{
    if (m_PageInfo.m_nPaper < 0)
        m_PageInfo.m_nPaper = 0;
    TakeStandardSize(m_PageInfo);
    OrderByOrientation(m_PageInfo);
}

void CPageTemplateSettings::VerifyOrientation(bool update)
{
    OrderByOrientation(m_PageInfo);
    if (update) {
        SetEditAndSpin(kWidthEdit, m_PageInfo.m_nWidth);
        SetEditAndSpin(kHeightEdit, m_PageInfo.m_nHeight);
    }
}

int CPageTemplateSettings::VerifyTypeOfPage() const
{
    for (int paper : {1, 0, 2})
        if (m_PageInfo.m_nWidth == StandardPaperShortSide(paper) && m_PageInfo.m_nHeight == StandardPaperLongSide(paper))
            return paper;
    return 3;
}

void CPageTemplateSettings::OnSelChangeType()
{
    if ((m_nFlags & kSelectingCombo) != 0)
        return;
    Ui::CPageTemplateSettings* form = FormOf(*this);
    if (form == nullptr)
        return;
    m_PageInfo.m_nPaper = form->comboBoxType->currentIndex();
    if (m_PageInfo.m_nPaper < 0)
        m_PageInfo.m_nPaper = 0;
    TakeStandardSize(m_PageInfo);
    VerifyOrientation(true);
    SetPreview(1);
    FillControls();
}

void CPageTemplateSettings::OnSelChangeOrientation()
{
    if ((m_nFlags & kSelectingCombo) != 0)
        return;
    Ui::CPageTemplateSettings* form = FormOf(*this);
    if (form == nullptr)
        return;
    m_PageInfo.m_nOrientation = std::max(form->comboBoxOrientation->currentIndex(), 0);
    VerifyOrientation(true);
    SetPreview(1);
    FillControls();
}

void CPageTemplateSettings::OnRangeDeltaPos(int id)
{
    QSpinBox* spin = Spin(id);
    QLineEdit* edit = Edit(id - kSpinOffset);
    if (spin == nullptr || edit == nullptr)
        return;
    const int position = spin->value();
    if (position >= spin->minimum() && position <= spin->maximum()) {
        m_nFlags |= kWritingEdit;
        edit->setText(QString::asprintf("%.1f", position / 10.0));
        m_nFlags &= ~kWritingEdit;
        FieldOf(id - kSpinOffset) = GetEdit(id - kSpinOffset);
    }
    SetPreview(1);
}

void CPageTemplateSettings::OnRangeChangeEdit(int id)
{
    if ((m_nFlags & kWritingEdit) != 0 || Edit(id) == nullptr)
        return;
    FieldOf(id) = GetEdit(id);
    SetSpin(id + kSpinOffset, FieldOf(id));
    SetPreview(1);
}

int CPageTemplateSettings::SetDragMode(int x, int y) const
{
    const CPageInfo& p = m_PageInfo;
    const int t = p.m_nWidth >> 3;
    const bool withinHeight = p.m_nTop - t <= y && y < p.m_nHeight - p.m_nBottom + t;
    const bool withinWidth = p.m_nLeft - t <= x && x < p.m_nWidth - p.m_nRight + t;
    const int right = p.m_nWidth - p.m_nRight;
    const int bottom = p.m_nHeight - p.m_nBottom;
    int mode = 0;
    if (withinHeight && p.m_nLeft - t <= x && x < p.m_nLeft + t)
        mode |= kDragLeft;
    else if (withinHeight && right - t <= x && x < right + t)
        mode |= kDragRight;
    if (withinWidth && p.m_nTop - t <= y && y < p.m_nTop + t)
        mode |= kDragTop;
    else if (withinWidth && bottom - t <= y && y < bottom + t)
        mode |= kDragBottom;
    return mode;
}

int CPageTemplateSettings::CursorOfDragMode(int mode)
{
    switch (mode) {
    case kDragBottom:
    case kDragTop: return kVerticalCursor;
    case kDragRight:
    case kDragLeft: return kHorizontalCursor;
    case kDragRight | kDragBottom:
    case kDragLeft | kDragTop: return kDiagonalCursor;
    case kDragTop | kDragRight:
    case kDragLeft | kDragBottom: return kOtherDiagonalCursor;
    default: return kArrowCursor;
    }
}

bool CPageTemplateSettings::DlgToCtrl(CPoint& point) const
{
    Ui::CPageTemplateSettings* form = FormOf(*this);
    QWidget* dialog = GetSafeHwnd();
    if (form == nullptr || dialog == nullptr)
        return false;
    const QPoint inPreview = form->framePagePreview->mapFrom(dialog, QPoint(point.x, point.y));
    point = CPoint(inPreview.x(), inPreview.y());
    return form->framePagePreview->rect().contains(inPreview);
}

void CPageTemplateSettings::OnMouseMove(unsigned int nFlags, CPoint point)
{
    CPoint inPreview = point;
    const bool inside = DlgToCtrl(inPreview);
    const CPoint page = m_preview.WndToImg(inPreview);
    if ((nFlags & MK_LBUTTON) == 0) {
        m_nDragMode = inside ? SetDragMode(page.x, page.y) : 0;
        if (!inside)
            CDialog::OnMouseMove(nFlags, point);
        return;
    }
    if (!inside || m_nDragMode == 0) {
        CDialog::OnMouseMove(nFlags, point);
        return;
    }
    // Free dragging: a line may pass its opposite; the preview keeps both
    // on the page.
    if ((m_nDragMode & kDragTop) != 0) {
        m_PageInfo.m_nTop = page.y;
        SetEditAndSpin(kTopEdit, m_PageInfo.m_nTop);
    } else if ((m_nDragMode & kDragBottom) != 0) {
        m_PageInfo.m_nBottom = m_PageInfo.m_nHeight - page.y;
        SetEditAndSpin(kBottomEdit, m_PageInfo.m_nBottom);
    }
    if ((m_nDragMode & kDragLeft) != 0) {
        m_PageInfo.m_nLeft = page.x;
        SetEditAndSpin(kLeftEdit, m_PageInfo.m_nLeft);
    } else if ((m_nDragMode & kDragRight) != 0) {
        m_PageInfo.m_nRight = m_PageInfo.m_nWidth - page.x;
        SetEditAndSpin(kRightEdit, m_PageInfo.m_nRight);
    }
    SetPreview(1);
}

int CPageTemplateSettings::OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message)
{
    const int cursor = CursorOfDragMode(m_nDragMode);
    if (cursor == kArrowCursor)
        CDialog::OnSetCursor(pWnd, nHitTest, message);
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(cursor))));
    return 1;
}

void CPageTemplateSettings::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    CPoint inPreview = point;
    if (m_nDragMode != 0 && DlgToCtrl(inPreview))
        SetCapture();
    CDialog::OnLButtonDown(nFlags, point);
}

void CPageTemplateSettings::OnLButtonUp(unsigned int nFlags, CPoint point)
{
    if (m_nDragMode != 0 && GetCapture() == this)
        ReleaseCapture();
    CPoint inPreview = point;
    if (!DlgToCtrl(inPreview)) {
        m_nDragMode = 0;
        SetCursor(LoadCursorA(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(kArrowCursor))));
    }
    CDialog::OnLButtonUp(nFlags, point);
}

void CPageTemplateSettings::ApplyToManager()
{
    m_PageInfo.m_name = QString::fromUtf8(m_strName.GetString()).trimmed().toStdString();
}

void CPageTemplateSettings::OnOK()
{
    if (!UpdateData(1))
        return;
    const CPageInfo& p = m_PageInfo;
    if (static_cast<long long>(p.m_nWidth) - p.m_nLeft - p.m_nRight <= 0 ||
        static_cast<long long>(p.m_nHeight) - p.m_nTop - p.m_nBottom <= 0) {
        const QByteArray text =
            QCoreApplication::translate("CPageTemplateSettings", "The margins leave no room on the page.").toUtf8();
        MessageBoxA(text.constData(), nullptr, 0);
        return;
    }
    m_strName = CString(QString::fromUtf8(m_strName.GetString()).trimmed().toUtf8().constData());
    ApplyToManager();
    EndDialog(IDOK);
}

} // namespace qn

void Ui::CPageTemplateSettings::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CPageTemplateSettings", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CPageTemplateSettings"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const auto named = [](auto* widget, const QString& name) {
        widget->setObjectName(name);
        return widget;
    };
    groupBoxMargins = named(new QGroupBox(tr("Margins"), dialog), QStringLiteral("groupBoxMargins"));
    marginsLayout = new QGridLayout(groupBoxMargins);
    marginsLayout->setObjectName(QStringLiteral("marginsLayout"));
    groupBoxPageLayout = named(new QGroupBox(tr("Page Layout"), dialog), QStringLiteral("groupBoxPageLayout"));
    pageLayout = new QGridLayout(groupBoxPageLayout);
    pageLayout->setObjectName(QStringLiteral("pageLayout"));

    for (int i = 0; i < 6; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        QWidget* parent = i < 2 ? static_cast<QWidget*>(groupBoxPageLayout) : static_cast<QWidget*>(groupBoxMargins);
        edits[slot] = named(new QLineEdit(parent), QString::fromLatin1(qn::kEditNames[i]));
        edits[slot]->setMaximumWidth(50);
        // The right margin's arrows are a plain spin box.
        spins[slot] = i == 3 ? new QSpinBox(parent) : new qn::QNQtSpinBox(parent);
        spins[slot]->setObjectName(QString::fromLatin1(qn::kSpinNames[i]));
        spins[slot]->setMaximumWidth(15);
        spins[slot]->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        units[slot] = named(new QLabel(tr("inches"), parent), QString::fromLatin1(qn::kUnitNames[i]));
    }
    const auto cell = [](QGridLayout* layout, QLabel* label, QLineEdit* edit, QSpinBox* spin, QLabel* unit, int row,
                         int column) {
        auto* line = new QHBoxLayout;
        line->addWidget(edit);
        line->addWidget(spin);
        line->addWidget(unit);
        if (label != nullptr)
            layout->addWidget(label, row, column);
        layout->addLayout(line, row + 1, column);
    };
    framePagePreview = named(new qn::QNQtPaintFrame(groupBoxMargins), QStringLiteral("framePagePreview"));
    framePagePreview->setFrameShape(QFrame::Panel);
    framePagePreview->setFrameShadow(QFrame::Raised);
    framePagePreview->setMinimumSize(160, 200);
    cell(marginsLayout, named(new QLabel(tr("Top:"), groupBoxMargins), QStringLiteral("labelTop")), edits[4], spins[4],
         units[4], 0, 1);
    cell(marginsLayout, named(new QLabel(tr("Left:"), groupBoxMargins), QStringLiteral("labelLeft")), edits[2],
         spins[2], units[2], 2, 0);
    marginsLayout->addWidget(framePagePreview, 2, 1, 2, 1);
    cell(marginsLayout, named(new QLabel(tr("Right:"), groupBoxMargins), QStringLiteral("labelRight")), edits[3],
         spins[3], units[3], 2, 2);
    cell(marginsLayout, named(new QLabel(tr("Bottom:"), groupBoxMargins), QStringLiteral("labelBottom")), edits[5],
         spins[5], units[5], 4, 1);

    lineEditName = named(new QLineEdit(tr("New Layout"), dialog), QStringLiteral("lineEditName"));
    cell(pageLayout, named(new QLabel(tr("Page Width:"), groupBoxPageLayout), QStringLiteral("labelPageWidth")),
         edits[0], spins[0], units[0], 0, 0);
    cell(pageLayout, named(new QLabel(tr("Page Height:"), groupBoxPageLayout), QStringLiteral("labelPageHeight")),
         edits[1], spins[1], units[1], 2, 0);
    comboBoxType = named(new QComboBox(groupBoxPageLayout), QStringLiteral("comboBoxType"));
    for (const char* entry : {QT_TRANSLATE_NOOP("CPageTemplateSettings", "Letter (8.5 x 11 in.)"),
                              QT_TRANSLATE_NOOP("CPageTemplateSettings", "A4 (210 x 297 mm)"),
                              QT_TRANSLATE_NOOP("CPageTemplateSettings", "Legal (8.5 x 14 in.)"),
                              QT_TRANSLATE_NOOP("CPageTemplateSettings", "Custom")})
        comboBoxType->addItem(tr(entry));
    comboBoxOrientation = named(new QComboBox(groupBoxPageLayout), QStringLiteral("comboBoxOrientation"));
    comboBoxOrientation->addItem(tr("Portrait"));
    comboBoxOrientation->addItem(tr("Landscape"));
    pageLayout->addWidget(named(new QLabel(tr("Type of Page:"), groupBoxPageLayout), QStringLiteral("labelType")), 4, 0);
    pageLayout->addWidget(comboBoxType, 5, 0);
    pageLayout->addWidget(
        named(new QLabel(tr("Orientation:"), groupBoxPageLayout), QStringLiteral("labelOrientation")), 6, 0);
    pageLayout->addWidget(comboBoxOrientation, 7, 0);

    buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog),
                      QStringLiteral("buttonBox"));
    gridLayout->addWidget(groupBoxMargins, 0, 0, 4, 1);
    gridLayout->addWidget(lineEditName, 0, 1);
    gridLayout->addWidget(groupBoxPageLayout, 1, 1);
    gridLayout->setRowStretch(2, 1);
    gridLayout->addWidget(buttonBox, 3, 1);
    dialog->setWindowTitle(tr("Page Margins"));
}
