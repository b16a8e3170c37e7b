/*
 * Maps a page index to a wizard-owned page, falling back to `file_`.
 */
#include "ui/Wizard.h"

WizardPageLogic& Wizard::Page(int index) {
  switch (index) {
    case kMethodPage:
      return method_;
    case kDestinationPage:
      return destination_;
    case kOptionsPage:
      return options_;
    default:
      return file_;
  }
}
