#include "Dialogs/Instruments/InstrumentTemplatesDialog.h"

#include "Dialogs/Base/DialogForm.h"
#include "MIDI/Model/MidiInstruments.h"
#include "Mac/MacMFC/Controls/ColorDialog.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/GDI/Colors.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtWidgetHelpers.h"
#include "UIResources/StringTable.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSizePolicy>
#include <QtWidgets/QSpacerItem>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ui {

struct CInstrumentTemplatesDlg
{
    QGridLayout* gridLayout = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* labelName = nullptr;
    QLabel* labelAbbr = nullptr;
    QLabel* labelInstrument = nullptr;
    QLabel* labelTranspose = nullptr;
    qn::QNQtPaintFrame* colorsFrame = nullptr;
    QWidget* listWidgetLayout = nullptr;
    QListWidget* listWidget = nullptr;
    QLineEdit* hiddenEdt2 = nullptr;
    QComboBox* hiddenCmb2 = nullptr;
    QComboBox* hiddenCmb9 = nullptr;
    QComboBox* hiddenCmb7 = nullptr;
    QComboBox* comboBoxInstrument = nullptr;
    QComboBox* hiddenCmb8 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnResetDefault = nullptr;
    QCheckBox* checkBoxApplySettings = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        const auto tr = [](const char* text) {
            return QCoreApplication::translate("CInstrumentTemplatesDialog", text);
        };
        dialog->setObjectName(QStringLiteral("CInstrumentTemplatesDlg"));
        dialog->resize(700, 412);
        dialog->setMinimumWidth(700);
        dialog->setWindowTitle(tr("Instrument Templates"));
        gridLayout = new QGridLayout(dialog);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout_2 = new QGridLayout;
        gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
        const auto label = [&](const char* name, const char* text, int column) {
            auto* l = new QLabel(tr(text), dialog);
            l->setObjectName(QString::fromLatin1(name));
            // A heading keeps its text's height, right over its column.
            l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            gridLayout_2->addWidget(l, 0, column, Qt::AlignBottom);
            return l;
        };
        labelName = label("labelName", "Name", 1);
        labelAbbr = label("labelAbbr", "Abbr", 2);
        labelInstrument = label("labelInstrument", "Instrument", 3);
        labelTranspose = label("labelTranspose", "Transpose", 4);
        gridLayout_2->setColumnStretch(1, 16);
        gridLayout_2->setColumnStretch(2, 11);
        gridLayout_2->setColumnStretch(3, 22);
        gridLayout_2->setColumnStretch(4, 8);
        // The list takes the height the dialog gives.
        gridLayout_2->setRowStretch(1, 1);
        colorsFrame = new qn::QNQtPaintFrame(dialog);
        colorsFrame->setObjectName(QStringLiteral("colorsFrame"));
        colorsFrame->setFrameShape(QFrame::StyledPanel);
        colorsFrame->setFrameShadow(QFrame::Sunken);
        colorsFrame->setMaximumWidth(30);
        colorsFrame->setMinimumWidth(30);
        gridLayout_2->addWidget(colorsFrame, 1, 0);
        listWidgetLayout = new QWidget(dialog);
        listWidgetLayout->setObjectName(QStringLiteral("listWidgetLayout"));
        gridLayout_2->addWidget(listWidgetLayout, 1, 1, 1, 4);
        listWidget = new QListWidget(listWidgetLayout);
        listWidget->setObjectName(QStringLiteral("listWidget"));
        listWidget->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
        qn::InstallResizingWithParent(listWidgetLayout, listWidget);
        const auto hiddenCombo = [&](const char* name) {
            auto* c = new QComboBox(listWidgetLayout);
            c->setObjectName(QString::fromLatin1(name));
            c->hide();
            return c;
        };
        hiddenEdt2 = new QLineEdit(listWidgetLayout);
        hiddenEdt2->setObjectName(QStringLiteral("hiddenEdt2"));
        hiddenEdt2->hide();
        hiddenCmb2 = hiddenCombo("hiddenCmb2");
        hiddenCmb9 = hiddenCombo("hiddenCmb9");
        hiddenCmb7 = hiddenCombo("hiddenCmb7");
        for (int i = 0; i <= 48; ++i)
            hiddenCmb7->addItem(QString::number(24 - i));
        gridLayout->addLayout(gridLayout_2, 2, 0, 5, 4);
        const auto button = [&](const char* name, const char* text, int row) {
            auto* b = new QPushButton(tr(text), dialog);
            b->setObjectName(QString::fromLatin1(name));
            b->setAutoDefault(false);
            gridLayout->addWidget(b, row, 5);
            return b;
        };
        gridLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 5);
        btnAdd = button("btnAdd", "Add", 3);
        btnDefault = button("btnDefault", "Default", 4);
        btnResetDefault = button("btnResetDefault", "Reset Default", 5);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        gridLayout->addWidget(buttonBox, 6, 5);
        comboBoxInstrument = new QComboBox(dialog);
        comboBoxInstrument->setObjectName(QStringLiteral("comboBoxInstrument"));
        comboBoxInstrument->hide();
        gridLayout->addWidget(comboBoxInstrument, 7, 0, 1, 4);
        hiddenCmb8 = new QComboBox(dialog);
        hiddenCmb8->setObjectName(QStringLiteral("hiddenCmb8"));
        for (const char* set : {"None", "GM", "RolandGS", "YamahaXG", "Numeric", "Custom"})
            hiddenCmb8->addItem(QString::fromLatin1(set));
        hiddenCmb8->hide();
        checkBoxApplySettings = new QCheckBox(tr("Apply these settings for all future files"), dialog);
        checkBoxApplySettings->setObjectName(QStringLiteral("checkBoxApplySettings"));
        gridLayout->addWidget(checkBoxApplySettings, 8, 0, 1, 4);
    }
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CInstrumentTemplatesDialog, CDialog)

