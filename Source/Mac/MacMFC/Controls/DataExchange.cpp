#include "Mac/MacMFC/Controls/DataExchange.h"

#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtRadioButtonG.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace qn {

namespace {

enum : unsigned int
{
    kIdsInteger = 61712,
    kIdsReal = 61713,
    kIdsIntegerRange = 61714,
    kIdsRealRange = 61715,
    kIdsMaxChars = 61716,
    kIdsRadio = 61717,
    kIdsByte = 61718,
    kIdsUnsigned = 61719
};

// What the user reads for the failures the string table has no text for.
const char* FallbackText(unsigned int nIDPrompt)
{
    switch (nIDPrompt) {
    case kIdsRadio: return QT_TRANSLATE_NOOP("DataExchange", "Please select one of the options");
    case kIdsByte: return QT_TRANSLATE_NOOP("DataExchange", "Please enter an integer between 0 and 255");
    case kIdsUnsigned: return QT_TRANSLATE_NOOP("DataExchange", "Please enter a positive integer");
    default: return nullptr;
    }
}

// The plain message box of a failure identifier, then Fail.
[[noreturn]] void FailWithMessage(CDataExchange* pDX, unsigned int nIDPrompt)
{
    CString text;
    text.LoadStringA(nIDPrompt);
    if (text.IsEmpty() && FallbackText(nIDPrompt) != nullptr)
        text = CString(QCoreApplication::translate("DataExchange", FallbackText(nIDPrompt)).toUtf8().constData());
    AfxMessageBox(text, 0, nIDPrompt);
    pDX->Fail();
}

CString ToCString(const QString& text)
{
    return CString(text.toUtf8().constData());
}

QString ToQString(const CString& text)
{
    return QString::fromUtf8(text.GetString(), text.GetLength());
}

// The text of an edit or label; false for other widgets (a frame).
bool TextOf(QWidget* control, QString* text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return *text = edit->text(), true;
    if (auto* label = qobject_cast<QLabel*>(control))
        return *text = label->text(), true;
    return false;
}

// Puts a text into an edit, label, button or group box.
void SetTextOf(QWidget* control, const QString& text)
{
    QNQtSignalBlock block{control};
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
}

// Loads a text as the CString exchange does.
void LoadText(CDataExchange* pDX, int nIDC, const QString& text)
{
    QWidget* control = pDX->FindControl(
        nIDC, {kControlKindEdit, kControlKindStatic, kControlKindGroupBox, kControlKindButton});
    if (control != nullptr)
        SetTextOf(control, text);
}

// A signed decimal number of the text within the bounds; empty text is 0.
bool ParseInteger(const QByteArray& text, long long minVal, long long maxVal, long long* value)
{
    if (text.isEmpty()) {
        *value = 0;
        return 0 >= minVal && 0 <= maxVal;
    }
    for (int i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!(c >= '0' && c <= '9') && !(c == '-' && i == 0))
            return false;
    }
    long long parsed = 0;
    const char* end = text.constData() + text.size();
    const auto [ptr, ec] = std::from_chars(text.constData(), end, parsed);
    if (ec != std::errc() || ptr != end || parsed < minVal || parsed > maxVal)
        return false;
    *value = parsed;
    return true;
}

