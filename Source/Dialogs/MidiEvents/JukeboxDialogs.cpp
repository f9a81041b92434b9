#include "Dialogs/MidiEvents/JukeboxDialogs.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/DialogForm.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpacerItem>

#include <utility>

namespace {

QString Tr(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

constexpr unsigned int kResumeText = 57355;
constexpr unsigned int kPauseText = 24615;
constexpr int kSpaceKey = 32;

QLabel* Label(QWidget* dialog, const char* context, const char* name, const char* text)
{
    auto* label = new QLabel(Tr(context, text), dialog);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* Button(QWidget* dialog, const char* context, const char* name, const char* text)
{
    auto* button = new QPushButton(Tr(context, text), dialog);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

std::function<void()>& ReopenHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void Ui::CJukeboxDialog::setupUi(QWidget* dialog)
{
    const char* c = "CJukeboxDialog";
    dialog->setObjectName(QStringLiteral("CJukeboxDialog"));
    dialog->resize(642, 350);
    dialog->setWindowTitle(Tr(c, "Jukebox"));
    gridLayout = new QGridLayout(dialog);
    add = Button(dialog, c, "add", "Add a file");
    gridLayout->addWidget(add, 0, 0);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    horizontalLayout = new QHBoxLayout;
    moveup = Button(dialog, c, "moveup", "Move up");
    movedown = Button(dialog, c, "movedown", "Move down");
    remove = Button(dialog, c, "remove", "Remove");
    horizontalLayout->addWidget(moveup);
    horizontalLayout->addWidget(movedown);
    horizontalLayout->addWidget(remove);
    gridLayout->addLayout(horizontalLayout, 0, 2, 1, 5);
    listWidget = new QListWidget(dialog);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    gridLayout->addWidget(listWidget, 1, 0, 1, 7);
    gridLayout->addWidget(Label(dialog, c, "static0", "Playlist"), 2, 0);
    gridLayout->addWidget(Label(dialog, c, "static1", "Pause between files:"), 2, 2);
    gridLayout->addWidget(Label(dialog, c, "static2", "0"), 2, 3);
    pauseSlider = new QSlider(Qt::Horizontal, dialog);
    pauseSlider->setObjectName(QStringLiteral("pauseSlider"));
    pauseSlider->setRange(0, 5);
    gridLayout->addWidget(pauseSlider, 2, 4);
    gridLayout->addWidget(Label(dialog, c, "static3", "5"), 2, 5);
    gridLayout->addWidget(Label(dialog, c, "static4", "seconds"), 2, 6);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->button(QDialogButtonBox::Ok)->setText(Tr(c, "Play this list"));
    buttonBox->button(QDialogButtonBox::Cancel)->setText(Tr(c, "Close Jukebox"));
    gridLayout->addWidget(buttonBox, 3, 4, 1, 3);
}

void Ui::CJukeboxFloating::setupUi(QWidget* dialog)
{
    const char* c = "CJukeboxFloating";
    dialog->setObjectName(QStringLiteral("CJukeboxFloating"));
    dialog->resize(909, 66);
    dialog->setWindowTitle(QString());
    gridLayout = new QGridLayout(dialog);
    auto name = [dialog](const char* object) {
        auto* edit = new QLineEdit(QString::fromLatin1(qn::CJukeboxFloating::kNoName), dialog);
        edit->setObjectName(QString::fromLatin1(object));
        edit->setReadOnly(true);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHorizontalStretch(1);
        edit->setSizePolicy(policy);
        return edit;
    };
    next = name("next");
    current = name("current");
    gridLayout->addWidget(next, 0, 0);
    gridLayout->addWidget(current, 0, 1);
    gridLayout->addWidget(Label(dialog, c, "static0", "Next up"), 1, 0);
    gridLayout->addWidget(Label(dialog, c, "static1", "Now playing"), 1, 1);
    pause = Button(dialog, c, "pause", "Pause");
    gridLayout->addWidget(pause, 0, 4);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    gridLayout->addWidget(buttonBox, 0, 5);
    loadingStatic = Label(dialog, c, "loadingStatic", "Loading. Please wait...");
    gridLayout->addWidget(loadingStatic, 1, 4, 1, 2);
}

namespace qn {

// ---------------------------------------------------------------------------
// The playlist dialog.

IMPLEMENT_DYNAMIC(CJukeboxDialog, CDialog)

CJukeboxDialog::CJukeboxDialog(CWnd* pParent) : CDialog(kFormId, pParent)
{
    if (const CJukebox* jukebox = CJukebox::GetInstance(true))
        m_nPause = jukebox->GetPauseSeconds();
    RegisterDialogForm<Ui::CJukeboxDialog>(this, [this](const Ui::CJukeboxDialog& form, QNQtDialog*) {
        SetControlID(form.add, kAddButton, 0);
        SetControlID(form.remove, kRemoveButton, 0);
        SetControlID(form.moveup, kUpButton, 0);
        SetControlID(form.movedown, kDownButton, 0);
        SetControlID(form.listWidget, kList, 0);
        SetControlID(form.pauseSlider, kPauseSlider, 0);
        QObject::connect(form.add, &QPushButton::clicked, this, [this] { OnBnClickedAdd(); });
        QObject::connect(form.remove, &QPushButton::clicked, this, [this] { OnBnClickedRemove(); });
        QObject::connect(form.moveup, &QPushButton::clicked, this, [this] { OnBnClickedMoveUp(); });
        QObject::connect(form.movedown, &QPushButton::clicked, this, [this] { OnBnClickedMoveDown(); });
    });
}

CJukeboxDialog::~CJukeboxDialog()
{
    Unlisten();
}

void CJukeboxDialog::Unlisten()
{
    if (!m_bListening)
        return;
    m_bListening = false;
    if (CMidiPlayback* playback = CMidiPlayback::GetInstance())
        playback->UnregisterPlaybackListener(this);
}

void CJukeboxDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        RefreshFileList(-1);
    DDX_Slider(pDX, kPauseSlider, m_nPause);
    DDV_MinMaxInt(pDX, m_nPause, 0, 5);
    if (pDX->m_bSaveAndValidate)
        if (CJukebox* jukebox = CJukebox::GetInstance(true))
            jukebox->SetPauseSeconds(m_nPause);
}

int CJukeboxDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CMidiPlayback* playback = CMidiPlayback::GetInstance()) {
        playback->RegisterPlaybackListener(this);
        m_bListening = true;
    }
    RefreshPlayButton();
    return 1;
}

void CJukeboxDialog::OnOK()
{
    Unlisten();
    CDialog::OnOK();
}

void CJukeboxDialog::OnCancel()
{
    Unlisten();
    CDialog::OnCancel();
}

void CJukeboxDialog::OnMidiPlaybackStarted(bool)
{
    OnMidiPlaybackStart();
}

void CJukeboxDialog::OnMidiPlaybackStopped()
{
    OnMidiPlaybackStop();
}

void CJukeboxDialog::OnMidiPlaybackStart()
{
    RefreshPlayButton();
}

void CJukeboxDialog::OnMidiPlaybackStop()
{
    RefreshPlayButton();
}

void CJukeboxDialog::RefreshPlayButton()
{
    auto* form = DialogForm<Ui::CJukeboxDialog>(*this);
    if (form == nullptr)
        return;
    const CMidiPlayback* playback = CMidiPlayback::GetInstance();
    form->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(playback == nullptr || !playback->IsPlaying());
}

void CJukeboxDialog::RefreshFileList(int select)
{
    auto* form = DialogForm<Ui::CJukeboxDialog>(*this);
    CJukebox* jukebox = CJukebox::GetInstance(true);
    if (form == nullptr || jukebox == nullptr)
        return;
    QNQtSignalBlock block{form->listWidget};
    form->listWidget->clear();
    for (int i = 0; i < static_cast<int>(jukebox->Files().size()); ++i)
        form->listWidget->addItem(QString::fromStdString(jukebox->GetFileName(i)));
    if (select >= 0 && select < form->listWidget->count())
        form->listWidget->setCurrentRow(select);
    else
        form->listWidget->setCurrentRow(-1);
}

int CJukeboxDialog::SelectedRow() const
{
    auto* form = DialogForm<Ui::CJukeboxDialog>(*this);
    if (form == nullptr)
        return -1;
    const QList<QListWidgetItem*> selected = form->listWidget->selectedItems();
    return selected.isEmpty() ? -1 : form->listWidget->row(selected.front());
}

void CJukeboxDialog::OnBnClickedAdd()
{
    const QStringList chosen = QNQtFileDialog::OpenMany(0x37, QNQtFileDialog::FilterEnf, QString());
    CJukebox* jukebox = CJukebox::GetInstance(false);
    if (jukebox == nullptr || chosen.isEmpty())
        return;
    for (const QString& path : chosen)
        jukebox->Files().push_back(path.toUtf8().toStdString());
    RefreshFileList(SelectedRow());
}

void CJukeboxDialog::OnBnClickedRemove()
{
    CJukebox* jukebox = CJukebox::GetInstance(false);
    const int row = SelectedRow();
    if (jukebox == nullptr || row < 0 || row >= static_cast<int>(jukebox->Files().size()))
        return;
    // The selected row goes, not an earlier entry of the same path.
    jukebox->Files().erase(jukebox->Files().begin() + row);
    RefreshFileList(-1);
}

void CJukeboxDialog::OnBnClickedMoveUp()
{
    CJukebox* jukebox = CJukebox::GetInstance(false);
    const int row = SelectedRow();
    if (jukebox == nullptr || row <= 0 || row >= static_cast<int>(jukebox->Files().size()))
        return;
    std::swap(jukebox->Files()[row - 1], jukebox->Files()[row]);
    RefreshFileList(row - 1);
}

void CJukeboxDialog::OnBnClickedMoveDown()
{
    CJukebox* jukebox = CJukebox::GetInstance(false);
    const int row = SelectedRow();
    if (jukebox == nullptr || row < 0 || row + 1 >= static_cast<int>(jukebox->Files().size()))
        return;
    std::swap(jukebox->Files()[row], jukebox->Files()[row + 1]);
    RefreshFileList(row + 1);
}

// ---------------------------------------------------------------------------
// The floating window's buttons.

IMPLEMENT_DYNAMIC(CJukeboxButton, CButton)

void CJukeboxButton::Watch(CJukeboxFloating* window, QWidget* widget)
{
    m_pWindow = window;
    if (widget == nullptr)
        return;
    auto* spaces = new LambdaEventFilter(widget);
    for (int type : {int(QEvent::KeyPress), int(QEvent::KeyRelease)})
        spaces->RegisterLambdaFilterImpl(type, [this, type](QObject*, QEvent* event) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Space)
                return false;
            // The press pauses; neither press nor release presses the button.
            if (type == QEvent::KeyPress && !key->isAutoRepeat())
                OnKeyDown(kSpaceKey, 1, 0);
            return true;
        });
    widget->installEventFilter(spaces);
}