int CInstrumentTemplatesDialog::m_anTabStops[4] = {160, 240, 350, 0};

namespace {

constexpr int kNameBytes = 25;
constexpr int kShortNameBytes = 11;
constexpr unsigned int kPianoString = 24737;
constexpr int kPercussionText = 0x0000FF;

using Form = Ui::CInstrumentTemplatesDlg;

QListWidget* ListOf(const CWnd& list)
{
    return list.GetSafeHwnd() != nullptr ? qobject_cast<QListWidget*>(list.GetSafeHwnd()) : nullptr;
}

// The text of a fixed field, cut to at most limit bytes at a whole character.
template <std::size_t N>
void SetField(char (&field)[N], const QString& text, int limit)
{
    const QByteArray bytes = text.toUtf8();
    std::memset(field, 0, N);
    const int length = Utf8PrefixLength(bytes.constData(), bytes.size(), std::min<int>(limit, int(N) - 1));
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(length));
}

template <std::size_t N>
QString FieldText(const char (&field)[N])
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, N)));
}

} // namespace

void CVoiceColorsListBox::OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    if (nSBCode != 8)
        if (CWnd* parent = GetParent())
            if (CWnd* strip = parent->GetDlgItem(CInstrumentTemplatesDialog::kColors))
                strip->Invalidate(0);
    CListBox::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CVoiceColorsStatic::OnDraw(CDC* pDC)
{
    CWnd* parent = GetParent();
    CWnd* listWnd = parent != nullptr ? parent->GetDlgItem(CInstrumentTemplatesDialog::kList) : nullptr;
    QListWidget* list = listWnd != nullptr ? ListOf(*listWnd) : nullptr;
    QWidget* strip = GetSafeHwnd();
    if (pDC == nullptr || list == nullptr || strip == nullptr)
        return;
    const int stripHeight = strip->height();
    for (int row = std::max(0, list->indexAt(QPoint(1, 1)).row()); row < list->count(); ++row) {
        const QRect rect = list->visualItemRect(list->item(row));
        if (!rect.isValid())
            break;
        // The row's place in the strip's coordinates.
        const int top = list->viewport()->mapTo(strip->window(), rect.topLeft()).y() -
                        strip->mapTo(strip->window(), QPoint(0, 0)).y();
        const int bottom = top + rect.height();
        if (bottom > stripHeight)
            break;
        const auto colour = static_cast<COLORREF>(list->item(row)->data(Qt::UserRole).toULongLong());
        pDC->FillSolidRect(4, top + 2, strip->width() - 8, bottom - top - 2, colour);
    }
}

