// The score clipboard: copied score material kept for pasting.  One belongs
// to the application; the editing context's Copy and Cut fill it.
#pragma once

namespace qn {

class CClipboard
{
public:
    CClipboard() = default;
    ~CClipboard();
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;

    // Empties the clipboard.
    void Kill();
    // Whether a paste of systems may ask how to paste (initially it may).
    void SetShowDialog(bool show) { m_bShowDialog = show; }
    bool GetShowDialog() const { return m_bShowDialog; }
    // True when there is nothing to paste.
    bool IsEmpty() const { return m_bEmpty; }

private:
    bool m_bShowDialog = true;
    bool m_bEmpty = true;
};

} // namespace qn
