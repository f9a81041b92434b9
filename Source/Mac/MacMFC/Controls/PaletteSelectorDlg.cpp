#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"

#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtPageWidget.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtAutoSizeWidgets.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>

#include <initializer_list>
#include <vector>

namespace qn {

namespace {

struct PageDescription
{
    const char* text;
    const char* objectName;
};

const PageDescription kPages[CPaletteSelectorDlg::kPageCount] = {
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Accidentals"), "pageAccidentals"},
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Articulations"), "pageArticulations"},
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Barlines & Repeats"), "pageBarlinesAndRepeats"},
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Clefs"), "pageClefs"},
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Dynamics"), "pageDynamics"},
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Expressions"), "pageExpressions"},
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Key Signatures"), "pageKeySignatures"},
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Notes"), "pageNotes"},
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Ottavas"), "pageOttavas"},
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Rests"), "pageRests"},
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Tempo"), "pageTempo"},
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Text & Tools"), "pageTextAndTools"},
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Time Signatures"), "pageTimeSignatures"},
    {QT_TRANSLATE_NOOP("CPaletteSelectorDlg", "Tuplets"), "pageTuplets"},
};

constexpr CSize kSquare(31, 31);
constexpr CSize kTall(31, 46);
constexpr CSize kWide(69, 31);

// One run of buttons of one size on a page; -1 leaves a place empty.
struct ButtonGroup
{
    int page;
    CSize size;
    std::vector<int> commands;
};

std::vector<int> Range(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> ids;
    for (const std::vector<int>& part : parts)
        ids.insert(ids.end(), part.begin(), part.end());
    return ids;
}

const std::vector<ButtonGroup>& ButtonGroups()
{
    static const std::vector<ButtonGroup> groups = {
        {0, kSquare, Range(16416, 16421)},
        {1, kSquare,
         Join({{16436, 16548, 16439, 16434, 16435, 16437, 16438, 16440, 16441, 16442}, Range(16443, 16446),
               Range(16564, 16567), {16556, 16557}})},
        {2, kTall, {16456, 16457, 16459, 16460, 16461, 16458, 16468, 16469}},
        {2, kWide, {16473, 16465, 16463, 16470, 16462, 16464, 16559, 16560, 16467, 16466, 16471, 16472}},
        {3, kTall, {16447, 16452, 16453, 16448, 16454, 16455, 16449, 16450, 16451}},
        {4, kWide,
         {16504, 16505, 16506, 16507, 16555, 16515, 16514, 16513, 16512, 16558, 16511, 16510, 16509, 16508, 16554,
          16516, 16517}},
        {5, kSquare, {16563, 16534, 16535, 16532, 16533, 16549, 16550}},
        {6, kTall, Join({Range(16482, 16489), {-1}, Range(16490, 16496)})},
        {7, kSquare,
         Join({Range(16400, 16408), {16409, 16414, 16415, 16432, 16433, 16575, 16574}, Range(16416, 16420),
               {16410, 16412, 16411, 16421}})},
        {8, kTall, {16546, 16547}},
        {9, kSquare, Range(16422, 16431)},
        {10, kWide, Join({{16528}, Range(16518, 16525), {16562, 16527, 16552, 16526}})},
        // The text tools lead their page: Text and Lyric, then Breath and
        // the shape tool.
        {11, kSquare, {16529, 16530, 16551, 32957}},
        {12, kTall, Join({Range(16474, 16481), {16497}})},
        {13, kSquare, Join({Range(16498, 16502), {16561, 16503}})},
    };
    return groups;
}

Ui::CPaletteSelectorDlg& FormOf(const CDialog* dialog)
{
    auto* ui = static_cast<QNQtDialogUIImpl<Ui::CPaletteSelectorDlg>*>(dialog->GetQDialog()->GetUI());
    return ui->GetForm();
}

} // namespace

CPaletteSelectorDlg::CPaletteSelectorDlg(CWnd* pParentWnd) : CDialog(pParentWnd)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* parent = GetParent();
        QWidget* parentWidget = MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
        auto* dialog = new QNQtDialog(new QNQtDialogUIImpl<Ui::CPaletteSelectorDlg>, parentWidget, this);
        auto& form = static_cast<QNQtDialogUIImpl<Ui::CPaletteSelectorDlg>*>(dialog->GetUI())->GetForm();
        // The list shows every page name whole: the window is fitted to it.
        form.listWidget->SetMaxItemsVisible(form.listWidget->count());
        return dialog;
    });
}