// A real number of the text with '.' or ',' as decimal point; empty is 0.
bool ParseReal(const QByteArray& text, int precision, double* value)
{
    if (text.isEmpty()) {
        *value = 0.0;
        return true;
    }
    QByteArray normal = text;
    int separators = 0;
    int digits = 0;
    for (int i = 0; i < normal.size(); ++i) {
        const char c = normal[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' || c == ',')
            ++separators, normal[i] = '.';
        else if (!(c == '-' && i == 0))
            return false;
    }
    if (digits == 0 || separators > 1)
        return false;
    bool ok = false;
    const double parsed = normal.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    if (precision <= FLT_DIG && std::fabs(parsed) > FLT_MAX)
        return false;
    *value = parsed;
    return true;
}

// Saves an integer text into a member of the given bounds; the value is
// given to store only when the parse succeeded.
template <typename Store>
void SaveInteger(CDataExchange* pDX, int nIDC, long long minVal, long long maxVal, unsigned int nIDPrompt,
                 Store store)
{
    long long value = 0;
    if (_Afx_DDX_TextWithFormat(pDX, nIDC, &value, minVal, maxVal, nIDPrompt))
        store(value);
}

QString IntegerText(long long value, bool bSigned)
{
    return bSigned ? QString::number(value) : QString::number(static_cast<unsigned long long>(value));
}

// Replaces the first two "%d" of the text, one after the other; the rest of
// the text is taken as it stands.
QString FillTwoIntegers(QString text, const QString& first, const QString& second)
{
    for (const QString& value : {first, second}) {
        const int at = text.indexOf(QLatin1String("%d"));
        if (at < 0)
            break;
        text.replace(at, 2, value);
    }
    return text;
}

QComboBox* FindCombo(CDataExchange* pDX, int nIDC)
{
    return qobject_cast<QComboBox*>(pDX->FindControl(nIDC, {kControlKindCombo, kControlKindEditCombo}));
}

QListWidget* FindList(CDataExchange* pDX, int nIDC)
{
    return qobject_cast<QListWidget*>(pDX->FindControl(nIDC, {kControlKindListBox}));
}

// The list row whose text starts with (or equals) the value, case aside; -1.
int FindListRow(QListWidget* list, const QString& value, bool exact)
{
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        const bool match = exact ? text.compare(value, Qt::CaseInsensitive) == 0
                                 : text.startsWith(value, Qt::CaseInsensitive);
        if (match)
            return row;
    }
    return -1;
}

bool ExchangeListString(CDataExchange* pDX, int nIDC, CString& value, bool exact)
{
    QListWidget* list = FindList(pDX, nIDC);
    if (list == nullptr)
        return false;
    if (pDX->m_bSaveAndValidate) {
        QListWidgetItem* item = list->currentItem();
        if (item == nullptr || list->currentRow() < 0)
            return false;
        value = ToCString(item->text());
        return true;
    }
    const int row = FindListRow(list, ToQString(value), exact);
    if (row < 0)
        return false;
    QNQtSignalBlock block{list};
    list->setCurrentRow(row);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// The record

QWidget* CDataExchange::PrepareCtrl(int nIDC)
{
    m_idLastControl = nIDC;
    m_bEditLastControl = 0;
    return nullptr;
}

QWidget* CDataExchange::PrepareEditCtrl(int nIDC)
{
    PrepareCtrl(nIDC);
    m_bEditLastControl = 1;
    return nullptr;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_idLastControl != 0 && m_pDlgWnd != nullptr) {
        if (QWidget* control = ::qn::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), m_idLastControl))
            ::qn::SetFocus(control);
    }
    throw new CUserException;
}

