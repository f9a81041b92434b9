#include "Dialogs/MessageBoxes/CheckedMessageBox.h"

#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "UIResources/StringTable.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QStyle>

#include <array>
#include <memory>

namespace Ui {

// The icon beside the message, the check box under it, and a row of the
// button box's OK and Cancel with a third button; the texts are placeholders
// that the box replaces.
class CCheckedMessageBox
{
public:
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* label2 = nullptr;
    QCheckBox* checkBox1 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QPushButton* pushButton1 = nullptr;

    void setupUi(QWidget* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CCheckedMessageBox"));
        dialog->resize(523, 229);
        const auto tr = [](const char* text) { return QCoreApplication::translate("CCheckedMessageBox", text); };
        gridLayout = new QGridLayout(dialog);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        label = new QLabel(tr("Icon"), dialog);
        label->setObjectName(QStringLiteral("label"));
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        gridLayout->addWidget(label, 0, 0, 1, 1);
        label2 = new QLabel(tr("[Message Text] [Message Text]"), dialog);
        label2->setObjectName(QStringLiteral("label2"));
        label2->setTextFormat(Qt::AutoText);
        label2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        gridLayout->addWidget(label2, 0, 1, 1, 1);
        checkBox1 = new QCheckBox(tr("[CheckBox Text]"), dialog);
        checkBox1->setObjectName(QStringLiteral("checkBox1"));
        gridLayout->addWidget(checkBox1, 1, 1, 1, 1);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        horizontalLayout->addWidget(buttonBox);
        pushButton1 = new QPushButton(tr("[Button]"), dialog);
        pushButton1->setObjectName(QStringLiteral("pushButton1"));
        pushButton1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        horizontalLayout->addWidget(pushButton1);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        gridLayout->addLayout(horizontalLayout, 2, 0, 1, 2);
        dialog->setWindowTitle(tr("[Message Box Title]"));
    }
};

} // namespace Ui

namespace qn {

namespace {

using Form = Ui::CCheckedMessageBox;

CString Text(unsigned int id)
{
    CString text;
    text.LoadStringA(id);
    return text;
}

CString Literal(const char* text)
{
    return CString(text != nullptr ? text : "");
}

// What each button of a set gives; 0 where the button does nothing.
struct ButtonSet
{
    unsigned int labels[3];
    int results[3];
};

constexpr ButtonSet kOkSet{{24604, 0, 0}, {IDOK, 0, 0}};

ButtonSet SetOf(unsigned int style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{24604, 24603, 0}, {IDOK, IDCANCEL, 0}};
    case MB_ABORTRETRYIGNORE: return {{24598, 24599, 24600}, {IDABORT, IDRETRY, IDIGNORE}};
    case MB_YESNOCANCEL: return {{24601, 24602, 24603}, {IDYES, IDNO, IDCANCEL}};
    case MB_YESNO: return {{24601, 24602, 0}, {IDYES, IDNO, 0}};
    case MB_RETRYCANCEL: return {{24599, 24603, 0}, {IDRETRY, IDCANCEL, 0}};
    default: return kOkSet;
    }
}

// How many buttons a set shows.
int ShownButtons(unsigned int style)
{
    const ButtonSet set = SetOf(style);
    return set.results[2] != 0 ? 3 : set.results[1] != 0 ? 2 : 1;
}

QString Q(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

} // namespace

IMPLEMENT_DYNAMIC(CCheckedMessageBox, CDialog)

CCheckedMessageBox::CCheckedMessageBox(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterDialogForm<Form>(this, [this](const Form& form, QNQtDialog*) {
        SetControlID(form.label, kIconLabel, kControlKindStatic);
        SetControlID(form.label2, kMessageLabel, kControlKindStatic);
        SetControlID(form.checkBox1, kCheckBox, kControlKindCheckBox);
        SetControlID(form.pushButton1, kThirdButton, kControlKindButton);
        QObject::connect(form.pushButton1, &QPushButton::clicked, this, [this] { OnButton3(); });
    });
}

CString CCheckedMessageBox::LoadTitle(unsigned int titleId)
{
    return titleId == kApplicationTitleId ? CString(kProductName) : Text(titleId);
}

int CCheckedMessageBox::NumLineSep(const CString& text)
{
    int count = 0;
    for (const char* c = text.GetString(); *c != '\0'; ++c)
        count += *c == '\n' ? 1 : 0;
    return count;
}

int CCheckedMessageBox::DoMessageBox(const char* title, const char* text, const char* checkText,
                                     unsigned int style, int check)
{
    m_strTitle = Literal(title);
    m_strText = Literal(text);
    m_strCheckText = Literal(checkText);
    m_nStyle = style;
    m_nCheck = check;
    m_bReady = 1;
    m_bCustomLabels = 0;
    m_strLabel1.Empty();
    m_strLabel2.Empty();
    m_strLabel3.Empty();
    return DoModal();
}

