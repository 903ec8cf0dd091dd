// `quillary parse`: the script-driven parser on a workbook from the command line,
// in-process.
#include "cli/parse_command.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/program.h"
#include "cli/tests/run_program.h"
#include "workbook/tests/temp_dir.h"
#include "workbook/workbook_io.h"

namespace quillary::cli {
namespace {

using testing::Outcome;
using testing::RunInProcess;
using workbook::testing::ReadText;
using workbook::testing::TempDir;
using workbook::testing::WriteText;

// Each test gets a fresh TempDir holding a one-sheet workbook folder "report". Parse then runs the
// command on that folder, with the test naming only the range, the script and any options.
class ParseCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manifest names one sheet, Report, read from Report.csv, and makes it the active sheet.
    WriteText(dir / "report" / workbook::kManifestFile,
              "quillary-workbook 1\nsheet Report Report.csv -1\nactive Report\n");
    // The quotes keep each comma-separated list in one cell, so A1 holds "R1, 10k, 0603". The
    // spaces around "100n" show which options keep spaces. The third row is left unquoted.
    WriteText(dir / "report" / "Report.csv", "\"R1, 10k, 0603\"\r\n\"C1,100n ,0402\"\r\n# spare\r\n");
  }

  Outcome Parse(std::vector<std::string> args) {
    // The result is {"parse", folder, range, script, options...}, so the range and script must
    // come first in args.
    args.insert(args.begin(), {"parse", (dir / "report").string()});
    args.push_back("--unattended");
    return RunInProcess(args);
  }

  TempDir dir;
};

TEST_F(ParseCommand, PrintsTheNewSheetsRows) {
  // Without --target the output is a result sheet. Each row is a number, then the row's fields,
  // tab-separated. The "# spare" row is padded with empty fields to the width of the wider rows.
  const Outcome run = Parse({"A1:A3", ",>o_"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  // The finished result sheet: numbered from its third row on, split at ",".
  EXPECT_EQ(run.out, "1\tR1\t10k\t0603\n2\tC1\t100n\t0402\n3\t# spare\t\t\n");
  // The message ends up on standard error, while standard output holds only the rows.
  EXPECT_NE(run.err.find("[Report Page Setup?]"), std::string::npos) << run.err;
}

TEST_F(ParseCommand, OptionsOfTheParseForm) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      // Over the source cells, spaces kept, with "|" as the delimiter.
      {{"A1:A2", ",>o_", "--delimiter", "bar", "--target", "Report"}, "R1| 10k| 0603\nC1|100n |0402\n# spare\n"},
      // An operand's text.
      {{"Report!A1:A3", "a>o_", "--a", "0", "--delimiter", "semicolon", "--target", "Report"},
       "R1, 1;k, ;6;3\nC1,1;;n ,;4;2\n# spare\n"},
      {{"A1:A3", ",>o_", "--set", "ParseForm.TabOpt.Value=True", "--target", "Report"},
       "R1\\t 10k\\t 0603\nC1\\t100n \\t0402\n# spare\n"},
  };
  for (const auto& c : cases) {
    // SetUp rewrites both workbook files, so every case starts from the same Report.csv text.
    SetUp();
    const Outcome run = Parse(c.args);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // A failure names the range and the script, which tell the cases apart.
    EXPECT_EQ(run.out, c.out) << c.args[0] << " " << c.args[1];
  }
}

TEST_F(ParseCommand, ScriptFromAFileAndSaving) {
  // Rows that begin with "#" are left as they are; the others lose their first comma.
  WriteText(dir / "script.txt",
            "by\x1f"
            "a1_1,>'_\n");
  // The two literals cannot be joined into one. A hex escape takes every hex digit after it, so
  // "\x1fa1" would be read as one escape rather than "\x1f" followed by "a1".
  const Outcome run = Parse({"A1:A3", "--script-file", (dir / "script.txt").string(), "--a", "#", "--target", "Report",
                             "--save-to", (dir / "saved").string()});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, "R1 10k, 0603\nC1100n ,0402\n# spare\n");
  // Saving writes CSV again. Rows that still hold a comma are quoted, "# spare" is not, and every
  // row ends in CRLF like the source.
  EXPECT_EQ(ReadText(dir / "saved" / "Report.csv"), "\"R1 10k, 0603\"\r\n\"C1100n ,0402\"\r\n# spare\r\n");
}

