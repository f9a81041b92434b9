#include "UI/Console/Controls/ChanBox.h"

#include "Mac/MacMFC/GDI/Colors.h"

#include <QtWidgets/QPushButton>

namespace qn {

IMPLEMENT_DYNAMIC(CChanBox, CButton)

namespace {

constexpr unsigned int kWhite = 0xFFFFFF;
constexpr unsigned int kBlack = 0;
// Red + 2 x green + blue at most this: a dark background.
constexpr int kDarkLimit = 384;

QString RgbText(unsigned int colour)
{
    const QColor qt = ToQColor(colour);
    return QStringLiteral("rgb(%1, %2, %3);").arg(qt.red()).arg(qt.green()).arg(qt.blue());
}

} // namespace

int CChanBox::Create(int channel, unsigned int colour, const RECT&, CWnd*, unsigned int)
{
    ChangeChannel(channel);
    ChangeColor(colour);
    return 0;
}

CString CChanBox::ChannelText(int channel)
{
    CString text;
    if (channel >= 0)
        text.Format("%2d", channel + 1);
    return text;
}

unsigned int CChanBox::TextColorOver(unsigned int colour)
{
    const int weight = GetRValue(colour) + 2 * GetGValue(colour) + GetBValue(colour);
    return weight <= kDarkLimit ? kWhite : kBlack;
}

QString CChanBox::StyleSheetFor(unsigned int colour)
{
    return QStringLiteral("QPushButton { border: none; background: %1; color: %2; width: 30}\n")
        .arg(RgbText(colour), RgbText(TextColorOver(colour)));
}

void CChanBox::ChangeChannel(int channel)
{
    m_nChannel = channel;
    if (auto* button = qobject_cast<QAbstractButton*>(GetSafeHwnd()))
        button->setText(QString::fromLatin1(ChannelText(channel).GetString()));
}

void CChanBox::ChangeColor(unsigned int colour)
{
    m_textColor = TextColorOver(colour);
    if (auto* button = qobject_cast<QPushButton*>(GetSafeHwnd()))
        button->setStyleSheet(StyleSheetFor(colour));
}

} // namespace qn
