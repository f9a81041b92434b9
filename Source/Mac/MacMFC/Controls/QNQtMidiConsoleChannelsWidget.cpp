#include "Mac/MacMFC/Controls/QNQtMidiConsoleChannelsWidget.h"

#include "Mac/MacMFC/Window/QNQtAutoSizeWidgets.h"
#include "Mac/MacMFC/Window/StyleSheets.h"
#include "UIResources/Theme.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QToolButton>

namespace qn {

namespace {

using FormImpl = QNQtUIImpl<Ui::QNQtMidiConsoleChannelsWidget>;

// Takes the item out of the grid; the item stays the caller's.
void TakeItem(QGridLayout* grid, QLayoutItem* item)
{
    const int index = grid->indexOf(item);
    if (index >= 0)
        grid->takeAt(index);
}

} // namespace

// ---------------------------------------------------------------------------
// QNQtMidiConsoleChannelsScrollAreaWidget

QNQtMidiConsoleChannelsScrollAreaWidget::QNQtMidiConsoleChannelsScrollAreaWidget(QWidget* parent) : QWidget(parent)
{
    const CTheme* theme = CTheme::Get();
    m_evenRowColor = theme->GetPaletteColor(CTheme::PaletteRole::EvenRow);
    m_oddRowColor = theme->GetPaletteColor(CTheme::PaletteRole::OddRow);
}

QSize QNQtMidiConsoleChannelsScrollAreaWidget::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    if (m_pRowCount != nullptr && *m_pRowCount == 0)
        size.setHeight(0);
    return size;
}

void QNQtMidiConsoleChannelsScrollAreaWidget::paintEvent(QPaintEvent* event)
{
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (grid != nullptr && m_pRowCount != nullptr) {
        QPainter painter(this);
        const qreal halfWidth = grid->horizontalSpacing() / 2.0;
        const qreal halfHeight = grid->verticalSpacing() / 2.0;
        for (int row = 0; row < *m_pRowCount; ++row) {
            const QColor& colour = row % 2 == 0 ? m_evenRowColor : m_oddRowColor;
            for (int column = 0; column < QNQtMidiConsoleChannelsWidget::kColumnCount; ++column) {
                const QRectF cell = QRectF(grid->cellRect(row, column))
                                        .adjusted(-halfWidth, -halfHeight, halfWidth, halfHeight);
                painter.fillRect(cell, colour);
            }
        }
    }
    QWidget::paintEvent(event);
}

// ---------------------------------------------------------------------------
// QNQtMidiConsoleChannelsWidget

QNQtMidiConsoleChannelsWidget::QNQtMidiConsoleChannelsWidget(QWidget* parent, Qt::WindowFlags flags)
    : QNQtFormWidget(new FormImpl, parent)
{
    if (flags != Qt::WindowFlags())
        setWindowFlags(flags);
    const Ui::QNQtMidiConsoleChannelsWidget& form = Form();
    const CTheme* theme = CTheme::Get();
    const auto icon = [theme](int state) {
        return theme->GetButtonIconId(kLockIconCommand, static_cast<CTheme::ButtonState>(state),
                                      CTheme::ButtonType::Toolbar, false);
    };
    const QString buttonSheet = QToolButtonStyleSheet(icon(0), icon(2), icon(1), icon(3));
    for (QToolButton* button : {form.btnPartName, form.btnPort, form.btnLock})
        button->setStyleSheet(buttonSheet);
    SetMinimumColumnWidths(true);
    form.btnPartName->hide();
    form.scrollAreaWidgetContents->SetRowCount(&m_nRowCount);
}

QNQtMidiConsoleChannelsWidget::~QNQtMidiConsoleChannelsWidget() = default;

const Ui::QNQtMidiConsoleChannelsWidget& QNQtMidiConsoleChannelsWidget::Form() const
{
    return static_cast<const FormImpl*>(GetUI())->GetForm();
}

QGridLayout* QNQtMidiConsoleChannelsWidget::GetGrid() const
{
    return Form().scrollLayout;
}

QNQtMidiConsoleChannelsScrollAreaWidget* QNQtMidiConsoleChannelsWidget::GetScrollAreaWidget() const
{
    return Form().scrollAreaWidgetContents;
}

QWidget* QNQtMidiConsoleChannelsWidget::GetHeader(int column) const
{
    return Form().Header(column);
}

QToolButton* QNQtMidiConsoleChannelsWidget::GetLockBtn() const
{
    return Form().btnLock;
}

QToolButton* QNQtMidiConsoleChannelsWidget::GetPortBtn() const
{
    return Form().btnPort;
}

QLabel* QNQtMidiConsoleChannelsWidget::GetLabelMute() const
{
    return Form().labelMute;
}

QLabel* QNQtMidiConsoleChannelsWidget::GetLabelChannel() const
{
    return Form().labelChannel;
}

