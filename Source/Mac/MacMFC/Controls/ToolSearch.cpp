#include "Mac/MacMFC/Controls/ToolSearch.h"

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "UIResources/Theme.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>
#include <QtGui/QFocusEvent>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

struct ToolRow
{
    unsigned int command;
    const char* phrase;
};

// The tools in the order the popup lists them; a few commands come twice.
const ToolRow kToolRows[] = {
    {16416, QT_TRANSLATE_NOOP("CToolSearchModel", "palette accidental sharp")},
    {16417, QT_TRANSLATE_NOOP("CToolSearchModel", "palette accidental sharp double")},
    {16418, QT_TRANSLATE_NOOP("CToolSearchModel", "palette accidental flat")},
    {16419, QT_TRANSLATE_NOOP("CToolSearchModel", "palette accidental flat double")},
    {16420, QT_TRANSLATE_NOOP("CToolSearchModel", "palette accidental natural")},
    {16421, QT_TRANSLATE_NOOP("CToolSearchModel", "palette accidental parethesis modifier")},
    {16436, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation legato")},
    {16548, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex gruppetto")},
    {16439, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation fermata")},
    {16434, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation staccato")},
    {16435, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation portato")},
    {16437, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation accent")},
    {16438, QT_TRANSLATE_NOOP("CToolSearchModel", "articulation accent invert")},
    {16440, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation trill")},
    {16441, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation mordent")},
    {16442, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation mordent invert")},
    {16443, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation tremolo1")},
    {16444, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation tremolo2")},
    {16445, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation tremolo3")},
    {16446, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation tremolo4")},
    {16564, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation alttremolo1")},
    {16565, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation alttremolo2")},
    {16566, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation alttremolo3")},
    {16567, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation alttremolo4")},
    {16556, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation arpeggio")},
    {16557, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation glissando")},
    {16456, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline simple")},
    {16457, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline double")},
    {16459, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline repeat left")},
    {16460, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline repeat right")},
    {16461, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline repeat double")},
    {16458, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline ending")},
    {16468, QT_TRANSLATE_NOOP("CToolSearchModel", "palette repeat alt open")},
    {16469, QT_TRANSLATE_NOOP("CToolSearchModel", "palette repeat alt close")},
    {16473, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex rep measure")},
    {16465, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline repeat da capo al segno")},
    {16463, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline repeat da capo al fine")},
    {16470, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline repeat ds al fine")},
    {16462, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline repeat da capo al coda")},
    {16464, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline repeat dal segno al coda")},
    {16559, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline repeat dc")},
    {16560, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline repeat ds")},
    {16467, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline repeat segno")},
    {16466, QT_TRANSLATE_NOOP("CToolSearchModel", "palette barline repeat fine")},
    {16471, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex rep coda")},
    {16472, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rep to coda")},
    {16447, QT_TRANSLATE_NOOP("CToolSearchModel", "palette clef treble")},
    {16452, QT_TRANSLATE_NOOP("CToolSearchModel", "palette clef treble ottava alta")},
    {16453, QT_TRANSLATE_NOOP("CToolSearchModel", "palette clef treble ottava bassa")},
    {16448, QT_TRANSLATE_NOOP("CToolSearchModel", "palette clef bass")},
    {16454, QT_TRANSLATE_NOOP("CToolSearchModel", "palette clef bass ottava alta")},
    {16455, QT_TRANSLATE_NOOP("CToolSearchModel", "palette clef bass ottava bassa")},
    {16449, QT_TRANSLATE_NOOP("CToolSearchModel", "palette clef mezzosoprano")},
    {16450, QT_TRANSLATE_NOOP("CToolSearchModel", "palette clef alto")},
    {16451, QT_TRANSLATE_NOOP("CToolSearchModel", "palette clef tenor")},
    {16504, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic harpins left")},
    {16505, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic harpins right")},
    {16506, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic cresc")},
    {16507, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic decresc")},
    {16555, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic ffff")},
    {16515, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic fff")},
    {16514, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic ff")},
    {16513, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic f")},
    {16512, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic mf")},
    {16558, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic fp")},
    {16511, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic mp")},
    {16510, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic p")},
    {16509, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic pp")},
    {16508, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic ppp")},
    {16554, QT_TRANSLATE_NOOP("CToolSearchModel", "palette dynamic pppp")},
    {16516, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex dyn sfp")},
    {16517, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex dyn sfz")},
    {16563, QT_TRANSLATE_NOOP("CToolSearchModel", "palette articulation expression")},
    {16534, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex pedal multi v")},
    {16535, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex pedal n")},
    {16532, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex pedal ped")},
    {16533, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex pedal aster")},
    {16549, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex bowing up")},
    {16550, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex bowing down")},
    {16482, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key")},
    {16483, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key sharp 1")},
    {16484, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key sharp 2")},
    {16485, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key sharp 3")},
    {16486, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key sharp 4")},
    {16487, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key sharp 5")},
    {16488, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key sharp 6")},
    {16489, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key sharp 7")},
    {16490, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key flat 1")},
    {16491, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key flat 2")},
    {16492, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key flat 3")},
    {16493, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key flat 4")},
    {16494, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key flat 5")},
    {16495, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key flat 6")},
    {16496, QT_TRANSLATE_NOOP("CToolSearchModel", "palette signature key flat 7")},
    {16400, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note 2/1")},
    {16401, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note 1/1")},
    {16402, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note 1/2")},
    {16403, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note 1/4")},
    {16404, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note 1/8")},
    {16405, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note 1/16")},
    {16406, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note 1/32")},
    {16407, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note 1/64")},
    {16408, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note 1/128")},
    {16409, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note cluster")},
    {16414, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note tie")},
    {16415, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note tie multi")},
    {16432, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note dot")},
    {16433, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note dot double")},
    {16574, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note grace acciaccatura")},
    {16575, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note grace appoggiatura")},
    {16416, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note accidental sharp")},
    {16417, QT_TRANSLATE_NOOP("CToolSearchModel", "palette accidental sharp double")},
    {16418, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note accidental flat")},
    {16419, QT_TRANSLATE_NOOP("CToolSearchModel", "palette accidental flat double")},
    {16420, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note accidental natural")},
    {16410, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note beam right")},
    {16412, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note beam left")},
    {16411, QT_TRANSLATE_NOOP("CToolSearchModel", "palette note beam middle")},
    {16421, QT_TRANSLATE_NOOP("CToolSearchModel", "palette accidental parethesis modifier")},
    {16546, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex ottava alto")},
    {16547, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex ottava basso")},
    {16422, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rest 2/1")},
    {16423, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rest 1/1")},
    {16424, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rest 1/2")},
    {16425, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rest 1/4")},
    {16426, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rest 1/8")},
    {16427, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rest 1/16")},
    {16428, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rest 1/32")},
    {16429, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rest 1/64")},
    {16430, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rest 1/128")},
    {16431, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rest r/n")},
    {16528, QT_TRANSLATE_NOOP("CToolSearchModel", "ex tempo mark")},
    {16518, QT_TRANSLATE_NOOP("CToolSearchModel", "palette tempo lento")},
    {16519, QT_TRANSLATE_NOOP("CToolSearchModel", "palette tempo largo")},
    {16520, QT_TRANSLATE_NOOP("CToolSearchModel", "palette tempo adagio")},
    {16521, QT_TRANSLATE_NOOP("CToolSearchModel", "palette tempo andante")},
    {16522, QT_TRANSLATE_NOOP("CToolSearchModel", "palette tempo allegro")},
    {16523, QT_TRANSLATE_NOOP("CToolSearchModel", "palette tempo allegretto")},
    {16524, QT_TRANSLATE_NOOP("CToolSearchModel", "palette tempo presto")},
    {16525, QT_TRANSLATE_NOOP("CToolSearchModel", "palette tempo prestissimo")},
    {16562, QT_TRANSLATE_NOOP("CToolSearchModel", "palette tempo atempo")},
    {16527, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex tempo accel")},
    {16552, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex tempo decel")},
    {16526, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex tempo rit")},
    {16529, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex text")},
    {16530, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex lyric")},
    {16531, QT_TRANSLATE_NOOP("CToolSearchModel", "ex guitar chord")},
    {16577, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rehearsal text")},
    {16551, QT_TRANSLATE_NOOP("CToolSearchModel", "palette ex breath")},
    {16474, QT_TRANSLATE_NOOP("CToolSearchModel", "palette time signature c")},
    {16475, QT_TRANSLATE_NOOP("CToolSearchModel", "palette time signature c/x")},
    {16476, QT_TRANSLATE_NOOP("CToolSearchModel", "palette time signature 2/2")},
    {16477, QT_TRANSLATE_NOOP("CToolSearchModel", "palette time signature 2/4")},
    {16478, QT_TRANSLATE_NOOP("CToolSearchModel", "palette time signature 3/4")},
    {16479, QT_TRANSLATE_NOOP("CToolSearchModel", "palette time signature 4/4")},
    {16480, QT_TRANSLATE_NOOP("CToolSearchModel", "palette time signature 3/8")},
    {16481, QT_TRANSLATE_NOOP("CToolSearchModel", "palette time signature 6/8")},
    {16497, QT_TRANSLATE_NOOP("CToolSearchModel", "palette time signature custom")},
    {16498, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rhytmic group duplet 2/3")},
    {16499, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rhytmic group triplet 3/2")},
    {16500, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rhytmic group quartuplet 4/3")},
    {16501, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rhytmic group quintuplet 5/4")},
    {16502, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rhytmic group sextuplet 6/4")},
    {16561, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rhytmic group septuplet 7/4")},
    {16503, QT_TRANSLATE_NOOP("CToolSearchModel", "palette rhytmic group custom n/m")},
};

QIcon ToolIcon(unsigned int command);

// An entry of the model, linked to its command's action while both live.
// Its icon is drawn from the command's pictures the first time it is asked
// for: most entries of the list are never shown.
class CToolSearchItem : public QStandardItem
{
public:
    CToolSearchItem(unsigned int command, const QString& text) : QStandardItem(text), m_command(command) {}
    ~CToolSearchItem() override { QObject::disconnect(m_actionLink); }

    QVariant data(int role) const override
    {
        if (role != Qt::DecorationRole)
            return QStandardItem::data(role);
        if (!m_iconMade) {
            m_icon = ToolIcon(m_command);
            m_iconMade = true;
        }
        return m_icon;
    }

    QMetaObject::Connection m_actionLink;

private:
    unsigned int m_command;
    mutable QIcon m_icon;
    mutable bool m_iconMade = false;
};

// Rows of the popup 40 pixels high, whatever the text asks for.
class QNQtActionItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 40);
    }
};

QPixmap IconPixmap(unsigned int command, CTheme::ButtonState state)
{
    CBitmap bitmap(CTheme::Get()->GetButtonIconId(static_cast<int>(command), state, CTheme::ButtonType::Palette, true),
                   CBitmap::kBitmapResource);
    return bitmap.IsValid() ? *bitmap.GetPixmap() : QPixmap();
}

QIcon ToolIcon(unsigned int command)
{
    const QPixmap normal = IconPixmap(command, CTheme::ButtonState::Normal);
    const QPixmap disabled = IconPixmap(command, CTheme::ButtonState::Disabled);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal, QIcon::On);
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    icon.addPixmap(disabled, QIcon::Disabled, QIcon::On);
    icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
    return icon;
}

} // namespace

const std::vector<std::pair<unsigned int, QString>>& CToolSearchModel::ToolTable()
{
    static const std::vector<std::pair<unsigned int, QString>> table = [] {
        std::vector<std::pair<unsigned int, QString>> rows;
        for (const ToolRow& row : kToolRows)
            rows.emplace_back(row.command, QCoreApplication::translate("CToolSearchModel", row.phrase));
        return rows;
    }();
    return table;
}

CToolSearchModel::CToolSearchModel(QObject* parent) : QStandardItemModel(parent)
{
    for (const auto& row : ToolTable()) {
        const unsigned int command = row.first;
        // The shown text is the command's first line, the tooltip its
        // second; either stands in for the other when empty.
        const std::pair<QString, QString> texts = LoadToolTips(command);
        auto* item = new CToolSearchItem(command, texts.second);
        item->setToolTip(texts.first);
        item->setData(row.second, kSearchPhraseRole);
        item->setData(command, kCommandRole);
        if (QNQtAction* action = QNQtActionManager::Get().GetAction(command)) {
            item->m_actionLink = QObject::connect(
                action, &QAction::changed, action, [item, action] { item->setEnabled(action->isEnabled()); },
                Qt::DirectConnection);
        }
        appendRow(item);
    }
}

CToolSearchModel::~CToolSearchModel() = default;

CToolSearchWidget::CToolSearchWidget(QWidget* parent)
    : QNQtFormWidget(new QNQtUIImpl<Ui::CToolSearchWidget>, parent)
{
    m_pLineEdit = static_cast<Ui::CToolSearchWidget*>(GetUI()->GetUI())->lineEdit;
    setFocusProxy(m_pLineEdit);
}

CToolSearchWidget::~CToolSearchWidget() = default;

QLineEdit* CToolSearchWidget::GetLineEdit() const
{
    return m_pLineEdit;
}

void CToolSearchWidget::SetModel(CToolSearchModel* model)
{
    if (m_pCompleter != nullptr) {
        m_pCompleter->setModel(model);
        return;
    }
    m_pCompleter = new QCompleter(model, this);
    m_pCompleter->setFilterMode(Qt::MatchContains);
    m_pCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    m_pCompleter->setCompletionRole(CToolSearchModel::kSearchPhraseRole);
    // The completer only serves the field: a choice leaves the typed text.
    m_pCompleter->setWidget(m_pLineEdit);
    if (auto* list = qobject_cast<QListView*>(m_pCompleter->popup())) {
        list->setGridSize(QSize(40, 40));
        list->setIconSize(QSize(40, 40));
        list->setItemDelegate(new QNQtActionItemDelegate(list));
        list->setUniformItemSizes(true);
    }
    QObject::connect(m_pLineEdit, &QLineEdit::textChanged, this, &CToolSearchWidget::Complete);
    QObject::connect(m_pCompleter, QOverload<const QModelIndex&>::of(&QCompleter::activated), this,
                     &CToolSearchWidget::Activate);
    m_pLineEdit->installEventFilter(this);
}

void CToolSearchWidget::Complete()
{
    if (m_pCompleter == nullptr)
        return;
    m_pCompleter->setCompletionPrefix(m_pLineEdit->text());
    if (!isVisible() || m_bSettingText)
        return;
    m_pCompleter->complete(QRect());
    if (m_pCompleter->completionCount() > 0 && m_pCompleter->popup() != nullptr)
        m_pCompleter->popup()->setCurrentIndex(m_pCompleter->completionModel()->index(0, 0));
}

void CToolSearchWidget::Activate(const QModelIndex& index)
{
    if (index.model() == nullptr)
        return;
    const QVariant value = index.data(CToolSearchModel::kCommandRole);
    bool converted = false;
    const unsigned int command = value.toUInt(&converted);
    if (!value.isValid() || value.isNull() || !converted)
        return;
    if (QNQtAction* action = QNQtActionManager::Get().GetAction(command))
        action->trigger();
    emit Activated();
    m_pLineEdit->clearFocus();
}

void CToolSearchWidget::SetText(const QString& text)
{
    m_bSettingText = true;
    m_pLineEdit->setText(text);
    m_bSettingText = false;
}

QString CToolSearchWidget::GetText() const
{
    return m_pLineEdit->text();
}

void CToolSearchWidget::SelectAll()
{
    m_pLineEdit->selectAll();
}

bool CToolSearchWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The list opens when the user comes to the field (a click, Tab, the
    // search key), not when focus merely comes back to it: with its window
    // made active again (a dialog closed, a view opened) or a popup closed,
    // the list of the last search would open out of nowhere and take the
    // next click.
    if (watched == m_pLineEdit && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Complete();
    }
    return false;
}

} // namespace qn

void Ui::CToolSearchWidget::setupUi(QWidget* widget)
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("CToolSearchWidget"));
    widget->resize(385, 26);
    verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    lineEdit = new QLineEdit(widget);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setClearButtonEnabled(true);
    lineEdit->setPlaceholderText(QCoreApplication::translate("CToolSearchWidget", "Tool Search"));
    verticalLayout->addWidget(lineEdit);
    widget->setWindowTitle(QCoreApplication::translate("CToolSearchWidget", "Form"));
}
