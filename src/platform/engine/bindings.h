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

// The readable fields of a plain record (an ad unit, a vehicle's figures):
// read through the component field that holds the record, as
// "units[0].AdUnitID" or "events.OnAdOpen".
class RecordBindings {
 public:
  using ReadFn = std::function<FieldValue(const void*)>;
  struct FieldBinding {
    std::string name;
    ReadFn read;
  };
  explicit RecordBindings(std::string className) : className_(std::move(className)) {}

  template <class R, class F>
  RecordBindings& Field(std::string name, F R::*member);
  // A field read through an accessor (a property of the record).
  template <class R, class F>
  RecordBindings& Getter(std::string name, F (R::*accessor)());
  template <class R, class F>
  RecordBindings& Getter(std::string name, F (R::*accessor)() const);
  RecordBindings& Read(std::string name, ReadFn read) {
    fields_.push_back({std::move(name), std::move(read)});
    return *this;
  }

  const std::string& ClassName() const { return className_; }
  const FieldBinding* FindField(std::string_view name) const {
    for (const FieldBinding& f : fields_) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }
  const std::vector<FieldBinding>& Fields() const { return fields_; }

 private:
  std::string className_;
  std::vector<FieldBinding> fields_;
};

// The table a component class declares of its operations callable by name (no
// argument or one int argument, as buttons call them) and its scene fields
// readable by name. Buttons in scene data, scenario scripts and the transcript
// all go through it.
class ClassBindings {
 public:
  using NoArgFn = std::function<void(Component&)>;
  using IntArgFn = std::function<void(Component&, int)>;
  using FieldFn = std::function<FieldValue(Component&)>;
  // Element i of a list field; nothing when i is out of range.
  using ElementFn = std::function<std::optional<FieldValue>(Component&, int)>;

