// The truth files of the engraved LilyPond page sets, read page by page.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {

// The pages of a truth file: each "page <file> <dpi> <kind>" line starts a
// page (a Page with the fields file, dpi and kind); every other row is handed
// to `each` with its first word and the page it belongs to.
template <class Page, class Each>
std::vector<Page> ReadPageTruth(const std::string& path, Each&& each)
{
    std::vector<Page> pages;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string word;
        row >> word;
        if (word == "page") {
            pages.emplace_back();
            row >> pages.back().file >> pages.back().dpi >> pages.back().kind;
        } else if (!pages.empty()) {
            each(word, row, pages.back());
        }
    }
    return pages;
}

} // namespace qn::test
