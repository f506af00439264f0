// Edit masks: which typed texts fit, what is stored, and fields refusing text that does not fit.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/db/database_error.h"
#include "framework/db/edit_mask.h"
#include "tests/framework/db/db_fixture.h"

namespace {

TEST(EditMask, CheckedAndStoredText) {
  struct Case {
    const char* mask;
    const char* text;
    std::optional<std::string> stored;  // nullopt: refused
  };
  const Case cases[] = {
      {"000-00;1;_", "123-45", "123-45"},
      {"000-00;0;_", "123-45", "12345"},
      {"000-00;0;_", "12345", "12345"},  // literals may be left out when not saved
      {"000-00;1;_", "12345", std::nullopt},
      {"000-00", "12-45", std::nullopt},  // a required digit missing
      {"000-00", "12a-45", std::nullopt},
      {"000-00", "123-456", std::nullopt},  // longer than the mask
      {"999-99", "1__-4", "1  -4"},         // blanks fill optional places
      {"999", "1", "1"},                    // missing optional places at the end
      {"#99", "-12", "-12"},
      {"#99", "x12", std::nullopt},
      {"LLl", "ab", "ab"},
      {"LLl", "a1", std::nullopt},
      {"AAa", "x9", "x9"},
      {"AAa", "x-", std::nullopt},
      {"CCc", "-!", "-!"},
      {"CC", "- ", std::nullopt},
      {">LL<ll", "abCD", "ABcd"},
      {">L<>l", "ab", "Ab"},
      {"\\0\\\\00", "0\\12", "0\\12"},  // escaped mask characters are literals
      {"00\\;0;0", "12;3", "123"},
      {"(999) 000;0;*", "(*12) 345", " 12345"},  // blank character of the third section
      {"", "anything", "anything"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> stored = TEditMask(c.mask).Apply(c.text);
    EXPECT_EQ(stored, c.stored) << c.mask << " / " << c.text;
  }
}

TEST(EditMask, FieldsCheckTextAgainstTheirMask) {
  auto ds = MakeNumberedSet(1);
  TField* name = ds->FieldByName("NAME");
  name->SetEditMask(">LL-000;0;_");
  ds->Edit();
  name->SetText("ab-123");
  EXPECT_EQ(name->AsString(), "AB123");
  try {
    name->SetText("ab-12x");
    FAIL() << "text that does not fit is refused";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Numbers: Invalid input value 'ab-12x' for field 'NAME'");
  }
  EXPECT_EQ(name->AsString(), "AB123") << "a refused text changes nothing";
  name->SetText("");  // empty text is not held to the mask's required places
  EXPECT_EQ(name->AsString(), "");
  name->SetAsString("free");  // only text input is masked
  EXPECT_EQ(name->AsString(), "free");
  ds->Cancel();
}

}  // namespace
