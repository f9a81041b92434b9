// The dialog-form functions live with the dialog framework, so that the
// dialogs of every layer share them.
#pragma once

#include "Mac/MacMFC/Controls/DialogForm.h"
