#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/ref.h"

namespace stunt {

class Component;
class GameObject;

// A scene field read by name: what the transcript prints and scripts test.
using FieldValue = std::variant<std::monostate, bool, int, float, double, std::string, Ref<Object>>;

std::string FieldValueText(const FieldValue& value);

// The table a component class declares of its operations callable by name (no
// argument or one int argument, as buttons call them) and its scene fields
// readable by name. Buttons in scene data, scenario scripts and the transcript
// all go through it.
class ClassBindings {
 public:
  using NoArgFn = std::function<void(Component&)>;
  using IntArgFn = std::function<void(Component&, int)>;
  using FieldFn = std::function<FieldValue(Component&)>;

  struct Operation {
    std::string name;
    NoArgFn noArg;
    IntArgFn intArg;
  };
  struct FieldBinding {
    std::string name;
    FieldFn read;
  };

  explicit ClassBindings(std::string className) : className_(std::move(className)) {}

  template <class C>
  ClassBindings& Op(std::string name, void (C::*fn)()) {
    Operation& op = OperationSlot(std::move(name));
    op.noArg = [fn](Component& c) { (static_cast<C&>(c).*fn)(); };
    return *this;
  }
  template <class C>
  ClassBindings& Op(std::string name, void (C::*fn)(int)) {
    Operation& op = OperationSlot(std::move(name));
    op.intArg = [fn](Component& c, int v) { (static_cast<C&>(c).*fn)(v); };
    return *this;
  }
  template <class C, class F>
  ClassBindings& Field(std::string name, F C::*member) {
    fields_.push_back({std::move(name), [member](Component& c) { return ToFieldValue(static_cast<C&>(c).*member); }});
    return *this;
  }
  ClassBindings& FieldGetter(std::string name, FieldFn read) {
    fields_.push_back({std::move(name), std::move(read)});
    return *this;
  }

  const std::string& ClassName() const { return className_; }
  const Operation* FindOperation(std::string_view name) const;
  const FieldBinding* FindField(std::string_view name) const;
  const std::vector<Operation>& Operations() const { return ops_; }
  const std::vector<FieldBinding>& Fields() const { return fields_; }

  template <class F>
  static FieldValue ToFieldValue(const F& value) {
    if constexpr (std::is_same_v<F, bool>) {
      return value;
    } else if constexpr (std::is_enum_v<F>) {
      return static_cast<int>(value);
    } else if constexpr (std::is_integral_v<F>) {
      return static_cast<int>(value);
    } else if constexpr (std::is_same_v<F, float>) {
      return value;
    } else if constexpr (std::is_same_v<F, double>) {
      return value;
    } else if constexpr (std::is_same_v<F, std::string>) {
      return value;
    } else if constexpr (requires { value.RawIndex(); value.Get(); }) {
      return Ref<Object>(static_cast<Object*>(value.Get()));
    } else if constexpr (std::is_pointer_v<F> && std::is_base_of_v<Object, std::remove_pointer_t<F>>) {
      return Ref<Object>(static_cast<Object*>(value));
    } else {
      static_assert(sizeof(F) == 0, "field type not readable by name");
      return {};
    }
  }

 private:
  Operation& OperationSlot(std::string name);

  std::string className_;
  std::vector<Operation> ops_;
  std::vector<FieldBinding> fields_;
};

// Calls a bound operation; false (with *error set) when the class has no such
// operation or the argument does not match its form.
bool CallOperation(Component& target, std::string_view operation, std::optional<int> argument, std::string* error);

// A button listener that calls target.operation(argument) when clicked; a dead
// target does nothing, an unknown operation logs an error naming the object.
std::function<void()> BoundCall(Ref<Component> target, std::string operation, std::optional<int> argument = {});

// Reads a bound field; std::nullopt when there is no such field.
std::optional<FieldValue> ReadField(Component& target, std::string_view field);

}  // namespace stunt
