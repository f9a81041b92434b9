#include "Dialogs/Editing/DialogPaste.h"

#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Score/Editor/Clipboard.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpacerItem>

#include <cstdint>

namespace qn {

IMPLEMENT_DYNAMIC(CDialogPaste, CDialog)

BEGIN_MESSAGE_MAP(CDialogPaste, CDialog)
    ON_BN_CLICKED(CDialogPaste::kPasteInsert, OnPasteInsert)
    ON_BN_CLICKED(CDialogPaste::kPasteMerge, OnPasteMerge)
    ON_BN_CLICKED(CDialogPaste::kPasteReplace, OnPasteReplace)
    ON_BN_CLICKED(CDialogPaste::kPasteBefore, OnPasteBefore)
    ON_BN_CLICKED(CDialogPaste::kPasteAfter, OnPasteAfter)
    ON_BN_CLICKED(CDialogPaste::kShowBefore, OnBnClickedChkshow)
END_MESSAGE_MAP()

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CDialogPaste>;

// The form's button of a control identifier, or null.
QAbstractButton* ButtonOf(const Ui::CDialogPaste& form, int id)
{
    switch (id) {
    case CDialogPaste::kPasteMerge:
        return form.radioButtonMerge;
    case CDialogPaste::kPasteInsert:
        return form.radioButtonInsert;
    case CDialogPaste::kPasteBefore:
        return form.radioButtonPasteBefore;
    case CDialogPaste::kPasteAfter:
        return form.radioButtonPasteAfter;
    case CDialogPaste::kPasteReplace:
        return form.radioButtonReplace;
    case CDialogPaste::kShowBefore:
        return form.checkBoxShowBefore;
    default:
        return nullptr;
    }
}

// A click reaches the dialog's message map as the button's notification;
// a button turned on (or the check box changed) reaches the handler
// directly as well.  The handlers only follow the buttons' states, so a
// second call changes nothing.
void Route(CDialogPaste* dialog, QAbstractButton* button, int id, void (CDialogPaste::*handler)(), bool onlyWhenOn)
{
    QObject::connect(button, &QAbstractButton::clicked, dialog, [dialog, button, id] {
        dialog->WindowProc(WM_COMMAND, static_cast<WPARAM>(id),
                           static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(button)));
    });
    QObject::connect(button, &QAbstractButton::toggled, dialog, [dialog, handler, onlyWhenOn](bool on) {
        if (on || !onlyWhenOn)
            (dialog->*handler)();
    });
}

} // namespace

CDialogPaste::CDialogPaste(CWnd* pParent, CClipboard* clipboard)
    : CDialog(kTemplateId, pParent), m_pClipboard(clipboard)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        const Ui::CDialogPaste& form = ui->GetForm();
        for (int id : {kPasteMerge, kPasteInsert, kPasteBefore, kPasteAfter, kPasteReplace})
            SetControlID(ButtonOf(form, id), id, kControlKindRadio);
        SetControlID(form.checkBoxShowBefore, kShowBefore, kControlKindCheckBox);
        Route(this, form.radioButtonInsert, kPasteInsert, &CDialogPaste::OnPasteInsert, true);
        Route(this, form.radioButtonMerge, kPasteMerge, &CDialogPaste::OnPasteMerge, true);
        Route(this, form.radioButtonReplace, kPasteReplace, &CDialogPaste::OnPasteReplace, true);
        Route(this, form.radioButtonPasteBefore, kPasteBefore, &CDialogPaste::OnPasteBefore, true);
        Route(this, form.radioButtonPasteAfter, kPasteAfter, &CDialogPaste::OnPasteAfter, true);
        Route(this, form.checkBoxShowBefore, kShowBefore, &CDialogPaste::OnBnClickedChkshow, false);
        return dialog;
    });
}

CDialogPaste::~CDialogPaste() = default;

bool CDialogPaste::IsOn(int id) const
{
    QNQtDialog* dialog = GetQDialog();
    const QAbstractButton* button =
        dialog != nullptr ? ButtonOf(static_cast<FormImpl*>(dialog->GetUI())->GetForm(), id) : nullptr;
    return button != nullptr && button->isChecked();
}

void CDialogPaste::Set(int id, bool on)
{
    QNQtDialog* dialog = GetQDialog();
    QAbstractButton* button =
        dialog != nullptr ? ButtonOf(static_cast<FormImpl*>(dialog->GetUI())->GetForm(), id) : nullptr;
    if (button == nullptr || button->isChecked() == on)
        return;
    // An exclusive group keeps its checked button checked: another one of
    // the group is turned on instead.
    QButtonGroup* group = button->group();
    const bool exclusive = group != nullptr && group->exclusive();
    if (exclusive && !on)
        group->setExclusive(false);
    button->setChecked(on);
    if (exclusive && !on)
        group->setExclusive(true);
}

void CDialogPaste::Enable(int id, bool enable)
{
    QNQtDialog* dialog = GetQDialog();
    if (QAbstractButton* button =
            dialog != nullptr ? ButtonOf(static_cast<FormImpl*>(dialog->GetUI())->GetForm(), id) : nullptr)
        button->setEnabled(enable);
}

