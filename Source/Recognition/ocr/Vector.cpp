#include "Recognition/ocr/Vector.h"

#include <algorithm>
#include <numeric>
#include <ostream>

namespace qn {

CVector::CVector(int n) { Assign(n, nullptr); }

CVector::CVector(int n, const double* v) { Assign(n, v); }

CVector::CVector(int n, const int* v)
{
    Assign(n, nullptr);
    if (v != nullptr)
        for (int i = 0; i < m_size; ++i)
            m_values[i] = v[i];
}

CVector::CVector(const CVector& other) : CObject() { Assign(other.m_size, other.m_values); }

CVector& CVector::operator=(const CVector& other)
{
    if (this != &other) {
        delete[] m_values;
        m_values = nullptr;
        Assign(other.m_size, other.m_values);
    }
    m_offset = 0;
    return *this;
}

CVector::~CVector() { delete[] m_values; }

void CVector::Assign(int n, const double* v)
{
    m_size = std::max(0, n);
    m_values = m_size > 0 ? new double[m_size] : nullptr;
    for (int i = 0; i < m_size; ++i)
        m_values[i] = v != nullptr ? v[i] : 0.0;
}

std::ostream& operator<<(std::ostream& out, const CVector& v)
{
    for (int i = 0; i < v.GetSize(); ++i) {
        if (i > 0)
            out << ',';
        out << v.GetA(i);
    }
    return out << '\n';
}

void NumberStats::set(double x)
{
    fill(x);
    m_values.push_back(x);
}

void NumberStats::fill(double x) { std::fill(m_values.begin(), m_values.end(), x); }

void NumberStats::increase(const NumberStats& other)
{
    m_values.insert(m_values.end(), other.m_values.begin(), other.m_values.end());
}

double NumberStats::avg() const
{
    if (m_values.empty())
        return 0;
    return std::accumulate(m_values.begin(), m_values.end(), 0.0) / m_values.size();
}

double NumberStats::median() const
{
    if (m_values.empty())
        return 0;
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

} // namespace qn
