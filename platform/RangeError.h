#pragma once

#include <kymoline/Export.h>
#include <kymoline/PlatformError.h>

namespace Kymoline {

// Raised when a value or index lies outside the range an operation accepts.
class KYMOLINE_EXPORT ERangeError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

}  // namespace Kymoline
