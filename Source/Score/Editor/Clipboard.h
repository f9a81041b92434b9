// The score clipboard: copied score material kept for pasting.  One belongs
// to the application; the editing context's Copy and Cut fill it.
#pragma once

namespace qn {

class CMeasure;
class CScoreOperator;
class CSystemManager;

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

    // Pastes the clipboard's measures so that their first content lands at
    // a position (1/32768 of the measure's inside width) of the measure,
    // or its systems into the manager's part from a system index.  Pasting
    // is not built yet: each records its call and pastes nothing.
    void Paste(CMeasure* target, unsigned long position, CScoreOperator* op, bool replace);
    void Paste(CSystemManager* target, unsigned long systemIndex, CScoreOperator* op, bool replace);

private:
    bool m_bShowDialog = true;
    bool m_bEmpty = true;
};

} // namespace qn
