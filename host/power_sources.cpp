/*
 * Answers the library's calls to the power sources and to CoE objects from maps keyed by node,
 * which a scenario's words fill and change. The words go to check first, which only tests them;
 * apply then indexes and converts them without testing again, so it needs words that check
 * accepted. A task turns a node into a handle or index once, and the other source services find
 * the entry by that number. ECAT_Read and ECAT_Write share transfer, move data only when it
 * answers 3, and pass object 0x3000 on to mailbox.
 */
#include "power_sources.h"

#include <cstdlib>

#include "host.h"
#include "shared/DATI_PLC.h"

namespace host {

namespace {

// Base 0 takes decimal, 0x hexadecimal and octal with a leading 0, so "010" is 8. Empty text and
// trailing characters are refused, and a number too large for long is clamped by strtol and then
// fails the range. v is written even when the answer is false.
bool whole(const std::string& w, long lo, long hi, long& v) {
  char* end = nullptr;
  v = std::strtol(w.c_str(), &end, 0);
  return !w.empty() && end && *end == '\0' && v >= lo && v <= hi;
}

// A 32-bit unsigned value (long is 32 bits on Windows).
bool whole32(const std::string& w) {
  // Parsed as long long so that 0xffffffff passes and 0x100000000 or a negative number is refused,
  // whatever the size of long.
  char* end = nullptr;
  const long long v = std::strtoll(w.c_str(), &end, 0);
  return !w.empty() && end && *end == '\0' && v >= 0 && v <= 0xffffffffLL;
}

}  // namespace

// Uses find rather than the index operator, so that asking for an unknown node does not fit a
// source there.
PowerSources::Source* PowerSources::at_node(uint16_t node) {
  auto it = sources.find(node);
  return it == sources.end() ? nullptr : &it->second;
}

PowerSources::PowerSources(Host& host) : Peripheral(host) {
  serve("CeboraHQC_GetIndex", [this](const Call& c) {
    const Source* s = at_node(static_cast<uint16_t>(c.i(0)));
    return reply(s ? s->handle : -1);
  });
  auto by_handle = [this](int64_t handle) -> Source* {
    for (auto& [node, s] : sources)
      if (s.handle == handle) return &s;
    return nullptr;
  };
  serve("CeboraHQC_GetRxData", [by_handle](const Call& c) {
    Source* s = by_handle(c.i(0));
    if (!s) return reply(-1);
    // A scripted result is used up by each call with a known handle, even one without a record to
    // fill. A result other than 0 leaves the caller's record untouched.
    const int16_t r = next_result(s->rx_results);
    auto* record = static_cast<uint8_t*>(const_cast<void*>(c.p(1)));
    if (r == 0 && record) {
      for (int k = 0; k < 20; ++k) record[k] = 0;
      // The control word is sent low byte first; it counts as 0 until a record of at least two
      // bytes has arrived.
      const uint16_t control = s->last_tx.size() >= 2 ? static_cast<uint16_t>(s->last_tx[0] | s->last_tx[1] << 8) : 0;
      // With control bit 2 held, this byte reads 0x02 after the first transmit record and 0x22
      // after the second.
      record[0] = static_cast<uint8_t>((s->take_over ? 0x02 : 0) | (s->applied ? 0x20 : 0));
      record[1] = s->error;
      record[2] = static_cast<uint8_t>((s->applied ? 0x20 : 0) | ((control & 1u) ? 0x40 : 0));
      if (s->mode_applied) record[0] |= 0x20, record[2] |= 0x20;
      // Bytes 2 and 3 form the diagnosis word, low byte first, so 0x04 here is its bit 10.
      record[3] = static_cast<uint8_t>(s->marking ? 0x04 : 0);
      // Low byte first in two's complement: -2 is stored as 0xfe, 0xff.
      record[4] = static_cast<uint8_t>(s->value0);
      record[5] = static_cast<uint8_t>(static_cast<uint16_t>(s->value0) >> 8);
    }
    return reply(r);
  });
  serve("CeboraHQC_SetTxData", [by_handle](const Call& c) {
    Source* s = by_handle(c.i(0));
    if (!s || c.args.size() < 2) return reply(-1);
    const std::span<const uint8_t> tx = c.bytes(1);
    s->last_tx.assign(tx.begin(), tx.end());
    ++s->tx_count;
    const uint16_t control = s->last_tx.size() >= 2 ? static_cast<uint16_t>(s->last_tx[0] | s->last_tx[1] << 8) : 0;
    // The take-over: status bit 1 at once, bit 5 and the diagnosis a record later.
    if (control & 0x4u) {
      // Tested before take_over is set below, so the first record with the bit only starts the
      // take-over and the second one applies it. Reversing the two lines would apply it at once.
      if (s->take_over) s->applied = true;
      s->take_over = true;
    } else {
      s->take_over = false;
      s->applied = false;
    }
    if (control & 0x800u) s->error = 0;  // the acknowledge
    // The marking mode asked in bit 10 of word 3.
    const bool asked = s->last_tx.size() >= 8 && (s->last_tx[7] & 0x04u);
    // Each change restarts the countdown, also one that comes while an earlier change is still
    // pending.
    if (asked != s->marking_asked) {
      s->marking_asked = asked;
      s->marking_left = s->marking_delay;
      s->mode_applied = false;
    }
    // With marking_delay 2, the record that brings the change leaves 1, the next leaves 0, and the
    // one after that takes the mode. With delay 0 the mode is taken by the same record. Afterwards
    // -1 keeps both branches idle until the next change.
    if (s->marking_left == 0) {
      s->marking = asked;
      s->mode_applied = s->confirms;
      s->marking_left = -1;
    } else if (s->marking_left > 0) {
      --s->marking_left;
    }
    return reply(0);
  });
  // The XPR300 services, by index.
  auto xpr_by_index = [this](int64_t index) -> Xpr* {
    for (auto& [node, x] : xprs)
      if (x.index == index) return &x;
    return nullptr;
  };
  // A scripted failure of a service, else 0.
  auto scripted = [](Xpr& x, const char* service) { return next_result(x.fails[service]); };
  // Answers are unsigned 16-bit words, so an unknown node gives 0xffff and a scripted -1 gives the
  // same value.
  serve("XPR300_GetIndex", [this, scripted](const Call& c) {
    Xpr* x = xpr_at(static_cast<uint16_t>(c.i(0)));
    if (!x) return reply(static_cast<uint16_t>(0xffff));
    const int16_t r = scripted(*x, "index");
    return reply(static_cast<uint16_t>(r < 0 ? r : x->index));
  });
  serve("XPR300_GetStatus", [xpr_by_index, scripted](const Call& c) {
    Xpr* x = xpr_by_index(c.i(0));
    if (!x) return reply(int16_t{-1});
    const int16_t r = scripted(*x, "status");
    auto* w = static_cast<uint16_t*>(const_cast<void*>(c.p(1)));
    if (r >= 0 && w) *w = x->status;
    return reply(r);
  });
  serve("XPR300_GetSystemInfo", [xpr_by_index, scripted](const Call& c) {
    Xpr* x = xpr_by_index(c.i(0));
    if (!x) return reply(int16_t{-1});
    const int16_t r = scripted(*x, "info");
    auto* w = static_cast<uint16_t*>(const_cast<void*>(c.p(1)));
    if (r >= 0 && w) *w = x->info;
    return reply(r);
  });
  serve("XPR300_GetArcVoltage", [xpr_by_index, scripted](const Call& c) {
    Xpr* x = xpr_by_index(c.i(0));
    if (!x) return reply(int16_t{-1});
    const int16_t r = scripted(*x, "arc");
    auto* w = static_cast<uint32_t*>(const_cast<void*>(c.p(1)));
    if (r >= 0 && w) *w = x->arc;
    return reply(r);
  });
  serve("XPR300_SetControl", [xpr_by_index, scripted](const Call& c) {
    Xpr* x = xpr_by_index(c.i(0));
    if (!x) return reply(int16_t{-1});
    const int16_t r = scripted(*x, "control");
    // A refused control word changes neither the stored word nor the count, so control_count
    // counts accepted writes only.
    if (r >= 0) {
      x->control = static_cast<uint16_t>(c.i(1));
      ++x->control_count;
    }
    return reply(r);
  });
  serve("ECAT_Read", [this](const Call& c) {
    const int r = transfer(c);
    if (r == 3) {
      const uint16_t node = static_cast<uint16_t>(c.i(1)), index = static_cast<uint16_t>(c.i(2));
      const Source* s = at_node(node);
      uint32_t v = 0;
      // The mailbox belongs to an XPR300, which lives in a map of its own, so this case does not
      // depend on a source being fitted at the node.
      if (index == 0x3000) mailbox(false, node, static_cast<uint16_t>(c.i(3)), v);
      else if (s && index == 0x2802) v = s->machine_status;
      else if (s && index >= 0x2800 && index <= 0x2803) v = s->info[index - 0x2800];
      auto* dst = static_cast<uint8_t*>(const_cast<void*>(c.p(6)));
      const int64_t size = c.i(5);
      // At most four bytes are written, low byte first; a larger buffer keeps its remaining bytes
      // as they were.
      for (int64_t k = 0; dst && k < size && k < 4; ++k) dst[k] = static_cast<uint8_t>(v >> (8 * k));
    }
    return reply(r);
  });
  serve("ECAT_Write", [this](const Call& c) {
    const int r = transfer(c);
    if (r == 3) {
      // The data pointer and the size stand in the opposite order to ECAT_Read, where the size is
      // argument 5 and the pointer argument 6.
      const auto* src = static_cast<const uint8_t*>(c.p(5));
      const int64_t size = c.i(6);
      uint32_t v = 0;
      // Bytes 0x34, 0x12 with size 2 give 0x1234; bytes beyond the fourth are not kept in the
      // value.
      for (int64_t k = 0; src && k < size && k < 4; ++k) v |= static_cast<uint32_t>(src[k]) << (8 * k);
      const auto* id = static_cast<const int16_t*>(c.p(0));
      if (c.i(2) == 0x3000) mailbox(true, static_cast<uint16_t>(c.i(1)), static_cast<uint16_t>(c.i(3)), v);
      writes.push_back({id ? *id : int16_t{-1}, static_cast<uint16_t>(c.i(1)), static_cast<uint16_t>(c.i(2)),
                        static_cast<uint16_t>(c.i(3)), static_cast<uint16_t>(size), v});
    }
    return reply(r);
  });
  serve("ECAT_ResetChannel", [this](const Call& c) {
    // A refused reset leaves the id's progress and its failed state in place, so the caller has to
    // ask again.
    if (release_refusals > 0) {
      --release_refusals;
      return reply(0);
    }
    running_.erase(static_cast<int16_t>(c.i(0)));
    failed_.erase(static_cast<int16_t>(c.i(0)));
    return reply(1);
  });
}

// Progress is counted in calls with the same id: with latency 2 the first two calls answer 1 and
// the third ends the transfer, while latency 0 ends it on the first.
int PowerSources::transfer(const Call& c) {
  auto* id = static_cast<int16_t*>(const_cast<void*>(c.p(0)));
  if (!id) return -1;
  // The new id is written into the caller's variable, which must keep it between calls for the
  // count to go on.
  if (*id == -1) *id = next_id++;
  // An id held as failed answers here, before the count, so repeated calls do not use up further
  // failures from fail.
  if (failed_.count(*id)) return -1;
  int& asked = running_[*id];
  // The count goes on rising while never is set, so once that is cleared a transfer already asked
  // latency times ends on its next call.
  if (never || asked < latency) {
    ++asked;
    return 1;
  }
  // Forgetting the id lets the caller use it again for a new transfer, which counts from 0.
  running_.erase(*id);
  if (fail > 0) {
    --fail;
    if (sticky) failed_.insert(*id);
    return -1;
  }
  return 3;
}

PowerSources::Xpr* PowerSources::xpr_at(uint16_t node) {
  auto it = xprs.find(node);
  return it == xprs.end() ? nullptr : &it->second;
}

// A transfer of object 0x3000 done: a write into the command, argument or
// execute subindex, or a read of a result.
bool PowerSources::mailbox(bool write, uint16_t node, uint16_t subindex, uint32_t& value) {
  Xpr* x = xpr_at(node);
  if (!x) return false;
  if (write) {
    // Command and argument are only stored here; nothing runs until 1 is written to subindex 11,
    // and other values there are ignored.
    if (subindex == 1) x->command = value;
    else if (subindex == 3) x->argument = value;
    else if (subindex == 11 && value == 1) {
      x->executed.push_back({x->command, x->argument});
      // Looks at the flag left by the previous execution before the next line replaces it. Only
      // 608 directly after 609 raises the bits (0x24); another command executed between them
      // clears the flag.
      if (x->command == 608 && x->after_609) x->status = static_cast<uint16_t>(x->status | 0x24u);
      x->after_609 = x->command == 609;
    }
    return true;
  }
  value = 0;
  // Results belong to the last executed command, not to one merely written to subindex 1. With
  // nothing executed, or no result set for the subindex, the read gives 0.
  if (!x->executed.empty()) {
    auto it = x->results.find(x->executed.back().first);
    if (it != x->results.end()) {
      auto r = it->second.find(subindex);
      if (r != it->second.end()) value = r->second;
    }
  }
  return true;
}

void PowerSources::before_scan() {
  // Only ever sets the bit: turning xpr_refresh off stops the writing but does not clear it.
  if (xpr_refresh) host_.set(plc::XprInfoRefresh, true);
}

bool PowerSources::check(const std::vector<std::string>& w) {
  if (!w.empty() && w[0] == "xpr") return check_xpr(w);
  return check_hqc(w);
}

bool PowerSources::check_xpr(const std::vector<std::string>& w) {
  long v = 0;
  // The two settings without a node are tested first, since their second word would fail as a node
  // number below.
  if (w.size() == 3 && w[1] == "refresh") return whole(w[2], 0, 1, v);
  if (w.size() == 3 && w[1] == "command") return whole(w[2], 0, 65535, v);
  if (w.size() < 3 || !whole(w[1], 0, 65535, v)) return false;
  const std::string& what = w[2];
  if (what == "fit") return w.size() == 3;
  if (what == "status" || what == "info") return w.size() == 4 && whole(w[3], 0, 65535, v);
  if (what == "arc") return w.size() == 4 && whole32(w[3]);
  // Only negative results are accepted, because the services treat a result of 0 or more as
  // success.
  if (what == "fail")
    return w.size() == 5 &&
           (w[3] == "index" || w[3] == "status" || w[3] == "info" || w[3] == "arc" || w[3] == "control") &&
           whole(w[4], -32768, -1, v);
  if (what == "result")
    return w.size() == 6 && whole(w[3], 0, 65535, v) && whole(w[4], 13, 18, v) && whole32(w[5]);
  return false;
}

bool PowerSources::check_hqc(const std::vector<std::string>& w) {
  long v = 0;
  if (w.size() < 2) return false;
  if (w[0] == "user-double") {
    // A user double of the console (u_rdf), such as the download's 170 to 188.
    char* end = nullptr;
    if (w.size() != 3 || !whole(w[1], 0, 65535, v)) return false;
    // The whole word must be a number: "3.5" passes, "3.5x" and an empty word do not.
    std::strtod(w[2].c_str(), &end);
    return end && *end == '\0' && !w[2].empty();
  }
  if (w[0] == "coe") {
    if (w[1] == "never" || w[1] == "normal" || w[1] == "sticky" || w[1] == "afresh") return w.size() == 2;
    return w.size() == 3 && (w[1] == "latency" || w[1] == "fail" || w[1] == "release-refuse") &&
           whole(w[2], 0, 1000000, v);
  }
  if (!whole(w[0], 0, 65535, v)) return false;
  if (w[1] == "fit") return w.size() == 2;
  if (w.size() != 3) return false;
  if (w[1] == "error") return whole(w[2], 0, 255, v);
  if (w[1] == "rx" || w[1] == "value") return whole(w[2], -32768, 32767, v);
  if (w[1] == "status") return whole(w[2], 0, 65535, v);
  if (w[1] == "marking") return w[2] == "never" || whole(w[2], 0, 1000000, v);
  return false;
}

void PowerSources::apply(const std::vector<std::string>& w) {
  auto n = [&w](size_t k) { return std::strtol(w[k].c_str(), nullptr, 0); };
  if (w[0] == "user-double") {
    // Creates the console's user double when it is not there yet, else replaces its value.
    host_.vars.user_doubles[static_cast<int>(n(1))] = std::strtod(w[2].c_str(), nullptr);
    return;
  }
  if (w[0] == "xpr") {
    apply_xpr(w);
    return;
  }
  if (w[0] == "coe") {
    // "afresh" also drops the ids already held as failed, so they work again without
    // ECAT_ResetChannel. "fail" and "latency" replace the earlier number rather than add to it.
    if (w[1] == "sticky") sticky = true;
    else if (w[1] == "afresh") sticky = false, failed_.clear();
    else if (w[1] == "never") never = true;
    else if (w[1] == "normal") never = false;
    else if (w[1] == "latency") latency = static_cast<int>(n(2));
    else if (w[1] == "fail") fail = static_cast<int>(n(2));
    else if (w[1] == "release-refuse") release_refusals = static_cast<int>(n(2));
    return;
  }
  const uint16_t node = static_cast<uint16_t>(n(0));
  if (w[1] == "fit") {
    Source& s = sources[node];
    s.handle = static_cast<int16_t>(sources.size() - 1);
    return;
  }
  Source* s = at_node(node);
  // Any setting for an unknown node fits a source there. The entry is inserted before the size is
  // read, so the first source gets handle 0 and the second 1.
  if (!s) s = &sources[node], s->handle = static_cast<int16_t>(sources.size() - 1);
  // "rx" appends to the queue, the others replace a value. "marking never" keeps the delay, and a
  // later "marking N" lets the source confirm again.
  if (w[1] == "error") s->error = static_cast<uint8_t>(n(2));
  else if (w[1] == "rx") s->rx_results.push_back(static_cast<int16_t>(n(2)));
  else if (w[1] == "status") s->machine_status = static_cast<uint16_t>(n(2));
  else if (w[1] == "value") s->value0 = static_cast<int16_t>(n(2));
  else if (w[1] == "marking" && w[2] == "never") s->confirms = false;
  else if (w[1] == "marking") s->marking_delay = static_cast<int>(n(2)), s->confirms = true;
}

}  // namespace host

