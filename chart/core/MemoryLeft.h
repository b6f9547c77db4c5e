#pragma once

#include <cstddef>

namespace Kymoline {

// Whether bytes more could still be had now, without keeping them.
bool MemoryLeft(std::size_t bytes);

}  // namespace Kymoline
