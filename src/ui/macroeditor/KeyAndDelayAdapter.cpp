#include "ui/macroeditor/KeyAndDelayAdapter.h"

#include <cctype>
#include <string>

#include "config/CNumber.h"
#include "macros/MacroBounds.h"

namespace keyloom {

KeyAndDelayAdapter::KeyAndDelayAdapter(MacroLibrary& library, const ui::Translator* translator, QObject* parent)
    : SMcAdapterBase(parent), library_(library), translator_(translator) {}

void KeyAndDelayAdapter::SetGroup(int index) {
  // Another group's steps replace the list as a whole.
  beginResetModel();
  shown_ = index >= 0 && index < library_.GroupCount() ? index : -1;
  const MacroGroup* group = Group();
  rows_ = group != nullptr ? group->StepCount() : 0;
  endResetModel();
}

MacroGroup* KeyAndDelayAdapter::Group() const {
  return shown_ >= 0 && shown_ < library_.GroupCount() ? library_.GetGroup(shown_) : nullptr;
}

void KeyAndDelayAdapter::AddStep(uint32_t code, StepState state, uint32_t delay, const std::wstring& name) {
  MacroGroup* group = Group();
  if (group == nullptr || code == 0) return;
  StepsRecorded();  // the rows before it are announced first
  beginInsertRows({}, rows_, rows_);
  group->AddStep(code, state, delay, name);
  rows_ = group->StepCount();
  endInsertRows();
}

void KeyAndDelayAdapter::StepsRecorded() {
  const MacroGroup* group = Group();
  const int count = group != nullptr ? group->StepCount() : 0;
  if (count < rows_) {
    // Steps went without a word: nothing tells which, so all is read anew.
    beginResetModel();
    rows_ = count;
    endResetModel();
    return;
  }
  // The step that was last got its measured delay when the next came.
  if (rows_ > 0) notifyItemDataChanged(rows_ - 1);
  if (count == rows_) return;
  beginInsertRows({}, rows_, count - 1);
  rows_ = count;
  endInsertRows();
}

bool KeyAndDelayAdapter::MoveUp(int row) {
  MacroGroup* group = Group();
  if (group == nullptr || row < 1 || row >= rows_) return false;
  beginMoveRows({}, row, row, {}, row - 1);
  const bool moved = group->MoveStepUp(row);
  endMoveRows();
  return moved;
}

bool KeyAndDelayAdapter::MoveDown(int row) {
  MacroGroup* group = Group();
  if (group == nullptr || row < 0 || row + 1 >= rows_) return false;
  // Qt names the row the moved one goes before: the one after its neighbour.
  beginMoveRows({}, row, row, {}, row + 2);
  const bool moved = group->MoveStepDown(row);
  endMoveRows();
  return moved;
}

bool KeyAndDelayAdapter::Delete(int row) {
  MacroGroup* group = Group();
  if (group == nullptr || row < 0 || row >= rows_) return false;
  beginRemoveRows({}, row, row);
  const bool deleted = group->DeleteStep(row);
  rows_ = group->StepCount();
  endRemoveRows();
  return deleted;
}

void KeyAndDelayAdapter::Clear() {
  MacroGroup* group = Group();
  if (group == nullptr || rows_ == 0) {
    if (group != nullptr) group->ClearSteps();
    return;
  }
  beginRemoveRows({}, 0, rows_ - 1);
  group->ClearSteps();
  rows_ = 0;
  endRemoveRows();
}

MacroStep* KeyAndDelayAdapter::LastStep() const {
  MacroGroup* group = Group();
  return group != nullptr && group->StepCount() > 0 ? group->GetStep(group->StepCount() - 1) : nullptr;
}

bool KeyAndDelayAdapter::SetDelayText(int row, const QString& text, bool* clamped) {
  MacroGroup* group = Group();
  MacroStep* step = group != nullptr ? group->GetStep(row) : nullptr;
  if (step == nullptr) return false;
  // Read as "%d" reads: blanks, a sign, then at least one digit; a number
  // past 32 bits saturates rather than overflowing.
  const std::string bytes = text.toStdString();
  size_t at = bytes.find_first_not_of(" \t\n\v\f\r");
  if (at != std::string::npos && (bytes[at] == '+' || bytes[at] == '-')) ++at;
  if (at == std::string::npos || at >= bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[at]))) return false;
  const int32_t typed = CLong32(bytes, 10);
  const int32_t delay = ClampStepDelay(static_cast<int64_t>(typed));
  if (clamped != nullptr) *clamped = delay != typed;
  if (static_cast<uint32_t>(delay) != step->delay) {
    step->delay = static_cast<uint32_t>(delay);
    notifyItemDataChanged(row);
  }
  return true;
}

int KeyAndDelayAdapter::getCount() const { return rows_; }

QString KeyAndDelayAdapter::getCellText(int row, int column) const {
  const MacroGroup* group = Group();
  const MacroStep* step = group != nullptr ? group->GetStep(row) : nullptr;
  if (step == nullptr) return {};
  switch (column) {
    case 0: return QString::number(step->code);
    case 1: return QString::fromStdWString(step->name);
    case 2: {
      const QString state = step->state == StepState::Down ? QStringLiteral("key down")
                            : step->state == StepState::Up ? QStringLiteral("key up")
                                               : QStringLiteral("replace");
      return translator_ != nullptr ? translator_->Translate(state) : state;
    }
    case kDelayColumn: return QString::number(static_cast<int32_t>(step->delay));
    default: return {};
  }
}

bool KeyAndDelayAdapter::setCellText(int row, int column, const QString& text) {
  return column == kDelayColumn && SetDelayText(row, text);
}

}  // namespace keyloom
