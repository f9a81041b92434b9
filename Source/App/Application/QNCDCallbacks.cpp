#include "QNCDCallbacks.h"

#include "Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/View/Quillatone4View.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/IO/FileNames.h"

#include <QtCore/QFile>

#include <cstring>
#include <functional>
#include <set>

namespace qn {

namespace {

// Quiet mode (no image question, no recent-file entry) for its lifetime;
// cleared on every way out.
class QuietMode
{
public:
    explicit QuietMode(CQuillatone4App& app) : m_app(app) { m_app.SetModeBits(CQuillatone4App::kModeQuiet); }
    ~QuietMode() { m_app.ClearModeBits(CQuillatone4App::kModeQuiet); }
    QuietMode(const QuietMode&) = delete;
    QuietMode& operator=(const QuietMode&) = delete;

private:
    CQuillatone4App& m_app;
};

// True when the file exists and opens for reading.
bool Readable(const char* path)
{
    QFile file(FileNameToQString(CString(path)));
    return file.open(QIODevice::ReadOnly);
}

// Renders the document's score view into the audio file; 1 when the file
// was written and reads back, 0 without a score view or a file.
int SaveAudio(CQuillatone4Doc& document, const char* audioPath)
{
    CQuillatone4View* view = document.GetQuillatone4View();
    if (view == nullptr)
        return 0;
    return view->SaveNativeSoundsAsAudioFile(CString(audioPath)) && Readable(audioPath) ? 1 : 0;
}

// Runs save on every open score document of the path; when none is open,
// opens the path for the call and closes it after.  The last result stands;
// 0 when nothing was saved.
int WithScoreDocument(const char* scorePath, const std::function<int(CQuillatone4Doc&)>& save)
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    if (app == nullptr || scorePath == nullptr)
        return 0;
    QuietMode quiet(*app);
    int result = 0;
    bool found = false;
    if (CDocTemplate* scoreTemplate = app->GetTemplate(1)) {
        POSITION pos = scoreTemplate->GetFirstDocPosition();
        while (pos != nullptr) {
            auto* document = dynamic_cast<CQuillatone4Doc*>(scoreTemplate->GetNextDoc(pos));
            if (document == nullptr || std::strcmp(document->GetPathName(), scorePath) != 0)
                continue;
            found = true;
            result = save(*document);
        }
    }
    if (found)
        return result;
    std::set<CDocument*> openBefore;
    app->ForEachDocument([&openBefore](CDocument* document) { openBefore.insert(document); });
    CDocument* opened = app->OpenDocumentFile(scorePath);
    if (opened == nullptr)
        return 0;
    if (auto* document = dynamic_cast<CQuillatone4Doc*>(opened))
        result = save(*document);
    // A document the user had open under another spelling of the path
    // stays open.
    if (openBefore.count(opened) == 0)
        opened->OnCloseDocument();
    return result;
}

} // namespace

int QNCD_Callback(const char* scorePath, const char* midiPath)
{
    return WithScoreDocument(scorePath,
                             [midiPath](CQuillatone4Doc& document) { return document.AutoSaveAsMidi(midiPath); });
}

int QNCD_Callback2(const char* scorePath, const char* audioPath)
{
    return WithScoreDocument(scorePath, [audioPath](CQuillatone4Doc& document) { return SaveAudio(document, audioPath); });
}

} // namespace qn
