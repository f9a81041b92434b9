#include "Dialogs/SymbolProperties/TextStylesDlg.h"

#include "Dialogs/SymbolProperties/ETextStyleLib.h"
#include "Dialogs/SymbolProperties/TextStylesLibDialog.h"
#include "Mac/MacMFC/Controls/ColorDialog.h"
#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/FontDialog.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtUI.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"
#include "Score/Chunks/TextData.h"
#include "Score/Drawing/TextDataDrawer.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Score.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cstring>

namespace Ui {

struct CTextStylesDlg
{
    QLabel* label = nullptr;
    QListWidget* listWidget = nullptr;
    QGroupBox* groupBox = nullptr;
    QPushButton* btnModifyStyle = nullptr;
    QPushButton* btnSelectColor = nullptr;
    QPushButton* btnAddStyle = nullptr;
    QPushButton* btnDeleteStyle = nullptr;
    QPushButton* btnSaveStyle = nullptr;
    QPushButton* btnLoadStyles = nullptr;
    QGroupBox* groupBoxAttributes = nullptr;
    QButtonGroup* buttonGroupAttributes = nullptr;
    QCheckBox* checkBoxFrame = nullptr;
    QLabel* label_2 = nullptr;
    qn::QNQtPaintFrame* frameTextStyle = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CTextStylesDlg", text); };
        const auto named = [](auto* widget, const char* name) {
            widget->setObjectName(QString::fromLatin1(name));
            return widget;
        };
        dialog->setObjectName(QStringLiteral("CTextStylesDlg"));
        dialog->setWindowTitle(tr("Text style"));
        auto* grid = new QGridLayout(dialog);
        label = named(new QLabel(tr("Current style:"), dialog), "label");
        grid->addWidget(label, 0, 0);
        listWidget = named(new QListWidget(dialog), "listWidget");
        grid->addWidget(listWidget, 1, 0, 9, 1);
        groupBox = named(new QGroupBox(tr("Modify style"), dialog), "groupBox");
        auto* modify = new QVBoxLayout(groupBox);
        btnModifyStyle = named(new QPushButton(tr("Select font..."), groupBox), "btnModifyStyle");
        btnSelectColor = named(new QPushButton(tr("Select color..."), groupBox), "btnSelectColor");
        modify->addWidget(btnModifyStyle);
        modify->addWidget(btnSelectColor);
        grid->addWidget(groupBox, 0, 1, 2, 1);
        btnAddStyle = named(new QPushButton(tr("Add style..."), dialog), "btnAddStyle");
        btnDeleteStyle = named(new QPushButton(tr("Delete style"), dialog), "btnDeleteStyle");
        btnSaveStyle = named(new QPushButton(tr("Save Style..."), dialog), "btnSaveStyle");
        btnLoadStyles = named(new QPushButton(tr("Load Styles..."), dialog), "btnLoadStyles");
        grid->addWidget(btnAddStyle, 2, 1);
        grid->addWidget(btnDeleteStyle, 3, 1);
        grid->addWidget(btnSaveStyle, 4, 1);
        grid->addWidget(btnLoadStyles, 5, 1);
        groupBoxAttributes = named(new QGroupBox(tr("Attributes"), dialog), "groupBoxAttributes");
        auto* attributes = new QVBoxLayout(groupBoxAttributes);
        checkBoxFrame = named(new QCheckBox(tr("Frame"), groupBoxAttributes), "checkBoxFrame");
        attributes->addWidget(checkBoxFrame);
        buttonGroupAttributes = new QButtonGroup(dialog);
        buttonGroupAttributes->setObjectName(QStringLiteral("buttonGroupAttributes"));
        buttonGroupAttributes->setExclusive(false);
        buttonGroupAttributes->addButton(checkBoxFrame);
        grid->addWidget(groupBoxAttributes, 10, 0);
        buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, dialog),
                          "buttonBox");
        grid->addWidget(buttonBox, 9, 1, 2, 1);
        label_2 = named(new QLabel(tr("Example:"), dialog), "label_2");
        grid->addWidget(label_2, 12, 0);
        frameTextStyle = named(new qn::QNQtPaintFrame(dialog), "frameTextStyle");
        frameTextStyle->setFrameShape(QFrame::StyledPanel);
        frameTextStyle->setFrameShadow(QFrame::Sunken);
        frameTextStyle->setMinimumHeight(100);
        grid->addWidget(frameTextStyle, 13, 0, 1, 2);
    }
};

