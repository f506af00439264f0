// TOracleDictionary: a record set's options for what it takes from the data dictionary. The
// options that the record set and its editing use today: whether NOT NULL columns make required
// fields, and whether constraint errors are translated through the session's message table.
// Owned by its record set; main thread only.
#pragma once

#include <functional>

#include "framework/core/object.h"

class TOracleDictionary : public TPersistent {
 public:
  TOracleDictionary() = default;
  TOracleDictionary(const TOracleDictionary&) = delete;
  TOracleDictionary& operator=(const TOracleDictionary&) = delete;
  std::string ClassName() const override { return "TOracleDictionary"; }

  bool RequiredFields() const { return required_fields_; }
  void SetRequiredFields(bool Value);
  bool UseMessageTable() const { return use_message_table_; }
  void SetUseMessageTable(bool Value) { use_message_table_ = Value; }

  void Assign(const TPersistent* Source) override;

  // Tells the owner that a change affects its field definitions.
  std::function<void()> OnChange;

 private:
  bool required_fields_ = true;
  bool use_message_table_ = false;
};
