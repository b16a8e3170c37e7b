// Wizard page 2, "Vlip Method" (template 1113): the segment size, as one of the nine presets, a
// typed size ("Custom") or a typed number of segments ("Divide by number"). The page is the
// sizing view of the shared sizing procedures. Join mode has no sizes: the page is passed over
// and ignores its controls.
#pragma once

#include "ui/WizardPage.h"

class WizardMethodPage : public WizardPageLogic {
 public:
  void OnInit(View& view) override;
  void OnCommand(View& view, int control) override;
  void OnActivate(View& view, WizardFrame& frame) override;
  int OnNext(View& view) override { return (void)view, kDestinationPage; }
  int OnBack(View& view) override { return (void)view, kFilePage; }

  // Derives the layout again from the page's current choice for the current source. The
  // inspection of a new source on page 1 computes no layout, so the pages call this whenever
  // the sizes must fit: when the page is shown and at Finish. Does nothing in join mode or
  // before the page has been displayed.
  void RefitLayout();

 private:
  void ApplyChoice(View& view, int choice);
  View* view_ = nullptr;  // the page's window, kept from its first display to the wizard's end
};
