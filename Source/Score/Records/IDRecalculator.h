// Gives every object of a list, in list order, a fresh identifier from a
// generator: with the counter at c the objects get c+1, c+2, ..., and the
// counter stays at the last one given.
#pragma once

namespace qn {

class CScoreIdGenerator;
class CScoreObjectList;

class CIDRecalculator
{
public:
    explicit CIDRecalculator(CScoreIdGenerator* generator) : m_pGenerator(generator) {}

    void operator()(CScoreObjectList& list) const;

private:
    CScoreIdGenerator* m_pGenerator;  // not owned
};

} // namespace qn
