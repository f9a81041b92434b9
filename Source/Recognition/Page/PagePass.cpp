#include "Recognition/Page/PagePass.h"

#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "vireo/Exceptions.h"

#include <exception>

namespace qn {

bool RunPagePass(CLocPage& page, const std::function<void()>& pass, std::string* why)
{
    std::string reason;
    try {
        pass();
    } catch (const CLocExc& e) {
        reason = e.GetDescription().GetString();
    } catch (const CLocExc_BadNum& e) {
        reason = e.GetDescription().GetString();
    } catch (const vireo::Exception&) {
        reason = "recognizer library";
    } catch (const std::exception& e) {
        reason = e.what();
        if (reason.empty())
            reason = "exception";
    } catch (...) {
        reason = "unknown exception";
    }
    page.Clear();
    if (why != nullptr)
        *why = reason;
    return reason.empty();
}

} // namespace qn