QWidget* CDataExchange::FindControl(int nIDC, std::initializer_list<unsigned int> kinds, unsigned int* pKind) const
{
    QWidget* form = m_pDlgWnd != nullptr ? m_pDlgWnd->GetSafeHwnd() : nullptr;
    if (form == nullptr)
        return nullptr;
    for (unsigned int kind : kinds) {
        const ControlID id{nIDC, kind};
        QWidget* control = nullptr;
        if (::qn::GetControlByID(form, &id, &control) == 0 && control != nullptr) {
            if (pKind != nullptr)
                *pKind = kind;
            return control;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Failures and parsers

void AfxFailMaxChars(CDataExchange* pDX, int nChars)
{
    CString text;
    AfxFormatString1(text, kIdsMaxChars, std::to_string(nChars).c_str());
    AfxMessageBox(text, MB_ICONEXCLAMATION, kIdsMaxChars);
    pDX->Fail();
}

void AfxFailRadio(CDataExchange* pDX)
{
    FailWithMessage(pDX, kIdsRadio);
}

void _AfxFailMinMaxWithFormat(CDataExchange* pDX, long long minVal, long long maxVal, bool bSigned,
                              unsigned int nIDPrompt)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    CString format;
    format.LoadStringA(nIDPrompt);
    const QString text =
        FillTwoIntegers(ToQString(format), IntegerText(minVal, bSigned), IntegerText(maxVal, bSigned));
    AfxMessageBox(ToCString(text), MB_ICONEXCLAMATION, nIDPrompt);
    pDX->Fail();
}

void _AfxFailMinMaxReal(CDataExchange* pDX, double minVal, double maxVal, int precision, unsigned int nIDPrompt)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    const QByteArray minText = QByteArray::number(minVal, 'g', precision);
    const QByteArray maxText = QByteArray::number(maxVal, 'g', precision);
    CString text;
    AfxFormatString2(text, nIDPrompt, minText.constData(), maxText.constData());
    AfxMessageBox(text, MB_ICONEXCLAMATION, nIDPrompt);
    pDX->Fail();
}

bool _Afx_DDX_TextWithFormat(CDataExchange* pDX, int nIDC, long long* value, long long minVal, long long maxVal,
                             unsigned int nIDPrompt)
{
    QWidget* control = pDX->FindControl(nIDC, {kControlKindEdit, kControlKindStatic});
    QString text;
    if (control == nullptr || !TextOf(control, &text))
        return false;
    if (!ParseInteger(text.toUtf8(), minVal, maxVal, value))
        FailWithMessage(pDX, nIDPrompt);
    return true;
}

bool AfxTextFloatFormat(CDataExchange* pDX, int nIDC, double* value, int precision)
{
    QWidget* control = pDX->FindControl(nIDC, {kControlKindEdit, kControlKindStatic});
    QString text;
    if (control == nullptr || !TextOf(control, &text))
        return false;
    if (!ParseReal(text.toUtf8(), precision, value))
        FailWithMessage(pDX, kIdsReal);
    return true;
}

// ---------------------------------------------------------------------------
// Text

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    pDX->m_idLastControl = nIDC;
    unsigned int kind = 0;
    QWidget* control = pDX->FindControl(
        nIDC, {kControlKindEdit, kControlKindStatic, kControlKindGroupBox, kControlKindButton}, &kind);
    if (control == nullptr)
        return;
    if (!pDX->m_bSaveAndValidate) {
        SetTextOf(control, ToQString(value));
        return;
    }
    QString text;
    if ((kind == kControlKindEdit || kind == kControlKindStatic) && TextOf(control, &text))
        value = ToCString(text);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->m_idLastControl = nIDC;
    if (!pDX->m_bSaveAndValidate)
        return LoadText(pDX, nIDC, QString::number(value));
    SaveInteger(pDX, nIDC, INT_MIN, INT_MAX, kIdsInteger, [&](long long v) { value = static_cast<int>(v); });
}

void DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    pDX->m_idLastControl = nIDC;
    if (!pDX->m_bSaveAndValidate)
        return LoadText(pDX, nIDC, QString::number(value));
    SaveInteger(pDX, nIDC, SHRT_MIN, SHRT_MAX, kIdsInteger, [&](long long v) { value = static_cast<short>(v); });
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    pDX->m_idLastControl = nIDC;
    if (!pDX->m_bSaveAndValidate)
        return LoadText(pDX, nIDC, QString::number(value));
    SaveInteger(pDX, nIDC, LONG_MIN, LONG_MAX, kIdsInteger, [&](long long v) { value = static_cast<long>(v); });
}

void DDX_Text(CDataExchange* pDX, int nIDC, unsigned int& value)
{
    pDX->m_idLastControl = nIDC;
    if (!pDX->m_bSaveAndValidate)
        return LoadText(pDX, nIDC, QString::number(value));
    // A negative entry keeps its 32-bit pattern: -1 reads as 4294967295.
    SaveInteger(pDX, nIDC, INT_MIN, UINT_MAX, kIdsUnsigned,
                [&](long long v) { value = static_cast<unsigned int>(v); });
}

