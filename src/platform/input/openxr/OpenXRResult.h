#pragma once
#include <openxr/openxr.h>

#include <string>

namespace platform {

// Names of OpenXR results and the one-line failure messages built from them.
class OpenXRResult {
public:
    // "XR_ERROR_RUNTIME_UNAVAILABLE"; a number for values this header does not know.
    static const char* Name(XrResult result);
    // "<what> failed (<name>)".
    static std::string Failure(const char* what, XrResult result);
    // Logs a warning when `result` is a failure (the same failure again only now and then); returns whether it
    // succeeded.
    static bool Check(XrResult result, const char* what);
};

}  // namespace platform
