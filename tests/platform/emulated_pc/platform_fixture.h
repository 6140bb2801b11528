#pragma once
// A fresh test backend for every test, with typed keys as lists and the screen's rows.
#include <gtest/gtest.h>

#include "tests/support/program_state.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_backend.h"
#include "tests/support/typed_keys.h"

class PlatformTest : public testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
};
