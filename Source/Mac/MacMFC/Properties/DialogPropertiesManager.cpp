#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"

#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/ColorDialog.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/DoubleSpinButtonCtrl.h"
#include "Mac/MacMFC/Controls/FontDialog.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/SliderCtrl.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesPageForm.h"
#include "Mac/MacMFC/Properties/PropertyItem_command.h"
#include "Mac/MacMFC/Properties/TypedPropertyItem.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace Ui {

class CPropertiesManagerDlg
{
public:
    QGridLayout* gridLayout = nullptr;
    QListWidget* listWidget = nullptr;
    QLabel* label = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        dialog->setObjectName(QStringLiteral("CPropertiesManagerDlg"));
        dialog->resize(860, 554);
        gridLayout = new QGridLayout(dialog);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        listWidget = new QListWidget(dialog);
        listWidget->setObjectName(QStringLiteral("listWidget"));
        listWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        label = new QLabel(dialog);
        label->setObjectName(QStringLiteral("label"));
        // The band's text is drawn by the title control in the title font;
        // the label's own text stays invisible under it.
        label->setStyleSheet(QStringLiteral(
            "QLabel { background-color : rgb(0,0,168); color: rgba(255,255,255,0); border: 2px solid rgb(0,0,0); "
            "padding-top: 8px; padding-bottom: 8px; padding-left: 9px;}"));
        stackedWidget = new QStackedWidget(dialog);
        stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply |
                                      QDialogButtonBox::RestoreDefaults);
        buttonBox->setCenterButtons(false);
        gridLayout->addWidget(listWidget, 0, 0, 3, 1);
        gridLayout->addWidget(label, 0, 1);
        gridLayout->addWidget(stackedWidget, 1, 1);
        gridLayout->addWidget(buttonBox, 2, 1);
        dialog->setWindowTitle(QCoreApplication::translate("CPropertiesManagerDlg", "Dialog"));
        label->setText(QCoreApplication::translate("CPropertiesManagerDlg", "Page text"));
    }
};

} // namespace Ui

