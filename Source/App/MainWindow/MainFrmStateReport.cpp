// The state report: with the environment variable QN_STATE_REPORT naming a
// folder, the program waits until a document window shows its page in the
// status bar (or 20 seconds have passed), writes "window.png" (a picture of
// the main window) and "state.txt" (its windows, menu bar and status texts)
// there, and closes.  With QN_STATE_REPORT_LIVE set as well it stays open
// and writes "state.txt" again whenever the state changes, with the
// documents, the open menus and the shown message boxes and dialogs, so
// that a test can drive the program by the keyboard and the mouse and read
// what it did.  A live report paints and encodes "window.png" only when a
// reader asks for it by creating "picture.wanted" in the folder: the
// program then writes the picture of that moment and removes the file.
// Grabbing and encoding the window on every change cost as much processor
// time as the work being watched.  Tests start the real program this way.
// A live report walks the score (its lines, the measures it marks) only
// when the program handled something since the last walk that may have
// changed it: the walk's text is kept with what it was made from.  A live
// report walks a long score's lines a few pages at a time, with the
// program's events handled between (a click that comes meanwhile is not
// kept waiting for the walk of every page), and writes its text once the
// walk has reached the last page; a change of the score meanwhile starts
// the walk again.  A live report composes its text only when the program
// handled an event since the last (any but the report's own timers'), an
// event loop began or ended, or another thread changed what it lists (the
// calls recorded, the last run's pages), and once a second besides: an idle
// program's report costs a look at a few numbers.
#include "MainFrm.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyleOptionTitleBar>

#include "EMFFrame.h"
#include "App/ImageEditor/Document/ImageDoc.h"
#include "App/ImageEditor/Document/ImageView.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacMFC/Controls/QNQtSplitter.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/PaletteBar.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Mac/MacMFC/Controls/ToolSearch.h"
#include "App/Document/Quillatone4Doc.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Playback/MidiPlayState.h"
#include "MIDI/Playback/MidiState.h"
#include "App/View/Quillatone4View.h"
#include "App/MidiViews/MidiEventList.h"
#include "App/MidiViews/MidiKaraokeView.h"
#include "App/MidiViews/MidiPianoRoll.h"
#include "Dialogs/Base/DialogUndoRedo.h"
#include <QtWidgets/QAbstractScrollArea>
#include "Recognition/Run/Recognition.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"
#include "Score/Chunks/Chunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Editor/TextEditor.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/ControllerRect.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "UI/Views/QNRuler.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace qn {

namespace {

constexpr int kPollMilliseconds = 100;
constexpr int kGiveUpMilliseconds = 20000;
// The file a reader of a live report creates to ask for a picture.
constexpr char kPictureWantedFile[] = "picture.wanted";

// The score walks the reports made (the live report's kept text counts none).
std::uint64_t theScoreWalks = 0;
// The listings of a page's symbols the reports made (likewise).
std::uint64_t thePageListings = 0;
// The texts the live reports composed.
std::uint64_t theTextsComposed = 0;
// The report's periods a live report that finds nothing changed lets pass
// without composing its text.
constexpr int kMostQuietPeriods = 9;
// The calls into stand-ins a report lists, the newest.
constexpr std::size_t kCallsListed = 200;

// Counts the events the program handles that may change a score: every one
// but the timers', the painting's and the object tree's bookkeeping (a
// timer started adds a child to the event dispatcher).  A change a timer makes goes through
// the history or the layout, which the walk's key holds as well.
class EventCounter : public QObject
{
public:
    explicit EventCounter(QObject* parent) : QObject(parent)
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }

    std::uint64_t GetCount() const { return m_count; }
    // Every event handled but the timer events of `own` (the report's own
    // periods): an idle program handles none.
    std::uint64_t GetActivity() const { return m_activity; }
    void SetOwnTimers(std::vector<const QObject*> own) { m_own = std::move(own); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Timer || std::find(m_own.begin(), m_own.end(), watched) == m_own.end())
            ++m_activity;
        switch (event->type()) {
        case QEvent::Timer:
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
        case QEvent::ChildRemoved:
            break;
        default:
            ++m_count;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::uint64_t m_count = 0;
    std::uint64_t m_activity = 0;
    std::vector<const QObject*> m_own;
};

// What may change a live report's text though no event reached the
// program's thread: the events handled, the event loops running (the rest
// of an event's work after a nested loop of it ends), and what other
// threads write: the calls recorded, the last run's pages.
struct QuietMark
{
    std::uint64_t activity = 0;
    int loops = 0;
    std::vector<std::string> calls;
    std::vector<int> runPages;

    bool operator==(const QuietMark& other) const
    {
        return std::tie(activity, loops, calls, runPages) ==
               std::tie(other.activity, other.loops, other.calls, other.runPages);
    }
};

// What a score walk's text was made from: the score and its window, the
// layout, the history, the document's modified state and the events handled.
struct ScoreWalkKey
{
    const void* score = nullptr;
    const void* context = nullptr;
    const void* lastOperation = nullptr;
    unsigned int scoreLayout = 0;
    unsigned int contextLayout = 0;
    int pages = 0;
    unsigned int undoSteps = 0;
    unsigned int redoSteps = 0;
    unsigned int historySteps = 0;
    int modified = 0;
    std::uint64_t events = 0;

    bool operator==(const ScoreWalkKey& other) const
    {
        return std::tie(score, context, lastOperation, scoreLayout, contextLayout, pages, undoSteps, redoSteps,
                        historySteps, modified, events) ==
               std::tie(other.score, other.context, other.lastOperation, other.scoreLayout, other.contextLayout,
                        other.pages, other.undoSteps, other.redoSteps, other.historySteps, other.modified,
                        other.events);
    }
};

// The text of the last score walk with its key.
struct ScoreWalk
{
    bool made = false;
    ScoreWalkKey key;
    QString lines;          // the score's lines and the tablature's frets
    QStringList marked;     // the measures the score marks, sorted
};

// What the listing of the current page's staves and symbols was made
// from: the score walk's key, the page, the zoom, where the page area lies
// on the screen, and of each staff of the page its hit and velocity
// rectangles' counts (the rectangles are made as the page is drawn).
struct PageListingKey
{
    ScoreWalkKey walk;
    const void* page = nullptr;
    double zoom = 0.0;
    QPoint origin;
    std::vector<std::uintptr_t> staves;

