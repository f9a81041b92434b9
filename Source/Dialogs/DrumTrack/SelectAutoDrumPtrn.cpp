#include "Dialogs/DrumTrack/SelectAutoDrumPtrn.h"

#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CSelectAutoDrumPtrn, CDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CSelectAutoDrumPtrn>;

constexpr int kTopMeasure = 1000;
constexpr int kInsertionMax = 999;
const char kExtension[] = ".qnd";

QString Tr(const char* text)
{
    return QCoreApplication::translate("CSelectAutoDrumPtrn", text);
}

int ErrorBox(const QString& text)
{
    return AfxMessageBox(text.toUtf8().constData(), MB_OK | MB_ICONERROR);
}

// The name the user types for a copy; false when the question is declined.
bool AskPatternName(QWidget* parent, CString& name)
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::Other;
    request.caption = Tr("New pattern name");
    request.text = Tr("New pattern name:");
    QVariant answer;
    if (AnswerModal(request, &answer)) {
        if (!answer.isValid() || answer.isNull())
            return false;
        name = CString(answer.toString());
        return true;
    }
    bool ok = false;
    const QString text = QInputDialog::getText(parent, request.caption, request.text, QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return false;
    name = CString(text);
    return true;
}

// The listing of a pattern read with its header.
CSelectAutoDrumPtrn::DrumName NameOf(const CDrumData& pattern, bool builtIn)
{
    CSelectAutoDrumPtrn::DrumName entry;
    entry.name = pattern.GetName();
    entry.beats = pattern.m_nBeats;
    entry.measures = pattern.m_nMeasures;
    entry.style = pattern.m_nStyle;
    entry.builtIn = builtIn;
    return entry;
}

QString FolderPath(CDrumData::Source source)
{
    return QString::fromUtf8(CDrumData::GetDir(source).GetString());
}

} // namespace

bool CSelectAutoDrumPtrn::DrumName::CompareDrumNames(const DrumName& a, const DrumName& b)
{
    if (a.beats != b.beats)
        return a.beats > b.beats;
    return std::strcmp(a.name.GetString(), b.name.GetString()) > 0;
}

CSelectAutoDrumPtrn::CSelectAutoDrumPtrn(CScore* score, CWnd* pParent) : CDialog(kTemplateId, pParent), m_pScore(score)
{
    if (score != nullptr) {
        m_patterns = score->GetDrumPatternList();
        m_pPart = score->GetDrumPart();
        if (m_pPart == nullptr && score->GetPartCount() > 0)
            m_pPart = score->GetPart(0);
    }
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        const Ui::CSelectAutoDrumPtrn& form = ui->GetForm();
        SetControlID(form.tableWidgetDrum, kPatternTable, kControlKindTable);
        SetControlID(form.btnModify, kModifyDrumTrack, kControlKindButton);
        SetControlID(form.btnNewPattern, kNewPattern, kControlKindButton);
        SetControlID(form.labelPart, kPartLabel, kControlKindStatic);
        SetControlID(form.comboBoxPart, kPartBox, kControlKindCombo);
        SetControlID(form.btnInsert, kInsert, kControlKindButton);
        SetControlID(form.btnInsertSilents, kInsertSilents, kControlKindButton);
        SetControlID(form.btnX, kRemove, kControlKindButton);
        SetControlID(form.listWidgetSelected, kPlacements, kControlKindListBox);
        SetControlID(form.btnSwapPrev, kSwapPrev, kControlKindButton);
        SetControlID(form.btnSwapNext, kSwapNext, kControlKindButton);
        SetControlID(form.btnDeleteAll, kDeleteAll, kControlKindButton);
        const auto click = [dialog](QPushButton* button, auto handler) {
            QObject::connect(button, &QPushButton::clicked, dialog, handler);
        };
        click(form.btnModify, [this] { OnModifyDrumTrack(); });
        click(form.btnDelete, [this] { OnDeletePattern(); });
        click(form.btnNewPattern, [this] { OnNewPattern(); });
        click(form.btnClone, [this] { OnClonePattern(); });
        click(form.btnInsert, [this] { OnBnClickedAdd(); });
        click(form.btnInsertSilents, [this] { OnBnClickedAddsilent(); });
        click(form.btnX, [this] { OnRemove(); });
        click(form.btnSwapPrev, [this] { OnSwapPrev(); });
        click(form.btnSwapNext, [this] { OnSwapNext(); });
        click(form.btnDeleteAll, [this] { OnNodrumtrack(); });
        QObject::connect(form.listWidgetSelected, &QListWidget::currentRowChanged, dialog,
                         [this] { OnLbnSelchangeSelectedlist(); });
        QObject::connect(form.tableWidgetDrum, &QTableWidget::itemSelectionChanged, dialog,
                         [this] { OnPatternSelectionChanged(); });
        QObject::connect(form.comboBoxPart, &QComboBox::currentTextChanged, dialog,
                         [this] { OnCbnSelchangePartcombo(); });
        QObject::connect(form.spinBoxBegin, QOverload<int>::of(&QSpinBox::valueChanged), dialog,
                         [this] { OnEnChangeCurrBegin(); });
        QObject::connect(form.spinBoxEnd, QOverload<int>::of(&QSpinBox::valueChanged), dialog,
                         [this] { OnEnChangeCurrEnd(); });
        return dialog;
    });
}

