#include "Recognition/ocr/SVM.h"

#include "Recognition/ocr/OCRTables.h"
#include "Recognition/ocr/SVMTreeTable.h"
#include "Recognition/ocr/Vector.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace qn {

namespace {

int IndexOfNode(const char* name)
{
    for (int i = 0; i < kSvmNodeCount; ++i)
        if (std::strcmp(kSvmTree[i].name, name) == 0)
            return i;
    return -1;
}

// The rows of every inner node's two children, looked up once per process.
struct ChildRows
{
    int first[kSvmNodeCount];
    int second[kSvmNodeCount];

    ChildRows()
    {
        for (int i = 0; i < kSvmNodeCount; ++i) {
            first[i] = kSvmTree[i].inner ? IndexOfNode(kSvmTree[i].first) : -1;
            second[i] = kSvmTree[i].inner ? IndexOfNode(kSvmTree[i].second) : -1;
        }
    }
};

const ChildRows& Children()
{
    static const ChildRows rows;
    return rows;
}

constexpr int kFeatures = COCRTables::kFeatures;

} // namespace

CSVM::CSVM(const COCRTables& tables, int index)
{
    const SvmTreeRow& row = kSvmTree[index];
    m_name = row.name;
    if (row.inner) {
        m_first = std::make_unique<CSVM>(tables, Children().first[index]);
        m_second = std::make_unique<CSVM>(tables, Children().second[index]);
    }
    m_firstText = row.first;
    m_secondText = row.second;
    const COCRTables::Node& node = tables.nodes[index];
    m_labels[0] = node.labels[0];
    m_labels[1] = node.labels[1];
    m_firstLabel = m_labels[0];
    m_secondLabel = m_labels[1];
    if (node.weights.size() == static_cast<size_t>(kFeatures)) {
        m_weights = node.weights.data();
    } else {
        m_ownWeights = COCRTables::Weights(node);
        m_weights = m_ownWeights.data();
    }
    m_rho = &node.rho;
}

CSVM::~CSVM() = default;

int CSVM::NodeCount() const
{
    return 1 + (m_first ? m_first->NodeCount() : 0) + (m_second ? m_second->NodeCount() : 0);
}

double CSVM::Decision(const double* x)
{
    // Four partial sums over every fourth feature, added in a fixed order.
    double s[4] = {};
    int j = 0;
    for (; j + 4 <= kFeatures; j += 4)
        for (int k = 0; k < 4; ++k)
            s[k] += x[j + k] * m_weights[j + k];
    for (; j < kFeatures; ++j)
        s[j % 4] += x[j] * m_weights[j];
    return (s[0] + s[1]) + (s[2] + s[3]) - *m_rho;
}

double CSVM::Predict(const double* x)
{
    return Decision(x) > 0 ? m_labels[0] : m_labels[1];
}

int CSVM::Classification(const CVector& v)
{
    double x[kFeatures];
    for (int j = 0; j < kFeatures; ++j)
        x[j] = v.GetA(j);
    return static_cast<int>(Predict(x));
}

CString CSVM::ClassificationString(const CVector& v, bool rejection)
{
    const bool firstBranch = Classification(v) == m_firstLabel;
    CSVM* child = firstBranch ? m_first.get() : m_second.get();
    const CString& own = firstBranch ? m_firstText : m_secondText;
    const CString& other = firstBranch ? m_secondText : m_firstText;
    if (child != nullptr)
        return child->ClassificationString(v, rejection);
    if (own.IsEmpty() || own[0] != REJECTED)
        return own;
    return rejection ? CString(REJECTED) + other : other;
}

CSVMClassifier::CSVMClassifier(std::shared_ptr<const COCRTables> tables) : m_tables(std::move(tables))
{
    if (m_tables != nullptr)
        m_root = std::make_unique<CSVM>(*m_tables, 0);
}

CSVMClassifier::~CSVMClassifier() = default;

CString CSVMClassifier::Classification(const CVector& v)
{
    if (m_root == nullptr)
        return CString(CSVM::REJECTED);
    CString result = m_root->ClassificationString(v, m_rejection);
    if (result.GetLength() >= 2 && (result[0] | 0x20) == 'g')
        result = CString("\xA7");
    return result;
}

int RangeRowOf(char first, char second, const int* sIndex)
{
    static const char kCapitals[] = "ABDEFGHIJKLMNQRTY";
    switch (first) {
    case 0:
        if (second >= '1' && second <= '9')
            return 2 * second - 98;
        if (second >= 'a' && second <= 'z')
            return 2 * second - 176;
        return 0;
    case '_':
        if (second == 0)
            return 104;
        if (const char* p = std::strchr(kCapitals, second))
            return 70 + 2 * static_cast<int>(p - kCapitals);
        return 0;
    case 's':
        if (second >= 'a' && second <= 't')
            return sIndex[second - 'a'];
        return 0;
    case 'g':
        return -1;
    default:
        return 0;
    }
}

bool CSVMClassifier::Reject(const CVector& v, char first, char second) const
{
    if (m_tables == nullptr)
        return true;
    const int b = RangeRowOf(first, second, m_tables->rangeIndex.data());
    if (b < 0)
        return false;
    const int* low = &m_tables->range[static_cast<size_t>(b) * kFeatures];
    const int* high = low + kFeatures;
    const int* span = &m_tables->range[static_cast<size_t>(COCRTables::kRangeRows - 1) * kFeatures];
    double sum = 0;
    for (int i = 0; i < kFeatures; ++i) {
        const double x = v.GetA(i);
        const double excess = std::max(0.0, x - high[i]) + std::max(0.0, low[i] - x);
        if (excess <= 0)
            continue;
        const int divisor = low[i] + span[i] - high[i];
        // A class whose limits cover the whole span (or more) rejects any excess.
        sum += divisor > 0 ? excess / static_cast<double>(divisor) : std::numeric_limits<double>::infinity();
    }
    return sum / 183.0 >= 0.001;
}

} // namespace qn
