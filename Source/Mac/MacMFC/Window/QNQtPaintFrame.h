// A frame whose content a window object draws in its OnDraw; the frame
// itself is drawn over the content.
#pragma once

#include <QtWidgets/QFrame>

namespace qn {

class CWnd;

// With QN_STATE_REPORT naming a folder (App/MainWindow/MainFrmStateReport.cpp) the program waits until
// a document window shows its page in the status bar, writes window.png and state.txt (windows, menu
// bar, status texts) there and closes; the Xvfb test ScoreWindow of tests/app starts the real program
// on a score file this way (its picture: docs/screenshots/score-window.png; a score window after Page
// Down with the "Score Properties" menu of a right click in the arrow mode, taken from the whole X
// screen by the program test: docs/screenshots/score-properties-menu.png; the live report also gives
// each score document's playback, "playback: playing 1 | time <ticks> | lit <pitches>", which the
// PlaybackRoad test reads while Space plays a score through slot A's synthesizer writing a WAVE file
// with the sine font: docs/screenshots/playback-lit-note.png; each document window's close button,
// "document window close: <title> | x y w h", placed as the sub-window places its title bar, which the
// EditorRoads close-button road hovers and presses:
// docs/artwork/window-buttons-title-bar-mini-console-status- bar.png). A shown dialog's named buttons,
// lists, edits, sliders, spin boxes and drawn panels (qn::QNQtPaintFrame) are reported with their
// places ("dialog widget: <name> | x y w h | enabled"), a combo box also with its current text
// ("dialog combo: <name> | <text>") and, while its list is open, the list's place ("dialog combo list:
// <name> | x y w h"); the program test drags a drum in Playback > Percussion Map... by them:
// docs/screenshots/percussion-map-drag.png, docs/screenshots/percussion- map.png. A message box, Qt's
// or the program's own checked box (qn::CCheckedMessageBox), is reported as "message: <title> |
// <text>", "message window" and its shown buttons ("message button: <text> | x y w h"). An event list
// reports its note rows ("event row: <pitch> <start> | x y w h | selected"), its in-place controls
// ("event control: <column> | x y w h | <shown text>") and its Apply, Cancel and New buttons ("event
// button"); the EventListRoad test picks a pitch in place by them: docs/screenshots/event-list.png. A
// karaoke view reports its window and options ("karaoke view: <title> | size <pixels> | ball 0/1 |
// dashes 0/1 | frequency <n>") and a shown menu its checked items ("checked menu item: <text>"); the
// KaraokeRoad test changes the text size and finds it kept in a new karaoke window:
// docs/screenshots/karaoke-options-kept.png.
class QNQtPaintFrame : public QFrame
{
    Q_OBJECT
public:
    explicit QNQtPaintFrame(QWidget* parent = nullptr) : QFrame(parent) {}

    void SetTarget(CWnd* target) { m_pTarget = target; }
    CWnd* GetTarget() const { return m_pTarget; }

protected:
    // Without a target nothing is painted, not even the frame.
    void paintEvent(QPaintEvent* event) override;

private:
    CWnd* m_pTarget = nullptr;   // not owned
};

// Lets a window draw into a widget: a drawing context for the window over a
// painter on the device, handed to the window's OnDraw and ended on return.
void DrawThroughWindow(CWnd* target, QPaintDevice* device, QPaintEvent* event);

// Makes every paint of a control widget first go through the OnDraw of the
// window object bound to it (if any); the widget's own painting follows.
// Installing it twice on a widget changes nothing.
void PaintThroughOnDraw(QWidget* widget);

} // namespace qn
