#include "MIDI/MidiDialogFocus.h"

#include "Mac/MacMFC/Window/LambdaEventFilter.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLineEdit>

namespace qn {

void WatchFocus(QLineEdit* line, std::function<void()> in, std::function<void()> out)
{
    if (line == nullptr)
        return;
    auto* filter = new LambdaEventFilter(line);
    if (in)
        filter->RegisterLambdaFilterImpl(QEvent::FocusIn, [in](QObject*, QEvent*) {
            in();
            return false;
        });
    // A field being destroyed loses the focus too; by then it is no line
    // edit any more, and its dialog is going.  So does the field of a
    // dialog already closed (its window waits to be deleted, the dialog
    // object may be gone) when another window takes the focus.
    if (out)
        filter->RegisterLambdaFilterImpl(QEvent::FocusOut, [out](QObject* watched, QEvent*) {
            auto* field = qobject_cast<QLineEdit*>(watched);
            if (field != nullptr && field->window()->isVisible())
                out();
            return false;
        });
    line->installEventFilter(filter);
}

} // namespace qn
