#include "Dialogs/PageLayout/FirstPageDlg.h"

#include "Mac/MacMFC/Controls/ColorDialog.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/FontDialog.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace qn {

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CFirstPageDlg>;

// Screen fonts with effects, TrueType only.
constexpr unsigned long kFontFlags = 0x40101;

} // namespace

IMPLEMENT_DYNAMIC(CFirstPageDlg, CDialog)

CFirstPageDlg::CFirstPageDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        Ui::CFirstPageDlg& form = ui->GetForm();
        SetControlID(form.checkBoxTitle, kTitleCheck, 0);
        SetControlID(form.checkBoxComposer, kComposerCheck, 0);
        SetControlID(form.checkBoxPartName, kPartNameCheck, 0);
        SetControlID(form.btnTitleFont, kTitleFontButton, 0);
        SetControlID(form.btnTitleColor, kTitleColourButton, 0);
        SetControlID(form.btnComposerFont, kComposerFontButton, 0);
        SetControlID(form.btnComposerColor, kComposerColourButton, 0);
        const std::pair<QLineEdit*, int> edits[] = {
            {form.lineEditTitle, kTitleEdit}, {form.lineEditComposer, kComposerEdit}, {form.lineEditPartName, kPartNameEdit}};
        for (const auto& [edit, id] : edits) {
            SetControlID(edit, id, 0);
            // What the user types or pastes; the dialog's own loading is not
            // typing.
            QObject::connect(edit, &QLineEdit::textEdited, this,
                             [this, id = id] { OnRangeChangeText(static_cast<unsigned int>(id)); });
        }
        QObject::connect(form.btnTitleFont, &QPushButton::clicked, this, [this] { OnTitleFontButton(); });
        QObject::connect(form.btnTitleColor, &QPushButton::clicked, this, [this] { OnTitleFontColorButton(); });
        QObject::connect(form.btnComposerFont, &QPushButton::clicked, this, [this] { OnComposerFontButton(); });
        QObject::connect(form.btnComposerColor, &QPushButton::clicked, this, [this] { OnComposerFontColorButton(); });
        return dialog;
    });
}

void CFirstPageDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    int title = m_values.headerFlag0 ? 1 : 0;
    int composer = m_values.headerFlag1 ? 1 : 0;
    DDX_Text(pDX, kTitleEdit, m_values.title);
    DDX_Text(pDX, kComposerEdit, m_values.composer);
    DDX_Text(pDX, kPartNameEdit, m_values.partName);
    DDX_Check(pDX, kTitleCheck, title);
    DDX_Check(pDX, kComposerCheck, composer);
    DDX_Check(pDX, kPartNameCheck, m_bPartNameFlag);
    m_values.headerFlag0 = title != 0;
    m_values.headerFlag1 = composer != 0;
}

void CFirstPageDlg::OnRangeChangeText(unsigned int id)
{
    CString text;
    GetDlgItemText(static_cast<int>(id), text);
    if (text.GetLength() == 1)
        CheckDlgButton(static_cast<int>(id) - kEditToCheck, 1);
}

void CFirstPageDlg::ChooseFont(tagLOGFONTA& font, uint32_t& colour)
{
    CFontDialog dialog(&font, kFontFlags, nullptr, this);
    dialog.m_cf.rgbColors = colour;
    if (dialog.DoModal() == IDOK)
        colour = dialog.m_cf.rgbColors;
}

void CFirstPageDlg::ChooseColour(uint32_t& colour)
{
    CColorDialog dialog(colour, 0, this);
    if (dialog.DoModal() == IDOK)
        colour = dialog.GetColor();
}

void CFirstPageDlg::OnTitleFontButton()
{
    ChooseFont(m_values.titleFont, m_values.titleColour);
}

void CFirstPageDlg::OnComposerFontButton()
{
    ChooseFont(m_values.composerFont, m_values.composerColour);
}

void CFirstPageDlg::OnTitleFontColorButton()
{
    ChooseColour(m_values.titleColour);
}

void CFirstPageDlg::OnComposerFontColorButton()
{
    ChooseColour(m_values.composerColour);
}

} // namespace qn

void Ui::CFirstPageDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CFirstPageDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CFirstPageDlg"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const auto make = [dialog](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    checkBoxTitle = make(new QCheckBox(tr("Title"), dialog), "checkBoxTitle");
    lineEditTitle = make(new QLineEdit(dialog), "lineEditTitle");
    btnTitleFont = make(new QPushButton(tr("Set Font..."), dialog), "btnTitleFont");
    btnTitleColor = make(new QPushButton(tr("Set Color..."), dialog), "btnTitleColor");
    checkBoxComposer = make(new QCheckBox(tr("Composer"), dialog), "checkBoxComposer");
    lineEditComposer = make(new QLineEdit(dialog), "lineEditComposer");
    btnComposerFont = make(new QPushButton(tr("Set Font..."), dialog), "btnComposerFont");
    btnComposerColor = make(new QPushButton(tr("Set Color..."), dialog), "btnComposerColor");
    checkBoxPartName = make(new QCheckBox(tr("Part Name"), dialog), "checkBoxPartName");
    lineEditPartName = make(new QLineEdit(dialog), "lineEditPartName");
    buttonBox = make(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
    buttonBox->setCenterButtons(true);

    gridLayout->addWidget(checkBoxTitle, 0, 0);
    gridLayout->addWidget(lineEditTitle, 0, 1);
    gridLayout->addWidget(btnTitleFont, 0, 2);
    gridLayout->addWidget(btnTitleColor, 0, 3);
    gridLayout->addWidget(checkBoxComposer, 1, 0);
    gridLayout->addWidget(lineEditComposer, 1, 1);
    gridLayout->addWidget(btnComposerFont, 1, 2);
    gridLayout->addWidget(btnComposerColor, 1, 3);
    gridLayout->addWidget(checkBoxPartName, 2, 0);
    gridLayout->addWidget(lineEditPartName, 2, 1);
    gridLayout->addWidget(buttonBox, 3, 1);
    dialog->setWindowTitle(tr("Header"));
}
