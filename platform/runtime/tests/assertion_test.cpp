/*
 * Tests QUILLARY_ASSERT: with NDEBUG unset, a false condition aborts with its file, line and text;
 * with NDEBUG set, the condition is never evaluated.
 */
#include "platform/runtime/assertion.h"

#include <gtest/gtest.h>

namespace quillary {
namespace {

#ifndef NDEBUG

TEST(AssertionDeathTest, AFalseConditionReportsItsFileLineAndTextAndAborts) {
  const int rows = 3;
  // The expected message is a regular expression, so the dot is escaped and any line number
  // matches.
  EXPECT_DEATH(QUILLARY_ASSERT(rows < 2), "assertion_test\\.cpp:[0-9]+: assertion failed: rows < 2");
}

TEST(AssertionDeathTest, ATrueConditionIsEvaluatedOnceAndGoesOn) {
  int evaluated = 0;
  QUILLARY_ASSERT(++evaluated == 1);
  EXPECT_EQ(evaluated, 1);
}

#else

TEST(Assertion, ReleaseBuildsNeverEvaluateTheCondition) {
  int evaluated = 0;
  QUILLARY_ASSERT(++evaluated == 5);
  EXPECT_EQ(evaluated, 0);
}

#endif

}  // namespace
}  // namespace quillary