void DDX_Text(CDataExchange* pDX, int nIDC, unsigned char& value)
{
    pDX->m_idLastControl = nIDC;
    if (!pDX->m_bSaveAndValidate)
        return LoadText(pDX, nIDC, QString::number(value));
    // Negative entries keep their low eight bits: -1 reads as 255.
    SaveInteger(pDX, nIDC, INT_MIN, UCHAR_MAX, kIdsByte,
                [&](long long v) { value = static_cast<unsigned char>(v & 0xFF); });
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    pDX->m_idLastControl = nIDC;
    if (!pDX->m_bSaveAndValidate) {
        if (QWidget* control = pDX->FindControl(nIDC, {kControlKindEdit, kControlKindStatic}))
            SetTextOf(control, QString::number(value, 'f', 2));
        return;
    }
    double parsed = 0.0;
    if (AfxTextFloatFormat(pDX, nIDC, &parsed, DBL_DIG))
        value = parsed;
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    pDX->m_idLastControl = nIDC;
    if (!pDX->m_bSaveAndValidate) {
        if (QWidget* control = pDX->FindControl(nIDC, {kControlKindEdit, kControlKindStatic}))
            SetTextOf(control, QString::number(static_cast<double>(value), 'f', 2));
        return;
    }
    double parsed = 0.0;
    if (AfxTextFloatFormat(pDX, nIDC, &parsed, FLT_DIG))
        value = static_cast<float>(parsed);
}

void DDX_Text(CDataExchange*, int, QDateTime&) {}

void DDX_Text(CDataExchange* pDX, int, char*, int)
{
    pDX->m_bEditLastControl = 1;
}

// ---------------------------------------------------------------------------
// Buttons, combo boxes, sliders, scroll bars and control objects

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->m_idLastControl = nIDC;
    QWidget* control = pDX->FindControl(nIDC, {kControlKindCheckBox, kControlKindRadio});
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button == nullptr)
        return;
    auto* box = qobject_cast<QCheckBox*>(button);
    if (pDX->m_bSaveAndValidate) {
        if (box == nullptr)
            value = button->isChecked() ? 1 : 0;
        else
            value = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
        return;
    }
    if (static_cast<unsigned int>(value) > 2)
        value = 0;
    QNQtSignalBlock block{button};
    if (box == nullptr)
        button->setChecked(value != 0);
    else
        box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->m_idLastControl = nIDC;
    unsigned int kind = 0;
    QWidget* control = pDX->FindControl(nIDC, {kControlKindRadio, kControlKindGroupRadio}, &kind);
    if (control == nullptr)
        return;
    if (auto* grouped = qobject_cast<QNQtRadioButtonG*>(control); grouped != nullptr && kind == kControlKindGroupRadio) {
        if (pDX->m_bSaveAndValidate) {
            value = grouped->checkedIndex();
        } else if (value >= 0) {
            grouped->blockSignals(true);
            grouped->setCheckedIndex(value);
            grouped->blockSignals(false);
        }
        return;
    }
    auto* radio = qobject_cast<QAbstractButton*>(control);
    if (radio == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = radio->isChecked() ? 1 : 0;
        return;
    }
    if (static_cast<unsigned int>(value) > 2)
        value = 0;
    QNQtSignalBlock block{radio};
    radio->setChecked(value != 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    pDX->m_idLastControl = nIDC;
    QComboBox* combo = FindCombo(pDX, nIDC);
    if (combo == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = ToCString(combo->currentText());
        return;
    }
    QNQtSignalBlock block{combo};
    combo->setCurrentText(ToQString(value));
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    pDX->m_idLastControl = nIDC;
    auto* combo = qobject_cast<QComboBox*>(pDX->FindControl(nIDC, {kControlKindCombo}));
    if (combo == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        index = combo->currentIndex();
        return;
    }
    // As the combo box's own selection by index: -1 clears the selection,
    // an index outside the items leaves it as it is.
    CComboBox::SetCurSel(combo, index);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->m_idLastControl = nIDC;
    auto* slider = qobject_cast<QAbstractSlider*>(pDX->FindControl(nIDC, {kControlKindSlider}));
    if (slider == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = slider->value();
        return;
    }
    QNQtSignalBlock block{slider};
    slider->setValue(value);
}

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    auto* bar = qobject_cast<QAbstractSlider*>(pDX->FindControl(nIDC, {kControlKindScrollBar}));
    if (bar == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = bar->value();
        return;
    }
    QNQtSignalBlock block{bar};
    bar->setValue(value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (pDX == nullptr || pDX->m_pDlgWnd == nullptr || !::qn::IsValidWindowPtr(pDX->m_pDlgWnd->GetSafeHwnd()))
        return;
    pDX->m_idLastControl = nIDC;
    QWidget* control = pDX->FindControl(nIDC, {rControl.GetControlKind()});
    if (control == nullptr)
        return;
    rControl.MacAttachControl(control, pDX->m_pDlgWnd, nIDC);
}

