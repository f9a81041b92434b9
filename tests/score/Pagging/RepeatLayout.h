// Parts with repeats, endings and jumps written as a line of tokens, for
// the playback-order tests and the check against MuseScore.
//
// Every "m" is a system; the tokens before it set the barline in front of
// it (the ones after the last "m" its end barline):
//   |:  :|  :|:   forward, backward, backward-and-forward repeat
//   x3            the barline's repeat times
//   [1  [1,2      alternative endings that begin at the barline
//   ]             an ending closes at the barline
//   Segno Coda Fine ToCoda DC DS DC@Fine DS@Fine DC@Coda DS@Coda DC@Segno
//                 jump symbols
// An order is written as "index" for a first pass, "index.pass" otherwise.
#pragma once

#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Operations/JumpOperations.h"
#include "Score/Pagging/PlaybackOrder.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {

inline int CountSystems(const std::string& layout)
{
    std::istringstream in(layout);
    int count = 0;
    for (std::string token; in >> token;)
        count += token == "m" ? 1 : 0;
    return count;
}

// The barline in front of system k (k = count: the part's last barline).
inline CBarlineChunk* BarlineBefore(CSystemManager& manager, int k)
{
    if (k == 0)
        return manager.GetSystemRef(0)->GetBegBarline();
    return manager.GetSystemRef(static_cast<unsigned long>(k - 1))->GetEndBarline();
}

// Sets up the barlines of the part's systems (as many as the layout has)
// from the tokens; a token it does not know fails the test.
inline void ApplyRepeatLayout(ChunkScore& s, const std::string& layout)
{
    static const std::map<std::string, int> kJumps = {
        {"DC@Coda", kDaCapoAlCoda}, {"DS@Coda", kDalSegnoAlCoda}, {"DC@Fine", kDaCapoAlFine},
        {"DC@Segno", kDaCapoAlSegno}, {"Fine", kFine}, {"Segno", kSegno}, {"DS@Fine", kDalSegnoAlFine},
        {"Coda", kCoda}, {"ToCoda", kToCoda}, {"DC", kDaCapo}, {"DS", kDalSegno}};
    static const std::map<std::string, int> kTypes = {
        {"|:", kBarlineBeginRepeat}, {":|", kBarlineEndRepeat}, {":|:", kBarlineDoubleRepeat}};
    std::istringstream in(layout);
    int k = 0;
    for (std::string token; in >> token;) {
        if (token == "m") {
            ++k;
            continue;
        }
        CBarlineChunk* barline = BarlineBefore(s.manager(), k);
        ASSERT_NE(barline, nullptr) << token;
        if (kTypes.count(token) != 0) {
            barline->SetPropertyDirect(kBarlineParamType, kTypes.at(token));
        } else if (token[0] == 'x') {
            barline->SetPropertyDirect(kBarlineParamRepeatCount, std::stoi(token.substr(1)));
        } else if (token[0] == '[') {
            uint32_t mask = barline->GetAltRepeatNum();
            std::istringstream numbers(token.substr(1));
            for (std::string number; std::getline(numbers, number, ',');)
                mask |= 1u << (std::stoi(number) - 1);
            barline->SetAltRepeatNumDirect(mask);
        } else if (token == "]") {
            barline->SetAltRepeatEndDirect(true);
        } else {
            ASSERT_EQ(kJumps.count(token), 1u) << "unknown token " << token;
            COpJumpSymbolIns::DoIt(barline, s.NewID(), kJumps.at(token));
        }
    }
}

inline std::string OrderText(const CPlaybackOrder& order)
{
    std::string text;
    for (int i = 0; i < order.GetSize(); ++i) {
        const PlaybackOrderData& entry = order.GetAt(i);
        text += (i > 0 ? " " : "") + std::to_string(entry.index);
        if (entry.pass != 0)
            text += "." + std::to_string(entry.pass);
    }
    return text;
}

// The playback order's system indexes only.
inline std::vector<int> OrderIndexes(const CPlaybackOrder& order)
{
    std::vector<int> indexes;
    for (int i = 0; i < order.GetSize(); ++i)
        indexes.push_back(order.GetAt(i).index);
    return indexes;
}

} // namespace qn::test