namespace qn {

namespace {

using Form = Ui::CPropertiesManagerDlg;

// In the order of registration, which is the order the dialog builds them.
using PageFormFactoryList = std::vector<std::pair<unsigned int, CDialogPropertiesManager::PageFormFactory>>;

PageFormFactoryList& PageFormFactories()
{
    static PageFormFactoryList factories;
    return factories;
}

PageFormFactoryList::iterator FindPageFormFactory(unsigned int titleId)
{
    PageFormFactoryList& factories = PageFormFactories();
    return std::find_if(factories.begin(), factories.end(),
                        [titleId](const auto& entry) { return entry.first == titleId; });
}

std::function<void()>& CommitRefreshHook()
{
    static std::function<void()> hook;
    return hook;
}

constexpr COLORREF kTitleBand = 0x800000;
constexpr COLORREF kTitleText = 0xFFFFFF;

Form* FormOf(const CDialog* dialog)
{
    QNQtDialog* widget = dialog->GetQDialog();
    if (widget == nullptr)
        return nullptr;
    return &static_cast<QNQtDialogUIImpl<Form>*>(widget->GetUI())->GetForm();
}

// The entry that shows a stored text none of the declared entries carries
// (a font family that is not installed, for one) is marked with this role.
constexpr int kStoredOnlyRole = Qt::UserRole + 1;

// Selects the entry of the stored text.  A text no entry carries gets an
// entry of its own, marked as not installed, so that confirming keeps it
// instead of storing the first entry; the next showing replaces it.
void ShowStoredText(CComboBox* combo, const CString& stored)
{
    auto* box = qobject_cast<QComboBox*>(combo->GetSafeHwnd());
    if (box != nullptr) {
        const int marked = box->findData(true, kStoredOnlyRole);
        if (marked >= 0)
            box->removeItem(marked);
    }
    for (int row = 0; row < combo->GetCount(); ++row) {
        CString text;
        combo->GetLBText(row, text);
        if (text == stored) {
            combo->SetCurSel(row);
            return;
        }
    }
    if (box == nullptr || stored.IsEmpty())
        return;
    box->addItem(QString::fromUtf8(stored.GetString()));
    const int row = box->count() - 1;
    box->setItemData(row, true, kStoredOnlyRole);
    QFont italic = box->font();
    italic.setItalic(true);
    box->setItemData(row, italic, Qt::FontRole);
    box->setItemData(row, QCoreApplication::translate("CDialogPropertiesManager", "Not installed"), Qt::ToolTipRole);
    box->setCurrentIndex(row);
}

bool IsChecked(CWnd* dialog, int controlId)
{
    auto* button = dynamic_cast<CButton*>(dialog->GetDlgItem(controlId));
    return button != nullptr && button->GetCheck() == 1;
}

template <class Item>
Item* As(CPropertyItem* item, int type)
{
    return item->GetType() == type ? static_cast<Item*>(item) : nullptr;
}

} // namespace

IMPLEMENT_DYNAMIC(CDialogPropertiesManager, CDialog)

void CDialogPropertiesManager::RegisterPageForm(unsigned int titleId, PageFormFactory factory)
{
    const auto found = FindPageFormFactory(titleId);
    if (found != PageFormFactories().end())
        found->second = std::move(factory);
    else
        PageFormFactories().emplace_back(titleId, std::move(factory));
}

void CDialogPropertiesManager::UnregisterPageForm(unsigned int titleId)
{
    const auto found = FindPageFormFactory(titleId);
    if (found != PageFormFactories().end())
        PageFormFactories().erase(found);
}

void CDialogPropertiesManager::SetCommitRefreshHook(std::function<void()> hook)
{
    CommitRefreshHook() = std::move(hook);
}

CDialogPropertiesManager::CDialogPropertiesManager(bool defaultsFromProfile, int initialPage, CWnd* parent)
    : CDialog(kTemplateId, parent), m_defaultsFromProfile(defaultsFromProfile), m_initialPage(initialPage)
{
    for (const auto& [titleId, factory] : PageFormFactories()) {
        if (QWidget* form = factory ? factory(this) : nullptr) {
            m_pageOrder.push_back(titleId);
            m_pageForms[titleId] = form;
        }
    }
    m_titleFont.CreateFont(-18, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Geneva");
    BuildForm();
}

CDialogPropertiesManager::~CDialogPropertiesManager()
{
    if (m_set != nullptr)
        m_set->DestroyDialogPages();
    for (auto& [titleId, form] : m_pageForms)
        delete form.data();
}

QWidget* CDialogPropertiesManager::GetPageForm(unsigned int titleId) const
{
    const auto found = m_pageForms.find(titleId);
    return found != m_pageForms.end() ? found->second.data() : nullptr;
}

void CDialogPropertiesManager::BuildForm()
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* parent = GetParent();
        QWidget* parentWidget = MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
        auto* dialog = new QNQtDialog(new QNQtDialogUIImpl<Form>, parentWidget, this);
        auto& form = static_cast<QNQtDialogUIImpl<Form>*>(dialog->GetUI())->GetForm();
        CWnd::SetControlID(form.listWidget, kPageListId, 0);
        CWnd::SetControlID(form.label, kTitleId, 0);
        QObject::connect(form.listWidget, &QListWidget::currentRowChanged, this,
                         [this](int) { OnLbnSelchangeListPages(); });
        QObject::connect(form.buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
                         [this] { OnApply(); });
        QObject::connect(form.buttonBox->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
                         [this] { OnDefault(); });
        return dialog;
    });
}

