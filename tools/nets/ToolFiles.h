// The files the network tools read: page images and object lists.
#pragma once

#include <functional>
#include <memory>
#include <sstream>

namespace vireo {
class Image;
}

namespace qn::nets {

// A page image as the recognizer reads it: its first plane, thresholded at
// 128 unless it is black and white already.  Null when the file is no TIFF
// image or cannot be read, with the tool's message on stderr.
std::unique_ptr<vireo::Image> LoadBinaryPage(const char* tool, const char* file);

// Calls each with the fields of every line of a tool's object list but
// empty ones and comments (#).  False, with the tool's message on stderr,
// when the file cannot be read or each refuses a line (expected says what
// a line holds).
bool ReadObjectLines(const char* tool, const char* file, const char* expected,
                     const std::function<bool(std::istringstream&)>& each);

} // namespace qn::nets
