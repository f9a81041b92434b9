// The flag operations a MIDI container (model, part, track) passes down to
// child containers (parts, tracks, measures): the container itself takes
// part when `self` is set.  The container resets its own range first where
// the operation does.
#pragma once

namespace qn {

template <typename Container, typename Children>
void HighlightAllOf(Container& container, bool self, const Children& children)
{
    if (self)
        container.Highlight();
    for (auto* child : children)
        child->HighlightAll(self);
}

template <typename Container, typename Children>
void UnhighlightAllOf(Container& container, bool self, const Children& children)
{
    for (auto* child : children)
        child->UnhighlightAll(self);
    if (self)
        container.Unhighlight();
}

template <typename Container, typename Children>
void SelectAllOf(Container& container, bool self, const Children& children)
{
    if (self)
        container.Select();
    for (auto* child : children)
        child->SelectAll(self);
}

template <typename Container, typename Children>
void UnselectAllOf(Container& container, bool self, const Children& children)
{
    for (auto* child : children)
        child->UnselectAll(self);
    if (self)
        container.Unselect();
}

template <typename Container, typename Children>
void ToCopyAllOf(Container& container, bool value, bool self, const Children& children)
{
    for (auto* child : children)
        child->ToCopyAll(value, self);
    if (self)
        container.ToCopy(value);
}

template <typename Container, typename Children>
void SelectedToCopyAllOf(Container& container, bool self, const Children& children)
{
    for (auto* child : children)
        child->SelectedToCopyAll(self);
    if (self)
        container.SelectedToCopy();
}

} // namespace qn
