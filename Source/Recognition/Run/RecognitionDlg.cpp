#include "Recognition/Run/RecognitionDlg.h"
#include "Dialogs/SymbolProperties/PartNameDlg.h"
#include "Recognition/Run/RecognitionSettings.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/System/MacPreferences.h"
#include "Recognition/Run/RecogList.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTemporaryFile>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace qn {

CString g_ImageEditorRecogFile;

namespace {

constexpr unsigned int kMsgPart = 24620;
constexpr unsigned int kMsgCompressedBmp = 63057;
constexpr unsigned int kMsgUnsupported = 63041;
constexpr unsigned int kFirstPressName = 22001;
constexpr unsigned int kMsgSelectFolder = 24621;
constexpr unsigned int kSettingAddFolder = 269;
constexpr unsigned int kAppAboutCommand = 57664;
constexpr int kMaxSelection = 128;

QString Tr(const char* text)
{
    return QCoreApplication::translate("CRecognitionDlg", text);
}

IPropertiesOwner* Settings()
{
    return CGProperties::getInstance();
}

// The text after the last "/" (the whole text without one).
CString AfterLastSlash(const CString& path)
{
    const char* s = path.GetString();
    const char* slash = std::strrchr(s, '/');
    return CString(slash != nullptr ? slash + 1 : s);
}

// The text without the part from its last "." on.
CString WithoutLastDot(const CString& text)
{
    const char* s = text.GetString();
    const char* dot = std::strrchr(s, '.');
    return dot != nullptr ? CString(std::string(s, static_cast<size_t>(dot - s)).c_str()) : text;
}

std::mutex g_pdfLock;
CRecognitionDlg::PdfConverter g_pdfConverter;
CRecognitionDlg::CheckedQuestion g_checkedQuestion;

constexpr unsigned int kMsgPdfQuestion = 63069;
constexpr unsigned int kMsgDoNotShow = 63070;
constexpr unsigned int kMsgOpenInEditor = 63071;
constexpr unsigned int kMsgReminder = 63072;

// Asks the question with its check box; the button pressed.
int AskChecked(unsigned int title, unsigned int text, unsigned int check, unsigned int style, int* checked)
{
    CRecognitionDlg::CheckedQuestion question;
    {
        std::lock_guard<std::mutex> lock(g_pdfLock);
        question = g_checkedQuestion;
    }
    if (question)
        return question(title, text, check, style, checked);
    ModalRequest request;
    request.kind = ModalRequest::Kind::MessageBox;
    request.caption = QString::fromUtf8(CString::LoadString_(title).GetString());
    request.text = QString::fromUtf8(CString::LoadString_(text).GetString());
    request.type = style;
    request.detail = QVariantList{QString::fromUtf8(CString::LoadString_(check).GetString()), *checked};
    QVariant answer;
    if (!AnswerModal(request, &answer))
        return IDNO;
    if (answer.type() == QVariant::List) {
        const QVariantList parts = answer.toList();
        if (parts.size() >= 2)
            *checked = parts.at(1).toInt();
        return parts.value(0).toInt();
    }
    return answer.toInt();
}

CRecognitionDlg::PdfConverter PdfConverterSlot()
{
    std::lock_guard<std::mutex> lock(g_pdfLock);
    return g_pdfConverter;
}

} // namespace

void CRecognitionDlg::SetCheckedQuestion(CheckedQuestion question)
{
    std::lock_guard<std::mutex> lock(g_pdfLock);
    g_checkedQuestion = std::move(question);
}

void CRecognitionDlg::SetPdfConverter(PdfConverter converter)
{
    std::lock_guard<std::mutex> lock(g_pdfLock);
    g_pdfConverter = std::move(converter);
}

IMPLEMENT_DYNAMIC(CRecognitionDlg, CDialog)

