// The feature vector of the character recognizer (183 doubles in the order
// of CFeatures), and a list of numbers with its mean and median.  Indexes
// are not checked: callers keep them within the sizes they made.
#pragma once

#include "Mac/MacMFC/Core/Object.h"

#include <iosfwd>
#include <vector>

namespace qn {

class CVector : public CObject
{
public:
    CVector() = default;
    explicit CVector(int n);
    // n values copied from v, all 0 when v is null.
    CVector(int n, const double* v);
    CVector(int n, const int* v);
    CVector(const CVector& other);
    CVector& operator=(const CVector& other);
    ~CVector() override;

    double GetA(int i) const { return m_values[i]; }
    void SetA(int i, double x) { m_values[i] = x; }
    // From 1.
    double GetNA(int i) const { return m_values[i - 1]; }
    void SetNA(int i, double x) { m_values[i - 1] = x; }
    int GetSize() const { return m_size; }
    const double* Data() const { return m_values; }

    // The value at offset + i.
    double& operator[](int i) { return m_values[m_offset + i]; }
    void setOffset(int offset) { m_offset = offset; }

private:
    void Assign(int n, const double* v);

    int m_offset = 0;
    int m_size = 0;
    double* m_values = nullptr;
};

// Every value in the stream's format, separated by "," and ended by "\n".
std::ostream& operator<<(std::ostream& out, const CVector& v);

class NumberStats
{
public:
    void reset() { m_values.clear(); }
    void reset(double x) { m_values.assign(1, x); }
    // Every value becomes x and one more x is appended.
    void set(double x);
    void fill(double x);
    void increase(double x) { m_values.push_back(x); }
    void increase(const NumberStats& other);

    bool empty() const { return m_values.empty(); }
    int count() const { return static_cast<int>(m_values.size()); }
    // 0 for an empty list.
    double avg() const;
    // The middle value, or the mean of the two middle values; 0 for an empty
    // list.  The list keeps its order.
    double median() const;

private:
    std::vector<double> m_values;
};

} // namespace qn