int CDialogPropertiesManager::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowStoredChoices();
    SetWindowText(m_caption);
    m_pageList = dynamic_cast<CListBox*>(GetDlgItem(kPageListId));
    m_titleCtrl.SetPageList(m_pageList);
    m_titleCtrl.SetFont(&m_titleFont, 0);
    Form* form = FormOf(this);
    if (m_set != nullptr && form != nullptr) {
        QSignalBlocker quiet(form->listWidget);
        m_set->FillPages(m_pageList, form->stackedWidget, m_pageForms);
        for (const auto& [id, item] : m_set->GetItems())
            item->AttachDialogItem(this);
    }
    SelectInitialPage();
    UpdatePage();
    UpdateData(0);
    m_behavior.Execute(true);
    m_behavior.Prepare();
    return 1;
}

void CDialogPropertiesManager::SelectInitialPage()
{
    if (m_pageList == nullptr)
        return;
    Form* form = FormOf(this);
    QSignalBlocker quiet(form != nullptr ? form->listWidget : nullptr);
    m_pageList->SetCurSel(0);
    if (m_initialPage <= 0)
        return;
    const CString wanted = CString::LoadString_(static_cast<unsigned int>(m_initialPage));
    for (int row = 0; row < m_pageList->GetCount(); ++row) {
        CString text;
        m_pageList->GetText(row, text);
        if (text == wanted) {
            m_pageList->SetCurSel(row);
            return;
        }
    }
}

void CDialogPropertiesManager::UpdatePage()
{
    Form* form = FormOf(this);
    if (form == nullptr || m_pageList == nullptr)
        return;
    const int row = m_pageList->GetCurSel();
    CString text;
    if (row >= 0)
        m_pageList->GetText(row, text);
    form->label->setText(QString::fromUtf8(text.GetString()));
    if (row >= 0 && row < form->stackedWidget->count())
        form->stackedWidget->setCurrentIndex(row);
    Invalidate();
}

void CDialogPropertiesManager::OnLbnSelchangeListPages()
{
    UpdatePage();
}

int CDialogPropertiesManager::UpdateData(int bSaveAndValidate)
{
    if (m_set != nullptr)
        m_set->UpdateAuxControls(this);
    return CWnd::UpdateData(bSaveAndValidate);
}

void CDialogPropertiesManager::DoDataExchange(CDataExchange* pDX)
{
    if (GetDlgItem(kTitleId) != nullptr && m_titleCtrl.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, kTitleId, m_titleCtrl);
    if (m_set != nullptr) {
        for (const auto& [id, item] : m_set->GetItems()) {
            if (GetDlgItem(static_cast<int>(id)) != nullptr)
                ExchangeItem(pDX, item.get());
        }
    }
    CDialog::DoDataExchange(pDX);
}

