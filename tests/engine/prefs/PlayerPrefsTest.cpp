#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "tests/engine/prefs/PrefsFixture.h"

namespace {

using engine::PlayerPrefs;
using sc::test::PrefsFixture;
using sc::test::QueryText;

using Value = std::variant<int32_t, float, int64_t, bool, std::string>;

// The alternative held by the variant picks the setter, so table entries need their exact type:
// int32_t(5) goes to SetInt, int64_t(5) to SetLong.
void Set(const std::string& key, const Value& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // These have to be `if constexpr`: visit instantiates the lambda for each alternative, and
        // with a plain `if` the SetInt call would also have to compile for a std::string.
        if constexpr (std::is_same_v<T, int32_t>)
          PlayerPrefs::SetInt(key, v);
        else if constexpr (std::is_same_v<T, float>)
          PlayerPrefs::SetFloat(key, v);
        else if constexpr (std::is_same_v<T, int64_t>)
          PlayerPrefs::SetLong(key, v);
        else if constexpr (std::is_same_v<T, bool>)
          PlayerPrefs::SetBool(key, v);
        else
          PlayerPrefs::SetString(key, v);
      },
      value);
}

// Reads `key` with the type of `defaultValue`.
Value Get(const std::string& key, const Value& defaultValue) {
  // The lambda names its return type because visit needs one common type, while the getters return
  // different ones.
  return std::visit(
      [&](const auto& d) -> Value {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, int32_t>)
          return PlayerPrefs::GetInt(key, d);
        else if constexpr (std::is_same_v<T, float>)
          return PlayerPrefs::GetFloat(key, d);
        else if constexpr (std::is_same_v<T, int64_t>)
          return PlayerPrefs::GetLong(key, d);
        else if constexpr (std::is_same_v<T, bool>)
          return PlayerPrefs::GetBool(key, d);
        else
          return PlayerPrefs::GetString(key, d);
      },
      defaultValue);
}

// Bitwise for floats, so NaN and -0 count.
bool Same(const Value& a, const Value& b) {
  // Values of different types are never the same, so int32_t(1) and int64_t(1) differ. Past this
  // check, std::get<float>(b) cannot throw.
  if (a.index() != b.index())
    return false;
  if (const float* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    // NaN never equals itself, so two NaNs match whatever their payload. The sign test separates
    // 0.0f from -0.0f, which == treats as equal.
    return std::isnan(*fa) ? std::isnan(fb) : std::signbit(*fa) == std::signbit(fb) && *fa == fb;
  }
  return a == b;
}

struct RoundTrip {
  std::string key;
  Value value;
};

// Keys must be unique, since all entries are stored before the first is read and the rows are
// counted at the end. The value of "long.big" is 2^53 + 1 = 9007199254740993, which a double
// cannot hold, so a detour through double would show. "string.nul" passes its length because the
// const char* constructor would stop after the 'a'. The entry with quotes in key and value would
// break any SQL built by pasting them in.
const RoundTrip RoundTrips[] = {
    {"int", int32_t(42)},
    {"int.min", std::numeric_limits<int32_t>::min()},
    {"int.max", std::numeric_limits<int32_t>::max()},
    {"int.zero", int32_t(0)},
    {"float", 0.1f},
    {"float.negzero", -0.0f},
    {"float.denorm", std::numeric_limits<float>::denorm_min()},
    {"float.max", std::numeric_limits<float>::max()},
    {"float.inf", -std::numeric_limits<float>::infinity()},
    {"float.nan", std::numeric_limits<float>::quiet_NaN()},
    {"long.min", std::numeric_limits<int64_t>::min()},
    {"long.max", std::numeric_limits<int64_t>::max()},
    {"long.big", int64_t(1) << 53 | 1},
    {"bool.true", true},
    {"bool.false", false},
    {"string", std::string("hello")},
    {"string.empty", std::string()},
    {"string.nul", std::string("a\0b", 3)},
    {"string.utf8", std::string("Türkçe ✓ 🏀")},
    {"'; DROP TABLE prefs; --", std::string("x'); DELETE FROM prefs; --")},
    {"", std::string("empty key")},
};