BEGIN_MESSAGE_MAP(CRecognitionDlg, CDialog)
    ON_BN_CLICKED(CRecognitionDlg::kAddButton, OnAdd)
    ON_BN_CLICKED(CRecognitionDlg::kRemoveButton, OnRemove)
    ON_BN_CLICKED(CRecognitionDlg::kUpButton, OnUp)
    ON_BN_CLICKED(CRecognitionDlg::kDownButton, OnDown)
    ON_BN_CLICKED(CRecognitionDlg::kSaveAsButton, OnSaveAs)
    ON_BN_CLICKED(CRecognitionDlg::kGroupButton, OnGroup)
    ON_BN_CLICKED(CRecognitionDlg::kAboutCommand, OnAbout)
    ON_LBN_DBLCLK(CRecognitionDlg::kFileList, OnPreview)
    ON_LBN_SELCHANGE(CRecognitionDlg::kFileList, OnSelChange)
    ON_BN_CLICKED(CRecognitionDlg::kAutoPreviewCommand, OnAutoPreview)
    ON_BN_CLICKED(CRecognitionDlg::kTextCheck, OnControlsEnable)
    ON_BN_CLICKED(CRecognitionDlg::kTupletsCheck, OnControlsEnable)
    ON_BN_CLICKED(CRecognitionDlg::kNonStandardCheck, OnControlsEnable)
    ON_NOTIFY(CRecognitionDlg::kTabSelChange, CRecognitionDlg::kOptionsTabs, OnSelchangeOptionsTab)
END_MESSAGE_MAP()

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CRecognitionDlg>;

// A click or a list's notification reaches the dialog's message map as the
// control's command; a control without its object (a button) sends a plain
// command, which reaches the same handler.
void SendCommand(CDialog* dialog, int id, unsigned int code, QWidget* control)
{
    const bool bound = code != 0 && CWnd::FromHandle(control) != nullptr;
    const WPARAM wParam = static_cast<WPARAM>(static_cast<unsigned int>(id) | (bound ? code << 16 : 0u));
    const LPARAM lParam = bound ? static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(control)) : 0;
    dialog->WindowProc(WM_COMMAND, wParam, lParam);
}

} // namespace

CRecognitionDlg::CRecognitionDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        const Ui::CRecognitionDlg& form = ui->GetForm();
        const struct
        {
            QWidget* control;
            int id;
            unsigned int kind;
        } controls[] = {
            {form.tabWidget, kOptionsTabs, kControlKindTabs},
            {form.previewLabel, kPreviewPicture, kControlKindStatic},
            {form.textCheckBox, kTextCheck, kControlKindCheckBox},
            {form.dictionaryComboBox, kDictionaryCombo, kControlKindCombo},
            {form.lyricsCheckBox, kLyricsCheck, kControlKindCheckBox},
            {form.suppressChordCheckBox, kSuppressChordsCheck, kControlKindCheckBox},
            {form.suppressLyricsCheckBox, kSuppressLyricsCheck, kControlKindCheckBox},
            {form.checkSupressFingerings, kFingeringsCheck, kControlKindCheckBox},
            {form.tupletsCheckBox, kTupletsCheck, kControlKindCheckBox},
            {form.tripletsCheckBox, kTripletsCheck, kControlKindCheckBox},
            {form.pedalsCheckBox, kPedalsCheck, kControlKindCheckBox},
            {form.bowingsCheckBox, kBowingsCheck, kControlKindCheckBox},
            {form.hymnalFontsCheckBox, kHymnalCheck, kControlKindCheckBox},
            {form.ossiasCheckBox, kOssiasCheck, kControlKindCheckBox},
            {form.nonstandardStaffCheckBox, kNonStandardCheck, kControlKindCheckBox},
            {form.convert4StaffToPercCheckBox, kPercussionCheck, kControlKindCheckBox},
            {form.fretboardLabel, kFretboardLabel, kControlKindStatic},
            {form.voicesComboBox, kVoicesCombo, kControlKindCombo},
            {form.linkingComboBox, kLinkingCombo, kControlKindCombo},
            {form.fretboardComboBox, kFretboardCombo, kControlKindCombo},
            {form.ocrComboBox, kOcrCombo, kControlKindCombo},
            {form.listWidget, kFileList, kControlKindListBox},
            {form.addFilesButton, kAddButton, kControlKindButton},
            {form.removeFilesButton, kRemoveButton, kControlKindButton},
            {form.moveUpButton, kUpButton, kControlKindButton},
            {form.moveDownButton, kDownButton, kControlKindButton},
            {form.saveAsButton, kSaveAsButton, kControlKindButton},
            {form.groupToScorePartButton, kGroupButton, kControlKindButton},
        };
        for (const auto& c : controls)
            SetControlID(c.control, c.id, c.kind);
        for (const auto& c : controls) {
            auto* button = qobject_cast<QAbstractButton*>(c.control);
            if (button == nullptr)
                continue;
            const int id = c.id;
            QObject::connect(button, &QAbstractButton::clicked, dialog,
                             [this, id, button] { SendCommand(this, id, 0, button); });
        }
        QListWidget* list = form.listWidget;
        QObject::connect(list, &QListWidget::itemSelectionChanged, dialog,
                         [this, list] { SendCommand(this, kFileList, 1, list); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, dialog,
                         [this, list] { SendCommand(this, kFileList, 2, list); });
        QTabWidget* tabs = form.tabWidget;
        QObject::connect(tabs, &QTabWidget::currentChanged, dialog, [this, tabs] {
            NMHDR header;
            header.hwndFrom = tabs;
            header.idFrom = kOptionsTabs;
            header.code = kTabSelChange;
            WindowProc(WM_NOTIFY, static_cast<WPARAM>(kOptionsTabs),
                       static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(&header)));
        });
        return dialog;
    });
}

