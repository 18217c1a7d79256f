#include "app/LaunchOptions.h"

#include <algorithm>
#include <optional>

#include "platform/PrintableText.h"

namespace keyloom {
namespace {

// A user's word quoted back in an error: printable ASCII, and short.
std::string Quoted(const std::string& word) {
  std::string shown = platform::PrintableText(std::string_view(word).substr(0, 24));
  if (word.size() > 24) shown += "...";
  return "'" + shown + "'";
}

LaunchOptions Invalid(std::string error) {
  LaunchOptions options;
  options.kind = LaunchOptions::Kind::Invalid;
  options.error = std::move(error);
  return options;
}

enum class Action {
  None,
  Effect,
  Side,
  Show,
  Hide,
  Quit,
  Status,
  StopMacros,
  Autostart,
  Version,
  Profile,
  Profiles,
  ProfileAdd,
  ProfileRemove,
  ProfileMatch,
  ProfileUnmatch,
};

struct OptionName {
  const char* name;
  Action action;      // the action it names, or None for a value of one
  bool takesValue;
};

constexpr OptionName kOptions[] = {
    {"effect", Action::Effect, true},      {"side", Action::Side, true},       {"show", Action::Show, false},
    {"hide", Action::Hide, false},         {"quit", Action::Quit, false},      {"status", Action::Status, false},
    {"autostart", Action::Autostart, true}, {"version", Action::Version, false}, {"help", Action::None, false},
    {"brightness", Action::None, true},    {"speed", Action::None, true},      {"direction", Action::None, true},
    {"option", Action::None, true},        {"level", Action::None, true},      {"stop-macros", Action::StopMacros, false},
    {"profile", Action::Profile, true},    {"profiles", Action::Profiles, false},
    {"profile-add", Action::ProfileAdd, true}, {"profile-remove", Action::ProfileRemove, true},
    {"profile-match", Action::ProfileMatch, true}, {"profile-unmatch", Action::ProfileUnmatch, true},
};

constexpr const char* kActions =
    "--effect, --side, --show, --hide, --quit, --status, --stop-macros, --profile, --profiles, --profile-add, "
    "--profile-remove, --profile-match, --profile-unmatch, --autostart or --version";

}  // namespace

LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args) {
  LaunchOptions options;
  if (args.size() == 1 && args[0] == "-hid") {
    options.kind = LaunchOptions::Kind::StartHidden;
    return options;
  }
  const bool ours = std::any_of(args.begin(), args.end(), [](const std::string& a) { return a.rfind("--", 0) == 0; });
  // One-dash options are Qt's, handed to it as before.
  if (!ours) return options;
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    options.kind = LaunchOptions::Kind::Help;
    return options;
  }

  Action action = Action::None;
  std::string actionValue;
  std::optional<std::string> ruleText;  // --profile-match NAME RULE
  std::vector<std::pair<std::string, std::string>> values;  // name, text
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) return Invalid("unexpected argument " + Quoted(arg));
    std::string name = arg.substr(2);
    std::optional<std::string> value;
    if (const size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    const auto known = std::find_if(std::begin(kOptions), std::end(kOptions),
                                     [&name](const OptionName& o) { return name == o.name; });
    if (known == std::end(kOptions)) return Invalid("unknown option " + Quoted(arg));
    if (known->takesValue && !value) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return Invalid("--" + name + " needs a value");
      value = args[++i];
    }
    if (!known->takesValue && value) return Invalid("--" + name + " takes no value");
    if (known->action != Action::None) {
      if (action != Action::None) return Invalid(std::string("one action at a time: ") + kActions);
      action = known->action;
      actionValue = value.value_or("");
      if (action == Action::ProfileMatch || action == Action::ProfileUnmatch) {
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
          return Invalid("--" + name + " needs a profile and a rule: app=..., exe=... or title=...");
        ruleText = args[++i];
      }
      continue;
    }
    if (std::any_of(values.begin(), values.end(), [&name](const auto& v) { return v.first == name; }))
      return Invalid("--" + name + " is given twice");
    values.emplace_back(name, *value);
  }

  // The values that go with the action.
  auto number = [](const std::string& name, const std::string& text, std::optional<int>* slot) -> std::string {
    *slot = ParseDecimal(text);
    return *slot ? std::string() : "--" + name + " takes a whole number, not " + Quoted(text);
  };
  const char* owner = action == Action::Effect ? "effect" : action == Action::Side ? "side" : nullptr;
  for (const auto& [name, text] : values) {
    const bool forSide = name == "level";
    if (owner == nullptr || (forSide != (action == Action::Side)))
      return Invalid("--" + name + " goes with --" + (forSide ? "side" : "effect"));
  }

  switch (action) {
    case Action::None:
      return Invalid(std::string("nothing to do: add ") + kActions);
    case Action::Version:
      options.kind = LaunchOptions::Kind::Version;
      return options;
    case Action::Autostart:
      if (actionValue != "on" && actionValue != "off")
        return Invalid("--autostart takes on or off, not " + Quoted(actionValue));
      options.kind = LaunchOptions::Kind::Autostart;
      options.autostartOn = actionValue == "on";
      return options;
    case Action::Effect: {
      EffectChange& change = options.command.effect;
      options.command.verb = ControlCommand::Verb::Effect;
      std::optional<int> index;
      if (std::string wrong = number("effect", actionValue, &index); !wrong.empty()) return Invalid(wrong);
      change.index = *index;
      for (const auto& [name, text] : values) {
        if (name == "direction" && (text == "left" || text == "right")) {
          change.direction = text == "left" ? 0 : 1;
          continue;
        }
        std::optional<int>* slot = name == "brightness" ? &change.brightness
                                   : name == "speed"    ? &change.speed
                                   : name == "direction" ? &change.direction
                                                         : &change.option;
        if (std::string wrong = number(name, text, slot); !wrong.empty()) return Invalid(wrong);
      }
      if (std::string wrong = CheckEffectChange(change); !wrong.empty()) return Invalid(wrong);
      break;
    }
    case Action::Side: {
      SideChange& change = options.command.side;
      options.command.verb = ControlCommand::Verb::Side;
      std::optional<int> mode;
      if (std::string wrong = number("side", actionValue, &mode); !wrong.empty()) return Invalid(wrong);
      change.mode = *mode;
      for (const auto& [name, text] : values) {
        if (std::string wrong = number(name, text, &change.level); !wrong.empty()) return Invalid(wrong);
      }
      if (std::string wrong = CheckSideChange(change); !wrong.empty()) return Invalid(wrong);
      break;
    }
    case Action::Show:
      options.command.verb = ControlCommand::Verb::Show;
      break;
    case Action::Hide:
      options.command.verb = ControlCommand::Verb::Hide;
      break;
    case Action::Quit:
      options.command.verb = ControlCommand::Verb::Quit;
      break;
    case Action::Status:
      options.command.verb = ControlCommand::Verb::Status;
      break;
    case Action::StopMacros:
      options.command.verb = ControlCommand::Verb::StopMacros;
      break;
    case Action::Profiles:
      options.command.verb = ControlCommand::Verb::Profiles;
      break;
    case Action::Profile:
    case Action::ProfileAdd:
    case Action::ProfileRemove:
    case Action::ProfileMatch:
    case Action::ProfileUnmatch: {
      options.command.verb = action == Action::Profile      ? ControlCommand::Verb::Profile
                             : action == Action::ProfileAdd    ? ControlCommand::Verb::ProfileAdd
                             : action == Action::ProfileRemove ? ControlCommand::Verb::ProfileRemove
                             : action == Action::ProfileMatch  ? ControlCommand::Verb::ProfileMatch
                                                               : ControlCommand::Verb::ProfileUnmatch;
      if (std::string wrong = CheckProfileName(actionValue, &options.command.profile); !wrong.empty())
        return Invalid(wrong);
      if (ruleText) {
        if (std::string wrong = ParseRule(*ruleText, &options.command.rule); !wrong.empty()) return Invalid(wrong);
      }
      break;
    }
  }
  options.kind = LaunchOptions::Kind::Control;
  return options;
}

