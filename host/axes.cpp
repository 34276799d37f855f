/*
 * Answers the library's axis calls from state set on this object: positions live in the host's CNC
 * variable table, limits and queued answers in maps here. The constructor's handlers read that
 * state at call time, so later changes show on the next call.
 */
#include "axes.h"

#include "host.h"
#include "link/bytes.h"

namespace host {

void Axes::position(int axis, double v) {
  host_.vars.cnc[{4, 6003, -1, axis}] = v;
  // Drops any failing mark on the same key, so it does not outlast the new value.
  host_.vars.failing.erase({4, 6003, -1, axis});
}

double Axes::position(int axis) const {
  auto it = host_.vars.cnc.find({4, 6003, -1, axis});
  return it == host_.vars.cnc.end() ? 0.0 : it->second;
}

void Axes::reference(int axis, double v) {
  host_.vars.cnc[{4, 5004, -1, axis}] = v;
  host_.vars.failing.erase({4, 5004, -1, axis});
}

std::optional<Axes::Pair> Axes::limit_in_force(int axis) const {
  auto it = in_force.find(axis);
  if (it == in_force.end()) return std::nullopt;
  return it->second;
}

Axes::Axes(Host& host) : Peripheral(host) {
  serve("qvax", [this](const Call& c) {
    const int axis = static_cast<int>(c.i(0));
    QvaxAnswer a;
    // Each call uses up one queued answer; with two queued for an axis, its third call gets a
    // default QvaxAnswer.
    if (auto q = qvax_answers.find(axis); q != qvax_answers.end() && !q->second.empty()) {
      a = q->second.front();
      q->second.pop_front();
    }
    if (a.writes_position) store_double(c.p(1), position(axis));
    return reply(a.result);
  });
  auto limits = [](const std::map<int, Pair>& pairs) {
    return [&pairs](const Call& c) {
      auto it = pairs.find(static_cast<int>(c.i(0)));
      // An axis without an entry gets -1, and both outputs stay unwritten.
      if (it == pairs.end()) return reply(-1);
      store_double(c.p(1), it->second.first);
      store_double(c.p(2), it->second.second);
      return reply(0);
    };
  };
  serve("ValueAxTravelLimit", limits(travel));
  serve("ValueAxTarTravelLimit", limits(calibrated));
  serve("SetAxTravelLimitOn", [this](const Call& c) {
    // A nonzero limit_result leaves the pair already in force unchanged.
    if (limit_result == 0) in_force[static_cast<int>(c.i(0))] = {c.d(1), c.d(2)};
    return reply(limit_result);
  });
  serve("SetAxTravelLimitOff", [this](const Call& c) {
    if (limit_result == 0) in_force.erase(static_cast<int>(c.i(0)));
    return reply(limit_result);
  });
  // The handwheel set-up is the host's own business: the calls are logged.
  serve("avl1_drf", [](const Call&) { return reply(0); });
  serve("iniz_drf", [](const Call&) { return reply(0); });
}

}  // namespace host