CRecognitionDlg::~CRecognitionDlg()
{
    for (Entry& entry : m_entries)
        delete entry.item;
}

CString CRecognitionDlg::GetEntryText(int i) const
{
    return i >= 0 && i < GetEntryCount() ? m_entries[static_cast<size_t>(i)].text : CString();
}

CRecogItem* CRecognitionDlg::GetEntryItem(int i) const
{
    return i >= 0 && i < GetEntryCount() ? m_entries[static_cast<size_t>(i)].item : nullptr;
}

void CRecognitionDlg::SetSelection(std::vector<int> selected)
{
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    selected.erase(std::remove_if(selected.begin(), selected.end(),
                                  [this](int i) { return i < 0 || i >= GetEntryCount(); }),
                   selected.end());
    if (selected.size() > kMaxSelection)
        selected.resize(kMaxSelection);
    m_selection = std::move(selected);
}

int CRecognitionDlg::KindMask(bool selectionOnly) const
{
    int mask = 0;
    const auto kind = [this](int i) { return m_entries[static_cast<size_t>(i)].item->IsGroup() ? 1 : 2; };
    if (selectionOnly) {
        for (int i : m_selection)
            mask |= kind(i);
    } else {
        for (int i = 0; i < GetEntryCount(); ++i)
            mask |= kind(i);
    }
    return mask;
}

int CRecognitionDlg::InsertSorted(const CString& text, CRecogItem* item)
{
    int at = 0;
    while (at < GetEntryCount() && std::strcmp(m_entries[static_cast<size_t>(at)].text.GetString(),
                                               text.GetString()) <= 0)
        ++at;
    m_entries.insert(m_entries.begin() + at, Entry{text, item});
    return at;
}

