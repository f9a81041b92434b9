// Which class a record of a score file becomes: one row per type code.  The
// record's identifier is the new object's identifier; a code without a row
// is not created (the reader skips its record).
#pragma once

#include <cstdint>
#include <memory>

namespace qn {

class CScoreObject;

struct CScoreObjectFactoryRow
{
    uint32_t code;
    std::unique_ptr<CScoreObject> (*create)(uint32_t id);
};

// The object for a record, or null for a code the factory does not create.
std::unique_ptr<CScoreObject> CreateScoreObject(uint32_t code, uint32_t id);

// The rows of the factory table.
const CScoreObjectFactoryRow* ScoreObjectFactoryBegin();
const CScoreObjectFactoryRow* ScoreObjectFactoryEnd();

} // namespace qn
