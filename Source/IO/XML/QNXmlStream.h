// An XML file read piece by piece, so that a long file is never held as one
// tree: first the root element's start (its name and attributes), then each
// child of the root whole, except a child named as one of the split names,
// which comes as its start, then each of its own children whole, then its
// end; last the root's end.  The MusicXML import reads a part's measures so,
// one at a time.
//
// A whole piece is a tree of its own (its top element has no parent), let go
// of when the next piece is asked for.  The element of a start stays until
// the piece after its end; it has no children, and its text (the character
// data standing directly inside it) is set by its end.
//
// The pieces' trees take their nodes from blocks that go back to the reader
// when a piece is let go of and serve the next pieces; the names, texts and
// values met again and again share one string each.
//
// The parser, limits and messages are CQNXmlDocument's (whose parse is this
// reader with the root as one whole piece): no document type is loaded,
// entity expansion is bounded, and so are the nesting depth and the number of
// nodes of the whole file.  A file that is not well formed or breaks a limit
// ends with Failed, the parser's message, line and column; the pieces of the
// block the parser failed in are not handed out.
#pragma once

#include "IO/XML/QNXmlArena.h"
#include "IO/XML/QNXmlDocument.h"
#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QFile>

#include <deque>
#include <memory>
#include <vector>

namespace qn {

class CXmlParseState;

class CQNXmlStream
{
public:
    enum class Step
    {
        Start,   // a split element begins (the root, or a child of it with a split name)
        Whole,   // an element with everything inside it
        End,     // a split element ends
        Done,    // the whole input was read
        Failed,  // the input cannot be read, is not well formed or breaks a limit
    };

    // The children of the root named as one of `splitNames` come in pieces.
    explicit CQNXmlStream(std::vector<CString> splitNames = {});
    ~CQNXmlStream();

    CQNXmlStream(const CQNXmlStream&) = delete;
    CQNXmlStream& operator=(const CQNXmlStream&) = delete;

    // The limits of CQNXmlDocument (its defaults); set before the reading.
    void SetLimits(int maxDepth, long long maxNodes);
    // How many bytes the parser is given at a time (64 KB); at least 1.
    void SetReadBlock(int bytes);

    // Reads a file (a path beginning with ":" names a built-in resource);
    // false, with the error set, when it cannot be opened.
    bool Open(const CString& path);
    // Reads XML held in memory; the bytes are not copied and must stay
    // until the reading ends.
    void OpenBytes(const char* bytes, long long size);

    // The next piece; Done or Failed again once the input has ended.
    Step Next();
    // Reads the rest of the input, building and handing out nothing: Done
    // when it is well formed and within the limits, else Failed.
    Step Skip();

    // The element of the last Start, Whole or End; null after Done or Failed.
    CQNXmlElement* GetElement() const { return m_pElement; }
    // Its depth: 0 the root, 1 a child of the root, 2 a child of a split child.
    int GetDepth() const { return m_nDepth; }

    // The bytes handed to the parser so far, and the size of the input (0
    // when it is not known).
    long long GetBytesRead() const { return m_nBytesRead; }
    long long GetSize() const { return m_nSize; }

    // As CQNXmlDocument's: empty and 0 while nothing failed.
    const CString& GetErrorString() const { return m_strError; }
    int GetErrorLine() const { return m_nErrorLine; }
    int GetErrorColumn() const { return m_nErrorColumn; }

    // The blocks the pieces' trees take their nodes from: a piece let go of
    // gives its blocks back for the next ones.
    const CQNXmlBlockStore& GetBlockStore() const { return *m_pBlocks; }

private:
    friend class CQNXmlDocument;
    friend class CXmlParseState;

    // One piece waiting to be handed out.
    struct SPiece
    {
        Step step = Step::Done;
        int depth = 0;
        // The nodes of a start's or a whole piece's tree (null for an end,
        // and for the whole root built into a document).
        std::unique_ptr<CQNXmlDocument> nodes;
        CQNXmlElement* element = nullptr;
    };

    // Reads the root as one whole piece, built into `document`.
    explicit CQNXmlStream(CQNXmlDocument* document);

    void Begin(long long size);
    // Hands the parser its next block; false when the reading failed.
    bool FeedBlock();
    void Fail(const CString& message, long long line, long long column);
    bool IsSplitName(const char* name) const;

    std::vector<CString> m_splitNames;
    CQNXmlDocument* m_pWholeDocument = nullptr;
    // Shared by the pieces' trees, which may outlive a reading's state.
    std::shared_ptr<CQNXmlBlockStore> m_pBlocks = std::make_shared<CQNXmlBlockStore>();
    int m_nMaxDepth = CQNXmlDocument::kMaxDepth;
    long long m_nMaxNodes = CQNXmlDocument::kMaxNodes;
    int m_nReadBlock = 64 * 1024;

    std::unique_ptr<CXmlParseState> m_pState;
    QFile m_file;
    bool m_bFromFile = false;
    const char* m_pBytes = nullptr;
    long long m_nSize = 0;
    long long m_nBytesRead = 0;
    std::vector<char> m_block;
    bool m_bEnded = false;  // the last block was handed to the parser
    bool m_bFailed = false;

    std::deque<SPiece> m_pieces;
    // The trees of the starts handed out whose ends have not been, outer first.
    std::vector<std::unique_ptr<CQNXmlDocument>> m_openStarts;
    // The tree of the whole piece handed out last.
    std::unique_ptr<CQNXmlDocument> m_current;
    // The end handed out last: its start's tree goes with the next piece.
    bool m_bEndHandedOut = false;
    CQNXmlElement* m_pElement = nullptr;
    int m_nDepth = 0;

    CString m_strError;
    int m_nErrorLine = 0;
    int m_nErrorColumn = 0;
};

} // namespace qn
