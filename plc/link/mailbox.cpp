// The key mailbox: the ways of posting a key, and the turn that a repeated
// key gives to the posts that wait.
#include "conventions.h"

namespace plc {

namespace {
// A post that waits found the mailbox busy on this scan, and on the scan
// before.
bool waiting_now;
bool waiting_before;
}  // namespace

void mailbox_new_scan() {
  waiting_before = waiting_now;
  waiting_now = false;
}

void put_key(uint8_t code) {
  set(CodiceTasto, code);
  set(RichiestaTasto, true);
}

bool post_key_now(uint8_t code) {
  if (TastoOccupato) {
    waiting_now = true;
    return false;
  }
  put_key(code);
  return true;
}

bool post_key_when_free(uint8_t code) {
  if (!free_mailbox()) {
    waiting_now = true;
    return false;
  }
  put_key(code);
  return true;
}

bool post_repeated_key_when_free(uint8_t code) {
  if (waiting_before || !free_mailbox()) return false;
  put_key(code);
  return true;
}

bool post_repeated_key_when_no_request(uint8_t code) {
  if (waiting_before || RichiestaTasto) return false;
  put_key(code);
  return true;
}

}  // namespace plc
