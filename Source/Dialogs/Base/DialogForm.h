// The dialogs' form registration lives with the dialog framework, where the
// MIDI dialogs reach it too.
#pragma once
// A dialog's Qt form registered over its parent or the main window and wired by the dialog
// (Base/DialogForm.h, which forwards to the dialog framework's Mac/MacMFC/Controls/DialogForm.h:
// qn::RegisterDialogForm)
//
// By the dialog (Base/DialogForm.h: qn::RegisterDialogForm, which now lives with the dialog framework
// in Mac/MacMFC/Controls/DialogForm.h, so that the MIDI dialogs of layer 2 share it; this header
// includes it)
//
// The form of a running dialog for its handlers (Base/DialogForm.h: qn::DialogForm<Form>, from the
// same framework header)

#include "Mac/MacMFC/Controls/DialogForm.h"
