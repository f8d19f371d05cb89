#pragma once
#include <openxr/openxr.h>

namespace platform {

// A zeroed OpenXR structure with its type set: what `T{XR_TYPE_...}` means, without a warning per field.
template <class T>
T XrStruct(XrStructureType type) {
    T value{};
    value.type = type;
    return value;
}

}  // namespace platform