class PlayerPrefsTest : public PrefsFixture {};

TEST_F(PlayerPrefsTest, EveryTypeRoundTripsInProcessAndAcrossReopen) {
  for (const auto& c : RoundTrips)
    Set(c.key, c.value);
  // Pass 0 reads from the store that took the writes, pass 1 after a close and a new open. The
  // Reopen that ends pass 1 leaves a store open for TearDown.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : RoundTrips) {
      SCOPED_TRACE("pass " + std::to_string(pass) + " key '" + c.key + "'");
      EXPECT_TRUE(PlayerPrefs::HasKey(c.key));
      // A default of the same type that differs from the value, so a miss shows.
      Value fallback = c.value;
      // Numbers become 7 and bools flip. No numeric entry in the table may be 7, or a lost value
      // would pass as found.
      std::visit(
          [](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
              v = "<default>";
            else if constexpr (std::is_same_v<T, bool>)
              v = !v;
            else
              v = T(7);
          },
          fallback);
      EXPECT_TRUE(Same(Get(c.key, fallback), c.value));
    }
    Reopen();
  }
  // One row per key, with the empty key counted like the others.
  EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs"), std::to_string(std::size(RoundTrips)));
}

// The two arrays run in parallel: the same index must hold the same type in both, with different
// values, because the test below takes equal indices to mean equal types.
const Value TypeSamples[] = {int32_t(5), 2.5f, int64_t(1) << 40, true, std::string("s")};
const Value TypeDefaults[] = {int32_t(-9), -9.5f, int64_t(-9), false, std::string("dflt")};

// Tries each pair of types. With int 5 stored, asking for a float must give -9.5f and not 5.0f, so
// nothing is converted. The key is reused, so each Set after the first also replaces a value of
// another type.
TEST_F(PlayerPrefsTest, GetWithAnotherTypeThanStoredGivesTheDefault) {
  for (size_t stored = 0; stored < std::size(TypeSamples); ++stored) {
    Set("k", TypeSamples[stored]);
    for (size_t asked = 0; asked < std::size(TypeDefaults); ++asked) {
      SCOPED_TRACE("stored type " + std::to_string(stored) + " asked type " +
                   std::to_string(asked));
      const Value expected = stored == asked ? TypeSamples[stored] : TypeDefaults[asked];
      EXPECT_TRUE(Same(Get("k", TypeDefaults[asked]), expected));
    }
  }
}

TEST_F(PlayerPrefsTest, MissingKeyGivesTheDefaultOfEveryType) {
  for (const auto& d : TypeDefaults)
    EXPECT_TRUE(Same(Get("missing", d), d));
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
}

TEST_F(PlayerPrefsTest, SetWithAnotherTypeReplacesValueAndType) {
  PlayerPrefs::SetInt("k", 5);
  PlayerPrefs::SetString("k", "text");
  // The 5 must be gone, not hidden behind the string, so the caller's -1 comes back.
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
  PlayerPrefs::SetBool("k", true);
  EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "none");
  EXPECT_TRUE(PlayerPrefs::GetBool("k"));
  // A single row shows that the type is not part of what makes a row unique.
  EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs WHERE key = 'k'"), "1");
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllPersist) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetString("b", "2");
  PlayerPrefs::SetFloat("c", 3.0f);
  PlayerPrefs::DeleteKey("a");
  // Deleting a key that was never stored must do no harm to the others.
  PlayerPrefs::DeleteKey("never-set");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
  // Reopening shows that the deletion reached the file and that "b" was spared.
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  // The emptied store must still take writes.
  PlayerPrefs::SetInt("after", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);
}