void CDialogPropertiesManager::ExchangeItem(CDataExchange* pDX, CPropertyItem* item)
{
    const int id = static_cast<int>(item->GetID());
    const bool saving = pDX->m_bSaveAndValidate != 0;
    const int type = item->GetType();
    switch (item->GetMainControlKind()) {
    case kWndCheck:
        if (auto* boolItem = As<CPropertyItem_bool>(item, kPropertyBool)) {
            int value = boolItem->GetTempValue();
            DDX_Check(pDX, id, value);
            boolItem->SetTempValue(value);
        } else if (auto* intItem = As<CPropertyItem_int>(item, kPropertyInt)) {
            int value = intItem->GetTempValue();
            DDX_Check(pDX, id, value);
            intItem->SetTempValue(value);
        }
        return;
    case kWndRadio:
        if (auto* intItem = As<CPropertyItem_int>(item, kPropertyInt)) {
            // A stored rule no button shows stays while none is chosen.
            if (saving) {
                if (item->HasCheckedRadio())
                    intItem->SetTempValue(item->GetCheckedRadio());
            } else
                item->CheckRadio(intItem->GetTempValue());
        }
        return;
    case kWndEdit:
        if (auto* doubleItem = As<CPropertyItem_double>(item, kPropertyDouble)) {
            double value = doubleItem->GetTempValue();
            DDX_Text(pDX, id, value);
            doubleItem->SetTempValue(value);
        } else if (auto* intItem = As<CPropertyItem_int>(item, kPropertyInt)) {
            int value = intItem->GetTempValue();
            DDX_Text(pDX, id, value);
            intItem->SetTempValue(value);
            auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id + 1));
            if (!saving && spin != nullptr && spin->GetPos() != value)
                spin->SetPos(value);
        } else if (type == kPropertyString || type == kPropertyFilePath) {
            auto* textItem = static_cast<CPropertyItem_string*>(item);
            CString value = textItem->GetTempValue();
            DDX_Text(pDX, id, value);
            textItem->SetTempValue(value);
        }
        return;
    case kWndSpinInt:
        if (auto* intItem = As<CPropertyItem_int>(item, kPropertyInt)) {
            auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id));
            if (spin == nullptr)
                return;
            if (saving)
                intItem->SetTempValue(spin->GetPos());
            else
                spin->SetPos(intItem->GetTempValue());
        }
        return;
    case kWndSpinDouble:
        if (auto* doubleItem = As<CPropertyItem_double>(item, kPropertyDouble)) {
            auto* spin = dynamic_cast<CDoubleSpinButtonCtrl*>(GetDlgItem(id));
            if (spin == nullptr)
                return;
            if (saving)
                doubleItem->SetTempValue(spin->GetPos());
            else
                spin->SetPos(doubleItem->GetTempValue());
        }
        return;
    case kWndCombo: {
        auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id));
        if (combo == nullptr)
            return;
        if (auto* intItem = As<CPropertyItem_int>(item, kPropertyInt)) {
            if (saving)
                intItem->SetTempValue(combo->GetCurSel());
            else
                combo->SetCurSel(intItem->GetTempValue());
        } else if (auto* textItem = As<CPropertyItem_string>(item, kPropertyString)) {
            const int selected = combo->GetCurSel();
            if (saving) {
                if (selected >= 0) {
                    CString text;
                    combo->GetLBText(selected, text);
                    textItem->SetTempValue(text);
                }
                return;
            }
            ShowStoredText(combo, textItem->GetTempValue());
        }
        return;
    }
    case kWndSlider:
        if (auto* intItem = As<CPropertyItem_int>(item, kPropertyInt)) {
            int value = intItem->GetTempValue();
            DDX_Slider(pDX, id, value);
            intItem->SetTempValue(value);
            if (!saving)
                UpdateSliderBuddy(dynamic_cast<CSliderCtrl*>(GetDlgItem(id)));
        }
        return;
    default:
        return;
    }
}

void CDialogPropertiesManager::OnOK()
{
    if (m_set != nullptr)
        m_set->UpdateAuxControls(this);
    if (!UpdateData(1))
        return;
    UpdateValues();
    EndDialog(1);
}

void CDialogPropertiesManager::OnApply()
{
    if (m_set != nullptr)
        m_set->UpdateAuxControls(this);
    UpdateData(1);
    UpdateValues();
}

void CDialogPropertiesManager::UpdateValues()
{
    CommitChoices();
    if (m_set != nullptr) {
        m_set->UpdateValues(true);
        m_set->PutItemsToRegistry();
        m_set->NotifyCommitted();
    }
    if (CommitRefreshHook())
        CommitRefreshHook()();
    if (CWnd* mainWindow = AfxGetMainWnd())
        mainWindow->InvalidateRect(nullptr, 1);
}

void CDialogPropertiesManager::ShowStoredChoices()
{
    for (const auto& [titleId, form] : m_pageForms) {
        if (auto* choice = dynamic_cast<IPropertiesPageForm*>(form.data()))
            choice->ShowStoredChoice();
    }
}

void CDialogPropertiesManager::CommitChoices()
{
    for (const auto& [titleId, form] : m_pageForms) {
        if (auto* choice = dynamic_cast<IPropertiesPageForm*>(form.data()))
            choice->CommitChoice();
    }
}

