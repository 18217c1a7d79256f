#include "macros/MacroLibrary.h"

#include <algorithm>
#include <type_traits>

#include "config/XmlLookup.h"
#include "macros/MacroBounds.h"
#include "macros/StepXml.h"

namespace keyloom {
namespace {

// A setting as its attribute's number, whatever type the field has.
struct Setting {
  const char* attribute;
  int32_t (*get)(const MacroLibrary&);
  void (*set)(MacroLibrary&, int32_t);
};
template <auto Field>
constexpr Setting NumberSetting(const char* attribute) {
  return {attribute, [](const MacroLibrary& library) { return static_cast<int32_t>(library.*Field); },
          [](MacroLibrary& library, int32_t number) {
            library.*Field = static_cast<std::remove_cvref_t<decltype(library.*Field)>>(number);
          }};
}

// The settings in the order "config" lists them in the file.
constexpr Setting kSettings[] = {
    NumberSetting<&MacroLibrary::type>("type"),         NumberSetting<&MacroLibrary::repeat>("repeat"),
    NumberSetting<&MacroLibrary::mode>("mode"),         NumberSetting<&MacroLibrary::delay>("delay"),
    NumberSetting<&MacroLibrary::media>("media"),       NumberSetting<&MacroLibrary::function>("function"),
    NumberSetting<&MacroLibrary::group>("group"),       NumberSetting<&MacroLibrary::skcode>("skcode"),
    NumberSetting<&MacroLibrary::playmode>("playmode"),
};

}  // namespace

MacroLibrary& MacroLibrary::Instance() {
  static auto* library = new MacroLibrary();
  return *library;
}

bool MacroLibrary::Load(const std::string& path) {
  if (path.empty()) return false;
  pugi::xml_document doc;
  // Every child is a group and every grandchild a step, whatever their
  // names; text placed directly inside counts as a group without steps. A
  // large library comes group by group, never as one document of several
  // times its size.
  std::vector<MacroGroup> read;
  ModelFile::Pieces pieces{"macro", [&read](const pugi::xml_node& node) {
                             read.push_back({Widen(AttributeText(node, "name")), ReadSteps(node)});
                           }};
  if (pieceSize_ != 0) pieces.pieceSize = pieceSize_;
  // A file holding only the declaration is an empty library.
  const bool loaded = file_.Load(path, doc, ModelFile::EmptyDocument::Valid, {"config", "macro"}, &pieces);
  loadedInPieces_ = pieces.streamed;
  if (!loaded) return false;

  if (!pieces.streamed) {
    read.clear();
    if (const pugi::xml_node macro = ChildNoCase(doc, "macro")) {
      for (pugi::xml_node node = macro.first_child(); node; node = node.next_sibling())
        read.push_back({Widen(AttributeText(node, "name")), ReadSteps(node)});
    }
  }
  groups = std::move(read);
  if (const pugi::xml_node config = ChildNoCase(doc, "config")) {
    for (const Setting& setting : kSettings) {
      setting.set(*this, static_cast<int32_t>(AttributeNumber(config, setting.attribute)));
    }
    // Read as the user could have typed them; the file keeps its text until
    // the next save writes the corrected numbers.
    repeat = ClampRepeat(repeat);
    delay = ClampStepDelay(static_cast<int64_t>(delay));
  }
  return true;
}

bool MacroLibrary::Save() { return file_.SaveText(SerializeMacroLibrary(*this)); }

std::string SerializeMacroLibrary(const MacroLibrary& library) {
  // Written straight from the groups: a document of the whole library would
  // take several times the file's size in memory, and the UI thread's time.
  size_t steps = 0;
  for (const MacroGroup& each : library.groups) steps += each.steps.size();
  std::string text;
  text.reserve(256 + library.groups.size() * 32 + steps * 56);
  text += "<?xml version=\"1.0\"?>\n<config";
  for (const Setting& setting : kSettings) AppendAttributeText(text, setting.attribute, std::to_string(setting.get(library)));
  text += " />\n";
  if (library.groups.empty()) {
    text += "<macro />\n";
    return text;
  }
  text += "<macro>\n";
  for (const MacroGroup& each : library.groups) {
    text += "\t<group";
    AppendAttributeText(text, "name", Narrow(each.name));
    if (each.steps.empty()) {
      text += " />\n";
      continue;
    }
    text += ">\n";
    AppendStepsText(text, each.steps, 2);
    text += "\t</group>\n";
  }
  text += "</macro>\n";
  return text;
}

MacroGroup* MacroLibrary::GetGroup(int index) {
  const int resolved = index < 0 ? group : index;
  return resolved >= 0 && resolved < GroupCount() ? &groups[resolved] : nullptr;
}

const MacroGroup* MacroLibrary::GetGroup(int index) const {
  return const_cast<MacroLibrary*>(this)->GetGroup(index);
}

void MacroLibrary::AddGroup() {
  // "Group <n>" from the group count up, skipping names already taken.
  for (int n = GroupCount();; ++n) {
    const std::wstring name = L"Group " + std::to_wstring(n);
    const bool taken = std::any_of(groups.begin(), groups.end(), [&](const MacroGroup& g) { return g.name == name; });
    if (!taken) {
      groups.push_back({name, {}});
      break;
    }
  }
  Save();
}

bool MacroLibrary::DeleteGroup(int index) {
  if (index < 0 || index >= GroupCount()) return false;
  groups.erase(groups.begin() + index);
  Save();
  return true;
}

bool MacroLibrary::RenameGroup(int index, const std::wstring& newName) {
  MacroGroup* target = index >= 0 ? GetGroup(index) : nullptr;
  if (!target || target->name == newName) return false;
  target->name = newName;
  Save();
  return true;
}

}  // namespace keyloom