CInstrumentTemplatesDialog::CInstrumentTemplatesDialog(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    RegisterDialogForm<Form>(this, [this](const Form& form, QNQtDialog* dialog) {
        // The voice list takes the form's height, which fitting the form to
        // its contents would take away.
        KeepDesignedSizeOnShow(dialog);
        SetControlID(form.labelName, kNameLabel, kControlKindStatic);
        SetControlID(form.labelAbbr, kAbbrLabel, kControlKindStatic);
        SetControlID(form.labelInstrument, kInstrumentLabel, kControlKindStatic);
        SetControlID(form.labelTranspose, kTransposeLabel, kControlKindStatic);
        SetControlID(form.colorsFrame, kColors, kControlKindStatic);
        SetControlID(form.listWidget, kList, kControlKindListBox);
        SetControlID(form.hiddenEdt2, kNameEdit, kControlKindEdit);
        SetControlID(form.hiddenCmb2, kProgramCombo, kControlKindCombo);
        SetControlID(form.hiddenCmb9, kDrumCombo, kControlKindCombo);
        SetControlID(form.hiddenCmb7, kTransposeCombo, kControlKindCombo);
        SetControlID(form.comboBoxInstrument, kInstrumentSetCombo, kControlKindCombo);
        SetControlID(form.hiddenCmb8, kDrumSetCombo, kControlKindCombo);
        SetControlID(form.btnAdd, kAdd, kControlKindButton);
        SetControlID(form.btnDefault, kDefault, kControlKindButton);
        SetControlID(form.btnResetDefault, kResetDefault, kControlKindButton);
        SetControlID(form.checkBoxApplySettings, kApplySettings, kControlKindCheckBox);
        QObject::connect(form.btnAdd, &QPushButton::clicked, dialog, [this] { OnAdd(); });
        QObject::connect(form.btnDefault, &QPushButton::clicked, dialog, [this] { OnDefault(); });
        QObject::connect(form.btnResetDefault, &QPushButton::clicked, dialog, [this] { OnResetDefault(); });
        QObject::connect(form.comboBoxInstrument, QOverload<int>::of(&QComboBox::currentIndexChanged), dialog,
                         [this] { OnInstrumentSet(); });
        QObject::connect(form.hiddenCmb8, QOverload<int>::of(&QComboBox::currentIndexChanged), dialog,
                         [this] { OnDrumSet(); });
        QObject::connect(form.listWidget, &QListWidget::currentRowChanged, dialog, [this] { OnSelChangeList(); });
        QObject::connect(form.listWidget->verticalScrollBar(), &QScrollBar::valueChanged, dialog,
                         [this] { OnSelChangeList(); });
    });
}

int CInstrumentTemplatesDialog::GetChosenPartName(CString& name) const
{
    if (!m_bPartNameChosen)
        return 0;
    name = m_strPartName;
    return 1;
}

void CInstrumentTemplatesDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kColors, m_stcColors);
    DDX_Control(pDX, kList, m_listVoices);
}

void CInstrumentTemplatesDialog::InstallHandlers()
{
    if (Form* form = DialogForm<Form>(*this))
        form->colorsFrame->SetTarget(&m_stcColors);
    CDialog::InstallHandlers();
}

