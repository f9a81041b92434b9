// Where the in-house text engine gets the neural recognizer's text symbols:
// the recognizer of the page under work, or a scripted source in tests.
#pragma once

#include "vireo/SymbolType.h"

#include <memory>
#include <vector>

namespace vireo {
class Vireo;
}

namespace qn {

class CTextSymbolSource
{
public:
    virtual ~CTextSymbolSource() = default;
    // The rectangle as one text symbol (type None, confidence 0 without a
    // text net).
    virtual vireo::SymbolData RecognizeTextSymbol(const vireo::Rect& rect) const = 0;
    // Appends the text symbols found in the rectangle, each with the given
    // number of ranked candidates (none without a text net).
    virtual void RecognizeTextSymbols(const vireo::Rect& rect,
                                      std::vector<std::shared_ptr<vireo::ComplexSymbolData>>& out,
                                      unsigned int candidates) const = 0;
};

// The symbols of a neural recognizer (not owned).
class CVireoTextSymbols : public CTextSymbolSource
{
public:
    explicit CVireoTextSymbols(const vireo::Vireo& recognizer) : m_recognizer(recognizer) {}

    vireo::SymbolData RecognizeTextSymbol(const vireo::Rect& rect) const override;
    void RecognizeTextSymbols(const vireo::Rect& rect, std::vector<std::shared_ptr<vireo::ComplexSymbolData>>& out,
                              unsigned int candidates) const override;

private:
    const vireo::Vireo& m_recognizer;
};

} // namespace qn