    bool operator==(const PageListingKey& other) const
    {
        return walk == other.walk && page == other.page && zoom == other.zoom && origin == other.origin &&
               staves == other.staves;
    }
};

// The text of the last page listing with its key.
struct PageListing
{
    bool made = false;
    PageListingKey key;
    QString text;
};

// A walk of the score's lines under way, a few pages at a time.
struct PendingWalk
{
    bool started = false;
    ScoreWalkKey key;       // what the score stood at when the walk began
    int nextPage = 0;
    int tablatureFrets = 0;
    QString lines;
};

// A live report's state between its writes.
struct LiveReport
{
    QString lastText;       // the text written last
    EventCounter* events = nullptr;
    ScoreWalk walk;
    PendingWalk pending;
    PageListing page;
    // Runs the report again at once while a walk is under way (a timer's
    // event, which the event counter leaves out).
    QTimer* resume = nullptr;
    // What the text written last was composed from, and the periods let
    // pass since.
    bool marked = false;
    QuietMark mark;
    int quietPeriods = 0;
};

// What a live report's text stands on now besides the widgets.
QuietMark MarkNow(const LiveReport& report)
{
    QuietMark mark;
    mark.activity = report.events != nullptr ? report.events->GetActivity() : 0;
    mark.loops = QThread::currentThread()->loopLevel();
    mark.calls = PeekStandInCalls(kCallsListed);
    mark.runPages = CRecognition::GetLastRunPages();
    return mark;
}

// The shown document window's status bar once its page pane is written.
CStatusBarMac* ReadyStatusBar(CMainFrame* frame)
{
    CFrameWnd* active = frame->GetActiveFrame();
    if (active == nullptr || active == frame)
        return nullptr;
    CStatusBarMac* bar = frame->GetShownStatusBar();
    if (bar == nullptr || bar->GetPaneText(1).IsEmpty())
        return nullptr;
    return bar;
}

// An image document's pages, its current page with its size and bits per
// pixel, the tool, and whether there is something to undo and to redo.
void WriteImageDocument(const CImageDoc& doc, QTextStream& out)
{
    const IMGSTRUCT* page = doc.GetCurrPage();
    out << "image document: pages " << doc.GetNumPages() << " | page " << doc.GetPageNum() + 1 << " | size "
        << (page != nullptr ? GetWidth(page) : 0) << 'x' << (page != nullptr ? GetHeight(page) : 0) << " | bits "
        << (page != nullptr ? GetBitCount(page) : 0) << " | mode " << doc.GetEditMode() << " | undo "
        << (doc.CanUndo() ? 1 : 0) << " | redo " << (doc.CanRedo() ? 1 : 0) << '\n';
}

// A score document's playback: playing or not, the play time in ticks (a
// take's start while it counts in), the pitches of the notes lit now, and
// during a take's count-in the ticks of it still to come.
void WritePlayback(CQuillatone4Doc& doc, QTextStream& out)
{
    const CMidi* midi = doc.GetMidi();
    const CMidiState* state = midi != nullptr ? midi->GetState() : nullptr;
    if (state == nullptr)
        return;
    out << "playback: playing " << (midi->IsPlaying() ? 1 : 0) << " | time "
        << static_cast<qlonglong>(state->GetShownPlayTime()) << " | lit";
    if (const CMidiPlayState* play = state->GetPlayState())
        for (const CMidiLocation& lit : play->GetHighlighted())
            if (const auto* note = dynamic_cast<const CMidiNote*>(lit.GetEvent()))
                out << ' ' << note->GetPitch();
    if (const std::int64_t countIn = state->GetCountInLeft(); countIn > 0)
        out << " | count-in " << static_cast<qlonglong>(countIn);
    out << '\n';
}

// A screen rectangle as "x y w h".
void WritePlace(const QRect& place, QTextStream& out)
{
    out << place.x() << ' ' << place.y() << ' ' << place.width() << ' ' << place.height();
}

QString Place(const QRect& place)
{
    QString text;
    QTextStream out(&text);
    WritePlace(place, out);
    out.flush();
    return text;
}

// The live part of the report: every document with its path and modified
// state, the items of every shown menu with their place on the screen, and
// the shown message boxes and dialogs.
// A message box: its title and text, its own window (and 1 while it takes
// the keyboard: its title is the program's, as the main window's may be)
// and its buttons where a pointer finds them.
void WriteMessageBox(const QWidget& box, const QString& text, const QList<QAbstractButton*>& buttons,
                     QTextStream& out)
{
    out << "message: " << box.windowTitle() << " | " << QString(text).replace('\n', ' ') << '\n';
    out << "message window: " << box.winId() << " | " << (box.isActiveWindow() ? 1 : 0) << '\n';
    for (const QAbstractButton* button : buttons) {
        const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
        out << "message button: " << button->text() << " | " << place.x() << ' ' << place.y() << ' '
            << place.width() << ' ' << place.height() << '\n';
    }
}

// The shown top-level widgets (menus, message boxes, dialogs, the main
// window), in the order their windows were made.  Each has a window of the
// platform; the application's list of top-level widgets walks every widget
// of the program (thousands, the tool pages' buttons) on every report.
QList<QWidget*> ShownTopLevelWidgets()
{
    QList<QWidget*> shown;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->handle() == nullptr)
            continue; // never shown: no widget of it shows
        QWidget* widget = QWidget::find(window->winId());
        if (widget != nullptr && widget->isWindow() && widget->windowType() != Qt::Desktop && widget->isVisible())
            shown << widget;
    }
    return shown;
}

void WriteLiveState(QWidget* window, QTextStream& out)
{
    if (auto* bar = window->findChild<QMenuBar*>()) {
        for (QAction* action : bar->actions()) {
            const QRect place = bar->actionGeometry(action).translated(bar->mapToGlobal(QPoint(0, 0)));
            out << "menu bar item: " << action->text() << " | " << place.x() << ' ' << place.y() << ' '
                << place.width() << ' ' << place.height() << '\n';
        }
    }
    if (CWinApp* app = AfxGetApp()) {
        POSITION tpos = app->GetFirstDocTemplatePosition();
        while (tpos != nullptr) {
            CDocTemplate* docTemplate = app->GetNextDocTemplate(tpos);
            POSITION dpos = docTemplate != nullptr ? docTemplate->GetFirstDocPosition() : nullptr;
            while (dpos != nullptr) {
                CDocument* doc = docTemplate->GetNextDoc(dpos);
                out << "document: " << QString(doc->GetTitle()) << " | " << QString(doc->GetPathName())
                    << " | modified " << doc->GetModifiedState() << '\n';
                if (auto* image = dynamic_cast<CImageDoc*>(doc))
                    WriteImageDocument(*image, out);
                if (auto* score = dynamic_cast<CQuillatone4Doc*>(doc))
                    WritePlayback(*score, out);
            }
        }
    }
    // The window that takes the keyboard (the X focus as Qt sees it) and
    // the widget in it that has the focus.
    if (QWidget* keyboard = QApplication::activeWindow())
        out << "keyboard window: " << keyboard->windowTitle() << '\n';
    if (QWidget* focus = QApplication::focusWidget())
        out << "focus widget: " << focus->metaObject()->className() << '\n';
    for (QWidget* top : ShownTopLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(top)) {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator() || !action->isVisible())
                    continue;
                const QRect place = menu->actionGeometry(action).translated(menu->mapToGlobal(QPoint(0, 0)));
                out << "menu item: " << action->text() << " | " << place.x() << ' ' << place.y() << ' '
                    << place.width() << ' ' << place.height() << " | " << (action->isEnabled() ? 1 : 0) << '\n';
                if (action->isCheckable() && action->isChecked())
                    out << "checked menu item: " << action->text() << '\n';
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(top)) {
            WriteMessageBox(*box, box->text(), box->buttons(), out);
        } else if (top->objectName() == QLatin1String("CCheckedMessageBox")) {
            // The program's own message box: its message and shown buttons.
            const auto* text = top->findChild<QLabel*>(QStringLiteral("label2"));
            QList<QAbstractButton*> buttons;
            for (QAbstractButton* button : top->findChildren<QAbstractButton*>())
                if (button->isVisible() && qobject_cast<QCheckBox*>(button) == nullptr)
                    buttons << button;
            WriteMessageBox(*top, text != nullptr ? text->text() : QString(), buttons, out);
        } else if (qobject_cast<QDialog*>(top) != nullptr) {
            out << "dialog: " << top->windowTitle() << '\n';
            // Its named buttons, lists, tables, combo boxes, line edits,
            // sliders, spin boxes and drawn panels where a pointer finds
            // them; a slider or spin box with its value.
            for (const QWidget* child : top->findChildren<QWidget*>()) {
                const auto* slider = qobject_cast<const QAbstractSlider*>(child);
                const auto* spin = qobject_cast<const QSpinBox*>(child);
                const auto* combo = qobject_cast<const QComboBox*>(child);
                if (child->objectName().isEmpty() || !child->isVisible() ||
                    (qobject_cast<const QAbstractButton*>(child) == nullptr &&
                     qobject_cast<const QAbstractItemView*>(child) == nullptr && combo == nullptr &&
                     qobject_cast<const QLineEdit*>(child) == nullptr && slider == nullptr && spin == nullptr &&
                     !child->inherits("qn::QNQtPaintFrame")))
                    continue;
                const QRect place(child->mapToGlobal(QPoint(0, 0)), child->size());
                out << "dialog widget: " << child->objectName() << " | " << place.x() << ' ' << place.y() << ' '
                    << place.width() << ' ' << place.height() << " | " << (child->isEnabled() ? 1 : 0);
                if (slider != nullptr)
                    out << " | " << slider->value();
                else if (spin != nullptr)
                    out << " | " << spin->value();
                out << '\n';
                if (combo != nullptr) {
                    out << "dialog combo: " << child->objectName() << " | " << combo->currentText() << '\n';
                    // Its list while it is open, where a pointer finds it.
                    const QAbstractItemView* list = combo->view();
                    if (list != nullptr && list->isVisible())
                        out << "dialog combo list: " << child->objectName() << " | "
                            << Place(QRect(list->mapToGlobal(QPoint(0, 0)), list->size())) << '\n';
                }
            }
            // Its named labels with their texts (what an information
            // window shows).
            for (const QLabel* label : top->findChildren<QLabel*>())
                if (!label->objectName().isEmpty() && label->isVisible())
                    out << "dialog label: " << label->objectName() << " | "
                        << QString(label->text()).replace('\n', ' ') << '\n';
            // The rows of its lists: list, row, text (tabs as " / "), place
            // and check state.
            for (const QListWidget* list : top->findChildren<QListWidget*>()) {
                if (list->objectName().isEmpty() || !list->isVisible())
                    continue;
                for (int row = 0; row < list->count(); ++row) {
                    const QListWidgetItem* item = list->item(row);
                    const QRect rect = list->visualItemRect(item);
                    if (rect.isEmpty() || !list->viewport()->rect().intersects(rect))
                        continue;
                    const QRect place(list->viewport()->mapToGlobal(rect.topLeft()), rect.size());
                    out << "dialog list row: " << list->objectName() << " | " << row << " | "
                        << item->text().replace('\t', QStringLiteral(" / ")) << " | " << Place(place) << " | "
                        << (item->checkState() == Qt::Checked ? 1 : 0) << '\n';
                }
            }
            // Its command buttons (the symbol selector's tools): command,
            // place and whether the button shows checked.
            for (const CQNToolBtn* button : top->findChildren<CQNToolBtn*>()) {
                if (!button->isVisible() || button->GetCommandID() == 0)
                    continue;
                out << "dialog command: " << button->GetCommandID() << " | "
                    << Place(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())) << " | "
                    << (button->isChecked() ? 1 : 0) << '\n';
            }
        }
    }
}


