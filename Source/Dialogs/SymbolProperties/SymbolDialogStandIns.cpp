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

IMPLEMENT_DYNAMIC(CTempoDlg, CDialog)
IMPLEMENT_DYNAMIC(CExpressionDlg, CDialog)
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

int CTempoDlg::DoModal()
{
    QVariantMap values{{QStringLiteral("unit"), static_cast<int>(m_nUnit)},
                       {QStringLiteral("dots"), m_nDots},
                       {QStringLiteral("tempo"), m_nTempo}};
    const int result = RunStandInDialog("CTempoDlg", values);
    m_nUnit = static_cast<ENF_DURATION>(values.value(QStringLiteral("unit")).toInt());
    m_nDots = values.value(QStringLiteral("dots")).toInt();
    m_nTempo = values.value(QStringLiteral("tempo")).toInt();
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
