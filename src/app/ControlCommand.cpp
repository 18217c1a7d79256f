#include "app/ControlCommand.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "config/ProfileName.h"
#include "ui/mainwindow/LightingPanel.h"

namespace keyloom {
namespace {

// The effect box offers effects 0..21 and the side box modes 0..11.
constexpr int kLastEffect = 21;
constexpr int kLastSideMode = 11;
// The controls' ranges, as the panel's sliders and radios have them.
constexpr int kLastBrightness = 5;
constexpr int kLastSpeed = 2;
constexpr int kLastDirection = 1;
constexpr int kFirstOption = 1;
constexpr int kLastOption = 2;
constexpr int kLastLevel = 7;

constexpr int kDirectionPage = LightingPanel::kDirectionPage;
constexpr int kAnimatedPage = LightingPanel::kAnimatedPage;
constexpr int kOptionPage = LightingPanel::kOptionPage;

struct Verbs {
  ControlCommand::Verb verb;
  const char* word;
};
constexpr Verbs kVerbs[] = {
    {ControlCommand::Verb::Effect, "effect"}, {ControlCommand::Verb::Side, "side"},
    {ControlCommand::Verb::Show, "raise"},     {ControlCommand::Verb::Hide, "hide"},
    {ControlCommand::Verb::Quit, "quit"},     {ControlCommand::Verb::Status, "status"},
    {ControlCommand::Verb::StopMacros, "stop-macros"},
    {ControlCommand::Verb::Profile, "profile"},        {ControlCommand::Verb::Profiles, "profiles"},
    {ControlCommand::Verb::ProfileAdd, "profile-add"}, {ControlCommand::Verb::ProfileRemove, "profile-remove"},
    {ControlCommand::Verb::ProfileMatch, "profile-match"},
    {ControlCommand::Verb::ProfileUnmatch, "profile-unmatch"},
};

bool Unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const unsigned char c : text) {
    if (Unreserved(c)) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xF];
    }
  }
  return encoded;
}

// None for anything but what PercentEncoded writes.
std::optional<std::string> PercentDecoded(std::string_view text) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (Unreserved(c)) {
      decoded += static_cast<char>(c);
      continue;
    }
    if (c != '%' || i + 2 >= text.size() || digit(text[i + 1]) < 0 || digit(text[i + 2]) < 0)
      return std::nullopt;
    decoded += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
    i += 2;
  }
  return decoded;
}

constexpr const char* kRuleParts[] = {"app", "exe", "title"};

std::string RuleToText(const ApplicationRule& rule, bool encoded) {
  const std::string* values[] = {&rule.app, &rule.exe, &rule.title};
  for (size_t i = 0; i < 3; ++i) {
    if (!values[i]->empty()) return std::string(kRuleParts[i]) + "=" + (encoded ? PercentEncoded(*values[i]) : *values[i]);
  }
  return {};
}

std::string OutOfRange(const char* what, int value, int first, int last) {
  return std::string(what) + " must be " + std::to_string(first) + " to " + std::to_string(last) + ", not " +
         std::to_string(value);
}

std::string CheckValue(const std::optional<int>& value, const char* what, int first, int last) {
  if (value && (*value < first || *value > last)) return OutOfRange(what, *value, first, last);
  return {};
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

void AppendValue(std::string& line, const char* name, const std::optional<int>& value) {
  if (value) line += std::string(" ") + name + "=" + std::to_string(*value);
}

// Reads "name=value" into the slot of that name; false for anything else or a second time.
bool ReadPair(std::string_view word, std::initializer_list<std::pair<const char*, std::optional<int>*>> targets) {
  const size_t equals = word.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view name = word.substr(0, equals);
  const std::optional<int> value = ParseDecimal(word.substr(equals + 1));
  if (!value) return false;
  for (const auto& [slotName, slot] : targets) {
    if (name != slotName) continue;
    if (slot->has_value()) return false;
    *slot = value;
    return true;
  }
  return false;
}

}  // namespace

