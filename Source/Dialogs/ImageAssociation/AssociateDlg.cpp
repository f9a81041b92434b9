#include "Dialogs/ImageAssociation/AssociateDlg.h"

#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacOthers/Imaging/Gear.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTableWidget>

namespace Ui {

// The score's pages with their images on the left, the loaded image pages
// and the preview on the right.
class CAssociateDlg
{
public:
    QGridLayout* gridLayout = nullptr;
    QLabel* static0 = nullptr;
    QCheckBox* checkBox1 = nullptr;
    QTableWidget* tableWidget1 = nullptr;
    QLabel* previewFrame = nullptr;
    QLabel* static1 = nullptr;
    QPushButton* pushButton2 = nullptr;
    QListWidget* listWidget1 = nullptr;
    QPushButton* pushButton1 = nullptr;
    QPushButton* pushButton3 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CAssociateDlg"));
        dialog->resize(932, 518);
        gridLayout = new QGridLayout(dialog);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        const auto tr = [](const char* text) { return QCoreApplication::translate("CAssociateDlg", text); };
        static0 = new QLabel(tr("Select ENF page to associate:"), dialog);
        static0->setObjectName(QStringLiteral("static0"));
        static0->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        gridLayout->addWidget(static0, 0, 0, 1, 2);
        checkBox1 = new QCheckBox(tr("Preview"), dialog);
        checkBox1->setObjectName(QStringLiteral("checkBox1"));
        gridLayout->addWidget(checkBox1, 0, 3, 1, 1);
        tableWidget1 = new QTableWidget(0, 2, dialog);
        tableWidget1->setObjectName(QStringLiteral("tableWidget1"));
        tableWidget1->setHorizontalHeaderLabels({tr("ENF"), tr("Associated Image")});
        tableWidget1->setSelectionBehavior(QAbstractItemView::SelectRows);
        tableWidget1->setSelectionMode(QAbstractItemView::SingleSelection);
        tableWidget1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tableWidget1->horizontalHeader()->setStretchLastSection(true);
        tableWidget1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        gridLayout->addWidget(tableWidget1, 1, 0, 1, 3);
        previewFrame = new QLabel(dialog);
        previewFrame->setObjectName(QStringLiteral("previewFrame"));
        previewFrame->setFrameShape(QFrame::StyledPanel);
        previewFrame->setAlignment(Qt::AlignCenter);
        previewFrame->setMinimumSize(200, 260);
        QSizePolicy previewPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        previewPolicy.setHorizontalStretch(10);
        previewFrame->setSizePolicy(previewPolicy);
        gridLayout->addWidget(previewFrame, 1, 3, 5, 1);
        static1 = new QLabel(tr("Select image page to associate:"), dialog);
        static1->setObjectName(QStringLiteral("static1"));
        static1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        gridLayout->addWidget(static1, 2, 1, 1, 1);
        pushButton2 = new QPushButton(tr("Associate"), dialog);
        pushButton2->setObjectName(QStringLiteral("pushButton2"));
        gridLayout->addWidget(pushButton2, 3, 0, 1, 1);
        listWidget1 = new QListWidget(dialog);
        listWidget1->setObjectName(QStringLiteral("listWidget1"));
        listWidget1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        gridLayout->addWidget(listWidget1, 3, 1, 3, 2);
        pushButton1 = new QPushButton(tr("Load Image ->"), dialog);
        pushButton1->setObjectName(QStringLiteral("pushButton1"));
        gridLayout->addWidget(pushButton1, 4, 0, 1, 1);
        gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0, 1, 1);
        pushButton3 = new QPushButton(tr("Disassociate image to ENF"), dialog);
        pushButton3->setObjectName(QStringLiteral("pushButton3"));
        gridLayout->addWidget(pushButton3, 6, 0, 1, 2);
        gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 6, 2, 1, 1);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        gridLayout->addWidget(buttonBox, 6, 3, 1, 1);
        dialog->setWindowTitle(tr("Associate Image Files"));
    }
};

} // namespace Ui

