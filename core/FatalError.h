#pragma once

#include <stdexcept>
#include <string>

namespace kvirl {

// The error the program's own checks raise, naming the operation that failed. Like the standard
// exceptions the frame pictures' drawing throws (std::invalid_argument, std::out_of_range), it
// is never handled inside the program: it travels to the edge of the event loop, which catches
// any std::exception, reports its message and ends the program.
class FatalError : public std::runtime_error {
  public:
    explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kvirl
