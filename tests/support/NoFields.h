// A window without fields, for tests that call the sizing procedures only for the layout they
// compute: every field reads empty and writes go nowhere.
#pragma once

#include <string>

#include "engine/FieldView.h"

class NoFields : public FieldView {
 public:
  std::string FieldText(int) const override { return std::string(); }
  void SetFieldText(int, const std::string&) override {}
};
