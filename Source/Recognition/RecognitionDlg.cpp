#include "Recognition/RecognitionDlg.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Recognition/RecogList.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace qn {

CString g_ImageEditorRecogFile;

namespace {

constexpr unsigned int kSettingJoinVoices = 525;
constexpr unsigned int kSettingPartLinking = 524;
constexpr unsigned int kSettingFretboard = 513;
constexpr unsigned int kSettingTuplets = 517;
constexpr unsigned int kSettingTriplets = 533;
constexpr unsigned int kSettingHymnal = 520;
constexpr unsigned int kSettingPedals = 522;
constexpr unsigned int kSettingBowings = 523;
constexpr unsigned int kSettingOssias = 529;
constexpr unsigned int kSettingPercussion = 547;
constexpr unsigned int kMsgPart = 24620;
constexpr unsigned int kMsgCompressedBmp = 63057;
constexpr unsigned int kMsgUnsupported = 63041;
constexpr int kMaxSelection = 128;
const char* const kFretboardTexts[] = {"10", "8", "6", "5", "4"};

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

constexpr unsigned int kSettingOpenPdfInEditor = 544;
constexpr unsigned int kSettingAskPdfQuestion = 545;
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

CRecognitionDlg::CRecognitionDlg(CWnd* pParentWnd) : CDialog(pParentWnd) {}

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
            if (m_form != nullptr)
                m_form->done(IDCANCEL);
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
    const CString preset = WithoutLastDot(GetEntryText(m_selection.front()));
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.text = QStringLiteral("CPartNameDlg");
    request.caption = QString::fromUtf8(preset.GetString());
    QVariant answer;
    QString name;
    if (AnswerModal(request, &answer)) {
        if (answer.type() != QVariant::String)
            return;
        name = answer.toString();
    } else {
        bool ok = false;
        name = QInputDialog::getText(m_form.get(), Tr("Part Name"), Tr("Name of the score part:"), QLineEdit::Normal,
                                     request.caption, &ok);
        if (!ok)
            return;
    }
    GroupSelection(CString(name));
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
    const Flag flags[] = {{kSettingTuplets, &Options::tuplets},   {kSettingTriplets, &Options::triplets},
                          {kSettingHymnal, &Options::hymnal},     {kSettingPedals, &Options::pedals},
                          {kSettingBowings, &Options::bowings},   {kSettingOssias, &Options::ossias},
                          {kSettingPercussion, &Options::percussion}};
    if (store == 0) {
        m_options.joinVoices = CGProperties::GetHiddenInt(kSettingJoinVoices, 1);
        m_options.partLinking = CGProperties::GetHiddenInt(kSettingPartLinking, 0);
        m_options.fretboard = CGProperties::GetHiddenInt(kSettingFretboard, 0);
        for (const Flag& f : flags)
            m_options.*f.member = CGProperties::GetHiddenBool(f.id, m_options.*f.member);
        return;
    }
    settings->SetHiddenPropertyValue_int(kSettingJoinVoices, m_options.joinVoices);
    settings->SetHiddenPropertyValue_int(kSettingPartLinking, m_options.partLinking);
    if (CGProperties::GetHiddenInt(kSettingFretboard, 0) >= 1 && m_options.fretboard >= 1)
        settings->SetHiddenPropertyValue_int(kSettingFretboard, m_options.fretboard);
    for (const Flag& f : flags)
        settings->SetHiddenPropertyValue_bool(f.id, m_options.*f.member);
}

int CRecognitionDlg::DoModal()
{
    Preferences(0);
    if (!g_ImageEditorRecogFile.IsEmpty())
        AddFileToList(g_ImageEditorRecogFile.GetString());
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.text = QStringLiteral("CRecognitionDlg");
    request.detail = QVariant::fromValue(static_cast<void*>(this));
    QVariant answer;
    if (m_bEndedForImageEditor)
        return IDCANCEL;
    if (AnswerModal(request, &answer)) {
        if (!m_bEndedForImageEditor && answer.toInt() == IDOK && BeginRecognition())
            return IDOK;
        if (!m_bEndedForImageEditor)
            CancelDialog();
        return IDCANCEL;
    }
    OpenForm();
    const int code = m_form->exec();
    m_form.reset();
    if (code == IDOK)
        return IDOK;
    // Ended for the image editor, the settings are not stored; the items go
    // with the dialog.
    if (!m_bEndedForImageEditor)
        CancelDialog();
    return IDCANCEL;
}

