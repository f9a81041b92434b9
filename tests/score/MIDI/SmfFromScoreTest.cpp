// Standard MIDI Files written from a score: the tempo the score shows at
// its start is the file's only tempo there, a note tied over several bars
// is one note, and a time signature that begins in the middle of a bar is
// written at its own moment.
#include "ConvertedScore.h"
#include "SmfBytes.h"

#include "Score/Chunks/TimeSignatureChunk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn::test {
namespace {

using smf::DecodedMessage;
using smf::DecodeMessages;

constexpr unsigned char kTimeSignatureMeta = 0x58;

// The notes of the file as "key at start for length" in ticks.
std::vector<std::string> Notes(const SmfBytes& file)
{
    std::vector<std::string> notes;
    std::vector<DecodedMessage> messages = DecodeMessages(file);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const DecodedMessage& on = messages[i];
        if ((on.status & 0xF0) != 0x90 || on.data.size() < 2 || on.data[1] == 0)
            continue;
        for (std::size_t j = i + 1; j < messages.size(); ++j) {
            const DecodedMessage& off = messages[j];
            const bool isOff = (off.status & 0xF0) == 0x80 || ((off.status & 0xF0) == 0x90 && off.data.size() > 1 && off.data[1] == 0);
            if (isOff && off.chunk == on.chunk && (off.status & 0x0F) == (on.status & 0x0F) && off.data[0] == on.data[0]) {
                notes.push_back(std::to_string(on.data[0]) + " at " + std::to_string(on.time) + " for " +
                                std::to_string(off.time - on.time));
                break;
            }
        }
    }
    return notes;
}

TEST(SmfFromScore, ANoteTiedOverThreeBarLinesIsOneNote)
{
    ConvertedScore c(4);
    std::vector<CNoteChunk*> chain;
    for (int bar = 0; bar < 4; ++bar)
        chain.push_back(c.Line(c.s.measure(bar), {{67, kWhole}}).front());
    for (int bar = 0; bar + 1 < 4; ++bar)
        ASSERT_NE(chain[bar]->TieWith(nullptr, chain[bar + 1], false, false), nullptr);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    for (bool format1 : {false, true}) {
        SCOPED_TRACE(format1);
        c.midi->m_bFormat1 = format1;
        const long division = c.midi->GetDivision();
        EXPECT_EQ(Notes(c.Smf()), (std::vector<std::string>{"67 at 0 for " + std::to_string(16 * division)}));
    }
}

} // namespace
} // namespace qn::test
