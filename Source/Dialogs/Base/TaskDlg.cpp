#include "TaskDlg.h"

#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/StyleSheets.h"
#include "UIResources/Theme.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QFont>
#include <QtGui/QKeySequence>
#include <QtSvg/QSvgWidget>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <array>

namespace Ui {

// The title, the grid of tiles with their captions and the description line.
class CTaskDlg
{
public:
    QVBoxLayout* verticalLayout_9 = nullptr;
    QSvgWidget* titleBarBackgroundWidget = nullptr;
    QSvgWidget* titleBarWidget = nullptr;
    QLabel* label = nullptr;
    qn::CQNToolBtn* btnClose = nullptr;
    QFrame* frame = nullptr;
    QGridLayout* gridLayout = nullptr;
    std::array<qn::CQNToolBtn*, 7> tiles{};
    QLabel* labelInfo = nullptr;

    void setupUi(QWidget* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CTaskDlg", text); };
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CTaskDlg"));
        dialog->resize(658, 460);
        dialog->setStyleSheet(
            QStringLiteral("#CTaskDlg { border: 3px solid white; } QFrame[frameShape=\"4\"] { color: #dedede; }"));
        verticalLayout_9 = new QVBoxLayout(dialog);
        verticalLayout_9->setSpacing(3);
        verticalLayout_9->setContentsMargins(3, 0, 3, 0);
        // The title bar: its background picture, the logo over it, the
        // title and the close button.
        titleBarBackgroundWidget = new QSvgWidget(dialog);
        titleBarBackgroundWidget->setObjectName(QStringLiteral("titleBarBackgroundWidget"));
        titleBarBackgroundWidget->setMinimumHeight(77);
        titleBarBackgroundWidget->setMaximumHeight(110);
        auto* horizontalLayout_2 = new QHBoxLayout(titleBarBackgroundWidget);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
        titleBarWidget = new QSvgWidget(titleBarBackgroundWidget);
        titleBarWidget->setObjectName(QStringLiteral("titleBarWidget"));
        titleBarWidget->setStyleSheet(QStringLiteral(
            "#titleBarWidget { image: url(:/icons/task_window/TaskWindowLogo.svg); border-top: 3px solid white; }"));
        horizontalLayout_2->addWidget(titleBarWidget);
        auto* titleBar = new QHBoxLayout(titleBarWidget);
        titleBar->setObjectName(QStringLiteral("horizontalLayout"));
        titleBar->setContentsMargins(0, 8, 0, 0);
        label = new QLabel(tr("Task Window"), titleBarWidget);
        label->setObjectName(QStringLiteral("label"));
        label->setStyleSheet(QStringLiteral("color: #ececec;"));
        titleBar->addWidget(label, 0, Qt::AlignTop);
        titleBar->addStretch(1);
        btnClose = new qn::CQNToolBtn(titleBarWidget);
        btnClose->setObjectName(QStringLiteral("btnClose"));
        btnClose->setFixedSize(16, 16);
        titleBar->addWidget(btnClose, 0, Qt::AlignTop);
        verticalLayout_9->addWidget(titleBarBackgroundWidget);
        verticalLayout_9->addSpacing(27);
        frame = new QFrame(dialog);
        frame->setObjectName(QStringLiteral("frame"));
        frame->setFrameShape(QFrame::HLine);
        gridLayout = new QGridLayout(frame);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(48);
        gridLayout->setContentsMargins(94, 28, 93, 26);
        QFont captionFont;
        captionFont.setPointSize(9);
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const qn::CTaskDlg::Tile& tile = qn::CTaskDlg::kTiles[i];
            auto* cell = new QVBoxLayout;
            cell->setSpacing(3);
            cell->addStretch(1);
            tiles[i] = new qn::CQNToolBtn(frame);
            tiles[i]->setObjectName(QLatin1String(tile.name));
            tiles[i]->setFixedSize(70, 70);
            tiles[i]->setIconSize(QSize(70, 70));
            cell->addWidget(tiles[i], 0, Qt::AlignHCenter);
            auto* caption = new QLabel(tr(tile.caption), frame);
            caption->setFont(captionFont);
            caption->setAlignment(Qt::AlignCenter);
            cell->addWidget(caption);
            cell->addStretch(1);
            gridLayout->addLayout(cell, static_cast<int>(i / 4), static_cast<int>(i % 4));
        }
        verticalLayout_9->addWidget(frame, 1);
        auto* line = new QFrame(dialog);
        line->setObjectName(QStringLiteral("frame_2"));
        line->setFrameShape(QFrame::HLine);
        verticalLayout_9->addWidget(line);
        labelInfo = new QLabel(dialog);
        labelInfo->setObjectName(QStringLiteral("labelInfo"));
        labelInfo->setStyleSheet(QStringLiteral("color: #a6a6a6;"));
        labelInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labelInfo->setContentsMargins(6, 8, 40, 10);
        verticalLayout_9->addWidget(labelInfo);
        dialog->setWindowTitle(QStringLiteral("Quillatone Task Window"));
    }
};

} // namespace Ui