void CRecognitionDlg::OpenForm()
{
    m_form = std::make_unique<QDialog>(QApplication::activeWindow());
    QDialog* form = m_form.get();
    // A window that goes away while the dialog runs takes the form with it:
    // the pointer lets go rather than delete it a second time.
    QObject::connect(form, &QObject::destroyed, [this, form] {
        if (m_form.get() == form)
            (void)m_form.release();
    });
    form->setObjectName(QStringLiteral("CRecognitionDlg"));
    form->setWindowTitle(Tr("Begin Recognition"));
    auto* row = new QHBoxLayout(form);
    auto* tabs = new QTabWidget(form);
    tabs->setObjectName(QStringLiteral("tabWidget"));
    auto* previewTab = new QWidget;
    previewTab->setObjectName(QStringLiteral("tab_2"));
    auto* preview = new QLabel(previewTab);
    preview->setObjectName(QStringLiteral("previewLabel"));
    preview->setAlignment(Qt::AlignCenter);
    preview->setMinimumSize(240, 320);
    auto* previewLayout = new QVBoxLayout(previewTab);
    previewLayout->addWidget(preview);
    // Shown only on the "Preview" tab.
    preview->setVisible(false);
    m_preview.Attach(preview);
    auto* optionsTab = new QWidget;
    optionsTab->setObjectName(QStringLiteral("tab"));
    auto* options = new QVBoxLayout(optionsTab);
    const auto check = [&](const char* name, const QString& text, bool Options::*member, bool enabled) {
        auto* box = new QCheckBox(text, optionsTab);
        box->setObjectName(QString::fromLatin1(name));
        box->setEnabled(enabled);
        if (member != nullptr) {
            box->setChecked(m_options.*member);
            QObject::connect(box, &QCheckBox::toggled, form, [this, member](bool on) {
                m_options.*member = on;
                RefreshForm();
            });
        }
        options->addWidget(box);
        return box;
    };
    check("textCheckBox", Tr("Text"), nullptr, false);
    check("tupletsCheckBox", Tr("Tuplets"), &Options::tuplets, true);
    check("tripletsCheckBox", Tr("Limit to Triplets"), &Options::triplets, true);
    check("pedalsCheckBox", Tr("Pedals"), &Options::pedals, true);
    check("bowingsCheckBox", Tr("Bowings"), &Options::bowings, true);
    check("hymnalFontsCheckBox", Tr("Hymnal Fonts"), &Options::hymnal, true);
    check("ossiasCheckBox", Tr("Ossias"), &Options::ossias, true);
    const auto combo = [&](const char* name, const QString& label, const QStringList& items, int index) {
        auto* line = new QHBoxLayout;
        auto* text = new QLabel(label, optionsTab);
        auto* box = new QComboBox(optionsTab);
        box->setObjectName(QString::fromLatin1(name));
        box->addItems(items);
        box->setCurrentIndex(std::clamp(index, 0, static_cast<int>(items.size()) - 1));
        line->addWidget(text);
        line->addWidget(box);
        options->addLayout(line);
        return box;
    };
    auto* voices = combo("voicesComboBox", Tr("Join Offset Voices"),
                         {Tr("Exactly aligned"), Tr("Within 1/8 of a notehead"), Tr("Within 1/4 of a notehead"),
                          Tr("Within 1/2 of a notehead"), Tr("Within 3/4 of a notehead")},
                         m_options.joinVoices);
    QObject::connect(voices, qOverload<int>(&QComboBox::currentIndexChanged), form,
                     [this](int i) { m_options.joinVoices = i; });
    auto* linking = combo("linkingComboBox", Tr("Part Linking"),
                          {Tr("Add new parts to top"), Tr("Add new parts to bottom")}, m_options.partLinking);
    QObject::connect(linking, qOverload<int>(&QComboBox::currentIndexChanged), form,
                     [this](int i) { m_options.partLinking = i; });
    QStringList frets;
    for (const char* f : kFretboardTexts)
        frets << QString::fromLatin1(f);
    auto* fretboard = combo("fretboardComboBox", Tr("Fretboard Strings"), frets,
                            std::max(0, static_cast<int>(frets.indexOf(QString::number(m_options.fretboard)))));
    fretboard->setEnabled(m_options.fretboard >= 1);
    QObject::connect(fretboard, &QComboBox::currentTextChanged, form,
                     [this](const QString& t) { m_options.fretboard = t.toInt(); });
    options->addStretch();
    tabs->addTab(previewTab, Tr("Preview"));
    tabs->addTab(optionsTab, Tr("Options"));
    tabs->setCurrentWidget(optionsTab);
    QObject::connect(tabs, &QTabWidget::currentChanged, form,
                     [this, tabs, previewTab](int) { OnSelchangeOptionsTab(tabs->currentWidget() == previewTab); });
    row->addWidget(tabs);

    auto* list = new QListWidget(form);
    list->setObjectName(QStringLiteral("listWidget"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumWidth(260);
    row->addWidget(list);
    QObject::connect(list, &QListWidget::itemSelectionChanged, form, [this, list] {
        std::vector<int> selected;
        for (QListWidgetItem* item : list->selectedItems())
            selected.push_back(list->row(item));
        SetSelection(selected);
        RefreshForm();
        OnSelChange();
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, form, [this](QListWidgetItem*) { OnPreview(); });

    auto* column = new QVBoxLayout;
    const auto button = [&](const char* name, const QString& text, auto handler) {
        auto* b = new QPushButton(text, form);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, form, handler);
        column->addWidget(b);
        return b;
    };
    button("addFilesButton", Tr("Add Files to List..."), [this] {
        const QStringList files = QFileDialog::getOpenFileNames(
            m_form.get(), Tr("Add Files to List"), QString(),
            Tr("Image Files (*.tif *.tiff *.pdf *.bmp);;All Files (*.*, *)"));
        for (const QString& f : files)
            AddFileToList(f.toUtf8().constData());
    });
    button("removeFilesButton", Tr("Remove Files from List"), [this] { OnRemove(); });
    button("moveUpButton", Tr("Move Up"), [this] { OnUp(); });
    button("moveDownButton", Tr("Move Down"), [this] { OnDown(); });
    button("saveAsButton", Tr("Save As..."), [this] {
        QString filter = Tr("Tiff CCITT G4 (*.tif *.tiff)");
        const QString path = QFileDialog::getSaveFileName(
            m_form.get(), Tr("Save As"), QString(), Tr("Tiff Uncompressed (*.tif *.tiff);;") + filter, &filter);
        if (!path.isEmpty() && !SaveListAs(CString(path), filter.startsWith("Tiff Uncompressed") ? 40 : 262184))
            ::qn::MessageBoxA(nullptr, "The pages could not be saved.", "Save As", MB_OK | MB_ICONEXCLAMATION);
    });
    auto* group = button("groupToScorePartButton", Tr("Group to Score-Part..."), [this] { OnGroup(); });
    group->setVisible(false);
    column->addStretch();
    auto* box = new QDialogButtonBox(Qt::Vertical, form);
    box->setObjectName(QStringLiteral("buttonBox"));
    auto* begin = box->addButton(Tr("Begin Recognition"), QDialogButtonBox::AcceptRole);
    begin->setObjectName(QStringLiteral("beginButton"));
    begin->setDefault(true);
    box->addButton(QDialogButtonBox::Cancel);
    QObject::connect(box, &QDialogButtonBox::accepted, form, [this] {
        if (BeginRecognition())
            m_form->done(IDOK);
        else
            RefreshForm();
    });
    QObject::connect(box, &QDialogButtonBox::rejected, form, [this] { m_form->done(IDCANCEL); });
    column->addWidget(box);
    row->addLayout(column);
    form->resize(760, 420);
    RefreshForm();
}

bool CRecognitionDlg::PreviewTabCurrent() const
{
    if (m_form == nullptr)
        return false;
    const auto* tabs = m_form->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    return tabs != nullptr && tabs->currentWidget() != nullptr &&
           tabs->currentWidget()->objectName() == QLatin1String("tab_2");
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
    if (PreviewTabCurrent() && m_selection.size() == 1)
        PreviewEntry(m_selection.front());
    else
        m_preview.SetPreviewImage(nullptr, 0);
    RefreshForm();
}

void CRecognitionDlg::OnPreview()
{
    // The current entry: the one selected (the list is refilled on every
    // change, which forgets Qt's current row), else the list's current row.
    const auto* list = m_form != nullptr ? m_form->findChild<QListWidget*>(QStringLiteral("listWidget")) : nullptr;
    if (m_selection.size() == 1)
        PreviewEntry(m_selection.front());
    else
        PreviewEntry(list != nullptr ? list->currentRow() : -1);
}

void CRecognitionDlg::OnSelchangeOptionsTab(bool previewTab)
{
    if (QWidget* label = m_preview.GetSafeHwnd())
        label->setVisible(previewTab);
    if (previewTab && GetEntryCount() > 0)
        OnPreview();
}

void CRecognitionDlg::RefreshForm()
{
    if (m_form == nullptr)
        return;
    auto* list = m_form->findChild<QListWidget*>(QStringLiteral("listWidget"));
    if (list != nullptr) {
        const QSignalBlocker blocker(list);
        list->clear();
        for (const Entry& entry : m_entries)
            list->addItem(QString::fromUtf8(entry.text.GetString()));
        for (int i : m_selection)
            if (QListWidgetItem* item = list->item(i))
                item->setSelected(true);
    }
    const Enabled e = ControlsEnable();
    const std::pair<const char*, bool> states[] = {
        {"removeFilesButton", e.remove}, {"moveUpButton", e.up},      {"moveDownButton", e.down},
        {"saveAsButton", e.saveAs},      {"groupToScorePartButton", e.group}, {"beginButton", e.begin}};
    for (const auto& [name, on] : states)
        if (auto* b = m_form->findChild<QPushButton*>(QString::fromLatin1(name)))
            b->setEnabled(on);
    if (auto* triplets = m_form->findChild<QCheckBox*>(QStringLiteral("tripletsCheckBox")))
        triplets->setEnabled(e.triplets);
}

} // namespace qn
