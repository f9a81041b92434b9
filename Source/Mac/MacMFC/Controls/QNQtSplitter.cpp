#include "Mac/MacMFC/Controls/QNQtSplitter.h"

namespace qn {

QNQtSplitter::QNQtSplitter(QWidget* parent) : QSplitter(parent)
{
}

Qt::Orientation QNQtSplitter::GetOrientation() const
{
    return orientation() == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
}

void QNQtSplitter::ChangeOrientation(Qt::Orientation orientation)
{
    if (orientation == GetOrientation())
        return;
    setOrientation(orientation == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal);
    ReverseOrder();
}

void QNQtSplitter::ReverseOrder()
{
    if (count() < 2)
        return;
    // A widget that is already in the splitter cannot replace another, so
    // the first one steps out for a placeholder while the two change places.
    const QList<int> kept = sizes();
    const bool firstHidden = widget(0)->isHidden();
    const bool secondHidden = widget(1)->isHidden();
    auto* placeholder = new QWidget;
    QWidget* first = replaceWidget(0, placeholder);
    QWidget* second = replaceWidget(1, first);
    replaceWidget(0, second);
    delete placeholder;
    // A widget taken out of a splitter that is not shown comes back
    // hidden: each keeps the state it had, and each position its size.
    first->setHidden(firstHidden);
    second->setHidden(secondHidden);
    setSizes(kept);
}

int QNQtSplitter::Length() const
{
    return orientation() == Qt::Horizontal ? geometry().width() : geometry().height();
}

void QNQtSplitter::SetSplitRatio(float ratio)
{
    // A share outside 0 to 1 (or none at all) would hand Qt a negative or
    // overflowing size.
    if (!(ratio > 0.0f))
        ratio = 0.0f;
    else if (ratio > 1.0f)
        ratio = 1.0f;
    const int length = Length();
    const int first = static_cast<int>(static_cast<float>(length) * ratio);
    setSizes({first, length - first});
}

float QNQtSplitter::GetSplitRatio() const
{
    const int length = Length();
    const QList<int> current = sizes();
    if (length <= 0 || current.isEmpty())
        return 0.0f;
    return static_cast<float>(current.first()) / static_cast<float>(length);
}

} // namespace qn