CPaletteSelectorDlg::~CPaletteSelectorDlg() = default;

int CPaletteSelectorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QWidget* widget = GetSafeHwnd())
        widget->setWindowFlags((widget->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    SetSizeConstraint(kFixed, kFixed);
    RegisterForQtEvents({QEvent::Show, QEvent::Hide});
    FillPages();
    return 1;
}

void CPaletteSelectorDlg::FillPages()
{
    for (const ButtonGroup& group : ButtonGroups()) {
        detail::QNQtPageWidget* page = GetPageWidget(group.page);
        for (int nID : group.commands)
            page->AddButton(nID, group.size);
    }
}

void CPaletteSelectorDlg::OnShowWindow(int bShow, unsigned int nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    IPropertiesOwner* owner = CGProperties::getInstance();
    if (owner == nullptr)
        return;
    if (bShow != 0)
        SetGeometry(owner->GetHiddenPropertyValue_binary(kGeometryProperty));
    else
        owner->SetHiddenPropertyValue_binary(kGeometryProperty, GetGeometry());
}

void CPaletteSelectorDlg::OnClose()
{
    ShowWindow(SW_HIDE);
}

void CPaletteSelectorDlg::OnCancel()
{
    ShowWindow(SW_HIDE);
}

detail::QNQtPageWidget* CPaletteSelectorDlg::GetPageWidget(int page) const
{
    if (page < 0 || page >= kPageCount || GetQDialog() == nullptr)
        return nullptr;
    return FormOf(this).pages[page];
}

int CPaletteSelectorDlg::GetPageForWidget(const QWidget* widget) const
{
    for (int page = 0; page < kPageCount; ++page) {
        if (widget != nullptr && GetPageWidget(page) == widget)
            return page;
    }
    return kPageCount;
}

void CPaletteSelectorDlg::SetCurrentPage(int page)
{
    if (GetQDialog() != nullptr)
        FormOf(this).listWidget->setCurrentRow(page);
}

int CPaletteSelectorDlg::GetCurrentPage() const
{
    return GetQDialog() != nullptr ? FormOf(this).listWidget->currentRow() : -1;
}

void CPaletteSelectorDlg::SetCurrentPageForCommand(unsigned int nID)
{
    for (int page = 0; page < kPageCount; ++page) {
        detail::QNQtPageWidget* widget = GetPageWidget(page);
        if (widget != nullptr && widget->ContainsButton(nID)) {
            SetCurrentPage(page);
            return;
        }
    }
}

int CPaletteSelectorDlg::PageForCommand(unsigned int nID)
{
    if (nID < kFirstPageCommand || nID > kLastPageCommand)
        return 7;
    return static_cast<int>(nID - kFirstPageCommand);
}

void CPaletteSelectorDlg::OnPageCommand(unsigned int nID)
{
    const int page = PageForCommand(nID);
    if (IsWindowVisible() != 0 && GetCurrentPage() == page) {
        ShowWindow(SW_HIDE);
        return;
    }
    SetCurrentPage(page);
    ShowWindow(SW_SHOW);
}

} // namespace qn

void Ui::CPaletteSelectorDlg::setupUi(QWidget* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CPaletteSelectorDlg"));
    dialog->resize(810, 502);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    stackedWidget = new QStackedWidget(dialog);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    listWidget = new qn::QNQtAutoSizeListWidget(dialog);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    for (int page = 0; page < qn::CPaletteSelectorDlg::kPageCount; ++page) {
        pages[page] = new qn::detail::QNQtPageWidget();
        pages[page]->setObjectName(QString::fromLatin1(qn::kPages[page].objectName));
        stackedWidget->addWidget(pages[page]);
        listWidget->addItem(QCoreApplication::translate("CPaletteSelectorDlg", qn::kPages[page].text));
    }
    stackedWidget->setCurrentIndex(0);
    listWidget->setCurrentRow(0);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Close);
    gridLayout->addWidget(listWidget, 0, 0, 2, 1);
    gridLayout->addWidget(stackedWidget, 0, 1);
    gridLayout->addWidget(buttonBox, 1, 1);
    QObject::connect(listWidget, &QListWidget::currentRowChanged, stackedWidget, &QStackedWidget::setCurrentIndex);
    dialog->setWindowTitle(QCoreApplication::translate("CPaletteSelectorDlg", "Symbol Selection"));
}
