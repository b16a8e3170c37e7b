#include "desktop/MessageWindowHost.h"

#include "desktop/DialogHost.h"
#include "resources/resource.h"
#include "ui/MessageWindow.h"

void RunMessageWindow(HWND owner) {
  MessageWindowLogic logic;
  // The message window itself opens no other message window.
  RunDialog(IDD_MESSAGE, owner, logic, nullptr, DialogPlacement::Topmost);
}