// The palettes: the active tool, the commands on for the editor, and every
// button of the bars with its place on the screen, the command's state byte
// and whether the button shows checked.
void WritePalettes(QTextStream& out)
{
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    out << "palette active: " << palettes->GetActiveCommand() << '\n';
    // The cursor identifier the editor asked for last.
    out << "palette cursor: " << palettes->GetCursorId() << '\n';
    out << "palette on:";
    for (unsigned int id = CEMFPalettes::kFirstCommand; id <= CEMFPalettes::kLastCommand; ++id)
        if (palettes->IsCommandOn(id))
            out << ' ' << id;
    out << '\n';
    for (CEMFPalettes::PaletteBar which : {CEMFPalettes::kRestsBar, CEMFPalettes::kNotesBar, CEMFPalettes::kStackBar}) {
        CPaletteBar* bar = palettes->GetBar(which);
        if (bar == nullptr || !bar->isVisible())
            continue;
        for (QAction* action : bar->actions()) {
            auto* button = qobject_cast<CQNToolBtn*>(bar->widgetForAction(action));
            if (button == nullptr || !button->isVisible())
                continue;
            const unsigned int id = button->GetCommandID();
            out << "palette button: " << id << " | "
                << Place(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())) << " | 0x"
                << QString::number(palettes->GetCommandState(id), 16) << ' ' << (button->isChecked() ? 1 : 0)
                << '\n';
        }
    }
}

// The tabs of the tool pages with their place on the screen, and each shown
// command button of the current page: its command, place and whether it is
// enabled.
void WriteToolPages(const CBlueTabBar& tabs, QTextStream& out)
{
    const detail::QNQtBlueTabWidget* pages = tabs.GetTabs();
    if (pages == nullptr || !tabs.isVisible())
        return;
    const QTabBar* bar = pages->GetBlueTabBar();
    for (int i = 0; bar != nullptr && i < bar->count(); ++i)
        out << "tool tab: " << bar->tabText(i) << " | "
            << Place(QRect(bar->mapToGlobal(bar->tabRect(i).topLeft()), bar->tabRect(i).size())) << '\n';
    const QWidget* page = tabs.GetTabWidget(static_cast<unsigned int>(tabs.GetCurrentTab()));
    if (page == nullptr)
        return;
    for (const CQNToolBtn* button : page->findChildren<CQNToolBtn*>()) {
        if (!button->isVisible() || button->GetCommandID() == 0)
            continue;
        out << "tool button: " << button->GetCommandID() << " | "
            << Place(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())) << " | "
            << (button->isEnabled() ? 1 : 0) << '\n';
        if (button->isChecked())
            out << "checked tool button: " << button->GetCommandID() << '\n';
    }
}

// The measure of a symbol as "staff.system" (both from 0), "?" for none.
void WriteMeasureName(CChunk* chunk, QTextStream& out)
{
    const auto* note = dynamic_cast<CNoteChunk*>(chunk);
    const CMeasure* measure = note != nullptr ? note->GetParentMeasure() : CSelection::MeasureOfChunk(chunk);
    // A key signature by the measure where it begins.
    if (const auto* key = dynamic_cast<CKeySignatureChunk*>(chunk); key != nullptr && !key->GetMeasures().empty())
        measure = key->GetMeasures().front();
    if (measure == nullptr || measure->GetStaff() == nullptr || measure->GetSystem() == nullptr)
        out << '?';
    else
        out << measure->GetStaff()->GetIndex() << '.' << measure->GetSystem()->GetPosition();
}

QString MeasureName(CChunk* chunk)
{
    QString text;
    QTextStream out(&text);
    WriteMeasureName(chunk, out);
    out.flush();
    return text;
}

// The four letters of a symbol's kind.
void WriteKindName(const CChunk* chunk, QTextStream& out)
{
    const uint32_t type = chunk->GetType();
    for (int shift = 24; shift >= 0; shift -= 8)
        out << QChar(static_cast<char>((type >> shift) & 0xFF));
}

QString KindName(const CChunk* chunk)
{
    QString name;
    QTextStream out(&name);
    WriteKindName(chunk, out);
    out.flush();
    return name;
}

// Where a note or rest stands in its measure, after " | ": its time
// position and, for a stem, the staff pitches of its notes (hexadecimal);
// nothing for other symbols.
void WriteTimeAndPitches(CChunk* chunk, QTextStream& out)
{
    const auto* symbol = dynamic_cast<CDurationChunk*>(chunk);
    if (symbol == nullptr)
        return;
    out << " | time " << symbol->GetTimePos();
    if (const auto* stem = dynamic_cast<CStemChunk*>(chunk)) {
        out << " pitch";
        for (const CNoteChunk* note : stem->GetNotes().GetList())
            out << ' ' << QString::number(note->GetPitch() & 0xFFFF, 16);
    }
}

// A text's lines joined by " / ".
QString TextLines(const CTextData& data)
{
    QStringList lines;
    for (const CString& line : data.GetLines())
        lines << QString(line);
    return lines.join(" / ");
}

