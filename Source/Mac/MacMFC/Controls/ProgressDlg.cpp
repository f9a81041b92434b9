#include "Mac/MacMFC/Controls/ProgressDlg.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtGui/QKeySequence>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QShortcut>

#include <algorithm>
#include <cstdio>

namespace Ui {

// The form of the progress dialog.
class CProgressDlg
{
public:
    QGridLayout* gridLayout = nullptr;
    QLabel* messageLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* label = nullptr;
    QLabel* time1Label = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* time2Label = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* time3Label = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* form)
    {
        form->setObjectName(QStringLiteral("CProgressDlg"));
        form->resize(508, 166);
        form->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        gridLayout = new QGridLayout(form);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));

        messageLabel = MakeLabel(form, "messageLabel", Qt::AlignHCenter | Qt::AlignVCenter);
        gridLayout->addWidget(messageLabel, 0, 0, 1, 2);

        progressBar = new QProgressBar(form);
        progressBar->setObjectName(QStringLiteral("progressBar"));
        progressBar->setMinimumWidth(490);
        progressBar->setValue(0);
        gridLayout->addWidget(progressBar, 1, 0, 1, 2);

        label = AddTimeRow(form, 2, "label", &time1Label, "time1Label");
        label_2 = AddTimeRow(form, 3, "label_2", &time2Label, "time2Label");
        label_3 = AddTimeRow(form, 4, "label_3", &time3Label, "time3Label");

        buttonBox = new QDialogButtonBox(form);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::Cancel);
        buttonBox->setCenterButtons(true);
        gridLayout->addWidget(buttonBox, 5, 0, 1, 2);

        retranslateUi(form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("CProgressDlg", "Please wait"));
        label->setText(QCoreApplication::translate("CProgressDlg", "Current"));
        label_2->setText(QCoreApplication::translate("CProgressDlg", "Remaining"));
        label_3->setText(QCoreApplication::translate("CProgressDlg", "Total"));
    }

private:
    static QLabel* MakeLabel(QWidget* form, const char* name, Qt::Alignment alignment)
    {
        auto* made = new QLabel(form);
        made->setObjectName(QString::fromLatin1(name));
        made->setAlignment(alignment);
        return made;
    }

    // A right-aligned caption and an empty left-aligned time beside it.
    QLabel* AddTimeRow(QWidget* form, int row, const char* captionName, QLabel** time, const char* timeName)
    {
        QLabel* caption = MakeLabel(form, captionName, Qt::AlignRight | Qt::AlignVCenter);
        *time = MakeLabel(form, timeName, Qt::AlignLeft | Qt::AlignVCenter);
        gridLayout->addWidget(caption, row, 0);
        gridLayout->addWidget(*time, row, 1);
        return caption;
    }
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CProgressDlg, CDialog)

namespace {

constexpr int kBarRange = 1000;
constexpr double kLeastPositionForEstimates = 0.01;

} // namespace

CProgressDlg::CProgressDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    m_dwStartTime.store(GetTickCount());
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new QNQtDialogUIImpl<Ui::CProgressDlg>;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        Ui::CProgressDlg& form = ui->GetForm();
        SetControlID(form.messageLabel, kMessageId, 0);
        SetControlID(form.progressBar, kProgressBarId, 0);
        SetControlID(form.time1Label, kElapsedId, 0);
        SetControlID(form.time2Label, kRemainingId, 0);
        SetControlID(form.time3Label, kTotalId, 0);
        QPushButton* cancel = form.buttonBox->button(QDialogButtonBox::Cancel);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        SetControlID(cancel, IDCANCEL, 0);
        connect(form.buttonBox, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
        // The close key (Ctrl+W) closes what the work is for: the work stops.
        auto* close = new QShortcut(QKeySequence::Close, dialog);
        connect(close, &QShortcut::activated, this, [this] { OnCancel(); });
        return dialog;
    });
}

CProgressDlg::~CProgressDlg()
{
    if (GetSafeHwnd() != nullptr)
        CProgressDlg::DestroyWindow();
}

QProgressBar* CProgressDlg::ProgressBar() const
{
    QWidget* form = GetSafeHwnd();
    if (form == nullptr)
        return nullptr;
    const ControlID id{kProgressBarId, kControlKindProgressBar};
    QWidget* bar = nullptr;
    ::qn::GetControlByID(form, &id, &bar);
    return qobject_cast<QProgressBar*>(bar);
}

int CProgressDlg::OnInitDialog()
{
    const int result = CDialog::OnInitDialog();
    SetTimer(kTimerId, kRefreshPeriodMs);
    if (!m_bHiddenUntilShown)
        ShowWindow(SW_SHOW);
    if (QProgressBar* bar = ProgressBar()) {
        QNQtSignalBlock block{bar};
        bar->setRange(0, kBarRange);
    }
    return result;
}

void CProgressDlg::OnCancel()
{
    SetCancelled();
    m_btnCancel.EnableWindow(0);
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kElapsedId, m_strElapsed);
    DDX_Text(pDX, kRemainingId, m_strRemaining);
    DDX_Text(pDX, kTotalId, m_strTotal);
    DDX_Text(pDX, kMessageId, m_strMessage);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

void CProgressDlg::OnTimer(unsigned int nIDEvent)
{
    Refresh();
    CDialog::OnTimer(nIDEvent);
}

void CProgressDlg::OnWindowPosChanging(tagWINDOWPOS* lpwndpos)
{
    CDialog::OnWindowPosChanging(lpwndpos);
    if (lpwndpos == nullptr || (lpwndpos->flags & SWP_SHOWWINDOW) == 0 || !m_bHiddenUntilShown)
        return;
    lpwndpos->flags &= ~static_cast<unsigned int>(SWP_SHOWWINDOW);
    m_bHiddenUntilShown = false;
}

int CProgressDlg::DestroyWindow()
{
    KillTimer(kTimerId);
    return CDialog::DestroyWindow();
}

CString CProgressDlg::FormatDuration(long long seconds)
{
    seconds = std::max(seconds, 0LL);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    return CString(text);
}

void CProgressDlg::SetDone()
{
    m_bDone.store(true, std::memory_order_release);
    // Run by the dialog's thread, and not at all once the dialog is gone;
    // before the dialog's first refresh its own period ends it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_bRefreshed && GetSafeHwnd() != nullptr)
                Refresh();
        },
        Qt::QueuedConnection);
}

void CProgressDlg::SetMessageText(const CString& text)
{
    std::lock_guard<std::mutex> lock(m_messageMutex);
    m_strSharedMessage = text;
}

CString CProgressDlg::GetMessageText() const
{
    std::lock_guard<std::mutex> lock(m_messageMutex);
    return m_strSharedMessage;
}

void CProgressDlg::Refresh()
{
    const double position = GetShownPosition();
    if (QProgressBar* bar = ProgressBar()) {
        QNQtSignalBlock block{bar};
        bar->setValue(static_cast<int>(position * kBarRange));
    }
    const unsigned int elapsedMs = GetTickCount() - m_dwStartTime.load();
    const long long seconds = elapsedMs / 1000;
    m_strElapsed = FormatDuration(seconds);
    if (position > kLeastPositionForEstimates) {
        const auto total = static_cast<long long>(static_cast<double>(seconds) / position);
        m_strTotal = FormatDuration(total);
        m_strRemaining = FormatDuration(total - seconds);
    }
    m_strMessage = GetMessageText();
    UpdateData(0);
    m_bRefreshed = true;
    if (IsDone())
        EndDialog(0);
    else if (GetSafeHwnd() != nullptr)
        ShowWindow(SW_SHOW);
}

} // namespace qn