QWidget* CSelectAutoDrumPtrn::Form() const
{
    return GetSafeHwnd();
}

namespace {

template <class Widget>
Widget* Child(QWidget* form, const char* name)
{
    return form != nullptr ? form->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

int CSelectAutoDrumPtrn::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_names.clear();
    ListFolder(CDrumData::kBuiltIn);
    ListFolder(CDrumData::kUser);
    PutListIntoControl();
    if (auto* spin = Child<QNQtSpinBox>(Form(), "spinBoxMeasureNo")) {
        const QSignalBlocker blocker(spin);
        spin->setRange(1, kInsertionMax);
        spin->setValue(1);
    }
    m_patterns.CorrectEnds(true);
    RebuildSelectionListCtrl(0);
    if (auto* parts = Child<QComboBox>(Form(), "comboBoxPart")) {
        const QSignalBlocker blocker(parts);
        parts->clear();
        const int count = m_pScore != nullptr ? m_pScore->GetPartCount() : 0;
        for (int i = 0; i < count; ++i) {
            const CString& name = m_pScore->GetPart(i)->GetName();
            char line[32];
            std::snprintf(line, sizeof line, "%u", static_cast<unsigned>(i + 1));
            QString text = QString::fromLatin1(line);
            if (!name.IsEmpty())
                text += QStringLiteral(": ") + QString::fromUtf8(name.GetString());
            parts->addItem(text);
        }
        if (m_pPart != nullptr && m_pScore != nullptr)
            parts->setCurrentIndex(m_pScore->GetPartNum(m_pPart));
        const bool shown = parts->count() > 1;
        parts->setVisible(shown);
        if (auto* label = Child<QLabel>(Form(), "labelPart"))
            label->setVisible(shown);
    }
    OnPatternSelectionChanged();
    m_bReady = true;
    return 1;
}

// ---------------------------------------------------------------------------
// The available patterns

void CSelectAutoDrumPtrn::ListFolder(CDrumData::Source source)
{
    const QDir folder(FolderPath(source));
    if (!folder.exists())
        return;
    const QStringList files =
        folder.entryList({QStringLiteral("*") + QLatin1String(kExtension)}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // Each file is read into a pattern of its own: one that cannot be
        // read is not listed (with no header of another file).
        CDrumData pattern;
        pattern.SetNameFromFile(CString(file));
        if (!pattern.HasFileName() || !pattern.Load(false))
            continue;
        m_names.push_back(NameOf(pattern, source == CDrumData::kBuiltIn));
    }
}

int CSelectAutoDrumPtrn::FindName(const CString& name) const
{
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void CSelectAutoDrumPtrn::PutListIntoControl()
{
    auto* table = Child<QTableWidget>(Form(), "tableWidgetDrum");
    if (table == nullptr)
        return;
    std::vector<DrumName> sorted = m_names;
    std::stable_sort(sorted.begin(), sorted.end(), DrumName::CompareDrumNames);
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    for (const DrumName& entry : sorted) {
        const QString name = QString::fromUtf8(entry.name.GetString());
        // Whole names: "Swing" is listed after "Swingin'".
        bool listed = false;
        for (int row = 0; row < table->rowCount() && !listed; ++row)
            listed = table->item(row, 0) != nullptr && table->item(row, 0)->text() == name;
        if (listed)
            continue;
        const int row = table->rowCount();
        table->insertRow(row);
        char number[16];
        table->setItem(row, 0, new QTableWidgetItem(name));
        table->setItem(row, 1, new QTableWidgetItem(QString::fromLatin1(GetDTStyleName(
                                   static_cast<unsigned char>(entry.style)))));
        std::snprintf(number, sizeof number, "%i", entry.beats);
        table->setItem(row, 2, new QTableWidgetItem(QString::fromLatin1(number)));
        std::snprintf(number, sizeof number, "%i", entry.measures);
        table->setItem(row, 3, new QTableWidgetItem(QString::fromLatin1(number)));
    }
    table->setSortingEnabled(sorting);
}

CString CSelectAutoDrumPtrn::SelectedPatternName() const
{
    const auto* table = Child<QTableWidget>(Form(), "tableWidgetDrum");
    if (table == nullptr)
        return CString();
    const QList<QTableWidgetItem*> selected = table->selectedItems();
    for (const QTableWidgetItem* item : selected)
        if (item->column() == 0)
            return CString(item->text());
    const int row = table->currentRow();
    if (row >= 0 && !selected.isEmpty() && table->item(row, 0) != nullptr)
        return CString(table->item(row, 0)->text());
    return CString();
}

// ---------------------------------------------------------------------------
// The placements

void CSelectAutoDrumPtrn::RebuildSelectionListCtrl(int delta)
{
    auto* list = Child<QListWidget>(Form(), "listWidgetSelected");
    if (list == nullptr)
        return;
    {
        const QSignalBlocker blocker(list);
        const int remembered = list->currentRow();
        list->clear();
        m_patterns.BeginEnumeration();
        CDrumData* entry = nullptr;
        while (m_patterns.GetNext(entry))
            list->addItem(QString::fromUtf8(entry->ToString().GetString()));
        const int last = list->count() - 1;
        list->setCurrentRow(std::max(0, std::min(remembered + delta, last)));
    }
    OnLbnSelchangeSelectedlist();
}

void CSelectAutoDrumPtrn::OnLbnSelchangeSelectedlist()
{
    const auto* list = Child<QListWidget>(Form(), "listWidgetSelected");
    m_patterns.SetSelected(list != nullptr ? list->currentRow() : -1);
    UpdateControllsFromSel();
}

void CSelectAutoDrumPtrn::UpdateControllsFromSel()
{
    QWidget* form = Form();
    auto* beginSpin = Child<QNQtSpinBox>(form, "spinBoxBegin");
    auto* endSpin = Child<QNQtSpinBox>(form, "spinBoxEnd");
    auto* prev = Child<QPushButton>(form, "btnSwapPrev");
    auto* next = Child<QPushButton>(form, "btnSwapNext");
    if (beginSpin == nullptr || endSpin == nullptr)
        return;
    const QSignalBlocker blockBegin(beginSpin);
    const QSignalBlocker blockEnd(endSpin);
    const CDrumData* selected = m_patterns.GetSelected();
    if (selected == nullptr || selected->GetName().IsEmpty()) {
        beginSpin->setEnabled(false);
        beginSpin->setVisible(false);
        endSpin->setEnabled(false);
        endSpin->setVisible(false);
        return;
    }
    const uint32_t min = m_patterns.GetMinBeginMeasureForSelected();
    const uint32_t max = m_patterns.GetMaxEndMeasureForSelected();
    const int top = max == CDrumPatternList::kToTheEnd ? kTopMeasure : static_cast<int>(max) + 1;
    beginSpin->setEnabled(true);
    beginSpin->setVisible(true);
    beginSpin->setRange(static_cast<int>(min) + 1, top);
    const bool openEnded = selected->m_nLastMeasure == CDrumData::kToTheEnd;
    endSpin->setEnabled(!openEnded);
    endSpin->setVisible(!openEnded);
    if (!openEnded) {
        endSpin->setRange(selected->m_nFirstMeasure + 1, top);
        m_nEnd = selected->m_nLastMeasure + 1;
        endSpin->setValue(m_nEnd);
    }
    m_nBegin = selected->m_nFirstMeasure + 1;
    beginSpin->setValue(m_nBegin);
    if (prev != nullptr)
        prev->setEnabled(!m_patterns.IsSelectedFirst());
    if (next != nullptr)
        next->setEnabled(!m_patterns.IsSelectedLast());
}

void CSelectAutoDrumPtrn::ReadRange()
{
    if (const auto* spin = Child<QNQtSpinBox>(Form(), "spinBoxMeasureNo"))
        m_nInsertionMeasure = static_cast<unsigned int>(std::max(0, spin->value()));
    if (const auto* spin = Child<QNQtSpinBox>(Form(), "spinBoxBegin"))
        m_nBegin = spin->value();
    if (const auto* spin = Child<QNQtSpinBox>(Form(), "spinBoxEnd"))
        m_nEnd = spin->value();
}

void CSelectAutoDrumPtrn::Place(const CString& name)
{
    ReadRange();
    if (m_nInsertionMeasure == 0)
        m_nInsertionMeasure = 1;
    m_patterns.Add(name, m_nInsertionMeasure - 1);
    RebuildSelectionListCtrl(0);
}

void CSelectAutoDrumPtrn::OnBnClickedAdd()
{
    const CString name = SelectedPatternName();
    if (!name.IsEmpty())
        Place(name);
}

void CSelectAutoDrumPtrn::OnBnClickedAddsilent()
{
    Place(CString());
}

void CSelectAutoDrumPtrn::OnRemove()
{
    m_patterns.RemoveSelected();
    RebuildSelectionListCtrl(0);
}

void CSelectAutoDrumPtrn::OnNodrumtrack()
{
    m_patterns.RemoveAll();
    RebuildSelectionListCtrl(0);
}

void CSelectAutoDrumPtrn::OnSwapPrev()
{
    if (m_patterns.SwapSelectedWithPrev())
        RebuildSelectionListCtrl(-1);
}

void CSelectAutoDrumPtrn::OnSwapNext()
{
    if (m_patterns.SwapSelectedWithNext())
        RebuildSelectionListCtrl(1);
}

void CSelectAutoDrumPtrn::OnEnChangeCurrBegin()
{
    if (!m_bReady)
        return;
    ReadRange();
    CDrumData* selected = m_patterns.GetSelected();
    if (selected == nullptr || m_nBegin < 1)
        return;
    selected->m_nFirstMeasure = m_nBegin - 1;
    if (static_cast<uint32_t>(selected->m_nLastMeasure) < static_cast<uint32_t>(selected->m_nFirstMeasure))
        selected->m_nLastMeasure = selected->m_nFirstMeasure;
    if (!m_patterns.IsSelectedLast()) {
        CDrumData* next = m_patterns.GetNextToSelected();
        if (next != nullptr && static_cast<int64_t>(m_nBegin) == static_cast<int64_t>(next->m_nFirstMeasure) + 1)
            next->m_nFirstMeasure = m_nBegin;
    }
    m_patterns.CorrectEnds(true);
    RebuildSelectionListCtrl(0);
    // The line of the entry that begins where the user put it.
    const std::vector<CDrumData>& entries = m_patterns.GetEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].m_nFirstMeasure == m_nBegin - 1) {
            if (auto* list = Child<QListWidget>(Form(), "listWidgetSelected")) {
                const QSignalBlocker blocker(list);
                list->setCurrentRow(static_cast<int>(i));
            }
            break;
        }
    OnLbnSelchangeSelectedlist();
}