int CRecognitionDlg::AddFileToList(const char* path)
{
    if (path == nullptr || *path == '\0')
        return 0;
    CString file(path);
    const char* dot = std::strrchr(path, '.');
    if (dot != nullptr && dot != path && QString::fromUtf8(dot + 1).compare("pdf", Qt::CaseInsensitive) == 0) {
        const CString target(
            (std::string(path, static_cast<size_t>(dot - path)) + ".tif").c_str());
        const PdfConverter convert = PdfConverterSlot();
        if (!convert || !convert(QString::fromUtf8(path), QString::fromUtf8(target.GetString())))
            return 0;
        file = target;
        // The converted pages may go to the image editor first.
        bool toEditor = CGProperties::GetHiddenBool(kSettingOpenPdfInEditor, false);
        if (!toEditor && CGProperties::GetHiddenBool(kSettingAskPdfQuestion, true)) {
            int ticked = 0;
            const int answer =
                AskChecked(kMsgOpenInEditor, kMsgPdfQuestion, kMsgDoNotShow, MB_YESNO | MB_ICONQUESTION, &ticked);
            toEditor = answer == IDYES;
            if (ticked != 0) {
                if (IPropertiesOwner* settings = Settings()) {
                    settings->SetHiddenPropertyValue_bool(kSettingOpenPdfInEditor, toEditor);
                    settings->SetHiddenPropertyValue_bool(kSettingAskPdfQuestion, false);
                }
                if (!toEditor)
                    ::qn::MessageBoxA(nullptr, CString::LoadString_(kMsgReminder).GetString(),
                                      CString::LoadString_(kMsgOpenInEditor).GetString(), MB_OK | MB_ICONINFORMATION);
            }
        }
        if (toEditor) {
            if (CWinApp* app = AfxGetApp())
                app->OpenDocumentFile(file.GetString());
            m_bEndedForImageEditor = true;
            if (FormRunning())
                EndDialog(IDCANCEL);
        }
    }
    CGear gear;
    unsigned count = 0;
    const int result = gear.NumberOfPages(file.GetString(), &count);
    if (result != 0 || count == 0) {
        const CString text = CString::LoadString_(result == -2040 ? kMsgCompressedBmp : kMsgUnsupported);
        ::qn::MessageBoxA(nullptr, text.GetString(), file.GetString(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    const CString name = AfterLastSlash(file);
    for (unsigned i = 1; i <= count; ++i) {
        CString text = name;
        if (count > 1) {
            char number[16];
            std::snprintf(number, sizeof number, " p %2d", static_cast<int>(i));
            text = CString((std::string(name.GetString()) + number).c_str());
        }
        InsertSorted(text, new CRecogItem(file.GetString(), static_cast<int>(i), nullptr));
    }
    RefreshForm();
    return static_cast<int>(count);
}

void CRecognitionDlg::OnRemove()
{
    if (GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) < 0) {
        // Nothing is removed: the preview shows the next name instead.
        ::qn::MessageBeep(0);
        m_strPreviewText = CString::LoadString_(kFirstPressName + static_cast<unsigned int>(std::max(m_nPressCount, 0)));
        ++m_nPressCount;
        if (CWnd* picture = FormRunning() ? GetDlgItem(kPreviewPicture) : nullptr) {
            if (auto* label = qobject_cast<QLabel*>(picture->GetSafeHwnd()))
                label->setText(QString::fromUtf8(m_strPreviewText.GetString()));
        }
        return;
    }
    if (m_selection.empty())
        return;
    const int first = m_selection.front();
    for (auto it = m_selection.rbegin(); it != m_selection.rend(); ++it) {
        delete m_entries[static_cast<size_t>(*it)].item;
        m_entries.erase(m_entries.begin() + *it);
    }
    m_selection.clear();
    if (!m_entries.empty())
        m_selection.push_back(std::min(first, GetEntryCount() - 1));
    RefreshForm();
    OnSelChange();
}

void CRecognitionDlg::Swap(int a, int b)
{
    std::swap(m_entries[static_cast<size_t>(a)], m_entries[static_cast<size_t>(b)]);
}

void CRecognitionDlg::OnUp()
{
    for (int& i : m_selection) {
        if (i <= 0)
            break;
        Swap(i, i - 1);
        --i;
    }
    RefreshForm();
}

void CRecognitionDlg::OnDown()
{
    for (auto it = m_selection.rbegin(); it != m_selection.rend(); ++it) {
        if (*it + 1 >= GetEntryCount())
            break;
        Swap(*it, *it + 1);
        ++*it;
    }
    RefreshForm();
}

void CRecognitionDlg::OnGroup()
{
    if (m_selection.empty() || KindMask(true) != 2)
        return;
    CPartNameDlg dialog(this);
    dialog.m_strName = WithoutLastDot(GetEntryText(m_selection.front()));
    if (dialog.DoModal() != IDOK)
        return;
    GroupSelection(dialog.m_strName);
}

void CRecognitionDlg::GroupSelection(const CString& name)
{
    if (m_selection.empty() || KindMask(true) != 2)
        return;
    auto* pages = new CRecogList;
    for (int i : m_selection)
        pages->AddTail(m_entries[static_cast<size_t>(i)].item);
    const int at = m_selection.front();
    for (auto it = m_selection.rbegin(); it != m_selection.rend(); ++it)
        m_entries.erase(m_entries.begin() + *it);
    const CString text((CString::LoadString_(kMsgPart).GetString() + std::string(name.GetString())).c_str());
    m_entries.insert(m_entries.begin() + at, Entry{text, new CRecogItem(name.GetString(), 0, pages)});
    m_selection = {at};
    RefreshForm();
}

bool CRecognitionDlg::SaveListAs(const CString& chosen, unsigned int code)
{
    std::string path = chosen.GetString();
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path = path.substr(0, dot);
    path += ".tif";
    // The pages go into a new file beside the target, which replaces the
    // target only when every page was written: the files in the list (the
    // target among them) stay readable meanwhile.
    const QFileInfo info(QString::fromUtf8(path.c_str()));
    QTemporaryFile temporary(info.absolutePath() + "/.recognition-XXXXXX.tif");
    temporary.setAutoRemove(true);
    if (!temporary.open())
        return false;
    temporary.close();
    const std::string written = temporary.fileName().toUtf8().toStdString();
    int pages = 0;
    bool ok = true;
    const auto write = [&](CRecogItem* item) {
        if (!ok || !item->LoadImage(false))
            return;
        ok = item->m_load.SaveImage(written.c_str(), code, pages > 0 ? 1 : 0) == 0;
        item->m_load.DeleteImage();
        ++pages;
    };
    for (const Entry& entry : m_entries) {
        if (entry.item->IsGroup()) {
            CRecogList* group = entry.item->GetGroup();
            for (int i = 0; i < group->GetCount(); ++i)
                if (CRecogItem* item = group->GetAt(i))
                    write(item);
        } else {
            write(entry.item);
        }
    }
    if (!ok || pages == 0)
        return false;
    if (std::rename(written.c_str(), path.c_str()) != 0)
        return false;
    temporary.setAutoRemove(false);
    for (Entry& entry : m_entries)
        delete entry.item;
    m_entries.clear();
    m_selection.clear();
    AddFileToList(path.c_str());
    if (CWinApp* app = AfxGetApp())
        app->AddToRecentFileList(path.c_str());
    return true;
}

void CRecognitionDlg::OnAdd()
{
    IPropertiesOwner* settings = Settings();
    const CString stored = settings != nullptr ? settings->GetHiddenPropertyValue_string(kSettingAddFolder) : CString();
    CString folder = stored;
    if (GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) < 0) {
        ::qn::MessageBeep(0);
        if (BrowseFolder(kMsgSelectFolder, folder) == IDCANCEL)
            folder = stored;
    }
    const QStringList files = QNQtFileDialog::OpenMany(
        QNQtFileDialog::FilterImages | QNQtFileDialog::FilterAllFiles, QNQtFileDialog::FilterImages,
        QString::fromUtf8(folder.GetString()));
    if (files.isEmpty())
        return;
    CWinApp* app = AfxGetApp();
    for (const QString& file : files) {
        const QByteArray path = file.toUtf8();
        AddFileToList(path.constData());
        if (app != nullptr)
            app->AddToRecentFileList(path.constData());
    }
    OnControlsEnable();
    if (settings != nullptr)
        settings->SetHiddenPropertyValue_string(
            kSettingAddFolder, CString(QFileInfo(files.back()).absolutePath().toUtf8().constData()));
}

void CRecognitionDlg::OnSaveAs()
{
    QNQtFileDialog::Filter chosen = QNQtFileDialog::FilterTiffG4;
    const QString path = QNQtFileDialog::SaveAs(QNQtFileDialog::FilterTiffUncompressed | QNQtFileDialog::FilterTiffG4,
                                                QNQtFileDialog::FilterTiffG4, QString(), &chosen);
    if (path.isEmpty())
        return;
    const unsigned int code = chosen == QNQtFileDialog::FilterTiffUncompressed ? 40 : 262184;
    if (!SaveListAs(CString(path.toUtf8().constData()), code))
        ::qn::MessageBoxA(GetSafeHwnd(), Tr("The pages could not be saved.").toUtf8().constData(),
                          Tr("Save As").toUtf8().constData(), MB_OK | MB_ICONEXCLAMATION);
    OnSelChange();
}

void CRecognitionDlg::OnAbout()
{
    // The application's About dialog, through its command.
    if (CWinApp* app = AfxGetApp())
        app->OnCmdMsg(kAppAboutCommand, 0, nullptr, nullptr);
}

CRecognitionDlg::Enabled CRecognitionDlg::ControlsEnable() const
{
    Enabled e{};
    const int n = GetEntryCount();
    e.remove = !m_selection.empty();
    e.up = !m_selection.empty() && m_selection.front() != 0;
    e.down = !m_selection.empty() && m_selection.back() != n - 1;
    e.saveAs = n > 0;
    e.group = KindMask(true) == 2;
    const int all = KindMask(false);
    e.begin = all == 2 || (n > 0 && all == 1);
    e.triplets = m_options.tuplets;
    e.percussion = false;  // follows the non-standard staff option, which is never on
    return e;
}

void CRecognitionDlg::OnControlsEnable()
{
    if (FormRunning()) {
        m_options.tuplets = IsDlgButtonChecked(kTupletsCheck) != 0;
        m_options.text = IsDlgButtonChecked(kTextCheck) != 0;
    }
    RefreshForm();
}

bool CRecognitionDlg::BeginRecognition()
{
    const int mask = KindMask(false);
    if (GetEntryCount() == 0 || mask == 3 || m_pRecogList == nullptr)
        return false;
    if (mask == 2) {
        const CString name = WithoutLastDot(m_entries.front().text);
        m_pRecogList->AddTail(new CRecogItem(name.GetString(), 0, new CRecogList));
        for (Entry& entry : m_entries)
            m_pRecogList->AddTail(entry.item);
    } else {
        for (Entry& entry : m_entries) {
            CRecogList* group = entry.item->GetGroup();
            m_pRecogList->AddTail(entry.item);
            while (group->GetCount() > 0)
                m_pRecogList->AddTail(group->DetachAt(0));
        }
    }
    m_entries.clear();
    m_selection.clear();
    Preferences(1);
    return true;
}

void CRecognitionDlg::CancelDialog()
{
    for (Entry& entry : m_entries)
        delete entry.item;
    m_entries.clear();
    m_selection.clear();
    Preferences(1);
}

void CRecognitionDlg::Preferences(int store)
{
    IPropertiesOwner* settings = Settings();
    if (settings == nullptr)
        return;
    struct Flag
    {
        unsigned id;
        bool Options::*member;
    };
    const Flag flags[] = {{kSettingTuplets, &Options::tuplets},   {kSettingTripletsOnly, &Options::triplets},
                          {kSettingHymnal, &Options::hymnal},     {kSettingPedals, &Options::pedals},
                          {kSettingBowings, &Options::bowings},   {kSettingOssias, &Options::ossias},
                          {kSettingPercussion, &Options::percussion}, {kSettingText, &Options::text}};
    if (store == 0) {
        m_options.joinVoices = CGProperties::GetHiddenInt(kSettingJoinVoices, 1);
        m_options.partLinking = CGProperties::GetHiddenInt(kSettingPartLinking, 0);
        m_options.fretboard = CGProperties::GetHiddenInt(kSettingFretboardStrings, 0);
        for (const Flag& f : flags)
            m_options.*f.member = CGProperties::GetHiddenBool(f.id, m_options.*f.member);
        return;
    }
    // The dialog's settings reach the settings file in one write.
    const CMacPreferences::WriteBatch oneWrite;
    settings->SetHiddenPropertyValue_int(kSettingJoinVoices, m_options.joinVoices);
    settings->SetHiddenPropertyValue_int(kSettingPartLinking, m_options.partLinking);
    if (CGProperties::GetHiddenInt(kSettingFretboardStrings, 0) >= 1 && m_options.fretboard >= 1)
        settings->SetHiddenPropertyValue_int(kSettingFretboardStrings, m_options.fretboard);
    for (const Flag& f : flags)
        settings->SetHiddenPropertyValue_bool(f.id, m_options.*f.member);
}

int CRecognitionDlg::DoModal()
{
    m_bFormOpened = false;
    if (m_bEndedForImageEditor)
        return IDCANCEL;
    const int code = CDialog::DoModal();
    if (m_bFormOpened || m_bEndedForImageEditor)
        return code == IDOK ? IDOK : IDCANCEL;
    // Answered through the modal seam: the end code is the button pressed on
    // the dialog as it opened, with the stored settings and the image
    // editor's file listed.
    Preferences(0);
    if (!g_ImageEditorRecogFile.IsEmpty())
        AddFileToList(g_ImageEditorRecogFile.GetString());
    if (m_bEndedForImageEditor)
        return IDCANCEL;
    if (code == IDOK && BeginRecognition())
        return IDOK;
    CancelDialog();
    return IDCANCEL;
}

int CRecognitionDlg::OnInitDialog()
{
    m_bFormOpened = true;
    Preferences(0);
    CDialog::OnInitDialog();
    m_fileList.ModifyStyle(0, LBS_SORT);
    m_fretboardStatic.EnableWindow(m_options.fretboard >= 1 ? 1 : 0);
    if (CWnd* fretboard = GetDlgItem(kFretboardCombo))
        fretboard->EnableWindow(m_options.fretboard >= 1 ? 1 : 0);
    if (auto* tabs = qobject_cast<QTabWidget*>(GetDlgItem(kOptionsTabs) != nullptr
                                                  ? GetDlgItem(kOptionsTabs)->GetSafeHwnd()
                                                  : nullptr)) {
        const QSignalBlocker blocker(tabs);
        tabs->setCurrentIndex(1);
    }
    if (CWnd* picture = GetDlgItem(kPreviewPicture))
        picture->ShowWindow(SW_HIDE);
    if (CWnd* group = GetDlgItem(kGroupButton))
        group->ShowWindow(SW_HIDE);
    RefreshForm();
    if (!g_ImageEditorRecogFile.IsEmpty()) {
        AddFileToList(g_ImageEditorRecogFile.GetString());
        OnControlsEnable();
    }
    return 1;
}

void CRecognitionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kFileList, m_fileList);
    DDX_Control(pDX, kPreviewPicture, m_preview);
    DDX_Control(pDX, kFretboardLabel, m_fretboardStatic);
    DDX_CBIndex(pDX, kVoicesCombo, m_options.joinVoices);
    DDX_CBIndex(pDX, kLinkingCombo, m_options.partLinking);
    const struct
    {
        int id;
        bool Options::*member;
    } checks[] = {{kTupletsCheck, &Options::tuplets}, {kTripletsCheck, &Options::triplets},
                  {kPercussionCheck, &Options::percussion}, {kHymnalCheck, &Options::hymnal},
                  {kPedalsCheck, &Options::pedals}, {kBowingsCheck, &Options::bowings},
                  {kOssiasCheck, &Options::ossias}, {kTextCheck, &Options::text}};
    for (const auto& c : checks) {
        int checked = m_options.*c.member ? 1 : 0;
        DDX_Check(pDX, c.id, checked);
        m_options.*c.member = checked != 0;
    }
    // The number of strings is shown as its text, and taken back only while
    // the setting is in use.
    auto* fretboard = qobject_cast<QComboBox*>(GetDlgItem(kFretboardCombo) != nullptr
                                                   ? GetDlgItem(kFretboardCombo)->GetSafeHwnd()
                                                   : nullptr);
    if (fretboard != nullptr) {
        if (pDX->m_bSaveAndValidate == 0) {
            if (m_options.fretboard >= 1) {
                char text[16];
                std::snprintf(text, sizeof text, "%i", m_options.fretboard);
                const int index = fretboard->findText(QString::fromLatin1(text));
                if (index >= 0)
                    fretboard->setCurrentIndex(index);
            }
        } else if (m_options.fretboard >= 1) {
            m_options.fretboard = fretboard->currentText().toInt();
        }
    }
}

