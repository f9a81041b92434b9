#include "NetCrop.h"

#include "vireo/Image.h"
#include "vireo/Nets.h"

#include <cstring>

namespace qn::nets {

bool CutCrop(const vireo::Image& page, const vireo::Rect& rect, Crop& out)
{
    out.fill(255);
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    std::unique_ptr<vireo::Image> cut = page.getSubImage(rect);
    if (cut->getWidth() != kCropSide || cut->getHeight() != kCropSide || cut->getSpectrum() != 1 ||
        cut->getDepth() != 1)
        cut = cut->scaleAndCenter(kCropSide, kCropSide, vireo::Image::NearestNeighbour);
    if (cut->getWidth() != kCropSide || cut->getHeight() != kCropSide)
        return false;
    std::memcpy(out.data(), cut->bits(), out.size());
    return true;
}

std::unique_ptr<vireo::LearnedNet> MakeNet(vireo::NetId id, bool loadNow)
{
    switch (id)
    {
    case vireo::NetId::All: return std::make_unique<vireo::AllNet>(loadNow);
    case vireo::NetId::Dot: return std::make_unique<vireo::DotNet>(loadNow);
    case vireo::NetId::Flag: return std::make_unique<vireo::FlagNet>(loadNow);
    case vireo::NetId::MusicalSymbols: return std::make_unique<vireo::MusicalSymbolsNet>(loadNow);
    case vireo::NetId::Digits: return std::make_unique<vireo::NetDigits>(loadNow);
    case vireo::NetId::Noteheads: return std::make_unique<vireo::NoteheadsNet>(loadNow);
    case vireo::NetId::Pedals: return std::make_unique<vireo::PedalsNet>(loadNow);
    case vireo::NetId::Rests: return std::make_unique<vireo::RestsNet>(loadNow);
    case vireo::NetId::SemicircleTimeSign: return std::make_unique<vireo::SemicircleTimeSignNet>(loadNow);
    case vireo::NetId::ShortTie: return std::make_unique<vireo::ShortTieNet>(loadNow);
    case vireo::NetId::SimileMark: return std::make_unique<vireo::SimileMarkNet>(loadNow);
    case vireo::NetId::SingleDigits: return std::make_unique<vireo::SingleDigitsNet>(loadNow);
    case vireo::NetId::SolidNoteheads: return std::make_unique<vireo::SolidNoteheadsNet>(loadNow);
    case vireo::NetId::StemMiddles: return std::make_unique<vireo::StemMiddlesNet>(loadNow);
    case vireo::NetId::StemNotesLines: return std::make_unique<vireo::StemNotesLinesNet>(loadNow);
    case vireo::NetId::StemNotesSpaces: return std::make_unique<vireo::StemNotesSpacesNet>(loadNow);
    case vireo::NetId::TimeSignNumbers: return std::make_unique<vireo::TimeSignNumbersNet>(loadNow);
    case vireo::NetId::Trill: return std::make_unique<vireo::TrillNet>(loadNow);
    case vireo::NetId::WholeNotes: return std::make_unique<vireo::WholeNotesNet>(loadNow);
    case vireo::NetId::WholeNotesOnLines: return std::make_unique<vireo::WholeNotesOnLineNet>(loadNow);
    case vireo::NetId::WholeNotesOnSpaces: return std::make_unique<vireo::WholeNotesOnSpaceNet>(loadNow);
    }
    return nullptr;
}

} // namespace qn::nets
