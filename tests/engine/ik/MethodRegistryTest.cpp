// Component methods by name: who answers an unqualified and a qualified name, base types,
// conflicting registrations and handlers that change the object while it is called.
#include "engine/ik/MethodRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/log/LogCapture.h"
#include "tests/support/EngineFixture.h"

namespace registry_test {

// Shared by the components below, so the order of calls across them can be checked. It outlives a
// single test, and SetUp has to clear it.
std::vector<std::string> calls;

class PingerA : public engine::MonoBehaviour {
 public:
  void Ping() { calls.push_back("A"); }
};
class PingerB : public engine::MonoBehaviour {
 public:
  void Ping() { calls.push_back("B"); }
};
class Greeter : public engine::MonoBehaviour {
 public:
  virtual void Hello() { calls.push_back("Greeter"); }
};
// Registered under its own name as well as through its base, so one component matches two
// registrations of Hello.
class LoudGreeter : public Greeter {
 public:
  void Hello() override { calls.push_back("LoudGreeter"); }
};
class Silent : public engine::MonoBehaviour {};
// Destroys another component from inside its handler, while Invoke is still working through the
// object's components. The victim has to be set before Ping is invoked.
class Destroyer : public engine::MonoBehaviour {
 public:
  void Ping() {
    calls.push_back("Destroyer");
    engine::Object::DestroyImmediate(victim);
  }
  engine::Component* victim = nullptr;
};

}  // namespace registry_test

SC_REGISTER_METHOD(registry_test::PingerA, Ping);
SC_REGISTER_METHOD(registry_test::PingerB, Ping);
SC_REGISTER_METHOD(registry_test::Greeter, Hello);
SC_REGISTER_METHOD(registry_test::LoudGreeter, Hello);
SC_REGISTER_METHOD(registry_test::Destroyer, Ping);

namespace {

using namespace registry_test;
using engine::MethodRegistry;

class MethodRegistryTest : public sc::test::EngineTest {
 protected:
  void SetUp() override { calls.clear(); }
  // Created while the fixture is constructed, after the EngineTest base and before SetUp.
  engine::GameObject& object = engine::GameObject::Create("Target");
};

TEST_F(MethodRegistryTest, AnUnqualifiedNameReachesEveryComponentThatHasIt) {
  object.AddComponent<PingerB>();
  object.AddComponent<Silent>();
  object.AddComponent<PingerA>();
  // The result counts the components called: Silent has no Ping and adds nothing.
  EXPECT_EQ(MethodRegistry::Invoke(object, "Ping"), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));  // attach order

  calls.clear();
  // The qualified name picks one type, so PingerB on the same object is passed over.
  EXPECT_EQ(MethodRegistry::Invoke(object, "PingerA.Ping"), 1);
  EXPECT_EQ(calls, std::vector<std::string>{"A"});
  EXPECT_EQ(MethodRegistry::Invoke(object, "Pong"), 0);
  EXPECT_EQ(MethodRegistry::Invoke(object, "Silent.Ping"), 0);
}

TEST_F(MethodRegistryTest, ABaseRegistrationServesDerivedTypesOncePerComponent) {
  object.AddComponent<LoudGreeter>();
  // One call, not two, although both Greeter and LoudGreeter have registered Hello.
  EXPECT_EQ(MethodRegistry::Invoke(object, "Hello"), 1);
  // The base type's name also finds the derived component, and the virtual call ends in the
  // override, so "LoudGreeter" is noted again.
  EXPECT_EQ(MethodRegistry::Invoke(object, "Greeter.Hello"), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"LoudGreeter", "LoudGreeter"}));
}

TEST_F(MethodRegistryTest, NamesDropNamespacesAndBelongToOneType) {
  EXPECT_TRUE(MethodRegistry::Contains("PingerA.Ping"));
  EXPECT_FALSE(MethodRegistry::Contains("registry_test::PingerA.Ping"));
  const auto names = MethodRegistry::Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  engine::LogCapture log;
  // Registering a name again for the same type is accepted without an error. The same name for
  // another type is refused, and that is the single error in the log.
  EXPECT_TRUE(MethodRegistry::Register<PingerA>("PingerA", "Ping", [](PingerA&) {}));
  EXPECT_FALSE(MethodRegistry::Register<PingerB>("PingerA", "Ping", [](PingerB&) {}));
  EXPECT_EQ(log.Texts(engine::LogType::Error),
            std::vector<std::string>{
                "MethodRegistry: 'PingerA.Ping' is already registered for another type; rename "
                "one of them"});
}

TEST_F(MethodRegistryTest, AHandlerMayDestroyALaterComponent) {
  auto& destroyer = object.AddComponent<Destroyer>();
  destroyer.victim = &object.AddComponent<PingerA>();
  object.AddComponent<PingerB>();
  // The victim sits between the other two. It must be skipped without ending the walk, so the
  // count of 2 is made up of Destroyer and PingerB.
  EXPECT_EQ(MethodRegistry::Invoke(object, "Ping"), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"Destroyer", "B"}));
}

}  // namespace