  struct Operation {
    std::string name;
    NoArgFn noArg;
    IntArgFn intArg;
    std::function<void(Component&, const std::string&)> textArg;
  };
  struct FieldBinding {
    std::string name;
    FieldFn read;
    ElementFn element;  // set for list fields, whose own value is their length
    // Set for record fields: reads field `sub` of the record (element `index`
    // of a list of records, or the one record when there is no index).
    std::function<std::optional<FieldValue>(Component&, std::optional<int> index, std::string_view sub)> sub;
    const RecordBindings* record = nullptr;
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
    if constexpr (requires(const F& v) {
                    v.size();
                    v[0];
                    v.begin();
                  } &&
                  !std::is_same_v<F, std::string>) {
      fields_.push_back(
          {std::move(name),
           [member](Component& c) { return FieldValue(static_cast<int>((static_cast<C&>(c).*member).size())); },
           [member](Component& c, int i) -> std::optional<FieldValue> {
             const F& list = static_cast<C&>(c).*member;
             if (i < 0 || static_cast<size_t>(i) >= list.size()) return std::nullopt;
             return ToFieldValue(list[static_cast<size_t>(i)]);
           },
           nullptr, nullptr});
    } else {
      fields_.push_back({std::move(name), [member](Component& c) { return ToFieldValue(static_cast<C&>(c).*member); },
                         nullptr, nullptr, nullptr});
    }
    return *this;
  }
  // A record or a list of records, read by its fields ("name.field", "name[i].field").
  template <class C, class R>
  ClassBindings& Record(std::string name, R C::*member, const RecordBindings& record) {
    FieldBinding f{std::move(name), nullptr, nullptr, nullptr, &record};
    if constexpr (requires(const R& v) {
                    v.size();
                    v[0];
                  }) {
      f.read = [member](Component& c) { return FieldValue(static_cast<int>((static_cast<C&>(c).*member).size())); };
      f.sub = [member, &record](Component& c, std::optional<int> i, std::string_view sub) -> std::optional<FieldValue> {
        auto& list = static_cast<C&>(c).*member;
        const RecordBindings::FieldBinding* field = record.FindField(sub);
        if (!i || !field || *i < 0 || static_cast<size_t>(*i) >= list.size()) return std::nullopt;
        return field->read(&list[static_cast<size_t>(*i)]);
      };
    } else {
      f.read = [&record](Component&) { return FieldValue(record.ClassName()); };
      f.sub = [member, &record](Component& c, std::optional<int> i, std::string_view sub) -> std::optional<FieldValue> {
        const RecordBindings::FieldBinding* field = record.FindField(sub);
        if (i || !field) return std::nullopt;
        return field->read(&(static_cast<C&>(c).*member));
      };
    }
    fields_.push_back(std::move(f));
    return *this;
  }
  // A record reached through an accessor (a property returning a reference).
  template <class C, class R>
  ClassBindings& RecordGetter(std::string name, R& (C::*accessor)(), const RecordBindings& record) {
    FieldBinding f{std::move(name), [&record](Component&) { return FieldValue(record.ClassName()); }, nullptr, nullptr,
                   &record};
    f.sub = [accessor, &record](Component& c, std::optional<int> i, std::string_view sub) -> std::optional<FieldValue> {
      const RecordBindings::FieldBinding* field = record.FindField(sub);
      if (i || !field) return std::nullopt;
      return field->read(&(static_cast<C&>(c).*accessor)());
    };
    fields_.push_back(std::move(f));
    return *this;
  }
  // A query with an int argument (an ad index): callable, and readable as "name[i]".
  template <class C, class R>
  ClassBindings& QueryInt(std::string name, R (C::*fn)(int)) {
    OperationSlot(name).intArg = [fn](Component& c, int i) { (void)(static_cast<C&>(c).*fn)(i); };
    fields_.push_back(
        {std::move(name), [](Component&) { return FieldValue(); },
         [fn](Component& c, int i) -> std::optional<FieldValue> { return ToFieldValue((static_cast<C&>(c).*fn)(i)); },
         nullptr, nullptr});
    return *this;
  }
  template <class C, class R>
  ClassBindings& QueryInt(std::string name, R (C::*fn)(int) const) {
    OperationSlot(name).intArg = [fn](Component& c, int i) { (void)(static_cast<const C&>(c).*fn)(i); };
    fields_.push_back({std::move(name), [](Component&) { return FieldValue(); },
                       [fn](Component& c, int i) -> std::optional<FieldValue> {
                         return ToFieldValue((static_cast<const C&>(c).*fn)(i));
                       },
                       nullptr, nullptr});
    return *this;
  }
  // A class-wide query (a static function), readable and callable by name.
  template <class R>
  ClassBindings& StaticQuery(std::string name, R (*fn)()) {
    OperationSlot(name).noArg = [fn](Component&) { (void)fn(); };
    fields_.push_back({std::move(name), [fn](Component&) { return ToFieldValue(fn()); }, nullptr, nullptr, nullptr});
    return *this;
  }
  // An operation with a text argument (an event name, a remote key).
  using TextArgFn = std::function<void(Component&, const std::string&)>;
  ClassBindings& OpText(std::string name, TextArgFn fn) {
    OperationSlot(std::move(name)).textArg = std::move(fn);
    return *this;
  }
  // A class-wide (static) value, read like a field of every component of the class.
  template <class F>
  ClassBindings& Static(std::string name, const F* value) {
    fields_.push_back(
        {std::move(name), [value](Component&) { return ToFieldValue(*value); }, nullptr, nullptr, nullptr});
    return *this;
  }
  ClassBindings& FieldGetter(std::string name, FieldFn read) {
    fields_.push_back({std::move(name), std::move(read), nullptr, nullptr, nullptr});
    return *this;
  }
  // An operation that answers (a query or a call whose result callers may
  // ignore): callable by name, and readable as a field when it takes no argument.
  template <class C, class R>
  ClassBindings& Query(std::string name, R (C::*fn)()) {
    Operation& op = OperationSlot(name);
    op.noArg = [fn](Component& c) { (void)(static_cast<C&>(c).*fn)(); };
    fields_.push_back({std::move(name), [fn](Component& c) { return ToFieldValue((static_cast<C&>(c).*fn)()); },
                       nullptr, nullptr, nullptr});
    return *this;
  }
  template <class C, class R>
  ClassBindings& Query(std::string name, R (C::*fn)() const) {
    Operation& op = OperationSlot(name);
    op.noArg = [fn](Component& c) { (void)(static_cast<const C&>(c).*fn)(); };
    fields_.push_back({std::move(name), [fn](Component& c) { return ToFieldValue((static_cast<const C&>(c).*fn)()); },
                       nullptr, nullptr, nullptr});
    return *this;
  }
  // Operations of other shapes (a text argument, a callback, a result) are
  // bound through a small adapter that calls them as a button or script would.
  ClassBindings& OpFn(std::string name, NoArgFn fn) {
    OperationSlot(std::move(name)).noArg = std::move(fn);
    return *this;
  }
  ClassBindings& OpIntFn(std::string name, IntArgFn fn) {
    OperationSlot(std::move(name)).intArg = std::move(fn);
    return *this;
  }
  // All names bound, operations and fields, for lookups that suggest a near name.
  std::vector<std::string> Names() const;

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
    } else if constexpr (std::is_same_v<F, std::function<bool()>>) {
      return value ? value() : false;  // a wait condition: whether it holds now
    } else if constexpr (requires { value.ListenerCount(); }) {
      return static_cast<int>(value.ListenerCount());  // an event: its listeners
    } else if constexpr (requires { value.seconds; }) {
      return static_cast<double>(value.seconds);  // a wait: its length
    } else if constexpr (requires { value.load(); }) {
      return ToFieldValue(value.load());  // an atomic flag
    } else if constexpr (requires {
                           value.RawIndex();
                           value.Get();
                         }) {
      return Ref<Object>(static_cast<Object*>(value.Get()));
    } else if constexpr (std::is_pointer_v<F> && std::is_base_of_v<Object, std::remove_pointer_t<F>>) {
      return Ref<Object>(static_cast<Object*>(value));
    } else if constexpr (std::is_base_of_v<Object, F>) {
      return Ref<Object>(const_cast<Object*>(static_cast<const Object*>(&value)));
    } else if constexpr (requires { static_cast<bool>(value); }) {
      return static_cast<bool>(value);  // a callback, routine or handle: whether it is set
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

template <class R, class F>
RecordBindings& RecordBindings::Field(std::string name, F R::*member) {
  fields_.push_back({std::move(name), [member](const void* r) {
                       return ClassBindings::ToFieldValue(static_cast<const R*>(r)->*member);
                     }});
  return *this;
}

template <class R, class F>
RecordBindings& RecordBindings::Getter(std::string name, F (R::*accessor)()) {
  fields_.push_back({std::move(name), [accessor](const void* r) {
                       return ClassBindings::ToFieldValue((const_cast<R*>(static_cast<const R*>(r))->*accessor)());
                     }});
  return *this;
}

template <class R, class F>
RecordBindings& RecordBindings::Getter(std::string name, F (R::*accessor)() const) {
  fields_.push_back({std::move(name), [accessor](const void* r) {
                       return ClassBindings::ToFieldValue((static_cast<const R*>(r)->*accessor)());
                     }});
  return *this;
}

// The words of a text argument ("0 true 2.5"), read by position with a default
// for a word that is absent or does not read as the asked kind.
class TextArgs {
 public:
  explicit TextArgs(const std::string& text);
  const std::string& Word(size_t i) const;
  int Int(size_t i, int fallback) const;
  bool Bool(size_t i, bool fallback) const;
  float Float(size_t i, float fallback) const;

 private:
  std::vector<std::string> words_;
};

// Calls an operation with a text argument; false (with *error) as CallOperation.
bool CallOperationText(Component& target, std::string_view operation, const std::string& argument, std::string* error);

// Calls a bound operation; false (with *error set) when the class has no such
// operation or the argument does not match its form.
bool CallOperation(Component& target, std::string_view operation, std::optional<int> argument, std::string* error);

// A button listener that calls target.operation(argument) when clicked; a dead
// target does nothing, an unknown operation logs an error naming the object.
std::function<void()> BoundCall(Ref<Component> target, std::string operation, std::optional<int> argument = {});

// Reads a bound field; std::nullopt when there is no such field. "name[i]"
// reads element i of a list field.
std::optional<FieldValue> ReadField(Component& target, std::string_view field);

// The bound names of `bindings` closest to `name` (by edit distance, at most
// `limit`), for error texts that suggest what was meant.
std::vector<std::string> NearestNames(const ClassBindings& bindings, std::string_view name, size_t limit = 3);
std::vector<std::string> NearestOf(std::vector<std::string> candidates, std::string_view name, size_t limit = 3);

}  // namespace stunt