void CDialogPropertiesManager::OnDefault()
{
    if (m_set == nullptr)
        return;
    m_set->RestoreDefault();
    if (m_defaultsFromProfile)
        m_set->RestoreFromRegistry(true);
    UpdateData(0);
    Invalidate();
}

void CDialogPropertiesManager::OnCommandRange(unsigned int controlId)
{
    if (m_set == nullptr)
        return;
    CPropertyItem* item = m_set->GetItem(controlId);
    if (item == nullptr && m_set->GetItem(controlId - 1) == nullptr) {
        SetHandlerResult(false);
        return;
    }
    if (item != nullptr && item->GetMainControlKind() == kWndCombo) {
        SetHandlerResult(false);
    } else if (item != nullptr && item->GetMainControlKind() == kWndButton) {
        if (item->GetType() == kPropertyFont)
            ChooseFont(item);
        else if (item->GetType() == kPropertyDword)
            ChooseColour(item);
        else if (item->GetType() == kPropertyCommand)
            RunItemCommand(item);
    }
    m_set->UpdateAuxControls(this);
    Invalidate();
}

void CDialogPropertiesManager::ChooseFont(CPropertyItem* item)
{
    auto* fontItem = static_cast<CPropertyItem_font*>(item);
    tagLOGFONTA chosen = fontItem->GetTempValue();
    CFontDialog dialog(&chosen, 1, nullptr, this);
    if (dialog.DoModal() == 1)
        fontItem->SetTempValue(chosen);
}

void CDialogPropertiesManager::ChooseColour(CPropertyItem* item)
{
    auto* colourItem = static_cast<CPropertyItem_dword*>(item);
    CColorDialog dialog(colourItem->GetTempValue(), 0, this);
    if (dialog.DoModal() == 1)
        colourItem->SetTempValue(dialog.GetColor());
}

void CDialogPropertiesManager::OnRangeDeltaPos(unsigned int controlId, tagNMHDR* notification, long long* result)
{
    if (result != nullptr)
        *result = 0;
    auto* upDown = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(static_cast<int>(controlId)));
    if (upDown == nullptr || notification == nullptr)
        return;
    const auto* step = reinterpret_cast<const tagNMUPDOWN*>(notification);
    int lower = 0;
    int upper = 0;
    upDown->GetRange(lower, upper);
    const long long wanted = static_cast<long long>(step->iPos) + step->iDelta;
    const int value = static_cast<int>(std::clamp<long long>(wanted, lower, upper));
    if (CWnd* buddy = upDown->GetBuddy()) {
        CString text;
        text.Format("%d", value);
        buddy->SetWindowText(text);
    }
    OnCommandRange(controlId - 1);
}

void CDialogPropertiesManager::RunItemCommand(CPropertyItem* item)
{
    UpdateData(1);
    const unsigned int commandId = static_cast<CPropertyItem_command*>(item)->GetCommandID();
    if (QNQtAction* action = QNQtActionManager::Get().GetAction(commandId))
        action->OnCommand();
}

void CDialogPropertiesManager::OnExceptionalBehaviorId(unsigned int controlId)
{
    OnCommandRange(controlId);
    OnExceptionalBehavior();
}

void CDialogPropertiesManager::OnExceptionalBehavior()
{
    m_behavior.Execute(false);
    m_behavior.Prepare();
}

bool CDialogPropertiesManager::UpdateSliderBuddy(CSliderCtrl* slider)
{
    if (slider == nullptr || m_set == nullptr)
        return false;
    const int id = slider->GetDlgCtrlID();
    CPropertyItem* item = m_set->GetItem(static_cast<unsigned int>(id));
    if (item == nullptr)
        return false;
    const auto& controls = item->GetControls();
    const auto description = std::find_if(controls.begin(), controls.end(),
                                           [id](const auto& control) { return control->controlId == id; });
    if (description == controls.end() || (*description)->wndType != 1 || (*description)->texts.empty())
        return false;
    auto* label = dynamic_cast<CStatic*>(GetDlgItem(id + 1));
    if (label == nullptr)
        return false;
    CString text;
    text.Format((*description)->texts.front().GetString(), slider->GetPos());
    label->SetWindowText(text);
    return true;
}

