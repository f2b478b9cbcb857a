// The text rules of dialog definitions: taking a definition apart, reading its fields,
// the packed word tables, colours, style letters, scaling, item lists, file filters and
// STYLE's reading of named styles.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/DefinitionRules.h"

namespace {

using namespace cv::dialogs;

// The type is everything before the first "(". The fields lie between that "(" and the last ")"
// after it. With no ")" after the "(", the fields are empty.
TEST(DialogRules, SplitDefinitionTakesTypeAndFieldText) {
  struct Case {
    const char* parameter;
    const char* type;
    const char* fields;
  };
  const Case cases[] = {
      {"BUTTON", "BUTTON", ""},                    // no "(": all of it is the type
      {"BUTTON(OK;10;10", "BUTTON", ""},           // no ")" after the "("
      {"BUTTON(OK;10)trail", "BUTTON", "OK;10"},   // text after the last ")" dropped
      {"TEXT(T1;a (b) c)", "TEXT", "T1;a (b) c"},  // ends before the last ")"
      {"TEXT(T1;(x);y)z)", "TEXT", "T1;(x);y)z"},
      {"TEXT (T1)", "TEXT ", "T1"},  // the blank stays in the type
      {"EDIT()", "EDIT", ""},
      {"X)(Y", "X)", ""},  // the only ")" is before the "("
      {"(A;B)", "", "A;B"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    // The same cases show that blanks are not trimmed: "TEXT (T1)" keeps the blank in the type.
    Definition d = SplitDefinition(c.parameter);
    EXPECT_EQ(d.type, c.type);
    EXPECT_EQ(d.fields, c.fields);
  }
}

// Raw returns the text up to the next ";" untrimmed. Once the text is used up, every reader gives
// the empty field or its default, however often it is called.
TEST(DialogRules, FieldReaderRawFieldsAndReadingPastTheEnd) {
  FieldReader f("a;;c d; e ");
  EXPECT_TRUE(f.More());
  EXPECT_EQ(f.Raw(), "a");
  EXPECT_EQ(f.Raw(), "");
  EXPECT_EQ(f.Raw(), "c d");
  // Rest only shows the unread text; the next Raw still returns the same field.
  EXPECT_EQ(f.Rest(), " e ");
  EXPECT_EQ(f.Raw(), " e ");
  EXPECT_FALSE(f.More());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.Raw(), "");
    EXPECT_EQ(f.Trimmed("dflt"), "dflt");
    EXPECT_EQ(f.Numeric(42), 42);
  }
  // A trailing ";" leaves nothing: the field after it is empty and the text used up.
  FieldReader g("x;");
  EXPECT_EQ(g.Raw(), "x");
  EXPECT_FALSE(g.More());
}

// Trimmed strips blanks and tabs on both sides and gives the default when nothing is left. Each
// call uses up one field, which the following Raw confirms.
TEST(DialogRules, FieldReaderTrimmedAndNumeric) {
  struct TrimCase {
    const char* field;
    const char* want;
  };
  const TrimCase trims[] = {
      {"  Arial  ", "Arial"}, {"Courier New", "Courier New"},
      {"", "dflt"},           {"   ", "dflt"},
      {"\tTab\t", "Tab"},     {" a b ", "a b"},
  };
  for (const TrimCase& c : trims) {
    SCOPED_TRACE(c.field);
    FieldReader f(std::string(c.field) + ";next");
    EXPECT_EQ(f.Trimmed("dflt"), c.want);
    EXPECT_EQ(f.Raw(), "next");
  }

  struct NumCase {
    const char* field;
    int32_t want;
  };
  // Blanks may come before the number but not after it ("12 " fails). A sign is allowed, and "$"
  // starts hex digits in either case. Anything else, including an empty field, gives the default.
  const NumCase numbers[] = {
      {"12", 12},  {" 12", 12}, {"12 ", -1},    {"-3", -3}, {"+5", 5},
      {"$1F", 31}, {"$1f", 31}, {"$", -1},      {"x", -1},  {"", -1},
      {"1x", -1},  {"0", 0},    {"  -40", -40}, {"$G", -1}, {" ", -1},
  };
  for (const NumCase& c : numbers) {
    SCOPED_TRACE(c.field);
    FieldReader f(std::string(c.field) + ";7");
    EXPECT_EQ(f.Numeric(-1), c.want);
    // A field that fails to read as a number is still used up, so the next call reads 7.
    EXPECT_EQ(f.Numeric(-1), 7);
  }
}