struct CTextStylesNewDlg
{
    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CTextStylesNewDlg", text); };
        dialog->setObjectName(QStringLiteral("CTextStylesNewDlg"));
        dialog->setWindowTitle(tr("Dialog"));
        auto* grid = new QGridLayout(dialog);
        label = new QLabel(tr("Please enter the name of the new style:"), dialog);
        label->setObjectName(QStringLiteral("label"));
        grid->addWidget(label, 0, 0);
        lineEdit = new QLineEdit(dialog);
        lineEdit->setObjectName(QStringLiteral("lineEdit"));
        grid->addWidget(lineEdit, 1, 0);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        grid->addWidget(buttonBox, 2, 0);
    }
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CTextCtrl, CStatic)
IMPLEMENT_DYNAMIC(CTextStylesNewDlg, CDialog)
IMPLEMENT_DYNAMIC(CTextStylesDlg, CDialog)

namespace {

constexpr int kPreviewMargin = 8;

bool SameNameIgnoringCase(const char* a, const char* b)
{
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// The template text of a string with its %s filled in.
CString FormatPercentS(unsigned int id, const char* name)
{
    CString pattern;
    pattern.LoadStringA(id);
    QString text = QString::fromUtf8(pattern.GetString());
    text.replace(QLatin1String("%s"), QString::fromUtf8(name));
    return CString(text.toUtf8().constData());
}

} // namespace

void CTextCtrl::OnDraw(CDC* pDC)
{
    if (pDC == nullptr || m_pStyles == nullptr)
        return;
    const tagETextStyle& style = m_pStyles->GetAt(m_nStyle);
    CRect client;
    GetClientRect(&client);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(style.colour);
    pDC->FillSolidRect(&client, 0xFFFFFF);
    const CString text = m_strText.IsEmpty() ? CString(style.name) : m_strText;
    CTextData data(text, m_nStyle);
    CTextDataDrawer drawer(pDC, &data, m_pStyles, 100.0, false);
    drawer.Draw(kPreviewMargin, kPreviewMargin);
}

CTextStylesNewDlg::CTextStylesNewDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    RegisterDialogForm<Ui::CTextStylesNewDlg>(this, [](const Ui::CTextStylesNewDlg& form, QNQtDialog*) {
        SetControlID(form.lineEdit, kName, kControlKindEdit);
    });
}

void CTextStylesNewDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kName, m_strName);
}

