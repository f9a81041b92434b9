// The exceptions the localizers of a recognition page throw from index and
// consistency checks.  Two unrelated roots: the localizers' handlers catch
// qn::CLocExc; the qn::CLocExc_BadNum branch is caught by none of them and
// fails the page in the recognition run.  Thrown and caught by value.
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CLocExc
{
public:
    virtual ~CLocExc() = default;
    // The exception's name (and its numbers).
    virtual CString GetDescription() const { return CString("CLocExc"); }
};

#define QN_LOC_EXC(Name)                                                         \
    class Name : public CLocExc                                                  \
    {                                                                            \
    public:                                                                      \
        CString GetDescription() const override { return CString(#Name); }      \
    };

QN_LOC_EXC(CLocExc_BadStaveParamsTrBuf)
QN_LOC_EXC(CLocExc_BadStaveParamsCut)
QN_LOC_EXC(CLocExc_BadStaveParams)
QN_LOC_EXC(CLocExc_NoStemsInBeam)
QN_LOC_EXC(CLocExc_NoEmptyStem)
QN_LOC_EXC(CLocExc_NoTakenStem)
QN_LOC_EXC(CLocExc_NoEmptyNote)
QN_LOC_EXC(CLocExc_NoTakenNote)
QN_LOC_EXC(CLocExc_NoEmptyNoteTry)
QN_LOC_EXC(CLocExc_NotRecognizedBeam)
#undef QN_LOC_EXC

class CLocExc_BadRect : public CLocExc
{
public:
    CLocExc_BadRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    CString GetDescription() const override;
    int left, top, right, bottom;
};

class CLocExc_BadNum
{
public:
    explicit CLocExc_BadNum(int n) : m_nNum(n) {}
    virtual ~CLocExc_BadNum() = default;
    virtual CString GetDescription() const;
    int GetNum() const { return m_nNum; }

protected:
    CString Describe(const char* name) const;
    int m_nNum;
};

#define QN_LOC_EXC_NUM(Name)                                                     \
    class Name : public CLocExc_BadNum                                           \
    {                                                                            \
    public:                                                                      \
        explicit Name(int n) : CLocExc_BadNum(n) {}                              \
        CString GetDescription() const override { return Describe(#Name); }      \
    };

QN_LOC_EXC_NUM(CLocExc_BadStaveParamsTrBufNum)
QN_LOC_EXC_NUM(CLocExc_BadNumStave)
QN_LOC_EXC_NUM(CLocExc_BadNumStem)
QN_LOC_EXC_NUM(CLocExc_BadNumNote)
#undef QN_LOC_EXC_NUM

} // namespace qn
