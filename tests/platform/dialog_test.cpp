/*
 * Tests the simulated GetSaveFileNameW, which takes no user input: the test queues answers or
 * cancels on the machine beforehand, and each call takes the next one, or cancels when none is
 * left. An accepted answer is copied into the caller's buffer. Every call, whether accepted,
 * cancelled or refused, adds a record to machine::SaveDialogs() holding what the caller passed in.
 * Refusals, answers too long for the buffer and a wrong structure size are each checked for their
 * return value, CommDlgExtendedError code and buffer contents.
 */
#include "machine_fixture.h"
#include "platform/windows.h"

namespace {
using SaveDialogTest = MachineTest;

// A filter is pairs of NUL-ended strings closed by one more NUL; the literal's own terminator
// supplies that last NUL, so the record reads back exactly two strings.
const char16_t kPdfFilter[] = u"Portable Document Format(*.pdf)\0*.pdf\0";

// Every field not set here stays zero or null, which is what the owner, filterIndex,
// defaultExtension and initialDir checks below rely on.
OPENFILENAMEW SaveRecord(WCHAR* file, DWORD size, DWORD flags, const char16_t* title) {
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = kPdfFilter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = size;
  ofn.lpstrTitle = title;
  ofn.Flags = flags;
  return ofn;
}

TEST_F(SaveDialogTest, AnswersFromTheQueueAndRecordsWhatItWasShown) {
  std::filesystem::create_directories(OnC("Jobs"));
  machine::QueueSaveDialogAnswer(u"C:\\Jobs\\sheet.pdf");
  machine::QueueSaveDialogCancel();
  // On entry the buffer holds the proposed name, recorded as initialFileName; on success it is
  // overwritten with the answer.
  WCHAR file[260] = u"C:\\Users\\Public\\Documents\\Ostrivan\\QR Jobs\\50000001";
  OPENFILENAMEW ofn = SaveRecord(file, 260, 0x80806, u"Save");
  ASSERT_TRUE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file), u"C:\\Jobs\\sheet.pdf");
  // "C:\Jobs\" is 8 units, so the name starts at index 8; "sheet" fills 8 to 12, the dot is at 13
  // and the extension starts at 14.
  EXPECT_EQ(ofn.nFileOffset, 8);
  EXPECT_EQ(ofn.nFileExtension, 14);
  EXPECT_FALSE(GetSaveFileNameW(&ofn));  // cancel
  // A zero extended error is what tells a user's cancel apart from a failed call.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_FALSE(GetSaveFileNameW(&ofn));  // nothing queued: cancel
  // Three records: both cancels are recorded too, including the one made with nothing queued.
  ASSERT_EQ(machine::SaveDialogs().size(), 3u);
  const auto& first = machine::SaveDialogs()[0];
  EXPECT_EQ(first.structSize, 152u);
  EXPECT_EQ(first.owner, nullptr);
  EXPECT_EQ(first.filter, (std::vector<std::u16string>{u"Portable Document Format(*.pdf)", u"*.pdf"}));
  EXPECT_EQ(first.filterIndex, 0u);
  EXPECT_EQ(first.initialFileName, u"C:\\Users\\Public\\Documents\\Ostrivan\\QR Jobs\\50000001");
  EXPECT_EQ(first.bufferSize, 260u);
  EXPECT_EQ(first.title, u"Save");
  EXPECT_EQ(first.flags, 0x80806u);
  EXPECT_FALSE(first.defaultExtension.has_value());
  EXPECT_FALSE(first.initialDir.has_value());
  // The second call was shown the first call's answer, because the buffer still held it.
  EXPECT_EQ(machine::SaveDialogs()[1].initialFileName, u"C:\\Jobs\\sheet.pdf");
}

