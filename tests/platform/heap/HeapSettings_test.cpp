#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace {
// The allocator's settings as it reads them, through its control interface; empty when the
// program runs on another allocator.
std::string HeapOption(const char* name) {
  using Control = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
  const auto control = reinterpret_cast<Control>(dlsym(RTLD_DEFAULT, "mallctl"));
  if (!control) return {};
  const char* value = nullptr;
  std::size_t length = sizeof(value);
  if (control(name, &value, &length, nullptr, 0) != 0 || !value) return {};
  return value;
}
}  // namespace

TEST(Heap, TheProgramsRunOnHugePagesAndTheSanitizerBuildsOnTheirOwnAllocator) {
#ifdef BASTION_OWN_HEAP
  ASSERT_FALSE(HeapOption("opt.thp").empty()) << "the program does not run on its own heap";
  // A kernel without transparent huge pages leaves the heap on ordinary pages.
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
    GTEST_SKIP() << "this kernel offers no transparent huge pages";
  EXPECT_EQ(HeapOption("opt.thp"), "always") << "the heap settings did not reach the allocator";
  EXPECT_EQ(HeapOption("opt.metadata_thp"), "always");
#else
  EXPECT_TRUE(HeapOption("opt.thp").empty()) << "a sanitizer build keeps the sanitizers' own allocator";
#endif
}
