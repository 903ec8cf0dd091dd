/*
 * Tests the script layer: lines split into words with quotes and comments, scripts parsed into
 * commands that keep their line numbers and substituted arguments, a long script read through
 * CheckedScript in bounded memory, and commands run against a Session to check what print writes.
 * A parse fault surfaces as a workbook::Failure whose message starts with "line N:". RepeatedLines
 * feeds an istream many copies of one line without building the whole text. Each run test builds a
 * Session, sets up the sheet or a control directly, then compares RunScript's output exactly.
 */
#include "cli/script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/session.h"
#include "host/controls.h"
#include "workbook/failure.h"
#include "workbook/words.h"

namespace quillary::cli {
namespace {

using Words = std::vector<std::string>;

TEST(Words, QuotingAndComments) {
  struct Case {
    std::string_view line;
    Words expected;
  };
  // A doubled quote inside quotes gives one quote, '#' starts a comment only at the start of an
  // unquoted word, a quoted stretch mid-word joins the text around it, and a trailing carriage
  // return is dropped.
  const Case cases[] = {
      {"cell A1 5", {"cell", "A1", "5"}},
      {"  cell\tA1   5  ", {"cell", "A1", "5"}},
      {"cell A1 \"two words\"", {"cell", "A1", "two words"}},
      {"cell A1 \"say \"\"hi\"\"\"", {"cell", "A1", "say \"hi\""}},
      {"cell A1 \"\"", {"cell", "A1", ""}},
      {"cell A1 x # a comment", {"cell", "A1", "x"}},
      {"# only a comment", {}},
      {"cell A1 a#b", {"cell", "A1", "a#b"}},
      {"cell A1 \"#1\"", {"cell", "A1", "#1"}},
      {"set A.B.Caption pre\"fix and\"post", {"set", "A.B.Caption", "prefix andpost"}},
      {"line\r", {"line"}},
  };
  for (const Case& c : cases) EXPECT_EQ(workbook::SplitWords(c.line), c.expected) << c.line;
}

TEST(Words, QuoteWordReadsBack) {
  // Quoting then splitting must give back exactly one word equal to the input, including the empty
  // word and words with blanks, quotes, tabs or a leading '#'.
  for (const std::string word : {"plain", "two words", "", "#hash", "a\"b", "tab\there", "'quote"}) {
    EXPECT_EQ(workbook::SplitWords(workbook::QuoteWord(word)), Words{word}) << word;
  }
}

// Standard input that gives `lines` copies of `line`, then `last`, without any of it
// being held at once.
class RepeatedLines : public std::streambuf {
 public:
  RepeatedLines(std::string line, long lines, std::string last)
      : line_(std::move(line)), left_(lines), last_(std::move(last)) {}