TEST_F(ParseCommand, MessagesAndBadArguments) {
  // The script "_" holds no commands. That is a message, not an error: status is OK and nothing is
  // printed.
  const Outcome empty = Parse({"A1", "_"});
  EXPECT_EQ(empty.status, kExitOk);
  EXPECT_EQ(empty.out, "");
  EXPECT_NE(empty.err.find("No Parsing Commands have been defined."), std::string::npos) << empty.err;

  EXPECT_EQ(Parse({"A1"}).status, kExitUsage);
  // Only names such as "bar" and "semicolon" are taken, so "pipe" is a usage error.
  EXPECT_EQ(Parse({"A1", ",>o_", "--delimiter", "pipe"}).status, kExitUsage);
  WriteText(dir / "two.txt", ",>o_\n,>t_\n");
  // A script file may hold only one script line; two lines are refused before anything runs.
  EXPECT_EQ(Parse({"A1", "--script-file", (dir / "two.txt").string()}).status, kExitUsage);
  EXPECT_EQ(Parse({"A1", "--script-file", (dir / "none.txt").string()}).status, kExitUsage);
  const Outcome noSheet = Parse({"Nope!A1", ",>o_"});
  EXPECT_EQ(noSheet.status, kExitUsage);
  EXPECT_TRUE(noSheet.err.starts_with("quillary parse: no sheet 'Nope' in ")) << noSheet.err;
  // An operand is its text as typed: a backslash in it is no escape.
  const Outcome backslash = Parse({"A1", "_", "--a", "C:\\q"});
  EXPECT_EQ(backslash.status, kExitOk) << backslash.err;
  // With no workbook folder, or a folder that does not exist, the run is a usage error.
  EXPECT_EQ(RunInProcess({"parse"}).status, kExitUsage);
  EXPECT_EQ(RunInProcess({"parse", (dir / "nowhere").string(), "A1", ",>o_"}).status, kExitUsage);
}

#ifdef QUILLARY_SAMPLES_DIR
// The sample report splits as the README shows it.
TEST_F(ParseCommand, SampleReport) {
  const std::string samples = QUILLARY_SAMPLES_DIR;
  const Outcome run = RunInProcess(
      {"parse", samples + "/report", "A1:A9", "--script-file", samples + "/report.parse", "--a", "#", "--unattended"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out,
            "1\t# Board A: power supply\t\t\t\n"
            "2\tR1\t10k\t0603\tResistor 1/10W\n"
            "3\tC1\t100n\t0402\tCapacitor X7R 16V\n"
            "4\tU1\tLM317\tTO-220\tRegulator\n"
            "5\t# Board B: interface\t\t\t\n"
            "6\tR7\t4.7k\t0603\tResistor 1/10W\n"
            "7\tD1\tBAV99\tSOT-23\tDiode\n"
            "8\tJ1\tUSB-B\t\tConnector\n"
            "9\tR8\t0R\t0603\tJumper\n");
}

// The examples of `quillary parse --help` print what the help shows after each, run
// from the project folder as the help runs them.
TEST_F(ParseCommand, TheHelpsExamplesPrintWhatItShows) {
  const std::string help = ParseHelp();
  std::vector<std::pair<std::vector<std::string>, std::string>> examples;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    // An example line is indented four spaces. substr(13) drops those spaces and "quillary ", so
    // each example's args begin with "parse".
    if (line.starts_with("    quillary parse ")) {
      // The words after "quillary", a quoted one whole.
      std::vector<std::string> args;
      std::istringstream words(line.substr(13));
      // Leading blanks are skipped before each word. A word that opens with a single quote is read
      // up to the closing quote, so a quoted script with spaces stays one argument, without its
      // quotes.
      for (std::string word; words >> std::ws && !words.eof();) {
        if (words.peek() == '\'') {
          words.get();
          std::getline(words, word, '\'');
        } else {
          words >> word;
        }
        args.push_back(word);
      }
      args.push_back("--unattended");
      examples.emplace_back(args, "");
    } else if (!examples.empty() && line.starts_with("      ") && std::isdigit(static_cast<unsigned char>(line[6]))) {
      examples.back().second += line.substr(6) + "\n";
    }
  }
  ASSERT_EQ(examples.size(), 2u) << help;
  const std::filesystem::path before = std::filesystem::current_path();
  // The help's example paths are relative to the project folder, so the working directory is moved
  // there and restored after the loop.
  std::filesystem::current_path(std::filesystem::path(QUILLARY_SAMPLES_DIR).parent_path());
  for (const auto& [args, shown] : examples) {
    const Outcome run = RunInProcess(args);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // args[3] is the example's script.
    EXPECT_EQ(run.out, shown) << args[3];
  }
  std::filesystem::current_path(before);
}
#endif

}  // namespace
}  // namespace quillary::cli
