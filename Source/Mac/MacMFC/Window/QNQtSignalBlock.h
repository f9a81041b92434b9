// Blocks the Qt signals of a list of objects for the lifetime of a scope, so
// that values the program sets in controls raise no notifications.
#pragma once

#include <initializer_list>
#include <vector>

class QObject;

namespace qn {

class QNQtSignalBlock
{
public:
    // Blocks every non-null object except a spin box's own children (its line
    // edits), which keep their signals so the spin box stays in step.
    explicit QNQtSignalBlock(std::vector<QObject*> objects);
    QNQtSignalBlock(std::initializer_list<QObject*> objects);
    // Unblocks the objects: they end unblocked whatever they were before.
    ~QNQtSignalBlock();

    QNQtSignalBlock(const QNQtSignalBlock&) = delete;
    QNQtSignalBlock& operator=(const QNQtSignalBlock&) = delete;

    void Block() { BlockSignals(true); }
    void Unblock() { BlockSignals(false); }
    void BlockSignals(bool block);

private:
    std::vector<QObject*> m_objects;
};

} // namespace qn
