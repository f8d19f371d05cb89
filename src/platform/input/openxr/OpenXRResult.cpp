#include "platform/input/openxr/OpenXRResult.h"

#include <openxr/openxr_reflection.h>

#include <cstdio>

#include "platform/core/Log.h"

namespace platform {

const char* OpenXRResult::Name(XrResult result) {
    switch (result) {
#define VR_XR_RESULT_CASE(name, value) \
    case name:                         \
        return #name;
        XR_LIST_ENUM_XrResult(VR_XR_RESULT_CASE)
#undef VR_XR_RESULT_CASE
        default:
            break;
    }
    // One buffer is enough: unknown values are rare and only ever logged at once.
    static thread_local char unknown[32];
    std::snprintf(unknown, sizeof unknown, "XrResult %d", static_cast<int>(result));
    return unknown;
}

std::string OpenXRResult::Failure(const char* what, XrResult result) {
    return std::string(what) + " failed (" + Name(result) + ")";
}

bool OpenXRResult::Check(XrResult result, const char* what) {
    if (XR_SUCCEEDED(result)) return true;
    // A call that fails every frame is logged once, then once per thousand repeats (main thread only).
    static const char* lastWhat = nullptr;
    static XrResult lastResult = XR_SUCCESS;
    static long repeats = 0;
    if (what == lastWhat && result == lastResult) {
        if (++repeats % 1000 == 0) Log::Warning("openxr: ", Failure(what, result), ", 1000 more times");
        return false;
    }
    lastWhat = what;
    lastResult = result;
    repeats = 0;
    Log::Warning("openxr: ", Failure(what, result));
    return false;
}

}  // namespace platform
