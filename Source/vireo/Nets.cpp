#include "vireo/Nets.h"

#include "vireo/Environment.h"
#include "vireo/NetTables.h"

namespace vireo {

namespace {

std::string ResourcePath(const char* fileName)
{
    const Environment* environment = Environment::get();
    return (environment != nullptr ? environment->getResourcesDir() : std::string()) + fileName;
}

} // namespace

#define QN_VIREO_NET_BODY(Class, FileName, Outputs)                                                       \
    const int Class::kOutputs = Outputs;                                                                   \
    const int Class::kFloats = 132830 + 101 * Outputs;                                                     \
    Class::Class(bool loadNow)                                                                             \
    {                                                                                                      \
        if (loadNow)                                                                                       \
            load();                                                                                        \
    }                                                                                                      \
    int Class::getSpecifiedSize() const { return kOutputs; }                                               \
    SymbolType Class::getSymbol(unsigned int index) const { return s_symbols[index]; }                    \
    void Class::getFilePath(std::string& path) const { path = ResourcePath(FileName); }                   \
    int Class::getDataSize() const { return kFloats; }                                                     \
    const float* Class::getStaticData() const                                                              \
    {                                                                                                      \
        /* A built-in table of another length is refused by the load. */                                  \
        return NetTables::size(FileName) == kFloats ? NetTables::data(FileName) : nullptr;                \
    }                                                                                                      \
    const char* Class::fileName() { return FileName; }

QN_VIREO_NET_BODY(AllNet, "all", 93)
const SymbolType AllNet::s_symbols[] = {static_cast<SymbolType>(34), static_cast<SymbolType>(35), static_cast<SymbolType>(36), static_cast<SymbolType>(37), static_cast<SymbolType>(38), static_cast<SymbolType>(39), static_cast<SymbolType>(40), static_cast<SymbolType>(41), static_cast<SymbolType>(42), static_cast<SymbolType>(43), static_cast<SymbolType>(44), static_cast<SymbolType>(45), static_cast<SymbolType>(46), static_cast<SymbolType>(47), static_cast<SymbolType>(48), static_cast<SymbolType>(49), static_cast<SymbolType>(50), static_cast<SymbolType>(51), static_cast<SymbolType>(52), static_cast<SymbolType>(53), static_cast<SymbolType>(54), static_cast<SymbolType>(55), static_cast<SymbolType>(56), static_cast<SymbolType>(57), static_cast<SymbolType>(58), static_cast<SymbolType>(59), static_cast<SymbolType>(66), static_cast<SymbolType>(67), static_cast<SymbolType>(68), static_cast<SymbolType>(69), static_cast<SymbolType>(70), static_cast<SymbolType>(71), static_cast<SymbolType>(72), static_cast<SymbolType>(73), static_cast<SymbolType>(74), static_cast<SymbolType>(75), static_cast<SymbolType>(76), static_cast<SymbolType>(77), static_cast<SymbolType>(78), static_cast<SymbolType>(79), static_cast<SymbolType>(80), static_cast<SymbolType>(81), static_cast<SymbolType>(82), static_cast<SymbolType>(83), static_cast<SymbolType>(84), static_cast<SymbolType>(85), static_cast<SymbolType>(86), static_cast<SymbolType>(87), static_cast<SymbolType>(88), static_cast<SymbolType>(89), static_cast<SymbolType>(90), static_cast<SymbolType>(91), static_cast<SymbolType>(17), static_cast<SymbolType>(18), static_cast<SymbolType>(19), static_cast<SymbolType>(20), static_cast<SymbolType>(21), static_cast<SymbolType>(22), static_cast<SymbolType>(23), static_cast<SymbolType>(24), static_cast<SymbolType>(25), static_cast<SymbolType>(26), static_cast<SymbolType>(2), static_cast<SymbolType>(3), static_cast<SymbolType>(4), static_cast<SymbolType>(5), static_cast<SymbolType>(6), static_cast<SymbolType>(7), static_cast<SymbolType>(13), static_cast<SymbolType>(9), static_cast<SymbolType>(10), static_cast<SymbolType>(11), static_cast<SymbolType>(12), static_cast<SymbolType>(14), static_cast<SymbolType>(15), static_cast<SymbolType>(16), static_cast<SymbolType>(27), static_cast<SymbolType>(28), static_cast<SymbolType>(29), static_cast<SymbolType>(30), static_cast<SymbolType>(31), static_cast<SymbolType>(32), static_cast<SymbolType>(33), static_cast<SymbolType>(60), static_cast<SymbolType>(61), static_cast<SymbolType>(62), static_cast<SymbolType>(63), static_cast<SymbolType>(64), static_cast<SymbolType>(65), static_cast<SymbolType>(92), static_cast<SymbolType>(93), static_cast<SymbolType>(94), static_cast<SymbolType>(95)};

QN_VIREO_NET_BODY(DotNet, "dotNet", 2)
const SymbolType DotNet::s_symbols[] = {static_cast<SymbolType>(15), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(FlagNet, "flagNet", 6)
const SymbolType FlagNet::s_symbols[] = {static_cast<SymbolType>(202), static_cast<SymbolType>(203), static_cast<SymbolType>(204), static_cast<SymbolType>(205), static_cast<SymbolType>(206), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(MusicalSymbolsNet, "musicalSymbolsNet", 70)
const SymbolType MusicalSymbolsNet::s_symbols[] = {static_cast<SymbolType>(96), static_cast<SymbolType>(97), static_cast<SymbolType>(98), static_cast<SymbolType>(99), static_cast<SymbolType>(100), static_cast<SymbolType>(101), static_cast<SymbolType>(102), static_cast<SymbolType>(103), static_cast<SymbolType>(104), static_cast<SymbolType>(105), static_cast<SymbolType>(106), static_cast<SymbolType>(107), static_cast<SymbolType>(108), static_cast<SymbolType>(109), static_cast<SymbolType>(110), static_cast<SymbolType>(111), static_cast<SymbolType>(112), static_cast<SymbolType>(114), static_cast<SymbolType>(115), static_cast<SymbolType>(116), static_cast<SymbolType>(117), static_cast<SymbolType>(118), static_cast<SymbolType>(119), static_cast<SymbolType>(120), static_cast<SymbolType>(121), static_cast<SymbolType>(122), static_cast<SymbolType>(123), static_cast<SymbolType>(124), static_cast<SymbolType>(125), static_cast<SymbolType>(126), static_cast<SymbolType>(127), static_cast<SymbolType>(128), static_cast<SymbolType>(129), static_cast<SymbolType>(130), static_cast<SymbolType>(131), static_cast<SymbolType>(132), static_cast<SymbolType>(133), static_cast<SymbolType>(134), static_cast<SymbolType>(135), static_cast<SymbolType>(136), static_cast<SymbolType>(137), static_cast<SymbolType>(138), static_cast<SymbolType>(139), static_cast<SymbolType>(140), static_cast<SymbolType>(141), static_cast<SymbolType>(142), static_cast<SymbolType>(143), static_cast<SymbolType>(144), static_cast<SymbolType>(145), static_cast<SymbolType>(146), static_cast<SymbolType>(147), static_cast<SymbolType>(148), static_cast<SymbolType>(149), static_cast<SymbolType>(150), static_cast<SymbolType>(151), static_cast<SymbolType>(152), static_cast<SymbolType>(153), static_cast<SymbolType>(154), static_cast<SymbolType>(155), static_cast<SymbolType>(156), static_cast<SymbolType>(157), static_cast<SymbolType>(158), static_cast<SymbolType>(159), static_cast<SymbolType>(160), static_cast<SymbolType>(161), static_cast<SymbolType>(162), static_cast<SymbolType>(163), static_cast<SymbolType>(164), static_cast<SymbolType>(165), static_cast<SymbolType>(166)};

QN_VIREO_NET_BODY(NetDigits, "digitRecognitionNet", 10)
const SymbolType NetDigits::s_symbols[] = {static_cast<SymbolType>(17), static_cast<SymbolType>(18), static_cast<SymbolType>(19), static_cast<SymbolType>(20), static_cast<SymbolType>(21), static_cast<SymbolType>(22), static_cast<SymbolType>(23), static_cast<SymbolType>(24), static_cast<SymbolType>(25), static_cast<SymbolType>(26)};

QN_VIREO_NET_BODY(NoteheadsNet, "noteheadsNet", 3)
const SymbolType NoteheadsNet::s_symbols[] = {static_cast<SymbolType>(169), static_cast<SymbolType>(170), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(PedalsNet, "pedalsNet", 3)
const SymbolType PedalsNet::s_symbols[] = {static_cast<SymbolType>(158), static_cast<SymbolType>(159), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(RestsNet, "restsNet", 11)
const SymbolType RestsNet::s_symbols[] = {static_cast<SymbolType>(114), static_cast<SymbolType>(115), static_cast<SymbolType>(116), static_cast<SymbolType>(117), static_cast<SymbolType>(194), static_cast<SymbolType>(195), static_cast<SymbolType>(197), static_cast<SymbolType>(198), static_cast<SymbolType>(199), static_cast<SymbolType>(200), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(SemicircleTimeSignNet, "semicircleTimeSignNet", 3)
const SymbolType SemicircleTimeSignNet::s_symbols[] = {static_cast<SymbolType>(125), static_cast<SymbolType>(126), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(ShortTieNet, "shortTieNet", 3)
const SymbolType ShortTieNet::s_symbols[] = {static_cast<SymbolType>(207), static_cast<SymbolType>(208), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(SimileMarkNet, "SimileMarkNet", 2)
const SymbolType SimileMarkNet::s_symbols[] = {static_cast<SymbolType>(193), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(SingleDigitsNet, "SingleDigitsNet", 6)
const SymbolType SingleDigitsNet::s_symbols[] = {static_cast<SymbolType>(18), static_cast<SymbolType>(19), static_cast<SymbolType>(20), static_cast<SymbolType>(21), static_cast<SymbolType>(22), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(SolidNoteheadsNet, "solidNoteheadsNet", 3)
const SymbolType SolidNoteheadsNet::s_symbols[] = {static_cast<SymbolType>(169), static_cast<SymbolType>(170), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(StemMiddlesNet, "stemMiddlesNet", 2)
const SymbolType StemMiddlesNet::s_symbols[] = {static_cast<SymbolType>(191), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(StemNotesLinesNet, "stemNotesLinesNet", 2)
const SymbolType StemNotesLinesNet::s_symbols[] = {static_cast<SymbolType>(169), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(StemNotesSpacesNet, "stemNotesSpacesNet", 2)
const SymbolType StemNotesSpacesNet::s_symbols[] = {static_cast<SymbolType>(169), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(TimeSignNumbersNet, "timeSignNumbersNet", 10)
const SymbolType TimeSignNumbersNet::s_symbols[] = {static_cast<SymbolType>(173), static_cast<SymbolType>(174), static_cast<SymbolType>(175), static_cast<SymbolType>(176), static_cast<SymbolType>(177), static_cast<SymbolType>(178), static_cast<SymbolType>(179), static_cast<SymbolType>(180), static_cast<SymbolType>(183), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(TrillNet, "TrillNet", 2)
const SymbolType TrillNet::s_symbols[] = {static_cast<SymbolType>(201), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(WholeNotesNet, "wholeNotesNet", 2)
const SymbolType WholeNotesNet::s_symbols[] = {static_cast<SymbolType>(97), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(WholeNotesOnLineNet, "wholeNotesOnLinesNet", 2)
const SymbolType WholeNotesOnLineNet::s_symbols[] = {static_cast<SymbolType>(97), static_cast<SymbolType>(171)};

QN_VIREO_NET_BODY(WholeNotesOnSpaceNet, "wholeNotesOnSpacesNet", 2)
const SymbolType WholeNotesOnSpaceNet::s_symbols[] = {static_cast<SymbolType>(97), static_cast<SymbolType>(171)};

#undef QN_VIREO_NET_BODY

} // namespace vireo