void CJukeboxButton::OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags)
{
    if (nChar == kSpaceKey && m_pWindow != nullptr) {
        m_pWindow->OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---------------------------------------------------------------------------
// The floating window.

IMPLEMENT_DYNAMIC(CJukeboxFloating, CDialog)

CJukeboxFloating* CJukeboxFloating::sInstance = nullptr;

void CJukeboxFloating::SetReopenHook(std::function<void()> reopen)
{
    ReopenHook() = std::move(reopen);
}

CJukeboxFloating* CJukeboxFloating::GetInstance(bool create, CWnd* parent)
{
    if (sInstance != nullptr || !create)
        return sInstance;
    auto* window = new CJukeboxFloating(parent);
    sInstance = window;
    if (!window->Create(kFormId, parent)) {
        delete window;
        return nullptr;
    }
    return window;
}

void CJukeboxFloating::DeleteInstance()
{
    delete sInstance;
}

CJukeboxFloating::CJukeboxFloating(CWnd* parent) : CDialog(kFormId, parent)
{
    RegisterDialogForm<Ui::CJukeboxFloating>(this, [this](const Ui::CJukeboxFloating& form, QNQtDialog* dialog) {
        SetControlID(form.next, kNextName, 0);
        SetControlID(form.current, kCurrentName, 0);
        SetControlID(form.pause, kPauseButton, 0);
        SetControlID(form.loadingStatic, kLoadingLabel, 0);
        QObject::connect(form.pause, &QPushButton::clicked, this, [this] { OnPause(); });
        auto* drag = new LambdaEventFilter(dialog);
        for (int type : {int(QEvent::MouseButtonPress), int(QEvent::MouseMove), int(QEvent::MouseButtonRelease)})
            drag->RegisterLambdaFilterImpl(type, [this](QObject*, QEvent* event) { return OnMouse(event); });
        drag->RegisterLambdaFilterImpl(QEvent::KeyPress, [this](QObject*, QEvent* event) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                return false;
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
                OnKeyDown(kSpaceKey, 1, 0);
            return true;
        });
        dialog->installEventFilter(drag);
    });
}

CJukeboxFloating::~CJukeboxFloating()
{
    if (CJukebox* jukebox = CJukebox::GetInstance(false))
        jukebox->RemoveListener(this);
    if (sInstance == this)
        sInstance = nullptr;
}

void CJukeboxFloating::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kCurrentName, m_strCurrent);
    DDX_Text(pDX, kNextName, m_strNext);
    DDX_Control(pDX, kPauseButton, m_btnPause);
}

