#include "vireo/VerScanner.h"

#include "vireo/Image.h"

#include <algorithm>
#include <ostream>

namespace vireo {

namespace {

bool Touch(const VerLine& a, const VerLine& b)
{
    return a.bottom >= b.top - 1 && b.bottom >= a.top - 1;
}

} // namespace

void VerObject::insert(unsigned column, VerLine run)
{
    std::vector<VerLine>& runs = columns[column];
    auto at = std::find_if(runs.begin(), runs.end(), [&](const VerLine& r) { return r.top >= run.top; });
    runs.insert(at, run);
}

void VerObject::join(const VerObject& o)
{
    for (const auto& column : o.columns) {
        std::vector<VerLine>& runs = columns[column.first];
        for (const VerLine& run : column.second) {
            auto at = std::find_if(runs.begin(), runs.end(), [&](const VerLine& r) { return r.top > run.top; });
            runs.insert(at, run);
        }
    }
}

bool VerObject::touchesFromRight(VerLine run, unsigned column) const
{
    if (column == 0)
        return false;
    const auto it = columns.find(column - 1);
    if (it == columns.end())
        return false;
    for (const VerLine& r : it->second)
        if (Touch(r, run))
            return true;
    return false;
}

bool VerObject::isTouchedFromRight(VerLine run) const
{
    if (columns.empty())
        return false;
    for (const VerLine& r : columns.rbegin()->second)
        if (Touch(r, run))
            return true;
    return false;
}

void VerObject::findMinimumBoundingRectangle(Rect& r) const
{
    if (columns.empty())
        return;
    int top = columns.begin()->second.front().top;
    int bottom = columns.begin()->second.back().bottom;
    for (const auto& column : columns) {
        if (column.second.empty())
            continue;
        top = std::min(top, column.second.front().top);
        bottom = std::max(bottom, column.second.back().bottom);
    }
    const int first = static_cast<int>(columns.begin()->first);
    const int last = static_cast<int>(columns.rbegin()->first);
    r = Rect{first, top, last - first + 1, bottom - top + 1};
}

void VerObject::printRightLine(std::wostream& os, unsigned indent) const
{
    if (columns.empty())
        return;
    os << std::wstring(indent, L' ');
    for (const VerLine& r : columns.rbegin()->second)
        os << L"[" << r.top << L", " << r.bottom << L"], ";
    os << std::endl;
}

VerScanner::VerScanner(std::shared_ptr<Image> image, Rect r)
    : RecogTask(std::move(image), nullptr), objects(std::make_unique<Objects>()), rect(r)
{
    const int w = m_image ? m_image->getWidth() : 0;
    const int h = m_image ? m_image->getHeight() : 0;
    if (rect.x == 0 && rect.y == 0 && rect.width == 0 && rect.height == 0)
        rect = Rect{0, 0, w, h};
    rect.reduceTo(Rect{0, 0, w, h});
}

bool VerScanner::run()
{
    clear();
    fillLines();
    isolateObjects();
    return true;
}

void VerScanner::clear()
{
    lines.clear();
    objects = std::make_unique<Objects>();
}

void VerScanner::fillLines()
{
    if (!m_image || m_image->isNull() || rect.width <= 0 || rect.height <= 0) {
        lines.clear();
        return;
    }
    lines.assign(static_cast<size_t>(rect.x) + rect.width, {});
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
        std::vector<VerLine>& column = lines[static_cast<size_t>(x)];
        int start = -1;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            const bool dark = m_image->at(x, y) < 171;
            if (dark && start < 0)
                start = y;
            else if (!dark && start >= 0) {
                column.push_back(VerLine{start, y - 1});
                start = -1;
            }
        }
        if (start >= 0)
            column.push_back(VerLine{start, rect.y + rect.height - 1});
    }
}

void VerScanner::isolateObjects()
{
    struct Active
    {
        std::shared_ptr<VerObject> object;
        bool touched;
    };
    std::vector<Active> active;
    std::vector<Active> begun;
    for (size_t c = 0; c < lines.size(); ++c) {
        const unsigned column = static_cast<unsigned>(c);
        for (const VerLine& run : lines[c]) {
            int first = -1;
            for (size_t i = 0; i < active.size();) {
                if (!active[i].object->touchesFromRight(run, column)) {
                    ++i;
                    continue;
                }
                if (first < 0) {
                    first = static_cast<int>(i);
                    active[i].object->insert(column, run);
                    active[i].touched = true;
                    ++i;
                } else {
                    active[static_cast<size_t>(first)].object->join(*active[i].object);
                    active.erase(active.begin() + static_cast<long>(i));
                }
            }
            if (first < 0) {
                auto object = std::make_shared<VerObject>();
                object->columns[column].push_back(run);
                begun.push_back(Active{object, false});
            }
        }
        for (size_t i = active.size(); i-- > 0;)
            if (!active[i].touched) {
                objects->push_back(active[i].object);
                active.erase(active.begin() + static_cast<long>(i));
            }
        for (Active& a : active)
            a.touched = false;
        active.insert(active.end(), begun.begin(), begun.end());
        begun.clear();
    }
    for (size_t i = active.size(); i-- > 0;)
        objects->push_back(active[i].object);
}

} // namespace vireo

