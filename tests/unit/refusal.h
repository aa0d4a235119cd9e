// Table rows that expect a payload check to pass or to refuse with a given reason.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "launcher/zip/damaged_payload.h"

// Runs `check`; with `expected` empty it must pass, otherwise its DamagedPayload message must
// contain `expected`. Failures name `label`.
inline void expectRefusal(const std::string& label, const std::function<void()>& check, const std::string& expected) {
  std::string refusal;
  try {
    check();
  } catch (const zipstart::DamagedPayload& error) {
    refusal = error.what();
  }
  if (expected.empty())
    EXPECT_EQ(refusal, "") << label;
  else
    EXPECT_NE(refusal.find(expected), std::string::npos) << label << ": refused with \"" << refusal << "\"";
}
