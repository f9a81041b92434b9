#include "UI/Dialogs/GotoDlg.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace qn {

IMPLEMENT_DYNAMIC(CGoToCtrl, CStatic)
IMPLEMENT_DYNAMIC(CGotoDlg, CDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CGotoDlg>;

CGotoDlg::PendingRequestHook g_pendingRequestHook = nullptr;

} // namespace

EnumGoTo CGotoDlg::m_enGoTo = kGoToMeasure;

void CGoToCtrl::OnDraw(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    pDC->MoveTo(client.right, (client.top + client.bottom) / 2);
    pDC->LineTo(client.left, (client.top + client.bottom) * m_nKind / 2);
}

CGotoDlg::PendingRequestHook CGotoDlg::SetPendingRequestHook(PendingRequestHook hook)
{
    PendingRequestHook previous = g_pendingRequestHook;
    g_pendingRequestHook = hook;
    return previous;
}

CGotoDlg::CGotoDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    std::fill(std::begin(m_nMax), std::end(m_nMax), 1);
    std::fill(std::begin(m_nMin), std::end(m_nMin), 1);
    std::fill(std::begin(m_nValue), std::end(m_nValue), 1);
    if (g_pendingRequestHook != nullptr) {
        const int request = g_pendingRequestHook();
        if (request >= 1 && request <= kKinds)
            m_enGoTo = static_cast<EnumGoTo>(request - 1);
    }
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        const Ui::CGotoDlg& form = ui->GetForm();
        const QRadioButton* radios[kKinds] = {form.radioButton1, form.radioButton2, form.radioButton3};
        for (int kind = 0; kind < kKinds; ++kind) {
            const int id = kRadioScorePart + kind;
            SetControlID(const_cast<QRadioButton*>(radios[kind]), id, kControlKindRadio);
            form.buttonGroup->setId(const_cast<QRadioButton*>(radios[kind]), id);
            QObject::connect(radios[kind], &QAbstractButton::clicked, dialog,
                             [this, id] { OnRangeGoTo(static_cast<unsigned int>(id)); });
        }
        SetControlID(form.label1, kNumberLabel, kControlKindStatic);
        SetControlID(form.label2, kRangeLabel, kControlKindStatic);
        SetControlID(form.frame, kDrawnControl, kControlKindStatic);
        SetControlID(form.checkBox1, kNewView, kControlKindCheckBox);
        SetControlID(form.scrollBar1, kSpin, kControlKindSpin);
        SetControlID(form.scrollBar1->GetRelatedLineEdit(), kNumber, kControlKindEdit);
        PaintThroughOnDraw(dialog);
        PaintThroughOnDraw(form.frame);
        return dialog;
    });
}

void CGotoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDrawnControl, m_ctrl);
    DDX_Control(pDX, kSpin, m_spin);
}

int CGotoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_nNewView == 0)
        if (CWnd* box = GetDlgItem(kNewView))
            box->EnableWindow(0);
    // A part is chosen elsewhere: the kind is never offered.
    if (CWnd* part = GetDlgItem(kRadioScorePart))
        part->ShowWindow(SW_HIDE);
    if (m_enGoTo == kGoToScorePart)
        m_enGoTo = kGoToPage;
    m_spin.SetBuddy(GetDlgItem(kNumber));
    m_ctrl.SetKind(m_enGoTo);
    CheckRadioButton(kRadioScorePart, kRadioMeasure, kRadioScorePart + m_enGoTo);
    DisplayRange();
    DisplayPos();
    SetSizeConstraint(kFixed, kFixed);
    return 1;
}

int CGotoDlg::Clamp(int number, int kind) const
{
    return std::min(m_nMax[kind], std::max(m_nMin[kind], number));
}

void CGotoDlg::OnRangeGoTo(unsigned int id)
{
    if (id < static_cast<unsigned int>(kRadioScorePart) || id > static_cast<unsigned int>(kRadioMeasure))
        return;
    CheckRadioButton(kRadioScorePart, kRadioMeasure, static_cast<int>(id));
    m_ctrl.SetKind(static_cast<int>(id) - kRadioScorePart);
    m_ctrl.Invalidate();
    // The number typed stays with the kind it was typed for.
    SaveAndValidate();
    SaveDirection();
    DisplayRange();
    DisplayPos();
    m_spin.Invalidate();
    Invalidate();
}