int CJukeboxFloating::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* form = DialogForm<Ui::CJukeboxFloating>(*this)) {
        m_btnPause.Watch(this, form->pause);
        m_btnClose.Watch(this, form->buttonBox->button(QDialogButtonBox::Cancel));
    }
    if (QWidget* window = GetSafeHwnd())
        window->setWindowFlag(Qt::Tool, true);
    return 1;
}

void CJukeboxFloating::ShowWindow(int show)
{
    CWnd::ShowWindow(show);
    if (show == 0)
        return;
    CJukebox* jukebox = CJukebox::GetInstance(false);
    if (jukebox != nullptr && !jukebox->HasCurrentDocument() && !jukebox->IsLoading())
        jukebox->StartPlaying(this);
}

void CJukeboxFloating::Raise()
{
    if (QWidget* window = GetSafeHwnd()) {
        window->raise();
        window->activateWindow();
    }
}

void CJukeboxFloating::FillNamesFromJukebox()
{
    const CJukebox* jukebox = CJukebox::GetInstance(false);
    m_strCurrent = kNoName;
    m_strNext = kNoName;
    if (jukebox == nullptr)
        return;
    const int playing = jukebox->GetPlayingIndex();
    const int count = static_cast<int>(jukebox->GetFileCount());
    if (playing >= 0 && playing < count)
        m_strCurrent = jukebox->GetFileName(playing).c_str();
    if (playing + 1 >= 0 && playing + 1 < count)
        m_strNext = jukebox->GetFileName(playing + 1).c_str();
}

