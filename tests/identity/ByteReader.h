#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvirl::testing {

inline std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Little-endian reads from a file's bytes that fail loudly instead of reading past the end, so
// that a truncated or misaligned file shows as an error rather than as garbage.
class ByteReader {
  public:
    explicit ByteReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::uint8_t U8(std::size_t at) const {
        Need(at, 1);
        return bytes_[at];
    }
    std::uint16_t U16(std::size_t at) const {
        Need(at, 2);
        return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }
    std::uint32_t U32(std::size_t at) const {
        return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }
    // A NUL-terminated UTF-16 string; *end is set past its terminator.
    std::u16string Utf16z(std::size_t at, std::size_t* end) const {
        std::u16string text;
        for (char16_t c; (c = static_cast<char16_t>(U16(at))) != 0; at += 2) text.push_back(c);
        *end = at + 2;
        return text;
    }
    void Need(std::size_t at, std::size_t count) const {
        if (at > bytes_.size() || count > bytes_.size() - at)
            throw std::out_of_range("read of " + std::to_string(count) + " bytes at " +
                                    std::to_string(at) + " past the end (" +
                                    std::to_string(bytes_.size()) + " bytes)");
    }
    std::size_t Size() const { return bytes_.size(); }

  private:
    const std::vector<std::uint8_t>& bytes_;
};

constexpr std::size_t Align4(std::size_t at) {
    return (at + 3) & ~std::size_t{3};
}

}  // namespace kvirl::testing
