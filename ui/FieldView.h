// The fields of a window, addressed by control number: the seam through which the sizing
// procedures and the window logic read and write a window without knowing what it is made of.
#pragma once

#include <string>

class FieldView {
 public:
  virtual ~FieldView() = default;
  // The field's text; empty when the window has no such control.
  virtual std::string FieldText(int control) const = 0;
  // Sets the field's text. The field's handler is notified before this returns, as for a typed
  // change. A control that the window lacks is skipped.
  virtual void SetFieldText(int control, const std::string& text) = 0;
};