// The texts and lyric syllables of a laid-out staff's measures: "text:
// measure | lines" and "lyric: measure | time T line L | text | separator".
void WriteTextsAndLyrics(const CENFStaff& staff, QTextStream& out)
{
    for (CMeasure* measure : staff.GetMeasures()) {
        if (measure == nullptr)
            continue;
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (const auto* text = dynamic_cast<const CTextChunk*>(chunk))
                out << "text: " << MeasureName(chunk) << " | " << TextLines(text->GetData()) << '\n';
        for (CVerticalEventChunk* event : measure->GetVerticalEvents())
            for (int line = 0; line < event->GetNumLyricLines(); ++line) {
                const CLyricSyllabe syllable = event->GetLyric(line);
                if (syllable.IsEmpty())
                    continue;
                out << "lyric: " << MeasureName(event) << " | time " << event->GetTimePos() << " line " << line
                    << " | " << QString(syllable.GetText()) << " | " << QChar(syllable.GetSeparator()) << '\n';
            }
    }
}

// Every line of the score in page order: its page, its staves (ossias
// not counted), its measures, the notes of its stems, the ties they
// start, the slurs, hairpins and tuplets begun in its measures, the
// barlines that begin an ending, its rests, the measures its
// multi-measure rests stand for, the events with an arpeggio and the
// dynamics marks by the names they show; then the frets of the
// tablature staves' stems, over the whole score.
void WriteScoreLinesOfPage(CScoreContext& context, int index, QTextStream& out, int& tablatureFrets)
{
    {
        const CENFPage* scorePage = context.GetPageInScore(index);
        for (int line = 0; scorePage != nullptr && line < scorePage->GetNumOfSystems(); ++line)
            if (const CENFSystem* system = scorePage->GetENFSystem(line)) {
                std::size_t notes = 0;
                int ties = 0;
                int slurs = 0;
                int hairpins = 0;
                int tuplets = 0;
                int rests = 0;
                int multiRest = 0;
                int arpeggios = 0;
                std::map<int, int> dynamics;   // kind: marks
                std::set<const CBarlineChunk*> endings;
                const auto count = [](const CMeasure& measure, uint32_t type) {
                    int found = 0;
                    for (const CMeasureChunk* c = measure.GetFirstChunk(type); c != nullptr;
                         c = measure.GetNextChunk(c, type))
                        ++found;
                    return found;
                };
                for (int m = 0; m < system->GetNumOfSystems(); ++m) {
                    const CSystem* column = system->GetSystem(m);
                    if (column == nullptr)
                        continue;
                    multiRest += column->GetMultiRest() > 0 ? column->GetMultiRest() : 0;
                    for (const CBarlineChunk* barline : {column->GetBegBarline(), column->GetEndBarline()})
                        if (barline != nullptr && barline->GetAltRepeatNum() != 0)
                            endings.insert(barline);
                    for (int s = 0; s < column->GetNumOfMeasures(); ++s) {
                        const CMeasure* measure = column->GetMeasureRef(s);
                        if (measure == nullptr)
                            continue;
                        for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr;
                             d = measure->GetNextStem(d))
                            if (const auto* stem = dynamic_cast<const CStemChunk*>(d)) {
                                notes += stem->GetNotes().GetList().size();
                                for (const CNoteChunk* note : stem->GetNotes().GetList())
                                    ties += note->GetTie(1) != nullptr ? 1 : 0;
                            } else if (dynamic_cast<const CRestChunk*>(d) != nullptr) {
                                ++rests;
                            }
                        for (const CMeasureChunk* c = measure->GetFirstChunk(CDynaSymbolChunk::kType); c != nullptr;
                             c = measure->GetNextChunk(c, CDynaSymbolChunk::kType))
                            if (const auto* mark = dynamic_cast<const CDynaSymbolChunk*>(c))
                                ++dynamics[mark->GetKind()];
                        for (CMeasureChunk* c : measure->GetChunks())
                            if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(c)) {
                                arpeggios += event->GetArpeggio() != nullptr ? 1 : 0;
                                for (const CDurationChunk* voice : event->GetVoices())
                                    if (const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(voice))
                                        tablatureFrets += tab->GetNotesCount();
                            }
                        slurs += count(*measure, CSlurChunkData::kBeginType);
                        hairpins += count(*measure, CHairpinChunkData::kBeginType) +
                                    count(*measure, CCrescendoChunkData::kBeginType);
                        tuplets += count(*measure, CTupletChunkData::kBeginType);
                    }
                }
                out << "score line: " << index + 1 << " | staves " << system->GetNumENFNoOssiaStaffs()
                    << " | measures " << system->GetNumOfSystems() << " | notes " << notes << " | ties " << ties
                    << " | slurs " << slurs << " | hairpins " << hairpins << " | tuplets " << tuplets
                    << " | endings " << endings.size() << " | rests " << rests << " | multirest " << multiRest
                    << " | arpeggios " << arpeggios;
                // The dynamics marks by the names they show.
                for (const auto& [kind, marks] : dynamics)
                    out << " | "
                        << (kind >= 0 && kind < kDynaTypeCount && kDynaTypes[kind].name != nullptr ? kDynaTypes[kind].name
                                                                                                 : "dynamic")
                        << ' ' << marks;
                out << '\n';
            }
    }
}

// The line after every page's: the frets of the tablature staves' stems,
// over the whole score.
void WriteTablatureFrets(int tablatureFrets, QTextStream& out)
{
    out << "tablature frets: " << tablatureFrets << '\n';
}

void WriteScoreLines(CScoreContext& context, QTextStream& out)
{
    int tablatureFrets = 0;
    for (int index = 0; index < context.GetNumberOfPagesInScore(); ++index)
        WriteScoreLinesOfPage(context, index, out, tablatureFrets);
    WriteTablatureFrets(tablatureFrets, out);
}

// A measure as "staff.system", "?" where it is not placed.
QString WholeMeasureName(const CMeasure* measure)
{
    return measure->GetStaff() != nullptr && measure->GetSystem() != nullptr
               ? QString("%1.%2").arg(measure->GetStaff()->GetIndex()).arg(measure->GetSystem()->GetPosition())
               : QString("?");
}

// The measures the current part marks as selected as a whole (what a
// Delete takes), sorted.
QStringList MarkedMeasures(CScoreContext& context)
{
    QStringList marked;
    // No flag of a measure or symbol is on: the walk would find none.
    if (!CScoreObject::AnySelected())
        return marked;
    if (CPart* part = context.GetCurrentPart()) {
        CSelection all;
        part->FindAllMeasures(&all, -1, -1, -1);
        for (const CMeasure* measure : all.GetMeasures())
            if (measure->IsMeasureSelected())
                marked << WholeMeasureName(measure);
    }
    marked.sort();
    return marked;
}

// What a score walk of the view's score would be made from now.
ScoreWalkKey KeyOfScoreWalk(CQuillatone4View& view, CScoreContext& context, LiveReport* live)
{
    ScoreWalkKey key;
    key.score = context.m_pScore;
    key.context = &context;
    key.scoreLayout = context.m_pScore != nullptr ? context.m_pScore->GetLayoutGeneration() : 0;
    key.contextLayout = context.GetLayoutGeneration();
    key.pages = context.GetNumberOfPagesInScore();
    if (CQuillatone4Doc* doc = view.GetDocument()) {
        CUndoManager& history = doc->GetUndoManager();
        key.lastOperation = history.GetLastOperation();
        key.undoSteps = history.GetUndoStackLength();
        key.redoSteps = history.GetRedoStackLength();
        key.historySteps = history.GetHistorySteps();
        key.modified = doc->GetModifiedState();
    }
    key.events = live != nullptr && live->events != nullptr ? live->events->GetCount() : 0;
    return key;
}

