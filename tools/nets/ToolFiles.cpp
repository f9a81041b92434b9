#include "ToolFiles.h"

#include "vireo/Image.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

namespace qn::nets {

std::unique_ptr<vireo::Image> LoadBinaryPage(const char* tool, const char* file)
{
    std::unique_ptr<vireo::Image> page;
    try
    {
        vireo::Image loaded(file);
        if (loaded.isNull())
            throw std::runtime_error("not a TIFF file");
        page = loaded.getSpectrum() == 1 ? std::make_unique<vireo::Image>(loaded) : loaded.convertToGrayscale();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s: %s: %s\n", tool, file, e.what());
        return nullptr;
    }
    if (!page->isBlackAndWhite())
        page = page->threshold(128);
    return page;
}

bool ReadObjectLines(const char* tool, const char* file, const char* expected,
                     const std::function<bool(std::istringstream&)>& each)
{
    std::ifstream in(file);
    if (!in)
    {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, file);
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        if (!each(fields))
        {
            std::fprintf(stderr, "%s: %s:%d: expected %s\n", tool, file, number, expected);
            return false;
        }
    }
    return true;
}

} // namespace qn::nets
