#pragma once
// Process-wide managed state: one shared instance per type, registered at start-up
// and handed to the commands that need it.
#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace quorvel {

class StateRegistry {
 public:
  // Registering a second instance of a type is a programming error in start-up.
  template <typename T>
  void manage(std::shared_ptr<T> state) {
    auto [it, inserted] = states_.emplace(std::type_index(typeid(T)), std::move(state));
    if (!inserted) throw std::logic_error(std::string("state of type ") + typeid(T).name() + " is already managed");
  }

  template <typename T>
  T& get() const {
    auto it = states_.find(std::type_index(typeid(T)));
    if (it == states_.end())
      throw std::logic_error(std::string("state of type ") + typeid(T).name() + " is not managed");
    return *std::any_cast<const std::shared_ptr<T>&>(it->second);
  }

 private:
  std::unordered_map<std::type_index, std::any> states_;
};

}  // namespace quorvel
