// Turns the connected objects of a text rectangle into character records:
// classifies each with the character network, groups the confident letters
// and digits into text lines, attaches the other objects to the lines they
// fit, drops non-alphanumeric symbols lying inside another of their line,
// joins characters that fell apart into pieces, and drops tiny specks.
#pragma once

#include "vireo/Geometry.h"
#include "vireo/RecogTask.h"
#include "vireo/SymbolType.h"

#include <list>
#include <memory>
#include <vector>

namespace vireo {

class AllNet;
class VerObject;

class TextSymbolRecognizer : public RecogTask
{
public:
    using Record = std::shared_ptr<ComplexSymbolData>;
    using Records = std::vector<Record>;

    struct TextLine
    {
        explicit TextLine(const Record& first);

        int left = 0;
        int right = 0; // exclusive
        int ascenderLine = 0;
        int meanLine = 0;
        int baseLine = 0;      // exclusive
        int descenderLine = 0; // exclusive
        int maxWidth = 0;
        std::list<Record> symbols; // ordered by x

        void insert(const Record& symbol);
        bool addGoodSymbol(const Record& symbol);
        bool addBadSymbol(const Record& symbol);
        void validateSymbols();
        bool validateSymbol(std::list<Record>::iterator position) const;
        bool joinSymbols(std::list<Record>::iterator position) const;
    };

    TextSymbolRecognizer(std::shared_ptr<Image> image, const Rect& area, const AllNet& net,
                         const std::vector<std::shared_ptr<VerObject>>& objects, Records& output,
                         unsigned int candidates, ProgressReporter* reporter);

    bool run() override;
    void recognizeSymbols(std::list<Record>& working);
    void splitIntoLines(const std::list<Record>& working, std::list<TextLine>& lines);
    void validateSymbols(std::list<Record>& working, std::list<TextLine>& lines);

    // Joining of split characters, on the output entries from start on.
    void joinSplittedSymbols(unsigned int start);
    static bool compareRectsX(const Record& a, const Record& b);
    Record findSymbolsToJoin(unsigned int start, unsigned int i, unsigned int& e, unsigned int& f) const;
    Record findSymbolToJoinVertical(unsigned int start, unsigned int i, unsigned int& partner) const;
    Record findSymbolToJoinHorizontal(unsigned int i, unsigned int& partner) const;
    bool tryJoinSplitted_quotationMark(unsigned int start, unsigned int& c);
    bool tryJoinSplitted_colon(unsigned int start, unsigned int& c);
    bool tryJoinSplitted_semicolon(unsigned int start, unsigned int& c);
    bool tryJoinSplitted_lettersWithUmlauts(unsigned int start, unsigned int& c);
    bool tryJoinSplitted_exclamationMark(unsigned int start, unsigned int& c);

private:
    // A new record of the given box, ranked by the character network.
    Record makeRecord(const Rect& box) const;
    Record unite(std::initializer_list<unsigned int> positions) const;
    void remove(unsigned int position, unsigned int& c);

    const Rect& m_area;
    const AllNet& m_net;
    const std::vector<std::shared_ptr<VerObject>>& m_objects;
    Records& m_output;
    unsigned int m_candidates;
};

} // namespace vireo
