// The coloured channel-number box of a track strip: the strip's form button
// shows the channel (" 1" to "16", empty for none) on the instrument's
// colour, in white or black, whichever reads better.
#pragma once

#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CChanBox : public CButton
{
    DECLARE_DYNAMIC(CChanBox)
public:
    CChanBox() = default;
    ~CChanBox() override = default;

    // Takes the channel and the colour; makes no window (the strip binds the
    // form's button); 0.
    int Create(int channel, unsigned int colour, const RECT& rect, CWnd* parent, unsigned int id);
    // The channel plus one as "%2d"; empty for a negative channel.
    void ChangeChannel(int channel);
    // The background colour (0x00BBGGRR) and the text colour that goes with it.
    void ChangeColor(unsigned int colour);

    int GetChannel() const { return m_nChannel; }
    unsigned int GetTextColor() const { return m_textColor; }

    // The text of a channel and the text colour over a background.
    static CString ChannelText(int channel);
    static unsigned int TextColorOver(unsigned int colour);
    // The push button's style sheet for the background.
    static QString StyleSheetFor(unsigned int colour);

private:
    int m_nChannel = -1;
    unsigned int m_textColor = 0;
};

} // namespace qn
