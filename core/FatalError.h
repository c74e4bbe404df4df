#pragma once

#include <stdexcept>
#include <string>

namespace kvirl {

// The one error the program raises. It is never handled inside the program: it travels to the
// edge of the event loop, which reports its message and ends the program.
class FatalError : public std::runtime_error {
  public:
    explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kvirl