void QNQtMidiConsoleChannelsWidget::InsertRow(int row)
{
    if (row < 0 || row > m_nRowCount)
        return;
    QGridLayout* grid = GetGrid();
    QSpacerItem* spacer = Form().verticalSpacer;
    grid->removeItem(spacer);
    for (int from = m_nRowCount - 1; from >= row; --from) {
        for (int column = 0; column < kColumnCount; ++column) {
            QLayoutItem* item = grid->itemAtPosition(from, column);
            if (item == nullptr)
                continue;
            const Qt::Alignment alignment = item->alignment();
            TakeItem(grid, item);
            grid->addItem(item, from + 1, column, 1, 1, alignment);
        }
    }
    grid->setRowMinimumHeight(m_nRowCount, kRowMinimumHeight);
    ++m_nRowCount;
    grid->addItem(spacer, m_nRowCount, 0);
}

void QNQtMidiConsoleChannelsWidget::SetWidget(QWidget* widget, int row, int column, Qt::Alignment alignment)
{
    if (widget == nullptr || row < 0 || row >= m_nRowCount || column < 0 || column >= kColumnCount)
        return;
    GetGrid()->addWidget(widget, row, column, alignment);
}

void QNQtMidiConsoleChannelsWidget::Clear()
{
    QGridLayout* grid = GetGrid();
    for (int row = 0; row < m_nRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            QLayoutItem* item = grid->itemAtPosition(row, column);
            if (item == nullptr)
                continue;
            TakeItem(grid, item);
            delete item->widget();
            delete item;
        }
    }
    m_nRowCount = 0;
}

void QNQtMidiConsoleChannelsWidget::AdjustHeaderWidths()
{
    if (m_nRowCount == 0)
        return;
    QGridLayout* grid = GetGrid();
    for (int column = 0; column < kColumnCount; ++column) {
        if (grid->itemAtPosition(0, column) != nullptr)
            GetHeader(column)->setFixedWidth(grid->cellRect(0, column).width());
    }
}

void QNQtMidiConsoleChannelsWidget::SetMinimumColumnWidths(bool withLock)
{
    QGridLayout* grid = GetGrid();
    for (int column = 0; column < kColumnCount; ++column) {
        const bool shown = column != kLockColumn || withLock;
        grid->setColumnMinimumWidth(column, shown ? GetHeader(column)->minimumSizeHint().width() : 0);
    }
}

void QNQtMidiConsoleChannelsWidget::UpdateGeometry()
{
    Form().scrollArea->updateGeometry();
}

void QNQtMidiConsoleChannelsWidget::showEvent(QShowEvent* event)
{
    AdjustHeaderWidths();
    QNQtFormWidget::showEvent(event);
}

void QNQtMidiConsoleChannelsWidget::resizeEvent(QResizeEvent* event)
{
    AdjustHeaderWidths();
    QNQtFormWidget::resizeEvent(event);
}

} // namespace qn

// ---------------------------------------------------------------------------
// The form

namespace {

QFrame* MakeLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setStyleSheet(QStringLiteral("color: grey;"));
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(2);
    line->setFrameShape(QFrame::HLine);
    return line;
}

// A header label: no frame, centred text, fixed width; fixed height too
// unless it sits inside a header frame.
QLabel* MakeLabel(QWidget* parent, const char* name, bool inner = false)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setSizePolicy(QSizePolicy::Fixed, inner ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    label->setFrameShape(QFrame::NoFrame);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QToolButton* MakeToolButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumSize(26, 18);
    return button;
}

// A header of a label and a tool button side by side.
QFrame* MakeButtonHeader(QWidget* parent, const char* name, QHBoxLayout** layout, const char* layoutName)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    *layout = new QHBoxLayout(frame);
    (*layout)->setObjectName(QString::fromLatin1(layoutName));
    return frame;
}

} // namespace

