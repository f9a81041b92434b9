// The step-recording window: a picture of a numeric keypad whose keys are
// buttons, a check box and a close button.  The keypad's keys choose the
// step length of the next note and move the recording position; a key of
// the keyboard lights its button, a click on a button acts as its key, and
// the window remembers the step length chosen last.
//
// CCheckedWindow: a modeless window of a check box, a picture strip and a
// close button laid out around a picture whose size is known at run time.
// CBtnBmpStatic: the strip, whose rectangles are buttons.
// CStepRecWnd: the step-recording window on them, the key table, and the
// commands handed to the recording state while it is that state's window.
#pragma once

#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/GDI/Bitmap.h"

#include <functional>
#include <vector>

namespace qn {

class CDC;
class CMidiRecState;

// A step-time take (StartRecording(kStep), no playback) enters notes at a step cursor: a key pressed
// and released makes a note of the step length there (chords: keys held together), and once no key is
// held the cursor moves past it; a key held while the cursor moved lasts as far as it moved. Commands
// 310 to 322 choose the step length, 323 takes back the step being entered or the last one (its notes
// removed in the take's action), 324 to 327 move the cursor by a beat or a measure. The take is one
// undoable action "Record step", which the document's stop finishes (snapped and written into the
// score) as a real-time take. The step window (Dialogs/StepRecording/StepRecWnd.h) is made and
// destroyed through hooks the dialogs install (SetStepWindowHooks).
class CBtnBmpStatic : public CStatic
{
public:
    struct CBtnData
    {
        CRect rect;  // in picture pixels, right and bottom exclusive
        unsigned int command;
        unsigned int key;  // virtual-key code
        int control;       // 1: the key counts only with Control held
    };
    // The step lengths' buttons (0 to 12) are remembered when chosen.
    static constexpr int kLastRemembered = 12;

    void AddButton(int left, int top, int right, int bottom, unsigned int command, unsigned int key, int control);
    // Loads the picture; its size becomes the strip's.  False when it fails.
    bool SetBitmap(unsigned int bitmapId);
    CSize GetPictureSize() const { return m_size; }
    int Point2Button(CPoint point) const;
    int Key2Button(unsigned int key, int control) const;
    void StoreButton(int index);
    // Lights (down) or unlights the button of the key; true when its look
    // changed.
    bool StepRecKey(unsigned int key, int control, int down);

    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    // The picture, the remembered button pressed in, the lit or pressed one
    // pressed in, the hot one raised.
    void OnDraw(CDC* pDC) override;
    // The bevel of one button: white top and left edges for a raised one,
    // grey for a pressed one (and the other two the other colour).
    static void DrawButton(CDC* dc, const CRect& rect, bool pressed);

    int GetPressedButton() const { return m_nPressed; }
    int GetHotButton() const { return m_nHot; }
    int GetKeyLitButton() const { return m_nKeyLit; }
    int GetRememberedButton() const { return m_nRemembered; }
    bool IsPressedLook() const { return m_bPressedLook; }
    const std::vector<CBtnData>& GetButtons() const { return m_buttons; }
    // How many times the strip asked for a repaint.
    int GetRepaintCount() const { return m_nRepaints; }

    // Called with the command of a completed click.
    std::function<void(unsigned int)> m_onClick;

private:
    void Repaint();

    std::vector<CBtnData> m_buttons;
    CBitmap m_bitmap;
    CSize m_size{0, 0};
    bool m_bPressedLook = false;
    int m_nPressed = -1;
    int m_nHot = -1;
    int m_nKeyLit = -1;
    int m_nRemembered = 10;
    int m_nRepaints = 0;
};

class CCheckedWindow : public CDialog
{
public:
    static constexpr unsigned int kTemplate = 20782;
    static constexpr int kCheck = 1040;
    static constexpr int kPicture = 1088;

    explicit CCheckedWindow(CWnd* pParent = nullptr);
    ~CCheckedWindow() override;
    // Creates the window with the title, the check box's text and the
    // picture, sized around the picture; shown when `show`.  Without one
    // of the three no window is made.
    bool DoCheckedWindow(unsigned int titleId, unsigned int textId, unsigned int bitmapId, int show);
    // Saves the check box and hides the window.
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CBtnBmpStatic& GetStrip() { return m_strip; }

    int m_nCheck = 0;

protected:
    CButton m_check;
    CBtnBmpStatic m_strip;
    CButton m_close;
};

class CStepRecWnd : public CCheckedWindow
{
public:
    static constexpr unsigned int kTitle = 146;
    static constexpr unsigned int kText = 145;
    static constexpr unsigned int kPictureId = 259;

    // Made (not shown) with the twenty keypad buttons.
    explicit CStepRecWnd(CWnd* pParent = nullptr);
    // The command of a key: 0 for a key without one.  Control changes the
    // arrows into measure steps.
    static unsigned int KeyToCmd(unsigned int key, bool control);
    // The virtual-key code of a Qt key event (keypad keys as the keypad's);
    // 0 for a key the window does not know.
    static unsigned int VirtualKeyOf(int qtKey, bool keypad);
    // A key down or up: lights its button; a key down with a command hands
    // the command on.
    void StepRecKey(unsigned int key, int control, int down);
    // Hands the command to the recording state while this is its window.
    void StepRecCmd(unsigned int command);
    int OnInitDialog() override;

    // The recording state's window hooks: the window made and shown when a
    // step entry starts, destroyed when it stops.
    static void InstallRecordingHooks();
    // The recording state whose step window this is, or null.
    CMidiRecState* RecordingState() const;
};

} // namespace qn
