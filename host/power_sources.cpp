#include "power_sources.h"

#include <cmath>
#include <cstdlib>

#include "host.h"

namespace host {

namespace {

bool whole(const std::string& w, long lo, long hi, long& v) {
  char* end = nullptr;
  v = std::strtol(w.c_str(), &end, 0);
  return !w.empty() && end && *end == '\0' && v >= lo && v <= hi;
}

}  // namespace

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
    int16_t r = 0;
    if (!s->rx_results.empty()) {
      r = s->rx_results.front();
      s->rx_results.pop_front();
    }
    auto* record = static_cast<uint8_t*>(const_cast<void*>(c.p(1)));
    if (r == 0 && record) {
      for (int k = 0; k < 20; ++k) record[k] = 0;
      const uint16_t control = s->last_tx.size() >= 2 ? static_cast<uint16_t>(s->last_tx[0] | s->last_tx[1] << 8) : 0;
      record[0] = static_cast<uint8_t>((s->take_over ? 0x02 : 0) | (s->applied ? 0x20 : 0));
      record[1] = s->error;
      record[2] = static_cast<uint8_t>((s->applied ? 0x20 : 0) | ((control & 1u) ? 0x40 : 0));
      if (s->mode_applied) record[0] |= 0x20, record[2] |= 0x20;
      record[3] = static_cast<uint8_t>(s->marking ? 0x04 : 0);
      record[4] = static_cast<uint8_t>(s->value0);
      record[5] = static_cast<uint8_t>(static_cast<uint16_t>(s->value0) >> 8);
    }
    return reply(r);
  });
  serve("CeboraHQC_SetTxData", [by_handle](const Call& c) {
    Source* s = by_handle(c.i(0));
    if (!s || c.args.size() < 2) return reply(-1);
    s->last_tx = c.args[1].bytes;
    ++s->tx_count;
    const uint16_t control = s->last_tx.size() >= 2 ? static_cast<uint16_t>(s->last_tx[0] | s->last_tx[1] << 8) : 0;
    // The take-over: status bit 1 at once, bit 5 and the diagnosis a record later.
    if (control & 0x4u) {
      if (s->take_over) s->applied = true;
      s->take_over = true;
    } else {
      s->take_over = false;
      s->applied = false;
    }
    if (control & 0x800u) s->error = 0;  // the acknowledge
    // The marking mode asked in bit 10 of word 3.
    const bool asked = s->last_tx.size() >= 8 && (s->last_tx[7] & 0x04u);
    if (asked != s->marking_asked) {
      s->marking_asked = asked;
      s->marking_left = s->marking_delay;
      s->mode_applied = false;
    }
    if (s->marking_left == 0) {
      s->marking = asked;
      s->mode_applied = s->confirms;
      s->marking_left = -1;
    } else if (s->marking_left > 0) {
      --s->marking_left;
    }
    return reply(0);
  });
  serve("ECAT_Read", [this](const Call& c) {
    const int r = transfer(c);
    if (r == 3) {
      const uint16_t node = static_cast<uint16_t>(c.i(1)), index = static_cast<uint16_t>(c.i(2));
      const Source* s = at_node(node);
      uint32_t v = 0;
      if (s && index == 0x2802) v = s->machine_status;
      else if (s && index >= 0x2800 && index <= 0x2803) v = s->info[index - 0x2800];
      auto* dst = static_cast<uint8_t*>(const_cast<void*>(c.p(6)));
      const int64_t size = c.i(5);
      for (int64_t k = 0; dst && k < size && k < 4; ++k) dst[k] = static_cast<uint8_t>(v >> (8 * k));
    }
    return reply(r);
  });
  serve("ECAT_Write", [this](const Call& c) {
    const int r = transfer(c);
    if (r == 3) {
      const auto* src = static_cast<const uint8_t*>(c.p(5));
      const int64_t size = c.i(6);
      uint32_t v = 0;
      for (int64_t k = 0; src && k < size && k < 4; ++k) v |= static_cast<uint32_t>(src[k]) << (8 * k);
      const auto* id = static_cast<const int16_t*>(c.p(0));
      writes.push_back({id ? *id : int16_t{-1}, static_cast<uint16_t>(c.i(1)), static_cast<uint16_t>(c.i(2)),
                        static_cast<uint16_t>(c.i(3)), static_cast<uint16_t>(size), v});
    }
    return reply(r);
  });
  serve("ECAT_ResetChannel", [this](const Call& c) {
    if (release_refusals > 0) {
      --release_refusals;
      return reply(0);
    }
    running_.erase(static_cast<int16_t>(c.i(0)));
    return reply(1);
  });
}

int PowerSources::transfer(const Call& c) {
  auto* id = static_cast<int16_t*>(const_cast<void*>(c.p(0)));
  if (!id) return -1;
  if (*id == -1) *id = next_id++;
  int& asked = running_[*id];
  if (never || asked < latency) {
    ++asked;
    return 1;
  }
  running_.erase(*id);
  if (fail > 0) {
    --fail;
    return -1;
  }
  return 3;
}

bool PowerSources::check(const std::vector<std::string>& w, std::string& error) {
  error = "an HQC step is: cnc hqc NODE fit | error CODE | rx RESULT | status V | value V | marking N | marking never,"
          " cnc hqc coe latency N | fail N | never | normal | release-refuse N, or cnc hqc user-double N V";
  long v = 0;
  if (w.size() < 2) return false;
  if (w[0] == "user-double") {
    // A user double of the console (u_rdf), such as the download's 170 to 188.
    char* end = nullptr;
    if (w.size() != 3 || !whole(w[1], 0, 65535, v)) return false;
    std::strtod(w[2].c_str(), &end);
    return end && *end == '\0' && !w[2].empty();
  }
  if (w[0] == "coe") {
    if (w[1] == "never" || w[1] == "normal") return w.size() == 2;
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
    host_.vars.user_doubles[static_cast<int>(n(1))] = std::strtod(w[2].c_str(), nullptr);
    return;
  }
  if (w[0] == "coe") {
    if (w[1] == "never") never = true;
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
  if (!s) s = &sources[node], s->handle = static_cast<int16_t>(sources.size() - 1);
  if (w[1] == "error") s->error = static_cast<uint8_t>(n(2));
  else if (w[1] == "rx") s->rx_results.push_back(static_cast<int16_t>(n(2)));
  else if (w[1] == "status") s->machine_status = static_cast<uint16_t>(n(2));
  else if (w[1] == "value") s->value0 = static_cast<int16_t>(n(2));
  else if (w[1] == "marking" && w[2] == "never") s->confirms = false;
  else if (w[1] == "marking") s->marking_delay = static_cast<int>(n(2)), s->confirms = true;
}

}  // namespace host
