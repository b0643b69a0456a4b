#include "engine/core/LifeToken.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using engine::LifeToken;
using engine::WeakToken;

// An owner whose guarded actions write into it: a call after its end is a use after free.
struct Owner {
  int calls = 0;
  std::function<void()> held;  // a guarded callable the owner keeps itself
  LifeToken life;
};

TEST(LifeTokenTest, AGuardedCallRunsOnlyWhileTheOwnerLives) {
  struct Case {
    const char* name;
    void (*between)(std::unique_ptr<Owner>& owner);  // after the callable is made, before calls
    bool runs;
  };
  const Case cases[] = {
      {"owner alive", [](std::unique_ptr<Owner>&) {}, true},
      {"owner destroyed", [](std::unique_ptr<Owner>& owner) { owner.reset(); }, false},
      {"revoked", [](std::unique_ptr<Owner>& owner) { owner->life.Revoke(); }, false},
      {"revoked, then destroyed",
       [](std::unique_ptr<Owner>& owner) {
         owner->life.Revoke();
         owner.reset();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto owner = std::make_unique<Owner>();
    int runs = 0;
    const std::function<void()> guarded = owner->life.Guard([&runs, raw = owner.get()] {
      ++runs;
      ++raw->calls;
    });
    const std::function<void()> copy = guarded;  // copied while the owner lived
    c.between(owner);
    guarded();
    copy();
    EXPECT_EQ(runs, c.runs ? 2 : 0);
    if (owner) {
      EXPECT_EQ(owner->calls, runs);
    }
  }
}

TEST(LifeTokenTest, WeakTokensFollowTheOwnerAndNeverExtendIt) {
  WeakToken none;
  EXPECT_FALSE(none.alive());
  auto life = std::make_unique<LifeToken>();
  const WeakToken weak = life->weak();
  const WeakToken copy = weak;
  EXPECT_TRUE(life->alive());
  EXPECT_TRUE(weak.alive());
  EXPECT_TRUE(copy.alive());
  life.reset();
  EXPECT_FALSE(weak.alive());
  EXPECT_FALSE(copy.alive());

  LifeToken revoked;
  const WeakToken before = revoked.weak();
  revoked.Revoke();
  EXPECT_FALSE(revoked.alive());
  EXPECT_FALSE(before.alive());
  EXPECT_FALSE(revoked.weak().alive()) << "a revoked token stays revoked";
}

TEST(LifeTokenTest, AGuardPassesTheArgumentsOn) {
  LifeToken life;
  // Only what the action takes: a call site with overloads for several signatures picks one.
  using NoArguments = decltype(life.Guard([] {}));
  static_assert(std::is_invocable_v<NoArguments>);
  static_assert(!std::is_invocable_v<NoArguments, int>);
  static_assert(!std::is_constructible_v<std::function<void(int)>, NoArguments>);
  std::vector<std::string> seen;
  const std::function<void(int, const std::string&)> guarded = life.weak().Guard(
      [&seen](int n, const std::string& text) { seen.push_back(text + std::to_string(n)); });
  guarded(1, "a");
  life.Revoke();
  guarded(2, "b");
  EXPECT_EQ(seen, std::vector<std::string>{"a1"});
}

TEST(LifeTokenTest, AnOwnerMayEndInsideItsOwnGuardedCallback) {
  struct Case {
    const char* name;
    bool heldByOwner;  // the callable dies with the owner, in the middle of its own call
  };
  for (const Case c : {Case{"held outside", false}, Case{"held by the owner", true}}) {
    SCOPED_TRACE(c.name);
    auto owner = std::make_unique<Owner>();
    int runs = 0;
    std::function<void()> outside;
    std::function<void()>& guarded = c.heldByOwner ? owner->held : outside;
    guarded = owner->life.Guard([&owner, &runs] {
      ++runs;
      ++owner->calls;
      owner.reset();
    });
    const std::function<void()> copy = guarded;
    guarded();  // under the sanitizers: nothing of the owner is touched after the reset
    EXPECT_EQ(owner, nullptr);
    copy();
    if (!c.heldByOwner) {
      outside();
    }
    EXPECT_EQ(runs, 1);
  }
}

}  // namespace
