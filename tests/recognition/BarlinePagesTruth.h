// The truth of the LilyPond barline pages (pages/barlines/truth.txt, made
// by make-barline-pages.py): per page its file, resolution, kind and staves
// per system; per stave its top line and the barline signs LilyPond drew.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qn {

inline std::string BarPagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/barlines/";
}

struct Sign
{
    int left, right;
    std::string parts;
};

struct BarTruth
{
    std::string file;
    int dpi = 300;
    std::string kind;
    int perSystem = 1;
    std::vector<std::vector<Sign>> staves;
    std::vector<int> tops;   // y of each stave's top line (0 when rotated)
};

// The measures LilyPond drew on a stave: one more than its barlines but
// the line's end barline and a begin repeat that opens the line.
inline int MeasuresDrawn(const std::vector<Sign>& signs)
{
    int measures = static_cast<int>(signs.size());
    if (!signs.empty() && signs.front().parts == "I|:")
        --measures;
    return measures > 1 ? measures : 1;
}

inline std::vector<BarTruth> ReadBarTruth()
{
    std::vector<BarTruth> pages;
    std::ifstream in(BarPagesDir() + "truth.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "page") {
            BarTruth t;
            std::string angle;
            words >> t.file >> t.dpi >> t.kind >> angle >> t.perSystem;
            pages.push_back(t);
        } else if (tag == "bars" && !pages.empty()) {
            int stave, top;
            words >> stave >> top;
            pages.back().tops.push_back(top);
            std::vector<Sign> signs;
            std::string item;
            while (words >> item) {
                Sign s{};
                char parts[16] = {};
                if (std::sscanf(item.c_str(), "%d-%d:%15s", &s.left, &s.right, parts) == 3) {
                    s.parts = parts;
                    signs.push_back(s);
                }
            }
            pages.back().staves.push_back(signs);
        }
    }
    return pages;
}

} // namespace qn
