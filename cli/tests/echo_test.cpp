#include "cli/echo.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/script.h"

namespace quillary::cli {
namespace {

// An echo that would begin in the middle of a line goes on a line of its own; after End
// what is written goes through as it is, and a stream a command left alone has no echo.
TEST(CommandEcho, BeginsOnALineOfItsOwnAndEndsWithTheScript) {
  std::ostringstream out, err;
  CommandEcho echo(out, err);
  echo.Begin(MakeCommand({"print", "sheets"}));
  echo.Out() << "partial";
  echo.Out().put('!');
  echo.Begin(MakeCommand({"cell", "A1", "two words"}));
  echo.Err() << "note\n";
  echo.Begin(MakeCommand({"print", "window"}));
  echo.Out() << "x\n";
  echo.Out() << "y\n";
  echo.End();
  echo.Out() << "after\n";
  echo.Err() << "after\n";
  echo.Out().flush();
  EXPECT_EQ(out.str(), "> print sheets\npartial!\n> print window\nx\ny\nafter\n");
  EXPECT_EQ(err.str(), "> cell A1 \"two words\"\nnote\nafter\n");
}

}  // namespace
}  // namespace quillary::cli