void Ui::QNQtMidiConsoleChannelsWidget::setupUi(QWidget* widget)
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("QNQtMidiConsoleChannelsWidget"));
    widget->resize(812, 135);
    verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    frame_4 = MakeLine(widget, "frame_4");
    verticalLayout->addWidget(frame_4);

    widgetHeader = new QWidget(widget);
    widgetHeader->setObjectName(QStringLiteral("widgetHeader"));
    headerLayout = new QHBoxLayout(widgetHeader);
    headerLayout->setObjectName(QStringLiteral("headerLayout"));
    headerLayout->setSpacing(0);
    headerLayout->setContentsMargins(0, 9, 0, 9);

    labelTrack = MakeLabel(widgetHeader, "labelTrack");
    headerLayout->addWidget(labelTrack, 0, Qt::AlignVCenter);
    labelVoice = MakeLabel(widgetHeader, "labelVoice");
    headerLayout->addWidget(labelVoice, 0, Qt::AlignVCenter);

    framePartName = MakeButtonHeader(widgetHeader, "framePartName", &horizontalLayout_7, "horizontalLayout_7");
    horizontalLayout_7->setSpacing(3);
    horizontalLayout_7->setContentsMargins(-1, 0, -1, 0);
    labelPartName = MakeLabel(framePartName, "labelPartName", true);
    horizontalLayout_7->addWidget(labelPartName, 0, Qt::AlignCenter);
    btnPartName = MakeToolButton(framePartName, "btnPartName");
    horizontalLayout_7->addWidget(btnPartName, 0, Qt::AlignLeft | Qt::AlignVCenter);
    headerLayout->addWidget(framePartName, 0, Qt::AlignVCenter);

    labelChannel = MakeLabel(widgetHeader, "labelChannel");
    headerLayout->addWidget(labelChannel, 0, Qt::AlignVCenter);

    framePort = MakeButtonHeader(widgetHeader, "framePort", &horizontalLayout, "horizontalLayout");
    horizontalLayout->setSpacing(2);
    horizontalLayout->setContentsMargins(3, 0, 3, 0);
    labelPort = MakeLabel(framePort, "labelPort", true);
    horizontalLayout->addWidget(labelPort);
    btnPort = MakeToolButton(framePort, "btnPort");
    horizontalLayout->addWidget(btnPort);
    headerLayout->addWidget(framePort);

    frameLock = MakeButtonHeader(widgetHeader, "frameLock", &horizontalLayout_5, "horizontalLayout_5");
    horizontalLayout_5->setSpacing(2);
    horizontalLayout_5->setContentsMargins(3, 0, 3, 0);
    labelLock = MakeLabel(frameLock, "labelLock", true);
    horizontalLayout_5->addWidget(labelLock);
    btnLock = MakeToolButton(frameLock, "btnLock");
    horizontalLayout_5->addWidget(btnLock);
    headerLayout->addWidget(frameLock);

    labelInstrument = MakeLabel(widgetHeader, "labelInstrument");
    headerLayout->addWidget(labelInstrument, 0, Qt::AlignVCenter);
    labelMute = MakeLabel(widgetHeader, "labelMute");
    headerLayout->addWidget(labelMute);
    labelSolo = MakeLabel(widgetHeader, "labelSolo");
    headerLayout->addWidget(labelSolo);
    labelVolume = MakeLabel(widgetHeader, "labelVolume");
    headerLayout->addWidget(labelVolume);
    labelPan = MakeLabel(widgetHeader, "labelPan");
    headerLayout->addWidget(labelPan);
    labelTransposition = MakeLabel(widgetHeader, "labelTransposition");
    headerLayout->addWidget(labelTransposition, 0, Qt::AlignVCenter);
    verticalLayout->addWidget(widgetHeader);

    frame_3 = MakeLine(widget, "frame_3");
    verticalLayout->addWidget(frame_3);

    scrollArea = new qn::QNQtAutoSizeScrollArea(widget);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->SetOrientation(Qt::Vertical);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setLineWidth(1);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    scrollArea->setWidgetResizable(true);
    scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scrollAreaWidgetContents = new qn::QNQtMidiConsoleChannelsScrollAreaWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setGeometry(QRect(0, 0, 797, 83));
    scrollLayout = new QGridLayout(scrollAreaWidgetContents);
    scrollLayout->setObjectName(QStringLiteral("scrollLayout"));
    scrollLayout->setSpacing(3);
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    scrollLayout->addItem(verticalSpacer, 0, 0, 1, 1);
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(scrollArea);

    retranslateUi(widget);
}

void Ui::QNQtMidiConsoleChannelsWidget::retranslateUi(QWidget* widget)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("QNQtMidiConsoleChannelsWidget", text); };
    widget->setWindowTitle(tr("Form"));
    labelTrack->setText(tr("Track"));
    labelVoice->setText(tr("Voice"));
    labelPartName->setText(tr("Part Name"));
    labelChannel->setText(tr("Chan."));
    labelPort->setText(tr("Port"));
    labelLock->setText(tr("Lock"));
    labelInstrument->setText(tr("Instrument"));
    labelMute->setText(tr("Mute"));
    labelSolo->setText(tr("Solo"));
    labelVolume->setText(tr("Volume"));
    labelPan->setText(tr("Balance"));
    labelTransposition->setText(tr("Transp."));
}

QWidget* Ui::QNQtMidiConsoleChannelsWidget::Header(int column) const
{
    QWidget* const headers[] = {labelTrack,   labelVoice,      framePartName, labelChannel,
                                framePort,    frameLock,       labelInstrument, labelMute,
                                labelSolo,    labelVolume,     labelPan,      labelTransposition};
    return column >= 0 && column < qn::QNQtMidiConsoleChannelsWidget::kColumnCount ? headers[column] : nullptr;
}