void CRecognitionDlg::OnOK()
{
    const int mask = KindMask(false);
    if (GetEntryCount() == 0 || mask == 3) {
        OnControlsEnable();
        return;
    }
    if (!UpdateData(1))
        return;
    if (!BeginRecognition()) {
        OnControlsEnable();
        return;
    }
    EndDialog(IDOK);
}

void CRecognitionDlg::OnCancel()
{
    UpdateData(1);
    CancelDialog();
    EndDialog(IDCANCEL);
}

bool CRecognitionDlg::PreviewTabCurrent() const
{
    const CWnd* tabs = FormRunning() ? GetDlgItem(kOptionsTabs) : nullptr;
    const auto* widget = tabs != nullptr ? qobject_cast<const QTabWidget*>(tabs->GetSafeHwnd()) : nullptr;
    return widget != nullptr && widget->currentIndex() == 0;
}

void CRecognitionDlg::PreviewEntry(int i)
{
    const CRecogItem* item = GetEntryItem(i);
    if (item == nullptr || item->IsGroup()) {
        m_preview.SetPreviewImage(nullptr, 0);
        return;
    }
    try {
        m_preview.SetPreviewImage(item->GetPath().GetString(), item->GetPage());
    } catch (CException* error) {
        // The file went away since it was listed.
        error->Delete();
        m_preview.SetPreviewImage(nullptr, 0);
    }
}

