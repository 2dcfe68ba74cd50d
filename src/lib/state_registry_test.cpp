/*
 * Checks that the registry shares the registered object itself, takes one instance per type, and
 * throws for a type it does not hold.
 */
#include "lib/state_registry.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct Counter {
  int value = 0;
};
struct Other {};

TEST(StateRegistry, HandsOutTheRegisteredInstance) {
  StateRegistry registry;
  auto counter = std::make_shared<Counter>();
  registry.manage(counter);
  registry.get<Counter>().value = 5;
  // The change made through get() is visible here only if the registry kept this very object, not
  // a copy.
  EXPECT_EQ(counter->value, 5);
}

TEST(StateRegistry, SecondInstanceOfATypeAndMissingStateAreProgrammingErrors) {
  StateRegistry registry;
  registry.manage(std::make_shared<Counter>());
  EXPECT_THROW(registry.manage(std::make_shared<Counter>()), std::logic_error);
  // The type is the key, so Other fits beside Counter.
  EXPECT_NO_THROW(registry.manage(std::make_shared<Other>()));
  StateRegistry empty;
  EXPECT_THROW(empty.get<Counter>(), std::logic_error);
}

}  // namespace
}  // namespace quorvel