TEST_F(PlayerPrefsTest, NestedBatchCommitsOnlyWhenTheOutermostEnds) {
  const char* count = "SELECT count(*) FROM prefs";
  {
    // A batch lasts as long as its object, so the braces decide when each one ends.
    PlayerPrefs::Batch outer;
    PlayerPrefs::SetInt("a", 1);
    {
      PlayerPrefs::Batch inner;
      PlayerPrefs::SetInt("b", 2);
      PlayerPrefs::DeleteKey("a");
    }
    // Read-your-writes inside the batch; another connection sees nothing yet.
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    // The inner batch has already ended here, so a count of 0 shows that its end committed
    // nothing.
    EXPECT_EQ(QueryText(file, count), "0");
  }
  // Only "b" is left: "a" was set and deleted within the same batch and never reaches the file.
  EXPECT_EQ(QueryText(file, count), "1");
  EXPECT_EQ(QueryText(file, "SELECT value FROM prefs WHERE key = 'b'"), "2");
  // Without a batch, each write is visible to another connection at once.
  PlayerPrefs::SetInt("c", 3);
  EXPECT_EQ(QueryText(file, count), "2");
}

TEST_F(PlayerPrefsTest, CommitObserverRunsRightAfterEachCommit) {
  // What another connection sees each time the observer runs: the commit is already there.
  std::vector<std::string> seen;
  PlayerPrefs::SetCommitObserver(
      [&] { seen.push_back(QueryText(file, "SELECT count(*) FROM prefs")); });
  PlayerPrefs::SetInt("a", 1);
  (void)PlayerPrefs::GetInt("a");  // reads commit nothing
  {
    PlayerPrefs::Batch outer;
    PlayerPrefs::SetString("b", "x");
    {
      PlayerPrefs::Batch inner;
      PlayerPrefs::SetFloat("c", 1.5f);
    }
    PlayerPrefs::SetLong("d", 4);
    EXPECT_EQ(seen.size(), 1u);
  }
  PlayerPrefs::DeleteKey("a");
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "4", "3"}));
  PlayerPrefs::SetCommitObserver({});
  PlayerPrefs::SetBool("e", true);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(PlayerPrefsTest, AfterCommitWaitsForTheOutermostBatchAndKeepsOrder) {
  std::vector<std::string> ran;
  const auto note = [&](const char* name) {
    return [this, &ran, name] {
      ran.push_back(name + std::string(" ") + QueryText(file, "SELECT count(*) FROM prefs"));
    };
  };
  // Outside a batch it runs at once.
  PlayerPrefs::AfterCommit([&] { ran.push_back("alone"); });
  EXPECT_EQ(ran, (std::vector<std::string>{"alone"}));
  {
    PlayerPrefs::Batch outer;
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::AfterCommit(note("first"));
    {
      PlayerPrefs::Batch inner;
      PlayerPrefs::SetInt("b", 2);
      PlayerPrefs::AfterCommit(note("second"));
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"alone"}));
  }
  // Each ran once the batch's writes were visible to another connection.
  EXPECT_EQ(ran, (std::vector<std::string>{"alone", "first 2", "second 2"}));
  {
    PlayerPrefs::Batch batch;
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::AfterCommit(note("closed"));
    PlayerPrefs::Close();
    EXPECT_EQ(ran.back(), "closed 3");
  }
  EXPECT_EQ(ran.size(), 4u);
}

TEST_F(PlayerPrefsTest, CloseInsideABatchCommitsIt) {
  {
    // Close runs while this object is alive, so its destructor runs at the brace with no store
    // open and must cope with that.
    PlayerPrefs::Batch batch;
    PlayerPrefs::SetLong("k", 77);
    PlayerPrefs::Close();
  }
  ASSERT_TRUE(PlayerPrefs::Open(file));
  EXPECT_EQ(PlayerPrefs::GetLong("k"), 77);
  // The outer batch's end met another store; the new store still autocommits.
  PlayerPrefs::SetInt("x", 1);
  // Seeing both rows from another connection shows that no transaction was left open.
  EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs"), "2");
}

TEST_F(PlayerPrefsTest, OpenReportsPathAndCloseForgetsIt) {
  EXPECT_TRUE(PlayerPrefs::isOpen());
  EXPECT_EQ(PlayerPrefs::path(), file);
  // TearDown closes again after this, so Close must also work with no store open.
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::isOpen());
  EXPECT_EQ(PlayerPrefs::path(), "");
}

}  // namespace
