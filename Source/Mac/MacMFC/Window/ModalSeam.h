// The one place through which every modal call (message box, popup menu,
// file, print and framework dialogs) can be answered without showing anything.
// Tests install an answerer; in the program none is installed.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>

namespace qn {

// Every modal call (message box, menu, file, print and framework dialogs) asks qn::AnswerModal first
// (Mac/MacMFC/Window/ModalSeam.h). Tests install an answerer there; the program never does. A
// print-dialog answer is a map (MakePrintDialogAnswer in Mac/MacMFC/Document/PrintDialog.h) with the
// choice, the page range, the copies and an output file, so tests print into PDF files.
struct ModalRequest
{
    enum class Kind { MessageBox, PopupMenu, FileDialog, PrintDialog, Dialog, Other };

    Kind kind = Kind::Other;
    QString caption;
    QString text;
    unsigned int type = 0;   // e.g. the message-box type bits
    QVariant detail;         // kind-specific data
};

using ModalAnswerer = std::function<QVariant(const ModalRequest&)>;

// Installs (or, with an empty function, removes) the answerer.
void SetModalAnswerer(ModalAnswerer answerer);

// True when an answerer is installed; then *answer holds its answer.
bool AnswerModal(const ModalRequest& request, QVariant* answer);

// Installs an answerer for the lifetime of a scope.
class ScopedModalAnswerer
{
public:
    explicit ScopedModalAnswerer(ModalAnswerer answerer) { SetModalAnswerer(std::move(answerer)); }
    ~ScopedModalAnswerer() { SetModalAnswerer({}); }
    ScopedModalAnswerer(const ScopedModalAnswerer&) = delete;
    ScopedModalAnswerer& operator=(const ScopedModalAnswerer&) = delete;
};

} // namespace qn
