/*
 * Resolves names to a component's operations and fields at run time. The call functions and
 * ReadField fetch the target's ClassBindings, look the name up by linear search, and run the
 * std::function stored there; a class without bindings is handled like an unknown name. Calls
 * report failure as false plus optional error text, reads as std::nullopt. BoundCall defers
 * CallOperation until its listener runs, TextArgs splits a text argument into typed words, and the
 * nearest-name functions rank candidates by edit distance.
 */
#include "platform/engine/bindings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace stunt {

std::string FieldValueText(const FieldValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    // Widens to double so both floating types share the %g format: six significant digits, so 0.1f
    // prints as "0.1" and 1234567 as "1.23457e+06".
    std::string operator()(float f) const { return (*this)(static_cast<double>(f)); }
    std::string operator()(double d) const {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%g", d);
      return buf;
    }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const Ref<Object>& r) const {
      // A reference that no longer resolves prints as "null"; a live object without an owning game
      // object prints as "object".
      Object* o = r.Get();
      if (!o) return "null";
      GameObject* go = o->OwnerObject();
      return go ? go->name() : "object";
    }
  };
  return std::visit(Visitor{}, value);
}

// Finds or creates the entry, so binding one name in several forms (no argument, int, text) fills
// a single Operation. The returned reference lasts only until the next new name, because push_back
// may reallocate ops_.
ClassBindings::Operation& ClassBindings::OperationSlot(std::string name) {
  for (Operation& op : ops_) {
    if (op.name == name) return op;
  }
  ops_.push_back({std::move(name), nullptr, nullptr, nullptr});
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
  // The argument must match a bound form exactly: an int is never dropped to reach noArg, and a
  // missing one is never defaulted to reach intArg.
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
             (argument ? (op->noArg ? " takes no argument" : " takes a text argument")
                       : (op->intArg ? " needs an int argument" : " needs a text argument"));
  }
  return false;
}