// Whether two keys tell the same score: all but the events handled, which
// change with every mouse move.
bool SameScore(const ScoreWalkKey& a, const ScoreWalkKey& b)
{
    ScoreWalkKey c = b;
    c.events = a.events;
    return a == c;
}

// The time a live report's walk of the lines takes before it lets the
// program handle its events (it walks one page at least).
constexpr qint64 kWalkSliceNanoseconds = 1000000;

// The score walks' text: a live report's kept one while its key holds,
// else made again (into the live report's, or into `fresh`).  A live
// report walks the lines for a slice of time and gives null while the
// walk has pages left; the walk goes on when asked again, and begins again
// when the score changed meanwhile.  A walk that ends carries the key it
// began with: events handled during it bring one walk more.
const ScoreWalk* WalkScore(CQuillatone4View& view, CScoreContext& context, LiveReport* live, ScoreWalk& fresh)
{
    const ScoreWalkKey key = KeyOfScoreWalk(view, context, live);
    ScoreWalk& walk = live != nullptr ? live->walk : fresh;
    if (live != nullptr && live->walk.made && live->walk.key == key)
        return &walk;
    if (live == nullptr) {
        ++theScoreWalks;
        walk.made = true;
        walk.key = key;
        walk.lines.clear();
        QTextStream out(&walk.lines);
        WriteScoreLines(context, out);
        out.flush();
        walk.marked = MarkedMeasures(context);
        return &walk;
    }
    PendingWalk& pending = live->pending;
    if (!pending.started || !SameScore(pending.key, key)) {
        pending = PendingWalk();
        pending.started = true;
        pending.key = key;
    }
    QElapsedTimer slice;
    slice.start();
    {
        QTextStream out(&pending.lines);
        const int pages = context.GetNumberOfPagesInScore();
        do {
            if (pending.nextPage < pages)
                WriteScoreLinesOfPage(context, pending.nextPage++, out, pending.tablatureFrets);
        } while (pending.nextPage < pages && slice.nsecsElapsed() < kWalkSliceNanoseconds);
        if (pending.nextPage < pages)
            return nullptr;
        WriteTablatureFrets(pending.tablatureFrets, out);
    }
    ++theScoreWalks;
    walk.made = true;
    walk.key = pending.key;
    walk.lines = std::move(pending.lines);
    walk.marked = MarkedMeasures(context);
    pending = PendingWalk();
    return &walk;
}

// The current page's staves (their lines on the screen, their texts and
// lyrics), the velocity lanes' rectangles while they are made and the
// symbols' hit rectangles with the tool that makes each symbol.
void WritePageListing(CScoreContext& context, const CENFPage& page, QTextStream& out,
                      const std::function<QRect(const CRect&)>& onScreen,
                      const std::function<void(CStaffRect*, QTextStream&)>& symbolLine)
{
    CScoreDC& pages = context.GetPagesDC();
    // A long page lists its first symbols only.
    constexpr int kMostSymbols = 400;
    int listed = 0;
    for (int line = 0; line < page.GetNumOfSystems(); ++line) {
        const CENFSystem* system = page.GetENFSystem(line);
        for (int index = 0; system != nullptr && index < system->GetNumOfStaffs(); ++index) {
            CENFStaff* staff = system->GetStaff(index);
            if (staff != nullptr && staff->GetStaff() != nullptr) {
                // The staff's lines on the screen: from its left to its right
                // end, from the top line to the bottom line.
                pages.SetCurrentStaff(staff);
                const double zoom = context.GetZoom() > 0.0 ? context.GetZoom() : 100.0;
                const CRect lines(static_cast<int>(staff->GetRect().left * zoom / 100.0),
                                  pages.GetScaledPosForPitch(0x8008 | CScoreDC::kSelectorOwn),
                                  static_cast<int>(staff->GetRect().right * zoom / 100.0),
                                  pages.GetScaledPosForPitch(0x8000 | CScoreDC::kSelectorOwn));
                // Then its number of lines and whether it is a tablature.
                const CMeasure* first = staff->GetMeasures().empty() ? nullptr : staff->GetMeasures().front();
                out << "staff: " << staff->GetStaff()->GetIndex() << " | " << Place(onScreen(lines)) << " | "
                    << (first != nullptr ? first->GetNumStaffLines() : 0) << " | "
                    << (staff->GetStaff()->IsTabulature() ? "tablature" : "notes") << '\n';
                WriteTextsAndLyrics(*staff, out);
            }
            // The velocity lane's rectangles while it is made: the chord's
            // measure, the rectangle on the screen, the chord's velocity.
            if (staff != nullptr && staff->AreVelocityRectanglesMade())
                for (int index : staff->GetVelocityRects()) {
                    const CVelocityControllerRect* lane = staff->GetVelocityRectAt(index);
                    auto* chord = lane != nullptr ? dynamic_cast<CVerticalEventChunk*>(lane->GetChunk()) : nullptr;
                    if (chord == nullptr)
                        continue;
                    out << "velocity: " << MeasureName(chord) << " | "
                        << Place(onScreen(context.GetDeviceRect(staff, lane->m_nLeft, lane->m_nTop, lane->m_nRight,
                                                                 lane->m_nBottom)))
                        << " | " << chord->GetVelocity() << '\n';
                }
            for (int r = 0; staff != nullptr && r < static_cast<int>(staff->GetSymbolRects().size()); ++r) {
                CStaffRect* rect = staff->GetStaffRectAt(staff->GetSymbolRects()[static_cast<std::size_t>(r)]);
                if (rect == nullptr || rect->GetChunk() == nullptr)
                    continue;
                if (++listed > kMostSymbols)
                    return;
                out << "symbol: ";
                symbolLine(rect, out);
                out << '\n';
            }
        }
    }
}

