// Annotated pages: a document is a list of numbered pages, each with a
// rotation and the symbols that lie on it (a type of this model's own and a
// rectangle of four values).  Documents are merged, subtracted and reduced
// page by page and written as text; nothing reads the text back.
#pragma once

#include <cstdint>
#include <fstream>
#include <list>
#include <string>

namespace vireo::docdata {

// Four values copied, compared and written in their order; no geometry.
struct Rect
{
    Rect() = default;
    Rect(int a, int b, int c, int d) : c0(a), c1(b), c2(c), c3(d) {}
    bool operator==(const Rect& o) const { return c0 == o.c0 && c1 == o.c1 && c2 == o.c2 && c3 == o.c3; }
    bool operator!=(const Rect& o) const { return !(*this == o); }

    int32_t c0 = 0;
    int32_t c1 = 0;
    int32_t c2 = 0;
    int32_t c3 = 0;
};

struct Symbol
{
    // Values 0 to 303; getName gives each one's name.
    enum Type : int32_t
    {
        Unknown = 0,
        LetterA = 1,
        Digit0 = 61,
        Note0 = 71,
        TimeSignatureCommon = 100,
        Flag5 = 303,
    };
    static constexpr int kTypeCount = 304;

    Symbol() = default;
    Symbol(Type t, const Rect& r) : type(t), rect(r) {}
    bool operator==(const Symbol& o) const { return type == o.type && rect == o.rect; }

    // std::runtime_error "unknown index" outside 0 to 303.
    static std::string getName(int value);

    Type type = Unknown;
    Rect rect;
};

struct Page
{
    // Every symbol with s's rectangle (and s's type unless anyType).
    void removeSymbol(const Symbol& s, bool anyType);
    // The operations with another page throw std::runtime_error "Pages has
    // different rotation angles" (and change nothing) unless both angles
    // are equal.
    Page& operator+=(const Page& other);
    Page& operator-=(const Page& other);
    void difference(const Page& other, bool anyType);

    std::list<Symbol> symbols;
    uint32_t page = 0;
    double rotationAngle = 0.0;
    int32_t rotationPoint[2] = {0, 0};
};

class DocData
{
public:
    static constexpr int kVersion = 4;

    DocData() = default;
    virtual ~DocData() = default;

    // The page with that number, appended empty when there is none.
    Page& getPage(unsigned int number);
    const Page* getPage(unsigned int number) const;

    // Page by page of other (pages other lacks are appended first); pages
    // handled before a failing one stay changed.
    DocData& operator+=(const DocData& other);
    DocData& operator-=(const DocData& other);
    void difference(const DocData& other, bool anyType);

    // The text form: "version=4", then per page its line and one line per
    // symbol, every line ended by CR LF.
    void save(std::ofstream& out) const;
    // Written beside the file and renamed over it; std::runtime_error
    // "Cannot write <path>" when that fails (an existing file stays).
    void save(const char* path) const;
    // Nothing is read; the path must open ("Cannot read <path>" otherwise).
    void load(std::ifstream& in);
    void load(const char* path);

    // Through the C locale; std::runtime_error "wide to multi byte string
    // conversion failed" for a character it cannot represent.
    static std::string toMultiByte(const std::wstring& s);

    std::list<Page> pages;
};

} // namespace vireo::docdata