CTextStylesDlg::CTextStylesDlg(CETextStyleMgr* styles, const CString& sample, CWnd* pParent)
    : CDialog(kTemplateId, pParent), m_pGiven(styles), m_strSample(sample)
{
    m_working.KeepFirst(0);
    if (m_pGiven != nullptr) {
        const CETextStyleMgr& given = *m_pGiven;
        for (int i = 0; i < given.GetSize(); ++i) {
            m_working.Add(given.GetAt(i));
            m_aTableIndex.push_back(i);
        }
    }
    m_preview.SetControlKind(kControlKindStatic);
    RegisterDialogForm<Ui::CTextStylesDlg>(this, [this](const Ui::CTextStylesDlg& form, QNQtDialog* dialog) {
        SetControlID(form.listWidget, kList, kControlKindListBox);
        SetControlID(form.frameTextStyle, kPreview, kControlKindStatic);
        const struct
        {
            QPushButton* button;
            int id;
            void (CTextStylesDlg::*handler)();
        } buttons[] = {{form.btnAddStyle, kAddStyle, &CTextStylesDlg::OnAddStyle},
                       {form.btnModifyStyle, kModifyStyle, &CTextStylesDlg::OnModifyStyle},
                       {form.btnSelectColor, kSelectColor, &CTextStylesDlg::OnModifyStyleSelectColor},
                       {form.btnDeleteStyle, kDeleteStyle, &CTextStylesDlg::OnDeleteStyle},
                       {form.btnSaveStyle, kToLibrary, &CTextStylesDlg::OnBnClickedToLibraryButton},
                       {form.btnLoadStyles, kFromLibrary, &CTextStylesDlg::OnBnClickedFromLibraryButton}};
        for (const auto& b : buttons) {
            SetControlID(b.button, b.id, kControlKindButton);
            const auto handler = b.handler;
            QObject::connect(b.button, &QPushButton::clicked, dialog, [this, handler] { (this->*handler)(); });
        }
        QObject::connect(form.listWidget, &QListWidget::currentRowChanged, dialog, [this] { OnSelChange(); });
        QObject::connect(form.buttonGroupAttributes, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked),
                         dialog, [this] { OnModifyStyleAttributes(); });
    });
}

void CTextStylesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
    DDX_Control(pDX, kPreview, m_preview);
    DDX_Control(pDX, kToLibrary, m_saveButton);
}

void CTextStylesDlg::InstallHandlers()
{
    if (GetSafeHwnd() != nullptr)
        if (auto* frame = GetSafeHwnd()->findChild<QNQtPaintFrame*>(QStringLiteral("frameTextStyle")))
            frame->SetTarget(&m_preview);
    CDialog::InstallHandlers();
}

CString CTextStylesDlg::CutName(const CString& name)
{
    std::string bytes = name.GetString();
    if (static_cast<int>(bytes.size()) <= kMaxNameBytes)
        return name;
    std::size_t end = kMaxNameBytes;
    // Not inside a character: continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return CString(bytes.substr(0, end).c_str());
}

void CTextStylesDlg::AppendToList(int index)
{
    const int row = m_list.AddString(m_working.GetAt(index).name);
    m_list.SetItemData(row, static_cast<unsigned long long>(index));
}

int CTextStylesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nCount = m_working.GetSize();
    m_nLastGiven = m_nCount - 1;
    m_preview.m_strText = m_strSample;
    m_preview.m_pStyles = &m_working;
    {
        const QSignalBlocker block(m_list.GetSafeHwnd());
        int selected = -1;
        for (int i = 0; i < m_nCount; ++i) {
            if (i == kLyricStyle)
                continue;
            AppendToList(i);
            if (i == m_nCurStyle)
                selected = m_list.GetCount() - 1;
        }
        m_list.SetCurSel(selected >= 0 ? selected : 0);
    }
    ApplyEnableRule();
    if (m_bFixedSelection)
        for (int id : {kList, kAddStyle, kDeleteStyle})
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(0);
    OnSelChange();
    return 1;
}

void CTextStylesDlg::ApplyEnableRule()
{
    const bool user = m_nCurStyle > 5;
    for (int id : {kDeleteStyle, kToLibrary})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(user ? 1 : 0);
}

void CTextStylesDlg::Repaint()
{
    if (CWnd* preview = GetDlgItem(kPreview))
        preview->Invalidate(1);
}

void CTextStylesDlg::OnSelChange()
{
    const int row = m_list.GetCurSel();
    if (row >= 0)
        m_nCurStyle = static_cast<int>(m_list.GetItemData(row));
    m_preview.m_nStyle = m_nCurStyle;
    if (auto* box = GetSafeHwnd() != nullptr ? GetSafeHwnd()->findChild<QCheckBox*>("checkBoxFrame") : nullptr) {
        const QSignalBlocker block(box);
        const CETextStyleMgr& working = m_working;
        box->setChecked((working.GetAt(m_nCurStyle).attributes & 1) != 0);
    }
    ApplyEnableRule();
    Repaint();
}

