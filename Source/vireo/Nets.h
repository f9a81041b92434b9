// The 21 networks of the recognizer, one per question the recognition asks.
// Each adds to vireo::LearnedNet only its data: the built-in weight table,
// the output table (output i names symbol type s_symbols[i]), the number of
// outputs, the table length and a file name.
#pragma once

#include "vireo/LearnedNet.h"

namespace vireo {

#define QN_VIREO_NET(Class)                                                                                \
    class Class : public LearnedNet                                                                        \
    {                                                                                                      \
    public:                                                                                                \
        /* Loads at once when asked; a failed load passes its exception on. */                           \
        explicit Class(bool loadNow = false);                                                              \
        int getSpecifiedSize() const override;                                                             \
        SymbolType getSymbol(unsigned int index) const override;                                           \
        void getFilePath(std::string& path) const override;                                                \
        int getDataSize() const override;                                                                  \
        const float* getStaticData() const override;                                                       \
        static const char* fileName();                                                                     \
        static const SymbolType s_symbols[];                                                               \
        static const int kOutputs;                                                                         \
        static const int kFloats;                                                                          \
    };

QN_VIREO_NET(AllNet)
QN_VIREO_NET(DotNet)
QN_VIREO_NET(FlagNet)
QN_VIREO_NET(MusicalSymbolsNet)
QN_VIREO_NET(NetDigits)
QN_VIREO_NET(NoteheadsNet)
QN_VIREO_NET(PedalsNet)
QN_VIREO_NET(RestsNet)
QN_VIREO_NET(SemicircleTimeSignNet)
QN_VIREO_NET(ShortTieNet)
QN_VIREO_NET(SimileMarkNet)
QN_VIREO_NET(SingleDigitsNet)
QN_VIREO_NET(SolidNoteheadsNet)
QN_VIREO_NET(StemMiddlesNet)
QN_VIREO_NET(StemNotesLinesNet)
QN_VIREO_NET(StemNotesSpacesNet)
QN_VIREO_NET(TimeSignNumbersNet)
QN_VIREO_NET(TrillNet)
QN_VIREO_NET(WholeNotesNet)
QN_VIREO_NET(WholeNotesOnLineNet)
QN_VIREO_NET(WholeNotesOnSpaceNet)

#undef QN_VIREO_NET

} // namespace vireo
