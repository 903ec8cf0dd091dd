#include "cli/echo.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/script.h"

namespace quillary::cli {
namespace {

// An echo that would begin in the middle of a line goes on a line of its own; a print
// command is shown on standard output even when it prints nothing, any other command
// only on a stream it writes to; after End what is written goes through as it is.
TEST(CommandEcho, BeginsOnALineOfItsOwnAndEndsWithTheScript) {
  std::ostringstream out, err;
  CommandEcho echo(out, err);
  echo.Begin(MakeCommand({"print", "sheets"}), true);
  echo.Out() << "partial";
  echo.Out().put('!');
  echo.Begin(MakeCommand({"cell", "A1", "two words"}), false);
  echo.Err() << "note\n";
  echo.Begin(MakeCommand({"print", "comments"}), true);
  echo.Begin(MakeCommand({"select", "A1"}), false);
  echo.Begin(MakeCommand({"print", "window"}), true);
  echo.Out() << "x\n";
  echo.Out() << "y\n";
  echo.End();
  echo.Out() << "after\n";
  echo.Err() << "after\n";
  echo.Out().flush();
  EXPECT_EQ(out.str(), "> print sheets\npartial!\n> print comments\n> print window\nx\ny\nafter\n");
  EXPECT_EQ(err.str(), "> cell A1 \"two words\"\nnote\nafter\n");
}

}  // namespace
}  // namespace quillary::cli
