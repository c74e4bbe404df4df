#pragma once

#include <cstddef>
#include <cstdint>

namespace kvirl::testing {

// One Windows resource, as a .res file or an executable's resource section holds it: where its
// data lies in the file's bytes.
struct Resource {
    std::uint16_t type = 0;  // only numbered types occur here
    std::uint16_t id = 0;    // its number; 0 for a resource with a name instead
    std::uint16_t language = 0;
    std::size_t data = 0, size = 0;
};

}  // namespace kvirl::testing
