// The pure rules of file listings: attribute letters, the search filter, the packed
// date-time and the text of one entry.
#include <gtest/gtest.h>

#include "desktop/FileEntryRules.h"
#include "functions/DateTime.h"

namespace {

using cv::desktop::FileChoice;
using cv::desktop::FileEntryText;
using cv::desktop::FoundFile;
using cv::desktop::ParseAttributeLetters;

// An empty letter string gives mask 0, which filters nothing (SkippedByMask(0, ...) is false). The
// full name is then the only field the entry shows.
TEST(FileEntryRules, NoLettersGiveTheFullNameWithoutFilter) {
  FileChoice c = ParseAttributeLetters("");
  EXPECT_EQ(c.mask, 0u);
  EXPECT_TRUE(c.fullName);
  EXPECT_FALSE(c.linkTarget);
  EXPECT_FALSE(c.size);
  EXPECT_FALSE(c.time);
  EXPECT_FALSE(c.recurse);
}

// Each letter adds one bit whatever its case: R 1, H 2, S 4, D 16, A 32. So "rhsda" gives
// 1+2+4+16+32 = 55. Letters that mean nothing, such as x, ?, 9 and a blank, add no bit and raise
// no error.
TEST(FileEntryRules, AttributeLettersBuildTheMaskInAnyCase) {
  EXPECT_EQ(ParseAttributeLetters("r").mask, 1u);
  EXPECT_EQ(ParseAttributeLetters("H").mask, 2u);
  EXPECT_EQ(ParseAttributeLetters("s").mask, 4u);
  EXPECT_EQ(ParseAttributeLetters("D").mask, 16u);
  EXPECT_EQ(ParseAttributeLetters("a").mask, 32u);
  EXPECT_EQ(ParseAttributeLetters("rhsda").mask, 55u);
  EXPECT_EQ(ParseAttributeLetters("x?9 ").mask, 0u);
}

// Z or T alone turn the full name off, so the entry holds only that field. L leaves the full name
// on, and F puts it back next to Z.
TEST(FileEntryRules, SizeOrTimeSwitchesTheFullNameOff) {
  FileChoice z = ParseAttributeLetters("Z");
  EXPECT_FALSE(z.fullName);
  EXPECT_TRUE(z.size);
  FileChoice t = ParseAttributeLetters("t");
  EXPECT_FALSE(t.fullName);
  EXPECT_TRUE(t.time);
  FileChoice l = ParseAttributeLetters("L");
  EXPECT_TRUE(l.fullName);
  EXPECT_TRUE(l.linkTarget);
  FileChoice fz = ParseAttributeLetters("FZ");
  EXPECT_TRUE(fz.fullName);
  EXPECT_TRUE(fz.size);
}

// A star drops the attribute letters before it, sets D (16) even when D was not given, and turns
// recursion on. Letters after the star still add their bits: "h*a" gives 16+32 = 48.
TEST(FileEntryRules, StarKeepsOnlyDirectoryAndLaterLettersAndRecurses) {
  FileChoice star = ParseAttributeLetters("RH*");
  EXPECT_EQ(star.mask, 16u);
  EXPECT_TRUE(star.recurse);
  EXPECT_TRUE(star.fullName);
  FileChoice starA = ParseAttributeLetters("h*a");
  EXPECT_EQ(starA.mask, 48u);
  EXPECT_TRUE(starA.recurse);
}

// SearchFinds(mask, attributes). A file whose bits are only 0x20, 0x80 or 0x01 is found with mask
// 0. Bits 0x02, 0x04 and 0x10 each need their own letter, so 0x12 needs 16+2 = 18. Bit 0x08 is
// refused even under 0xFF.
TEST(FileEntryRules, SearchFindsOrdinaryFilesAlwaysAndOthersByLetter) {
  using cv::desktop::SearchFinds;
  EXPECT_TRUE(SearchFinds(0, 0x20));
  EXPECT_TRUE(SearchFinds(0, 0x80));
  EXPECT_TRUE(SearchFinds(0, 0x01));
  EXPECT_FALSE(SearchFinds(0, 0x22));
  EXPECT_TRUE(SearchFinds(2, 0x22));
  EXPECT_FALSE(SearchFinds(0, 0x04));
  EXPECT_TRUE(SearchFinds(4, 0x04));
  EXPECT_FALSE(SearchFinds(0, 0x10));
  EXPECT_TRUE(SearchFinds(16, 0x10));
  EXPECT_FALSE(SearchFinds(16, 0x12));  // a hidden directory needs H as well
  EXPECT_TRUE(SearchFinds(18, 0x12));
  EXPECT_FALSE(SearchFinds(0xFF, 0x08));  // volume labels never
}

// A non-zero mask skips a file that shares no bit with it. For example, 16 & 0x20 = 0 is skipped,
// 48 & 0x20 keeps the file, and 1 & 0x22 = 0 is skipped. Mask 0 skips nothing.
TEST(FileEntryRules, MaskSkipsFilesWithoutAnyOfItsBits) {
  using cv::desktop::SkippedByMask;
  EXPECT_FALSE(SkippedByMask(0, 0x80));
  EXPECT_TRUE(SkippedByMask(16, 0x20));
  EXPECT_FALSE(SkippedByMask(48, 0x20));
  EXPECT_TRUE(SkippedByMask(1, 0x22));
}

TEST(FileEntryRules, TimeFieldIsThePackedDateTimeAsASignedNumber) {
  // From 2044 the top bit is set: the field is written as @DATETIME writes a packed
  // value, so that reading it back as a number gives the same date.
  FoundFile f;
  f.name = "late.txt";
  f.dateTime = cv::PackFileDateTime({2099, 12, 31, 23, 59, 58});
  // With an empty prefix and only T, the entry is the time field alone. That field is the packed
  // value read as a signed 32-bit number.
  const std::string text = FileEntryText("", f, ParseAttributeLetters("T"), '|');
  EXPECT_EQ(text, "-274743427");
  // Casting the text back through stoi to uint32_t restores the same 32 bits, so unpacking gives
  // the date that was packed.
  auto back = cv::UnpackFileDateTime(static_cast<uint32_t>(std::stoi(text)));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->year, 2099);
  EXPECT_EQ(back->second, 58);
}

