#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "macros/MacroStep.h"

namespace keyloom {

// The "item" children that macro.xml and record.xml both use for steps.

// Every child node of `parent`, whatever its name, becomes a step, in order.
std::vector<MacroStep> ReadSteps(const pugi::xml_node& parent);
// Appends one "item" per step: "code", "state", "delay" unsigned, then "name".
void WriteSteps(pugi::xml_node parent, const std::vector<MacroStep>& steps);

// The same items as text, byte for byte what the document above saves as,
// each on a line of its own indented by `depth` tabs: a large library is
// written without building a document of several times its size first.
void AppendStepsText(std::string& out, const std::vector<MacroStep>& steps, int depth);

// ` name="value"`, the value escaped as the document writer escapes it
// (&amp; &lt; &quot; and control characters as &#NN;).
void AppendAttributeText(std::string& out, std::string_view name, std::string_view value);

}  // namespace keyloom
