#pragma once
#include <openxr/openxr.h>

#include <cstdint>
#include <vector>

namespace platform {

// A zeroed OpenXR structure with its type set: what `T{XR_TYPE_...}` means, without a warning per field.
template <class T>
T XrStruct(XrStructureType type) {
    T value{};
    value.type = type;
    return value;
}

// OpenXR's two-call idiom: `call(capacity, &count, items)` first for the count, then for the items, each item
// copied from `blank` beforehand (typed structures need their type).
template <class T, class Call>
XrResult XrEnumerate(std::vector<T>& items, Call call, const T& blank = T{}) {
    std::uint32_t count = 0;
    XrResult r = call(0u, &count, static_cast<T*>(nullptr));
    if (XR_FAILED(r)) return r;
    items.assign(count, blank);
    r = call(count, &count, items.data());
    if (XR_SUCCEEDED(r)) items.resize(count);
    return r;
}

}  // namespace platform
