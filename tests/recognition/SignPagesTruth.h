// The truth of the clef and key pages in pages/signs (make-sign-pages.py):
// per page file its clefs (stave, kind, box, start or change) and its key
// signatures (stave, clef, sharps or flats, count, box) and its time
// signatures (stave, clef, numerator, denominator, box); the cancellation
// page its naturals and the keys at line starts and after them; the
// time-change page its time signatures at line starts and inside lines.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {

inline std::string SignPagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/signs/";
}

struct ClefTruth
{
    int stave, kind, left, top, right, bottom, change;
};

struct KeyTruth
{
    int stave, clef, flats, count, left, top, right, bottom;
};

// numerator 0: common time (over 4) or cut time (over 2).
struct TimeTruth
{
    int stave, clef, numerator, denominator, left, top, right, bottom;
};

// Cancelling naturals of a key change: how many, their box.
struct CancelTruth
{
    int stave, clef, naturals, left, top, right, bottom;
};

// A key signature of the cancellation page: at a line's start (change 0)
// or after its cancelling naturals (change 1).
struct KeyAtTruth
{
    int stave, clef, flats, count, left, top, right, bottom, change;
};

// A time signature of the time-change page: at a line's start (change 0)
// or after two measures (change 1).
struct TimeAtTruth
{
    int stave, clef, numerator, denominator, left, top, right, bottom, change;
};

// Clef kind 12 of the truth: the soprano clef, a C clef on the bottom
// line (the score's kind of the same number).
constexpr int kTruthSopranoClef = 12;

struct SignPageTruth
{
    std::string file;
    int dpi = 300;
    std::string kind;
    std::vector<ClefTruth> clefs;
    std::vector<KeyTruth> keys;
    std::vector<TimeTruth> times;
    std::vector<CancelTruth> cancels;
    std::vector<KeyAtTruth> keysAt;
    std::vector<TimeAtTruth> timesAt;
    // Whether the page's file name starts with the name.
    bool Named(const std::string& name) const { return file.compare(0, name.size(), name) == 0; }
};

// A page whose time rows are its timeat rows at line starts (change 0),
// inside lines (1) or all of them (-1).
inline SignPageTruth TimesAt(const SignPageTruth& p, int change)
{
    SignPageTruth out = p;
    out.times.clear();
    for (const TimeAtTruth& t : p.timesAt)
        if (change < 0 || t.change == change)
            out.times.push_back({t.stave, t.clef, t.numerator, t.denominator, t.left, t.top, t.right, t.bottom});
    return out;
}

inline std::vector<SignPageTruth> ReadSignTruth()
{
    std::vector<SignPageTruth> pages;
    std::ifstream in(SignPagesDir() + "truth.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "page") {
            pages.emplace_back();
            words >> pages.back().file >> pages.back().dpi >> pages.back().kind;
        } else if (tag == "clef" && !pages.empty()) {
            ClefTruth c{};
            words >> c.stave >> c.kind >> c.left >> c.top >> c.right >> c.bottom >> c.change;
            pages.back().clefs.push_back(c);
        } else if (tag == "key" && !pages.empty()) {
            KeyTruth k{};
            words >> k.stave >> k.clef >> k.flats >> k.count >> k.left >> k.top >> k.right >> k.bottom;
            pages.back().keys.push_back(k);
        } else if (tag == "time" && !pages.empty()) {
            TimeTruth t{};
            words >> t.stave >> t.clef >> t.numerator >> t.denominator >> t.left >> t.top >> t.right >> t.bottom;
            pages.back().times.push_back(t);
        } else if (tag == "cancel" && !pages.empty()) {
            CancelTruth c{};
            words >> c.stave >> c.clef >> c.naturals >> c.left >> c.top >> c.right >> c.bottom;
            pages.back().cancels.push_back(c);
        } else if (tag == "keyat" && !pages.empty()) {
            KeyAtTruth k{};
            words >> k.stave >> k.clef >> k.flats >> k.count >> k.left >> k.top >> k.right >> k.bottom >> k.change;
            pages.back().keysAt.push_back(k);
        } else if (tag == "timeat" && !pages.empty()) {
            TimeAtTruth t{};
            words >> t.stave >> t.clef >> t.numerator >> t.denominator >> t.left >> t.top >> t.right >> t.bottom >>
                t.change;
            pages.back().timesAt.push_back(t);
        }
    }
    return pages;
}

} // namespace qn::test