void CSelectAutoDrumPtrn::OnEnChangeCurrEnd()
{
    if (!m_bReady)
        return;
    ReadRange();
    CDrumData* selected = m_patterns.GetSelected();
    if (selected == nullptr || m_nEnd < 1)
        return;
    const int32_t before = selected->m_nLastMeasure;
    selected->m_nLastMeasure = m_nEnd - 1;
    if (selected->m_nLastMeasure > before && !m_patterns.IsSelectedLast())
        if (CDrumData* next = m_patterns.GetNextToSelected())
            next->m_nFirstMeasure = m_nEnd;
    m_patterns.CorrectEnds(true);
    RebuildSelectionListCtrl(0);
    UpdateControllsFromSel();
}

void CSelectAutoDrumPtrn::OnCbnSelchangePartcombo()
{
    const auto* parts = Child<QComboBox>(Form(), "comboBoxPart");
    const int index = parts != nullptr ? parts->currentIndex() : -1;
    if (m_pScore == nullptr)
        return;
    if (index >= 0 && index < m_pScore->GetPartCount())
        m_pPart = m_pScore->GetPart(index);
    if (m_pPart == nullptr && m_pScore->GetPartCount() > 0)
        m_pPart = m_pScore->GetPart(0);
}

// ---------------------------------------------------------------------------
// Pattern files

