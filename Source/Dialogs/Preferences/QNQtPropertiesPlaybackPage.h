// The "Playback" page of the document preferences: how the score is
// performed (the lock to the time signature, swing of beamed pairs, the
// randomizer with its two amounts) and whether dynamics apply to the active
// staff line only.  Its controls carry the ids of the document's settings
// (8321 to 8327, 8388), through which the preferences dialog shows and
// stores them; each slider's value display follows the slider.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class CDialogPropertiesManager;

class QNQtPropertiesPlaybackPage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 53017;  // "Playback"

    // The manager is only captured by the sliders' connections: a moved
    // slider has the manager write its value into the display beside it.
    explicit QNQtPropertiesPlaybackPage(CDialogPropertiesManager* manager, QWidget* parent = nullptr);

    // Makes the properties dialog build this page as its "Playback" page;
    // the program does it once at start.
    static void Register();
};

} // namespace qn
