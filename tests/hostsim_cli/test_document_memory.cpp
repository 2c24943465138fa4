// Reading a document holds its shapes and little more: neither the whole text nor a tree of it.
// A program of its own, since it counts every allocation of the process, malloc and new alike:
// with AddressSanitizer through its allocator's hooks, else by standing in for glibc's malloc.
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>

#include "hostsim/document_json.h"

#if defined(__SANITIZE_ADDRESS__)
#define TAVRO_COUNT_WITH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRO_COUNT_WITH_ASAN 1
#endif
#endif

namespace {

// The bytes the process holds, and the most it held while `measuring`.
bool measuring = false;
std::size_t peak = 0;

}  // namespace

#ifdef TAVRO_COUNT_WITH_ASAN
// From the sanitizers' allocator interface (sanitizer/allocator_interface.h, which GCC leaves out).
extern "C" {
std::size_t __sanitizer_get_current_allocated_bytes();
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
}

namespace {

std::size_t Held() { return __sanitizer_get_current_allocated_bytes(); }
void OnMalloc(const volatile void*, std::size_t) {
  if (measuring) peak = std::max(peak, Held());
}
void OnFree(const volatile void*) {}
const int hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);

}  // namespace

#else

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

std::size_t held = 0;
std::size_t Held() { return held; }
void* Counted(void* p) {
  if (p) held += malloc_usable_size(p);
  if (measuring) peak = std::max(peak, held);
  return p;
}
void Uncount(void* p) {
  if (p) held -= malloc_usable_size(p);
}
const int hooked = 1;

}  // namespace

// glibc lets a program stand in for its malloc; new and delete come here too.
extern "C" {
void* malloc(std::size_t size) noexcept { return Counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) noexcept { return Counted(__libc_calloc(count, size)); }
void* realloc(void* p, std::size_t size) noexcept {
  const std::size_t before = p ? malloc_usable_size(p) : 0;
  void* moved = __libc_realloc(p, size);
  if (!moved && size) return nullptr;  // p is still held
  held -= before;
  return Counted(moved);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  return Counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = Counted(p);
  return 0;
}
void* valloc(std::size_t size) noexcept { return Counted(__libc_memalign(4096, size)); }
void* pvalloc(std::size_t size) noexcept { return Counted(__libc_memalign(4096, (size + 4095) / 4096 * 4096)); }
void free(void* p) noexcept {
  Uncount(p);
  __libc_free(p);
}
}

#endif

namespace hostsim {
namespace {

namespace fs = std::filesystem;

std::string Xy(double x, double y) { return "[" + std::to_string(x) + ", " + std::to_string(y) + "]"; }

// A sheet of `count` labels like the bench's: per label a rounded rectangle of straight and cubic
// segments and a hole, laid out as WriteDocumentJson lays them out.
std::string LabelSheet(int count) {
  std::string shapes;
  for (int i = 0; i < count; ++i) {
    const double x = 10.25 + (i % 100) * 60, y = 10.5 + (i / 100) * 40;
    std::string segments;
    for (const auto& [dx, dy] : {std::pair{50, 0}, std::pair{50, 30}, std::pair{0, 30}, std::pair{0, 0}}) {
      segments += std::string(segments.empty() ? "" : ",\n") + "                {\"to\": " + Xy(x + dx, y + dy) +
                  "},\n                {\"c1\": " + Xy(x + dx + 1, y + dy + 1) + ", \"c2\": " +
                  Xy(x + dx + 2, y + dy + 1) + ", \"to\": " + Xy(x + dx + 2, y + dy + 2) + "}";
    }
    shapes += std::string(i ? ",\n" : "") + R"(        {
          "kind": "curve",
          "subPaths": [
            {
              "start": )" + Xy(x, y) + R"(,
              "closed": false,
              "segments": [
)" + segments + R"(
              ]
            }
          ],
          "outline": {"width": 0.0762, "color": {"cmyk": [0, 100, 0, 0]}},
          "fill": "none"
        },
        {"kind": "ellipse", "center": )" + Xy(x + 25, y + 25) + R"(, "radiusX": 2.5, "radiusY": 2.5, "fill": "none"})";
  }
  return R"({
  "units": "mm",
  "page": {"width": 6100, "height": 4100},
  "layers": [
    {
      "name": "Cut Layer",
      "shapes": [
)" + shapes + R"(
      ]
    }
  ]
}
)";
}

struct Reading {
  std::size_t result;   // the bytes the content read holds
  std::size_t working;  // the most held beyond them on the way
};

template <class Read>
Reading Measure(Read read) {
  const std::size_t before = Held();
  peak = before;
  measuring = true;
  DocumentContent content = read();
  measuring = false;
  const std::size_t after = Held();
  EXPECT_EQ(content.layers.at(0).shapes.size(), 2 * 4000u);
  return {after - before, peak - after};
}

// The old reader parsed the text into a tree first, about twice the text's size, beside the
// shapes it then built: its working memory grew with the document (7.3 MB here). Now it is a
// piece of the text and a shape's tree at a time, whatever the document's size (50 KB here,
// 120 KB from a file).
constexpr std::size_t kMostWorkingBytes = std::size_t{1} << 20;

TEST(DocumentJsonMemory, ReadingHoldsTheShapesAndNoTreeOfTheText) {
  ASSERT_NE(hooked, 0);
  const std::string text = LabelSheet(4000);
  ASSERT_GT(text.size(), 4 * kMostWorkingBytes);

  const Reading fromMemory = Measure([&] { return ParseDocumentJson(text); });
  EXPECT_LT(fromMemory.working, kMostWorkingBytes) << "the shapes take " << fromMemory.result << " bytes";

  std::string pattern = (fs::temp_directory_path() / "tavro-memory-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path file = fs::path(pattern) / "sheet.json";
  std::ofstream(file, std::ios::binary) << text;
  const Reading fromFile = Measure([&] {
    DocumentFile pieces(file);
    return ParseDocumentJson(pieces);
  });
  fs::remove_all(pattern);
  // Nor is the file's text held: the working memory stays below a quarter of it.
  EXPECT_LT(fromFile.working, kMostWorkingBytes) << "the shapes take " << fromFile.result << " bytes";
  std::cout << "text " << text.size() << " bytes, shapes " << fromMemory.result << ", working memory from memory "
            << fromMemory.working << ", from the file " << fromFile.working << "\n";
}

}  // namespace
}  // namespace hostsim
