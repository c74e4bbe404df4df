// Reads back the resources that windres compiled from the Windows resource script: the version
// block, decoded from its UTF-16 tree, and the icon group the executable shows as its icon. The
// file is the compiled .res, or, in the build for Windows, Kvirl.exe that carries them.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <regex>
#include <string>

#include "tests/identity/ByteReader.h"
#include "tests/identity/PeResources.h"
#include "tests/identity/Resource.h"

namespace kvirl {
namespace {

using testing::Align4;
using testing::ByteReader;
using testing::Resource;

constexpr std::uint16_t kIconType = 3;        // RT_ICON
constexpr std::uint16_t kIconGroupType = 14;  // RT_GROUP_ICON
constexpr std::uint16_t kVersionType = 16;    // RT_VERSION
constexpr std::uint16_t kManifestType = 24;   // RT_MANIFEST
constexpr std::uint16_t kUsEnglish = 0x0409;

// A .res file: a run of resources, each a header naming its type, name and language, then its
// data, both padded to 32 bits. The first one is an empty marker.
std::vector<Resource> ReadResources(const ByteReader& in) {
    std::vector<Resource> resources;
    for (std::size_t at = 0; at < in.Size();) {
        const std::uint32_t dataSize = in.U32(at);
        const std::uint32_t headerSize = in.U32(at + 4);
        Resource r;
        std::size_t p = at + 8;
        // A type or name is either 0xFFFF and a number or a UTF-16 string.
        for (int field = 0; field < 2; ++field) {
            if (in.U16(p) == 0xFFFF) {
                (field == 0 ? r.type : r.id) = in.U16(p + 2);
                p += 4;
            } else {
                in.Utf16z(p, &p);
            }
        }
        p = Align4(p);
        r.language = in.U16(p + 6);
        r.data = at + headerSize;
        r.size = dataSize;
        in.Need(r.data, r.size);
        if (dataSize != 0) resources.push_back(r);
        at = Align4(r.data + r.size);
    }
    return resources;
}

// One block of the version tree: wLength, wValueLength, wType, a UTF-16 key, then a value and
// child blocks, each on a 32-bit boundary.
struct VersionNode {
    std::u16string key;
    std::size_t value = 0, valueBytes = 0;
    bool text = false;
    std::vector<VersionNode> children;
};

VersionNode ReadNode(const ByteReader& in, std::size_t at) {
    const std::size_t end = at + in.U16(at);
    VersionNode node;
    node.text = in.U16(at + 4) == 1;
    // Text values are counted in UTF-16 units, binary ones in bytes.
    node.valueBytes = in.U16(at + 2) * (node.text ? 2u : 1u);
    std::size_t p;
    node.key = in.Utf16z(at + 6, &p);
    node.value = Align4(p);
    in.Need(node.value, node.valueBytes);
    for (p = Align4(node.value + node.valueBytes); p < end; p = Align4(p + in.U16(p)))
        node.children.push_back(ReadNode(in, p));
    return node;
}

std::u16string TextValue(const ByteReader& in, const VersionNode& node) {
    std::size_t end;
    return node.valueBytes == 0 ? u"" : in.Utf16z(node.value, &end);
}

const VersionNode* Child(const VersionNode& node, std::u16string_view key) {
    for (const auto& child : node.children)
        if (child.key == key) return &child;
    return nullptr;
}

class VersionResource : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string(KVIRL_RES_FILE).empty())
            GTEST_SKIP() << "x86_64-w64-mingw32-windres was not found when configuring, so the "
                            "resource script was not compiled; scripts/install-deps installs it "
                            "(binutils-mingw-w64-x86-64)";
        bytes = testing::ReadFileBytes(KVIRL_RES_FILE);
        resources = testing::IsPeFile(in) ? testing::ReadPeResources(in) : ReadResources(in);
    }

    std::vector<const Resource*> OfType(std::uint16_t type) const {
        std::vector<const Resource*> found;
        for (const auto& r : resources)
            if (r.type == type) found.push_back(&r);
        return found;
    }

    VersionNode Version() const {
        const auto versions = OfType(kVersionType);
        if (versions.size() != 1) throw std::runtime_error("not exactly one version resource");
        return ReadNode(in, versions[0]->data);
    }

    std::vector<std::uint8_t> bytes;
    ByteReader in{bytes};
    std::vector<Resource> resources;
};

