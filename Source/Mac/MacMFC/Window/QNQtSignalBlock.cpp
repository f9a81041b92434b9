#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtCore/QObject>

#include <utility>

namespace qn {

namespace {

bool IsSpinBoxChild(const QObject* object)
{
    return qobject_cast<const QNQtSpinBox*>(object->parent()) != nullptr;
}

} // namespace

QNQtSignalBlock::QNQtSignalBlock(std::vector<QObject*> objects) : m_objects(std::move(objects))
{
    Block();
}

QNQtSignalBlock::QNQtSignalBlock(std::initializer_list<QObject*> objects)
    : QNQtSignalBlock(std::vector<QObject*>(objects))
{
}

QNQtSignalBlock::~QNQtSignalBlock()
{
    Unblock();
}

void QNQtSignalBlock::BlockSignals(bool block)
{
    for (QObject* object : m_objects) {
        if (object == nullptr || IsSpinBoxChild(object))
            continue;
        object->blockSignals(block);
    }
}

} // namespace qn