 protected:
  // Each call hands the get area one whole piece: line_ again while left_ counts down, then last_
  // once. Swapping last_ into current_ leaves last_ empty, so the next call returns eof; an empty
  // last gives eof right after the repeats. The get area points into the members themselves, which
  // outlive the stream.
  int_type underflow() override {
    if (left_ > 0) {
      --left_;
      setg(line_.data(), line_.data(), line_.data() + line_.size());
    } else if (!last_.empty()) {
      current_.swap(last_);
      setg(current_.data(), current_.data(), current_.data() + current_.size());
    } else {
      return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string line_;
  long left_;
  // current_ owns the final line once it is swapped out of last_.
  std::string last_, current_;
};

// A script is read and checked a line at a time and kept as the commands it makes, of
// which only a bounded part stays in memory: a long script checks every line before
// the first command runs, and gives its commands back in order.
TEST(CheckedScript, ALongScriptIsCheckedWholeAndHeldInBoundedMemory) {
  constexpr long kLines = 150'000;  // some 4.5 MB of script
  RepeatedLines text("cell A1:B2 \"R1, R2\" # a comment\n", kLines, "print window\n");
  std::istream in(&text);
  CheckedScript script(in, {});
  // Most of the several megabytes of script must not be held, only under twice the bound.
  EXPECT_LT(script.BytesInMemory(), 2 * CheckedScript::kHeldInMemory);
  long line = 0;
  for (Command c; script.Next(c);) {
    ++line;
    // Lines are numbered from 1, counting every line of the script.
    ASSERT_EQ(c.line, line);
    ASSERT_EQ(c.words, line <= kLines ? Words({"cell", "A1:B2", "R1, R2"}) : Words({"print", "window"}));
  }
  EXPECT_EQ(line, kLines + 1);

  // Only the very last line lacks VALUE, so the constructor throwing proves it checks every line
  // before any command is taken with Next.
  RepeatedLines bad("cell A1 x\n", kLines, "cell A1\n");
  std::istream badIn(&bad);
  try {
    CheckedScript unrun(badIn, {});
    ADD_FAILURE() << "the last line was not checked";
  } catch (const workbook::Failure& f) {
    EXPECT_EQ(std::string(f.what()), "line " + std::to_string(kLines + 1) + ": usage: cell RANGE VALUE");
  }
}

// Gives the Failure message, or "(no error)" so that a case expecting an error fails visibly when
// parsing succeeds.
std::string ParseError(std::string_view script, const Words& args = {}) {
  try {
    ParseScript(script, args);
  } catch (const workbook::Failure& f) {
    return f.what();
  }
  return "(no error)";
}

TEST(ScriptParse, ReportsTheFirstFaultWithItsLine) {
  struct Case {
    std::string_view script;
    std::string expected;
  };
  const Case cases[] = {
      {"new\nselct A1\n", "line 2: unknown command 'selct'"},
      {"load\n", "line 1: usage: load PATH..."},
      {"new\n\n# comment\ncell A1\n", "line 4: usage: cell RANGE VALUE"},
      {"new small large\n", "line 1: usage: new [small]"},
      {"print\n",
       "line 1: 'print': print takes one of: window, status, cells, sheets, names, count, messages, control"},
      {"print foo\n", "line 1: 'print foo' is unknown"},
      {"answer maybe Yes\n", "line 1: 'answer maybe' is unknown"},
      {"cell A1 \"open\n", "line 1: a quoted word is not closed"},
      {"save ${2}\n", "line 1: the script has no argument ${2}"},
      {"save ${x}\n", "line 1: expected ${N} or ${N:-default}"},
  };
  for (const Case& c : cases) {
    // With one argument given, ${2} has nothing to take; only the expected prefix is compared, so
    // a message may go on after it.
    const std::string error = ParseError(c.script, {"one"});
    EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << c.script;
  }
}

TEST(ScriptParse, CommandsKeepTheirLinesAndArguments) {
  const auto commands = ParseScript("# heading\nload \"my book\"\n\nprint cells A1:B2 # trailing\n", {});
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].line, 2);
  EXPECT_EQ(commands[0].words, (Words{"load", "my book"}));
  EXPECT_EQ(commands[1].line, 4);
  EXPECT_EQ(commands[1].words, (Words{"print", "cells", "A1:B2"}));
}

// The first "####" line is skipped as a comment, but after "#### expected output" nothing more is
// parsed, so "not a command" raises no error and yields no command.
TEST(ScriptParse, TheExpectedResultsOfAScenarioEndTheScript) {
  const auto commands =
      ParseScript("new\n#### heading comment\nprint sheets\n#### expected output\nnot a command\n", {});
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[1].words, (Words{"print", "sheets"}));
}

TEST(ScriptParse, SubstitutesArguments) {
  struct Case {
    std::string_view word;
    Words args;
    std::string expected;
  };
  // Only the braced form substitutes: $1 and cell references like $A$1 pass through unchanged,
  // ${N:-d} falls back to d when argument N is absent, an empty default gives an empty word, and
  // substitution works inside quotes too.
  const Case cases[] = {
      {"${1}", {"x"}, "x"},
      {"${1:-out}", {}, "out"},
      {"${1:-out}", {"given"}, "given"},
      {"${2:-}", {"a"}, ""},
      {"${1}/${2}.csv", {"a", "b"}, "a/b.csv"},
      {"$1", {"x"}, "$1"},
      {"$A$1:$B$2", {"x"}, "$A$1:$B$2"},
      {"\"${1} with blank\"", {"arg"}, "arg with blank"},
  };
  for (const Case& c : cases) {
    const auto commands = ParseScript("save " + std::string(c.word), c.args);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].words.at(1), c.expected) << c.word;
  }
}

