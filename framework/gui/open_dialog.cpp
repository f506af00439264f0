/*
 * Lets the user pick files through a hook or a native QFileDialog, leaving the picked paths in
 * Files and the first of them in FileName. The Filter string of description and pattern pairs is
 * first turned into Qt's name-filter syntax.
 */
#include "framework/gui/open_dialog.h"

#include <QFileDialog>

namespace {
TOpenDialogHook& Hook() {
  static TOpenDialogHook hook;
  return hook;
}

std::vector<std::string> Split(const std::string& S, char Sep) {
  // Starts with one empty piece and keeps empty pieces, so "a||b" gives three parts and "" gives
  // one.
  std::vector<std::string> out(1);
  for (char c : S) {
    if (c == Sep)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}
}  // namespace

TOpenDialogHook SetOpenDialogHook(TOpenDialogHook NewHook) {
  TOpenDialogHook previous = std::move(Hook());
  Hook() = std::move(NewHook);
  return previous;
}

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TComponent(AOwner), files_(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

std::string TOpenDialog::QtNameFilter() const {
  if (filter_.empty()) return {};
  const auto parts = Split(filter_, '|');
  std::string out;
  // Pieces are read two at a time and an unpaired trailing description is dropped:
  // "Text|*.txt;*.log|All|*" gives "Text (*.txt *.log);;All (*)".
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns = parts[i + 1];
    for (char& c : patterns)
      if (c == ';') c = ' ';
    if (!out.empty()) out += ";;";
    out += parts[i] + " (" + patterns + ")";
  }
  return out;
}

bool TOpenDialog::Execute() {
  // Cleared first, so a cancelled dialog leaves Files empty.
  files_->Clear();
  bool chosen = false;
  if (Hook()) {
    chosen = Hook()(*this);
  } else {
    const QString filter = QString::fromStdString(QtNameFilter());
    QStringList names;
    if (options_.Contains(ofAllowMultiSelect)) {
      names = QFileDialog::getOpenFileNames(nullptr, QString::fromStdString(title_),
                                            QString::fromStdString(initial_dir_), filter);
    } else {
      const QString one = QFileDialog::getOpenFileName(
          nullptr, QString::fromStdString(title_), QString::fromStdString(initial_dir_), filter);
      if (!one.isEmpty()) names << one;
    }
    for (const QString& n : names) files_->Add(n.toStdString());
    chosen = !names.isEmpty();
  }
  if (chosen) {
    // A hook that answers true without adding files keeps the preset FileName as the only file.
    if (files_->Count() == 0 && !file_name_.empty()) files_->Add(file_name_);
    if (files_->Count() > 0) file_name_ = files_->Strings(0);
  }
  return chosen;
}