// ---------------------------------------------------------------------------
// List and combo items

bool DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    return ExchangeListString(pDX, nIDC, value, false);
}

bool DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    return ExchangeListString(pDX, nIDC, value, true);
}

bool DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    QListWidget* list = FindList(pDX, nIDC);
    if (list == nullptr)
        return false;
    if (pDX->m_bSaveAndValidate) {
        index = list->currentRow();
        return true;
    }
    if (index < -1 || index >= list->count())
        return false;
    QNQtSignalBlock block{list};
    list->setCurrentRow(index);
    return true;
}

bool DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    QComboBox* combo = FindCombo(pDX, nIDC);
    if (combo == nullptr)
        return false;
    if (pDX->m_bSaveAndValidate) {
        value = ToCString(combo->currentText());
        return true;
    }
    const int found = combo->findText(ToQString(value), Qt::MatchFixedString);
    QNQtSignalBlock block{combo};
    if (found >= 0) {
        combo->setCurrentIndex(found);
        return true;
    }
    if (!combo->isEditable())
        return false;
    combo->setEditText(ToQString(value));
    return true;
}

// ---------------------------------------------------------------------------
// Validation

namespace {

template <typename T>
void CheckSigned(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    if (value < minVal || value > maxVal)
        _AfxFailMinMaxWithFormat(pDX, static_cast<long long>(minVal), static_cast<long long>(maxVal), true,
                                 kIdsIntegerRange);
}

template <typename T>
void CheckUnsigned(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    if (value < minVal || value > maxVal)
        _AfxFailMinMaxWithFormat(pDX, static_cast<long long>(minVal), static_cast<long long>(maxVal), false,
                                 kIdsIntegerRange);
}

} // namespace

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    CheckSigned(pDX, value, minVal, maxVal);
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    CheckSigned(pDX, value, minVal, maxVal);
}

void DDV_MinMaxLongLong(CDataExchange* pDX, long long value, long long minVal, long long maxVal)
{
    CheckSigned(pDX, value, minVal, maxVal);
}

void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    CheckSigned(pDX, value, minVal, maxVal);
}

void DDV_MinMaxUInt(CDataExchange* pDX, unsigned int value, unsigned int minVal, unsigned int maxVal)
{
    CheckUnsigned(pDX, value, minVal, maxVal);
}

void DDV_MinMaxDWord(CDataExchange* pDX, unsigned int value, unsigned int minVal, unsigned int maxVal)
{
    CheckUnsigned(pDX, value, minVal, maxVal);
}

void DDV_MinMaxULongLong(CDataExchange* pDX, unsigned long long value, unsigned long long minVal,
                         unsigned long long maxVal)
{
    CheckUnsigned(pDX, value, minVal, maxVal);
}

void DDV_MinMaxByte(CDataExchange* pDX, unsigned char value, unsigned char minVal, unsigned char maxVal)
{
    CheckUnsigned(pDX, value, minVal, maxVal);
}

void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal)
{
    if (value < minVal || value > maxVal)
        _AfxFailMinMaxReal(pDX, minVal, maxVal, FLT_DIG, kIdsRealRange);
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal)
{
    if (value < minVal || value > maxVal)
        _AfxFailMinMaxReal(pDX, minVal, maxVal, DBL_DIG, kIdsRealRange);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    unsigned int kind = 0;
    QWidget* control = pDX->FindControl(pDX->m_idLastControl, {kControlKindEdit, kControlKindStatic}, &kind);
    if (control == nullptr)
        return;
    // Counted in the units the edit's own limit counts (UTF-16), so that the
    // check and the limit agree on what fits.
    if (pDX->m_bSaveAndValidate && ToQString(value).size() > nChars)
        AfxFailMaxChars(pDX, nChars);
    if (pDX->m_idLastControl == 0 || kind != kControlKindEdit || !pDX->m_bEditLastControl)
        return;
    auto* edit = qobject_cast<QLineEdit*>(control);
    QNQtSignalBlock block{edit};
    edit->setMaxLength(nChars);
}

void DDV_MinMaxSlider(CDataExchange*, unsigned int, int, int) {}

} // namespace qn