namespace qn {

namespace {

using Form = Ui::CAssociateDlg;

constexpr unsigned int kPartPageText = 24731;  // "part %d, page %d"
constexpr unsigned int kPageText = 24732;      // "page %d"

// The path with its extension replaced by "tif"; empty for a path without
// an extension.
QString TiffBeside(const QString& path)
{
    const int dot = path.lastIndexOf('.');
    const int slash = path.lastIndexOf('/');
    if (dot <= 0 || dot < slash)
        return {};
    return path.left(dot + 1) + QStringLiteral("tif");
}

bool IsPdf(const QString& path)
{
    const int dot = path.lastIndexOf('.');
    return dot > 0 && dot > path.lastIndexOf('/') && path.mid(dot + 1).compare("pdf", Qt::CaseInsensitive) == 0;
}

} // namespace

IMPLEMENT_DYNAMIC(CAssociateDlg, CDialog)

CAssociateDlg::CAssociateDlg(CWnd* pParent) : CDialog(kTemplate, pParent)
{
    RegisterDialogForm<Form>(this, [this](const Form& form, QNQtDialog*) {
        SetControlID(form.checkBox1, kPreviewCheck, kControlKindCheckBox);
        SetControlID(form.tableWidget1, kPageList, kControlKindTable);
        SetControlID(form.previewFrame, kPreview, kControlKindStatic);
        SetControlID(form.listWidget1, kImageList, kControlKindListBox);
        SetControlID(form.pushButton1, kLoadImage, kControlKindButton);
        SetControlID(form.pushButton2, kAssociate, kControlKindButton);
        SetControlID(form.pushButton3, kDisassociate, kControlKindButton);
        QObject::connect(form.checkBox1, &QCheckBox::toggled, this, [this] { OnPreview(); });
        QObject::connect(form.listWidget1, &QListWidget::itemSelectionChanged, this, [this] { OnSelChangeList(); });
        QObject::connect(form.pushButton1, &QPushButton::clicked, this, [this] { OnOther(); });
        QObject::connect(form.pushButton2, &QPushButton::clicked, this, [this] { OnAssociate(); });
        QObject::connect(form.pushButton3, &QPushButton::clicked, this, [this] { OnDisassociate(); });
    });
}

CAssociateDlg::~CAssociateDlg() = default;

void CAssociateDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPageList, m_listCtrl);
    DDX_Control(pDX, kPreview, m_preview);
    DDX_Control(pDX, kImageList, m_listBox);
}

void CAssociateDlg::InstallHandlers()
{
    if (Form* form = DialogForm<Form>(*this))
        m_preview.SetClientSize(form->previewFrame->width(), form->previewFrame->height());
    CDialog::InstallHandlers();
}

int CAssociateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Form* form = DialogForm<Form>(*this)) {
        const QSignalBlocker block(form->checkBox1);
        form->checkBox1->setChecked(CGProperties::GetHiddenBool(kPreviewSetting, true));
    }
    InitListControl();
    return 1;
}

CImgList::Row* CAssociateDlg::EntryOfRow(int row)
{
    const unsigned long long index = m_listCtrl.GetItemData(row);
    std::vector<CImgList::Row>& rows = m_ImgList.GetRows();
    return row >= 0 && index < rows.size() ? &rows[static_cast<std::size_t>(index)] : nullptr;
}

bool CAssociateDlg::InitListControl()
{
    std::vector<CImgList::Row>& rows = m_ImgList.GetRows();
    int row = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CImgList::Row& entry = rows[i];
        CString text;
        if (m_nParts < 2)
            text.Format(CString::LoadString_(kPageText).GetString(), entry.pageIndex + 1);
        else
            text.Format(CString::LoadString_(kPartPageText).GetString(), entry.partNumber + 1, entry.pageIndex + 1);
        const int inserted = m_listCtrl.InsertItem(row, text.GetString());
        if (inserted < 0 || m_listCtrl.SetItemData(inserted, i) == 0)
            return false;
        SetSubItem(inserted, entry);
        ++row;
    }
    if (row > 0)
        SelectPageRow(0);
    return true;
}

CString CAssociateDlg::ImageText(const CString& path, int page, int pageCount)
{
    if (path.IsEmpty())
        return CString();
    const CString name = FileName(path);
    if (pageCount == 1)
        return name;
    CString text;
    text.Format("%s, p. %d", name.GetString(), page);
    return text;
}

bool CAssociateDlg::SetSubItem(int row, const CImgList::Row& entry)
{
    if (entry.pageCount <= 0)
        return false;
    return m_listCtrl.SetItemText(row, 1, ImageText(entry.path, entry.pageNumber, entry.pageCount).GetString()) != 0;
}

