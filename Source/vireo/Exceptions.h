// The recognizer library's exceptions: no message of their own, told apart
// by type.
#pragma once

#include <exception>

namespace vireo {

class Exception : public virtual std::exception
{
};

class IOException : public virtual Exception
{
};

class FileException : public virtual Exception
{
};

class FileReadException : public virtual IOException, public virtual FileException
{
};

class StringConversionException : public virtual Exception
{
};

} // namespace vireo