TEST_F(VersionResource, FixedFileAndProductVersionsAreOneZeroZeroZero) {
    const VersionNode root = Version();
    ASSERT_EQ(root.key, u"VS_VERSION_INFO");
    ASSERT_EQ(root.valueBytes, 52u) << "VS_FIXEDFILEINFO";
    const std::size_t f = root.value;
    EXPECT_EQ(in.U32(f), 0xFEEF04BDu) << "signature";

    const std::array<std::uint32_t, 4> version = {1, 0, 0, 0};
    const std::uint32_t high = version[0] << 16 | version[1];
    const std::uint32_t low = version[2] << 16 | version[3];
    EXPECT_EQ(in.U32(f + 8), high) << "file version";
    EXPECT_EQ(in.U32(f + 12), low) << "file version";
    EXPECT_EQ(in.U32(f + 16), high) << "product version";
    EXPECT_EQ(in.U32(f + 20), low) << "product version";
    EXPECT_EQ(in.U32(f + 28), 0u) << "flags: not a debug, pre-release or patched build";
    EXPECT_EQ(in.U32(f + 36), 1u) << "file type: application";
}

TEST_F(VersionResource, HasOneUsEnglishStringTableWithTheProgramsNames) {
    ASSERT_EQ(OfType(kVersionType)[0]->language, kUsEnglish);
    const VersionNode root = Version();

    const VersionNode* strings = Child(root, u"StringFileInfo");
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->children.size(), 1u) << "a single string table";
    const VersionNode& table = strings->children[0];
    EXPECT_EQ(table.key, u"040904B0") << "U.S. English, Unicode";

    std::map<std::u16string, std::u16string> fields;
    for (const auto& field : table.children) {
        EXPECT_TRUE(field.text) << std::string(field.key.begin(), field.key.end());
        fields[field.key] = TextValue(in, field);
    }
    const std::map<std::u16string, std::u16string> expected = {
        {u"FileVersion", u"1.00"},
        {u"ProductVersion", u"1.00"},
        {u"ProductName", u"Квирл проект"},
        {u"InternalName", u"Kvirl"},
        {u"OriginalFilename", u"Kvirl.exe"},
        {u"FileDescription", u"Квирл"},
        {u"LegalCopyright", u"Copyright (c) 2026 the Kvirl developers"},
    };
    EXPECT_EQ(fields, expected);

    const VersionNode* vars = Child(root, u"VarFileInfo");
    ASSERT_NE(vars, nullptr);
    const VersionNode* translation = Child(*vars, u"Translation");
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(translation->valueBytes, 4u) << "one language and code page pair";
    EXPECT_EQ(in.U16(translation->value), kUsEnglish);
    EXPECT_EQ(in.U16(translation->value + 2), 1200) << "UTF-16";
}

TEST_F(VersionResource, CarriesTheThreeIconImagesAsOneIconGroup) {
    const auto groups = OfType(kIconGroupType);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(OfType(kIconType).size(), 3u);

    // GRPICONDIR: reserved, type, count, then 14-byte entries like the .ico file's.
    const std::size_t g = groups[0]->data;
    ASSERT_EQ(in.U16(g + 4), 3);
    struct Expected {
        int size, bitCount;
    };
    const Expected expected[] = {{32, 1}, {32, 4}, {16, 4}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const std::size_t e = g + 6 + 14 * i;
        EXPECT_EQ(in.U8(e), expected[i].size);
        EXPECT_EQ(in.U8(e + 1), expected[i].size);
        EXPECT_EQ(in.U16(e + 6), expected[i].bitCount);
    }
}

