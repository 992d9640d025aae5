#include "platform/engine/bindings.h"

#include <cstdio>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

std::string FieldValueText(const FieldValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return (*this)(static_cast<double>(f)); }
    std::string operator()(double d) const {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%g", d);
      return buf;
    }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const Ref<Object>& r) const {
      Object* o = r.Get();
      if (!o) return "null";
      GameObject* go = o->OwnerObject();
      return go ? go->name() : "object";
    }
  };
  return std::visit(Visitor{}, value);
}

ClassBindings::Operation& ClassBindings::OperationSlot(std::string name) {
  for (Operation& op : ops_) {
    if (op.name == name) return op;
  }
  ops_.push_back({std::move(name), nullptr, nullptr});
  return ops_.back();
}

const ClassBindings::Operation* ClassBindings::FindOperation(std::string_view name) const {
  for (const Operation& op : ops_) {
    if (op.name == name) return &op;
  }
  return nullptr;
}

const ClassBindings::FieldBinding* ClassBindings::FindField(std::string_view name) const {
  for (const FieldBinding& f : fields_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

bool CallOperation(Component& target, std::string_view operation, std::optional<int> argument, std::string* error) {
  const ClassBindings* bindings = target.GetBindings();
  const ClassBindings::Operation* op = bindings ? bindings->FindOperation(operation) : nullptr;
  if (!op) {
    if (error) *error = std::string(target.TypeName()) + " has no operation '" + std::string(operation) + "'";
    return false;
  }
  if (argument && op->intArg) {
    op->intArg(target, *argument);
    return true;
  }
  if (!argument && op->noArg) {
    op->noArg(target);
    return true;
  }
  if (error) {
    *error = std::string(target.TypeName()) + "." + std::string(operation) +
             (argument ? " takes no argument" : " needs an int argument");
  }
  return false;
}

std::function<void()> BoundCall(Ref<Component> target, std::string operation, std::optional<int> argument) {
  return [target, operation = std::move(operation), argument] {
    Component* c = target.Get();
    if (!c) return;
    std::string error;
    if (!CallOperation(*c, operation, argument, &error)) {
      Log::Error("Button on '" + c->gameObject()->name() + "': " + error);
    }
  };
}

std::optional<FieldValue> ReadField(Component& target, std::string_view field) {
  const ClassBindings* bindings = target.GetBindings();
  const ClassBindings::FieldBinding* f = bindings ? bindings->FindField(field) : nullptr;
  if (!f) return std::nullopt;
  return f->read(target);
}

}  // namespace stunt