TEST_F(SaveDialogTest, ARecordWithoutTitleAndADefaultExtension) {
  std::filesystem::create_directories(OnC("Jobs"));
  machine::QueueSaveDialogAnswer(u"C:\\Jobs\\sheet");
  WCHAR file[260] = {};
  OPENFILENAMEW ofn = SaveRecord(file, 260, 0x804, nullptr);
  ofn.lpstrDefExt = u"plt";
  ASSERT_TRUE(GetSaveFileNameW(&ofn));
  // The answer had no extension, so lpstrDefExt was appended with a dot.
  EXPECT_EQ(std::u16string(file), u"C:\\Jobs\\sheet.plt");
  EXPECT_FALSE(machine::SaveDialogs()[0].title.has_value());
  EXPECT_EQ(machine::SaveDialogs()[0].defaultExtension, u"plt");
}

// Windows keeps the dialog open over an answer it refuses; the scripted user then cancels.
TEST_F(SaveDialogTest, WithPathMustExistAnAnswerOutsideAnExistingFolderIsRefusedAsACancel) {
  // WriteBytes also creates the Jobs folder; "file" is an existing path component that is not a
  // folder.
  WriteBytes(OnC("Jobs/file"), "not a folder");
  const struct {
    std::u16string answer;
    DWORD flags;
    std::u16string refusal;
  } cases[] = {
      {u"C:\\Jobs\\sheet", 0x80806, u""},
      {u"C:\\Missing\\sheet", 0x80806, u"the folder C:\\Missing does not exist"},
      {u"C:\\Jobs\\Missing\\sheet.pdf", OFN_PATHMUSTEXIST, u"the folder C:\\Jobs\\Missing does not exist"},
      {u"C:\\Jobs\\file\\sheet", OFN_PATHMUSTEXIST, u"the folder C:\\Jobs\\file does not exist"},
      {u"\\\\server\\share\\sheet", OFN_PATHMUSTEXIST, u"the path is not on this machine"},
      {u"C:\\Missing\\sheet", OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, u""},  // not asked to
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.answer.begin(), c.answer.end()) + " with flags " + std::to_string(c.flags));
    machine::QueueSaveDialogAnswer(c.answer);
    WCHAR file[260] = u"proposed";
    OPENFILENAMEW ofn = SaveRecord(file, 260, c.flags, u"Save");
    // An empty refusal means the answer is accepted.
    EXPECT_EQ(GetSaveFileNameW(&ofn) != FALSE, c.refusal.empty());
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(std::u16string(file), c.refusal.empty() ? c.answer : u"proposed");
    const auto& record = machine::SaveDialogs().back();
    EXPECT_EQ(record.answer, c.answer);
    EXPECT_EQ(record.refusal, c.refusal);
  }
  // A refusal only reports the missing folder and never creates it; the last case is accepted
  // without creating it either.
  EXPECT_FALSE(std::filesystem::exists(OnC("Missing")));
}

TEST_F(SaveDialogTest, AnAnswerLongerThanTheBufferFailsWithoutOverflow) {
  // 3 + 300 + 4 = 307 units, far beyond the 260 the call is told about.
  machine::QueueSaveDialogAnswer(u"C:\\" + std::u16string(300, u'a') + u".plt");
  WCHAR file[262];
  std::fill(std::begin(file), std::end(file), u'#');
  file[0] = 0;
  OPENFILENAMEW ofn = SaveRecord(file, 260, 0x806, nullptr);
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // The buffer has two guard units past nMaxFile; they must stay untouched after the failure.
  EXPECT_EQ(file[260], u'#');
  EXPECT_EQ(file[261], u'#');
  // An exact fit: 259 units and the terminator.
  const std::u16string fits = u"C:\\" + std::u16string(252, u'b') + u".plt";
  // 3 + 252 + 4 = 259, so the terminator lands at index 259, the last unit of the 260.
  ASSERT_EQ(fits.size(), 259u);
  machine::QueueSaveDialogAnswer(fits);
  EXPECT_TRUE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file), fits);
  EXPECT_EQ(file[260], u'#');
}

TEST_F(SaveDialogTest, AWrongStructureSizeFails) {
  machine::QueueSaveDialogAnswer(u"C:\\x.pdf");
  WCHAR file[260] = {};
  OPENFILENAMEW ofn = SaveRecord(file, 260, 0, nullptr);
  ofn.lStructSize = 76;
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  // The size is checked before anything is recorded.
  EXPECT_TRUE(machine::SaveDialogs().empty());
}
}  // namespace
