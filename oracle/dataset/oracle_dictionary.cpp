/*
 * Holds the dictionary's two options. Changing RequiredFields, directly or through Assign, calls
 * OnChange, while UseMessageTable is copied without telling the owner.
 */
#include "oracle/dataset/oracle_dictionary.h"

void TOracleDictionary::SetRequiredFields(bool Value) {
  if (Value == required_fields_) return;
  required_fields_ = Value;
  if (OnChange) OnChange();
}

void TOracleDictionary::Assign(const TPersistent* Source) {
  const auto* other = dynamic_cast<const TOracleDictionary*>(Source);
  if (other == nullptr) return TPersistent::Assign(Source);
  use_message_table_ = other->use_message_table_;
  SetRequiredFields(other->required_fields_);
}
