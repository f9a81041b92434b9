// The keys of the step-recording window's keypad picture: each key's
// rectangle in the picture (right and bottom exclusive), the command it
// stands for, its keyboard key and whether it answers only with Control
// held, and the label and sign drawn on it.  The window's click areas and
// the picture (drawn from this table by tools/pictograms) are one table.
#pragma once

#include <cstddef>

namespace qn {

// The step-recording window's keypad (Dialogs/StepRecording/StepRecKeypad.h): the twenty keys' rectangles,
// commands, keyboard keys and drawings in one table, which the keypad picture
// :/icons/other/StepRec.png is drawn from (tools/pictograms); the window (Dialogs/StepRecording/StepRecWnd.h:
// CCheckedWindow, a picture strip CBtnBmpStatic whose rectangles are buttons, lit by their keys and
// remembering the step length chosen last, and CStepRecWnd with the key table, whose keys and clicks
// reach the record state while it is that state's window; made when a step entry starts, destroyed
// when it stops)
struct SStepRecKey
{
    int left, top, right, bottom;
    unsigned int command;
    unsigned int key;   // Windows virtual-key code
    int control;        // 1: only with Control held
    const char* label;  // the key's caption
    const char* sign;   // what it does: a note value ("1/4", "3/8", "1/8t"), an arrow ("<", ">", "<<", ">>"), "undo"
};

// In the order the window adds its buttons: index 10, the quarter note, is
// the step length a new window starts with.
inline constexpr SStepRecKey kStepRecKeys[] = {
    {150, 14, 199, 49, 310, 111, 0, "/", "1/4t"},
    {200, 14, 249, 49, 311, 106, 0, "*", "1/8t"},
    {250, 14, 298, 49, 312, 109, 0, "-", "1/16t"},
    {101, 50, 149, 99, 313, 103, 0, "7", "3/4"},
    {150, 50, 199, 99, 314, 104, 0, "8", "3/8"},
    {200, 50, 249, 99, 315, 105, 0, "9", "3/16"},
    {101, 101, 149, 149, 320, 100, 0, "4", "1/16"},
    {150, 101, 199, 149, 321, 101, 0, "5", "1/32"},
    {200, 101, 249, 149, 322, 102, 0, "6", "1/64"},
    {101, 150, 149, 199, 317, 97, 0, "1", "1/2"},
    {150, 150, 199, 199, 318, 98, 0, "2", "1/4"},
    {200, 150, 249, 199, 319, 99, 0, "3", "1/8"},
    {101, 200, 199, 234, 316, 96, 0, "0", "1/1"},
    {200, 200, 249, 234, 323, 110, 0, ".", "undo"},
    {8, 53, 37, 80, 324, 37, 0, "", "<"},
    {58, 53, 87, 80, 325, 39, 0, "", ">"},
    {250, 126, 298, 234, 325, 13, 0, "Enter", ">"},
    {8, 152, 37, 179, 326, 37, 1, "Ctrl", "<<"},
    {58, 152, 87, 179, 327, 39, 1, "Ctrl", ">>"},
    {250, 50, 298, 124, 327, 107, 0, "+", ">>"},
};
inline constexpr std::size_t kStepRecKeyCount = sizeof(kStepRecKeys) / sizeof(kStepRecKeys[0]);

// The picture's size: every key inside it, with a margin.
inline constexpr int kStepRecPictureWidth = 306;
inline constexpr int kStepRecPictureHeight = 242;

} // namespace qn
