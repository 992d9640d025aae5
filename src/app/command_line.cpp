/*
 * Wraps CLI11 so that flags are declared together with the check of their value, and mistakes are
 * reported in one wording. The declaring methods store callbacks in the CLI11 app and record flag
 * names in values_; Parse runs CLI11, which calls those readers, and turns its exceptions into
 * exit codes. Text, Choice, WholeNumber and Number all go through Custom. Arguments that CLI11
 * cannot place are collected rather than thrown, and Parse reports them afterwards, from the
 * chosen subcommand up to the program. Output pointers given to the declarations must stay valid
 * until Parse returns.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/build_info.h"
#include "app/input_files.h"

namespace stunt::command_line {
namespace {

std::string Join(std::initializer_list<const char*> items, const char* separator) {
  std::string text;
  for (const char* item : items) text += (text.empty() ? "" : separator) + std::string(item);
  return text;
}

// "12.5" rather than "12.500000", for the ranges in help and errors.
std::string ShortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The long names of a command's own flags ("--seed") and its subcommands' names, for suggestions.
std::vector<std::string> KnownNames(const CLI::App& app, bool flags) {
  std::vector<std::string> names;
  if (flags) {
    for (const CLI::Option* option : app.get_options()) {
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
  } else {
    // The filter that accepts everything yields all declared subcommands; called without a filter,
    // CLI11 returns only those found on the command line.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
      names.push_back(sub->get_name());
    }
  }
  return names;
}

// The help's layout: flag and value names in a column, their descriptions
// beside it, wrapped to keep each line within 120 characters.
class HelpFormatter : public CLI::Formatter {
 public:
  static constexpr size_t kNameColumn = 36;
  static constexpr size_t kLineWidth = 120;

  HelpFormatter() {
    column_width(kNameColumn);
    label("OPTIONS", "FLAGS");
    label("SUBCOMMAND", "COMMAND");
    label("Positionals", "Arguments");
  }
  std::string make_description(const CLI::App* app) const override {
    const std::string text = app->get_description();
    return text.empty() ? "" : Wrap(text, kLineWidth) + "\n";
  }
  std::string make_option_desc(const CLI::Option* option) const override {
    // The name column takes 36 of the 120 characters, so descriptions wrap at 84. Wrap puts in
    // bare newlines, and CLI11 indents the continuation lines when it prints them.
    return Wrap(CLI::Formatter::make_option_desc(option), kLineWidth - kNameColumn);
  }
  std::string make_subcommand(const CLI::App* sub) const override {
    std::stringstream out;
    CLI::detail::format_help(out, sub->get_display_name(true), Wrap(sub->get_description(), kLineWidth - kNameColumn),
                             kNameColumn);
    return out.str();
  }

 private:
  // Words joined into lines of at most `room` characters, "\n" between lines.
  static std::string Wrap(const std::string& text, size_t room) {
    std::string wrapped;
    size_t lineLength = 0;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      // The extra 1 is the joining space. With room 10, "one two three" breaks before "three",
      // since 7 + 1 + 5 is 13. A word longer than the room is not cut but gets a line to itself.
      if (lineLength > 0 && lineLength + 1 + word.size() > room) {
        wrapped += '\n';
        lineLength = 0;
      } else if (lineLength > 0) {
        wrapped += ' ';
        ++lineLength;
      }
      wrapped += word;
      lineLength += word.size();
    }
    return wrapped;
  }
};

}  // namespace

std::string VersionText(const std::string& program) {
  std::string text = program + " " + build_info::Version();
  if (*build_info::Revision() != '\0') text += std::string(" (git ") + build_info::Revision() + ")";
  return text;
}

bool ReadWholeNumber(const std::string& text, uint64_t min, uint64_t max, uint64_t* out) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  uint64_t value = 0;
  // The digit check above has already refused signs and spaces. A number beyond 64 bits, such as
  // 18446744073709551616, comes back as an error code instead of wrapping, and the output is left
  // untouched on every refusal.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
  *out = value;
  return true;
}

bool ReadNumber(const std::string& text, double min, double max, double* out) {
  // Digits first (or a point), so no sign, no inf, no nan, no hex.
  if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) return false;
  double value = 0.0;
  // The whole text must be consumed: "0x10" passes the first-character test, but reading stops at
  // the x after "0", so it is refused. An exponent that is too large, as in "1e999", fails through
  // the error code.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < min || value > max) {
    return false;
  }
  *out = value;
  return true;
}

std::string RangeError(const std::string& flag, const std::string& what, const std::string& min, const std::string& max,
                       const std::string& text) {
  return flag + " needs " + what + " from " + min + " to " + max + ", not '" + text + "'";
}

// The app pointer is taken from the owning pointer, so owned_ must stay declared before app_ in
// the class.
Command::Command(const std::string& name, const std::string& description)
    : owned_(std::make_unique<CLI::App>(description, name)), app_(owned_.get()) {
  app_->set_help_flag("-h,--help", "show this help and exit")->group(group_);
  app_->allow_extras();  // reported in our own words, with the nearest known flag
  // Keeps every occurrence of a repeated flag, so that the readers in Custom and Repeated see them
  // all and not just one.
  app_->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app_->formatter(std::make_shared<HelpFormatter>());
}

Command::Command(Command* parent, CLI::App* app) : parent_(parent), app_(app) {
  app_->set_help_flag("-h,--help", "show this help and exit")->group(group_);
  app_->group("Commands");
  // A new CLI11 subcommand copies its parent's footer; this clears it until SetFooter gives the
  // subcommand its own.
  app_->footer("");
  app_->allow_extras();
  // A flag the subcommand does not know stays with it as a leftover, even if the parent has a flag
  // of that name.
  app_->fallthrough(false);
}

// Defined here because the header only forward-declares CLI::App, and the owning pointer needs the
// complete type to delete it.
Command::~Command() = default;

Command& Command::AddSubcommand(const std::string& name, const std::string& description) {
  // One command at a time: "stunt_game soak simulate" is a mistake, not both.
  app_->require_subcommand(0, 1);
  CLI::App* sub = app_->add_subcommand(name, description);
  // Held by pointer so that a command's address survives growth of the vector: the returned
  // reference, the children's parent_ and the readers that capture this all depend on it. The
  // constructor is private, which rules out make_unique.
  subcommands_.push_back(std::unique_ptr<Command>(new Command(this, sub)));
  if (!version_.empty()) subcommands_.back()->AddVersionFlag(version_);
  return *subcommands_.back();
}

void Command::AddVersionFlag(const std::string& text) {
  version_ = text;
  app_->set_version_flag("--version", text, "show the version and exit")->group(group_);
}

// Read at the moment a flag is declared, so it affects later flags only; the help flag, added in
// the constructor, stays under "Flags".
void Command::SetGroup(const std::string& group) { group_ = group; }

void Command::SetFooter(const std::string& footer) { app_->footer(footer); }

void Command::Switch(const std::string& names, bool* out, const std::string& help) {
  // With overrides disabled, "--quiet=false" is an error instead of quietly leaving the switch
  // off. TakeLast replaces the TakeAll default, so repeating a switch is harmless.
  app_->add_flag_callback(
          names, [out] { *out = true; }, help)
      ->disable_flag_override()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->group(group_);
  // Every spelling is recorded; the empty second part is what ErrorWording turns into "takes no
  // value".
  for (const std::string& name : CLI::detail::split_names(names)) values_.emplace_back(name, "");
}

void Command::Text(const std::string& names, const std::string& valueName, std::string* out, const std::string& help,
                   bool* given) {
  Custom(
      names, valueName,
      [out, given](const std::string& value) {
        *out = value;
        if (given) *given = true;
        return std::string();
      },
      help);
}

void Command::Choice(const std::string& names, std::string* out, std::initializer_list<const char*> choices,
                     const std::string& help) {
  // Errors use the last spelling in the list, so in a declaration like "-s,--seed" the long name
  // belongs last.
  const std::string flag = CLI::detail::split_names(names).back();
  const std::vector<std::string> allowed(choices.begin(), choices.end());
  const std::string list = Join(choices, "|");
  // The help text reads the current content of the output string as the default, so it must be set
  // before this call.
  Custom(
      names, list,
      [flag, allowed, list, out](const std::string& value) {
        for (const std::string& a : allowed) {
          if (value == a) {
            *out = value;
            return std::string();
          }
        }
        return flag + " needs one of " + list + ", not '" + value + "'";
      },
      help + " (default " + *out + ")");
}

void Command::WholeNumber(const std::string& names, const std::string& valueName, uint64_t min, uint64_t max,
                          std::function<void(uint64_t)> set, const std::string& help) {
  const std::string flag = CLI::detail::split_names(names).back();
  Custom(
      names, valueName,
      [flag, min, max, set = std::move(set)](const std::string& value) {
        uint64_t number = 0;
        if (!ReadWholeNumber(value, min, max, &number)) {
          return RangeError(flag, "a whole number", std::to_string(min), std::to_string(max), value);
        }
        set(number);
        return std::string();
      },
      help);
}

void Command::Number(const std::string& names, const std::string& valueName, const std::string& what, double min,
                     double max, double* out, const std::string& help) {
  const std::string flag = CLI::detail::split_names(names).back();
  Custom(
      names, valueName,
      [flag, what, min, max, out](const std::string& value) {
        if (!ReadNumber(value, min, max, out)) {
          return RangeError(flag, what, ShortNumber(min), ShortNumber(max), value);
        }
        return std::string();
      },
      help);
}

void Command::Custom(const std::string& names, const std::string& valueName,
                     std::function<std::string(const std::string&)> read, const std::string& help) {
  // Every value given is read in turn, so the last one given wins and a bad
  // one anywhere is refused.
  // A flag of ours where the value should be ("--events --quiet") is a
  // missing value, not a file named "--quiet".
  const std::string flag = CLI::detail::split_names(names).back();
  CLI::Option* option = app_->add_option(
      names,
      [this, flag, read = std::move(read)](const CLI::results_t& results) {
        for (const std::string& value : results) {
          // Runs at parse time, so flags declared after this one are recognised too.
          // ValidationError carries finished wording, which Parse prints unchanged.
          if (IsFlag(value)) throw CLI::ValidationError(flag + " needs a value");
          if (std::string error = read(value); !error.empty()) throw CLI::ValidationError(error);
        }
        return true;
      },
      help);
  option->type_name(valueName)->type_size(1)->expected(1)->allow_extra_args(false)->group(group_);
  values_.emplace_back(flag, "a value");
}

void Command::Repeated(const std::string& names, const std::vector<std::string>& valueNames,
                       std::function<std::string(const std::vector<std::string>&)> read, const std::string& help) {
  const size_t count = valueNames.size();
  std::string typeName;
  for (const std::string& v : valueNames) typeName += (typeName.empty() ? "" : " ") + v;
  CLI::Option* option = app_->add_option(
      names,
      [this, flag = CLI::detail::split_names(names).back(), read = std::move(read), count,
       typeName](const CLI::results_t& results) {
        for (const std::string& value : results) {
          if (IsFlag(value))
            throw CLI::ValidationError(flag + " needs " + std::to_string(count) + " values (" + typeName + ")");
        }
        // CLI11 delivers all occurrences as one flat list, cut here into groups: with two values
        // per flag, a b c d is read as (a, b) and then (c, d). The step is the number of value
        // names, so a declaration must give at least one.
        for (size_t i = 0; i + count <= results.size(); i += count) {
          const std::vector<std::string> values(results.begin() + static_cast<std::ptrdiff_t>(i),
                                                results.begin() + static_cast<std::ptrdiff_t>(i + count));
          if (std::string error = read(values); !error.empty()) throw CLI::ValidationError(error);
        }
        return true;
      },
      help);
  option->type_name(typeName)->type_size(static_cast<int>(count))->expected(1)->allow_extra_args(false)->group(group_);
  values_.emplace_back(CLI::detail::split_names(names).back(), std::to_string(count) + " values (" + typeName + ")");
}

void Command::Positionals(const std::string& name, const std::string& valueName, std::vector<std::string>* out,
                          const std::string& help) {
  // In CLI11 an expected count of -1 means one or more values.
  app_->add_option(name, *out, help)->type_name(valueName)->expected(-1);
}

bool Command::IsFlag(const std::string& text) const {
  if (text.size() < 2 || text[0] != '-') return false;
  // Cuts "--seed=3" down to "--seed"; without an equals sign the whole text is the name. Only
  // known names count as flags, so "-1" after "--seed" goes on to the reader and gets the range
  // error rather than "needs a value".
  const std::string name = text.substr(0, text.find('='));
  for (const auto& [flag, takes] : values_) {
    if (name == flag) return true;
  }
  return name == "--help" || name == "-h" || name == "--version";
}

bool Command::Chosen() const { return app_->parsed(); }

std::string Command::Path() const { return parent_ ? parent_->Path() + " " + app_->get_name() : app_->get_name(); }

// The parent's path goes in as a prefix, so the usage line shows the full command, such as
// "stunt_game soak".
std::string Command::Help() const { return app_->help(parent_ ? parent_->Path() : ""); }

int Command::UsageError(const std::string& message) const {
  std::fprintf(stderr, "%s: %s\nsee '%s --help' for the flags\n", Path().c_str(), message.c_str(), Path().c_str());
  return 2;
}

std::string Command::ErrorWording(const std::string& cliMessage, bool extras) const {
  if (extras) {
    // `cliMessage` is the first argument nobody took.
    const std::string argument = cliMessage;
    // A lone "-" is treated as an ordinary argument, not as a flag.
    if (argument.size() > 1 && argument[0] == '-') {
      const std::string name = argument.substr(0, argument.find('='));
      const std::string nearest = input_files::NearestKey(name, KnownNames(*app_, true));
      return "unknown flag '" + name + "'" + (nearest.empty() ? "" : " (did you mean '" + nearest + "'?)");
    }
    const std::string nearest = input_files::NearestKey(argument, KnownNames(*app_, false));
    return "unexpected argument '" + argument + "'" + (nearest.empty() ? "" : " (did you mean '" + nearest + "'?)");
  }
  // CLI11 names the flag first ("--save: 1 required TEXT missing", "--quiet
  // was given a disallowed flag override"); the rest is said our way.
  for (const auto& [flag, takes] : values_) {
    const std::string bare = flag.substr(flag.find_first_not_of('-'));
    // These are prefix tests, and the colon or space after the name keeps "--seed" from matching a
    // message about "--seeds". The bare form covers messages that give the name without its
    // dashes.
    if (cliMessage.rfind(flag + ":", 0) == 0 || cliMessage.rfind(flag + " ", 0) == 0 ||
        cliMessage.rfind(bare + " ", 0) == 0) {
      return takes.empty() ? flag + " takes no value" : flag + " needs " + takes;
    }
  }
  // A message that names no recorded flag is passed on in CLI11's own words.
  return cliMessage;
}

std::optional<int> Command::Parse(int argc, const char* const* argv) {
  // The command (this one or a chosen subcommand) a mistake is reported against.
  const auto deepest = [this]() -> const Command* {
    // Goes down one chosen subcommand per level. AddSubcommand allows at most one at a time, so
    // the first match is the only one.
    const Command* at = this;
    for (bool deeper = true; deeper;) {
      deeper = false;
      for (const auto& sub : at->subcommands_) {
        if (sub->Chosen()) {
          at = sub.get();
          deeper = true;
          break;
        }
      }
    }
    return at;
  };
  // Help, version and validation exceptions all derive from ParseError, so their handlers must
  // come before the general one; otherwise a help request would be reported as a mistake with exit
  // code 2.
  try {
    app_->parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(deepest()->Help().c_str(), stdout);
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    std::fputs(deepest()->Help().c_str(), stdout);
    return 0;
  } catch (const CLI::CallForVersion& version) {
    std::printf("%s\n", version.what());
    return 0;
  } catch (const CLI::ValidationError& e) {
    return deepest()->UsageError(e.what());
  } catch (const CLI::ParseError& e) {
    const Command* at = deepest();
    return at->UsageError(at->ErrorWording(e.what(), false));
  }
  // What no flag took, reported at the command it was given to.
  for (const Command* at = deepest(); at; at = at->parent_) {
    bool afterDashes = false;  // "--" ends the flags: what follows is an argument, whatever it looks like
    // Passing false leaves out the leftovers of subcommands, so each is reported by the command it
    // was given to. The first one found ends the parse, which means one mistake is printed per
    // run.
    for (const std::string& left : at->app_->remaining(false)) {
      if (left == "--" && !afterDashes) {
        afterDashes = true;
      } else if (afterDashes) {
        return at->UsageError("unexpected argument '" + left + "'");
      } else {
        return at->UsageError(at->ErrorWording(left, true));
      }
    }
  }
  // A command's flags go after it: "stunt_game --seed 3 soak" is refused
  // rather than half applied.
  for (const Command* at = deepest(); at->parent_; at = at->parent_) {
    // For "stunt_game --seed 3 soak" the walk starts at soak, finds --seed counted once on its
    // parent and refuses it. The flag's setter has already run by then, so the caller must leave
    // with the returned code. Without a chosen subcommand the loop does nothing.
    for (const CLI::Option* option : at->parent_->app_->get_options()) {
      if (option->count() > 0) {
        return at->UsageError(option->get_name() + " is not a flag of '" + at->Path() +
                              "'; give the command's flags after it");
      }
    }
  }
  return std::nullopt;
}

}  // namespace stunt::command_line