// The active score view: its zoom and page layout, the selection (how many
// symbols, in which measures, of which kinds), the symbol under the mouse,
// and the hit rectangles of the current page with the tool that makes each
// symbol, on the screen.  False, the text left unfinished, while a live
// report's walk of the score is under way.
bool WriteScoreView(CQuillatone4View* view, QTextStream& out, LiveReport* live)
{
    out << "zoom: " << QString::number(view->GetZoom(), 'f', 4) << '\n';
    // The history: steps to undo and to redo, the caption of the last step.
    if (CQuillatone4Doc* doc = view->GetDocument()) {
        CUndoManager& history = doc->GetUndoManager();
        const COperation* last = history.GetLastOperation();
        out << "history: " << history.GetUndoStackLength() << ' ' << history.GetRedoStackLength() << " | "
            << (last != nullptr ? QString(CString::LoadString_(last->GetCaptionID()).GetString()) : QString())
            << '\n';
        // A recognized score's steps after its first display (the summary,
        // the unification, the question where to save posted): "waiting"
        // until they have run, then "done".
        if (doc->m_bRecognized)
            out << "post-recognition: " << (doc->ArePostRecogDialogsShown() ? "done" : "waiting") << '\n';
    }
    CScoreContext* context = view->GetScoreContext();
    if (context == nullptr)
        return true;
    // A long change (a new indent, a new page size ...) rebuilds the pages
    // on its worker while its progress window runs this timer: the score is
    // read again once it has finished.
    if (context->IsBusy()) {
        out << "score: busy\n";
        return true;
    }
    if (context->m_pScore != nullptr)
        out << "page layout: " << static_cast<int>(context->m_pScore->GetViewMode()) << '\n';
    // The score's title, and whether the first page draws it over its lines.
    if (context->m_pScore != nullptr && !context->m_pScore->GetTitle().IsEmpty()) {
        const CENFPage* first = context->GetNumberOfPagesInScore() > 0 ? context->GetPageInScore(0) : nullptr;
        out << "score title: " << QString(context->m_pScore->GetTitle()) << " | shown "
            << (first != nullptr && first->GetTitleHeight() != 0 ? 1 : 0) << '\n';
    }
    // The first pages' places in the workspace (zoomed pixels).
    CScoreDC& pages = context->GetPagesDC();
    for (int index = 0; index < std::min(context->GetNumberOfPagesInScore(), 6); ++index)
        out << "page: " << index + 1 << " | "
            << Place(QRect(pages.GetPageWithoutShadowRect(index).left, pages.GetPageWithoutShadowRect(index).top,
                           pages.GetPageWithoutShadowRect(index).Width(), pages.GetPageWithoutShadowRect(index).Height()))
            << '\n';
    // The numbers the first pages show (0: none).
    for (int index = 0; index < std::min(context->GetNumberOfPagesInScore(), 6); ++index)
        if (const CENFPage* shown = context->GetPageInScore(index))
            out << "page number: " << index + 1 << " | " << shown->GetShownPageNumber() << '\n';
    // The walks over the whole score, made again only when something may
    // have changed it.
    ScoreWalk fresh;
    const ScoreWalk* walk = WalkScore(*view, *context, live, fresh);
    if (walk == nullptr)
        return false;
    const ScoreWalk& walked = *walk;
    out << walked.lines;
    out << "selection:";
    if (CSelection* selection = context->GetSelection()) {
        std::map<QString, int> measures;
        std::map<QString, int> kinds;
        for (CChunk* chunk : selection->GetChunkList()) {
            ++measures[MeasureName(chunk)];
            ++kinds[KindName(chunk)];
        }
        out << ' ' << selection->GetChunkList().size() << " |";
        for (const auto& each : measures)
            out << ' ' << each.first;
        out << " |";
        for (const auto& each : kinds)
            out << ' ' << each.first << ' ' << each.second;
    } else {
        out << " 0";
    }
    out << '\n';
    // The measures selected as a whole: those the selection lists, then
    // those the score marks (what a Delete takes), by "staff.system".
    {
        QStringList listed;
        if (const CSelection* selection = context->GetSelection())
            for (const CMeasure* measure : selection->GetMeasures())
                listed << WholeMeasureName(measure);
        listed.sort();
        out << "whole measures: " << listed.join(' ') << " | " << walked.marked.join(' ') << '\n';
    }
    QWidget* widget = view->GetSafeHwnd();
    const auto onScreen = [&](const CRect& device) {
        const CPoint topLeft = view->FromPageArea(CPoint(device.left, device.top));
        return QRect(widget->mapToGlobal(QPoint(topLeft.x, topLeft.y)), QSize(device.Width(), device.Height()));
    };
    // A symbol: its kind, the tool that makes it, its measure, its place on
    // the screen, then where it stands in its measure.
    const auto symbolLine = [&](CStaffRect* rect, QTextStream& line) {
        CChunk* chunk = rect->GetChunk();
        WriteKindName(chunk, line);
        line << ' ' << chunk->GetMainCommand(rect) << ' ';
        WriteMeasureName(chunk, line);
        line << " | ";
        WritePlace(onScreen(context->GetDeviceRect(rect)), line);
        WriteTimeAndPitches(chunk, line);
    };
    // The rubber band while it is dragged: its start and end on the screen.
    if (const CSelectionRect* band = context->GetSelectionRect()) {
        const auto screen = [&](const CPoint& device) {
            const CPoint client = view->FromPageArea(device);
            return widget->mapToGlobal(QPoint(client.x, client.y));
        };
        const QPoint begin = screen(band->GetSelBegin().GetDevicePoint());
        const QPoint end = screen(band->GetSelEnd().GetDevicePoint());
        out << "rubber band: " << begin.x() << ' ' << begin.y() << ' ' << end.x() << ' ' << end.y() << '\n';
    }
    if (CStaffRect* current = context->GetCurrentRect(); current != nullptr && current->GetChunk() != nullptr) {
        out << "symbol under mouse: ";
        symbolLine(current, out);
        out << '\n';
    }
    // The text under edit: why it is edited (1 a new text, 3 to 12 a lyric
    // line) and its lines so far.
    if (const CTextEditor* editor = context->GetActiveTextEditor()) {
        out << "text editor: " << context->GetEditingReason() << " | " << TextLines(editor->GetText()) << '\n';
        // Where it stands on the screen.
        out << "text editor place: " << Place(onScreen(editor->GetRect())) << '\n';
    }
    // The rulers' markers where a press takes them: "h" or "v", the
    // identifier, the point on the screen.
    for (CQNRuler* ruler : {&view->GetHorizontalRuler(), &view->GetVerticalRuler()})
        for (const CRulerMarker& marker : ruler->GetPositions()) {
            const int along = ruler->ClientCoordinateOf(marker);
            const int across = marker.side ? CQNRuler::kBand / 4 : CQNRuler::kBand * 3 / 4;
            const QPoint at = widget->mapToGlobal(ruler->IsVertical() ? QPoint(across, along) : QPoint(along, across));
            out << "ruler marker: " << (ruler->IsVertical() ? "v " : "h ") << marker.identifier << " | " << at.x()
                << ' ' << at.y() << '\n';
        }
    CENFPage* page = context->GetCurrentPage();
    if (page == nullptr || context->m_pScore == nullptr ||
        context->GetLayoutGeneration() != context->m_pScore->GetLayoutGeneration())
        return true;
    // The page's listing, kept by a live report while what it was made from
    // holds (an idle window lists its page once).
    PageListingKey key;
    key.walk = KeyOfScoreWalk(*view, *context, live);
    key.page = page;
    key.zoom = context->GetZoom();
    const CPoint pageOrigin = view->FromPageArea(CPoint(0, 0));
    key.origin = widget->mapToGlobal(QPoint(pageOrigin.x, pageOrigin.y));
    for (int line = 0; line < page->GetNumOfSystems(); ++line) {
        const CENFSystem* system = page->GetENFSystem(line);
        for (int index = 0; system != nullptr && index < system->GetNumOfStaffs(); ++index) {
            CENFStaff* staff = system->GetStaff(index);
            key.staves.push_back(reinterpret_cast<std::uintptr_t>(staff));
            if (staff == nullptr)
                continue;
            key.staves.push_back(staff->GetSymbolRects().size());
            key.staves.push_back(staff->AreVelocityRectanglesMade() ? staff->GetVelocityRects().size() + 1 : 0);
        }
    }
    if (live != nullptr && live->page.made && live->page.key == key) {
        out << live->page.text;
        return true;
    }
    ++thePageListings;
    PageListing freshListing;
    PageListing& listing = live != nullptr ? live->page : freshListing;
    listing.made = true;
    listing.key = std::move(key);
    listing.text.clear();
    QTextStream pageOut(&listing.text);
    WritePageListing(*context, *page, pageOut, onScreen, symbolLine);
    pageOut.flush();
    out << listing.text;
    return true;
}

void WritePianoRoll(const CMidiPianoRoll& roll, QTextStream& out)
{
    const QWidget* area = roll.GetSafeHwnd();
    const auto* scroll = qobject_cast<const QAbstractScrollArea*>(area);
    const QWidget* viewport = scroll != nullptr ? scroll->viewport() : area;
    if (viewport == nullptr || roll.GetLines().empty())
        return;
    for (const CMidiMeasureRect& column : roll.GetLines().front())
        for (const auto& rect : column.GetRects()) {
            const auto* note = dynamic_cast<const CMidiNote*>(rect->m_pEvent);
            if (note == nullptr || rect->m_pPrev != nullptr)
                continue;
            const CRect bar = roll.LogicToScreen(rect->GetTiedLogicRect());
            const QPoint corner = viewport->mapToGlobal(QPoint(bar.left, bar.top));
            out << "midi note: " << note->GetPitch() << ' ' << note->GetAbsDisplayTime() << ' '
                << note->GetTotalDuration(kMidiDisplayTime) << " | "
                << Place(QRect(corner.x(), corner.y(), bar.Width(), bar.Height())) << " | "
                << (note->IsSelected() ? 1 : 0) << '\n';
        }
}