void CGotoDlg::OnOK()
{
    SaveDirection();
    SaveAndValidate();
    CDialog::OnOK();
}

void CGotoDlg::SaveDirection()
{
    const int checked = GetCheckedRadioButton(kRadioScorePart, kRadioMeasure);
    if (checked >= kRadioScorePart && checked <= kRadioMeasure)
        m_enGoTo = static_cast<EnumGoTo>(checked - kRadioScorePart);
}

void CGotoDlg::SaveAndValidate()
{
    const int number = static_cast<int>(GetDlgItemInt(kNumber, nullptr, 1));
    m_nValue[m_enGoTo] = Clamp(number, m_enGoTo);
    m_nNewView = IsDlgButtonChecked(kNewView) != 0 ? 1 : 0;
}

void CGotoDlg::DisplayRange()
{
    char text[64];
    std::snprintf(text, sizeof text, "%d ... %d", m_nMin[m_enGoTo], m_nMax[m_enGoTo]);
    SetDlgItemText(kRangeLabel, text);
    // Numbers above 32767 (long scores) keep their range.
    m_spin.SetRange32(m_nMin[m_enGoTo], m_nMax[m_enGoTo]);
}

void CGotoDlg::DisplayPos()
{
    SetDlgItemInt(kNumber, static_cast<unsigned int>(m_nValue[m_enGoTo]), 1);
    m_spin.SetPos(m_nValue[m_enGoTo]);
}

void CGotoDlg::OnDraw(CDC* pDC)
{
    CWnd* radio = GetDlgItem(GetCheckedRadioButton(kRadioScorePart, kRadioMeasure));
    CWnd* label = GetDlgItem(kNumberLabel);
    if (pDC == nullptr || radio == nullptr || label == nullptr)
        return;
    CRect from(0, 0, 0, 0);
    CRect to(0, 0, 0, 0);
    radio->GetWindowRect(&from);
    label->GetWindowRect(&to);
    ScreenToClient(&from);
    ScreenToClient(&to);
    pDC->MoveTo(from.right, (from.top + from.bottom) / 2);
    pDC->LineTo(to.left, (to.top + to.bottom) / 2);
}

} // namespace qn

void Ui::CGotoDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CGotoDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CGotoDlg"));
    dialog->resize(362, 208);
    verticalLayout = new QVBoxLayout(dialog);
    static0 = new QGroupBox(tr("Location"), dialog);
    static0->setObjectName(QStringLiteral("static0"));
    gridLayout = new QGridLayout(static0);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    buttonGroup = new QButtonGroup(dialog);
    buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    const auto radio = [&](const char* name, const QString& text, int row) {
        auto* button = new QRadioButton(text, static0);
        button->setObjectName(QString::fromLatin1(name));
        buttonGroup->addButton(button);
        gridLayout->addWidget(button, row, 0, 1, 1);
        return button;
    };
    radioButton1 = radio("radioButton1", tr("Score Part"), 0);
    radioButton2 = radio("radioButton2", tr("Page"), 1);
    radioButton3 = radio("radioButton3", tr("Measure"), 2);
    gridLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1, 3, 1);
    frame = new QFrame(static0);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMinimumWidth(100);
    frame->setFrameShape(QFrame::NoFrame);
    gridLayout->addWidget(frame, 0, 2, 3, 1);
    gridLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3, 3, 1);
    label2 = new QLabel(QStringLiteral("1 ... 1"), static0);
    label2->setObjectName(QStringLiteral("label2"));
    gridLayout->addWidget(label2, 0, 5, 1, 1);
    label1 = new QLabel(tr("number:"), static0);
    label1->setObjectName(QStringLiteral("label1"));
    gridLayout->addWidget(label1, 1, 4, 1, 1);
    scrollBar1 = new qn::QNQtSpinBox(static0);
    scrollBar1->setObjectName(QStringLiteral("scrollBar1"));
    gridLayout->addWidget(scrollBar1, 1, 5, 1, 1);
    verticalLayout->addWidget(static0);
    checkBox1 = new QCheckBox(tr("Open target in new view"), dialog);
    checkBox1->setObjectName(QStringLiteral("checkBox1"));
    verticalLayout->addWidget(checkBox1);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(buttonBox);
    dialog->setWindowTitle(tr("Go To ..."));
}
