// The recognizer library's integer geometry.
#pragma once

namespace vireo {

struct Point
{
    int x = 0;
    int y = 0;
};

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

} // namespace vireo