void CTextStylesDlg::OnModifyStyle()
{
    if (m_nCurStyle < 0 || m_nCurStyle >= m_working.GetSize())
        return;
    tagETextStyle& style = m_working.GetAt(m_nCurStyle);
    tagLOGFONTA font = style.font;
    CFontDialog dialog(&font, kFontDialogFlags);
    if (dialog.DoModal() == IDOK)
        dialog.GetCurrentFont(&style.font);
    ApplyEnableRule();
    Repaint();
}

void CTextStylesDlg::OnModifyStyleSelectColor()
{
    if (m_nCurStyle < 0 || m_nCurStyle >= m_working.GetSize())
        return;
    tagETextStyle& style = m_working.GetAt(m_nCurStyle);
    CColorDialog dialog(style.colour);
    if (dialog.DoModal() == IDOK)
        style.colour = dialog.GetColor();
    ApplyEnableRule();
    Repaint();
}

void CTextStylesDlg::OnModifyStyleAttributes()
{
    if (m_nCurStyle < 0 || m_nCurStyle >= m_working.GetSize())
        return;
    auto* box = GetSafeHwnd()->findChild<QCheckBox*>("checkBoxFrame");
    tagETextStyle& style = m_working.GetAt(m_nCurStyle);
    if (box != nullptr && box->isChecked())
        style.attributes |= 1;
    else
        style.attributes &= ~1;
    Repaint();
}

void CTextStylesDlg::OnAddStyle()
{
    if (m_nCurStyle < 0 || m_nCurStyle >= m_working.GetSize())
        return;
    const CETextStyleMgr& working = m_working;
    tagETextStyle added = working.GetAt(m_nCurStyle);
    CFontDialog fonts(&added.font, kFontDialogFlags);
    if (fonts.DoModal() != IDOK)
        return;
    fonts.GetCurrentFont(&added.font);
    CString name;
    for (;;) {
        CTextStylesNewDlg ask;
        ask.m_strName = name;
        if (ask.DoModal() != IDOK)
            return;
        name = ask.m_strName;
        bool taken = name.IsEmpty();
        for (int i = 0; i < working.GetSize() && !taken; ++i)
            taken = SameNameIgnoringCase(working.GetAt(i).name, name.GetString());
        if (!taken)
            break;
    }
    const CString cut = CutName(name);
    std::memset(added.name, 0, sizeof added.name);
    std::memcpy(added.name, cut.GetString(), static_cast<std::size_t>(cut.GetLength()));
    const int index = m_working.Add(added);
    m_nCount = m_working.GetSize();
    AppendToList(index);
    if (!m_bFixedSelection)
        m_list.SetCurSel(m_list.GetCount() - 1);
    OnSelChange();
}