int CAssociateDlg::AddToListBox(const QString& chosen)
{
    QString path = chosen;
    if (IsPdf(path)) {
        // The TIFF of the same name beside it holds the pages.
        const QString tiff = TiffBeside(path);
        if (!m_convertPdf || tiff.isEmpty() || !m_convertPdf(path, tiff))
            return 0;
        path = tiff;
    }
    const QByteArray bytes = path.toUtf8();
    unsigned int count = 0;
    CGear gear;
    try {
        if (gear.NumberOfPages(bytes.constData(), &count) != 0)
            count = 0;
    } catch (CException* e) {
        e->Delete();
        count = 0;
    }
    const CString file(bytes.constData());
    for (unsigned int page = 1; page <= count; ++page) {
        const CImgList::Row entry{file, static_cast<int>(page), static_cast<int>(count), 0, 0};
        if (m_listBox.AddString(ImageText(file, entry.pageNumber, entry.pageCount).GetString()) < 0)
            break;
        m_imagePages.push_back(entry);
    }
    return static_cast<int>(count);
}

int CAssociateDlg::SelectedImageRow() const
{
    const int row = m_listBox.GetCurSel();
    return row >= 0 && static_cast<std::size_t>(row) < m_imagePages.size() ? row : -1;
}

int CAssociateDlg::SelectedPageRow() const
{
    return m_listCtrl.GetNextItem(-1, LVNI_SELECTED);
}

void CAssociateDlg::SelectPageRow(int row)
{
    for (int i = 0; i < m_listCtrl.GetItemCount(); ++i)
        m_listCtrl.SetItemState(i, i == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void CAssociateDlg::ShowPreview(const CImgList::Row* entry)
{
    if (m_preview.GetSafeHwnd() == nullptr)
        return;
    if (entry == nullptr) {
        m_preview.SetPreviewImage(static_cast<const char*>(nullptr), 0);
    } else {
        try {
            m_preview.SetPreviewImage(entry->path.GetString(), entry->pageNumber);
        } catch (CException* e) {
            // A file gone since it was loaded shows nothing.
            e->Delete();
            m_preview.Clear();
        }
    }
    m_preview.Refresh();
}

void CAssociateDlg::OnSelChangeList()
{
    const int row = SelectedImageRow();
    const bool shown = IsDlgButtonChecked(kPreviewCheck) != 0;
    if (row >= 0 && shown && m_imagePages[static_cast<std::size_t>(row)].pageCount != 0)
        ShowPreview(&m_imagePages[static_cast<std::size_t>(row)]);
    else
        ShowPreview(nullptr);
}

void CAssociateDlg::OnPreview()
{
    OnSelChangeList();
}

void CAssociateDlg::OnOther()
{
    const QStringList files = QNQtFileDialog::OpenMany(QNQtFileDialog::FilterImages | QNQtFileDialog::FilterAllFiles,
                                                       QNQtFileDialog::FilterImages, QString());
    if (files.isEmpty())
        return;
    const int first = m_listBox.GetCount();
    for (const QString& file : files)
        AddToListBox(file);
    m_listBox.SetCurSel(first < m_listBox.GetCount() ? first : -1);
    OnPreview();
}

void CAssociateDlg::OnAssociate()
{
    const int image = SelectedImageRow();
    const int target = SelectedPageRow();
    CImgList::Row* entry = target >= 0 ? EntryOfRow(target) : nullptr;
    if (image < 0 || entry == nullptr)
        return;
    const CImgList::Row& chosen = m_imagePages[static_cast<std::size_t>(image)];
    entry->path = chosen.path;
    entry->pageNumber = chosen.pageNumber;
    entry->pageCount = chosen.pageCount;
    entry->state = 1;
    SetSubItem(target, *entry);
    m_listBox.DeleteString(static_cast<unsigned int>(image));
    m_imagePages.erase(m_imagePages.begin() + image);
    // The next image page and the next score page are chosen next.
    m_listBox.SetCurSel(image < m_listBox.GetCount() ? image : -1);
    SelectPageRow(target + 1 < m_listCtrl.GetItemCount() ? target + 1 : -1);
    OnPreview();
}

void CAssociateDlg::OnDisassociate()
{
    for (int row = 0; row < m_listCtrl.GetItemCount(); ++row) {
        CImgList::Row* entry = EntryOfRow(row);
        if (entry == nullptr)
            continue;
        entry->pageNumber = 0;
        entry->path = CString();
        entry->state = 1;
        if (entry->pageCount > 0)
            m_listCtrl.SetItemText(row, 1, "");
    }
    OnPreview();
}

void CAssociateDlg::OnOK()
{
    m_imagePages.clear();
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_bool(kPreviewSetting, IsDlgButtonChecked(kPreviewCheck) != 0);
    CDialog::OnOK();
}

void CAssociateDlg::OnCancel()
{
    m_imagePages.clear();
    CDialog::OnCancel();
}

} // namespace qn