TextArgs::TextArgs(const std::string& text) {
  std::string word;
  // The appended space ends the last word, which would otherwise never be pushed. Runs of blanks
  // add no empty words, so "0  true" gives two.
  for (const char c : text + " ") {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words_.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
}

const std::string& TextArgs::Word(size_t i) const {
  // Static, so the reference returned for an index past the end stays valid after the call.
  static const std::string kNone;
  return i < words_.size() ? words_[i] : kNone;
}

int TextArgs::Int(size_t i, int fallback) const {
  const std::string& w = Word(i);
  char* end = nullptr;
  const long v = std::strtol(w.c_str(), &end, 10);
  // The whole word must parse, so "12x" gives the fallback. An empty word needs its own test
  // because strtol leaves end at its terminator, which looks like success. The range check comes
  // before the cast since long may be wider than int.
  return !w.empty() && *end == '\0' && v >= INT32_MIN && v <= INT32_MAX ? static_cast<int>(v) : fallback;
}

bool TextArgs::Bool(size_t i, bool fallback) const {
  const std::string& w = Word(i);
  if (w == "true" || w == "1") return true;
  if (w == "false" || w == "0") return false;
  return fallback;
}

float TextArgs::Float(size_t i, float fallback) const {
  const std::string& w = Word(i);
  char* end = nullptr;
  const float v = std::strtof(w.c_str(), &end);
  // The isfinite test turns "inf", "nan" and overflowing text such as "1e999" into the fallback.
  return !w.empty() && *end == '\0' && std::isfinite(v) ? v : fallback;
}

bool CallOperationText(Component& target, std::string_view operation, const std::string& argument, std::string* error) {
  const ClassBindings* bindings = target.GetBindings();
  const ClassBindings::Operation* op = bindings ? bindings->FindOperation(operation) : nullptr;
  if (!op) {
    if (error) *error = std::string(target.TypeName()) + " has no operation '" + std::string(operation) + "'";
    return false;
  }
  if (!op->textArg) {
    if (error) {
      *error = std::string(target.TypeName()) + "." + std::string(operation) +
               (op->intArg ? " takes an int argument, not a text" : " takes no argument");
    }
    return false;
  }
  op->textArg(target, argument);
  return true;
}

std::function<void()> BoundCall(Ref<Component> target, std::string operation, std::optional<int> argument) {
  // Noted when the listener is built, not when it is clicked, and before operation is moved into
  // the lambda below.
  if (Component* c = target.Get(); c && c->engine().RecordsBoundCalls())
    c->engine().NoteBoundCall(std::string(c->TypeName()) + "." + operation);
  // Captures the Ref instead of the raw pointer, so the target is resolved again on each click.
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
  if (!bindings) return std::nullopt;
  // name, name[i], name.sub or name[i].sub
  std::string_view sub;
  // Splits at the first dot: "units[0].AdUnitID" leaves "units[0]" in field and "AdUnitID" in sub.
  // A trailing dot with nothing after it is refused.
  if (const size_t dot = field.find('.'); dot != std::string_view::npos) {
    sub = field.substr(dot + 1);
    field = field.substr(0, dot);
    if (sub.empty()) return std::nullopt;
  }
  std::optional<int> index;
  if (const size_t open = field.find('['); open != std::string_view::npos) {
    if (field.back() != ']') return std::nullopt;
    // For "units[12]", open is 5 and the size 9, so two characters are taken: "12". The closing
    // bracket test above guarantees that the size is at least open + 2, so the subtraction cannot
    // wrap.
    const std::string digits(field.substr(open + 1, field.size() - open - 2));
    char* end = nullptr;
    const long i = std::strtol(digits.c_str(), &end, 10);
    // The upper bound also catches strtol's saturated result for huge numbers, which keeps the
    // cast to int in range.
    if (digits.empty() || *end != '\0' || i < 0 || i > 1000000) return std::nullopt;
    index = static_cast<int>(i);
    field = field.substr(0, open);
  }
  const ClassBindings::FieldBinding* f = bindings->FindField(field);
  if (!f) return std::nullopt;
  // Passes index on even when it is empty, because the sub reader decides: a list of records
  // requires one, a single record refuses it.
  if (!sub.empty()) return f->sub ? f->sub(target, index, sub) : std::nullopt;
  if (!index) return f->read ? std::optional<FieldValue>(f->read(target)) : std::nullopt;
  if (!f->element) return std::nullopt;
  return f->element(target, *index);
}

std::vector<std::string> ClassBindings::Names() const {
  std::vector<std::string> names;
  for (const Operation& op : ops_) names.push_back(op.name);
  for (const FieldBinding& f : fields_) {
    // Queries are bound both as an operation and as a field, so a field name already listed is
    // skipped.
    if (std::find(names.begin(), names.end(), f.name) == names.end()) names.push_back(f.name);
  }
  return names;
}

namespace {

// Levenshtein distance ignoring case, kept in one row instead of a full table. Before each outer
// pass, row[j] holds the cost of turning the first i - 1 characters of a into the first j of b.
// "Fire" against "fires" gives 1.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Saved before the overwrite, since the next column needs this old value as its diagonal.
      const size_t above = row[j];
      const bool same =
          std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::vector<std::string> NearestNames(const ClassBindings& bindings, std::string_view name, size_t limit) {
  return NearestOf(bindings.Names(), name, limit);
}

std::vector<std::string> NearestOf(std::vector<std::string> candidates, std::string_view name, size_t limit) {
  std::vector<std::pair<size_t, std::string>> scored;
  // std::move is only a cast here; the string is moved inside emplace_back, after EditDistance has
  // read it.
  for (std::string& candidate : candidates) scored.emplace_back(EditDistance(name, candidate), std::move(candidate));
  // The stable sort keeps candidates at equal distance in their incoming order, so the suggestions
  // are repeatable.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> nearest;
  for (auto& [distance, candidate] : scored) {
    if (nearest.size() >= limit) break;
    nearest.push_back(std::move(candidate));
  }
  return nearest;
}

}  // namespace stunt
