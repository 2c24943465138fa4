#pragma once
// Expects a call to raise _com_error with that status.
#include <gtest/gtest.h>

#include <ios>

#include "platform/com_error.h"

template <class F>
void ExpectComError(HRESULT expected, F&& call) {
  try {
    call();
    ADD_FAILURE() << "no _com_error";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), expected) << std::hex << e.Error();
  }
}
