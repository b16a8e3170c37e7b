/*
 * Keeps the one message request that the windows share, and empties it.
 */
#include "ui/MessageRequest.h"

MessageRequest messageRequest;

void ResetMessageRequest() {
  messageRequest.messageKind = kMessageNotice;
  // Drops the pointers only; no text is freed here.
  messageRequest.messageLine1 = nullptr;
  messageRequest.messageLine2 = nullptr;
  messageRequest.messageLine3 = nullptr;
  messageRequest.messageLine4 = nullptr;
  messageRequest.messageResult = 0;
}