// The event list: each note row (pitch, display start, its row's place on
// the screen and whether it is selected), the in-place controls and the
// form's buttons.
void WriteEventList(CMidiEventList& list, QTextStream& out)
{
    CMidiEventListBox& box = list.GetListBox();
    auto* rows = qobject_cast<QListWidget*>(box.GetSafeHwnd());
    if (rows == nullptr)
        return;
    for (int row = 0; row < rows->count(); ++row) {
        auto* note = dynamic_cast<CMidiNote*>(box.GetRowEvent(row));
        const QRect place = rows->visualItemRect(rows->item(row));
        if (note == nullptr || !rows->viewport()->rect().intersects(place))
            continue;
        out << "event row: " << note->GetPitch() << ' ' << note->GetAbsDisplayTime() << " | "
            << Place(QRect(rows->viewport()->mapToGlobal(place.topLeft()), place.size())) << " | "
            << (rows->item(row)->isSelected() ? 1 : 0) << '\n';
        out << "event row velocity: " << note->GetPitch() << ' ' << note->GetAbsDisplayTime() << " | "
            << note->GetVelocity() << '\n';
    }
    for (int k = 0; k < CMidiEventListBox::kMaxColumns; ++k) {
        CWnd* control = box.GetControl(k);
        QWidget* widget = control != nullptr ? control->GetSafeHwnd() : nullptr;
        if (widget == nullptr || !widget->isVisible())
            continue;
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            text = combo->currentText();
        else if (auto* field = qobject_cast<QLineEdit*>(widget))
            text = field->text();
        out << "event control: " << k << " | " << Place(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()))
            << " | " << text << '\n';
    }
    for (const char* name : {"btnApply", "btnCancel", "btnNew"})
        if (QWidget* button = list.GetFormWidget(name))
            out << "event button: " << name << " | "
                << Place(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())) << '\n';
}

// Written whole or not at all: a reader never meets half a picture.  The
// picture is encoded in memory first, so that a full disk or a file-size
// limit fails our own write: Qt's PNG encoder keeps its row buffer when the
// device it writes to refuses a write.
// A live report's file replaced by one of the new bytes written beside it: a
// reader finds the old text or the new one, never a part.  Not forced to
// the disk (QSaveFile's way, a wait on the disk for every change of a text
// that is only read while the program runs).
void ReplaceLiveFile(const QString& path, const QByteArray& bytes)
{
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        QFile::remove(part);
}

void WriteWindowPicture(QWidget* window, const QDir& folder)
{
    QByteArray png;
    QBuffer encoded(&png);
    if (!encoded.open(QIODevice::WriteOnly) || !window->grab().save(&encoded, "PNG"))
        return;
    QSaveFile picture(folder.filePath("window.png"));
    if (picture.open(QIODevice::WriteOnly) && picture.write(png) == png.size())
        picture.commit();
}

