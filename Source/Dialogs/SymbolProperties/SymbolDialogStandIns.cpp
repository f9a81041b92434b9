#include "Dialogs/SymbolProperties/SymbolDialogStandIns.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtCore/QVariantList>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace qn {

namespace {

QString ToQString(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

CString FromQString(const QString& text)
{
    return CString(text.toUtf8().constData());
}

// The named members of a values record that go through the modal seam.
template <class Values>
struct SeamFields
{
    std::vector<std::pair<const char*, int Values::*>> ints;
    std::vector<std::pair<const char*, bool Values::*>> bools;
    std::vector<std::pair<const char*, CString Values::*>> texts;

    QVariantMap Put(const Values& v) const
    {
        QVariantMap map;
        for (const auto& [name, member] : ints)
            map.insert(QString::fromLatin1(name), v.*member);
        for (const auto& [name, member] : bools)
            map.insert(QString::fromLatin1(name), v.*member);
        for (const auto& [name, member] : texts)
            map.insert(QString::fromLatin1(name), ToQString(v.*member));
        return map;
    }
    void Take(const QVariantMap& map, Values& v) const
    {
        for (const auto& [name, member] : ints)
            v.*member = map.value(QString::fromLatin1(name)).toInt();
        for (const auto& [name, member] : bools)
            v.*member = map.value(QString::fromLatin1(name)).toBool();
        for (const auto& [name, member] : texts)
            v.*member = FromQString(map.value(QString::fromLatin1(name)).toString());
    }
};

// Runs the dialog of the name over the record's fields (and the extra
// values); after any end but Cancel the record takes the values back,
// `more` reading the extra ones.
template <class Values, class More>
int RunValues(const char* name, Values& v, const SeamFields<Values>& fields, QVariantMap extra, More more)
{
    QVariantMap values = fields.Put(v);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        values.insert(it.key(), it.value());
    const int result = RunStandInDialog(name, values);
    if (result != IDCANCEL) {
        fields.Take(values, v);
        more(values);
    }
    return result;
}

template <class Values>
int RunValues(const char* name, Values& v, const SeamFields<Values>& fields)
{
    return RunValues(name, v, fields, {}, [](const QVariantMap&) {});
}

template <std::size_t N>
QVariantList ToList(const std::array<int, N>& values)
{
    QVariantList list;
    for (int value : values)
        list.append(value);
    return list;
}

template <std::size_t N>
QVariantList ToList(const std::array<bool, N>& values)
{
    QVariantList list;
    for (bool value : values)
        list.append(value);
    return list;
}

template <class T, std::size_t N>
void FromList(const QVariant& given, std::array<T, N>& values)
{
    const QVariantList list = given.toList();
    for (std::size_t i = 0; i < N && i < static_cast<std::size_t>(list.size()); ++i)
        values[i] = list[static_cast<int>(i)].value<T>();
}

} // namespace

IMPLEMENT_DYNAMIC(CAltEndRepDlg, CDialog)
IMPLEMENT_DYNAMIC(CExpressionDlg, CDialog)
IMPLEMENT_DYNAMIC(CDynaChunkPropDlg, CDialog)
IMPLEMENT_DYNAMIC(CTrillPropDlg, CDialog)
IMPLEMENT_DYNAMIC(CArpeggioPropDlg, CDialog)
IMPLEMENT_DYNAMIC(CStemPropDlg, CDialog)
IMPLEMENT_DYNAMIC(CKeySignaturePropertiesDlg, CDialog)
IMPLEMENT_DYNAMIC(CTimeSignaturePropertiesDlg, CDialog)
IMPLEMENT_DYNAMIC(CTupletPropertiesDlg, CDialog)
IMPLEMENT_DYNAMIC(CBarlinePropertiesDlg, CDialog)
IMPLEMENT_DYNAMIC(CStaffPropDlg, CDialog)

int CExpressionDlg::m_nLanguage = 0;

int RunStandInDialog(const char* name, QVariantMap& values, const char* member)
{
    std::string shown;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        shown += (shown.empty() ? "" : ", ") + it.key().toStdString() + "=" + it.value().toString().toStdString();
    RecordStandInCall(std::string(name) + "::" + member + "(" + shown + ")");
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.caption = QString::fromUtf8(name);
    request.text = request.caption;
    request.detail = values;
    QVariant answer;
    if (!AnswerModal(request, &answer))
        return IDCANCEL;
    if (answer.type() != QVariant::Map)
        return answer.toInt();
    const QVariantMap given = answer.toMap();
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        if (it.key() != QLatin1String("result") && values.contains(it.key()))
            values[it.key()] = it.value();
    return given.value(QStringLiteral("result"), IDCANCEL).toInt();
}

int CAltEndRepDlg::DoModal()
{
    QVariantMap values{{QStringLiteral("mask"), static_cast<unsigned>(m_nMask)}};
    const int result = RunStandInDialog("CAltEndRepDlg", values);
    m_nMask = values.value(QStringLiteral("mask")).toUInt();
    return result;
}

int CTextStyleDlgInterface::ProcessTextStyleDlg(int style, bool lyric)
{
    if (m_pScore == nullptr || m_pOperator == nullptr)
        return -1;
    QVariantMap values{{QStringLiteral("style"), style}, {QStringLiteral("lyric"), lyric}};
    if (RunStandInDialog("CTextStyleDlgInterface", values) != IDOK)
        return -1;
    return values.value(QStringLiteral("style")).toInt();
}

int CExpressionDlg::DoModal()
{
    QVariantMap values{{QStringLiteral("text"), QString::fromUtf8(m_strExpression.GetString())}};
    const int result = RunStandInDialog("CExpressionDlg", values);
    m_strExpression = CString(values.value(QStringLiteral("text")).toString().toUtf8().constData());
    return result;
}

} // namespace qn