void CTextStylesDlg::OnDeleteStyle()
{
    const int index = m_nCurStyle;
    if (index < 0 || index >= m_working.GetSize())
        return;
    const CETextStyleMgr& working = m_working;
    if (index <= 5) {
        ::qn::AfxMessageBox(FormatPercentS(kStandardStyleString, working.GetAt(index).name).GetString(),
                            MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    ::qn::AfxMessageBox(FormatPercentS(kDeleteStyleString, working.GetAt(index).name).GetString(),
                        MB_ICONEXCLAMATION | MB_OK);
    if (IsGiven(index)) {
        m_aDeleted.push_back(m_aTableIndex[static_cast<std::size_t>(index)]);
        m_aTableIndex.erase(m_aTableIndex.begin() + index);
        --m_nLastGiven;
    }
    m_working.RemoveAt(index);
    m_nCount = m_working.GetSize();
    const int row = m_list.GetCurSel();
    {
        const QSignalBlocker block(m_list.GetSafeHwnd());
        if (row >= 0)
            m_list.DeleteString(static_cast<unsigned int>(row));
        for (int r = 0; r < m_list.GetCount(); ++r) {
            const int data = static_cast<int>(m_list.GetItemData(r));
            if (data > index)
                m_list.SetItemData(r, static_cast<unsigned long long>(data - 1));
        }
        m_list.SetCurSel(row < m_list.GetCount() ? row : m_list.GetCount() - 1);
    }
    OnSelChange();
}

void CTextStylesDlg::OnBnClickedToLibraryButton()
{
    if (m_nCurStyle < 0 || m_nCurStyle >= m_working.GetSize())
        return;
    const CETextStyleMgr& working = m_working;
    const tagETextStyle& style = working.GetAt(m_nCurStyle);
    CETextStyleLib library;
    const int found = library.FindName(style.name);
    if (found >= 0) {
        const CString caption = CString::LoadString_(kStyleExistsCaption);
        const CString question = FormatPercentS(kStyleExistsString, style.name);
        if (::qn::MessageBoxA(GetSafeHwnd(), question.GetString(), caption.GetString(), MB_ICONQUESTION | MB_YESNO) ==
            IDNO)
            return;
        library.GetAt(found) = style;
    } else {
        library.Add(style);
    }
    // Only a library that was written is told as added.
    if (library.Save()) {
        ::qn::AfxMessageBox(FormatPercentS(kStyleAddedString, style.name).GetString(), MB_OK);
    } else {
        const QString failed = QCoreApplication::translate("CTextStylesDlg", "The text style library %1 could not be written.")
                                   .arg(QString::fromStdString(CETextStyleLib::GetLibraryPath()));
        ::qn::AfxMessageBox(failed.toUtf8().constData(), MB_ICONEXCLAMATION | MB_OK);
    }
}

void CTextStylesDlg::OnBnClickedFromLibraryButton()
{
    CETextStyleLib library;
    CTextStylesLibDialog dialog(&library);
    const int previous = m_list.GetCurSel();
    if (dialog.DoModal() == IDOK) {
        const CETextStyleMgr& chosen = dialog.m_selected;
        for (int i = 0; i < chosen.GetSize(); ++i) {
            if (m_working.Find(chosen.GetAt(i)) >= 0)
                continue;
            const int index = m_working.Add(chosen.GetAt(i));
            m_nCount = m_working.GetSize();
            AppendToList(index);
        }
    }
    if (!m_bFixedSelection && previous >= 0)
        m_list.SetCurSel(previous);
    OnSelChange();
}

void CTextStylesDlg::OnOK()
{
    if (m_pGiven != nullptr) {
        const CETextStyleMgr& working = m_working;
        for (int i = 0; i <= m_nLastGiven && i < working.GetSize(); ++i) {
            const int table = m_aTableIndex[static_cast<std::size_t>(i)];
            if (i != kLyricStyle && table >= 0 && table < m_pGiven->GetSize())
                m_pGiven->GetAt(table) = working.GetAt(i);
        }
        for (int i = m_nLastGiven + 1; i < working.GetSize(); ++i)
            m_pGiven->Add(working.GetAt(i));
    }
    m_working.KeepFirst(0);
    CDialog::OnOK();
}

int CTextStyleDlgInterface::ProcessTextStyleDlg(int style, bool fixed)
{
    if (m_pScore == nullptr || m_pOperator == nullptr)
        return -1;
    CETextStyleMgr styles = m_pScore->GetTextStyles();
    CTextStylesDlg dialog(&styles, CString::LoadString_(CTextStylesDlg::kSampleString));
    dialog.m_nCurStyle = style;
    dialog.m_bFixedSelection = fixed;
    if (dialog.DoModal() != IDOK)
        return -1;
    m_pScore->ChangeTextStyles(m_pOperator, dialog.m_aDeleted, styles, dialog.m_nCurStyle);
    return dialog.m_nCurStyle;
}

} // namespace qn