// `report`, for a live report, holds the text written last (this
// report's own: a new report, in another folder, writes its first text
// whatever an earlier one wrote) and its last score walk; null for the
// report written once.
void WriteReport(CMainFrame* frame, const QDir& folder, LiveReport* report)
{
    const bool live = report != nullptr;
    QWidget* window = frame->GetSafeHwnd();
    if (window == nullptr)
        return;
    const QString wanted = folder.filePath(QString::fromLatin1(kPictureWantedFile));
    // Nothing the text lists changed since it was written: it stands, and
    // only a picture asked for is made (a walk under way goes on all the
    // same; a text older than a second is composed again all the same).
    QuietMark mark;
    const bool walking = live && report->pending.started;
    if (live) {
        mark = MarkNow(*report);
        if (!walking && report->marked && report->mark == mark && report->quietPeriods < kMostQuietPeriods) {
            ++report->quietPeriods;
            if (QFileInfo::exists(wanted)) {
                WriteWindowPicture(window, folder);
                QFile::remove(wanted);
            }
            return;
        }
        ++theTextsComposed;
        report->marked = false;
    }

    QString text;
    QTextStream out(&text);
    out << "window: " << window->windowTitle() << '\n';
    // Where the window's picture lies on the screen.
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    out << "window place: " << origin.x() << ' ' << origin.y() << ' ' << window->width() << ' ' << window->height()
        << '\n';
    for (QMdiSubWindow* sub : frame->GetMDIArea()->subWindowList()) {
        out << "document window: " << sub->windowTitle() << '\n';
        // Its title bar's close button in the window's picture, placed as
        // the sub-window places it (a frame of four pixels but when maximised).
        if (sub->isVisible() && !(sub->windowFlags() & Qt::FramelessWindowHint)) {
            QStyleOptionTitleBar bar;
            bar.initFrom(sub);
            bar.titleBarFlags = sub->windowFlags();
            bar.titleBarState = sub->windowState();
            bar.subControls = QStyle::SC_All;
            const int border = sub->isMaximized() ? 0 : 4;
            const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub);
            bar.rect = QRect(border, border, sub->width() - 2 * border, height - border);
            const QRect close =
                sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, sub);
            const QPoint at = sub->mapTo(window, close.topLeft());
            out << "document window close: " << sub->windowTitle() << " | " << at.x() << ' ' << at.y() << ' '
                << close.width() << ' ' << close.height() << '\n';
        }
    }
    // Score windows as tabs (1) or as windows (0).
    out << "document tabs: " << (frame->GetMDIArea()->viewMode() == QMdiArea::TabbedView ? 1 : 0) << '\n';
    const QList<QMdiSubWindow*> stacked = frame->GetMDIArea()->subWindowList(QMdiArea::StackingOrder);
    if (!stacked.isEmpty())
        out << "front document window: " << stacked.last()->windowTitle() << '\n';
    CFrameWnd* active = frame->GetActiveFrame();
    if (active != nullptr && active != frame && active->GetSafeHwnd() != nullptr)
        out << "active: " << active->GetSafeHwnd()->windowTitle() << '\n';
    out << "menu bar: " << frame->GetMenuBarId() << '\n';
    // The tool page shown (its bit) and the services called last that are
    // not built yet (the playback engine's, say), newest last.
    if (const CBlueTabBar* tabs = frame->GetBlueTabBar()) {
        out << "tool page: " << static_cast<unsigned int>(tabs->GetCurrentTab()) << '\n';
        WriteToolPages(*tabs, out);
    }
    // The history drop-down while shown: its history, the place of its list
    // on the screen with the height of a row, the count under it, the rows.
    if (CDialogUndoRedo* history = frame->GetUndoRedoDropDown();
        history != nullptr && history->GetSafeHwnd() != nullptr && history->GetSafeHwnd()->isVisible()) {
        QWidget* dialog = history->GetSafeHwnd();
        const auto* list = dialog->findChild<QListWidget*>(QStringLiteral("listWidget"));
        const auto* label = dialog->findChild<QLabel*>(QStringLiteral("label"));
        if (list != nullptr && label != nullptr) {
            const QWidget* rows = list->viewport();
            const int height = list->count() > 0 ? list->visualItemRect(list->item(0)).height() : 0;
            out << "undo list: " << history->m_nID << " | "
                << Place(QRect(rows->mapToGlobal(QPoint(0, 0)), rows->size())) << " | " << height << " | "
                << label->text() << '\n';
            for (int i = 0; i < list->count(); ++i)
                out << "undo list row: " << list->item(i)->text() << " | " << (list->item(i)->isSelected() ? 1 : 0)
                    << '\n';
        }
    }
    // The pages each worker of the last recognition run took.
    if (const std::vector<int> pages = CRecognition::GetLastRunPages(); !pages.empty()) {
        out << "recognition pages by worker:";
        for (int count : pages)
            out << ' ' << count;
        out << '\n';
    }
    for (const std::string& call : PeekStandInCalls(kCallsListed))
        out << "recorded call: " << QString::fromStdString(call) << '\n';
    // The editor's tool and mode (the palettes' mode word).
    out << "palette mode: 0x" << QString::number(CEMFPalettes::GetInstance()->GetModeWord(), 16) << '\n';
    WritePalettes(out);
    // The score window's panes: the scan pane's and the score pane's length.
    if (auto* editor = dynamic_cast<CEMFFrame*>(active)) {
        if (QNQtSplitter* splitter = editor->GetSplitter().GetSplitter()) {
            const QList<int> sizes = splitter->sizes();
            out << "splitter:";
            for (int size : sizes)
                out << ' ' << size;
            out << '\n';
            out << "split mode: " << editor->GetSplitter().GetSplitMode() << '\n';
        }
    }
    // The active view's place in the window's picture.
    if (active != nullptr && active != frame) {
        if (CView* view = active->GetActiveView(); view != nullptr && view->GetSafeHwnd() != nullptr) {
            const QWidget* widget = view->GetSafeHwnd();
            const QPoint place = widget->mapTo(window, QPoint(0, 0));
            out << "view: " << place.x() << ' ' << place.y() << ' ' << widget->width() << ' ' << widget->height()
                << '\n';
            // The view's mouse cursor: its Qt shape (24 for a picture) and hot spot.
            const QCursor cursor = widget->cursor();
            out << "view cursor: " << static_cast<int>(cursor.shape()) << " | " << cursor.hotSpot().x() << ' '
                << cursor.hotSpot().y() << '\n';
            // A walk of a long score's lines under way: the report is
            // written once it has ended, the program's events handled
            // between its slices.
            if (auto* scoreView = dynamic_cast<CQuillatone4View*>(view);
                scoreView != nullptr && !WriteScoreView(scoreView, out, report)) {
                if (report != nullptr && report->resume != nullptr)
                    report->resume->start();
                return;
            }
            // A piano roll: each note it shows, its pitch, start and
            // length (display ticks), its bar's place on the screen and
            // whether it is selected.
            if (auto* roll = dynamic_cast<CMidiPianoRoll*>(view))
                WritePianoRoll(*roll, out);
            if (auto* eventList = dynamic_cast<CMidiEventList*>(view))
                WriteEventList(*eventList, out);
            // The karaoke view: its window's title and the options it shows.
            if (auto* karaoke = dynamic_cast<CMidiKaraokeView*>(view))
                out << "karaoke view: " << active->GetSafeHwnd()->windowTitle() << " | size " << karaoke->GetFontSize()
                    << " | ball " << (karaoke->IsBallMode() ? 1 : 0) << " | dashes " << (karaoke->ShowsDashes() ? 1 : 0)
                    << " | frequency " << karaoke->GetBallFrequency() << '\n';
            // An image view: its zoom and the page's point under its middle.
            if (auto* imageView = dynamic_cast<CImageView*>(view)) {
                const CPoint scroll = imageView->GetDeviceScrollPosition();
                CRect client;
                imageView->GetClientRect(&client);
                const CPoint middle = imageView->DeviceToImage(
                    CPoint(scroll.x + client.Width() / 2, scroll.y + client.Height() / 2));
                out << "image view: zoom " << imageView->GetZoom() << " | middle " << middle.x << ' ' << middle.y << '\n';
            }
        }
    }
    if (CStatusBarMac* bar = frame->GetShownStatusBar()) {
        out << "status bar: " << Place(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())) << '\n';
        for (int i = 0; i < bar->GetPaneCount(); ++i)
            out << "pane " << i << ": " << QString(bar->GetPaneText(i)) << '\n';
        out << "search: " << QString(bar->GetToolSearchText()) << '\n';
        // The search's popup while it is shown: each listed tool's command
        // and its row on the screen.
        CToolSearchWidget* search = bar->GetToolSearch();
        QCompleter* completer = search != nullptr ? search->GetCompleter() : nullptr;
        QAbstractItemView* popup = completer != nullptr ? completer->popup() : nullptr;
        if (popup != nullptr && popup->isVisible()) {
            QAbstractItemModel* listed = completer->completionModel();
            for (int row = 0; row < listed->rowCount(); ++row) {
                const QModelIndex index = listed->index(row, 0);
                const QRect place = popup->visualRect(index);
                if (!popup->viewport()->rect().intersects(place))
                    continue;
                out << "search entry: " << index.data(CToolSearchModel::kCommandRole).toUInt() << " | "
                    << Place(QRect(popup->viewport()->mapToGlobal(place.topLeft()), place.size())) << " | "
                    << (popup->currentIndex() == index ? 1 : 0) << '\n';
            }
        }
    }
    if (live)
        WriteLiveState(window, out);
    out.flush();
    // A live report's picture only when a reader asks for one; the request
    // goes once the picture is written (or cannot be), after the state
    // below, so that a reader who waits for it finds both of one moment.
    const bool picture = !live || QFileInfo::exists(wanted);
    // A live report's text is written again only when something changed.
    if (!live || text != report->lastText) {
        if (live)
            report->lastText = text;
        if (live) {
            ReplaceLiveFile(folder.filePath("state.txt"), text.toUtf8());
        } else {
            QSaveFile file(folder.filePath("state.txt"));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(text.toUtf8());
                file.commit();
            }
        }
    }
    if (picture) {
        WriteWindowPicture(window, folder);
        if (live)
            QFile::remove(wanted);
    }
    // The text of a walk that has just ended lists the score as the walk
    // began: composed once more, it walks again what changed meanwhile.
    if (live && !walking) {
        report->marked = true;
        report->mark = std::move(mark);
        report->quietPeriods = 0;
    }
}

} // namespace

std::uint64_t CMainFrame::GetStateReportScoreWalks()
{
    return theScoreWalks;
}

std::uint64_t CMainFrame::GetStateReportPageListings()
{
    return thePageListings;
}

std::uint64_t CMainFrame::GetStateReportTextsComposed()
{
    return theTextsComposed;
}

void CMainFrame::StartStateReportIfAsked()
{
    const QString folderName = QString::fromLocal8Bit(qgetenv("QN_STATE_REPORT"));
    QWidget* window = GetSafeHwnd();
    if (folderName.isEmpty() || window == nullptr)
        return;
    QDir folder(folderName);
    folder.mkpath(".");
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto* timer = new QTimer(window);
    m_stateReportTimer = timer;
    timer->setInterval(kPollMilliseconds);
    const bool live = !qgetenv("QN_STATE_REPORT_LIVE").isEmpty();
    auto report = std::make_shared<LiveReport>();
    if (live) {
        report->events = new EventCounter(timer);
        report->resume = new QTimer(timer);
        report->resume->setSingleShot(true);
        report->resume->setInterval(0);
        report->events->SetOwnTimers({timer, report->resume});
        QObject::connect(report->resume, &QTimer::timeout, window,
                         [this, folder, report] { WriteReport(this, folder, report.get()); });
    }
    QObject::connect(timer, &QTimer::timeout, window, [this, timer, clock, folder, window, live, report] {
        if (live) {
            // A walk under way goes on from its own timer.
            if (report->resume == nullptr || !report->resume->isActive())
                WriteReport(this, folder, report.get());
            return;
        }
        if (ReadyStatusBar(this) == nullptr && clock->elapsed() < kGiveUpMilliseconds)
            return;
        timer->stop();
        WriteReport(this, folder, nullptr);
        window->close();
    });
    timer->start();
}

} // namespace qn