int CDialogPaste::OnInitDialog()
{
    CDialog::OnInitDialog();
    ClipboardData* data = m_pClipboard != nullptr ? m_pClipboard->GetData() : nullptr;
    const bool insert = data != nullptr && data->m_bInsert;
    const bool replace = data != nullptr && data->m_bReplace;
    const bool before = data == nullptr || data->m_bBefore;
    if (insert) {
        Set(kPasteInsert, true);
    } else if (replace) {
        Set(kPasteReplace, true);
    } else {
        Set(kPasteMerge, true);
    }
    Enable(kPasteBefore, insert);
    Enable(kPasteAfter, insert);
    Set(before ? kPasteBefore : kPasteAfter, true);
    Set(kShowBefore, true);
    SetSizeConstraint(kFixed, kFixed);
    return 1;
}

void CDialogPaste::OnPasteInsert()
{
    Set(kPasteReplace, false);
    Set(kPasteMerge, false);
    OnBnClickedPasteInsertMerge();
}

void CDialogPaste::OnPasteMerge()
{
    Set(kPasteReplace, false);
    Set(kPasteInsert, false);
    OnBnClickedPasteInsertMerge();
}

void CDialogPaste::OnPasteReplace()
{
    Set(kPasteInsert, false);
    Set(kPasteMerge, false);
    OnBnClickedPasteInsertMerge();
}

void CDialogPaste::OnPasteBefore()
{
    Set(kPasteAfter, false);
    OnBnClickedPasteBeforeAfter();
}

void CDialogPaste::OnPasteAfter()
{
    Set(kPasteBefore, false);
    OnBnClickedPasteBeforeAfter();
}

void CDialogPaste::OnBnClickedChkshow()
{
    if (m_pClipboard != nullptr)
        m_pClipboard->SetShowDialog(IsOn(kShowBefore));
}

void CDialogPaste::OnBnClickedPasteInsertMerge()
{
    ClipboardData* data = m_pClipboard != nullptr ? m_pClipboard->GetData() : nullptr;
    const bool insert = IsOn(kPasteInsert);
    const bool merge = IsOn(kPasteMerge);
    const bool replace = IsOn(kPasteReplace);
    if (!insert && !merge && !replace)
        return;
    Enable(kPasteBefore, insert);
    Enable(kPasteAfter, insert);
    if (data != nullptr) {
        data->m_bInsert = insert;
        data->m_bReplace = replace;
    }
}

void CDialogPaste::OnBnClickedPasteBeforeAfter()
{
    ClipboardData* data = m_pClipboard != nullptr ? m_pClipboard->GetData() : nullptr;
    if (data == nullptr)
        return;
    if (IsOn(kPasteBefore))
        data->m_bBefore = true;
    else if (IsOn(kPasteAfter))
        data->m_bBefore = false;
}

int RunPasteDialog(CClipboard* clipboard)
{
    CDialogPaste dialog(nullptr, clipboard);
    return dialog.DoModal();
}

} // namespace qn

void Ui::CDialogPaste::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CDialogPaste", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CDialogPaste"));
    dialog->resize(405, 206);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    buttonGroup = new QButtonGroup(dialog);
    buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    buttonGroup_2 = new QButtonGroup(dialog);
    buttonGroup_2->setObjectName(QStringLiteral("buttonGroup_2"));
    const auto radio = [&](const char* name, const QString& text, QButtonGroup* group) {
        auto* button = new QRadioButton(text, dialog);
        button->setObjectName(QString::fromLatin1(name));
        group->addButton(button);
        return button;
    };
    radioButtonMerge = radio("radioButtonMerge", tr("Merge with existing bars"), buttonGroup);
    radioButtonInsert = radio("radioButtonInsert", tr("Insert new bars"), buttonGroup);
    radioButtonPasteBefore = radio("radioButtonPasteBefore", tr("Paste before the barline"), buttonGroup_2);
    radioButtonPasteAfter = radio("radioButtonPasteAfter", tr("Paste after barline"), buttonGroup_2);
    radioButtonReplace = radio("radioButtonReplace", tr("Replace existing bars"), buttonGroup);
    checkBoxShowBefore = new QCheckBox(tr("Show this dialog before each paste"), dialog);
    checkBoxShowBefore->setObjectName(QStringLiteral("checkBoxShowBefore"));
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Vertical);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    gridLayout->addWidget(radioButtonMerge, 0, 0, 1, 2);
    gridLayout->addWidget(radioButtonInsert, 1, 0, 1, 2);
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 2, 0, 1, 1);
    gridLayout->addWidget(radioButtonPasteBefore, 2, 1, 1, 1);
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 3, 0, 1, 1);
    gridLayout->addWidget(radioButtonPasteAfter, 3, 1, 1, 1);
    gridLayout->addWidget(radioButtonReplace, 4, 0, 1, 2);
    gridLayout->addWidget(checkBoxShowBefore, 5, 0, 1, 2);
    gridLayout->addWidget(buttonBox, 0, 2, 2, 1);
    dialog->setWindowTitle(tr("Paste options dialog"));
}
