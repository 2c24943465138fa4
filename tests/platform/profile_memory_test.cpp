// What a settings file costs in memory once read, counted (never timed): every allocation of this
// program goes through the counting operators of support/counting_new.cpp. A blank line costs
// its two bytes of text and nothing more, any other line its text and a record, and a write
// keeps one copy of the text.
#include <cstddef>
#include <string>

#include "machine_fixture.h"
#include "platform/windows.h"
#include "support/counting_new.h"

namespace {

using counting_new::liveBytes;
using counting_new::PeakGrowthOf;

const char16_t* kIni = u"C:\\Users\\Public\\Documents\\Pirelon.ini";

class ProfileMemoryTest : public MachineTest {
 protected:
  std::filesystem::path IniFile() const { return OnC("Users/Public/Documents/Pirelon.ini"); }

  // The bytes that reading one key of the file leaves held, and the most held on the way.
  struct Held {
    std::size_t after, peak;
  };
  Held Read(const std::string& file) {
    WriteBytes(IniFile(), file);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, kIni);  // nothing kept from before
    const std::size_t before = liveBytes;
    char16_t value[64];
    std::size_t after = 0;
    const std::size_t peak = PeakGrowthOf([&] {
      GetPrivateProfileStringW(u"Pirelon", u"MYKEY", u"", value, 64, kIni);
      after = liveBytes - before;
    });
    EXPECT_EQ(std::u16string(value), u"keep-this-value");
    return {after, peak};
  }
};

std::string Repeated(const std::string& line, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += line;
  return text;
}

const std::string kHead = "[Pirelon]\r\nMYKEY=keep-this-value\r\n";

TEST_F(ProfileMemoryTest, ABlankLineCostsItsTextAlone) {
  const std::size_t lines = 100'000;
  const Held plain = Read(kHead);
  const Held padded = Read(kHead + Repeated("\r\n", lines));
  // Two bytes a line, and the few bytes of the file's text held once.
  EXPECT_LE(padded.after - plain.after, 2 * lines + 64);
  EXPECT_LE(padded.peak - plain.peak, 2 * (2 * lines) + 64);
}

// A line that says something costs its text, its name and a record of fixed size.
TEST_F(ProfileMemoryTest, OtherLinesCostTheirTextAndAFewWordsMore) {
  const std::size_t lines = 5'000, record = 128;
  const struct {
    const char* name;
    std::string line;
  } shapes[] = {
      {"comments", "; a note the user left for later, as long as a line of notes tends to be\r\n"},
      {"keys", "KEY=" + std::string(60, 'v') + "\r\n"},
      {"headers", "[Other section name]\r\n"},
      {"short keys", "K=1\r\n"},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const std::string body = Repeated(shape.line, lines);
    const Held held = Read(kHead + body);
    EXPECT_LE(held.after, body.size() + record * lines);
    EXPECT_LE(held.peak, body.size() + 2 * record * lines);  // the records are laid out once more
  }
}

TEST_F(ProfileMemoryTest, AWriteHoldsOneCopyOfTheText) {
  const std::string file = kHead + Repeated("\r\n", 100'000);
  Read(file);
  const std::size_t before = liveBytes;
  long long after = 0;
  const std::size_t peak = PeakGrowthOf([&] {
    // A new key goes in front of every blank line: all of them move.
    EXPECT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"TOP_BLANK", u"9.000000", kIni));
    after = static_cast<long long>(liveBytes) - static_cast<long long>(before);
  });
  EXPECT_LE(after, 256);  // the longer text in place of the old one
  EXPECT_LE(peak, 4 * file.size());  // the old text, the new one and the bytes that move
}

}  // namespace