void CJukeboxFloating::OnJukeboxNextFile()
{
    FillNamesFromJukebox();
    UpdateData(0);
}

void CJukeboxFloating::OnJukeboxLoadingStarted()
{
    if (CWnd* label = GetDlgItem(kLoadingLabel))
        label->ShowWindow(SW_SHOW);
}

void CJukeboxFloating::OnJukeboxLoadingStopped()
{
    if (CWnd* label = GetDlgItem(kLoadingLabel))
        label->ShowWindow(SW_HIDE);
}

void CJukeboxFloating::OnKeyDown(unsigned int nChar, unsigned int, unsigned int)
{
    if (nChar == kSpaceKey)
        OnPause();
}

void CJukeboxFloating::OnPause()
{
    CJukebox* jukebox = CJukebox::GetInstance(false);
    if (jukebox == nullptr)
        return;
    // The answer is whether it was playing on: the toggle leads to a pause.
    const bool paused = jukebox->PauseResume();
    if (CWnd* button = GetDlgItem(kPauseButton))
        button->SetWindowText(CString::LoadString_(paused ? kResumeText : kPauseText).GetString());
    ReleaseCapture();
}

bool CJukeboxFloating::OnMouse(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    QWidget* window = GetSafeHwnd();
    if (window == nullptr)
        return false;
    const QPoint global = mouse->globalPos();
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && !m_bDragging) {
        m_anchor = CPoint(global.x(), global.y());
        m_bDragging = true;
    } else if (event->type() == QEvent::MouseMove && m_bDragging) {
        window->move(window->pos() + QPoint(global.x() - m_anchor.x, global.y() - m_anchor.y));
        m_anchor = CPoint(global.x(), global.y());
    } else if (event->type() == QEvent::MouseButtonRelease && m_bDragging) {
        m_bDragging = false;
    }
    return false;
}

void CJukeboxFloating::OnCancel()
{
    CJukebox* jukebox = CJukebox::GetInstance(false);
    if (jukebox == nullptr)
        return;
    jukebox->StopPlaying(this);
    if (ReopenHook())
        PostTask(ReopenHook());
    CDialog::OnCancel();
    if (sInstance == this)
        sInstance = nullptr;
    DestroyWindow();
    deleteLater();
}

} // namespace qn