namespace qn {

int CDynaChunkPropDlg::DoModal()
{
    using V = DynaChunkPropValues;
    static const SeamFields<V> fields{
        {{"startValue", &V::startValue},
         {"endValue", &V::endValue},
         {"sliderMinimum", &V::sliderMinimum},
         {"sliderMaximum", &V::sliderMaximum},
         {"defaultStart", &V::defaultStart},
         {"defaultEnd", &V::defaultEnd},
         {"factoryStart", &V::factoryStart},
         {"factoryEnd", &V::factoryEnd}},
        {{"defaultOption", &V::defaultOption},
         {"factoryOption", &V::factoryOption},
         {"applyToAll", &V::applyToAll},
         {"setAsDefault", &V::setAsDefault},
         {"option", &V::option},
         {"resetPressed", &V::resetPressed},
         {"hideStartRow", &V::hideStartRow},
         {"hideEndRow", &V::hideEndRow},
         {"hideOption", &V::hideOption},
         {"keepEndAboveStart", &V::keepEndAboveStart},
         {"keepStartAboveEnd", &V::keepStartAboveEnd},
         {"percentSignsShown", &V::percentSignsShown},
         {"textFieldShown", &V::textFieldShown}},
        {{"title", &V::title},
         {"startLabel", &V::startLabel},
         {"endLabel", &V::endLabel},
         {"applyToAllText", &V::applyToAllText},
         {"optionText", &V::optionText},
         {"text", &V::text}}};
    const QVariantMap buttons{{QStringLiteral("reset"), false}, {QStringLiteral("default"), false}};
    return RunValues("CDynaChunkPropDlg", static_cast<V&>(*this), fields, buttons, [this](const QVariantMap& given) {
        if (given.value(QStringLiteral("reset")).toBool()) {
            defaultStart = factoryStart;
            defaultEnd = factoryEnd;
            defaultOption = factoryOption;
            resetPressed = true;
        }
        if (given.value(QStringLiteral("default")).toBool()) {
            startValue = defaultStart;
            endValue = defaultEnd;
            option = defaultOption;
        }
        text.TrimLeft();
        text.TrimRight();
    });
}

int CTrillPropDlg::DoModal()
{
    using V = TrillPropValues;
    static const SeamFields<V> fields{
        {{"value", &V::value}, {"initialValue", &V::initialValue}}, {{"applyToAll", &V::applyToAll}}, {}};
    return RunValues("CTrillPropDlg", static_cast<V&>(*this), fields);
}

int CArpeggioPropDlg::DoModal()
{
    using V = ArpeggioPropValues;
    static const SeamFields<V> fields{
        {{"value", &V::value}}, {{"applyToAll", &V::applyToAll}, {"setAsDefault", &V::setAsDefault}}, {}};
    return RunValues("CArpeggioPropDlg", static_cast<V&>(*this), fields);
}

bool CStemPropDlg::GetBoolValue(int item, int kind) const
{
    if (item < 0 || item >= kPages)
        return false;
    const auto i = static_cast<std::size_t>(item);
    return kind == kApplyToAll ? applyToAll[i] : kind == kSetAsDefault ? setAsDefault[i] : false;
}

int CStemPropDlg::NumToAccid(int choice)
{
    switch (choice) {
    case 1: return 0x80;
    case 2: return 0x20;
    case 3: return 0x08;
    default: return 0;
    }
}

namespace {

constexpr int kAmountMask = 0x7F;
constexpr int kDoNotApply = 0x80;

// Tenuto and accents are shown as amount + 100.
int ShownOffset(int page)
{
    return page == StemPropValues::kTenuto || page == StemPropValues::kAccents ? 100 : 0;
}

} // namespace

int CStemPropDlg::DoModal()
{
    using V = StemPropValues;
    static const SeamFields<V> fields{{{"notehead", &V::notehead},
                                       {"durationIndex", &V::durationIndex},
                                       {"dots", &V::dots},
                                       {"halfBeamIndex", &V::halfBeamIndex},
                                       {"turnAccidental", &V::turnAccidental},
                                       {"mordentAccidental", &V::mordentAccidental}},
                                      {{"isRest", &V::isRest},
                                       {"editNotehead", &V::editNotehead},
                                       {"wholeStaff", &V::wholeStaff},
                                       {"selection", &V::selection},
                                       {"halfBeamOffered", &V::halfBeamOffered},
                                       {"halfBeamEnabled", &V::halfBeamEnabled},
                                       {"hasTurn", &V::hasTurn},
                                       {"hasMordent", &V::hasMordent}},
                                      {}};
    // Each page shows its amount (tenuto and accents as amount + 100) and
    // its do-not-apply box.
    std::array<int, kPages> amounts{};
    std::array<bool, kPages> doNotApply{};
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        amounts[i] = (parameters[i] & kAmountMask) + ShownOffset(static_cast<int>(i));
        doNotApply[i] = (parameters[i] & kDoNotApply) != 0;
    }
    const QVariantMap pages{{QStringLiteral("amounts"), ToList(amounts)},
                            {QStringLiteral("doNotApply"), ToList(doNotApply)},
                            {QStringLiteral("carries"), ToList(carries)},
                            {QStringLiteral("applyToAll"), ToList(applyToAll)},
                            {QStringLiteral("setAsDefault"), ToList(setAsDefault)}};
    return RunValues("CStemPropDlg", static_cast<V&>(*this), fields, pages, [&](const QVariantMap& given) {
        FromList(given.value(QStringLiteral("amounts")), amounts);
        FromList(given.value(QStringLiteral("doNotApply")), doNotApply);
        for (std::size_t i = 0; i < amounts.size(); ++i)
            parameters[i] = ((amounts[i] - ShownOffset(static_cast<int>(i))) & kAmountMask) |
                            (doNotApply[i] ? kDoNotApply : 0);
        FromList(given.value(QStringLiteral("carries")), carries);
        FromList(given.value(QStringLiteral("applyToAll")), applyToAll);
        FromList(given.value(QStringLiteral("setAsDefault")), setAsDefault);
    });
}

