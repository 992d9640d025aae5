#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace stunt::command_line {

// The one command-line layer of the programs (stunt_game, its soak and
// simulate commands, stunt_window), on CLI11: every flag is declared here with
// its help line and the check of its value, so the programs share one help
// layout, one --flag=value syntax and one wording for every mistake:
//   unknown flag '--sed' (did you mean '--seed'?)
//   --save needs a value
//   --seed needs a whole number from 0 to 18446744073709551615, not '-1'
//   --network needs one of online|offline|flaky, not 'off'
//   --quiet takes no value
//   --remote and --compare do not go together
// A mistake exits 2 with that line, and where the help is, on stderr; --help
// and --version print on stdout and exit 0.

// "stunt_game 1.2.0 (git 1a2b3c4)": the project's version, and the revision
// of the checkout it was configured from when there was one.
std::string VersionText(const std::string& program);

// A whole number of digits only (no sign, no spaces, no fraction) from `min`
// to `max`; false when it is not one or is out of range, never wrapped or cut.
bool ReadWholeNumber(const std::string& text, uint64_t min, uint64_t max, uint64_t* out);
// A plain decimal number ("2", "0.5", "1e3"; no sign, no inf or nan) from `min` to `max`.
bool ReadNumber(const std::string& text, double min, double max, double* out);

// "<flag> needs <what> from <min> to <max>, not '<text>'": the one wording of a value out of its range.
std::string RangeError(const std::string& flag, const std::string& what, const std::string& min, const std::string& max,
                       const std::string& text);

// A command (the program, or one of its subcommands) and its flags. The
// setters run once parsing has succeeded, in the order the flags were given.
class Command {
 public:
  // The program itself: `name` is what help and errors call it.
  Command(const std::string& name, const std::string& description);
  ~Command();
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // A subcommand ("soak"); it lives as long as this command.
  Command& AddSubcommand(const std::string& name, const std::string& description);
  // --version on this command and the subcommands added after it.
  void AddVersionFlag(const std::string& text);
  // The help's group for the flags added from now on ("Game", "Window", ...).
  void SetGroup(const std::string& group);
  // A text that closes this command's help.
  void SetFooter(const std::string& footer);

  void Switch(const std::string& names, bool* out, const std::string& help);
  void Text(const std::string& names, const std::string& valueName, std::string* out, const std::string& help,
            bool* given = nullptr);
  void Choice(const std::string& names, std::string* out, std::initializer_list<const char*> choices,
              const std::string& help);
  void WholeNumber(const std::string& names, const std::string& valueName, uint64_t min, uint64_t max,
                   std::function<void(uint64_t)> set, const std::string& help);
  // A decimal number from `min` to `max`; `what` names it in the error ("seconds", "minutes").
  void Number(const std::string& names, const std::string& valueName, const std::string& what, double min, double max,
              double* out, const std::string& help);
  // A flag of one value read by `read`, which returns the error's wording
  // ("needs WIDTHxHEIGHT ...") or "" when the value is good.
  void Custom(const std::string& names, const std::string& valueName,
              std::function<std::string(const std::string&)> read, const std::string& help);
  // A flag that takes `valueNames.size()` values each time it is given (it
  // may be given again); `read` gets each occurrence's values in turn and
  // returns the error's wording or "".
  void Repeated(const std::string& names, const std::vector<std::string>& valueNames,
                std::function<std::string(const std::vector<std::string>&)> read, const std::string& help);
  // Positional values (folders to merge), at least one when given.
  void Positionals(const std::string& name, const std::string& valueName, std::vector<std::string>* out,
                   const std::string& help);

  // Whether this subcommand was on the command line.
  bool Chosen() const;

  // Parses argv. nullopt: run. Otherwise the exit code to leave with: 0 after
  // --help or --version (printed on stdout), 2 after a mistake (printed on
  // stderr with where to find the help).
  std::optional<int> Parse(int argc, const char* const* argv);
  // The help of this command, as --help prints it.
  std::string Help() const;
  // Prints "<program>: <message>" and where the help is on stderr; returns 2.
  int UsageError(const std::string& message) const;

 private:
  Command(Command* parent, CLI::App* app);
  std::string Path() const;                    // "stunt_game simulate"
  bool IsFlag(const std::string& text) const;  // one of this command's flags, "--seed" or "--seed=3"
  std::string ErrorWording(const std::string& cliMessage, bool extras) const;

  Command* parent_ = nullptr;
  std::unique_ptr<CLI::App> owned_;
  CLI::App* app_ = nullptr;
  std::string group_ = "Flags";
  std::string version_;
  std::vector<std::unique_ptr<Command>> subcommands_;
  // Flag name -> what it takes, for "needs a value" and "takes no value".
  std::vector<std::pair<std::string, std::string>> values_;
};

}  // namespace stunt::command_line
