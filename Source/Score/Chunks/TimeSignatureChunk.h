// A time signature of a run of systems.  So far the least of it: its
// numerator and denominator and the measure length they give.
#pragma once

#include <cstdint>

namespace qn {

class CTimeSignatureChunk
{
public:
    static constexpr uint32_t kType = 0x746D7367;  // 'tmsg'

    CTimeSignatureChunk(int numerator, int denominator) : m_nNumerator(numerator), m_nDenominator(denominator) {}

    // The measure length in time units (a whole note is 172032): numerator
    // x 172032 / denominator; a whole note for a denominator below 1.
    int GetTimeDuration() const
    {
        if (m_nDenominator < 1)
            return 172032;
        return static_cast<int>(static_cast<long long>(m_nNumerator) * 172032 / m_nDenominator);
    }

private:
    int m_nNumerator;
    int m_nDenominator;
};

} // namespace qn
