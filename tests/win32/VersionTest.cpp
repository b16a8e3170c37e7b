// The version that Vlip.exe shows: its version record (file and product, numbers and texts) and
// its manifest carry the one version of the project. This test program links the same
// resources, so it reads them from its own module.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

namespace {

// The resource's bytes; empty when the module has none.
std::string ResourceBytes(LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(nullptr, name, type);
  if (!found) return std::string();
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return std::string();
  return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
}

std::string Dotted(DWORD high, DWORD low) {
  return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
         std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
}

std::string Utf16(const std::string& text) {
  std::string wide;
  for (char c : text) wide += std::string{c, '\0'};
  return wide;
}

// The value of the version record's text `key`: after the key's UTF-16 text and its
// terminator, padding to a 4-byte boundary, then the value up to its terminator.
std::string TextValue(const std::string& record, const std::string& key) {
  const std::string wideKey = Utf16(key) + std::string(2, '\0');
  size_t at = record.find(wideKey);
  if (at == std::string::npos) return "(no " + key + ")";
  at += wideKey.size();
  at = (at + 3) & ~size_t{3};
  std::string value;
  for (; at + 1 < record.size() && (record[at] || record[at + 1]); at += 2) value += record[at];
  return value;
}

TEST(VersionTest, RecordAndManifestCarryTheProjectVersion) {
  const std::string record = ResourceBytes(MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION);
  ASSERT_FALSE(record.empty());
  const DWORD signature = 0xFEEF04BD;
  const size_t at = record.find(std::string(reinterpret_cast<const char*>(&signature), 4));
  ASSERT_NE(at, std::string::npos);
  ASSERT_LE(at + sizeof(VS_FIXEDFILEINFO), record.size());
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, record.data() + at, sizeof fixed);

  EXPECT_EQ(Dotted(fixed.dwFileVersionMS, fixed.dwFileVersionLS), VLIP_PROJECT_VERSION);
  EXPECT_EQ(Dotted(fixed.dwProductVersionMS, fixed.dwProductVersionLS), VLIP_PROJECT_VERSION);
  EXPECT_EQ(TextValue(record, "FileVersion"), VLIP_PROJECT_VERSION);
  EXPECT_EQ(TextValue(record, "ProductVersion"), VLIP_PROJECT_VERSION);

  const std::string manifest = ResourceBytes(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
  EXPECT_NE(manifest.find("name=\"Vlip.Vlip\" version=\"" VLIP_PROJECT_VERSION "\""),
            std::string::npos)
      << manifest.substr(0, 300);
}

}  // namespace
