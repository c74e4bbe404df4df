#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/identity/ByteReader.h"
#include "tests/identity/Resource.h"

namespace kvirl::testing {

// Whether the bytes are an executable (a PE file, behind its MS-DOS stub) rather than a .res.
inline bool IsPeFile(const ByteReader& in) {
    return in.Size() >= 2 && in.U8(0) == 'M' && in.U8(1) == 'Z';
}

namespace pe {

// The file offset of a relative virtual address, through the section that holds it.
inline std::size_t FileOffset(const ByteReader& in, std::size_t sections, int count,
                              std::uint32_t rva) {
    for (int i = 0; i < count; ++i) {
        const std::size_t s = sections + 40 * static_cast<std::size_t>(i);
        const std::uint32_t address = in.U32(s + 12), rawSize = in.U32(s + 16);
        if (rva >= address && rva - address < rawSize) return in.U32(s + 20) + (rva - address);
    }
    throw std::runtime_error("address " + std::to_string(rva) + " lies in no section");
}

}  // namespace pe

// The resources of a 64-bit executable, read as Windows finds them: the resource directory that
// the optional header points at, a tree of type, then name, then language, whose leaves give
// each resource's data. Resources of named types are left out.
inline std::vector<Resource> ReadPeResources(const ByteReader& in) {
    const std::size_t header = in.U32(0x3C);
    if (in.U32(header) != 0x00004550) throw std::runtime_error("no PE signature");
    const int sectionCount = in.U16(header + 6);
    const std::size_t optional = header + 24;
    if (in.U16(optional) != 0x20B) throw std::runtime_error("not a PE32+ optional header");
    const std::size_t sections = optional + in.U16(header + 20);
    // Data directory 2, after the 112 bytes of a PE32+ optional header's fixed part.
    const std::uint32_t directoryRva = in.U32(optional + 112 + 2 * 8);
    const std::size_t root = pe::FileOffset(in, sections, sectionCount, directoryRva);

    // A directory: 16 bytes, whose last two words count its named and numbered entries, then
    // 8-byte entries of a name or number and an offset from the root, with the high bit set
    // where the offset is of another directory rather than of a leaf.
    struct Entry {
        bool named;
        std::uint16_t id;
        bool directory;
        std::size_t at;
    };
    auto entries = [&](std::size_t directory) {
        std::vector<Entry> found;
        const int count = in.U16(directory + 12) + in.U16(directory + 14);
        for (int i = 0; i < count; ++i) {
            const std::size_t e = directory + 16 + 8 * static_cast<std::size_t>(i);
            const std::uint32_t name = in.U32(e), offset = in.U32(e + 4);
            found.push_back({(name & 0x80000000u) != 0, static_cast<std::uint16_t>(name),
                             (offset & 0x80000000u) != 0, root + (offset & 0x7FFFFFFFu)});
        }
        return found;
    };
    auto expect = [](bool directory, const char* level) {
        if (!directory)
            throw std::runtime_error(std::string("a leaf where a ") + level + " directory belongs");
    };

    std::vector<Resource> resources;
    for (const Entry& type : entries(root)) {
        expect(type.directory, "name");
        if (type.named) continue;
        for (const Entry& name : entries(type.at)) {
            expect(name.directory, "language");
            for (const Entry& language : entries(name.at)) {
                if (language.directory) throw std::runtime_error("a directory below a language");
                // The leaf: the data's address and size, then its code page.
                Resource r;
                r.type = type.id;
                r.id = name.named ? 0 : name.id;
                r.language = language.id;
                r.data = pe::FileOffset(in, sections, sectionCount, in.U32(language.at));
                r.size = in.U32(language.at + 4);
                in.Need(r.data, r.size);
                resources.push_back(r);
            }
        }
    }
    return resources;
}

}  // namespace kvirl::testing
