#include "Dialogs/PageLayout/PageLayoutDialogStandIns.h"

#include "Dialogs/SymbolProperties/SymbolDialogStandIns.h"
#include "Mac/MacMFC/Core/StandInCalls.h"

#include <QtCore/QVariantMap>

#include <algorithm>
#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CFirstPageDlg, CDialog)
IMPLEMENT_DYNAMIC(CAddEmptyPagesDlg, CDialog)
IMPLEMENT_DYNAMIC(CFormatScoreDlg, CDialog)
IMPLEMENT_DYNAMIC(CUnifyScoreDlg, CDialog)

namespace {

QString Text(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

CString FromText(const QVariant& value)
{
    return CString(value.toString().toUtf8().constData());
}

void SetFace(tagLOGFONTA& font, const QVariant& value)
{
    const QByteArray face = value.toString().toUtf8();
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, face.constData(),
                std::min<std::size_t>(static_cast<std::size_t>(face.size()), sizeof font.lfFaceName - 1));
}

} // namespace

int CFirstPageDlg::DoModal()
{
    ScoreHeaderValues& v = m_values;
    QVariantMap values{
        {QStringLiteral("title"), Text(v.title)},
        {QStringLiteral("composer"), Text(v.composer)},
        {QStringLiteral("partName"), Text(v.partName)},
        {QStringLiteral("flag1"), v.headerFlag1},
        {QStringLiteral("flag0"), v.headerFlag0},
        {QStringLiteral("titleFace"), QString::fromUtf8(v.titleFont.lfFaceName)},
        {QStringLiteral("titleHeight"), v.titleFont.lfHeight},
        {QStringLiteral("titleColour"), v.titleColour},
        {QStringLiteral("composerFace"), QString::fromUtf8(v.composerFont.lfFaceName)},
        {QStringLiteral("composerHeight"), v.composerFont.lfHeight},
        {QStringLiteral("composerColour"), v.composerColour},
    };
    const int result = RunStandInDialog("CFirstPageDlg", values);
    v.title = FromText(values.value(QStringLiteral("title")));
    v.composer = FromText(values.value(QStringLiteral("composer")));
    v.partName = FromText(values.value(QStringLiteral("partName")));
    v.headerFlag1 = values.value(QStringLiteral("flag1")).toBool();
    v.headerFlag0 = values.value(QStringLiteral("flag0")).toBool();
    SetFace(v.titleFont, values.value(QStringLiteral("titleFace")));
    v.titleFont.lfHeight = values.value(QStringLiteral("titleHeight")).toInt();
    v.titleColour = values.value(QStringLiteral("titleColour")).toUInt();
    SetFace(v.composerFont, values.value(QStringLiteral("composerFace")));
    v.composerFont.lfHeight = values.value(QStringLiteral("composerHeight")).toInt();
    v.composerColour = values.value(QStringLiteral("composerColour")).toUInt();
    return result;
}

int CAddEmptyPagesDlg::DoModal()
{
    QVariantMap values{{QStringLiteral("lines"), m_nLines}, {QStringLiteral("systems"), m_nSystems}};
    const int result = RunStandInDialog("CAddEmptyPagesDlg", values);
    // The fields hold their ranges.
    m_nLines = std::clamp(values.value(QStringLiteral("lines")).toInt(), 1, 100);
    m_nSystems = std::clamp(values.value(QStringLiteral("systems")).toInt(), 1, 10);
    return result;
}

int CFormatScoreDlg::DoModal()
{
    FormatScoreValues& v = m_values;
    QVariantMap values{
        {QStringLiteral("measures"), v.measuresPerLine},
        {QStringLiteral("indent"), v.indent},
        {QStringLiteral("systemDistance"), v.systemDistance},
        {QStringLiteral("top"), v.topDistance},
        {QStringLiteral("bottom"), v.bottomDistance},
        {QStringLiteral("unit"), Text(v.unitName)},
        {QStringLiteral("proposedScale"), v.proposedScale},
        {QStringLiteral("scale"), v.scale},
        {QStringLiteral("applyIndent"), v.applyIndent},
        {QStringLiteral("applyMeasures"), v.applyMeasures},
        {QStringLiteral("applySpacing"), v.applySpacing},
        {QStringLiteral("applyScale"), v.applyScale},
        {QStringLiteral("applyRespacing"), v.applyRespacing},
    };
    const int result = RunStandInDialog("CFormatScoreDlg", values);
    v.measuresPerLine = values.value(QStringLiteral("measures")).toInt();
    v.indent = values.value(QStringLiteral("indent")).toDouble();
    v.systemDistance = values.value(QStringLiteral("systemDistance")).toDouble();
    v.topDistance = values.value(QStringLiteral("top")).toDouble();
    v.bottomDistance = values.value(QStringLiteral("bottom")).toDouble();
    v.scale = values.value(QStringLiteral("scale")).toInt();
    v.applyIndent = values.value(QStringLiteral("applyIndent")).toBool();
    v.applyMeasures = values.value(QStringLiteral("applyMeasures")).toBool();
    v.applySpacing = values.value(QStringLiteral("applySpacing")).toBool();
    v.applyScale = values.value(QStringLiteral("applyScale")).toBool();
    v.applyRespacing = values.value(QStringLiteral("applyRespacing")).toBool();
    return result;
}

bool CFormatScoreDlg::CreateHidden()
{
    RecordStandInCall("CFormatScoreDlg::Create(" + std::to_string(kTemplate) + ")");
    return true;
}

void CFormatScoreDlg::AutoOptimalScale()
{
    RecordStandInCall("CFormatScoreDlg::AutoOptimalScale(" + std::to_string(m_values.proposedScale) + ")");
    m_values.scale = m_values.proposedScale;
    m_values.applyIndent = false;
    m_values.applyMeasures = false;
    m_values.applySpacing = false;
    m_values.applyScale = true;
    m_values.applyRespacing = false;
}

int CUnifyScoreDlg::DoModal()
{
    UnifyScoreOptions& o = m_options;
    QVariantMap values{
        {QStringLiteral("doNotLaunch"), m_bDoNotLaunch != 0}, {QStringLiteral("keys"), o.unifyKeys},
        {QStringLiteral("times"), o.unifyTimes},           {QStringLiteral("clefs"), o.unifyClefs},
        {QStringLiteral("spacing"), o.unifySpacing},       {QStringLiteral("keyBasis"), o.keyBasis},
        {QStringLiteral("spacingBasis"), o.spacingBasis},  {QStringLiteral("parseChanges"), o.clefOption},
    };
    const int result = RunStandInDialog("CUnifyScoreDlg", values);
    // Check boxes are 0 or 1, the radio groups 0 or 1.
    const auto flag = [&values](const char* name) { return values.value(QLatin1String(name)).toInt() != 0 ? 1 : 0; };
    m_bDoNotLaunch = values.value(QStringLiteral("doNotLaunch")).toBool() ? 1 : 0;
    o.unifyKeys = flag("keys");
    o.unifyTimes = flag("times");
    o.unifyClefs = flag("clefs");
    o.unifySpacing = flag("spacing");
    o.keyBasis = flag("keyBasis");
    o.spacingBasis = flag("spacingBasis");
    o.clefOption = flag("parseChanges");
    return result;
}

} // namespace qn