void CRecognitionDlg::OnSelChange()
{
    if (FormRunning() && m_fileList.GetSafeHwnd() != nullptr) {
        std::vector<int> rows(static_cast<size_t>(kMaxSelection));
        const int count = m_fileList.GetSelItems(kMaxSelection, rows.data());
        rows.resize(static_cast<size_t>(std::max(count, 0)));
        SetSelection(rows);
    }
    if (PreviewTabCurrent() && m_selection.size() == 1 && KindMask(true) == 2)
        PreviewEntry(m_selection.front());
    else
        m_preview.SetPreviewImage(nullptr, 0);
    OnControlsEnable();
}

void CRecognitionDlg::OnPreview()
{
    // The current entry: the one selected, else the list's caret row.
    if (m_selection.size() == 1)
        PreviewEntry(m_selection.front());
    else
        PreviewEntry(m_fileList.GetSafeHwnd() != nullptr ? m_fileList.GetCaretIndex() : -1);
}

void CRecognitionDlg::OnSelchangeOptionsTab(NMHDR*, LRESULT*)
{
    const bool previewTab = PreviewTabCurrent();
    if (CWnd* picture = GetDlgItem(kPreviewPicture))
        picture->ShowWindow(previewTab ? SW_SHOW : SW_HIDE);
    if (previewTab && GetEntryCount() > 0)
        OnPreview();
}