// The cut applies only to what is left after a field has been taken, never to the first field.
TEST(DialogRules, FieldReaderCutsWhatIsLeftAfterARemoval) {
  // The first field is taken from the text as given, however long.
  std::string longField(2000, 'z');
  FieldReader whole(longField);
  EXPECT_EQ(whole.Raw(), longField);

  // After "a;" 1025 characters are left: the last one ("l" of "tail") is cut.
  std::string middle(1020, 'x');
  // After "a;" the rest is 1020 + 1 + 4 = 1025 characters. Cutting one character, the "l", shows
  // that kMaxRest is 1024.
  FieldReader f("a;" + middle + ";tail");
  EXPECT_EQ(f.Raw(), "a");
  EXPECT_EQ(f.Rest().size(), FieldReader::kMaxRest);
  EXPECT_EQ(f.Raw(), middle);
  EXPECT_EQ(f.Raw(), "tai");
  EXPECT_FALSE(f.More());
}

// Each case: the word's first position in the table's text and the word it selects.
template <class Id>
struct WordCase {
  // The word to look up; the case comes from the table's word type.
  const char* word;
  // The word's first position in the table text, counting from 1, with 0 when the word is not in
  // the text.
  int32_t position;
  // The id Find must return, None when the first occurrence is not at the start of a table word.
  Id want;
};

// Both the raw position and the lookup are checked, so a wrong id can be traced to either the
// search or the mapping of positions to ids.
template <class Id, size_t Length>
void CheckWords(const cv::KeywordTable<Id, Length>& table, std::vector<WordCase<Id>> cases) {
  for (const WordCase<Id>& c : cases) {
    SCOPED_TRACE(std::string(table.Text()) + " / " + c.word);
    EXPECT_EQ(cv::KeywordPosition(c.word, table.Text()), c.position);
    EXPECT_EQ(table.Find(c.word), c.want);
  }
}

// Any leading part selects a word ("S", "BUT", "C"), and the search upper-cases first. Only the
// first occurrence counts: "P" is found inside DLGTYPE at 24 and selects nothing, although POPUP
// comes later.
TEST(DialogRules, WordsSelectedByTheirFirstOccurrence) {
  using T = ElementType;
  CheckWords<T>(kElementTypes, {
                                   {"STYLE", 1, T::Style},
                                   {"S", 1, T::Style},
                                   {"BUT", 6, T::Button},
                                   {"BUTTON", 6, T::Button},
                                   {"button", 6, T::Button},  // the word is upper-cased
                                   {"EDIT", 12, T::Edit},
                                   {"TEXT", 15, T::Text},
                                   {"DLGTYPE", 19, T::DlgType},
                                   {"C", 26, T::Check},
                                   {"PROGRESS", 31, T::Progress},
                                   {"STA", 38, T::Status},
                                   {"STATUS", 38, T::Status},
                                   {"LIST", 44, T::List},
                                   {"BITMAP", 48, T::Bitmap},
                                   {"PO", 53, T::Popup},
                                   {"POPUP", 53, T::Popup},
                                   {"RADIO", 58, T::Radio},
                                   {"CO", 63, T::Combo},
                                   {"TASKICON", 68, T::TaskIcon},
                                   // Only inside another word: found, but at no type's
                                   // position.
                                   {"UTTON", 7, T::None},
                                   {"EXT", 16, T::None},
                                   {"TA", 39, T::None},
                                   {"P", 24, T::None},
                                   {"SLIDER", 0, T::None},
                                   {"", 0, T::None},
                               });
  using D = DlgTypeOption;
  // "MIN" first appears inside NOMIN at 18, and "S" first appears inside NOSYS at 12, so neither
  // is an option, while "ON" first appears at the start of ONTOP.
  CheckWords<D>(kDlgTypeOptions, {
                                     {"DRAGDROP", 1, D::DragDrop},
                                     {"NOSYS", 10, D::NoSys},
                                     {"NOM", 16, D::NoMin},
                                     {"ONTOP", 22, D::OnTop},
                                     {"SAVE", 28, D::SavePos},
                                     {"SMALLCAP", 36, D::SmallCap},
                                     {"MIN", 18, D::None},
                                     {"S", 12, D::None},
                                     {"ON", 22, D::OnTop},
                                     {"", 0, D::None},
                                 });
  using B = BitmapOption;
  // "AND" is found inside HAND, and "LICK" inside CLICK, so both give None.
  CheckWords<B>(kBitmapOptions, {
                                    {"CLICK", 1, B::Click},
                                    {"C", 1, B::Click},
                                    {"HAND", 7, B::Hand},
                                    {"CR", 12, B::Cross},
                                    {"ST", 18, B::Stretch},
                                    {"AND", 8, B::None},
                                    {"LICK", 2, B::None},
                                });
  using F = FolderRoot;
  // "MENU" sits inside the word that "START" selects, so only the leading part selects the root.
  CheckWords<F>(kFolderRoots, {
                                  {"DESK", 7, F::Desktop},
                                  {"NETWORK", 23, F::Network},
                                  {"START", 14, F::StartMenu},
                                  {"D", 1, F::Drives},
                                  {"MENU", 19, F::None},
                              });
  using W = DialogWord;
  // CLEARSEL has its own position at 19, separate from CLEAR at 14, so "clearsel" is not matched
  // as CLEAR.
  CheckWords<W>(kDialogWords, {
                                  {"CRE", 58, W::Create},
                                  {"clearsel", 19, W::ClearSel},
                                  {"CLEAR", 14, W::Clear},
                                  {"ITLE", 2, W::None},
                                  {"ABLE", 43, W::None},
                                  {"POPUP", 64, W::Popup},
                              });
}

