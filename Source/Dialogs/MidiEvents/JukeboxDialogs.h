// The jukebox's windows over its engine (CJukebox): the playlist dialog
// that edits the list and the pause between files and starts with "Play
// this list", and the floating transport window that shows what plays and
// what comes next, pauses and resumes, and on closing stops the jukebox
// and brings the playlist back.
#pragma once

#include "MIDI/Playback/Jukebox.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"

#include <functional>

class QDialogButtonBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;

namespace Ui {

struct CJukeboxDialog
{
    QGridLayout* gridLayout = nullptr;
    QPushButton* add = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* moveup = nullptr;
    QPushButton* movedown = nullptr;
    QPushButton* remove = nullptr;
    QListWidget* listWidget = nullptr;
    QSlider* pauseSlider = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

struct CJukeboxFloating
{
    QGridLayout* gridLayout = nullptr;
    QLineEdit* next = nullptr;
    QLineEdit* current = nullptr;
    QPushButton* pause = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* loadingStatic = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

class CJukeboxDialog : public CDialog, public CMidiPlaybackListener
{
    DECLARE_DYNAMIC(CJukeboxDialog)
public:
    static constexpr unsigned int kFormId = 364;
    enum : int { kAddButton = 2012, kRemoveButton = 3, kUpButton = 2017, kDownButton = 2018, kList = 2039,
                 kPauseSlider = 2174 };

    explicit CJukeboxDialog(CWnd* pParent = nullptr);
    ~CJukeboxDialog() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnMidiPlaybackStarted(bool success) override;
    void OnMidiPlaybackStopped() override;
    virtual void OnBnClickedAdd();
    virtual void OnBnClickedRemove();
    virtual void OnBnClickedMoveUp();
    virtual void OnBnClickedMoveDown();
    virtual void OnMidiPlaybackStart();
    virtual void OnMidiPlaybackStop();

    // Refills the list from the engine, one row a file name; selects the
    // row unless it is -1.
    void RefreshFileList(int select);
    // The play button is enabled while nothing plays.
    void RefreshPlayButton();

    int m_nPause = CJukebox::kPauseSeconds;

private:
    int SelectedRow() const;
    void Unlisten();

    bool m_bListening = false;
};

class CJukeboxFloating;

// A button of the floating window: Space pauses or resumes as it does on
// the window itself, instead of pressing the focused button.
class CJukeboxButton : public CButton
{
    DECLARE_DYNAMIC(CJukeboxButton)
public:
    // Watches the button's widget for the Space key.
    void Watch(CJukeboxFloating* window, QWidget* widget);
    void OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags) override;

private:
    CJukeboxFloating* m_pWindow = nullptr;
};

class CJukeboxFloating : public CDialog, public CJukeboxListener
{
    DECLARE_DYNAMIC(CJukeboxFloating)
public:
    static constexpr unsigned int kFormId = 365;
    enum : int { kPauseButton = 4, kNextName = 2141, kCurrentName = 2142, kLoadingLabel = 2143 };
    static constexpr const char* kNoName = "----";

    // The window; made (and created modelessly) when create is true and
    // none exists; null when none exists or it could not be made.
    static CJukeboxFloating* GetInstance(bool create, CWnd* parent);
    // Deletes the window when it exists.
    static void DeleteInstance();
    // How the window reopens the playlist after it closed (the program
    // posts its Jukebox command).
    static void SetReopenHook(std::function<void()> reopen);

    ~CJukeboxFloating() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    void OnJukeboxNextFile() override;
    void OnJukeboxLoadingStarted() override;
    void OnJukeboxLoadingStopped() override;
    void OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags) override;
    virtual void OnPause();
    void ShowWindow(int show);
    void Raise();

    // Fills both names from the engine ("----" where there is none).
    void FillNamesFromJukebox();

    CString m_strCurrent = kNoName;
    CString m_strNext = kNoName;
    CJukeboxButton m_btnPause;
    CJukeboxButton m_btnClose;

private:
    explicit CJukeboxFloating(CWnd* parent);
    bool OnMouse(QEvent* event);

    CPoint m_anchor;
    bool m_bDragging = false;
    static CJukeboxFloating* sInstance;
};

} // namespace qn
