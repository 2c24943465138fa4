/*
 * Checks that moving a Devector, whether by construction or by assignment, hands over its elements
 * in order and leaves the source empty yet usable. After the move the source still takes a
 * push_back at its back and a PrependMoved at its front. The source is built through PrependMoved,
 * so its store has free room before the first element.
 */
#include "hostsim/devector.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using hostsim::Devector;

// Three elements, two of them put before the first, so that the store has room at its front.
Devector<std::string> WithRoomAtTheFront() {
  Devector<std::string> d{"c"};
  std::vector<std::string> lead{"a", "b"};
  d.PrependMoved(lead.begin(), lead.end());
  return d;
}

TEST(Devector, MovingHandsOverTheElementsAndLeavesTheSourceEmptyAndUsable) {
  for (const bool assign : {false, true}) {
    SCOPED_TRACE(assign ? "move assignment" : "move construction");
    Devector<std::string> from = WithRoomAtTheFront();
    ASSERT_EQ(from, (std::vector<std::string>{"a", "b", "c"}));
    Devector<std::string> to{"old"};
    if (assign)
      to = std::move(from);
    else
      to = Devector<std::string>(std::move(from));
    EXPECT_EQ(to, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(from.empty());
    EXPECT_EQ(from.size(), 0u);
    EXPECT_EQ(from.begin(), from.end());
    from.push_back("d");
    std::vector<std::string> front{"e"};
    from.PrependMoved(front.begin(), front.end());
    // e lands before d, so the emptied source takes elements at its front as well as at its back.
    EXPECT_EQ(from, (std::vector<std::string>{"e", "d"}));
  }
}

}  // namespace
