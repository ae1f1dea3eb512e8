// The header patch after linking, tried on this test's own executable (linked as the program is)
// with the system's image help library as the checksum oracle.
#include "ui/win32/pe_image.h"

#include <gtest/gtest.h>
#include <windows.h>
// imagehlp.h needs the types of windows.h before it.
#include <imagehlp.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zrecfix::win32 {
namespace {

using Image = std::vector<std::uint8_t>;

Image OwnExecutable() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::ifstream in(path, std::ios::binary);
  return Image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The headers as the system reads them, and its own checksum of the whole file.
struct SystemView {
  WORD characteristics = 0;
  DWORD stored_checksum = 0;
  DWORD computed_checksum = 0;
};

SystemView ViewOf(Image& image) {
  SystemView view;
  const IMAGE_NT_HEADERS* headers =
      ::CheckSumMappedFile(image.data(), static_cast<DWORD>(image.size()), &view.stored_checksum,
                           &view.computed_checksum);
  if (headers != nullptr) view.characteristics = headers->FileHeader.Characteristics;
  return view;
}

std::size_t CheckSumOffset(const Image& image) {
  LONG pe = 0;
  std::memcpy(&pe, image.data() + offsetof(IMAGE_DOS_HEADER, e_lfanew), sizeof pe);
  return static_cast<std::size_t>(pe) + offsetof(IMAGE_NT_HEADERS, OptionalHeader) +
         offsetof(IMAGE_OPTIONAL_HEADER, CheckSum);
}

TEST(PeImage, SetsTheFlagAndAChecksumTheSystemAgreesWith) {
  Image image = OwnExecutable();
  ASSERT_GT(image.size(), 4096u);
  // A linker that writes no checksum leaves zero; any stale nonzero one must be brought up to date.
  if (ViewOf(image).stored_checksum == 0) image[CheckSumOffset(image)] = 1;
  const SystemView before = ViewOf(image);
  ASSERT_EQ(before.characteristics & IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP, 0);
  EXPECT_EQ(PeChecksum(image, CheckSumOffset(image)), before.computed_checksum);

  ASSERT_TRUE(MarkRunFromSwap(image));
  const SystemView after = ViewOf(image);
  EXPECT_EQ(after.characteristics, before.characteristics | IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP);
  EXPECT_EQ(after.stored_checksum, after.computed_checksum);
  EXPECT_NE(after.stored_checksum, before.stored_checksum);

  // Once more changes nothing.
  const Image marked = image;
  ASSERT_TRUE(MarkRunFromSwap(image));
  EXPECT_TRUE(image == marked);
}

TEST(PeImage, LeavesAZeroChecksumZero) {
  Image image = OwnExecutable();
  std::memset(image.data() + CheckSumOffset(image), 0, 4);
  ASSERT_TRUE(MarkRunFromSwap(image));
  const SystemView after = ViewOf(image);
  EXPECT_TRUE(after.characteristics & IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP);
  EXPECT_EQ(after.stored_checksum, 0u);
}

TEST(PeImage, RefusesWhatIsNoWholePeImageAndLeavesItAlone) {
  const Image whole = OwnExecutable();
  LONG pe = 0;
  std::memcpy(&pe, whole.data() + offsetof(IMAGE_DOS_HEADER, e_lfanew), sizeof pe);
  const auto at = static_cast<std::size_t>(pe);
  struct Case {
    const char* name;
    Image image;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"only MZ", {'M', 'Z'}},
      {"cut inside the DOS header", Image(whole.begin(), whole.begin() + 0x3c)},
      {"cut inside the COFF header", Image(whole.begin(), whole.begin() + pe + 20)},
      {"cut inside the optional header", Image(whole.begin(), whole.begin() + pe + 24 + 64)},
  };
  Image no_mz = whole;
  no_mz[0] = 'X';
  cases.push_back({"no MZ", no_mz});
  Image no_signature = whole;
  no_signature[at] = 'X';
  cases.push_back({"no PE signature", no_signature});
  Image far_pointer = whole;
  const DWORD beyond = static_cast<DWORD>(whole.size() + 16);
  std::memcpy(far_pointer.data() + offsetof(IMAGE_DOS_HEADER, e_lfanew), &beyond, sizeof beyond);
  cases.push_back({"signature pointer beyond the end", far_pointer});
  Image small_optional = whole;
  small_optional[at + 4 + 16] = 40;  // SizeOfOptionalHeader too small to hold the checksum
  small_optional[at + 4 + 17] = 0;
  cases.push_back({"optional header without a checksum", small_optional});

  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image before = c.image;
    EXPECT_FALSE(MarkRunFromSwap(c.image));
    EXPECT_TRUE(c.image == before);
  }
}

}  // namespace
}  // namespace zrecfix::win32
