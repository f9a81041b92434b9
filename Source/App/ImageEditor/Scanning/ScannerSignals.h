// The notifications of the scanner in use: state texts, progress of a scan,
// ready and not ready, session requests and answers, a new device list.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QObject>

namespace qn {

class CScannerSignals : public QObject
{
    Q_OBJECT
public:
    enum Request { RequestOpenSession = 0, RequestCloseSession = 1 };
    Q_ENUM(Request)

    CScannerSignals();

signals:
    // A state text for the user.
    void status(qn::CString statusMessage);
    // During a scan (done false) and once at its successful end (done true,
    // 100).  A receiver sets cancelled to ask the scan to stop; receivers are
    // called on the emitting thread (the scan's worker, or the GUI thread).
    void progress(bool done, float percentProgress, bool& cancelled);
    void ready();
    void unready();
    void deviceChanged(qn::CString id);
    void deviceRequested(qn::CScannerSignals::Request request);
    void deviceAnswered(qn::CScannerSignals::Request request);
    void deviceListRefreshed();
};

} // namespace qn

Q_DECLARE_METATYPE(qn::CString)
