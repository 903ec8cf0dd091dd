#include "platform/runtime/value.h"

#include <gtest/gtest.h>

#include <string>

namespace quillary {
namespace {

// UTF-8 decoded whole, and appended after text already there; every byte that begins
// no character of its own becomes one U+FFFD.
TEST(Utf8, DecodesAndReplacesWhatIsNoCharacter) {
  const struct {
    std::string utf8;
    std::u16string text;
  } cases[] = {
      {"", u""},
      {"plain ASCII", u"plain ASCII"},
      {"caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC"},
      {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
      {"a\x80z", u"a\uFFFDz"},                            // a continuation byte alone
      {"\xC3(", u"\uFFFD("},                              // a lead byte without its continuation
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // an overlong "/"
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"end \xE2\x82", u"end \uFFFD\uFFFD"},              // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromUtf8(c.utf8), c.text) << c.utf8;
    Text appended = u"\u00E9-";
    AppendFromUtf8(appended, c.utf8);
    EXPECT_EQ(appended, u"\u00E9-" + c.text) << c.utf8;
  }
}

// UTF-16 encoded as UTF-8: ASCII runs of any length between other characters, a pair
// of surrogates as the one character it makes, and a surrogate alone as "?".
TEST(Utf8, EncodesEachCharacterBetweenRunsOfAscii) {
  const struct {
    std::u16string text;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"Part_21212_x", "Part_21212_x"},
      {u"\u00E9", "\xC3\xA9"},
      {u"caf\u00E9 \u20AC!", "caf\xC3\xA9 \xE2\x82\xAC!"},
      {u"\u00FF\u0100a\u07FF\u0800",
       "\xC3\xBF\xC4\x80"
       "a\xDF\xBF\xE0\xA0\x80"},
      {u"\U0001F600 \U0010FFFF", "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
      {{u'a', char16_t{0xD800}, u'b'}, "a?b"},         // a high surrogate alone
      {{char16_t{0xDC00}, char16_t{0xD800}}, "??"},    // a low surrogate before a high one
      {{u'e', u'n', u'd', char16_t{0xD83D}}, "end?"},  // a pair cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf8(c.text), c.utf8) << c.utf8;
    // A long run of ASCII on either side is carried whole.
    const std::string ascii(100, 'x');
    EXPECT_EQ(ToUtf8(u"R1" + c.text + std::u16string(100, u'x')), "R1" + c.utf8 + ascii) << c.utf8;
  }
}

}  // namespace
}  // namespace quillary