const char* UsageText() {
  return "Usage: keyloom [-hid]\n"
         "       keyloom --effect N [--brightness B] [--speed S] [--direction left|right] [--option O]\n"
         "       keyloom --side MODE [--level L]\n"
         "       keyloom --show | --hide | --quit | --status | --stop-macros\n"
         "       keyloom --profile NAME | --profiles | --profile-add NAME | --profile-remove NAME\n"
         "       keyloom --profile-match NAME RULE | --profile-unmatch NAME RULE\n"
         "       keyloom --autostart on|off\n"
         "       keyloom --help | --version\n"
         "\n"
         "Without options keyloom starts, or brings the running keyloom's window to the\n"
         "front; -hid starts it with its window hidden in the tray.\n"
         "\n"
         "These ask the running keyloom, as its window would be used:\n"
         "  --effect N       choose lighting effect N (0 to 21, as the effect box lists them)\n"
         "  --brightness B   and set its brightness (0 to 5)\n"
         "  --speed S        and its speed (0 to 2), for effects 2 to 20\n"
         "  --direction D    and its direction (left or right), for effects 4 to 7\n"
         "  --option O       and its option (1 or 2), for effects that have one\n"
         "  --side MODE      choose side-light mode MODE (0 to 11)\n"
         "  --level L        and set its level (0 to 7)\n"
         "  --show, --hide   show the window, or hide it in the tray\n"
         "  --quit           end keyloom, as its Exit command does\n"
         "  --status         print one line of JSON: the keyboard, its firmware, the\n"
         "                   current effect and side mode with their values\n"
         "  --stop-macros    end every macro and key combination playing or waiting\n"
         "\n"
         "Profiles: named sets of key assignments and lighting; \"Standard\" is the first.\n"
         "  --profile NAME          bring profile NAME into force (it holds until the focus\n"
         "                          goes to a window a rule names)\n"
         "  --profiles              print one line of JSON: the profiles, their rules, the\n"
         "                          one chosen by hand and the one in force\n"
         "  --profile-add NAME      a new profile, a copy of the one in force\n"
         "  --profile-remove NAME   remove a profile (not \"Standard\")\n"
         "  --profile-match NAME RULE    NAME comes into force for the windows RULE names:\n"
         "                          app=ID (an app id, or either part of a window class),\n"
         "                          exe=PROGRAM or title=PATTERN (* and ? as wildcards)\n"
         "  --profile-unmatch NAME RULE  take that rule back\n"
         "\n"
         "  --autostart on|off  start keyloom hidden at login, or no longer\n"
         "\n"
         "Exit status: 0 done; 1 keyloom is not running or did not answer; 2 a bad\n"
         "option or value, or a profile or rule that is not there (nothing is changed).\n";
}

}  // namespace keyloom
