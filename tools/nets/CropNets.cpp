// The crop tool: cuts the networks' 29 x 29 pictures out of a page image.
//
//   CropNets PAGE.tif RECTS.txt OUT.crops
//
// RECTS.txt holds one object per line: "NET x y width height s top H", NET a
// network's file name, (x, y, width, height) the object's rectangle and s,
// top, H the line distance, top row and height of its stave.  The network's
// own rectangle rule makes the rectangle it is asked about; its crop goes to
// OUT.crops (29 x 29 bytes each, in line order).  A page that is not binary
// is thresholded at 128, as the recognizer's pages are.
#include "NetCrop.h"
#include "ToolFiles.h"

#include "vireo/Image.h"
#include "vireo/NetRects.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: CropNets PAGE.tif RECTS.txt OUT.crops\n");
        return 2;
    }
    const std::unique_ptr<vireo::Image> page = qn::nets::LoadBinaryPage("CropNets", argv[1]);
    if (!page)
        return 1;
    std::vector<unsigned char> out;
    const bool read = qn::nets::ReadObjectLines(
        "CropNets", argv[2], "NET x y width height s top H", [&](std::istringstream& fields) {
            std::string net;
            vireo::Rect object;
            vireo::NetStave stave;
            vireo::NetId id;
            if (!(fields >> net >> object.x >> object.y >> object.width >> object.height >> stave.lineDistance >>
                  stave.top >> stave.height) ||
                !vireo::netIdFromFileName(net, id))
                return false;
            qn::nets::Crop crop;
            qn::nets::CutCrop(*page, vireo::netRect(id, object, stave), crop);
            out.insert(out.end(), crop.begin(), crop.end());
            return true;
        });
    if (!read)
        return 1;
    const std::string temp = std::string(argv[3]) + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    const bool ok = f != nullptr && std::fwrite(out.data(), 1, out.size(), f) == out.size() && std::fflush(f) == 0;
    if (f != nullptr && std::fclose(f) != 0)
        return 1;
    if (!ok || std::rename(temp.c_str(), argv[3]) != 0)
    {
        std::remove(temp.c_str());
        std::fprintf(stderr, "CropNets: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