void CRecognitionDlg::RefreshForm()
{
    if (!FormRunning())
        return;
    if (QWidget* list = m_fileList.GetSafeHwnd()) {
        const QSignalBlocker blocker(list);
        bool same = m_fileList.GetCount() == GetEntryCount();
        for (int i = 0; same && i < GetEntryCount(); ++i) {
            CString text;
            m_fileList.GetText(i, text);
            same = std::strcmp(text.GetString(), m_entries[static_cast<size_t>(i)].text.GetString()) == 0 &&
                   m_fileList.GetItemDataPtr(i) == m_entries[static_cast<size_t>(i)].item;
        }
        if (!same) {
            m_fileList.ResetContent();
            for (const Entry& entry : m_entries)
                m_fileList.SetItemDataPtr(m_fileList.InsertString(-1, entry.text.GetString()), entry.item);
        }
        for (int i = 0; i < GetEntryCount(); ++i) {
            const bool selected = std::binary_search(m_selection.begin(), m_selection.end(), i);
            if ((m_fileList.GetSel(i) > 0) != selected)
                m_fileList.SetSel(i, selected ? 1 : 0);
        }
    }
    const Enabled e = ControlsEnable();
    const std::pair<int, bool> states[] = {
        {kRemoveButton, e.remove},     {kUpButton, e.up},     {kDownButton, e.down},
        {kSaveAsButton, e.saveAs},     {kGroupButton, e.group}, {IDOK, e.begin},
        {kTripletsCheck, e.triplets},  {kPercussionCheck, e.percussion},
        {kTextCheck, true},            {kDictionaryCombo, false}, {kLyricsCheck, false},
        {kSuppressChordsCheck, false}, {kSuppressLyricsCheck, false}, {kFingeringsCheck, false},
        {kNonStandardCheck, false}};
    for (const auto& [id, on] : states)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on ? 1 : 0);
    if (CWnd* dictionary = GetDlgItem(kDictionaryCombo))
        if (auto* combo = qobject_cast<QComboBox*>(dictionary->GetSafeHwnd()))
            combo->setCurrentIndex(combo->count() - 1);
}

} // namespace qn
