// The Win32-named functions that reach the system's services, in one include:
// files and the file search, temporary names, the clipboard, the registry,
// the multimedia timer, MIDI ports and the drawing entry points.
#pragma once

#include "Mac/MacMFC/WinApi/WinApiClipboard.h"
#include "Mac/MacMFC/WinApi/WinApiFiles.h"
#include "Mac/MacMFC/WinApi/WinApiGdi.h"
#include "Mac/MacMFC/WinApi/WinApiMultimedia.h"
#include "Mac/MacMFC/WinApi/WinApiRegistry.h"
