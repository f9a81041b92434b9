// The base of the library's tasks (text-symbol recognizer, vertical
// scanner): the image a task works on and a progress reporter that the
// library hands on but never calls.
#pragma once

#include <memory>

namespace vireo {

class Image;

class ProgressReporter
{
public:
    virtual ~ProgressReporter() = default;
};

class RecogTask
{
public:
    RecogTask(std::shared_ptr<Image> image, ProgressReporter* reporter) : m_image(std::move(image)), m_reporter(reporter)
    {
    }
    virtual ~RecogTask() = default;
    virtual bool run() = 0;
    virtual void setProgressReporter(ProgressReporter* reporter) { m_reporter = reporter; }
    virtual ProgressReporter* getProgressReporter() { return m_reporter; }

protected:
    std::shared_ptr<Image> m_image;
    ProgressReporter* m_reporter;
};

} // namespace vireo