int CCheckedMessageBox::DoMessageBox(unsigned int titleId, unsigned int textId, unsigned int checkTextId,
                                     unsigned int style, int check)
{
    const CString title = LoadTitle(titleId);
    const CString text = Text(textId);
    const CString checkText = Text(checkTextId);
    return DoMessageBox(title.GetString(), text.GetString(), checkText.GetString(), style, check);
}

int CCheckedMessageBox::DoMessageBox(unsigned int titleId, unsigned int textId, unsigned int label1Id,
                                     unsigned int label2Id, unsigned int label3Id)
{
    return RunLabelled(titleId, Text(textId), {Text(label1Id), Text(label2Id), Text(label3Id)}, MB_YESNOCANCEL);
}

int CCheckedMessageBox::DoMessageBox(unsigned int titleId, const char* text, unsigned int label1Id,
                                     unsigned int label2Id)
{
    return RunLabelled(titleId, Literal(text), {Text(label1Id), Text(label2Id), CString()}, MB_YESNO);
}

int CCheckedMessageBox::RunLabelled(unsigned int titleId, const CString& text, const std::array<CString, 3>& labels,
                                    unsigned int buttons)
{
    m_strTitle = LoadTitle(titleId);
    m_strText = text;
    m_strLabel1 = labels[0];
    m_strLabel2 = labels[1];
    m_strLabel3 = labels[2];
    m_nStyle = buttons;
    m_bCustomLabels = 1;
    m_bReady = 1;
    m_bShowCheckBox = 0;
    return DoModal();
}

void CCheckedMessageBox::TakeLabels(const CString& label1, const CString& label2, const CString& label3)
{
    unsigned int set = MB_YESNOCANCEL;
    m_strLabel1 = label1;
    m_strLabel3.Empty();
    m_strLabel2.Empty();
    if (!label3.IsEmpty())
        m_strLabel3 = label3;
    else
        set = MB_YESNO;
    if (!label2.IsEmpty())
        m_strLabel2 = label2;
    else
        set = MB_OK;
    m_nStyle = set;
    m_bReady = 1;
    m_bCustomLabels = 1;
}

int CCheckedMessageBox::DoMessageBoxExt(unsigned int titleId, unsigned int textId, unsigned int checkTextId,
                                        const char* label1, const char* label2, const char* label3, int check)
{
    m_strTitle = LoadTitle(titleId);
    m_strText = Text(textId);
    m_strCheckText = Text(checkTextId);
    TakeLabels(Literal(label1), Literal(label2), Literal(label3));
    m_nCheck = check;
    return DoModal();
}

int CCheckedMessageBox::DoMessageBoxExt(unsigned int titleId, unsigned int textId, unsigned int checkTextId,
                                        unsigned int label1Id, unsigned int label2Id, unsigned int label3Id,
                                        unsigned int style, int check, int defaultButton)
{
    m_strTitle = LoadTitle(titleId);
    m_strText = Text(textId);
    m_strCheckText = Text(checkTextId);
    TakeLabels(Text(label1Id), label2Id != 0 ? Text(label2Id) : CString(), label3Id != 0 ? Text(label3Id) : CString());
    m_nStyle |= style;
    m_nCheck = check;
    m_nDefaultButton = defaultButton;
    return DoModal();
}

QStringList CCheckedMessageBox::ShownLabels() const
{
    QStringList labels;
    if (m_bCustomLabels == 0)
        return labels;
    const int shown = ShownButtons(m_nStyle);
    labels << Q(m_strLabel1);
    if (shown >= 2)
        labels << Q(m_strLabel2);
    if (shown >= 3)
        labels << Q(m_strLabel3);
    return labels;
}

void CCheckedMessageBox::Clear()
{
    m_bReady = 0;
    m_bCustomLabels = 0;
    m_strLabel1.Empty();
    m_strLabel2.Empty();
    m_strLabel3.Empty();
}

