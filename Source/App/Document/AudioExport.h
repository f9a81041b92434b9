// Saving what a document plays as an audio file: WAVE or AIFF through the
// audio plug-in device or the sound-font synthesizer, MP3 by encoding such
// a rendering.  The score and the MIDI windows reach the same commands
// through their document (File > Save as WAV..., Save as AIFF..., Save as
// MP3...).  Every temporary file lives in a private temporary folder that
// goes with the export, and the chosen file is written beside its place and
// takes it only when complete; a rendering that fails says so.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QString>

namespace qn {

// The path without the extension of its file name (a "." in a folder name
// is not an extension): the name an export proposes beside its score.
QString ExportPathWithoutExtension(const QString& path);
// A file name as the framework's strings hold it (UTF-8), and back.
CString ExportUtf8(const QString& text);
QString ExportFromCString(const CString& text);

class CQuillatone4Doc;

class CAudioExport
{
public:
    // The document's path with the extension of its file name replaced, or
    // the document's proposal for a new file.
    static CString DefaultName(CQuillatone4Doc& document, const char* extension);
    // Asks for a file (WAVE or AIFF, `aiff` proposing the latter) and
    // renders the document into it; the plug-in device writes AIFF only.
    static void SaveAsWaveOrAiff(CQuillatone4Doc& document, bool aiff);
    // Asks for a file and encodes a rendering of the document into MP3.
    static void SaveAsMp3(CQuillatone4Doc& document);
    // Renders through the audio plug-in device (an AIFF file); false
    // without the device or when cancelled.
    static bool RenderThroughDevice(CQuillatone4Doc& document, const CString& path);
    // Renders through the synthesizer into the format of `type` ("wav",
    // "aiff" or "raw"); the file appears only when complete.
    static bool Render(CQuillatone4Doc& document, const CString& path, const char* type);
    // The sound font the exports render with: the default one from the
    // resource folder, or the one a test chose (empty: the default again).
    static CString SoundFont();
    static void SetSoundFontForTesting(const CString& path);

    // The commands, with the menus' captions.
    static constexpr unsigned int kSaveAsWaveCommand = 34112;  // "Save as WAV..."
    static constexpr unsigned int kSaveAsAiffCommand = 34113;  // "Save as AIFF..."
    static constexpr unsigned int kSaveAsMp3Command = 64719;   // "Save as MP3..."
};

} // namespace qn
