// Hand-made tables for the classifier's tests: every node's decision is its
// bias alone (no support vector has weight), so a test steers the walk by
// the biases along the path to a leaf.
#pragma once

#include "Recognition/ocr/OCRTables.h"
#include "Recognition/ocr/SVMTreeTable.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ocrtest {

inline int NodeIndex(const std::string& name)
{
    for (int i = 0; i < qn::kSvmNodeCount; ++i)
        if (name == qn::kSvmTree[i].name)
            return i;
    return -1;
}

// The nodes from the root to the node, with the branch taken at each inner
// node (true: the first).
inline std::vector<std::pair<int, bool>> PathTo(const std::string& name)
{
    std::vector<std::pair<int, bool>> path;
    std::string current = name;
    while (current != qn::kSvmTree[0].name) {
        bool found = false;
        for (int i = 0; i < qn::kSvmNodeCount && !found; ++i) {
            const qn::SvmTreeRow& row = qn::kSvmTree[i];
            if (!row.inner)
                continue;
            if (current == row.first || current == row.second) {
                path.insert(path.begin(), {i, current == row.first});
                current = row.name;
                found = true;
            }
        }
        if (!found)
            return {};
    }
    return path;
}

// Steers every walk to the leaf, whose verification passes or fails.
inline void SteerTo(qn::COCRTables& t, const std::string& leaf, bool accept)
{
    for (auto [node, first] : PathTo(leaf))
        t.nodes[node].rho = first ? -1.0 : 1.0;
    t.nodes[NodeIndex(leaf)].rho = accept ? -1.0 : 1.0;
}

// Zeroed tables whose span row is 2048 everywhere and whose class limits
// accept everything from 0 to 2048.
inline qn::COCRTables OpenTables()
{
    qn::COCRTables t = qn::COCRTables::Zeroed();
    for (size_t i = 0; i < t.range.size(); ++i) {
        const size_t row = i / qn::COCRTables::kFeatures;
        t.range[i] = row % 2 == 1 || row == qn::COCRTables::kRangeRows - 1 ? 2048 : 0;
    }
    const int index[20] = {104, 0, 0, 106, 108, 110, 0, 112, 114, 116, 0, 118, 120, 122, 0, 0, 124, 126, 128, 130};
    t.rangeIndex.assign(index, index + 20);
    return t;
}

inline std::shared_ptr<const qn::COCRTables> Share(qn::COCRTables t)
{
    return std::make_shared<const qn::COCRTables>(std::move(t));
}

} // namespace ocrtest
