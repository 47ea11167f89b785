// Objects by number, as PureBasic keeps them: a number the program chose
// (0 to Max_Object_Number) or one generated for #PB_Any, above that range.
#pragma once

#include "library.hpp"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace pblib {

template <class T>
class Object_Table {
 public:
  explicit Object_Table(const char* kind) : kind_(kind) {}

  // Raises for a number that is neither in range nor #PB_Any.
  void Check_Number(Number number) const {
    if (number == Any || (number >= 0 && number <= Max_Object_Number)) return;
    throw Library_Error(std::string("#") + kind_ + " number " + std::to_string(number) +
                        " is out of range (0 to " + std::to_string(Max_Object_Number) + " or #PB_Any).");
  }

  T* Find(Number number) const {
    const auto it = objects_.find(number);
    return it == objects_.end() ? nullptr : it->second.get();
  }

  T& Get(Number number) const {
    if (T* object = Find(number)) return *object;
    throw Library_Error(std::string("#") + kind_ + " " + std::to_string(number) + " does not exist.");
  }

  // Stores the new object under its number (a new one for #PB_Any); the
  // caller has freed whatever held that number.
  Number Put(Number number, std::unique_ptr<T> object) {
    if (number == Any) number = ++last_generated_;
    objects_[number] = std::move(object);
    return number;
  }

  std::unique_ptr<T> Take(Number number) {
    const auto it = objects_.find(number);
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<T> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

  const std::map<Number, std::unique_ptr<T>>& All() const { return objects_; }
  const char* Kind() const { return kind_; }

 private:
  const char* kind_;
  std::map<Number, std::unique_ptr<T>> objects_;
  Number last_generated_ = Max_Object_Number + 0x10000;
};

}  // namespace pblib
