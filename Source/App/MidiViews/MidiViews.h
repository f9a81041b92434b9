// The frames and views of a MIDI document's windows (overview, piano roll,
// event list, karaoke): the piano roll (MidiPianoRoll.h), the overview
// (MidiOverView.h), the controllers view (MidiControllersView.h), the event
// list (MidiEventList.h), the karaoke view (MidiKaraokeView.h) and the
// frames (MidiFrame.h, MidiKaraokeFrame.h), with the registration of their
// commands.
#pragma once

#include "App/MidiViews/MidiControllersView.h"
#include "App/MidiViews/MidiEventList.h"
#include "App/MidiViews/MidiFrame.h"
#include "App/MidiViews/MidiKaraokeFrame.h"
#include "App/MidiViews/MidiKaraokeView.h"
#include "App/MidiViews/MidiOverView.h"
#include "App/MidiViews/MidiPianoRoll.h"
#include "App/MidiViews/MidiView.h"
#include "App/MidiViews/MidiViewBase.h"
#include "Mac/MacMFC/Document/ChildFrame.h"

namespace qn {

// Registers the commands of every MIDI view class, bases first.
void RegisterMidiViewActions(QNQtActionManager& registry);

} // namespace qn