int CKeySignaturePropertiesDlg::DoModal()
{
    using V = KeySignaturePropValues;
    static const SeamFields<V> fields{{{"index", &V::index}}, {{"check", &V::check}}, {}};
    return RunValues("CKeySignaturePropertiesDlg", static_cast<V&>(*this), fields);
}

bool CTimeSignaturePropertiesDlg::ParseTimeSignature(const CString& typed, int& numerator, int& denominator)
{
    const QString text = ToQString(typed).trimmed();
    if (text.compare(QStringLiteral("c"), Qt::CaseInsensitive) == 0) {
        numerator = denominator = 4;
        return true;
    }
    if (text.compare(QStringLiteral("c|"), Qt::CaseInsensitive) == 0) {
        numerator = denominator = 2;
        return true;
    }
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return false;
    bool numberOk = false;
    bool denominatorOk = false;
    const int n = parts[0].trimmed().toInt(&numberOk);
    const int d = parts[1].trimmed().toInt(&denominatorOk);
    constexpr int kLargestDenominator = 128;
    constexpr int kLargestNumerator = 99;
    if (!numberOk || !denominatorOk || n < 1 || n > kLargestNumerator || d < 1 || d > kLargestDenominator ||
        (d & (d - 1)) != 0)
        return false;
    numerator = n;
    denominator = d;
    return true;
}

int CTimeSignaturePropertiesDlg::DoModal()
{
    using V = TimeSignaturePropValues;
    static const SeamFields<V> fields{{{"numerator", &V::numerator}, {"denominator", &V::denominator}},
                                      {{"check", &V::check}},
                                      {}};
    const int before[2] = {numerator, denominator};
    bool refused = false;
    const int result = RunValues("CTimeSignaturePropertiesDlg", static_cast<V&>(*this), fields,
                                 {{QStringLiteral("text"), QString()}}, [this, &refused](const QVariantMap& given) {
                                     const CString typed = FromQString(given.value(QStringLiteral("text")).toString());
                                     if (!typed.IsEmpty() && !ParseTimeSignature(typed, numerator, denominator))
                                         refused = true;
                                 });
    if (!refused)
        return result;
    numerator = before[0];
    denominator = before[1];
    return IDCANCEL;
}

