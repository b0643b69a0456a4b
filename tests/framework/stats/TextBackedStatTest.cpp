#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "framework/stats/DictStat.h"
#include "framework/stats/InvalidCastException.h"
#include "framework/stats/ListStat.h"
#include "framework/stats/ObjectStat.h"
#include "tests/framework/stats/StatTestSupport.h"

namespace framework {
namespace {

using test::ChangeProbe;

struct Profile : framework::ObservableModel {
  std::string name;
  int wins = 0;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("wins", wins);
  }
  void Win() {
    ++wins;
    NotifyChanged();
  }
};

struct OtherModel : framework::ObservableModel {
  int x = 0;
  template <class V>
  void Fields(V& v) {
    v("x", x);
  }
};

TEST(ListStatTest, ChangesThroughTheHandedOutListMarkDirtyWithFreshText) {
  framework::ListStat<int> stat;
  EXPECT_EQ(stat.Current(), "[]");
  std::string seenInHandler;
  auto sub = stat.Changed.Add([&] { seenInHandler = stat.Current(); });
  ChangeProbe probe(stat);

  auto list = stat.Get<framework::ObservableList<int>>();
  list.Add(3);
  list.Add(4);
  EXPECT_TRUE(stat.IsDirty());
  EXPECT_EQ(probe.count, 2);
  EXPECT_EQ(stat.Current(), "[3,4]");
  EXPECT_EQ(seenInHandler, "[3,4]");
  list.RemoveAt(0);
  EXPECT_EQ(stat.Current(), "[4]");
  EXPECT_EQ(stat.List().Count(), 1u);
}

TEST(ListStatTest, StatTypeIsTheListType) {
  framework::ListStat<std::string> stat;
  EXPECT_EQ(stat.GetStatType(), std::type_index(typeid(framework::ObservableList<std::string>)));
  EXPECT_THROW(stat.Get<std::string>(), framework::InvalidCastException);
  EXPECT_THROW(stat.Set<std::string>("[]"), framework::InvalidCastException);
}

TEST(ListStatTest, ReconstructRebuildsInPlaceWithoutDirt) {
  framework::ListStat<int> stat(framework::ObservableList<int>{1});
  auto held = stat.Get<framework::ObservableList<int>>();
  ChangeProbe probe(stat);
  stat.Reconstruct("[7, 8, 9]");
  EXPECT_EQ(held.Items(), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(stat.Current(), "[7,8,9]");
  EXPECT_FALSE(stat.IsDirty());
  EXPECT_EQ(probe.count, 0);
  held.Add(10);  // still watched after the rebuild
  EXPECT_TRUE(stat.IsDirty());
}

TEST(ListStatTest, UnreadableTextIsLoggedAndKeepsTheList) {
  for (const char* text : {"not json", "{\"a\":1}", "[\"x\"]"}) {
    framework::ListStat<int> stat(framework::ObservableList<int>{1, 2});
    engine::LogCapture log;
    stat.Reconstruct(text);
    EXPECT_EQ(stat.List().Items(), (std::vector<int>{1, 2})) << text;
    EXPECT_EQ(stat.Current(), "[1,2]") << text;
    ASSERT_EQ(log.Texts(engine::LogType::Error).size(), 1u) << text;
    EXPECT_TRUE(
        log.Contains("Stats: stored text does not fit a framework::ObservableList<int> stat"));
  }
}

TEST(ListStatTest, SetAdoptsTheNewListAndDropsTheOld) {
  framework::ListStat<int> stat(framework::ObservableList<int>{1});
  auto old = stat.Get<framework::ObservableList<int>>();
  EXPECT_FALSE(stat.Set(old));                                // the same list
  EXPECT_FALSE(stat.Set(framework::ObservableList<int>{1}));  // same text: adopted, not a change
  EXPECT_FALSE(stat.IsDirty());
  old.Add(2);
  EXPECT_FALSE(stat.IsDirty());
  EXPECT_EQ(stat.Current(), "[1]");
  framework::ObservableList<int> next{5, 6};
  EXPECT_TRUE(stat.Set(next));
  EXPECT_EQ(stat.Current(), "[5,6]");
  stat.SetIsDirty(false);
  next.Clear();
  EXPECT_TRUE(stat.IsDirty());
  EXPECT_EQ(stat.Current(), "[]");
}

TEST(DictStatTest, StoresTheEngineDictionaryFormInInsertionOrder) {
  framework::DictStat<std::string, int> stat;
  EXPECT_EQ(stat.Current(), R"({"m_keys":[],"m_values":[]})");
  auto dict = stat.Get<framework::ObservableDictionary<std::string, int>>();
  dict.Set("zeta", 1);
  dict.Set("alpha", 2);
  dict.Set("zeta", 3);
  EXPECT_TRUE(stat.IsDirty());
  EXPECT_EQ(stat.Current(), R"({"m_keys":["zeta","alpha"],"m_values":[3,2]})");
  stat.SetIsDirty(false);
  EXPECT_FALSE(dict.Remove("missing"));
  EXPECT_FALSE(stat.IsDirty());
  EXPECT_TRUE(dict.Remove("zeta"));
  EXPECT_EQ(stat.Current(), R"({"m_keys":["alpha"],"m_values":[2]})");
}

TEST(DictStatTest, ReconstructRoundTripsAndRefusesBrokenForms) {
  framework::DictStat<int, std::string> source;
  auto dict = source.Get<framework::ObservableDictionary<int, std::string>>();
  dict.Add(10, "ten");
  dict.Add(2, "two");

  framework::DictStat<int, std::string> loaded;
  loaded.Reconstruct(source.Current());
  EXPECT_EQ(loaded.Current(), source.Current());
  EXPECT_EQ(loaded.Dict().At(10), "ten");
  EXPECT_FALSE(loaded.IsDirty());

  for (const char* text : {R"({"m_keys":[1,1],"m_values":["a","b"]})",
                           R"({"m_keys":[1],"m_values":[]})", R"([1,2])"}) {
    engine::LogCapture log;
    loaded.Reconstruct(text);
    EXPECT_EQ(loaded.Current(), source.Current()) << text;
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u) << text;
  }
}

TEST(ObjectStatTest, ModelChangesMarkDirtyAndReserialize) {
  framework::ObjectStat<Profile> stat;
  EXPECT_EQ(stat.GetStatType(), std::type_index(typeid(framework::ObservableModelRef)));
  EXPECT_EQ(stat.Current(), R"({"name":"","wins":0})");
  ChangeProbe probe(stat);
  stat.Model().Win();
  EXPECT_TRUE(stat.IsDirty());
  EXPECT_EQ(probe.count, 1);
  EXPECT_EQ(stat.Current(), R"({"name":"","wins":1})");
  EXPECT_EQ(stat.Get<framework::ObservableModelRef>().get(), &stat.Model());
}

TEST(ObjectStatTest, ReconstructFillsTheHeldModel) {
  framework::ObjectStat<Profile> stat;
  Profile& model = stat.Model();
  stat.Reconstruct(R"({"name":"Ada","wins":12})");
  EXPECT_EQ(&stat.Model(), &model);
  EXPECT_EQ(model.name, "Ada");
  EXPECT_EQ(model.wins, 12);
  EXPECT_FALSE(stat.IsDirty());
  stat.Reconstruct(R"({"wins":13})");  // missing fields keep their values
  EXPECT_EQ(model.name, "Ada");
  EXPECT_EQ(stat.Current(), R"({"name":"Ada","wins":13})");
}

TEST(ObjectStatTest, SetRefusesAModelOfAnotherClass) {
  framework::ObjectStat<Profile> stat;
  framework::ObservableModelRef other = std::make_shared<OtherModel>();
  EXPECT_THROW(stat.Set(other), framework::InvalidCastException);
  auto next = std::make_shared<Profile>();
  next->name = "Bo";
  EXPECT_TRUE(stat.Set(framework::ObservableModelRef(next)));
  EXPECT_EQ(stat.Current(), R"({"name":"Bo","wins":0})");
  next->Win();
  EXPECT_EQ(stat.Current(), R"({"name":"Bo","wins":1})");
}

}  // namespace
}  // namespace framework
