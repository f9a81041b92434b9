// The task window: a frameless modal window of seven tiles that start the
// usual first tasks (open a recent score, scan, browse for a score,
// recognize, open the image editor, make a new score, import a MIDI file).
// Hovering a tile shows its description at the foot; a click runs the tile's
// command and closes the window.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

#include <QtCore/QString>

namespace qn {

class CTaskDlg : public CDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CTaskDlg)
public:
    static constexpr unsigned int kTemplate = 348;
    // The command that opens the window.
    static constexpr unsigned int kIdShowTaskWindow = 32899;
    // One tile: its object name, caption, command and description string.
    struct Tile
    {
        const char* name;
        const char* caption;
        unsigned int command;
        unsigned int description;
    };
    // The tiles in their order, row by row, four to a row.
    static const Tile kTiles[7];

    explicit CTaskDlg(CWnd* pParent = nullptr);
    ~CTaskDlg() override;

    // Runs the window; it is no longer the one on screen when the run ends.
    int DoModal() override;
    int OnInitDialog() override;
    // Closes the window on screen as if cancelled; nothing when none is open.
    static void CloseTaskDlg();
    // The window on screen, or null.
    static CTaskDlg* GetDisplayed() { return s_pDisplayed; }
    // "Open at any time with " and the key of command 32899.
    const QString& GetDefaultDescription() const { return m_defaultDescription; }

protected:
    // Hovering a tile shows its description; leaving it the default one.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static CTaskDlg* s_pDisplayed;
    QString m_defaultDescription;
};

} // namespace qn
