/*
 * The constructor gives each page's view its controls and its logic, and the sheet then drives the
 * pages. Display initialises a view once and activates it on each visit; a button method first
 * checks that the sheet is open and that the button has been requested. The pages answer through
 * RequestButtons, so a test calls Start before it presses anything.
 */
#include "tests/support/WizardMemorySheet.h"

WizardMemorySheet::WizardMemorySheet(Wizard& wizard) : wizard_(wizard) {
  // The controls that the templates give each page (labels aside).
  views_[kFilePage].AddAll(
      {IDC_WIZ_GREETING, IDC_PATH_FIELD, IDC_WIZ_FILE_CHOOSE, IDC_WIZ_DONT_SHOW});
  for (int button = IDC_WIZ_PRESET_FIRST; button <= IDC_WIZ_PRESET_LAST; ++button) {
    views_[kMethodPage].Add(button);
  }
  views_[kMethodPage].AddAll({IDC_WIZ_CUSTOM, IDC_SIZE_FIELD, IDC_WIZ_DIVIDE, IDC_COUNT_FIELD});
  views_[kDestinationPage].AddAll({IDC_WIZ_DESKTOP, IDC_WIZ_SAME_FOLDER, IDC_WIZ_NAMED_ON_DESKTOP,
                                   IDC_WIZ_NAMED_IN_SELECTED, IDC_WIZ_SELECTED, IDC_WIZ_REMOVABLE,
                                   IDC_OUTPUT_FIELD, IDC_FOLDER_CHOOSE});
  views_[kOptionsPage].AddAll({IDC_WIZ_USE_VLIP, IDC_WIZ_CREATE_BAT, IDC_WIZ_ENCRYPT,
                               IDC_WIZ_ENCRYPTION_FIELD, IDC_WIZ_DESCRIPTION_BOX,
                               IDC_WIZ_DESCRIPTION_FIELD});
  for (int index = 0; index < kWizardPageCount; ++index) {
    views_[index].SetLogic(&wizard_.Page(index));
  }
}

void WizardMemorySheet::Start() {
  Display(kFilePage);
}

void WizardMemorySheet::Display(int index) {
  current_ = index;
  // A page visited again keeps what its view holds: Init is skipped and only OnActivate runs.
  if (!displayed_[index]) {
    displayed_[index] = true;
    views_[index].Init();
  }
  wizard_.Page(index).OnActivate(views_[index], *this);
}

bool WizardMemorySheet::Next() {
  if (closed_ || !(buttons_ & kWizardNext)) return false;
  const int target = wizard_.Page(current_).OnNext(currentPage());
  // A page that refuses keeps its place and is not told that it is left.
  if (target == kStayOnPage) return false;
  wizard_.Page(current_).OnLeave(currentPage());
  Display(target);
  return true;
}

bool WizardMemorySheet::Back() {
  if (closed_ || !(buttons_ & kWizardBack)) return false;
  const int target = wizard_.Page(current_).OnBack(currentPage());
  if (target == kStayOnPage) return false;
  wizard_.Page(current_).OnLeave(currentPage());
  Display(target);
  return true;
}

bool WizardMemorySheet::Finish() {
  if (closed_ || !(buttons_ & kWizardFinish)) return false;
  if (!wizard_.Page(current_).OnFinish(currentPage())) return false;
  closed_ = finished_ = true;
  return true;
}

void WizardMemorySheet::Cancel() {
  if (closed_) return;
  for (int index = 0; index < kWizardPageCount; ++index) {
    // Pages that were not displayed are passed over, as their views have not been initialised.
    if (displayed_[index]) wizard_.Page(index).OnCancel(views_[index]);
  }
  closed_ = true;
}
