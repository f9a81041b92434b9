// The character classifier: a binary tree of two-class linear SVMs over the
// 183 features.  Every inner node sends the vector to one of its children;
// every leaf verifies one class and yields its code, or the reject mark and
// the code.  The range test compares a vector with the lowest and highest
// values of a class.  A node's decision is its linear model's weights times
// the vector, less the bias: the weights come with the shared trained tables
// (summed once when they are loaded), or are the node's own when the tables
// were made without them.  A node only reads them, and so does its walk.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <memory>
#include <vector>

namespace qn {

class COCRTables;
class CVector;

class CSVM
{
public:
    static constexpr char REJECTED = '*';

    // The node of row index of the tree table with its subtree, its model in
    // tables (which must outlive it).
    CSVM(const COCRTables& tables, int index);
    virtual ~CSVM();
    CSVM(const CSVM&) = delete;
    CSVM& operator=(const CSVM&) = delete;

    // The model label this node chooses for 183 values: the first when the
    // decision value is positive, else (0, negative, not a number) the second.
    double Predict(const double* x);
    // The decision value itself.
    double Decision(const double* x);
    int Classification(const CVector& v);
    // The walk from this node to a leaf: a class code, or with rejection on
    // the reject mark and the code of a failed leaf.
    CString ClassificationString(const CVector& v, bool rejection);

    const char* Name() const { return m_name; }
    int NodeCount() const;

private:
    std::unique_ptr<CSVM> m_first;
    std::unique_ptr<CSVM> m_second;
    CString m_firstText;
    CString m_secondText;
    int m_firstLabel = 0;
    int m_secondLabel = 0;
    const double* m_weights = nullptr;
    const double* m_rho = nullptr;
    std::vector<double> m_ownWeights;
    int m_labels[2] = {};
    const char* m_name = "";
};

class CSVMClassifier
{
public:
    // The whole tree over tables; with no tables every walk is rejected.
    explicit CSVMClassifier(std::shared_ptr<const COCRTables> tables);
    ~CSVMClassifier();

    bool HasTables() const { return m_root != nullptr; }
    // The walk from the root, then the section sign: "gs" becomes the byte
    // 0xA7.  Without tables the reject mark alone.
    CString Classification(const CVector& v);
    // Whether the vector lies too far outside the limits of the class code
    // (first, second): first 0 for one-character codes.
    bool Reject(const CVector& v, char first, char second) const;
    void SetRejection(bool on) { m_rejection = on; }
    CSVM* Root() { return m_root.get(); }

private:
    std::shared_ptr<const COCRTables> m_tables;
    std::unique_ptr<CSVM> m_root;
    bool m_rejection = true;
};

// The range rows of a class code (first, second) as the range test chooses
// them: the row of the lowest values, -1 when the code is never tested.
int RangeRowOf(char first, char second, const int* sIndex);

} // namespace qn