int CCheckedMessageBox::DoModal()
{
    if (m_bReady == 0)
        return -1;
    ModalRequest request;
    request.kind = ModalRequest::Kind::MessageBox;
    request.caption = Q(m_strTitle);
    request.text = Q(m_strText);
    request.type = m_nStyle;
    QVariantList detail{Q(m_strCheckText), m_nCheck};
    for (const QString& label : ShownLabels())
        detail << label;
    request.detail = detail;
    m_bEndedFromOutside = false;
    QVariant answer;
    DialogModalAction action;
    if (AnswerModal(request, &answer)) {
        if (answer.userType() != qMetaTypeId<DialogModalAction>()) {
            int result = answer.toInt();
            if (answer.type() == QVariant::List && answer.toList().size() >= 2) {
                result = answer.toList().at(0).toInt();
                m_nCheck = answer.toList().at(1).toBool() ? 1 : 0;
            }
            Clear();
            return m_bEndedFromOutside ? m_nEndCode : result;
        }
        action = answer.value<DialogModalAction>();
    }
    const int result = RunModal(action);
    Clear();
    return result;
}

void CCheckedMessageBox::EndDialog(int result)
{
    m_bEndedFromOutside = true;
    m_nEndCode = result;
    CDialog::EndDialog(result);
}

QWidget* CCheckedMessageBox::Button(int which) const
{
    Form* form = DialogForm<Form>(*this);
    if (form == nullptr)
        return nullptr;
    switch (which) {
    case 1: return form->buttonBox->button(QDialogButtonBox::Ok);
    case 2: return form->buttonBox->button(QDialogButtonBox::Cancel);
    default: return form->pushButton1;
    }
}

int CCheckedMessageBox::OnInitDialog()
{
    if (m_bReady == 0)
        CDialog::EndDialog(-1);
    CDialog::OnInitDialog();
    Form* form = DialogForm<Form>(*this);
    if (form == nullptr)
        return 1;
    QWidget* dialog = GetSafeHwnd();
    dialog->setWindowTitle(Q(m_strTitle));

    // Every box shows an icon: the warning icon unless the style names another.
    std::unique_ptr<QIcon> icon;
    if (CWinApp* app = AfxGetApp())
        icon.reset(app->LoadStandardIcon(m_nStyle & MB_ICONMASK));
    else
        icon = std::make_unique<QIcon>(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
    if (icon != nullptr && !icon->isNull()) {
        const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, dialog);
        form->label->setPixmap(icon->pixmap(size, size));
    }
    if (m_bShowCheckBox == 0)
        form->checkBox1->hide();
    form->label2->setText(Q(m_strText));
    form->checkBox1->setText(Q(m_strCheckText));
    form->checkBox1->setChecked(m_nCheck != 0);

    auto* first = qobject_cast<QPushButton*>(Button(1));
    auto* second = qobject_cast<QPushButton*>(Button(2));
    QPushButton* third = form->pushButton1;
    const int shown = ShownButtons(m_nStyle);
    if (m_bCustomLabels != 0) {
        first->setText(Q(m_strLabel1));
        second->setText(Q(m_strLabel2));
        third->setText(Q(m_strLabel3));
    } else {
        // The whole translated label: the buttons take their size from it.
        const ButtonSet set = SetOf(m_nStyle);
        QPushButton* buttons[] = {first, second, third};
        for (int i = 0; i < shown; ++i)
            buttons[i]->setText(Q(Text(set.labels[i])));
    }
    second->setVisible(shown >= 2);
    third->setVisible(shown >= 3);

    first->setEnabled((m_nEnabledMask & 4) != 0);
    second->setEnabled((m_nEnabledMask & 2) != 0);
    third->setEnabled((m_nEnabledMask & 1) != 0);

    // The default button, when it is one that may be pressed.
    QPushButton* preferred = m_nDefaultButton == 2 ? second : m_nDefaultButton == 3 ? third : nullptr;
    if (preferred != nullptr && preferred->isEnabled()) {
        first->setDefault(false);
        first->setAutoDefault(false);
        preferred->setDefault(true);
        preferred->setFocus();
    }
    return 1;
}

void CCheckedMessageBox::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kCheckBox, m_nCheck);
}

void CCheckedMessageBox::OnOK()
{
    UpdateData(1);
    CDialog::EndDialog(SetOf(m_nStyle).results[0]);
}

void CCheckedMessageBox::OnCancel()
{
    const int result = SetOf(m_nStyle).results[1];
    if (result == 0)
        return;
    UpdateData(1);
    CDialog::EndDialog(result);
}

void CCheckedMessageBox::OnClose()
{
    // Escape and closing a Yes, No and Cancel box cancel it, as its third
    // button does; only the second button itself answers No.
    if ((m_nStyle & MB_TYPEMASK) == MB_YESNOCANCEL) {
        UpdateData(1);
        CDialog::EndDialog(IDCANCEL);
        return;
    }
    OnCancel();
}

void CCheckedMessageBox::OnButton3()
{
    const int result = SetOf(m_nStyle).results[2];
    if (result == 0)
        return;
    UpdateData(1);
    CDialog::EndDialog(result);
}

} // namespace qn