namespace qn {

namespace {

using FormUI = QNQtDialogUIImpl<Ui::CTaskDlg>;

// The close button's pictures: up, down and with the pointer over it (also
// its disabled picture).
constexpr unsigned int kCloseUp = 64245;
constexpr unsigned int kCloseDown = 64246;
constexpr unsigned int kCloseOver = 64247;

const Ui::CTaskDlg* FormOf(const CTaskDlg& dialog)
{
    QNQtDialog* qdialog = dialog.GetQDialog();
    return qdialog != nullptr ? &static_cast<FormUI*>(qdialog->GetUI())->GetForm() : nullptr;
}

} // namespace

const CTaskDlg::Tile CTaskDlg::kTiles[7] = {
    {"btnOpenRecent", "Open recent", 63529, 63534},  {"btnScanMusic", "Scan Music", 32867, 63531},
    {"btnBrowseFiles", "Browse Files", 32914, 63535}, {"btnRecognition", "Recognition", 32863, 63532},
    {"btnImageEditor", "Image Editor", 63528, 63533}, {"btnNewScore", "New Score", 57600, 63536},
    {"btnViewMidi", "Import MIDI File", 63530, 63538},
};

CTaskDlg* CTaskDlg::s_pDisplayed = nullptr;

IMPLEMENT_DYNAMIC(CTaskDlg, CDialog)

CTaskDlg::CTaskDlg(CWnd* pParent) : CDialog(kTemplate, pParent)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* parent = GetParent();
        QWidget* parentWidget = MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
        auto* dialog = new QNQtDialog(new FormUI, parentWidget, this);
        dialog->setWindowFlags(dialog->windowFlags() | Qt::FramelessWindowHint);
        const Ui::CTaskDlg& form = static_cast<FormUI*>(dialog->GetUI())->GetForm();
        const QNQtAction* show = QNQtActionManager::Get().GetAction(kIdShowTaskWindow);
        m_defaultDescription = QCoreApplication::translate("CTaskDlg", "Open at any time with ") +
                               (show != nullptr ? show->shortcut().toString(QKeySequence::NativeText) : QString());
        form.labelInfo->setText(m_defaultDescription);
        for (std::size_t i = 0; i < form.tiles.size(); ++i) {
            CQNToolBtn* tile = form.tiles[i];
            // The family first: binding the command takes the pictures of
            // the family's row.
            tile->SetType(static_cast<int>(CTheme::ButtonType::TaskWindow));
            tile->SetID(kTiles[i].command);
            tile->setAttribute(Qt::WA_Hover);
            tile->installEventFilter(this);
            // The tile's action has run its command by now (it was
            // connected first); the window ends.
            QObject::connect(
                tile, &QToolButton::clicked, dialog,
                [this] {
                    s_pDisplayed = nullptr;
                    EndDialog(0);
                },
                Qt::DirectConnection);
        }
        form.btnClose->setStyleSheet(QToolButtonStyleSheet(kCloseUp, kCloseDown, kCloseOver, kCloseOver));
        QObject::connect(form.btnClose, &QToolButton::clicked, dialog, [] { CloseTaskDlg(); });
        form.titleBarBackgroundWidget->load(QStringLiteral(":/icons/task_window/TaskWindowTitleBar.svg"));
        return dialog;
    });
}

CTaskDlg::~CTaskDlg()
{
    if (s_pDisplayed == this)
        s_pDisplayed = nullptr;
}

int CTaskDlg::DoModal()
{
    const int result = CDialog::DoModal();
    if (s_pDisplayed == this)
        s_pDisplayed = nullptr;
    return result;
}

int CTaskDlg::OnInitDialog()
{
    if (!CDialog::OnInitDialog())
        return 0;
    s_pDisplayed = this;
    return 1;
}

void CTaskDlg::CloseTaskDlg()
{
    // The order of the steps of opening a document is checked through the
    // record of calls.
    RecordStandInCall("CTaskDlg::CloseTaskDlg");
    CTaskDlg* shown = s_pDisplayed;
    if (shown == nullptr)
        return;
    s_pDisplayed = nullptr;
    if (QNQtDialog* dialog = shown->GetQDialog())
        dialog->close();
}

bool CTaskDlg::eventFilter(QObject* watched, QEvent* event)
{
    const Ui::CTaskDlg* form = FormOf(*this);
    if (form == nullptr)
        return false;
    if (event->type() == QEvent::HoverLeave) {
        form->labelInfo->setText(m_defaultDescription);
        return false;
    }
    if (event->type() == QEvent::HoverEnter) {
        QString text;
        for (std::size_t i = 0; i < form->tiles.size(); ++i)
            if (watched == form->tiles[i])
                text = QString::fromUtf8(CString::LoadString_(kTiles[i].description).GetString());
        form->labelInfo->setText(text);
        return true;
    }
    return false;
}

} // namespace qn
