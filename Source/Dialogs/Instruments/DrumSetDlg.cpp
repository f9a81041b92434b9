#include "Dialogs/Instruments/DrumSetDlg.h"

#include "Dialogs/Instruments/TemplateNameDlg.h"
#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtUI.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Ui {

struct CDrumSetDlg
{
    QTabWidget* tab1 = nullptr;
    QWidget* pages[5] = {};
    qn::QNQtPaintFrame* drumStatic = nullptr;
    QLabel* label3 = nullptr;
    QGroupBox* static0 = nullptr;
    QLabel* templateName = nullptr;
    QPushButton* pushButton1 = nullptr;
    QPushButton* pushButton2 = nullptr;
    QPushButton* pushButton3 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CDrumSetDlg", text); };
        dialog->setObjectName(QStringLiteral("CDrumSetDlg"));
        dialog->resize(701, 736);
        dialog->setWindowTitle(tr("Percussion map"));
        auto* layout = new QVBoxLayout(dialog);
        tab1 = new QTabWidget(dialog);
        tab1->setObjectName(QStringLiteral("tab1"));
        const char* const names[] = {"tab1Line", "tab2Lines", "tab3Lines", "tab4Lines", "tab5Lines"};
        const char* const titles[] = {"1 Line", "2 Lines", "3 Lines", "4 Lines", "5 Lines"};
        for (int i = 0; i < 5; ++i) {
            pages[i] = new QWidget;
            pages[i]->setObjectName(QString::fromLatin1(names[i]));
            tab1->addTab(pages[i], tr(titles[i]));
        }
        drumStatic = new qn::QNQtPaintFrame(pages[0]);
        drumStatic->setObjectName(QStringLiteral("drumStatic"));
        drumStatic->setFixedSize(qn::CDrumStatic::kWidth, qn::CDrumStatic::kHeight);
        auto* first = new QVBoxLayout(pages[0]);
        first->addWidget(drumStatic, 0, Qt::AlignHCenter);
        layout->addWidget(tab1);
        label3 = new QLabel(
            tr("Drag  drop to reconnect. Right click on the linestaff to delete link. Shift+click to sound."), dialog);
        label3->setObjectName(QStringLiteral("label3"));
        layout->addWidget(label3);
        static0 = new QGroupBox(tr("Template"), dialog);
        static0->setObjectName(QStringLiteral("static0"));
        auto* group = new QHBoxLayout(static0);
        templateName = new QLabel(tr("template name"), static0);
        templateName->setObjectName(QStringLiteral("templateName"));
        group->addWidget(templateName);
        group->addStretch(1);
        pushButton2 = new QPushButton(tr("Load template"), static0);
        pushButton2->setObjectName(QStringLiteral("pushButton2"));
        pushButton3 = new QPushButton(tr("Save as template"), static0);
        pushButton3->setObjectName(QStringLiteral("pushButton3"));
        pushButton1 = new QPushButton(tr("Default"), static0);
        pushButton1->setObjectName(QStringLiteral("pushButton1"));
        group->addWidget(pushButton2);
        group->addWidget(pushButton3);
        group->addWidget(pushButton1);
        layout->addWidget(static0);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        layout->addWidget(buttonBox);
    }
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CDrumSetDlg, CDialog)

CDrumSetDlg::CDrumSetDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    lines = 1;
    RegisterDialogForm<Ui::CDrumSetDlg>(this, [this](const Ui::CDrumSetDlg& form, QNQtDialog* dialog) {
        SetControlID(form.tab1, kTabs, kControlKindTabs);
        SetControlID(form.drumStatic, CDrumStatic::kControlId, kControlKindStatic);
        SetControlID(form.templateName, kName, kControlKindStatic);
        SetControlID(form.pushButton1, kDefault, kControlKindButton);
        SetControlID(form.pushButton2, kLoad, kControlKindButton);
        SetControlID(form.pushButton3, kSave, kControlKindButton);
        QObject::connect(form.pushButton1, &QPushButton::clicked, dialog, [this] { OnDefault(); });
        QObject::connect(form.pushButton2, &QPushButton::clicked, dialog, [this] { OnLoadTemplate(); });
        QObject::connect(form.pushButton3, &QPushButton::clicked, dialog, [this] { OnSaveTemplate(); });
        QObject::connect(form.tab1, &QTabWidget::currentChanged, dialog, [this] {
            long long result = 0;
            tagNMHDR header{GetDlgItem(kTabs) != nullptr ? GetDlgItem(kTabs)->GetSafeHwnd() : nullptr,
                            static_cast<unsigned int>(kTabs), 0};
            OnTcnSelchangeNumLines(&header, &result);
        });
    });
}

void CDrumSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kName, m_strName);
    DDX_Control(pDX, CDrumStatic::kControlId, m_DrumStatic);
}

void CDrumSetDlg::InstallHandlers()
{
    if (GetSafeHwnd() != nullptr)
        if (auto* frame = GetSafeHwnd()->findChild<QNQtPaintFrame*>(QStringLiteral("drumStatic")))
            frame->SetTarget(&m_DrumStatic);
    CDialog::InstallHandlers();
}

void CDrumSetDlg::Show(CDrumSet* set, int shownLines)
{
    m_DrumStatic.Init(set, shownLines);
}

void CDrumSetDlg::TakeShownTable(CDrumSet& set) const
{
    const int kit = m_DrumStatic.GetNumLines();
    const auto& links = m_DrumStatic.GetLinks();
    for (int p = 0; p < CDrumSet::kPositions; ++p)
        set.SetMidiPitchForStaffPitch(kit, CDrumSet::kFirstPitch + p, links[static_cast<std::size_t>(p)]);
}

void CDrumSetDlg::ShowName(const std::string& name)
{
    m_strName = CString(name.c_str());
    UpdateData(0);
}

int CDrumSetDlg::OnInitDialog()
{
    m_Templates.Load();
    m_WorkSet = drumSet;
    m_strName = CString(m_Templates.FindByDrumSet(drumSet).c_str());
    CDialog::OnInitDialog();
    lines = std::clamp(lines, 1, CDrumSet::kKits);
    Show(&drumSet, lines);
    if (CWnd* tabs = GetDlgItem(kTabs))
        if (auto* widget = qobject_cast<QTabWidget*>(tabs->GetSafeHwnd()))
            widget->setCurrentIndex(lines - 1);
    return 1;
}

void CDrumSetDlg::OnTcnSelchangeNumLines(tagNMHDR*, long long* result)
{
    CWnd* tabs = GetDlgItem(kTabs);
    auto* widget = tabs != nullptr ? qobject_cast<QTabWidget*>(tabs->GetSafeHwnd()) : nullptr;
    if (widget == nullptr)
        return;
    QWidget* page = widget->currentWidget();
    if (auto* frame = widget->findChild<QNQtPaintFrame*>(QStringLiteral("drumStatic")); frame != nullptr && page) {
        auto* layout = qobject_cast<QBoxLayout*>(page->layout());
        if (layout == nullptr)
            layout = new QVBoxLayout(page);
        frame->setParent(page);
        layout->addWidget(frame, 0, Qt::AlignHCenter);
        frame->show();
    }
    TakeShownTable(drumSet);
    m_DrumStatic.SetNumLines(widget->currentIndex() + 1);
    TakeShownTable(m_WorkSet);
    if (result != nullptr)
        *result = 0;
}

void CDrumSetDlg::OnDrumStaticChanged(tagNMHDR*, long long* result)
{
    TakeShownTable(m_WorkSet);
    ShowName(m_Templates.FindByDrumSet(m_WorkSet));
    if (result != nullptr)
        *result = 0;
}

void CDrumSetDlg::OnDefault()
{
    m_WorkSet.ResetToDefault();
    Show(&m_WorkSet, m_DrumStatic.GetNumLines());
    ShowName(m_Templates.FindByDrumSet(m_WorkSet));
}

void CDrumSetDlg::OnLoadTemplate()
{
    CDrumSetLoadTemplateDlg dialog;
    if (dialog.DoModal() != IDOK || dialog.m_strTemplateName.IsEmpty())
        return;
    const auto& templates = dialog.m_templates.GetTemplates();
    const auto found = templates.find(dialog.m_strTemplateName.GetString());
    if (found == templates.end())
        return;
    m_WorkSet = found->second.drumSet;
    Show(&m_WorkSet, m_DrumStatic.GetNumLines());
    ShowName(found->second.token);
}

void CDrumSetDlg::OnSaveTemplate()
{
    CDrumSetSaveTemplateDlg dialog;
    if (dialog.DoModal() != IDOK || dialog.m_strTemplateName.IsEmpty())
        return;
    CDrumSet saved = m_WorkSet;
    TakeShownTable(saved);
    const std::string name = dialog.m_strTemplateName.GetString();
    std::string token = name;
    for (char& c : token)
        if (c == ' ')
            c = '_';
    CDrumSetTemplates templates;
    templates.Load();
    templates[name] = CDrumSetTemplate{token, saved};
    templates.Save();
    m_Templates.Load();
    ShowName(m_Templates.FindByDrumSet(saved));
}

void CDrumSetDlg::OnOK()
{
    TakeShownTable(drumSet);
    CDialog::OnOK();
}

} // namespace qn