std::optional<int> ParseDecimal(std::string_view text) {
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (text.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

std::string CheckProfileName(std::string_view text, std::string* name) {
  std::string normalized;
  if (!NormalizeProfileName(text, normalized))
    return "a profile's name is 1 to " + std::to_string(kProfileNameMaxLength) +
           " characters of UTF-8 without control characters";
  if (name != nullptr) *name = std::move(normalized);
  return {};
}

std::string ParseRule(std::string_view text, ApplicationRule* rule) {
  const size_t equals = text.find('=');
  const std::string_view part = text.substr(0, equals);
  ApplicationRule parsed;
  std::string* values[] = {&parsed.app, &parsed.exe, &parsed.title};
  for (size_t i = 0; i < 3 && equals != std::string_view::npos; ++i) {
    if (part != kRuleParts[i]) continue;
    *values[i] = std::string(text.substr(equals + 1));
    if (!parsed.Valid()) break;
    if (rule != nullptr) *rule = std::move(parsed);
    return {};
  }
  return "a rule is app=<app id or window class>, exe=<program> or title=<pattern>";
}

std::string CheckEffectChange(const EffectChange& change) {
  if (change.index < 0 || change.index > kLastEffect) return OutOfRange("the effect", change.index, 0, kLastEffect);
  if (std::string wrong = CheckValue(change.brightness, "the brightness", 0, kLastBrightness); !wrong.empty())
    return wrong;
  if (std::string wrong = CheckValue(change.speed, "the speed", 0, kLastSpeed); !wrong.empty()) return wrong;
  if (std::string wrong = CheckValue(change.direction, "the direction", 0, kLastDirection); !wrong.empty())
    return wrong;
  if (std::string wrong = CheckValue(change.option, "the option", kFirstOption, kLastOption); !wrong.empty())
    return wrong;
  // Only what the effect's page of the panel shows can be set.
  const int page = LightingPanel::PageOfEffect(change.index);
  const std::string effect = "effect " + std::to_string(change.index);
  if (change.speed && page != kDirectionPage && page != kAnimatedPage) return effect + " has no speed";
  if (change.direction && page != kDirectionPage) return effect + " has no direction";
  if (change.option && page != kOptionPage) return effect + " has no option";
  return {};
}

std::string CheckSideChange(const SideChange& change) {
  if (change.mode < 0 || change.mode > kLastSideMode) return OutOfRange("the side mode", change.mode, 0, kLastSideMode);
  return CheckValue(change.level, "the level", 0, kLastLevel);
}

std::string ToLine(const ControlCommand& command) {
  std::string line;
  for (const Verbs& verb : kVerbs) {
    if (verb.verb == command.verb) line = verb.word;
  }
  if (command.verb == ControlCommand::Verb::Effect) {
    line += " " + std::to_string(command.effect.index);
    AppendValue(line, "brightness", command.effect.brightness);
    AppendValue(line, "speed", command.effect.speed);
    AppendValue(line, "direction", command.effect.direction);
    AppendValue(line, "option", command.effect.option);
  } else if (command.verb == ControlCommand::Verb::Side) {
    line += " " + std::to_string(command.side.mode);
    AppendValue(line, "level", command.side.level);
  } else if (command.verb == ControlCommand::Verb::Profile || command.verb == ControlCommand::Verb::ProfileAdd ||
             command.verb == ControlCommand::Verb::ProfileRemove) {
    line += " " + PercentEncoded(command.profile);
  } else if (command.verb == ControlCommand::Verb::ProfileMatch ||
             command.verb == ControlCommand::Verb::ProfileUnmatch) {
    line += " " + PercentEncoded(command.profile) + " " + RuleToText(command.rule, true);
  }
  return line;
}

std::optional<ControlCommand> ParseControlLine(std::string_view line) {
  const std::vector<std::string_view> words = Words(line);
  if (words.empty()) return std::nullopt;
  ControlCommand command;
  const Verbs* verb = nullptr;
  for (const Verbs& known : kVerbs) {
    if (words.front() == known.word) verb = &known;
  }
  if (verb == nullptr) return std::nullopt;
  command.verb = verb->verb;
  switch (command.verb) {
    case ControlCommand::Verb::Effect: {
      EffectChange& change = command.effect;
      const std::optional<int> index = words.size() > 1 ? ParseDecimal(words[1]) : std::nullopt;
      if (!index) return std::nullopt;
      change.index = *index;
      for (size_t i = 2; i < words.size(); ++i) {
        if (!ReadPair(words[i], {{"brightness", &change.brightness},
                                 {"speed", &change.speed},
                                 {"direction", &change.direction},
                                 {"option", &change.option}}))
          return std::nullopt;
      }
      if (!CheckEffectChange(change).empty()) return std::nullopt;
      return command;
    }
    case ControlCommand::Verb::Side: {
      SideChange& change = command.side;
      const std::optional<int> mode = words.size() > 1 ? ParseDecimal(words[1]) : std::nullopt;
      if (!mode) return std::nullopt;
      change.mode = *mode;
      for (size_t i = 2; i < words.size(); ++i) {
        if (!ReadPair(words[i], {{"level", &change.level}})) return std::nullopt;
      }
      if (!CheckSideChange(change).empty()) return std::nullopt;
      return command;
    }
    case ControlCommand::Verb::Profile:
    case ControlCommand::Verb::ProfileAdd:
    case ControlCommand::Verb::ProfileRemove:
    case ControlCommand::Verb::ProfileMatch:
    case ControlCommand::Verb::ProfileUnmatch: {
      const bool withRule =
          command.verb == ControlCommand::Verb::ProfileMatch || command.verb == ControlCommand::Verb::ProfileUnmatch;
      if (words.size() != (withRule ? 3u : 2u)) return std::nullopt;
      const std::optional<std::string> name = PercentDecoded(words[1]);
      if (!name || !CheckProfileName(*name, &command.profile).empty()) return std::nullopt;
      if (withRule) {
        const size_t equals = words[2].find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::optional<std::string> value = PercentDecoded(words[2].substr(equals + 1));
        if (!value ||
            !ParseRule(std::string(words[2].substr(0, equals)) + "=" + *value, &command.rule).empty())
          return std::nullopt;
      }
      return command;
    }
    default:
      if (words.size() != 1) return std::nullopt;
      return command;
  }
}

}  // namespace keyloom