// What the component formats, print formats shows: only what differs from a new cell.
TEST(ScriptRun, PrintFormatsNamesWhatDiffersFromANewCell) {
  std::ostringstream out, err;
  Session session(err);
  session.New(xl::memory::GridSize::Small);
  xl::Worksheet& sheet = session.Book().ActiveSheet();
  sheet.Range(u"A1").SetNumberFormat(u"0.00");
  sheet.Range(u"A1").Font().SetBold(true);
  sheet.Range(u"A1").Font().SetColorIndex(3);
  sheet.Range(u"B2").Interior().SetColor(0x00FFFF);
  sheet.Range(u"B2").Interior().SetPattern(xl::xlSolid);
  sheet.Range(u"B2").SetHorizontalAlignment(xl::xlCenter);
  sheet.Range(u"B2").SetVerticalAlignment(xl::xlTop);
  sheet.Range(u"B2").SetWrapText(true);
  sheet.Range(u"B2").SetLocked(false);
  sheet.Range(u"B2").Borders(xl::xlEdgeBottom).SetLineStyle(xl::xlContinuous);
  sheet.Range(u"B2").Borders(xl::xlEdgeBottom).SetWeight(xl::xlThick);
  sheet.Range(u"C3").Font().SetUnderline(xl::xlUnderlineStyleSingle);
  // Only cells that differ from a new cell are listed; D:D was never touched, so it prints
  // nothing. The colour 0x00FFFF is written as &HFFFF, hex without leading zeros.
  const auto commands = ParseScript("print formats A1:C3\nprint formats D:D\n", {});
  EXPECT_EQ(RunScript(commands, session, out, err), 0) << err.str();
  EXPECT_EQ(out.str(),
            "A1\tformat=0.00 bold font-color=3\n"
            "B2\tinterior=&HFFFF pattern=solid align=center valign=top wrap unlocked border-bottom=thick\n"
            "C3\tunderline\n");
}

// Texts with line breaks go into cells with the escapes of set; links and widths show.
TEST(ScriptRun, TextCellsHyperlinksAndWidths) {
  std::ostringstream out, err;
  Session session(err);
  session.New(xl::memory::GridSize::Small);
  xl::Worksheet& sheet = session.Book().ActiveSheet();
  sheet.AddHyperlink(sheet.Range(u"B2"), u"http://x.invalid/");
  sheet.AddHyperlink(sheet.Range(u"C5"), u"", u"Sheet1!A1");
  sheet.Range(u"B1").SetColumnWidth(20);
  // The script holds backslash escapes, not real line breaks; cell text turns them into a line
  // break and print cells writes them back escaped. A hyperlink prints its address and subaddress
  // tab-separated with an empty field kept, and untouched columns A and D show the default width
  // 8.43.
  const auto commands = ParseScript(
      "cell text A1:A2 \"12\\r\\nx\"\nprint cells A1:A2\nprint hyperlinks A:C\nprint widths A1:B1,D1\n", {});
  EXPECT_EQ(RunScript(commands, session, out, err), 0) << err.str();
  EXPECT_EQ(out.str(),
            "12\\r\\nx\n12\\r\\nx\n"
            "B2\thttp://x.invalid/\t\n"
            "C5\t\tSheet1!A1\n"
            "A\t8.43\nB\t20\nD\t8.43\n");
}

// The window is written out in pieces: a pair of surrogates across the place where one
// piece would end stays one character, and nothing is lost or doubled at the seams.
TEST(ScriptRun, PrintWindowKeepsSurrogatePairsAcrossPieces) {
  const Text pair = u"\U0001F600";
  // 65535 and 131071 put the high surrogate on the last unit of a 65536-unit stretch, splitting
  // the pair across it; 65534 puts the whole pair just before that point.
  for (const std::size_t before : {std::size_t{65535}, std::size_t{65534}, std::size_t{131071}}) {
    std::ostringstream out, err;
    Session session(err);
    session.New(xl::memory::GridSize::Small);
    const Text text = Text(before, u'a') + pair + u"z\u00E9";
    session.Control(host::ctl::main::kTextbox1).SetText(text);
    EXPECT_EQ(RunScript(ParseScript("print window\n", {}), session, out, err), 0) << err.str();
    // The output must be exactly the UTF-8 of the whole text plus a newline, so a split or
    // repeated surrogate would show as wrong bytes.
    EXPECT_EQ(out.str(), ToUtf8(text) + "\n") << before;
  }
}

}  // namespace
}  // namespace quillary::cli