void CDialogPropertiesManager::OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    if (!UpdateSliderBuddy(dynamic_cast<CSliderCtrl*>(reinterpret_cast<CWnd*>(pScrollBar))))
        CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CDialogPropertiesManager::UpdateAuxControl(CPropertyItem* item, SWndDescr* description)
{
    auto* colourItem = As<CPropertyItem_dword>(item, kPropertyDword);
    if (colourItem == nullptr || description->kind != kWndStatic)
        return;
    if (auto* swatch = dynamic_cast<CStaticColor*>(GetDlgItem(description->controlId)))
        swatch->SetColor(colourItem->GetTempValue());
}

// --- Title control -------------------------------------------------------------

void CPropertiesManagerCtrl::InstallHandlers()
{
    CStatic::InstallHandlers();
    PaintThroughOnDraw(GetSafeHwnd());
}

void CPropertiesManagerCtrl::OnDraw(CDC* pDC)
{
    SetHandlerResult(false);
    if (pDC == nullptr || m_pageList == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CBrush band(kTitleBand);
    CPen border(PS_SOLID, 1, 0);
    CBrush* oldBrush = pDC->SelectObject(&band);
    CPen* oldPen = pDC->SelectObject(&border);
    pDC->Rectangle(&client);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    CFont* oldFont = pDC->SelectObject(GetFont());
    pDC->SetTextColor(kTitleText);
    pDC->SetBkColor(kTitleBand);
    CString text;
    const int row = m_pageList->GetCurSel();
    if (row >= 0)
        m_pageList->GetText(row, text);
    pDC->TextOut(9, 8, text);
    pDC->SelectObject(oldFont);
}

// --- Exceptional behaviour ---------------------------------------------------

void CDPMExceptionalBehavior::Prepare()
{
    if (auto* combo = dynamic_cast<CComboBox*>(m_dialog->GetDlgItem(kUnitCombo)))
        m_previousUnit = combo->GetCurSel();
    m_previousMode = CheckedMode(m_previousMode);
}

int CDPMExceptionalBehavior::CheckedMode(int fallback) const
{
    int mode = fallback;
    for (int index = 0; index < kModeCount; ++index) {
        if (IsChecked(m_dialog, kFirstModeRadio + index))
            mode = index;
    }
    return mode;
}

void CDPMExceptionalBehavior::ConvertUnits()
{
    auto* combo = dynamic_cast<CComboBox*>(m_dialog->GetDlgItem(kUnitCombo));
    if (combo == nullptr)
        return;
    const int unit = combo->GetCurSel();
    if (unit == m_previousUnit)
        return;
    CString text;
    m_dialog->GetDlgItemText(kLengthEdit, text);
    double length = std::strtod(text.GetString(), nullptr);
    if (unit == 1 && m_previousUnit == 0)
        length *= 2.54;
    else if (unit == 0 && m_previousUnit == 1)
        length /= 2.54;
    text.Format("%.2lf", length);
    if (CWnd* edit = m_dialog->GetDlgItem(kLengthEdit))
        edit->SetWindowText(text);
}

void CDPMExceptionalBehavior::Execute(bool force)
{
    if (!force)
        ConvertUnits();
    const int mode = CheckedMode(-1);
    if (mode == -1)
        return;
    if (!force && mode == m_previousMode)
        return;
    const bool minutes = mode == 0 || mode == 2;
    const bool actions = mode == 1 || mode == 2;
    for (int id : {kMinutesEdit, kMinutesSpin}) {
        if (CWnd* control = m_dialog->GetDlgItem(id))
            control->EnableWindow(minutes);
    }
    for (int id : {kActionsEdit, kActionsSpin}) {
        if (CWnd* control = m_dialog->GetDlgItem(id))
            control->EnableWindow(actions);
    }
}

} // namespace qn