int CTupletPropertiesDlg::DoModal()
{
    using V = TupletPropValues;
    static const SeamFields<V> fields{
        {{"first", &V::first}, {"second", &V::second}, {"subsequent", &V::subsequent}, {"allTuplets", &V::allTuplets}},
        {{"singleNumber", &V::singleNumber}, {"hidden", &V::hidden}},
        {}};
    return RunValues("CTupletPropertiesDlg", static_cast<V&>(*this), fields);
}

int CBarlinePropertiesDlg::DoModal()
{
    using V = BarlinePropValues;
    static const SeamFields<V> fields{{{"lockIndex", &V::lockIndex},
                                       {"property2Index", &V::property2Index},
                                       {"leftRepeat", &V::leftRepeat},
                                       {"property3Index", &V::property3Index}},
                                      {{"lockEnabled", &V::lockEnabled},
                                       {"hidden", &V::hidden},
                                       {"split", &V::split},
                                       {"splitEnabled", &V::splitEnabled}},
                                      {}};
    return RunValues("CBarlinePropertiesDlg", static_cast<V&>(*this), fields);
}

void CStaffPropDlg::SetType(int staffLines, int bottom, int value, int staffKind)
{
    lines = staffLines;
    bottomPitch = bottom;
    typeValue = value;
    kind = staffKind;
}

void CStaffPropDlg::GetType(int& staffLines, int& bottom, int& value, int& staffKind) const
{
    staffLines = lines;
    bottom = bottomPitch;
    value = typeValue;
    staffKind = kind;
}

int CStaffPropDlg::DoModal()
{
    using V = StaffPropValues;
    static const SeamFields<V> fields{{{"measuresPerSystem", &V::measuresPerSystem},
                                       {"lines", &V::lines},
                                       {"bottomPitch", &V::bottomPitch},
                                       {"typeValue", &V::typeValue},
                                       {"kind", &V::kind},
                                       {"tablatureKind", &V::tablatureKind},
                                       {"strings", &V::strings},
                                       {"scope", &V::scope}},
                                      {{"hasLaidOutStaff", &V::hasLaidOutStaff},
                                       {"show", &V::show},
                                       {"staffTypeChoice", &V::staffTypeChoice},
                                       {"visibilityChanged", &V::visibilityChanged},
                                       {"lineDistanceChanged", &V::lineDistanceChanged},
                                       {"measuresPerSystemChanged", &V::measuresPerSystemChanged},
                                       {"drumSetChanged", &V::drumSetChanged},
                                       {"typeChanged", &V::typeChanged},
                                       {"tablatureOption", &V::tablatureOption}},
                                      {{"name", &V::name}}};
    QVariantList tuningList;
    for (int pitch : tuning)
        tuningList.append(pitch);
    const QVariantMap extra{{QStringLiteral("tuning"), tuningList},
                            {QStringLiteral("drumSet"), DrumSetToVariant(drumSet)}};
    return RunValues("CStaffPropDlg", static_cast<V&>(*this), fields, extra, [this](const QVariantMap& given) {
        tuning.clear();
        for (const QVariant& pitch : given.value(QStringLiteral("tuning")).toList())
            tuning.push_back(pitch.toInt());
        DrumSetFromVariant(given.value(QStringLiteral("drumSet")), drumSet);
    });
}

QVariant DrumSetToVariant(const CDrumSet& drums)
{
    QVariantList bytes;
    for (int kit = 1; kit <= CDrumSet::kKits; ++kit)
        for (int position = 0; position < CDrumSet::kPositions; ++position)
            bytes.append(drums.GetEntry(kit, position));
    return bytes;
}

void DrumSetFromVariant(const QVariant& given, CDrumSet& drums)
{
    const QVariantList bytes = given.toList();
    if (bytes.size() != CDrumSet::kKits * CDrumSet::kPositions)
        return;
    for (int kit = 1; kit <= CDrumSet::kKits; ++kit)
        for (int position = 0; position < CDrumSet::kPositions; ++position)
            drums.SetMidiPitchForStaffPitch(kit, CDrumSet::kFirstPitch + position,
                                            bytes[(kit - 1) * CDrumSet::kPositions + position].toInt() & 0xFF);
}

} // namespace qn
