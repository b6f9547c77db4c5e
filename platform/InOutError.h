#pragma once

#include <kymoline/PlatformError.h>

namespace Kymoline {

// Raised when a file cannot be written; the message names the file and the
// system's reason.
class EInOutError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

}  // namespace Kymoline