bool CInstrumentTemplatesDialog::PreChangePrevNext()
{
    CommitListEdit();
    return true;
}

int CInstrumentTemplatesDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    RegisterForQtEvents({2, 4});
    Form* form = DialogForm<Form>(*this);
    if (form == nullptr)
        return 1;
    {
        const QSignalBlocker block(form->comboBoxInstrument);
        form->comboBoxInstrument->clear();
        for (int set = 0; set <= 6; ++set)
            form->comboBoxInstrument->addItem(
                QString::fromUtf8(CMidiInstruments::GetInstrSetName(static_cast<INSTR_IDENT>(set)).GetString()));
        form->comboBoxInstrument->setCurrentIndex(std::clamp<int>(m_voices.m_nInstrSet, 0, 6));
    }
    {
        const QSignalBlocker block(form->hiddenCmb8);
        form->hiddenCmb8->setCurrentIndex(std::clamp<int>(m_voices.m_nDrumSet - 7, 0, 5));
    }
    m_listVoices.SetupCustomDrawing();
    EnableAdd();
    OnInstrumentSet();
    OnDrumSet();
    m_listVoices.SetCurSel(m_nInitialSel);
    if (m_bAddOnStart) {
        QPointer<QPushButton> add = form->btnAdd;
        PostTask([add] {
            if (add != nullptr)
                add->click();
        });
    }
    return 1;
}

void CInstrumentTemplatesDialog::RefillList(bool keepTop)
{
    QListWidget* list = ListOf(m_listVoices);
    if (list == nullptr)
        return;
    const int selected = list->currentRow();
    const int top = list->verticalScrollBar()->value();
    const QSignalBlocker block(list);
    list->setUpdatesEnabled(false);
    m_listVoices.ResetContent();
    for (int i = 0; i < m_voices.m_nCount; ++i) {
        const int row = m_listVoices.AddString("");
        m_listVoices.SetItemData(row, m_voices.m_aVoices[static_cast<std::size_t>(i)].crColor);
    }
    list->setCurrentRow(selected < list->count() ? selected : -1);
    if (keepTop)
        list->verticalScrollBar()->setValue(top);
    list->setUpdatesEnabled(true);
}

void CInstrumentTemplatesDialog::OnInstrumentSet()
{
    CommitListEdit();
    Form* form = DialogForm<Form>(*this);
    if (form == nullptr)
        return;
    m_voices.m_nInstrSet = static_cast<int16_t>(std::max(0, form->comboBoxInstrument->currentIndex()));
    RefillList(true);
    form->hiddenCmb2->clear();
    for (int k = 0; k < 128; ++k)
        form->hiddenCmb2->addItem(QString::fromUtf8(
            CMidiInstruments::GetInstrName(k, static_cast<INSTR_IDENT>(m_voices.m_nInstrSet)).GetString()));
}

void CInstrumentTemplatesDialog::OnDrumSet()
{
    CommitListEdit();
    Form* form = DialogForm<Form>(*this);
    if (form == nullptr)
        return;
    m_voices.m_nDrumSet = static_cast<int16_t>(std::max(0, form->hiddenCmb8->currentIndex()) + 7);
    RefillList(false);
    form->hiddenCmb9->clear();
    for (int k = 0; k < 128; ++k)
        form->hiddenCmb9->addItem(QString::fromUtf8(
            CMidiInstruments::GetDrumName(k, static_cast<DRUM_IDENT>(m_voices.m_nDrumSet)).GetString()));
}

void CInstrumentTemplatesDialog::RecomputeTabStops()
{
    Form* form = DialogForm<Form>(*this);
    if (form == nullptr)
        return;
    const QLabel* labels[] = {form->labelAbbr, form->labelInstrument, form->labelTranspose};
    for (int i = 0; i < 3; ++i)
        m_anTabStops[i] = labels[i]->mapTo(form->listWidget->window(), QPoint(0, 0)).x() -
                          form->listWidget->mapTo(form->listWidget->window(), QPoint(0, 0)).x();
    m_anTabStops[3] = 0;
}