// The directory part runs up to and including the last backslash or colon, whichever comes later.
// With neither, it is empty.
TEST(FileEntryRules, PatternDirectoryEndsAtTheLastBackslashOrColon) {
  using cv::desktop::PatternDirectory;
  EXPECT_EQ(PatternDirectory("C:\\dir\\*.txt"), "C:\\dir\\");
  EXPECT_EQ(PatternDirectory("C:*.txt"), "C:");
  EXPECT_EQ(PatternDirectory("*.txt"), "");
  EXPECT_EQ(PatternDirectory("a\\b:c\\d.e"), "a\\b:c\\");
}

// A path with no dot is taken as a directory: "\*.*" is appended and the prefix ends with a
// backslash. A path with a dot is used as the pattern unchanged, and its prefix is the part up to
// the last backslash.
TEST(FileEntryRules, PathWithoutDotNamesADirectory) {
  using cv::desktop::ListSearchFor;
  auto dir = ListSearchFor("C:\\data\\sub");
  EXPECT_EQ(dir.pattern, "C:\\data\\sub\\*.*");
  EXPECT_EQ(dir.prefix, "C:\\data\\sub\\");
  auto pattern = ListSearchFor("C:\\data\\*.txt");
  EXPECT_EQ(pattern.pattern, "C:\\data\\*.txt");
  EXPECT_EQ(pattern.prefix, "C:\\data\\");
  auto bare = ListSearchFor("x.txt");
  EXPECT_EQ(bare.pattern, "x.txt");
  EXPECT_EQ(bare.prefix, "");
}

// A plain file whose only attribute is 0x20, the bit that letter A sets. It passes a mask of 0 or
// of A but not a mask of D alone.
FoundFile Sample() {
  FoundFile f;
  f.name = "a.txt";
  f.attributes = 0x20;
  f.size = 1234;
  f.dateTime = 123456789;
  return f;
}

// Fields always come in the order full name, size, time, whatever the order of the letters. So
// "TZF" gives name|size|time. The prefix is only put before the name.
TEST(FileEntryRules, EntryFieldsComeInFixedOrderJoinedByTheSeparator) {
  FoundFile f = Sample();
  EXPECT_EQ(FileEntryText("C:\\d\\", f, ParseAttributeLetters(""), '|'), "C:\\d\\a.txt");
  EXPECT_EQ(FileEntryText("C:\\d\\", f, ParseAttributeLetters("Z"), '|'), "1234");
  EXPECT_EQ(FileEntryText("C:\\d\\", f, ParseAttributeLetters("TZF"), '|'),
            "C:\\d\\a.txt|1234|123456789");
  EXPECT_EQ(FileEntryText("", f, ParseAttributeLetters("TF"), ';'), "a.txt;123456789");
  // A size above the 32-bit range is printed in full, so the size field holds 64 bits.
  f.size = 5000000000ull;
  EXPECT_EQ(FileEntryText("", f, ParseAttributeLetters("Z"), '|'), "5000000000");
}

// The link field is present even when empty, which gives the trailing ';'. A '|' inside the link
// text stays as it is, whatever separator the entry uses.
TEST(FileEntryRules, LinkFieldKeepsItsOwnBarAndIsEmptyForOtherFiles) {
  FoundFile f = Sample();
  EXPECT_EQ(FileEntryText("p\\", f, ParseAttributeLetters("FL"), ';'), "p\\a.txt;");
  f.linkText = "C:\\TARGET~1.TXT|note";
  EXPECT_EQ(FileEntryText("p\\", f, ParseAttributeLetters("FLZ"), ';'),
            "p\\a.txt;C:\\TARGET~1.TXT|note;1234");
}

// The mask also applies when the text is built. A file shut out by D alone yields an empty string
// rather than a shorter entry, and adding A lets it through.
TEST(FileEntryRules, MaskedOutFileGivesAnEmptyEntry) {
  FoundFile f = Sample();
  EXPECT_EQ(FileEntryText("", f, ParseAttributeLetters("D"), '|'), "");
  EXPECT_EQ(FileEntryText("", f, ParseAttributeLetters("DA"), '|'), "a.txt");
}

}  // namespace
