#include "platform/runtime/chars.h"

#include <gtest/gtest.h>

#include <string>

namespace quillary {
namespace {

// FindEither against the plain search, for units that lie before, inside and after the
// chunks the search looks at together, from several starting points.
TEST(Chars, FindEitherFindsTheFirstOfTwoUnitsFromAStart) {
  for (const std::size_t length : {0, 1, 31, 32, 33, 64, 100, 1000}) {
    for (const std::size_t at : {0, 1, 30, 31, 32, 63, 64, 65, 500, 998, 999}) {
      Text text(length, u'x');
      if (at < length) text[at] = u'\r';
      if (at + 40 < length) text[at + 40] = u'\n';
      for (const std::size_t from : {0, 1, 33, 999, 1000}) {
        const std::size_t expected = text.find_first_of(u"\n\r", from);
        EXPECT_EQ(chars::FindEither(text, u'\n', u'\r', from), expected) << length << " " << at << " " << from;
        EXPECT_EQ(chars::Find(text, u'\n', from), text.find(u'\n', from)) << length << " " << at << " " << from;
      }
    }
  }
  EXPECT_EQ(chars::Find(u"ab", u'b', 5), TextView::npos);
}

// Each unit replaced in place, wherever it stands; a text without it is left as it is.
TEST(Chars, ReplaceUnitReplacesEveryOneInPlace) {
  Text text(70, u'a');
  text[0] = text[33] = text[69] = u'\x1F';
  Text expected = text;
  for (char16_t& c : expected) c = c == u'\x1F' ? u'\t' : c;
  chars::ReplaceUnit(text, u'\x1F', u'\t');
  EXPECT_EQ(text, expected);
  chars::ReplaceUnit(text, u'\x1F', u'x');
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace quillary
