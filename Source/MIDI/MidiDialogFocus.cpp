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
    // edit any more, and its dialog is going.
    if (out)
        filter->RegisterLambdaFilterImpl(QEvent::FocusOut, [out](QObject* watched, QEvent*) {
            if (qobject_cast<QLineEdit*>(watched) != nullptr)
                out();
            return false;
        });
    line->installEventFilter(filter);
}

} // namespace qn
