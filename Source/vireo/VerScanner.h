// Splits a rectangle of a page image into its connected dark objects (eight
// connected, dark meaning below 171): each column is cut into vertical runs
// and the runs are swept from left to right into objects.
#pragma once

#include "vireo/Geometry.h"
#include "vireo/RecogTask.h"

#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace vireo {

class VerObject
{
public:
    // Column number to that column's runs, sorted by top row.
    std::map<unsigned, std::vector<VerLine>> columns;

    // Merges o's runs into this object's; of two runs with the same top
    // this object's comes first.
    void join(const VerObject& o);
    bool touchesFromRight(VerLine run, unsigned column) const;
    bool isTouchedFromRight(VerLine run) const;
    // The object must hold a run.
    void findMinimumBoundingRectangle(Rect& r) const;
    void printRightLine(std::wostream& os, unsigned indent) const;
    // Inserts a run into a column at its place by top row.
    void insert(unsigned column, VerLine run);
};

class VerScanner : public RecogTask
{
public:
    using Objects = std::vector<std::shared_ptr<VerObject>>;

    // An all-zero rectangle scans the whole image; the rectangle is clipped
    // to the image.
    VerScanner(std::shared_ptr<Image> image, Rect rect);

    bool run() override;
    void clear();
    void fillLines();
    void isolateObjects();

    // The result, in the order the objects were finished; the caller may
    // move it out.
    std::unique_ptr<Objects> objects;

private:
    std::vector<std::vector<VerLine>> lines;
    Rect rect;
};

} // namespace vireo