// The PE header of Kvirl.exe names the Windows it is made for, as its manifest does: 10.0, both
// as the system and as the subsystem (the linker's own choice would be 4.0 and 5.2).
TEST_F(VersionResource, AnExecutablesHeaderNamesWindowsTen) {
    if (!testing::IsPeFile(in)) GTEST_SKIP() << "a .res file has no PE header";
    const std::size_t optional = in.U32(0x3C) + 24;
    EXPECT_EQ(in.U16(optional + 40), 10) << "MajorOperatingSystemVersion";
    EXPECT_EQ(in.U16(optional + 42), 0) << "MinorOperatingSystemVersion";
    EXPECT_EQ(in.U16(optional + 48), 10) << "MajorSubsystemVersion";
    EXPECT_EQ(in.U16(optional + 50), 0) << "MinorSubsystemVersion";
}

// The application manifest, which the loader reads from resource 1 of type RT_MANIFEST of the
// executable it starts; with none there, it would look for Kvirl.exe.manifest beside it.
class Manifest : public VersionResource {
  protected:
    std::string Text() const {
        std::vector<const Resource*> found;
        for (const Resource* r : OfType(kManifestType)) found.push_back(r);
        if (found.size() != 1) throw std::runtime_error("not exactly one manifest");
        if (found[0]->id != 1) throw std::runtime_error("the manifest is not resource 1");
        return {bytes.begin() + static_cast<std::ptrdiff_t>(found[0]->data),
                bytes.begin() + static_cast<std::ptrdiff_t>(found[0]->data + found[0]->size)};
    }

    // Whether the manifest has the element, with the attributes or text asked for, in its
    // namespace; attributes are matched in the order the manifest writes them.
    static bool Has(const std::string& manifest, const std::string& pattern) {
        return std::regex_search(manifest, std::regex(pattern));
    }
};

TEST_F(Manifest, IsResourceOneAndWellFormedUtf8) {
    const std::string manifest = Text();
    EXPECT_EQ(manifest.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u);
    EXPECT_TRUE(Has(manifest, R"(<assembly xmlns="urn:schemas-microsoft-com:asm.v1" )"
                              R"(manifestVersion="1.0">)"));
    EXPECT_TRUE(Has(manifest, R"(</assembly>\s*$)"));
}

TEST_F(Manifest, DeclaresWhatWindowsAsksOfAProgramForWindowsTenAndEleven) {
    const std::string manifest = Text();
    struct Element {
        const char* what;
        const char* pattern;
    };
    const Element elements[] = {
        {"the program's own identity: version 1.0.0.0, for 64-bit x86",
         R"(manifestVersion="1\.0">\s*<assemblyIdentity type="win32" )"
         R"(name="io\.github\.kvirl\.Kvirl" version="1\.0\.0\.0"\s+)"
         R"(processorArchitecture="amd64"/>)"},
        {"Windows 10 and 11 among the supported systems",
         R"(<compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">\s*<application>)"
         R"([^]*<supportedOS Id="\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}"/>[^]*</compatibility>)"},
        {"per-monitor DPI awareness, version 2",
         R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">)"
         R"(PerMonitorV2</dpiAwareness>)"},
        {"per-monitor DPI awareness in the older form",
         R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">)"
         R"(true/pm</dpiAware>)"},
        {"Common Controls 6",
         R"(<dependentAssembly>\s*<assemblyIdentity type="win32" )"
         R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0"\s+)"
         R"(processorArchitecture="\*" publicKeyToken="6595b64144ccf1df" language="\*"/>)"},
        {"no elevation",
         R"(<trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">\s*<security>\s*)"
         R"(<requestedPrivileges>\s*<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"},
    };
    for (const Element& element : elements)
        EXPECT_TRUE(Has(manifest, element.pattern)) << element.what;
}

}  // namespace
}  // namespace kvirl
