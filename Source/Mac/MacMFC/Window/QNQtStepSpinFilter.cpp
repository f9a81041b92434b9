#include "Mac/MacMFC/Window/QNQtStepSpinFilter.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QSpinBox>

namespace qn {

QNQtStepSpinFilter::QNQtStepSpinFilter(QSpinBox* box, QObject* parent) : LambdaEventFilter(parent)
{
    RegisterLambdaFilterImpl(QEvent::Wheel, [box](QObject*, QEvent* event) {
        if (static_cast<QWheelEvent*>(event)->angleDelta().y() > 0)
            box->stepUp();
        else
            box->stepDown();
        event->accept();
        return true;
    });
    RegisterLambdaFilterImpl(QEvent::KeyPress, [box](QObject*, QEvent* event) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        if (key == Qt::Key_Up)
            box->stepUp();
        else
            box->stepDown();
        event->accept();
        return true;
    });
}

} // namespace qn
