#include "Mac/MacMFC/Core/Exceptions.h"

#include <gtest/gtest.h>

#include <thread>

namespace qn {
namespace {

TEST(Exceptions, DeleteHonoursTheAutoDeleteFlag)
{
    auto* kept = new CUserException;
    kept->m_bAutoDelete = 0;
    kept->Delete();
    EXPECT_EQ(kept->m_bAutoDelete, 0); // still alive
    delete kept;

    CException* deleted = new CFileException(CFileException::badPath);
    deleted->Delete(); // freed; leak checkers would flag it otherwise
}

TEST(Exceptions, FileExceptionMessageIsTheCauseTextCutToTheBuffer)
{
    CFileException e(CFileException::fileNotFound, 2, "/tmp/missing.enf");
    char buffer[5] = "xxxx";
    unsigned int help = 0;
    EXPECT_TRUE(e.GetErrorMessage(buffer, sizeof buffer, &help));
    EXPECT_STREQ(buffer, "File");
    EXPECT_EQ(help, 61858u);

    char whole[64];
    EXPECT_TRUE(CFileException(CFileException::diskFull).GetErrorMessage(whole, sizeof whole));
    EXPECT_STREQ(whole, "The disk is full");
    EXPECT_FALSE(e.GetErrorMessage(nullptr, 10));
    EXPECT_FALSE(e.GetErrorMessage(buffer, 0));
}

TEST(Exceptions, SimpleExceptionsCarryNoText)
{
    CUserException user;
    char buffer[16] = "junk";
    unsigned int help = 7;
    EXPECT_FALSE(user.GetErrorMessage(buffer, sizeof buffer, &help));
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(help, 0u);
    EXPECT_TRUE(CResourceException().IsKindOf(RUNTIME_CLASS(CException)));
}

TEST(Exceptions, ArchiveExceptionMessageIsEmptyButHelpContextIsSet)
{
    CArchiveException e(CArchiveException::endOfFile, "score.enf");
    char buffer[8] = "junk";
    unsigned int help = 0;
    EXPECT_TRUE(e.GetErrorMessage(buffer, sizeof buffer, &help));
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(help, 61875u);
    EXPECT_FALSE(e.GetErrorMessage(nullptr, 8));
}

TEST(Exceptions, ThrowOsErrorMapsThePlatformError)
{
    EXPECT_NO_THROW(CFileException::ThrowOsError(0, "a"));
    try {
        CFileException::ThrowOsError(32, "locked.enf");
        FAIL() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::sharingViolation);
        EXPECT_EQ(e->m_lOsError, 32);
        EXPECT_STREQ(e->m_strFileName, "locked.enf");
        e->Delete();
    }
    EXPECT_NO_THROW(CFileException::ThrowErrno(2, "a"));
}

TEST(Exceptions, ErrorCodeMappings)
{
    struct Case
    {
        int input;
        int osCause;
    };
    const Case osCases[] = {{0, 0}, {1, 1}, {7, 1}, {2, 2}, {107, 2}, {267, 3}, {113, 4}, {999, 5},
                            {193, 6}, {145, 7}, {62, 8}, {132, 9}, {997, 10}, {32, 11}, {167, 12},
                            {112, 13}, {38, 14}};
    for (const Case& c : osCases)
        EXPECT_EQ(CFileException::OsErrorToException(c.input), c.osCause) << "os error " << c.input;

    const Case errnoCases[] = {{1, 5}, {13, 5}, {2, 2}, {23, 2}, {5, 10}, {22, 10}, {9, 6},
                               {11, 11}, {24, 4}, {28, 13}, {17, 1}};
    for (const Case& c : errnoCases)
        EXPECT_EQ(CFileException::ErrnoToException(c.input), c.osCause) << "errno " << c.input;
}

TEST(Exceptions, TryBlockChainsBelongToEachThread)
{
    AFX_EXCEPTION_LINK outer;
    EXPECT_EQ(AfxGetExceptionContext()->m_pLinkTop, &outer);

    AFX_EXCEPTION_LINK* seenByOtherThread = &outer;
    std::thread([&] { seenByOtherThread = AfxGetExceptionContext()->m_pLinkTop; }).join();
    EXPECT_EQ(seenByOtherThread, nullptr);

    {
        AFX_EXCEPTION_LINK inner;
        inner.m_pException = new CUserException;
        EXPECT_EQ(inner.m_pLinkPrev, &outer);
        AfxTryCleanup(); // deletes the caught exception and pops
        EXPECT_EQ(AfxGetExceptionContext()->m_pLinkTop, &outer);
    }
    AfxTryCleanup();
    EXPECT_EQ(AfxGetExceptionContext()->m_pLinkTop, nullptr);
}

} // namespace
} // namespace qn
