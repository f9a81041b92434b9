// The character recognizer's trained tables: the linear SVM of every node of
// the classifier tree (labels, coefficients, support vectors, bias), the
// per-class feature limits of the range test with the index of the
// punctuation codes, and the italic model.  The tables are one file,
// resources/ocr/tables.bin, built into the library; the first use in a
// process checks its size and SHA-256 against resources/ocr/manifest.json and
// shares it read-only with every recognizer, each node's linear weights
// summed once on loading (from the support vectors where the program holds
// the file: they are not copied).  Tables whose size or hash is
// wrong are not used: every character is then rejected and one error is
// logged.
//
// File layout, little-endian: the 8 bytes "QNOCRTB1"; per node of kSvmTree
// in its order two int32 labels (model order: a positive decision chooses
// the first), n1 + n2 coefficients, (n1 + n2) x 183 support vectors and the
// bias rho as doubles; 133 x 183 int32 range rows and 20 int32 index
// entries; 182 italic weights, 182 gains and 182 offsets as doubles.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qn {

// The trained tables (Recognition/ocr/OCRTables.h)
class COCRTables
{
public:
    static constexpr int kFeatures = 183;
    static constexpr int kRangeRows = 133;
    static constexpr int kRangeIndex = 20;
    static constexpr int kItalicValues = 182;
    static constexpr double kItalicBias = -0.530066655;

    struct Node
    {
        int labels[2] = {1, -1};
        std::vector<double> coef;     // n1 + n2
        std::vector<double> sv;       // (n1 + n2) x 183, row by row
        // The same rows where the program holds the tables built in (sv is
        // then empty): read in place, never copied; null otherwise.
        const double* svInPlace = nullptr;
        double rho = 0;
        // The linear model's weights, sum of coef[i] x sv row i (183), made
        // by FromBytes; empty in tables made otherwise.
        std::vector<double> weights;

        // The support vectors, (n1 + n2) x 183 row by row, wherever they are.
        const double* SupportVectors() const { return svInPlace != nullptr ? svInPlace : sv.data(); }
    };

    // The weights of a node: per feature the sum of coef[i] x sv row i,
    // over the rows in their order.
    static std::vector<double> Weights(const Node& node);

    // Tables of the right sizes, all zero: labels 1 and -1, every range row
    // 0 and span row 0, the italic gains fixed and the rest 0.
    static COCRTables Zeroed();
    // The exact byte size of a table file.
    static size_t FileSize();
    // Tables read from a file's bytes when the size, layout and SHA-256 (hex,
    // lower case) are right; otherwise null and error says why.  digest is
    // the bytes' own SHA-256 when the caller already has it (the build's, for
    // the tables built in: hashing them costs a tenth of a second); empty,
    // it is computed here.
    static std::shared_ptr<const COCRTables> FromBytes(const std::string& bytes, const std::string& sha256,
                                                       std::string* error, const std::string& digest = {});
    // The same, read in place (the tables built in are not copied first);
    // the support vectors of the bytes built in (BuiltInView) stay where
    // they are, those of other bytes are copied.
    static std::shared_ptr<const COCRTables> FromBytes(std::string_view bytes, const std::string& sha256,
                                                       std::string* error, const std::string& digest = {});
    // The file's bytes.
    std::string ToBytes() const;

    // FromBytes, logging one error when the tables are missing (no bytes)
    // or wrong.
    static std::shared_ptr<const COCRTables> LoadLogged(const std::string& bytes, const std::string& sha256,
                                                        const std::string& digest = {});
    static std::shared_ptr<const COCRTables> LoadLogged(std::string_view bytes, const std::string& sha256,
                                                        const std::string& digest = {});
    // The tables built into the program, checked once per process against
    // the manifest's SHA-256 with the digest the build took of the same
    // bytes; null (after one logged error) when they are missing or wrong.
    static std::shared_ptr<const COCRTables> Shared();
    // The SHA-256 the build took of the tables built in (empty without them).
    static std::string BuiltInDigest();
    // The tables built into the program's bytes (empty without them).
    static std::string BuiltInBytes();
    // The same bytes where the program holds them (no copy).
    static std::string_view BuiltInView();
    // The lower-case hex SHA-256 of bytes.
    static std::string Sha256(const std::string& bytes);
    static std::string Sha256(std::string_view bytes);

    std::vector<Node> nodes;           // one per row of kSvmTree
    std::vector<int> range;            // 133 x 183
    std::vector<int> rangeIndex;       // 20
    std::vector<double> italicWeights; // 182
    std::vector<double> italicGains;   // 182
    std::vector<double> italicOffsets; // 182

    // The gains the italic model keeps fixed: (index, value).
    static const std::vector<std::pair<int, double>>& FixedItalicGains();

private:
    // Zeroed(), without room for the support vectors when they are read
    // in place.
    static COCRTables Sized(bool supportVectors);
};

} // namespace qn