void CSelectAutoDrumPtrn::OnPatternSelectionChanged()
{
    const int index = FindName(SelectedPatternName());
    const bool own = index >= 0 && !m_names[static_cast<std::size_t>(index)].builtIn;
    for (const char* name : {"btnModify", "btnDelete"})
        if (auto* button = Child<QPushButton>(Form(), name))
            button->setEnabled(own);
}

void CSelectAutoDrumPtrn::OnModifyDrumTrack()
{
    const CString name = SelectedPatternName();
    if (name.IsEmpty())
        return;
    m_openedPattern = CDrumData();
    m_openedPattern.SetName(name);
    m_openedPattern.Load(true);
    EndDialog(kModifyDrumTrack);
}

void CSelectAutoDrumPtrn::OnNewPattern()
{
    EndDialog(kNewPattern);
}

void CSelectAutoDrumPtrn::OnClonePattern()
{
    const CString source = SelectedPatternName();
    if (source.IsEmpty())
        return;
    CString name;
    if (!AskPatternName(Form(), name))
        return;
    CDrumData copy;
    copy.SetName(name);
    if (!copy.HasFileName()) {
        ErrorBox(Tr("A pattern name cannot be empty or hold \"/\" or \"..\"."));
        return;
    }
    const QString userFolder = FolderPath(CDrumData::kUser);
    const QString target = userFolder + QLatin1Char('/') + QString::fromUtf8(name.GetString()) + kExtension;
    if (FindName(name) >= 0 || QFile::exists(target)) {
        ErrorBox(Tr("A pattern of that name exists already."));
        return;
    }
    // The pattern's file: the built-in one of exactly that name, else the
    // user's own.
    QString from;
    for (const CDrumData::Source folder : {CDrumData::kBuiltIn, CDrumData::kUser}) {
        const QDir dir(FolderPath(folder));
        const QString file = QString::fromUtf8(source.GetString()) + kExtension;
        if (dir.entryList({QStringLiteral("*") + QLatin1String(kExtension)}, QDir::Files).contains(file)) {
            from = dir.filePath(file);
            break;
        }
    }
    if (from.isEmpty() || !QDir().mkpath(userFolder) || !QFile::copy(from, target)) {
        ErrorBox(Tr("The pattern could not be copied."));
        return;
    }
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    copy.SetNameFromFile(CString(QString::fromUtf8(name.GetString()) + kExtension));
    if (!copy.Load(false)) {
        QFile::remove(target);
        ErrorBox(Tr("The pattern could not be copied."));
        return;
    }
    m_names.push_back(NameOf(copy, false));
    PutListIntoControl();
}