namespace host {

void PowerSources::apply_xpr(const std::vector<std::string>& w) {
  // Needs strtoll: where long has 32 bits, strtol would clamp an arc voltage or result of
  // 0xffffffff to 0x7fffffff.
  auto n = [&w](size_t k) { return std::strtoll(w[k].c_str(), nullptr, 0); };
  if (w[1] == "refresh") {
    xpr_refresh = n(2) != 0;
    return;
  }
  if (w[1] == "command") {
    host_.console.command_number = static_cast<uint16_t>(n(2));
    return;
  }
  const uint16_t node = static_cast<uint16_t>(n(1));
  // Must be asked before the index operator below inserts the node. It keeps the index of a known
  // XPR300 unchanged, so an index the library already holds stays valid.
  const bool fitted = xprs.count(node) != 0;
  Xpr& x = xprs[node];
  if (!fitted) x.index = static_cast<int16_t>(xprs.size() - 1);
  const std::string& what = w[2];
  // A failure is queued behind the earlier ones for its service, while a result replaces the one
  // set for the same command and subindex.
  if (what == "status") x.status = static_cast<uint16_t>(n(3));
  else if (what == "info") x.info = static_cast<uint16_t>(n(3));
  else if (what == "arc") x.arc = static_cast<uint32_t>(n(3));
  else if (what == "fail") x.fails[w[3]].push_back(static_cast<int16_t>(n(4)));
  else if (what == "result") x.results[static_cast<uint32_t>(n(3))][static_cast<uint16_t>(n(4))] = static_cast<uint32_t>(n(5));
}

}  // namespace host
