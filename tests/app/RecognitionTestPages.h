#pragma once

#include "Mac/MacOthers/Imaging/Gear.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <string>

namespace qn::test {

// A LilyPond page of the recognition tests written as `name` in `dir`, in a
// file of `pages` copies of it; its path.
inline std::string WriteRecognitionPage(const QString& dir, const char* name, int pages = 1)
{
    const std::string path = dir.toStdString() + "/" + name;
    const std::string source = std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/lines-150.tif";
    CGear gear;
    EXPECT_EQ(gear.LoadImage(source.c_str(), 1, 0), 0);
    for (int i = 0; i < pages; ++i)
        EXPECT_EQ(gear.SaveImage(path.c_str(), 262184, i > 0 ? 1 : 0), 0);
    return path;
}

} // namespace qn::test