// Names are compared in any case. DKBL and DKBLUE both give entry 7, while REDDISH and names
// missing from the table give nothing. Entries 0 and 1 are background and foreground.
TEST(DialogRules, ColourEntryByTheFirstFourCharacters) {
  struct Case {
    const char* name;
    std::optional<int> want;
  };
  const Case cases[] = {
      {"BACKGRND", 0},
      {"FOREGRND", 1},
      {"BLACK", 2},
      {"RED", 3},
      {"red", 3},
      {"REDDISH", std::nullopt},
      {"DKRED", 4},
      {"DKGREEN", 5},
      {"BROWN", 6},
      {"DKBL", 7},
      {"dkblue", 7},
      {"MAGENTA", 8},
      {"GRAY", 9},
      {"SILVER", 10},
      {"LTGREEN", 11},
      {"YELLOW", 12},
      {"LTBLUE", 13},
      {"CYAN", 14},
      {"WHITE", 15},
      {"PINK", std::nullopt},
      {"ORANGE", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ColourEntry(c.name), c.want);
  }
}

TEST(DialogRules, StyleAttributeLetters) {
  struct Case {
    const char* text;
    bool bold;
    bool italic;
    Alignment alignment;
  };
  const Case cases[] = {
      {"", false, false, Alignment::Left},    {"BIC", true, true, Alignment::Centre},
      {"bic", true, true, Alignment::Centre}, {"rl", false, false, Alignment::Left},
      {"LR", false, false, Alignment::Right}, {"RC", false, false, Alignment::Centre},
      {"xbz", true, false, Alignment::Left},  {"i R", false, true, Alignment::Right},
      {"CLB", true, false, Alignment::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StyleAttributes a = ParseStyleAttributes(c.text);
    EXPECT_EQ(a.bold, c.bold);
    EXPECT_EQ(a.italic, c.italic);
    EXPECT_EQ(a.alignment, c.alignment);
  }
}

// The length is scaled by ppi/base: 200*120/96 = 250 and 7*96/10 = 67.2 gives 67. Base 0 leaves
// the length as it is, and results beyond the int32 range stop at INT32_MAX or INT32_MIN.
TEST(DialogRules, ScaleLengthAndLineHeight) {
  struct Case {
    int32_t length, ppi, base, want;
  };
  const Case cases[] = {
      {200, 120, 96, 250},
      {200, 120, 0, 200},
      {200, 96, 96, 200},
      {7, 96, 10, 67},
      {-7, 96, 10, -67},
      {-1, 1, 2, 0},
      {0, 120, 96, 0},
      {100, 72, 96, 75},
      {INT32_MAX, 2, 1, INT32_MAX},
      {INT32_MIN, 2, 1, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " " + std::to_string(c.ppi) + "/" +
                 std::to_string(c.base));
    EXPECT_EQ(ScaleLength(c.length, c.ppi, c.base), c.want);
  }
  // 100 ppi gives the same height as 96, so the height does not grow in step with ppi.
  EXPECT_EQ(LineHeight(96), 18);
  EXPECT_EQ(LineHeight(120), 22);
  EXPECT_EQ(LineHeight(144), 26);
  EXPECT_EQ(LineHeight(100), 18);
}

// Only "|" separates, and empty pieces are kept, so n separators always give n+1 pieces.
TEST(DialogRules, SplitItemsKeepsEveryPiece) {
  struct Case {
    const char* text;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a|b|", {"a", "b", ""}},
      {"|", {"", ""}},
      {"Open|Save As|Quit", {"Open", "Save As", "Quit"}},
      {"a;b|c", {"a;b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitItems(c.text), c.want);
  }
}

// A bare "*.ext" gets a label made of up to three extension characters upper-cased ("jpeg" gives
// "JPE"). Text with "|" and text not starting "*." pass through unchanged.
TEST(DialogRules, ExpandFileFilter) {
  struct Case {
    const char* filter;
    const char* want;
  };
  const Case cases[] = {
      {"*.txt", "TXT files (*.txt)|*.txt"},
      {"*.jpeg", "JPE files (*.jpeg)|*.jpeg"},
      {"*.c", "C files (*.c)|*.c"},
      {"*.*", "* files (*.*)|*.*"},
      {"Text|*.txt", "Text|*.txt"},
      {"All files (*.*)|*.*", "All files (*.*)|*.*"},
      {"*txt", "*txt"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(ExpandFileFilter(c.filter), c.want);
  }
}

// Runs STYLE's field text against a table that may already hold styles.
int32_t ReadStyleText(const std::string& fields, StyleTable& table) {
  FieldReader reader(fields);
  int32_t errorCode = 0;
  ReadStyles(reader, table, errorCode);
  return errorCode;
}

// The fields are name, font, size, attribute letters, background colour and text colour. Names are
// stored upper-cased and Find ignores case.
TEST(DialogRules, ReadStylesDefinesNamedStyles) {
  StyleTable table;
  EXPECT_EQ(ReadStyleText("s1;Arial;12;BIC;WHIT;DKBL", table), 0);
  ASSERT_EQ(table.Count(), 1u);
  const DialogStyle* s1 = table.Find("S1");
  ASSERT_NE(s1, nullptr);
  EXPECT_EQ(s1->name, "S1");
  EXPECT_EQ(s1->font, "Arial");
  EXPECT_EQ(s1->size, 12);
  EXPECT_TRUE(s1->attributes.bold);
  EXPECT_TRUE(s1->attributes.italic);
  EXPECT_EQ(s1->attributes.alignment, Alignment::Centre);
  // WHIT and DKBL are the four-character forms of WHITE (15) and DKBLUE (7).
  EXPECT_EQ(s1->background, 15);
  EXPECT_EQ(s1->text, 7);

  // The same name again, in any case: error 3 and nothing added.
  EXPECT_EQ(ReadStyleText("S1", table), 3);
  EXPECT_EQ(table.Count(), 1u);

  // Empty fields take the defaults; the seventh field names the next style.
  EXPECT_EQ(ReadStyleText("A;;;;;;B;Courier", table), 0);
  ASSERT_EQ(table.Count(), 3u);
  const DialogStyle* a = table.Find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->font, "MS Sans Serif");
  EXPECT_EQ(a->size, 8);
  EXPECT_EQ(a->background, 0);
  EXPECT_EQ(a->text, 1);
  EXPECT_FALSE(a->attributes.bold);
  EXPECT_EQ(a->attributes.alignment, Alignment::Left);
  const DialogStyle* b = table.Find("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->font, "Courier");
}

// Errors 14 and 3 are reported without stopping the reading: the style is still added, and the
// reading goes on.
TEST(DialogRules, ReadStylesReportsBadColoursSizesAndDuplicates) {
  StyleTable table;
  ASSERT_EQ(ReadStyleText("S1", table), 0);

  // An unknown colour: added with that colour as entry 0, error 14.
  EXPECT_EQ(ReadStyleText("S2;;;;PINK", table), 14);
  const DialogStyle* s2 = table.Find("S2");
  ASSERT_NE(s2, nullptr);
  EXPECT_EQ(s2->background, 0);
  EXPECT_EQ(s2->text, 1);
  EXPECT_EQ(ReadStyleText("T2;;;;RED;PINK", table), 14);
  const DialogStyle* t2 = table.Find("T2");
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(t2->background, 3);
  EXPECT_EQ(t2->text, 0);

  // A size below 7: added with the default size, error 14; 7 itself is kept.
  EXPECT_EQ(ReadStyleText("S3;;6", table), 14);
  const DialogStyle* s3 = table.Find("S3");
  ASSERT_NE(s3, nullptr);
  EXPECT_EQ(s3->size, 8);
  EXPECT_EQ(ReadStyleText("S5;;7", table), 0);
  EXPECT_EQ(table.Find("S5")->size, 7);

  // A duplicate: the field after its name is the next style's name.
  size_t before = table.Count();
  // After the duplicate S1 only its name is skipped, so "S4" starts a new style that takes the
  // fields after it.
  EXPECT_EQ(ReadStyleText("S1;S4;Arial;10", table), 3);
  EXPECT_EQ(table.Count(), before + 1);
  const DialogStyle* s4 = table.Find("S4");
  ASSERT_NE(s4, nullptr);
  EXPECT_EQ(s4->font, "Arial");
  EXPECT_EQ(s4->size, 10);
}

// The 20-character name keeps its first 15 characters, and the font is cut to kMaxFont.
TEST(DialogRules, ReadStylesCutsLongNamesAndFonts) {
  StyleTable table;
  std::string font(40, 'f');
  EXPECT_EQ(ReadStyleText("ABCDEFGHIJKLMNOPQRST;" + font, table), 0);
  const DialogStyle* s = table.Find("ABCDEFGHIJKLMNO");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->font, std::string(DialogStyle::kMaxFont, 'f'));
}

}  // namespace