void CSelectAutoDrumPtrn::OnDeletePattern()
{
    const CString name = SelectedPatternName();
    const int index = FindName(name);
    if (index < 0 || m_names[static_cast<std::size_t>(index)].builtIn)
        return;
    const QString question = Tr("Delete the pattern \"%1\"?").arg(QString::fromUtf8(name.GetString()));
    if (AfxMessageBox(question.toUtf8().constData(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const QString file = FolderPath(CDrumData::kUser) + QLatin1Char('/') + QString::fromUtf8(name.GetString()) +
                         kExtension;
    if (QFile::exists(file) && !QFile::remove(file)) {
        ErrorBox(Tr("The pattern file could not be deleted."));
        return;
    }
    if (auto* table = Child<QTableWidget>(Form(), "tableWidgetDrum"))
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0) != nullptr && table->item(row, 0)->text() == QString::fromUtf8(name.GetString())) {
                table->removeRow(row);
                break;
            }
    m_names.erase(m_names.begin() + index);
    OnPatternSelectionChanged();
}

} // namespace qn

void Ui::CSelectAutoDrumPtrn::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CSelectAutoDrumPtrn", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CSelectAutoDrumPtrn"));
    dialog->resize(921, 420);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const auto button = [&](const char* name, const QString& text) {
        auto* made = new QPushButton(text, dialog);
        made->setObjectName(QString::fromLatin1(name));
        made->setAutoDefault(false);
        return made;
    };
    const auto label = [&](const char* name, const QString& text) {
        auto* made = new QLabel(text, dialog);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };

    // Left: the patterns and what is done with them.
    tableWidgetDrum = new QTableWidget(0, 4, dialog);
    tableWidgetDrum->setObjectName(QStringLiteral("tableWidgetDrum"));
    tableWidgetDrum->setHorizontalHeaderLabels({tr("Drum pattern"), tr("Style"), tr("Beats"), tr("Measures")});
    tableWidgetDrum->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWidgetDrum->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidgetDrum->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidgetDrum->setSortingEnabled(true);
    tableWidgetDrum->verticalHeader()->setVisible(false);
    tableWidgetDrum->setMinimumWidth(460);  // room for the names and styles
    tableWidgetDrum->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tableWidgetDrum->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tableWidgetDrum->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    tableWidgetDrum->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    gridLayout->addWidget(tableWidgetDrum, 0, 0, 6, 4);
    btnModify = button("btnModify", tr("Modify"));
    btnDelete = button("btnDelete", tr("Delete"));
    btnNewPattern = button("btnNewPattern", tr("New Pattern"));
    btnNewPattern->setVisible(false);
    btnClone = button("btnClone", tr("Clone"));
    gridLayout->addWidget(btnModify, 6, 0);
    gridLayout->addWidget(btnDelete, 6, 1);
    gridLayout->addWidget(btnNewPattern, 6, 2);
    gridLayout->addWidget(btnClone, 6, 3);
    labelPart = label("labelPart", tr("Add automatic drum track to part"));
    comboBoxPart = new QComboBox(dialog);
    comboBoxPart->setObjectName(QStringLiteral("comboBoxPart"));
    gridLayout->addWidget(labelPart, 7, 0, 1, 2);
    gridLayout->addWidget(comboBoxPart, 7, 2, 1, 2);

    // Right: placing, the placements and the selected one's range.
    btnInsert = button("btnInsert", tr("Insert"));
    btnInsertSilents = button("btnInsertSilents", tr("Insert Silents"));
    this->label = label("label", tr("from measure no."));
    this->label->setAlignment(Qt::AlignCenter);
    spinBoxMeasureNo = qn::QNQtSpinBox::CreateTagged(dialog, "spinBoxMeasureNo", qn::CSelectAutoDrumPtrn::kInsertionSpin,
                                                     qn::CSelectAutoDrumPtrn::kInsertionEdit);
    gridLayout->addWidget(btnInsert, 0, 4);
    gridLayout->addWidget(btnInsertSilents, 1, 4);
    gridLayout->addWidget(this->label, 2, 4);
    gridLayout->addWidget(spinBoxMeasureNo, 3, 4);
    btnX = button("btnX", tr("X"));
    gridLayout->addWidget(btnX, 4, 4);
    listWidgetSelected = new QListWidget(dialog);
    listWidgetSelected->setObjectName(QStringLiteral("listWidgetSelected"));
    listWidgetSelected->setMinimumWidth(220);
    gridLayout->addWidget(listWidgetSelected, 0, 5, 6, 3);
    btnSwapPrev = button("btnSwapPrev", tr("Swap with prev."));
    btnSwapNext = button("btnSwapNext", tr("Swap with next"));
    gridLayout->addWidget(btnSwapPrev, 6, 5);
    gridLayout->addWidget(btnSwapNext, 6, 6);
    label_2 = label("label_2", tr("Begin:"));
    spinBoxBegin = qn::QNQtSpinBox::CreateTagged(dialog, "spinBoxBegin", qn::CSelectAutoDrumPtrn::kBeginSpin,
                                                 qn::CSelectAutoDrumPtrn::kBeginEdit);
    label_3 = label("label_3", tr("End:"));
    spinBoxEnd = qn::QNQtSpinBox::CreateTagged(dialog, "spinBoxEnd", qn::CSelectAutoDrumPtrn::kEndSpin,
                                               qn::CSelectAutoDrumPtrn::kEndEdit);
    labelBeginNumber = label("labelBeginNumber", QString());
    labelEndNumber = label("labelEndNumber", QString());
    gridLayout->addWidget(label_2, 7, 4);
    gridLayout->addWidget(spinBoxBegin, 7, 5);
    gridLayout->addWidget(labelBeginNumber, 7, 6);
    gridLayout->addWidget(label_3, 8, 4);
    gridLayout->addWidget(spinBoxEnd, 8, 5);
    gridLayout->addWidget(labelEndNumber, 8, 6);

    // Bottom.
    btnDeleteAll = button("btnDeleteAll", tr("Delete all"));
    gridLayout->addWidget(btnDeleteAll, 9, 0);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 9, 4, 1, 4);
    dialog->setWindowTitle(tr("Automatic Drum Track"));
}