void CInstrumentTemplatesDialog::ColumnSpan(int column, int& left, int& right) const
{
    QListWidget* list = ListOf(m_listVoices);
    left = column == 0 ? 0 : m_anTabStops[column - 1];
    right = column == 3 ? (list != nullptr ? list->width() : left) : m_anTabStops[column];
}

void CInstrumentTemplatesDialog::OnDrawItem(int nIDCtl, tagDRAWITEMSTRUCT* item)
{
    QListWidget* list = ListOf(m_listVoices);
    Form* form = DialogForm<Form>(*this);
    if (nIDCtl != kList || item == nullptr || item->hDC == nullptr || list == nullptr || form == nullptr)
        return;
    const int row = static_cast<int>(item->itemID);
    if (row < 0 || row >= m_voices.m_nCount)
        return;
    CDC* dc = item->hDC;
    const CRect rect(item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const QPalette palette = list->palette();
    dc->FillSolidRect(&rect, FromQColor(palette.color(selected ? QPalette::Highlight : QPalette::Base)));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(FromQColor(palette.color(selected ? QPalette::HighlightedText : QPalette::Text)));
    RecomputeTabStops();
    const tagVoice& voice = m_voices.m_aVoices[static_cast<std::size_t>(row)];
    const bool percussion = voice.bPercussion != 0;
    const COLORREF previous = percussion ? dc->SetTextColor(kPercussionText) : 0;
    const CString texts[4] = {
        CString(FieldText(voice.szName).toUtf8().constData()),
        CString(FieldText(voice.szShortName).toUtf8().constData()),
        percussion ? CMidiInstruments::GetDrumName(voice.nProgram, static_cast<DRUM_IDENT>(m_voices.m_nDrumSet))
                   : CMidiInstruments::GetInstrName(voice.nProgram, static_cast<INSTR_IDENT>(m_voices.m_nInstrSet)),
        CString(QByteArray::number(voice.nTranspose).constData())};
    const int nameLeft = form->labelName->mapTo(list->window(), QPoint(0, 0)).x() -
                         list->mapTo(list->window(), QPoint(0, 0)).x();
    for (int c = 0; c < (percussion ? 3 : 4); ++c) {
        int left = 0;
        int right = 0;
        ColumnSpan(c, left, right);
        if (c == 0)
            left = nameLeft;
        CRect cell(rect.left + left + 2, rect.top + 2, rect.left + right - 2, rect.bottom);
        if (cell.right > cell.left)
            dc->DrawText(texts[c], &cell, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (percussion)
        dc->SetTextColor(previous);
    if ((item->itemState & ODS_FOCUS) != 0)
        dc->DrawFocusRect(&rect);
}

int CInstrumentTemplatesDialog::IsListEditMode() const
{
    Form* form = DialogForm<Form>(*this);
    if (form == nullptr)
        return 0;
    for (const QWidget* editor : std::initializer_list<const QWidget*>{form->hiddenEdt2, form->hiddenCmb2,
                                                                       form->hiddenCmb7, form->hiddenCmb9})
        if (!editor->isHidden())
            return 1;
    return 0;
}

int CInstrumentTemplatesDialog::EditorOf(CPoint cell) const
{
    if (cell.y < 0 || cell.y >= m_voices.m_nCount)
        return 0;
    const bool percussion = m_voices.m_aVoices[static_cast<std::size_t>(cell.y)].bPercussion != 0;
    switch (cell.x) {
    case 0:
    case 1:
        return kNameEdit;
    case 2:
        return percussion ? kDrumCombo : kProgramCombo;
    case 3:
        return percussion ? 0 : kTransposeCombo;
    default:
        return 0;
    }
}

bool CInstrumentTemplatesDialog::TryToBeginListEdit(int fromMouse)
{
    QListWidget* list = ListOf(m_listVoices);
    Form* form = DialogForm<Form>(*this);
    if (list == nullptr || form == nullptr || IsListEditMode())
        return false;
    const int row = list->currentRow();
    if (row < 0 || row >= m_voices.m_nCount)
        return false;
    RecomputeTabStops();
    if (fromMouse) {
        const int x = list->viewport()->mapFrom(GetSafeHwnd(), QPoint(m_ptLastPress.x, m_ptLastPress.y)).x();
        int column = 3;
        for (int c = 0; c < 3; ++c) {
            int left = 0;
            int right = 0;
            ColumnSpan(c, left, right);
            if (x >= left && x < right) {
                column = c;
                break;
            }
        }
        m_ptEditCell = CPoint(column, row);
    } else {
        m_ptEditCell.y = row;
    }
    const int editor = EditorOf(m_ptEditCell);
    if (editor == 0)
        return false;
    const tagVoice& voice = m_voices.m_aVoices[static_cast<std::size_t>(row)];
    switch (m_ptEditCell.x) {
    case 0:
        form->hiddenEdt2->setMaxLength(kNameBytes);
        form->hiddenEdt2->setText(FieldText(voice.szName));
        break;
    case 1:
        form->hiddenEdt2->setMaxLength(kShortNameBytes);
        form->hiddenEdt2->setText(FieldText(voice.szShortName));
        break;
    case 2:
        (editor == kDrumCombo ? form->hiddenCmb9 : form->hiddenCmb2)->setCurrentIndex(voice.nProgram);
        break;
    default:
        form->hiddenCmb7->setCurrentIndex(std::clamp(24 - voice.nTranspose, 0, 48));
        break;
    }
    form->btnAdd->setEnabled(false);
    int left = 0;
    int right = 0;
    ColumnSpan(m_ptEditCell.x, left, right);
    const QRect rowRect = list->visualItemRect(list->item(row));
    const QPoint origin = list->viewport()->mapTo(form->listWidgetLayout, rowRect.topLeft());
    BeginListEdit(editor, CRect(left, origin.y(), right, origin.y() + rowRect.height() + 3));
    return true;
}

void CInstrumentTemplatesDialog::BeginListEdit(int editor, const CRect& cell)
{
    CWnd* control = GetDlgItem(editor);
    QListWidget* list = ListOf(m_listVoices);
    if (control == nullptr || control->GetSafeHwnd() == nullptr || list == nullptr)
        return;
    QWidget* widget = control->GetSafeHwnd();
    widget->setGeometry(cell.left, cell.top, std::max(20, cell.Width()), std::max(widget->sizeHint().height(),
                                                                                   cell.Height()));
    widget->show();
    widget->raise();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
    widget->setFocus();
    list->setEnabled(false);
    const QSignalBlocker block(list);
    list->clearSelection();
}

void CInstrumentTemplatesDialog::EndListEdit()
{
    QListWidget* list = ListOf(m_listVoices);
    Form* form = DialogForm<Form>(*this);
    if (list == nullptr || form == nullptr)
        return;
    const int row = m_ptEditCell.y;
    const int top = list->verticalScrollBar()->value();
    for (QWidget* editor : std::initializer_list<QWidget*>{form->hiddenEdt2, form->hiddenCmb2, form->hiddenCmb7,
                                                           form->hiddenCmb9})
        editor->hide();
    if (row >= 0 && row < list->count()) {
        const QSignalBlocker block(list);
        const unsigned long long colour = m_listVoices.GetItemData(row);
        m_listVoices.DeleteString(static_cast<unsigned int>(row));
        m_listVoices.InsertString(row, "");
        m_listVoices.SetItemData(row, colour);
        list->verticalScrollBar()->setValue(top);
        list->setCurrentRow(row);
    }
    list->setEnabled(true);
    EnableAdd();
    RepaintColors();
}

void CInstrumentTemplatesDialog::RepaintColors()
{
    if (m_stcColors.GetSafeHwnd() != nullptr)
        m_stcColors.Invalidate(0);
}

void CInstrumentTemplatesDialog::EnableAdd()
{
    if (Form* form = DialogForm<Form>(*this))
        form->btnAdd->setEnabled(m_voices.m_nCount < CVoices::kMaxVoices);
}

bool CInstrumentTemplatesDialog::CommitListEdit()
{
    Form* form = DialogForm<Form>(*this);
    if (form == nullptr)
        return false;
    const int row = m_ptEditCell.y;
    const int editor = EditorOf(m_ptEditCell);
    CWnd* control = editor != 0 ? GetDlgItem(editor) : nullptr;
    if (control != nullptr && control->GetSafeHwnd() != nullptr && !control->GetSafeHwnd()->isHidden()) {
        tagVoice& voice = m_voices.m_aVoices[static_cast<std::size_t>(row)];
        switch (m_ptEditCell.x) {
        case 0:
            SetField(voice.szName, form->hiddenEdt2->text(), kNameBytes);
            break;
        case 1:
            SetField(voice.szShortName, form->hiddenEdt2->text(), kShortNameBytes);
            break;
        case 2:
            voice.nProgram = static_cast<int16_t>(
                std::max(0, (editor == kDrumCombo ? form->hiddenCmb9 : form->hiddenCmb2)->currentIndex()));
            break;
        default:
            voice.nTranspose = static_cast<int16_t>(24 - std::max(0, form->hiddenCmb7->currentIndex()));
            break;
        }
        EndListEdit();
        return true;
    }
    return false;
}

void CInstrumentTemplatesDialog::OnOK()
{
    Form* form = DialogForm<Form>(*this);
    if (form == nullptr || CommitListEdit() || IsListEditMode())
        return;
    QListWidget* list = ListOf(m_listVoices);
    for (int i = 0; i < m_voices.m_nCount && list != nullptr && i < list->count(); ++i)
        m_voices.m_aVoices[static_cast<std::size_t>(i)].crColor = static_cast<uint32_t>(m_listVoices.GetItemData(i));
    const int selected = list != nullptr ? list->currentRow() : -1;
    m_bPartNameChosen = selected >= 0 && selected < m_voices.m_nCount ? 1 : 0;
    if (m_bPartNameChosen)
        m_strPartName = CString(FieldText(m_voices.m_aVoices[static_cast<std::size_t>(selected)].szName)
                                    .toUtf8()
                                    .constData());
    if (form->checkBoxApplySettings->isChecked())
        SaveDefault(&m_voices);
    CDialog::OnOK();
}

void CInstrumentTemplatesDialog::OnCancel()
{
    if (IsListEditMode()) {
        EndListEdit();
        return;
    }
    CDialog::OnCancel();
}

void CInstrumentTemplatesDialog::OnAdd()
{
    QListWidget* list = ListOf(m_listVoices);
    if (m_voices.m_nCount >= CVoices::kMaxVoices || list == nullptr)
        return;
    const int index = m_voices.AddVoice();
    if (index < 0)
        return;
    tagVoice& voice = m_voices.m_aVoices[static_cast<std::size_t>(index)];
    const QString piano = GetMFCString(kPianoString);
    SetField(voice.szName, piano, kNameBytes);
    SetField(voice.szShortName, piano, 3);
    voice.nProgram = 0;
    voice.nTranspose = 0;
    voice.bPercussion = 0;
    voice.crColor = 0;
    const int row = m_listVoices.AddString("");
    m_listVoices.SetItemData(row, 0);
    list->setCurrentRow(row);
    RepaintColors();
    m_ptEditCell = CPoint(0, row);
    TryToBeginListEdit(0);
}

bool CInstrumentTemplatesDialog::LoadDefault(CVoices* voices)
{
    return voices != nullptr && voices->LoadDefault();
}

void CInstrumentTemplatesDialog::SaveDefault(CVoices* voices)
{
    if (voices != nullptr)
        voices->SaveToFile(GetDefaultUserDir("instemp.def"));
}

void CInstrumentTemplatesDialog::ShowReloadedTable()
{
    QListWidget* list = ListOf(m_listVoices);
    const int selected = list != nullptr ? list->currentRow() : 0;
    RefillList(false);
    m_listVoices.SetCurSel(selected >= 1 && selected < m_voices.m_nCount ? selected : 0);
    EnableAdd();
    RepaintColors();
}

void CInstrumentTemplatesDialog::OnDefault()
{
    CommitListEdit();
    if (!LoadDefault(&m_voices)) {
        m_voices.LoadTemplate();
        SaveDefault(&m_voices);
    }
    ShowReloadedTable();
}

void CInstrumentTemplatesDialog::OnResetDefault()
{
    CommitListEdit();
    m_voices.LoadTemplate();
    SaveDefault(&m_voices);
    ShowReloadedTable();
}

void CInstrumentTemplatesDialog::OnSelChangeList()
{
    RepaintColors();
}

int CInstrumentTemplatesDialog::GetColorClickIdx(CPoint point) const
{
    QListWidget* list = ListOf(m_listVoices);
    QWidget* strip = m_stcColors.GetSafeHwnd();
    QWidget* dialog = GetSafeHwnd();
    if (list == nullptr || strip == nullptr || dialog == nullptr || list->count() == 0)
        return -1;
    const QPoint inStrip = strip->mapFrom(dialog, QPoint(point.x, point.y));
    if (!strip->rect().contains(inStrip))
        return -1;
    const QRect first = list->visualItemRect(list->item(0));
    const int h = first.height();
    int gap = 0;
    if (list->count() > 1)
        gap = std::max(0, list->visualItemRect(list->item(1)).top() - (first.bottom() + 1));
    if (h + gap <= 0)
        return -1;
    const double y = inStrip.y() - 0.1;
    const int topRow = std::max(0, list->indexAt(QPoint(1, 1)).row());
    int row = static_cast<int>(topRow + y / (h + gap));
    row = std::max(0, row);
    return row < list->count() ? row : -1;
}

void CInstrumentTemplatesDialog::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    CommitListEdit();
    m_ptLastPress = point;
    QListWidget* list = ListOf(m_listVoices);
    QWidget* dialog = GetSafeHwnd();
    if (list != nullptr && dialog != nullptr) {
        const QPoint inList = list->viewport()->mapFrom(dialog, QPoint(point.x, point.y));
        const QModelIndex index = list->viewport()->rect().contains(inList) ? list->indexAt(inList) : QModelIndex();
        if (index.isValid()) {
            if (list->currentRow() != index.row() || !list->item(index.row())->isSelected()) {
                list->setUpdatesEnabled(false);
                list->setCurrentRow(index.row());
                list->setUpdatesEnabled(true);
            }
            TryToBeginListEdit(1);
        } else {
            const int row = GetColorClickIdx(point);
            if (row >= 0) {
                list->setFocus();
                list->setCurrentRow(row);
            }
        }
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CInstrumentTemplatesDialog::OnLButtonDblClk(unsigned int nFlags, CPoint point)
{
    const int row = GetColorClickIdx(point);
    if (row >= 0) {
        CColorDialog chooser(static_cast<COLORREF>(m_listVoices.GetItemData(row)), 0, this);
        if (chooser.DoModal() == IDOK) {
            m_listVoices.SetItemData(row, chooser.GetColor());
            RepaintColors();
        }
    }
    CDialog::OnLButtonDblClk(nFlags, point);
}

} // namespace qn
