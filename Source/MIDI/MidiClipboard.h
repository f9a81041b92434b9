// The clipboard of the MIDI views: copied events of a MIDI part or track.
// One belongs to the application.
#pragma once

namespace qn {

class CMidiClipboard
{
public:
    CMidiClipboard() = default;
    CMidiClipboard(const CMidiClipboard&) = delete;
    CMidiClipboard& operator=(const CMidiClipboard&) = delete;

    // True when there is nothing to paste.
    bool IsEmpty() const { return m_bEmpty; }

private:
    bool m_bEmpty = true;
};

} // namespace qn
