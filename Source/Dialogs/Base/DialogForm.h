// The dialogs' form registration lives with the dialog framework, where the
// MIDI dialogs reach it too.
#pragma once

#include "Mac/MacMFC/Controls/DialogForm.h"
